// The editing commands through the main window, offscreen: routing to the active editor, the Window menu's list,
// the context menu, code templates, the outdent of "}" and the bracket pair of a C source.
#include <fstream>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "Action.h"
#include "EditorForm.h"
#include "EditorWindowsTest.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "Path.h"
#include "TestProbe.h"
#include "Wiring.h"

namespace {

class EditingCommandsTest : public TEditorWindowsTest {
protected:
    void SetUp() override {
        TEditorWindowsTest::SetUp();
        std::ofstream(Install() + "/code.txt", std::ios::binary) << "$ifb\x03if (|) {\r\n}\x03$for\x03"
                                                                    "for\x03";
        CreateMainForm();
        ShowMainForm();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Run(const char* action) {
        ASSERT_TRUE(Enabled(action)) << action;
        form->Action(action)->Execute();
    }
    QAction* PopupItem(TEditorForm* e, const char* name) {
        for (QAction* a : e->PopupMenu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
};

TEST_F(EditingCommandsTest, RoutingFollowsTheActiveEditor) {
    const char* routed[] = {"act_UndoMenu",      "act_RedoMenu",   "act_CutMenu",
                            "act_CopyMenu",      "act_AppendMenu", "act_PasteMenu",
                            "act_SelectallMenu", "act_NextWindow", "act_PreviousWindow"};
    for (const char* name : routed)
        EXPECT_FALSE(Enabled(name)) << name << " without an editor";
    TEditorForm* e = Open(Write("a.txt", "alpha beta\n"));
    EXPECT_TRUE(Enabled("act_SelectallMenu"));
    EXPECT_FALSE(Enabled("act_UndoMenu"));
    EXPECT_FALSE(Enabled("act_CopyMenu"));
    e->SynEditor->SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
    Run("act_CopyMenu");
    EXPECT_TRUE(e->ChangedByCommand());
    // Append: the clipboard's text and then the selection.
    e->SynEditor->SetCaretAndSelection({11, 1}, {7, 1}, {11, 1});
    Run("act_AppendMenu");
    EXPECT_EQ(e->SynEditor->Clipboard().GetText(), "alphabeta");
    Run("act_CutMenu");
    EXPECT_EQ(e->SynEditor->LineText(1), "alpha ");
    Run("act_UndoMenu");
    EXPECT_EQ(e->SynEditor->LineText(1), "alpha beta");
    Run("act_RedoMenu");
    EXPECT_EQ(e->SynEditor->LineText(1), "alpha ");
    // A read-only editor cannot cut.
    e->SynEditor->SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
    e->SetReadOnly(true);
    EXPECT_FALSE(Enabled("act_CutMenu"));
    EXPECT_TRUE(Enabled("act_CopyMenu"));
}

TEST_F(EditingCommandsTest, WindowMenuListsTheOpenWindowsAfterItsFixedEntries) {
    QMenu* menu = form->findChild<QMenu*>("menu_Window");
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->actions().size(), 8);
    const char* fixed[] = {"act_CloseMenu",      "", "act_NextWindow", "act_PreviousWindow", "", "act_NextFileTab",
                           "act_PreviousFileTab"};
    EXPECT_EQ(menu->actions()[0]->objectName().toStdString(), "act_CloseMenu");
    EXPECT_EQ(menu->actions()[1]->objectName().toStdString(), "act_CloseallMenu");
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(menu->actions()[i]->objectName().toStdString(), fixed[i - 1]) << i;
    const std::string a = Write("a.txt", "a\n"), b = Write("b.txt", "b\n"), c = Write("c.txt", "c\n");
    Open(a);
    TEditorForm* eb = Open(b);
    Open(c);
    files->BringEditorToFront(eb);
    form->RunIdleUpdate();
    auto listed = [&] {
        std::vector<std::string> entries;
        const QList<QAction*> all = menu->actions();
        for (qsizetype i = 9; i < all.size(); ++i)
            entries.push_back(all[i]->text().toStdString() + (all[i]->isChecked() ? " *" : ""));
        return entries;
    };
    EXPECT_TRUE(menu->actions()[8]->isSeparator());
    EXPECT_EQ(listed(), (std::vector<std::string>{a, b + " *", c}));
    ASSERT_TRUE(files->CloseEditor(eb));
    form->RunIdleUpdate();
    EXPECT_EQ(listed().size(), 2u);
    // A pick brings its editor to the front.
    menu->actions()[9]->trigger();
    EXPECT_EQ(files->ActiveEditor()->GetTitle(), a);
}

TEST_F(EditingCommandsTest, ContextMenuCommentsAndTemplates) {
    TEditorForm* e = Open(Write("a.c", "int a;\nint b;\n  \n"));
    e->PopupMenuPopup();
    EXPECT_FALSE(PopupItem(e, "popmenu_CommentLines")->isEnabled());
    EXPECT_FALSE(PopupItem(e, "popmenu_UncommentLines")->isEnabled());
    EXPECT_FALSE(PopupItem(e, "popmenu_AddWatch")->isEnabled());
    // Two whole lines up to the start of the third: the third line's start is commented as well.
    e->SynEditor->SetCaretAndSelection({1, 3}, {1, 1}, {1, 3});
    e->PopupMenuPopup();
    EXPECT_TRUE(PopupItem(e, "popmenu_CommentLines")->isEnabled());
    EXPECT_FALSE(PopupItem(e, "popmenu_UncommentLines")->isEnabled());
    PopupItem(e, "popmenu_CommentLines")->trigger();
    EXPECT_EQ(e->SynEditor->Text(), "//int a;\r\n//int b;\r\n//  \r\n");
    e->SynEditor->SelectAll();
    e->PopupMenuPopup();
    EXPECT_TRUE(PopupItem(e, "popmenu_UncommentLines")->isEnabled());
    PopupItem(e, "popmenu_UncommentLines")->trigger();
    EXPECT_EQ(e->SynEditor->Text(), "int a;\r\nint b;\r\n  \r\n");
    // The template submenu lists code.txt's templates, by name.
    auto* templates = e->PopupMenu->findChild<QMenu*>("popmenu_InsertCodeTemplate");
    ASSERT_NE(templates, nullptr);
    ASSERT_EQ(templates->actions().size(), 2);
    EXPECT_EQ(templates->actions()[0]->text().toStdString(), "for");
    // Inserted at the caret on the indented line: the indentation follows the line break, the caret the marker.
    e->SynEditor->SetCaretXY({3, 3});
    templates->actions()[1]->trigger();
    EXPECT_EQ(e->SynEditor->LineText(3), "  if () {");
    EXPECT_EQ(e->SynEditor->LineText(4), "  }");
    EXPECT_EQ(e->GetCaretXY(), QPoint(7, 3));
    e->InsertCodeTemplate("missing");
    EXPECT_EQ(e->SynEditor->LineText(3), "  if () {");
}

TEST_F(EditingCommandsTest, ClosingBraceOutdentsOnABlankLine) {
    TEditorForm* e = Open(Write("f.c", "void f()\n\t{\n\tint x;\n        \nint y; \n"));
    e->SynEditor->setFocus();
    e->SynEditor->SetCaretXY({9, 4});
    QTest::keyClicks(e->SynEditor, "}");
    EXPECT_EQ(e->SynEditor->LineText(4), "\t}");
    EXPECT_EQ(e->GetCaretXY(), QPoint(3, 4));
    // After text on the line, or with no "{" open, it is typed as usual.
    e->SynEditor->SetCaretXY({7, 5});
    QTest::keyClicks(e->SynEditor, "}");
    EXPECT_EQ(e->SynEditor->LineText(5), "int y;} ");
}

TEST_F(EditingCommandsTest, BracketPairIgnoresCommentsAndStrings) {
    TEditorForm* e = Open(Write("b.c", "int f() {\n  /* { */ g(\"(\", a[1]);\n}\nint z;\n"));
    ASSERT_TRUE(e->IsCppSource());
    // Inside g( ... ): the caret after "a[1]".
    e->SynEditor->SetCaretXY({22, 2});
    e->UpdateBraceMatch();
    EXPECT_EQ(e->BracePair().OpenPos, QPoint(12, 2));
    EXPECT_EQ(e->BracePair().ClosePos, QPoint(22, 2));
    EXPECT_EQ(e->BracePair().OpenChar, '(');
    EXPECT_EQ(e->BracePair().CloseChar, ')');
    // At the start of line 2: the braces of the function, not the one in the comment.
    e->SynEditor->SetCaretXY({1, 2});
    e->UpdateBraceMatch();
    EXPECT_EQ(e->BracePair().OpenPos, QPoint(9, 1));
    EXPECT_EQ(e->BracePair().ClosePos, QPoint(1, 3));
    // Outside every pair: none.
    e->SynEditor->SetCaretXY({1, 4});
    e->UpdateBraceMatch();
    EXPECT_EQ(e->BracePair().OpenPos.x(), -1);
}

// The caret keys carry the highlighted pair along, as the edits do; the test probe names the pair the editor holds.
TEST_F(EditingCommandsTest, TheBracketPairFollowsTheCaretKeys) {
    TEditorForm* e = Open(Write("keys.c", "int a[2] = {1, 2};\nint f(int b) {\n    return g(b,\n             1);\n}\n"
                                          "int h(void) {\n    return x[0];\n}\n"));
    ASSERT_TRUE(e->IsCppSource());
    e->SynEditor->setFocus();
    e->SynEditor->SetCaretXY({7, 1});
    e->UpdateBraceMatch();
    ASSERT_EQ(e->BracePair().OpenPos, QPoint(6, 1));
    struct TStep {
        Qt::Key Key;
        QPoint Caret, Open, Close; // the pair's columns and lines; column -1: none
    };
    const TStep steps[] = {
        {Qt::Key_Down, {7, 2}, {6, 2}, {12, 2}},     {Qt::Key_Down, {7, 3}, {14, 2}, {1, 5}},
        {Qt::Key_End, {16, 3}, {13, 3}, {15, 4}},    {Qt::Key_Home, {1, 3}, {14, 2}, {1, 5}},
        {Qt::Key_PageDown, {1, 8}, {13, 6}, {1, 8}}, {Qt::Key_End, {2, 8}, {-1, -1}, {-1, -1}},
        {Qt::Key_Up, {2, 7}, {13, 6}, {1, 8}},       {Qt::Key_Right, {3, 7}, {13, 6}, {1, 8}},
    };
    auto check = [&](const TStep& step) {
        EXPECT_EQ(e->GetCaretXY(), step.Caret);
        EXPECT_EQ(e->BracePair().OpenPos.x(), step.Open.x());
        EXPECT_EQ(e->BracePair().ClosePos.x(), step.Close.x());
        if (step.Open.x() > 0) {
            EXPECT_EQ(e->BracePair().OpenPos, step.Open);
            EXPECT_EQ(e->BracePair().ClosePos, step.Close);
        }
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "caret " << step.Caret.x() << "," << step.Caret.y());
        QTest::keyClick(e->SynEditor, step.Key);
        check(step);
    }
    for (int i = 0; i < 11; ++i)
        QTest::keyClick(e->SynEditor, Qt::Key_Right);
    check({Qt::Key_Right, {14, 7}, {13, 7}, {15, 7}});
    QTest::keyClick(e->SynEditor, Qt::Key_Left);
    check({Qt::Key_Left, {13, 7}, {13, 6}, {1, 8}});
    QTest::keyClick(e->SynEditor, Qt::Key_PageUp);
    check({Qt::Key_PageUp, {13, 1}, {12, 1}, {17, 1}});
    EXPECT_TRUE(TTestProbe::Describe().contains(" brace 1 12 1 17\n")) << TTestProbe::Describe().toStdString();
    QTest::keyClick(e->SynEditor, Qt::Key_Home);
    EXPECT_TRUE(TTestProbe::Describe().contains(" brace none\n"));
}

// Scrolled right, the pair's cells lie left of the text: their paint keeps out of the gutter's line numbers.
TEST_F(EditingCommandsTest, TheBracketPairIsPaintedOnlyOverTheText) {
    std::string wide = "    return 1";
    for (int i = 0; i < 100; ++i)
        wide += " + 1";
    TEditorForm* e = Open(Write("wide.c", "int f(void)\n{\n" + wide + ";\n}\n"));
    ASSERT_TRUE(e->IsCppSource());
    ASSERT_GT(e->SynEditor->GutterWidth(), 0);
    auto paintedPixels = [&](int& inGutter, int& inText) {
        QImage image(e->SynEditor->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            e->SynEditorPaint(painter);
        }
        inGutter = inText = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != QColor(Qt::magenta).rgb())
                    ++(x < e->SynEditor->GutterWidth() ? inGutter : inText);
    };
    e->SynEditor->SetCaretXY({static_cast<int>(wide.size()) + 2, 3});
    e->UpdateBraceMatch();
    ASSERT_EQ(e->BracePair().OpenPos, QPoint(1, 2));
    // Scrolled a column or two: the cells of column 1 lie over the line numbers.
    int inGutter = 0, inText = 0;
    for (int left : {2, 3}) {
        e->SynEditor->SetLeftChar(left);
        ASSERT_EQ(e->SynEditor->LeftChar(), left);
        paintedPixels(inGutter, inText);
        EXPECT_EQ(inGutter, 0) << left;
    }
    // In sight, the pair is painted.
    e->SynEditor->SetLeftChar(1);
    paintedPixels(inGutter, inText);
    EXPECT_EQ(inGutter, 0);
    EXPECT_GT(inText, 0);
}

// Typing above an unclosed "(" of a function at the top of a long file: each key's pair search reads the lines
// near the caret, not the whole text below it (which holds no closer at depth 0).
TEST_F(EditingCommandsTest, AKeyAboveAnUnclosedBracketReadsFewLines) {
    std::string text = "int f(int a) {\n    int x = 1;\n    int y = g(a,\n}\n";
    for (int i = 0; i < 5000; ++i)
        text += "int h" + std::to_string(i) + "(int b) {\n    if (b) { return b[0]; }\n    return (b);\n}\n";
    TEditorForm* e = Open(Write("long.c", text));
    ASSERT_TRUE(e->IsCppSource());
    e->SynEditor->setFocus();
    e->SynEditor->SetCaretXY({14, 2});
    QTest::keyClicks(e->SynEditor, "2");
    for (const char* key : {"3", "4"}) {
        const long long before = e->SynEditor->LinesScanned();
        QTest::keyClicks(e->SynEditor, key);
        EXPECT_LT(e->SynEditor->LinesScanned() - before, 2000) << "of " << e->SynEditor->LineCount() << " lines";
    }
    EXPECT_EQ(e->SynEditor->LineText(2), "    int x = 1234;");
    EXPECT_EQ(e->BracePair().OpenPos.x(), -1) << "the function's \"{\" is closed by nothing";
    // A closer at the end of the text is still found.
    const TBufferCoord end{e->SynEditor->LineLength(e->SynEditor->LineCount()) + 1, e->SynEditor->LineCount()};
    e->SynEditor->ReplaceText(end, end, "\n)");
    e->SynEditor->SetCaretXY({14, 2});
    QTest::keyClicks(e->SynEditor, "5");
    EXPECT_EQ(e->BracePair().OpenPos, QPoint(14, 1));
    EXPECT_EQ(e->BracePair().ClosePos, QPoint(1, e->SynEditor->LineCount()));
}

} // namespace

namespace {
TEST_F(EditingCommandsTest, AHoverHintShowsOnlyForTheEditorStillActive) {
    TEditorForm* a = Open(Write("a.txt", "a\n"));
    std::vector<TEditorForm*> shown;
    files->ShowHoverHint = [&](TEditorForm* e) { shown.push_back(e); };
    EXPECT_EQ(files->EditorHintTimer->interval(), 1500);
    files->EditorHintTimer->setInterval(20);
    files->StartEditorHint(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 30000));
    EXPECT_EQ(shown, (std::vector<TEditorForm*>{a}));
    files->StartEditorHint(a);
    Open(Write("b.txt", "b\n"));
    // The timer stops once it has fired: by then the hint was shown or passed over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files->EditorHintTimer->isActive(); }, 30000));
    EXPECT_EQ(shown.size(), 1u);
    files->StartEditorHint(files->ActiveEditor());
    files->StopEditorHint();
    EXPECT_FALSE(files->EditorHintTimer->isActive()) << "a stopped hint has nothing left to fire";
    QApplication::processEvents();
    EXPECT_EQ(shown.size(), 1u);
}
} // namespace
