// The editor's side of debugging offscreen: breakpoints by gutter click and command, their moves with the
// text, the project's copy, the lines gdb accepts, and the requests that go to the debugger.
#include <QApplication>
#include <QTest>

#include "DebugSupportPlugin.h"
#include "EditorDebugger.h"
#include "EditorForm.h"
#include "EditorWindowsTest.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "Project.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "Wiring.h"

namespace {

class TFakeDebugger : public TEditorDebugger {
public:
    bool HasDebugger() override { return session; }
    bool DebuggerBusy() override { return busy; }
    int CheckSourceLine(const std::string& file, int line) override {
        checked.push_back(line);
        lastFile = file;
        return accepted.count(line) ? 1 : 0;
    }
    int SetBreakpoint(const std::string& file, int line) override {
        set.push_back(line);
        lastFile = file;
        return ++number;
    }
    void DeleteBreakpoint(int n) override { deleted.push_back(n); }
    void SetCondition(int, const std::string&) override {}
    void RunToLine(const std::string& file, int line) override {
        lastFile = file;
        ranTo = line;
    }
    std::string DebugFileName() override { return debugFile; }
    const TEditorForm* ExecEditor() override { return execEditor; }
    int ExecLine() override { return execLine; }
    bool ShowDetailInfo() override { return detail; }
    TProject* CurrentProject() override { return project; }

    bool session = false, busy = false, detail = false;
    std::set<int> accepted;
    std::vector<int> checked, set, deleted;
    std::string lastFile, debugFile;
    int number = 0, ranTo = 0, execLine = -1;
    const TEditorForm* execEditor = nullptr;
    TProject* project = nullptr;
};

class DebugSupportTest : public TEditorWindowsTest {
protected:
    TFakeDebugger debugger;

    void SetUp() override {
        TEditorWindowsTest::SetUp();
        CreateMainForm();
        files->SetDebugger(&debugger, MakeDebugSupport);
        ShowMainForm();
    }
    static std::vector<int> Lines(const TEditorBreakpoints& list) {
        std::vector<int> lines;
        for (const auto& b : list)
            lines.push_back(b->GetLine());
        return lines;
    }
};

const char* const Source =
    "int add(int a, int b)\n{\n    return a + b;\n}\n\nint main(void)\n{\n    return add(1, 2);\n}\n";

TEST_F(DebugSupportTest, BreakpointsOutsideASession) {
    const std::string file = dir.Write("src/a.c", Source);
    TEditorForm* e = Open(file);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(DebugSupportOf(e), nullptr);
    DebugSupportOf(e)->ToggleBreakpoint(3);
    EXPECT_EQ(Lines(DebugSupportOf(e)->Breakpoints), (std::vector<int>{3}));
    EXPECT_EQ(DebugSupportOf(e)->Breakpoints[0]->GetFileName(), file);
    EXPECT_EQ(GutterGlyph(DebugSupportOf(e)->LineState(3)), ggPlainBreakpoint);
    bool special = false;
    TColor fg = clNone, bg = clNone;
    DebugSupportOf(e)->SpecialLineColors(3, special, fg, bg);
    EXPECT_TRUE(special);

    // A left click in the gutter toggles its line.
    const QPoint cell = e->SynEditor->RowColumnToPixels({1, 8});
    QTest::mouseClick(e->SynEditor->viewport(), Qt::LeftButton, {}, QPoint(2, cell.y() + 2));
    EXPECT_EQ(Lines(DebugSupportOf(e)->Breakpoints), (std::vector<int>{3, 8}));
    DebugSupportOf(e)->ToggleBreakpoint(3);
    EXPECT_EQ(Lines(DebugSupportOf(e)->Breakpoints), (std::vector<int>{8}));
    EXPECT_TRUE(debugger.set.empty()); // no session: gdb is not asked

    // Lines typed above move it; deleting its line takes it away, with no mark on another line.
    e->SynEditor->SetCaretXY({1, 5});
    e->SynEditor->SetSelText("\n\n");
    EXPECT_EQ(Lines(DebugSupportOf(e)->Breakpoints), (std::vector<int>{10}));
    EXPECT_TRUE(DebugSupportOf(e)->ChangedLines.count(5));
    DebugSupportOf(e)->ToggleBreakpoint(11);
    // Lines 9 and 10 deleted whole: the breakpoint of line 10 goes, the one of line 11 follows its text to 9.
    e->SynEditor->SetBlockBegin({1, 9});
    e->SynEditor->SetBlockEnd({1, 11});
    e->SynEditor->SetSelText("");
    EXPECT_EQ(Lines(DebugSupportOf(e)->Breakpoints), (std::vector<int>{9}));
    EXPECT_EQ(e->SynEditor->LineText(9), "}");
    // Joining line 9 to the end of line 8: its breakpoint goes with it.
    e->SynEditor->SetBlockBegin({static_cast<int>(e->SynEditor->LineText(8).size()) + 1, 8});
    e->SynEditor->SetBlockEnd({2, 9});
    e->SynEditor->SetSelText("");
    EXPECT_TRUE(DebugSupportOf(e)->Breakpoints.empty());

    // A file that is not C or C++ takes no breakpoint.
    TEditorForm* t = Open(dir.Write("src/notes.txt", "plain\n"));
    DebugSupportOf(t)->ToggleBreakpoint(1);
    EXPECT_TRUE(DebugSupportOf(t)->Breakpoints.empty());
}

TEST_F(DebugSupportTest, ProjectBreakpointsFollowTheEditor) {
    const std::string file = dir.Write("src/a.c", Source);
    TProject project("p", dir / "src/p.qvp", "2.0", false);
    project.AddFolder("Sources");
    ASSERT_TRUE(project.AddFile("Sources", file));
    project.AddBreakpoint(file, 8);
    debugger.project = &project;
    TEditorForm* e = Open(file);
    EXPECT_EQ(Lines(DebugSupportOf(e)->Breakpoints), (std::vector<int>{8})); // copied at load
    DebugSupportOf(e)->ToggleBreakpoint(3);
    ASSERT_EQ(project.GetBreakpoints().size(), 2u);
    e->SynEditor->SetCaretXY({1, 1});
    e->SynEditor->SetSelText("\n");
    EXPECT_EQ(Lines(DebugSupportOf(e)->Breakpoints), (std::vector<int>{9, 4}));
    EXPECT_EQ(project.GetBreakpoints()[0]->GetLine(), 9);
    EXPECT_EQ(project.GetBreakpoints()[1]->GetLine(), 4);
    DebugSupportOf(e)->ToggleBreakpoint(9);
    ASSERT_EQ(project.GetBreakpoints().size(), 1u);
    EXPECT_EQ(project.GetBreakpoints()[0]->GetLine(), 4);
}

TEST_F(DebugSupportTest, DuringASession) {
    const std::string file = dir.Write("src/a.c", Source);
    debugger.debugFile = file;
    TEditorForm* e = Open(file);
    DebugSupportOf(e)->ToggleBreakpoint(3);
    DebugSupportOf(e)->ToggleBreakpoint(5);
    debugger.session = true;
    debugger.accepted = {3, 8};
    // The first paint examines the breakpoints' lines, once.
    DebugSupportOf(e)->CheckDebugLines();
    EXPECT_EQ(debugger.checked, (std::vector<int>{3, 5}));
    EXPECT_TRUE(DebugSupportOf(e)->InDebugSession);
    EXPECT_EQ(debugger.lastFile, file); // the full path
    DebugSupportOf(e)->CheckDebugLines();
    EXPECT_EQ(debugger.checked.size(), 2u);
    EXPECT_EQ(GutterGlyph(DebugSupportOf(e)->LineState(3)), ggBreakpoint);
    EXPECT_EQ(GutterGlyph(DebugSupportOf(e)->LineState(5)), ggInvalidBreakpoint);
    debugger.execEditor = e;
    debugger.execLine = 3;
    EXPECT_EQ(GutterGlyph(DebugSupportOf(e)->LineState(3)), ggExecutionBreakpoint);

    // Toggling sends to gdb; a busy gdb refuses the click.
    EXPECT_EQ(DebugSupportOf(e)->SendBreakpointsToDebugger(), 2);
    DebugSupportOf(e)->ToggleBreakpoint(8);
    EXPECT_EQ(debugger.set.back(), 8);
    EXPECT_TRUE(DebugSupportOf(e)->VerifiedLines.count(8));
    DebugSupportOf(e)->ToggleBreakpoint(3);
    EXPECT_EQ(debugger.deleted, (std::vector<int>{1}));
    debugger.busy = true;
    DebugSupportOf(e)->ToggleBreakpoint(1);
    EXPECT_FALSE(HasBreakpointAt(DebugSupportOf(e)->Breakpoints, 1));
    debugger.busy = false;

    // Deleting a line with a breakpoint deletes it in gdb too.
    e->SynEditor->SetBlockBegin({1, 8});
    e->SynEditor->SetBlockEnd({1, 9});
    e->SynEditor->SetSelText("");
    EXPECT_FALSE(HasBreakpointAt(DebugSupportOf(e)->Breakpoints, 8));
    EXPECT_EQ(debugger.deleted, (std::vector<int>{1, 3}));

    e->SynEditor->SetCaretXY({1, 4});
    DebugSupportOf(e)->RunToCursor();
    EXPECT_EQ(debugger.ranTo, 4);
    EXPECT_TRUE(DebugSupportOf(e)->IsModifiedWhileDebugging());

    // Another file than the session's shows plain breakpoints.
    TEditorForm* other = Open(dir.Write("src/b.c", Source));
    DebugSupportOf(other)->ToggleBreakpoint(3);
    DebugSupportOf(other)->CheckDebugLines();
    EXPECT_FALSE(DebugSupportOf(other)->InDebugSession);
    EXPECT_EQ(GutterGlyph(DebugSupportOf(other)->LineState(3)), ggPlainBreakpoint);
}

} // namespace
