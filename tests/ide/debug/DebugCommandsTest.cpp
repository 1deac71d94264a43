// The debug commands in the main window offscreen, against the real gdb: a debug request starts a session that
// stops at the active editor's breakpoint, steps and stops; a failed start shows its reason once.
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QToolBar>

#include "Action.h"
#include "BuildThreadHost.h"
#include "ConsoleForm.h"
#include "DebugController.h"
#include "DebugSupportPlugin.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "WindowMessage.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

class DebugCommandsTest : public ::testing::Test {
protected:
    TTempDir dir;
    TScriptedPromptService prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;
    TFileCommands* files = nullptr;
    TDebugController* debug = nullptr;

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        const std::string store = MakeDefaultStore(dir);
        fs::create_directories(dir / "rt");
        fs::create_directories(dir / "install/hgl");
        fs::create_directories(dir / "install/temp");
        fs::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", dir / "install/hgl/cpp.hgl");
        fs::copy_file(QV_CPPHGL, dir / "install/hgl/cpp.so");
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        MainForm = form.get();
        CreateSingleWindows(form.get());
        form->SingleWindowsCreated();
        files = Subsystems(*form).Editors;
        debug = Subsystems(*form).Debug;
        ASSERT_NE(debug, nullptr);
        ConsoleForm->Settings = TConsoleSettings(); // whatever a Consoler.ini beside the test said
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        debug->StopAndFreeDebugger();
        form->hide();
        FreeSingleWindows();
        MainForm = nullptr;
        form.reset();
    }
    void Request(const std::string& gdb, const std::string& target) {
        auto info = std::make_shared<TDebugInfo>();
        info->Program = gdb;
        info->Target = target;
        TWindowMessage message;
        message.Msg = WM_QV_DEBUGREQUEST;
        message.Object = info;
        form->Dispatch(message);
    }
    // Lets the messages run until the condition holds (at most ten seconds).
    static bool Until(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    std::string Compile(const std::string& name, bool strip = false) {
        const std::string source = dir / (name + ".c");
        fs::copy_file(QV_FIXTURES_DIR "/debug/loop.c", source);
        const std::string program = dir / name;
        std::string command = "gcc -g -o " + program + " " + source;
        if (strip)
            command += " && strip " + program;
        EXPECT_EQ(std::system(command.c_str()), 0);
        return program;
    }
};

TEST_F(DebugCommandsTest, ASessionStopsStepsAndEnds) {
    const std::string program = Compile("loop");
    ASSERT_TRUE(files->OpenFile(program + ".c"));
    TEditorForm* editor = files->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->SynEditor->SetCaretXY({1, 11});
    form->RunIdleUpdate();
    ASSERT_TRUE(form->Action("act_Breakpoint")->isEnabled());
    form->Action("act_Breakpoint")->trigger();
    ASSERT_TRUE(HasBreakpointAt(editor->Breakpoints, 11));

    Request("gdb", program);
    ASSERT_TRUE(debug->HasDebugger());
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 11; }));
    EXPECT_EQ(debug->ExecEditor(), editor);
    EXPECT_TRUE(form->ToolBar("DebugToolBar")->isVisible());
    EXPECT_TRUE(ConsoleForm->isVisible());
    EXPECT_EQ(ConsoleForm->Runner(), debug->Debugger.get());
    EXPECT_GT(editor->Breakpoints[0]->GetNumber(), 0);
    ASSERT_TRUE(
        Until([&] { return ConsoleForm->GetConsoleText().find("Breakpoint 1, main ()") != std::string::npos; }));
    EXPECT_NE(ConsoleForm->GetConsoleText().find(">run"), std::string::npos);

    form->RunIdleUpdate();
    ASSERT_TRUE(form->Action("act_StepOver")->isEnabled());
    form->Action("act_StepOver")->trigger();
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 10; }));

    // Run to Cursor on line 13 leaves the loop.
    debug->Debugger->JoinWatcher();
    form->RunIdleUpdate();
    editor->DebugSupport->ToggleBreakpoint(11); // out, in gdb too
    editor->SynEditor->SetCaretXY({1, 13});
    form->Action("act_RunToCursor")->trigger();
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 13; }));

    debug->Debugger->JoinWatcher();
    form->Action("act_StopDebugging")->trigger();
    ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    EXPECT_FALSE(form->ToolBar("DebugToolBar")->isVisible());
    EXPECT_EQ(debug->ExecLine(), -1);
    EXPECT_FALSE(editor->DebugLinesChecked);
    EXPECT_EQ(ConsoleForm->Runner(), nullptr);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DebugCommandsTest, AFailedStartShowsItsReasonOnce) {
    const std::string stripped = Compile("stripped", true);
    Request("gdb", stripped);
    EXPECT_FALSE(debug->HasDebugger());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "No debugging symbols found in EXE. please rebuild the file/project with Debug configuration");

    Request("gdb", dir / "stripped.c");
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_NE(prompts.shown[1].text.find("not in executable format"), std::string::npos);

    Request(dir / "no-such-gdb", stripped);
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[2].text.rfind("Run GDB fail!", 0), 0u);
    // Nothing builds or asks again afterwards.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_EQ(prompts.shown.size(), 3u);
    EXPECT_FALSE(debug->HasDebugger());
    EXPECT_EQ(ConsoleForm->Runner(), nullptr);
}

} // namespace
