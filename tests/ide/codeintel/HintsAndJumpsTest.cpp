// The hover hint offscreen over a real parse with the C/C++ highlighter: the mouse side (the wait restarted only
// by moves of more than 5 pixels, a held button), the declaration text painted below the mouse and shifted at the
// edges, nothing in a comment; during a debug session the value from gdb (a scripted session for busy and for
// selections that are no name, the real gdb for values). And a jump with several results chosen in the dialog.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "CodeIntel.h"
#include "CodeIntelTestHost.h"
#include "EditorDebugger.h"
#include "EditorForm.h"
#include "FindResultForm.h"
#include "HighlighterList.h"
#include "HintText.h"
#include "HoverHint.h"
#include "PromptService.h"
#include "RunGDB.h"
#include "ScopeBar.h"
#include "SymbolPanel.h"
#include "SynDllSyn.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// A debug session as the editors see it: scripted values, or the answers of a real gdb.
class TSessionStandIn : public TEditorDebugger {
public:
    bool HasDebugger() override { return true; }
    bool DebuggerBusy() override { return gdb ? gdb->IsBusy() : busy; }
    int CheckSourceLine(const std::string&, int) override { return 1; }
    int SetBreakpoint(const std::string&, int) override { return 0; }
    void DeleteBreakpoint(int) override {}
    void SetCondition(int, const std::string&) override {}
    void RunToLine(const std::string&, int) override {}
    std::string DebugFileName() override { return {}; }
    const TEditorForm* ExecEditor() override { return nullptr; }
    int ExecLine() override { return -1; }
    bool ShowDetailInfo() override { return false; }
    TProject* CurrentProject() override { return nullptr; }
    int Evaluate(const std::string& expression, std::string& value) override {
        asked.push_back(expression);
        if (gdb)
            return gdb->Evaluate(expression, value);
        const auto it = values.find(expression);
        if (it == values.end())
            return 0;
        value = it->second;
        return 1;
    }

    TRunGDB* gdb = nullptr;
    bool busy = false;
    std::map<std::string, std::string> values;
    std::vector<std::string> asked;
};

// The main window's side: the hint timer's calls recorded, the session handed to the editors.
class THintHost : public TCodeIntelTestHost {
public:
    TEditorDebugger* Debugger() override { return session; }
    void StartEditorHint(TEditorForm* editor) override { starts.push_back(editor); }
    void StopEditorHint() override { ++stops; }

    TEditorDebugger* session = nullptr;
    std::vector<TEditorForm*> starts;
    int stops = 0;
};

class TQuietGdbHost : public TRunGDBHost {
public:
    void ConsoleInput(const std::string&) override {}
    void ConsoleOutput(const std::string&) override {}
    void ProgramOutput(const std::string&) override {}
    void Stopped() override {}
    void Gone() override {}
};

void Pump() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class HintsAndJumpsTest : public ::testing::Test {
protected:
    TTempDir dir;
    TScriptedPromptService prompts;
    TPromptServiceScope scope{prompts};
    THintHost host;
    std::unique_ptr<TCodeIntel> intel;
    THighlighterList highlighters;
    TEditorForm* editor = nullptr;

    void TearDown() override {
        if (editor) {
            editor->SynEditor->SetHighlighter(nullptr);
            delete editor;
        }
        host.queue = nullptr;
        intel.reset();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        std::ofstream(path) << text;
        return path;
    }
    // The file in a shown editor with the C/C++ highlighter, parsed by the real library.
    void Open(const std::string& path) {
        intel = std::make_unique<TCodeIntel>(host, QV_SYMPARSE_LIB);
        host.queue = intel.get();
        intel->HighlighterFound();
        ASSERT_EQ(intel->ParserState(), 1);
        fs::create_directories(dir / "hgl");
        fs::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", dir / "hgl/cpp.hgl");
        fs::copy_file(QV_CPPHGL, dir / "hgl/cpp.so");
        highlighters.LoadHighlighters(dir.path.string(), nullptr);
        TSynDllSyn* highlighter = highlighters.FindHighlighter(path);
        ASSERT_NE(highlighter, nullptr);
        editor = new TEditorForm(host);
        host.editors.push_back(editor);
        editor->FormCreate();
        editor->SetCppSource(1);
        editor->SetFileName(path);
        ASSERT_TRUE(editor->LoadFile(path));
        editor->SynEditor->SetHighlighter(highlighter);
        host.active = editor;
        editor->resize(700, 400);
        editor->show();
        intel->WaitUntilIdle();
        Pump();
        ASSERT_NE(State(editor).ParseHandle, 0);
    }
    QWidget* Port() const { return editor->SynEditor->viewport(); }
    THoverHint& Hover() const { return *intel->PanelOf(editor)->Hover; }
    TEditorIntel& State(TEditorForm* e) const { return intel->PanelOf(e)->State; }
    // The middle of a character cell, in the viewport.
    QPoint Cell(int column, int line) const {
        return editor->SynEditor->RowColumnToPixels({column, line}) +
               QPoint(editor->SynEditor->CharWidth() / 2, editor->SynEditor->LineHeight() / 2);
    }
    // The mouse moves there (the screen position too, which the hint reads again before it paints).
    void MoveTo(QPoint at) {
        QCursor::setPos(Port()->mapToGlobal(at));
        QTest::mouseMove(Port(), at);
        Pump();
    }
    // The mouse rests at the cell and the hint timer fires.
    QString HoverAt(int column, int line) {
        MoveTo(Cell(column, line));
        editor->ShowHoverHint();
        Pump();
        return Shown();
    }
    // The hint as painted: nothing once its word is forgotten.
    QString Shown() const { return State(editor).HintText.empty() ? QString() : Hover().Text; }
};

// The declaration below the resting mouse, painted with its shadow; gone with the next move; nothing in a comment
// or while a button is held; the wait restarts only for moves of more than 5 pixels.
TEST_F(HintsAndJumpsTest, HoverShowsTheDeclarationBelowTheMouse) {
    Open(Write("shapes.cpp", "struct Point { int x; int y; };\nint Area(int w, int h);\nint main() {\n"
                             "    Point p;\n    // Area in a comment\n    return Area(p.x, p.y);\n}\n"));
    const QString text = HoverAt(13, 6);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("Area(int w, int h)")) << text.toStdString();
    EXPECT_EQ(State(editor).HintText, "Area");
    const QPoint mouse = Cell(13, 6);
    EXPECT_EQ(QPoint(State(editor).HintMouseX, State(editor).HintMouseY), mouse);
    const QFontMetrics metrics(QApplication::font());
    const QRect expected = HoverHintRect(mouse, metrics.horizontalAdvance(text), metrics.height(), Port()->width(),
                                         Port()->height(), editor->SynEditor->LineHeight());
    EXPECT_EQ(State(editor).HintRect, expected.adjusted(0, 0, 4, 4)) << "the shadow is part of what is erased";
    EXPECT_GT(State(editor).HintRect.top(), mouse.y()) << "below the mouse";
    const QImage shot = Port()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(expected.center()), QApplication::palette().toolTipBase().color());
    EXPECT_EQ(shot.pixelColor(expected.bottomRight() + QPoint(2, 1)), QColor(192, 192, 192)) << "the shadow";
    EXPECT_EQ(shot.pixelColor(expected.topLeft()), QColor(Qt::black)) << "the frame";

    // The same word is not computed again; a move of the mouse erases the hint.
    editor->ShowHoverHint();
    EXPECT_EQ(Shown(), text);
    const int stops = host.stops;
    const size_t starts = host.starts.size();
    MoveTo(mouse + QPoint(3, 0));
    EXPECT_TRUE(State(editor).HintText.empty());
    EXPECT_EQ(host.stops, stops) << "3 pixels do not restart the wait";
    EXPECT_EQ(host.starts.size(), starts + 1);
    EXPECT_NE(Port()->grab().toImage().pixelColor(expected.center()), QApplication::palette().toolTipBase().color());
    MoveTo(mouse + QPoint(9, 0));
    EXPECT_EQ(host.stops, stops + 1) << "6 pixels do";
    EXPECT_EQ(host.starts.back(), editor);
    MoveTo(mouse + QPoint(9, 0));
    EXPECT_EQ(host.starts.size(), starts + 2) << "no move, no restart";

    // A caret move erases it too.
    EXPECT_FALSE(HoverAt(5, 4).isEmpty()) << "Point";
    editor->SynEditor->SetCaretXY({3, 2});
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(State(editor).HintText.empty());

    // So does the editor options dialog, before it shows.
    EXPECT_FALSE(HoverAt(5, 4).isEmpty());
    editor->HidePopups();
    EXPECT_TRUE(Shown().isEmpty());

    EXPECT_TRUE(HoverAt(10, 5).isEmpty()) << "a word in a comment";
    EXPECT_TRUE(State(editor).HintText.empty());

    // A held button: no wait, no hint; released, the hint shows.
    MoveTo(Cell(13, 6));
    QTest::mousePress(Port(), Qt::LeftButton, {}, Cell(13, 6));
    const size_t before = host.starts.size();
    MoveTo(Cell(13, 6) + QPoint(0, 1));
    EXPECT_EQ(host.starts.size(), before);
    editor->ShowHoverHint();
    EXPECT_TRUE(Shown().isEmpty());
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, Cell(13, 6) + QPoint(0, 1));
    editor->ShowHoverHint();
    EXPECT_FALSE(Shown().isEmpty());

    // Without the option the mouse starts no wait.
    host.options.ShowSymbolInsight = false;
    const size_t off = host.starts.size();
    MoveTo(Cell(5, 4));
    EXPECT_EQ(host.starts.size(), off);
    host.options.ShowSymbolInsight = true;
}

// Near the right edge the hint ends 20 pixels before it; near the bottom it goes above the mouse.
TEST_F(HintsAndJumpsTest, HoverHintsStayInsideTheText) {
    std::string text = "int Area(int w, int h);\n";
    for (int i = 0; i < 60; ++i)
        text += "\n";
    text += "int x = " + std::string(200, ' ') + "Area(1, 2);\n";
    Open(Write("edges.cpp", text));
    const int line = 62;
    const int column = 9 + 200 + 1;
    editor->SynEditor->SetTopLine(line - editor->SynEditor->LinesInWindow() + 1);
    editor->SynEditor->SetLeftChar(column - editor->SynEditor->CharsInWindow() + 2);
    Pump();
    const QPoint mouse = Cell(column, line);
    ASSERT_TRUE(Port()->rect().contains(mouse));
    ASSERT_FALSE(HoverAt(column, line).isEmpty());
    const QRect rect = State(editor).HintRect.adjusted(0, 0, -4, -4);
    EXPECT_EQ(rect.left() + rect.width(), Port()->width() - 20) << "shifted left";
    EXPECT_EQ(rect.top(), mouse.y() - rect.height() - 8) << "above the mouse";
}

// During a session: the value for a name; the declaration while gdb is busy; a selection that is no name never
// reaches gdb; a value that is the word itself shows nothing; a failed evaluation shows nothing.
TEST_F(HintsAndJumpsTest, HoverDuringASessionShowsValues) {
    TSessionStandIn session;
    host.session = &session;
    Open(Write("vals.cpp", "enum Color { RED, GREEN };\nint total;\nint f(int a);\nint main() {\n"
                           "    total = f(1) + RED;\n    return total;\n}\n"));
    session.values = {{"total", "= 42"}, {"RED", "= RED"}};
    EXPECT_EQ(HoverAt(13, 6), "total = 42");
    EXPECT_TRUE(HoverAt(20, 5).isEmpty()) << "RED's value is RED";
    EXPECT_EQ(State(editor).HintText, "RED") << "and it is not asked again";
    EXPECT_TRUE(HoverAt(13, 5).isEmpty()) << "f has no value";
    EXPECT_TRUE(State(editor).HintText.empty());

    session.busy = true;
    const QString declaration = HoverAt(13, 6);
    EXPECT_TRUE(declaration.contains("int total")) << declaration.toStdString();
    session.busy = false;

    // "f(1)" selected: shown as the parser knows it (nothing), never evaluated.
    editor->SynEditor->SetCaretXY({13, 5});
    editor->SynEditor->SetBlockBegin({13, 5});
    editor->SynEditor->SetBlockEnd({17, 5});
    ASSERT_EQ(editor->SynEditor->SelText(), "f(1)");
    session.asked.clear();
    HoverAt(14, 5);
    EXPECT_TRUE(session.asked.empty());
    // "total" selected is a name: evaluated.
    editor->SynEditor->SetCaretXY({5, 5});
    editor->SynEditor->SetBlockBegin({5, 5});
    editor->SynEditor->SetBlockEnd({10, 5});
    EXPECT_EQ(HoverAt(6, 5), "total = 42");
    host.session = nullptr;
}

// The real gdb stopped in a program: hovering over its variables shows their values; while the program runs
// (gdb busy) the declarations show.
TEST_F(HintsAndJumpsTest, HoverAsksTheRealGdb) {
    if (std::system("gdb --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gdb";
    const std::string source = dir / "loop.c";
    fs::copy_file(QV_FIXTURES_DIR "/debug/loop.c", source);
    const std::string program = dir / "loop";
    ASSERT_EQ(std::system(("gcc -g -o " + program + " " + source).c_str()), 0);
    TQuietGdbHost gdbHost;
    TRunGDB gdb(gdbHost, "gdb", program, "", "", false, 32, 100);
    ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
    ASSERT_EQ(gdb.SetBreakpoint(source, 11), 1);
    gdb.Run();
    gdb.JoinWatcher();
    ASSERT_EQ(gdb.StopLine, 11);
    TSessionStandIn session;
    session.gdb = &gdb;
    host.session = &session;
    Open(source);
    EXPECT_EQ(HoverAt(9, 11), "t = 0");
    EXPECT_EQ(HoverAt(14, 8), "p = {x = 1, y = 2}");
    EXPECT_EQ(HoverAt(10, 10), "i = 0");
    gdb.Continue();
    gdb.JoinWatcher();
    EXPECT_EQ(HoverAt(10, 10), "i = 0") << "the same word is not asked again while the mouse rests";
    HoverAt(14, 8);
    EXPECT_EQ(HoverAt(10, 10), "i = 1") << "the value after the next stop";
    gdb.Stop();
    host.session = nullptr;
}

// While the program runs, gdb is busy waiting for it: the hover shows the declaration instead of asking.
TEST_F(HintsAndJumpsTest, HoverWhileTheRealGdbRunsShowsDeclarations) {
    if (std::system("gdb --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gdb";
    const std::string source = dir / "reader.c";
    fs::copy_file(QV_FIXTURES_DIR "/debug/reader.c", source);
    const std::string program = dir / "reader";
    ASSERT_EQ(std::system(("gcc -g -o " + program + " " + source).c_str()), 0);
    TQuietGdbHost gdbHost;
    TRunGDB gdb(gdbHost, "gdb", program, "", "", false, 32, 100);
    ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
    gdb.Run(); // it reads its input: it runs until it is stopped
    ASSERT_TRUE(QTest::qWaitFor([&] { return gdb.IsBusy(); }, 30000));
    TSessionStandIn session;
    session.gdb = &gdb;
    host.session = &session;
    Open(source);
    const QString declaration = HoverAt(9, 8);
    EXPECT_TRUE(declaration.startsWith("int")) << declaration.toStdString();
    EXPECT_TRUE(session.asked.empty()) << "gdb was not asked";
    gdb.Stop();
    gdb.JoinWatcher();
    host.session = nullptr;
}

// A jump with several places opens the Find Result dialog with one row each; the chosen row opens there.
TEST_F(HintsAndJumpsTest, AJumpWithSeveralResultsLetsTheUserChoose) {
    const std::string file = Write("refs.cpp", "int Area(int w) { return w; }\nint a = Area(1);\nint b = Area(2);\n"
                                               "int main() {\n    return Area(3);\n}\n");
    Open(file);
    TScopeBar& bar = *intel->PanelOf(editor)->ScopeBar;
    editor->SynEditor->SetCaretXY({13, 5});
    int rows = -1;
    std::string title, chosen;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FindResultForm, nullptr);
        rows = FindResultForm->ListView->topLevelItemCount();
        title = FindResultForm->label_Text->text().toStdString();
        FindResultForm->ListView->setCurrentItem(FindResultForm->ListView->topLevelItem(2));
        const TFindResult* place = FindResultForm->GetSelectedResult();
        ASSERT_NE(place, nullptr);
        chosen = place->File + ":" + std::to_string(place->Line) + ":";
        FindResultForm->accept();
    });
    bar.JumpToSymbol(2);
    EXPECT_EQ(rows, 4) << "the definition and three uses";
    EXPECT_NE(title.find("Area"), std::string::npos) << title;
    ASSERT_EQ(host.jumps.size(), 1u);
    EXPECT_EQ(host.jumps[0].rfind(chosen, 0), 0u) << host.jumps[0] << " chosen " << chosen;
    EXPECT_EQ(FindResultForm, nullptr);

    // Cancelled: nothing opens.
    QTimer::singleShot(0, [&] { FindResultForm->reject(); });
    bar.JumpToSymbol(2);
    EXPECT_EQ(host.jumps.size(), 1u);
}

} // namespace
