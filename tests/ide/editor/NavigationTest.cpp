// Navigation through the main window, offscreen: the cursor history fed by clicks, the exact caret placement,
// bookmarks, column selection, Go to Line and Open Relative File.
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

#include "Action.h"
#include "BuildController.h"
#include "BuilderFile.h"
#include "EditorForm.h"
#include "EditorWindowsTest.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "NavigationCommands.h"
#include "Path.h"
#include "SingleWindows.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

class NavigationTest : public TEditorWindowsTest {
protected:
    void SetUp() override {
        TEditorWindowsTest::SetUp();
        TEditorForm::LastRecordedLine = 0;
        CreateMainForm();
        form->resize(900, 700);
        ShowMainForm();
    }
    std::string Write(const std::string& name, int lines) {
        const std::string path = dir / name;
        fs::create_directories(ExtractFileDir(path));
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= lines; ++i)
            out << "line " << i << "\n";
        return path;
    }
    // A press in the text of the active editor at a line and column, as a user's click reaches the handler.
    void Click(TEditorForm* editor, int line, int column = 1) {
        editor->SynEditor->SetCaretXY({column, line});
        editor->SynEditor->EnsureCursorPosVisible();
        const QPoint p = editor->SynEditor->RowColumnToPixels({column, line});
        editor->SynEditorMouseDown(TMouseButton::mbLeft, 0, p.x() + 1, p.y() + 1);
    }
    void Run(const char* action) {
        TAction* a = form->Action(action);
        a->Update();
        ASSERT_TRUE(a->isEnabled()) << action;
        a->Execute();
        QApplication::processEvents();
    }
    TNavigationCommands& Nav() { return *Subsystems(*form).Navigation; }
};

TEST_F(NavigationTest, ClicksFeedTheHistoryAndPreviousReopensAClosedFile) {
    const std::string a = Write("a.c", 100), b = Write("b.c", 100);
    EXPECT_FALSE(Enabled("act_PreviousCurPos"));
    EXPECT_FALSE(Enabled("act_NextCurPos"));
    TEditorForm* ea = Open(a);
    const int opened = files->CursorHistory.Count();
    Click(ea, 10, 3);
    TEditorForm* eb = Open(b);
    // The same line number in another file is not recorded; another line is.
    Click(eb, 10);
    EXPECT_EQ(files->CursorHistory.Count(), opened + 1);
    Click(eb, 20, 2);
    ASSERT_EQ(files->CursorHistory.Count(), opened + 2);
    // A press while a jump stopped tracking is not recorded, and tracking comes back with it.
    files->TrackCursor = false;
    Click(eb, 30);
    EXPECT_EQ(files->CursorHistory.Count(), opened + 2);
    EXPECT_TRUE(files->TrackCursor);
    // Back to a.c line 10, column 3, after a.c was closed: it opens again.
    ASSERT_TRUE(files->CloseEditor(ea));
    QApplication::processEvents();
    EXPECT_FALSE(Enabled("act_NextCurPos"));
    Run("act_PreviousCurPos");
    ASSERT_NE(files->ActiveEditor(), nullptr);
    EXPECT_EQ(files->ActiveEditor()->FileName, a);
    EXPECT_EQ(files->ActiveEditor()->GetCaretXY(), QPoint(3, 10));
    EXPECT_TRUE(Enabled("act_NextCurPos"));
    Run("act_NextCurPos");
    EXPECT_EQ(files->ActiveEditor()->FileName, b);
    EXPECT_EQ(files->ActiveEditor()->GetCaretXY(), QPoint(2, 20));
}

TEST_F(NavigationTest, UntitledEditorsEntriesGoWithItUnlessSavedUnderAName) {
    files->NewFile();
    TEditorForm* temp = files->ActiveEditor();
    ASSERT_NE(temp, nullptr);
    temp->SynEditor->SetText("1\n2\n3\n4\n5\n6\n");
    Click(temp, 4);
    ASSERT_EQ(files->CursorHistory.Count(), 1);
    // Recorded as untitled: the temporary file is not the name.
    EXPECT_EQ(files->CursorHistory.Entry(0).FileName, "");
    temp->SynEditor->SetModified(false);
    temp->SynEditor->SetText("");
    ASSERT_TRUE(files->CloseEditor(temp));
    EXPECT_EQ(files->CursorHistory.Count(), 0);

    files->NewFile();
    temp = files->ActiveEditor();
    temp->SynEditor->SetText("1\n2\n3\n4\n5\n6\n");
    Click(temp, 5);
    const std::string saved = dir / "saved.c";
    files->SaveDialog = [&](const TSaveDialogRequest&) { return std::optional<TSaveDialogResult>({saved, 1}); };
    files->SaveActive();
    ASSERT_TRUE(files->CloseEditor(temp));
    ASSERT_EQ(files->CursorHistory.Count(), 1);
    EXPECT_EQ(files->CursorHistory.Entry(0).FileName, saved);
}

TEST_F(NavigationTest, MoveCaretToScrollsByHalfAWindow) {
    TEditorForm* e = Open(Write("long.c", 1000));
    TSynEdit& c = *e->SynEditor;
    const int rows = c.LinesInWindow();
    ASSERT_GT(rows, 6);
    const int half = rows / 2;
    c.SetTopLine(100);
    // On the last visible row: half a window down.
    files->MoveCaretTo(100 + rows - 1, 0);
    EXPECT_EQ(c.TopLine(), 100 + half);
    // On the top row: half a window up; the column stays when 0 is given.
    c.SetCaretXY({4, 300});
    c.SetTopLine(300);
    files->MoveCaretTo(300, 0);
    EXPECT_EQ(c.TopLine(), 300 - half);
    EXPECT_EQ(c.CaretX(), 4);
    // Far below: the line ends up near the middle of the window.
    files->MoveCaretTo(800, 2);
    EXPECT_EQ(c.CaretXY(), (TBufferCoord{2, 800}));
    EXPECT_LE(std::abs(800 - (c.TopLine() + half)), 1);
    // Inside the window: nothing scrolls.
    const int top = c.TopLine();
    files->MoveCaretTo(top + 2, 0);
    EXPECT_EQ(c.TopLine(), top);
}

TEST_F(NavigationTest, OpenFileAtLineClicksAtTheCaretAndRecordsUnlessNotTracking) {
    const std::string a = Write("a.c", 200);
    ASSERT_TRUE(files->OpenFileAtLine(a, 150, 3));
    TEditorForm* e = files->ActiveEditor();
    EXPECT_EQ(e->GetCaretXY(), QPoint(3, 150));
    ASSERT_GE(files->CursorHistory.Count(), 1);
    EXPECT_EQ(files->CursorHistory.Entry(files->CursorHistory.Current()).Line, 150);
    // A marked line stays marked after a jump's click (GotoLine), and goes with a user's click.
    e->SetMarkedLine(7);
    e->SetMarkedLineVisible(true);
    e->GotoLine(40);
    EXPECT_TRUE(e->MarkedLineVisible());
    Click(e, 41);
    EXPECT_FALSE(e->MarkedLineVisible());
    const int count = files->CursorHistory.Count();
    files->TrackCursor = false;
    ASSERT_TRUE(files->OpenFileAtLine(a, 60, 0));
    EXPECT_EQ(files->CursorHistory.Count(), count);
    EXPECT_FALSE(files->OpenFileAtLine(dir / "missing.c", 1, 0));
}

TEST_F(NavigationTest, BookmarksAndTheirMenus) {
    TEditorForm* e = Open(Write("a.c", 50));
    TNavigationCommands& nav = Nav();
    // Eleven plain toggles place 0 to 9 and then move 0.
    for (int i = 0; i < 11; ++i) {
        e->SynEditor->SetCaretXY({1, i + 1});
        Run("act_ToggleBookmark");
    }
    int x = 0, y = 0;
    ASSERT_TRUE(e->SynEditor->GetBookMark(0, x, y));
    EXPECT_EQ(y, 11);
    ASSERT_TRUE(e->SynEditor->GetBookMark(9, x, y));
    EXPECT_EQ(y, 10);
    Run("act_ClearAllBookmarks");
    EXPECT_EQ(e->NextBookmark(), 0);
    for (int n = 0; n <= 9; ++n)
        EXPECT_FALSE(e->SynEditor->IsBookmark(n));
    // Numbered ones, the check marks and the Go to captions.
    e->SynEditor->SetCaretXY({1, 12});
    Run("act_SetMarker3");
    nav.CheckBookmarkItems();
    EXPECT_TRUE(form->Action("act_SetMarker3")->isChecked());
    EXPECT_FALSE(form->Action("act_SetMarker2")->isChecked());
    nav.FillGotoBookmarkItems();
    EXPECT_EQ(form->Action("act_GotoMarker3")->text().toStdString(), "Line12: line 12...");
    EXPECT_EQ(form->Action("act_GotoMarker2")->text().toStdString(), "Goto Bookmark 2");
    e->SynEditor->SetCaretXY({1, 40});
    Run("act_GotoMarker3");
    EXPECT_EQ(e->GetCaretLine(), 12);
    // Not set: nothing moves.
    Run("act_GotoMarker5");
    EXPECT_EQ(e->GetCaretLine(), 12);
}

TEST_F(NavigationTest, ColumnSelectionAndGotoLine) {
    TEditorForm* e = Open(Write("a.c", 40000));
    TSynEdit& c = *e->SynEditor;
    c.SetOptions(c.Options() | eoScrollPastEol);
    Run("act_ColumnSelection");
    EXPECT_EQ(c.SelectionMode(), TSynSelectionMode::smColumn);
    EXPECT_TRUE(form->Action("act_ColumnSelection")->isChecked());
    Run("act_ColumnSelection");
    EXPECT_EQ(c.SelectionMode(), TSynSelectionMode::smNormal);
    // Off also switches scrolling past the line end off, though it was on before.
    EXPECT_FALSE(c.HasOption(eoScrollPastEol));
    // Go to Line reaches every line (beyond 32767), and Cancel moves nothing.
    int shownCount = 0;
    Nav().GotoLineDialog = [&](int count, int) -> std::optional<int> {
        shownCount = count;
        return 35000;
    };
    Run("act_GotoLineMenu");
    EXPECT_EQ(shownCount, 40000);
    EXPECT_EQ(e->GetCaretLine(), 35000);
    Nav().GotoLineDialog = [](int, int) -> std::optional<int> { return std::nullopt; };
    Run("act_GotoLineMenu");
    EXPECT_EQ(e->GetCaretLine(), 35000);
}

// As a user reaches it: the menu entry (the action's trigger) and both keys pressed in the editor, each turning
// column selection on and off again; the check mark shows the active editor's mode without a further update.
TEST_F(NavigationTest, ColumnSelectionFromTheMenuAndBothKeys) {
    TEditorForm* e = Open(Write("a.c", 3));
    TSynEdit& c = *e->SynEditor;
    TAction* a = form->Action("act_ColumnSelection");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    c.setFocus();
    QApplication::processEvents();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"menu", [a] { a->trigger(); }},
        {"Ctrl+H", [&c] { QTest::keyClick(&c, Qt::Key_H, Qt::ControlModifier); }},
        {"Shift+Ctrl+L", [&c] { QTest::keyClick(&c, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier); }},
    };
    for (const auto& [way, press] : ways) {
        a->Update();
        ASSERT_FALSE(a->isChecked()) << way;
        press();
        EXPECT_EQ(c.SelectionMode(), TSynSelectionMode::smColumn) << way;
        EXPECT_TRUE(c.HasOption(eoScrollPastEol)) << way;
        EXPECT_TRUE(a->isChecked()) << way;
        press();
        EXPECT_EQ(c.SelectionMode(), TSynSelectionMode::smNormal) << way;
        EXPECT_FALSE(c.HasOption(eoScrollPastEol)) << way;
        EXPECT_FALSE(a->isChecked()) << way;
    }
    // A block selected with Shift and the arrows, then deleted, leaves the columns right of it.
    QTest::keyClick(&c, Qt::Key_H, Qt::ControlModifier);
    c.SetCaretXY({2, 1});
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(&c, key, Qt::ShiftModifier);
    QTest::keyClick(&c, Qt::Key_Delete);
    EXPECT_EQ(c.LineText(1), "le 1");
    EXPECT_EQ(c.LineText(2), "le 2");
    EXPECT_EQ(c.LineText(3), "line 3");
    // The mark follows the active editor: another editor selects normally, and the command turns it on there.
    TEditorForm* other = Open(Write("b.c", 3));
    ASSERT_NE(other, e);
    a->Update();
    EXPECT_FALSE(a->isChecked());
    a->trigger();
    EXPECT_EQ(other->SynEditor->SelectionMode(), TSynSelectionMode::smColumn);
    EXPECT_EQ(c.SelectionMode(), TSynSelectionMode::smColumn);
    EXPECT_TRUE(a->isChecked());
}

TEST_F(NavigationTest, OpenRelativeFileOpensFolderAndProjectMatchesElseTheFirstIncludeMatch) {
    const std::string source = Write("src/util.cpp", 3);
    const std::string header = Write("src/Util.h", 3);
    Write("src/util.txt", 1);
    Write("src/other.h", 1);
    Open(source);
    EXPECT_TRUE(Enabled("act_OpenRelativeFile"));
    Run("act_OpenRelativeFile");
    EXPECT_EQ(files->EditorsLastToFirst().size(), 2u);
    EXPECT_EQ(files->ActiveEditor()->FileName, header);

    // Nothing beside it: the include folders of the global configuration, from the last; only the first match.
    const std::string lone = Write("lone/thing.c", 1);
    const std::string first = Write("inc1/thing.h", 1);
    const std::string last = Write("inc2/thing.h", 1);
    auto* build = dynamic_cast<TBuildController*>(form->Links().Build);
    ASSERT_NE(build, nullptr);
    build->GlobalBuilder = std::make_unique<TBuilderFile>();
    build->GlobalBuilder->GetIncPaths().AddPath(ExtractFileDir(first));
    build->GlobalBuilder->GetIncPaths().AddPath(ExtractFileDir(last));
    Open(lone);
    Run("act_OpenRelativeFile");
    EXPECT_EQ(files->ActiveEditor()->FileName, last);
    EXPECT_EQ(files->EditorsLastToFirst().size(), 4u);

    // No match anywhere: the message.
    Open(Write("solo/nothing.c", 1));
    prompts.Answer(IDOK);
    Run("act_OpenRelativeFile");
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "No relative file opened.");
}

} // namespace
