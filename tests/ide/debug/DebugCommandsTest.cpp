// The debug commands in the main window offscreen, against the real gdb: a debug request starts a session that
// stops at the active editor's breakpoint, steps and stops; a failed start shows its reason once; a stop brings a
// minimised window back; the Breakpoints dialog lists the breakpoints under the name Save As gave their file.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "Action.h"
#include "BreakpointsForm.h"
#include "BuildThreadHost.h"
#include "CodeIntel.h"
#include "ConsoleForm.h"
#include "DebugController.h"
#include "DebugDialogs.h"
#include "DebugSupportPlugin.h"
#include "DebugWindowDocking.h"
#include "DebugWindows.h"
#include "DockSide.h"
#include "DockSites.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "MdiArea.h"
#include "MessageForm.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "SymbolPanel.h"
#include "VirtualKeys.h"
#include "WindowMessage.h"
#include "WiredMainForm.h"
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
        CloseWiredMainForm(form);
    }
    void Request(const std::string& gdb, const std::string& target) {
        auto info = std::make_shared<TDebugInfo>();
        info->Program = gdb;
        info->Target = target;
        TWindowMessage message;
        message.Msg = WM_QV_DEBUGREQUEST;
        message.Object = info;
        debug->Dispatch(message);
    }
    // Lets the messages run until the condition holds (at most thirty seconds).
    static bool Until(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    // Runs the command, which shows a modal dialog of type T; look sees the shown dialog, which is closed after it.
    // False when no such dialog showed.
    template <typename T> bool WithDialog(const char* command, const std::function<void(T&)>& look) {
        bool seen = false;
        QTimer::singleShot(0, form.get(), [&] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                seen = true;
                look(*dialog);
                dialog->reject();
            }
        });
        form->RunIdleUpdate();
        form->Action(command)->trigger();
        QApplication::processEvents(); // the timer has fired, whether the dialog showed or not
        return seen;
    }
    std::string Compile(const std::string& name, bool strip = false, const std::string& fixture = "loop.c") {
        const std::string source = dir / (name + ".c");
        fs::copy_file(QV_FIXTURES_DIR "/debug/" + fixture, source);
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
    ASSERT_TRUE(HasBreakpointAt(DebugSupportOf(editor)->Breakpoints, 11));

    Request("gdb", program);
    ASSERT_TRUE(debug->HasDebugger());
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 11; }));
    EXPECT_EQ(debug->ExecEditor(), editor);
    EXPECT_TRUE(form->ToolBar("DebugToolBar")->isVisible());
    EXPECT_TRUE(ConsoleForm->isVisible());
    EXPECT_EQ(ConsoleForm->Runner(), debug->Debugger.get());
    EXPECT_GT(DebugSupportOf(editor)->Breakpoints[0]->GetNumber(), 0);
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
    DebugSupportOf(editor)->ToggleBreakpoint(11); // out, in gdb too
    editor->SynEditor->SetCaretXY({1, 13});
    form->Action("act_RunToCursor")->trigger();
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 13; }));

    debug->Debugger->JoinWatcher();
    form->Action("act_StopDebugging")->trigger();
    ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    EXPECT_FALSE(form->ToolBar("DebugToolBar")->isVisible());
    EXPECT_EQ(debug->ExecLine(), -1);
    EXPECT_FALSE(DebugSupportOf(editor)->DebugLinesChecked);
    EXPECT_EQ(ConsoleForm->Runner(), nullptr);
    EXPECT_TRUE(prompts.shown.empty());
    // The message window reports the end, as the build reported the start.
    ASSERT_FALSE(MessageForm->Model.Lines().empty());
    EXPECT_EQ(MessageForm->Model.Lines().back().Text, "Debug finished.");
    EXPECT_TRUE(MessageForm->isVisible());

    // A program that ends by itself (its breakpoint went): its exit code.
    Request("gdb", program);
    ASSERT_TRUE(debug->HasDebugger());
    ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    EXPECT_EQ(MessageForm->Model.Lines().back().Text, "Exit code = 3");
}

// The debugged program's stops bring a minimised main window back: the first stop at a breakpoint, and the
// stop after a step.
TEST_F(DebugCommandsTest, AStopBringsTheMinimisedWindowBack) {
    const std::string program = Compile("loop");
    ASSERT_TRUE(files->OpenFile(program + ".c"));
    TEditorForm* editor = files->ActiveEditor();
    editor->SynEditor->SetCaretXY({1, 11});
    form->RunIdleUpdate();
    form->Action("act_Breakpoint")->trigger();
    auto minimise = [&] {
        form->showMinimized();
        QApplication::processEvents();
        return form->isMinimized();
    };
    ASSERT_TRUE(minimise());
    Request("gdb", program);
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 11; }));
    EXPECT_FALSE(form->isMinimized());
    debug->Debugger->JoinWatcher();
    ASSERT_TRUE(minimise());
    form->RunIdleUpdate();
    form->Action("act_StepOver")->trigger();
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 10; }));
    EXPECT_FALSE(form->isMinimized());
    debug->Debugger->JoinWatcher();
}

// Save As gives the file's breakpoints its new name: the Breakpoints dialog lists them under it, and its Go to
// Line goes to the renamed editor instead of opening the old file in a second one.
TEST_F(DebugCommandsTest, SaveAsCarriesTheBreakpointsToTheNewName) {
    const std::string a = dir / "a.c", b = dir / "b.c";
    fs::copy_file(QV_FIXTURES_DIR "/debug/loop.c", a);
    ASSERT_TRUE(files->OpenFile(a));
    TEditorForm* editor = files->ActiveEditor();
    editor->SynEditor->SetCaretXY({1, 3});
    form->RunIdleUpdate();
    form->Action("act_Breakpoint")->trigger();
    files->SaveDialog = [&](const TSaveDialogRequest&) { return std::optional(TSaveDialogResult{b, 1}); };
    form->RunIdleUpdate();
    form->Action("act_SaveasMenu")->trigger();
    ASSERT_EQ(editor->FileName, b);
    std::string title;
    std::vector<std::string> rows;
    editor->SynEditor->SetCaretXY({1, 12});
    ASSERT_TRUE(WithDialog<TBreakpointsForm>("act_Breakpoints", [&](TBreakpointsForm& dialog) {
        title = dialog.windowTitle().toStdString();
        for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i)
            rows.push_back(dialog.ListView->topLevelItem(i)->text(1).toStdString() + " | " +
                           dialog.ListView->topLevelItem(i)->text(2).toStdString());
        dialog.btn_Goto->click();
    }));
    EXPECT_EQ(title, "Breakpoints : File - " + b);
    EXPECT_EQ(rows, std::vector<std::string>{b + " | 3"});
    EXPECT_EQ(files->EditorsLastToFirst(), std::vector<TEditorForm*>{editor});
    EXPECT_EQ(editor->SynEditor->CaretY(), 3);
}

// Selecting a row enables Set, also for a breakpoint without a condition; an emptied condition box disables it
// until a row is selected again.
TEST_F(DebugCommandsTest, SelectingABreakpointsRowEnablesSet) {
    const std::string a = dir / "a.c";
    fs::copy_file(QV_FIXTURES_DIR "/debug/loop.c", a);
    ASSERT_TRUE(files->OpenFile(a));
    TEditorForm* editor = files->ActiveEditor();
    for (int line : {4, 11}) {
        editor->SynEditor->SetCaretXY({1, line});
        form->RunIdleUpdate();
        form->Action("act_Breakpoint")->trigger();
    }
    ASSERT_EQ(DebugSupportOf(editor)->Breakpoints.size(), 2u);
    DebugSupportOf(editor)->Breakpoints[1]->SetCondition("t > 1");
    std::vector<std::string> steps;
    ASSERT_TRUE(WithDialog<TBreakpointsForm>("act_Breakpoints", [&](TBreakpointsForm& dialog) {
        auto state = [&] {
            return dialog.edit_Condition->text().toStdString() +
                   (dialog.btn_SetCondition->isEnabled() ? " on" : " off");
        };
        steps.push_back(state()); // the first row, selected at the show
        QTreeWidget* list = dialog.ListView;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
        steps.push_back(state());
        dialog.edit_Condition->clear();
        steps.push_back(state());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        steps.push_back(state());
    }));
    EXPECT_EQ(steps, (std::vector<std::string>{" on", "t > 1 on", " off", " on"}));
}

// A program that a signal ends says so where the session's end is shown: the console that showed gdb's words
// closes with the session.
TEST_F(DebugCommandsTest, TheEndLineNamesTheSignalThatEndedTheProgram) {
    const struct {
        std::string fixture, line;
    } cases[] = {
        {"crash", "Debug finished. Program terminated with signal SIGSEGV."},
        {"abort", "Debug finished. Program terminated with signal SIGABRT."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string program = Compile(c.fixture, false, c.fixture + ".c");
        Request("gdb", program);
        ASSERT_TRUE(debug->HasDebugger());
        // The signal stops the program first (abort inside the C library); Start Debug continues it into its end.
        ASSERT_TRUE(Until([&] { return !debug->Debugger->WatcherActive(); }));
        ASSERT_EQ(debug->Debugger->GetState(), dsStopped);
        form->RunIdleUpdate();
        ASSERT_TRUE(form->Action("act_StartDebug")->isEnabled());
        form->Action("act_StartDebug")->trigger();
        ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
        ASSERT_FALSE(MessageForm->Model.Lines().empty());
        EXPECT_EQ(MessageForm->Model.Lines().back().Text, c.line);
    }
}

TEST_F(DebugCommandsTest, TheConsoleCommandServesASession) {
    const std::string program = Compile("loop");
    ASSERT_TRUE(files->OpenFile(program + ".c"));
    DebugSupportOf(files->ActiveEditor())->ToggleBreakpoint(11);
    TAction* console = form->Action("act_Console");
    const auto update = [&] {
        form->RunIdleUpdate();
        return std::pair(console->isEnabled(), console->isChecked());
    };
    // Between sessions there is nothing to show.
    EXPECT_EQ(update(), std::pair(false, true));
    const auto startStopped = [&] {
        Request("gdb", program);
        ASSERT_TRUE(debug->HasDebugger());
        ASSERT_TRUE(Until([&] { return debug->ExecLine() == 11; }));
        debug->Debugger->JoinWatcher();
    };
    const auto stop = [&] {
        form->Action("act_StopDebugging")->trigger();
        ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    };
    startStopped();
    EXPECT_TRUE(ConsoleForm->isVisible());
    EXPECT_EQ(update(), std::pair(true, true));
    // Closed by the command during a session: unchecked, and the choice outlives the session.
    console->trigger();
    EXPECT_FALSE(ConsoleForm->isVisible());
    EXPECT_TRUE(form->Settings().DebugWindows.ConsoleHided);
    EXPECT_EQ(update(), std::pair(true, false));
    stop();
    EXPECT_EQ(update(), std::pair(false, false));
    console->trigger(); // disabled: an idle shortcut does nothing
    startStopped();
    EXPECT_FALSE(ConsoleForm->isVisible());
    // Shown by the command: checked again, and shown at the next start.
    console->trigger();
    EXPECT_TRUE(ConsoleForm->isVisible());
    EXPECT_FALSE(form->Settings().DebugWindows.ConsoleHided);
    EXPECT_EQ(update(), std::pair(true, true));
    stop();
    EXPECT_FALSE(ConsoleForm->isVisible());
    startStopped();
    EXPECT_TRUE(ConsoleForm->isVisible());
}

// A stop shows its line without taking the keys from a debugger window the user types in: a step typed in the
// Console, or one run while the keys are in the docked Memory window's address, leaves them there; a step taken with
// the keys in the text leaves them in the text.
TEST_F(DebugCommandsTest, AStopLeavesTheKeysWhereTheUserTypes) {
    const std::string program = Compile("loop");
    ASSERT_TRUE(files->OpenFile(program + ".c"));
    TEditorForm* editor = files->ActiveEditor();
    DebugSupportOf(editor)->ToggleBreakpoint(11);
    Request("gdb", program);
    ASSERT_TRUE(debug->HasDebugger());
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 11; }));
    debug->Debugger->JoinWatcher();
    const std::string text = editor->SynEditor->Text();
    const auto stepWith = [&](QWidget* keys, const std::function<void()>& step) {
        QApplication::setActiveWindow(keys->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(keys->window()));
        keys->setFocus();
        ASSERT_TRUE(Until([&] { return QApplication::focusWidget() == keys; }));
        const int before = debug->ExecLine();
        step();
        ASSERT_TRUE(Until([&] { return debug->ExecLine() != before && debug->ExecLine() > 0; }));
        debug->Debugger->JoinWatcher();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), keys) << "after a stop at " << debug->ExecLine();
    };
    ASSERT_TRUE(ConsoleForm->isVisible());
    for (int i = 0; i < 2; ++i)
        stepWith(ConsoleForm->edit_Command(), [] {
            QTest::keyClicks(QApplication::focusWidget(), "next");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    ASSERT_TRUE(MemoryForm->isVisible());
    ASSERT_EQ(MemoryForm->window(), form.get());
    stepWith(MemoryForm->edit_Address, [&] { form->Action("act_StepOver")->trigger(); });
    stepWith(editor->SynEditor, [&] { form->Action("act_StepOver")->trigger(); });
    EXPECT_EQ(editor->SynEditor->Text(), text);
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

// gdb reads its commands line by line, so a program whose path holds a line break is refused with a message.
TEST_F(DebugCommandsTest, AProgramWhosePathHoldsALineBreakIsRefusedWithAMessage) {
    const std::string program = Compile("loop");
    const std::string odd = dir / "line\nbreak";
    fs::create_directories(odd);
    fs::copy_file(program, odd + "/loop");
    Request("gdb", odd + "/loop");
    ASSERT_TRUE(Until([&] { return !prompts.shown.empty(); }));
    EXPECT_FALSE(debug->HasDebugger());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("line break"), std::string::npos) << prompts.shown[0].text;
    EXPECT_NE(prompts.shown[0].text.find(odd + "/loop"), std::string::npos) << prompts.shown[0].text;
}

// A breakpoint gdb refuses (its file is no part of the program) is reported in the message window, which shows
// for it, instead of vanishing.
TEST_F(DebugCommandsTest, ARefusedBreakpointIsReported) {
    const std::string program = Compile("loop");
    const std::string other = dir / "other.c";
    fs::copy_file(QV_FIXTURES_DIR "/debug/lib.c", other);
    ASSERT_TRUE(files->OpenFile(other));
    TEditorForm* editor = files->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    DebugSupportOf(editor)->ToggleBreakpoint(3);
    form->Docking().HideMessageWindow();
    Request("gdb", program);
    // Nothing stops the program: the session ends with it.
    ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    EXPECT_EQ(DebugSupportOf(editor)->Breakpoints[0]->GetNumber(), 0);
    EXPECT_TRUE(MessageForm->isVisible());
    MessageForm->TabSet->setCurrentIndex(0);
    std::vector<std::string> reports;
    for (const TMessageLine& line : MessageForm->Model.Lines())
        if (line.Text.find(other + ":3:") != std::string::npos)
            reports.push_back(line.Text);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("[Warning] " + other + ":3: ", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("No source file named"), std::string::npos) << reports[0];
}

// A session on views.c (or another fixture) stopped at a line, with the debug windows shown.
class DebugWindowsTest : public DebugCommandsTest {
protected:
    TEditorForm* editor = nullptr;
    void StartAt(int line, const std::string& fixture = "views", const std::vector<int>& breakpoints = {}) {
        const std::string program = Compile(fixture, false, fixture + ".c");
        ASSERT_TRUE(files->OpenFile(program + ".c"));
        editor = files->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        DebugSupportOf(editor)->ToggleBreakpoint(line);
        for (int other : breakpoints)
            DebugSupportOf(editor)->ToggleBreakpoint(other);
        // The windows' questions wait for gdb's answers at most this long (the longest setting): gdb reading the
        // program's symbols on a loaded machine must not count as gdb having nothing to say.
        debug->CaptureOutputDelay = 1000;
        Request("gdb", program);
        ASSERT_TRUE(debug->HasDebugger());
        ASSERT_TRUE(Until([&] { return debug->ExecLine() == line; }));
        debug->Debugger->JoinWatcher();
        // The editor examines its lines at its first paint of the session; only then do new breakpoints reach gdb.
        editor->SynEditor->viewport()->update();
        ASSERT_TRUE(Until([&] { return DebugSupportOf(editor)->DebugLinesChecked; }));
        debug->Debugger->JoinWatcher();
    }
    void StepOver(int line) {
        form->RunIdleUpdate();
        form->Action("act_StepOver")->trigger();
        ASSERT_TRUE(Until([&] { return debug->ExecLine() == line; }));
        debug->Debugger->JoinWatcher();
    }
    // Types the line into the console's command box and sends it with Return, as the keyboard does. The user's click
    // into the box makes the console the active window (a stop brings the main window to the front).
    void TypeInConsole(const std::string& line) {
        ASSERT_TRUE(Until([] {
            if (!ConsoleForm->isActiveWindow())
                ConsoleForm->activateWindow();
            ConsoleForm->edit_Command()->setFocus();
            return QApplication::focusWidget() == ConsoleForm->edit_Command();
        }));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(line));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(ConsoleForm->edit_Command()->text().isEmpty()) << "sent";
    }
    static const TValueRow* Row(const TValueRows& rows, const std::string& name) { return rows.Find(name); }
    static int Select(TDebugList* list, const std::string& name) {
        for (int i = 0; i < list->model()->rowCount(); ++i)
            if (list->model()->index(i, 0).data().toString().toStdString() == name) {
                list->selectRow(i);
                return i;
            }
        return -1;
    }
};

TEST_F(DebugWindowsTest, LocalsFollowTheStops) {
    StartAt(36);
    EXPECT_TRUE(LocalsForm->isVisible());
    EXPECT_TRUE(WatchForm->isVisible());
    EXPECT_TRUE(MemoryForm->isVisible());
    EXPECT_FALSE(InspectorForm->isVisible());
    EXPECT_EQ(LocalsForm->edit_Context()->text(), " main () ");
    ASSERT_NE(Row(LocalsForm->Model.List, "o"), nullptr);
    EXPECT_EQ(LocalsForm->ListView()->model()->rowCount(), 6);
    EXPECT_EQ(Row(LocalsForm->Model.List, "arr")->Value, "{10, 20, 30}");
    // o.n changes: its row is marked (drawn red); after a stop without change it is plain again.
    StepOver(37);
    EXPECT_EQ(Row(LocalsForm->Model.List, "o")->Changed, 1);
    EXPECT_EQ(LocalsForm->ListView()->model()->index(0, 1).data(Qt::UserRole + 1).toInt(), 1);
    StepOver(38);
    EXPECT_EQ(Row(LocalsForm->Model.List, "o")->Changed, 0);
    EXPECT_EQ(Row(LocalsForm->Model.List, "x")->Changed, 1);
}

TEST_F(DebugWindowsTest, LocalsClearOnEnteringAnotherFunction) {
    StartAt(34);
    ASSERT_NE(Row(LocalsForm->Model.List, "arr"), nullptr);
    form->RunIdleUpdate();
    form->Action("act_StepInto")->trigger();
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 19; }));
    debug->Debugger->JoinWatcher();
    EXPECT_NE(LocalsForm->edit_Context()->text().toStdString().find("fill"), std::string::npos);
    EXPECT_EQ(Row(LocalsForm->Model.List, "arr"), nullptr);
    ASSERT_NE(Row(LocalsForm->Model.List, "sum"), nullptr);
    // Entering the loop's block and leaving it: the loop's i stays listed.
    StepOver(20);
    StepOver(21);
    ASSERT_NE(Row(LocalsForm->Model.List, "i"), nullptr);
}

TEST_F(DebugWindowsTest, WatchCommands) {
    StartAt(36);
    WatchForm->AskExpression = [] { return std::string("nosuch"); };
    WatchForm->menu_AddWatchClick();
    WatchForm->AddWatchFromEditor("o.n");
    WatchForm->AddWatchFromEditor("o.n");
    ASSERT_EQ(WatchForm->ListView()->model()->rowCount(), 2);
    EXPECT_EQ(Row(WatchForm->Model.List, "nosuch")->Value, " Not Available");
    EXPECT_EQ(Row(WatchForm->Model.List, "o.n")->Value, "1");
    EXPECT_EQ(debug->FileWatches, (std::vector<std::string>{"nosuch", "o.n"}));
    StepOver(37);
    EXPECT_EQ(Row(WatchForm->Model.List, "o.n")->Value, "2");
    Select(WatchForm->ListView(), "nosuch");
    WatchForm->menu_DeleteWatchClick();
    EXPECT_EQ(debug->FileWatches, (std::vector<std::string>{"o.n"}));
    EXPECT_EQ(WatchForm->ListView()->model()->rowCount(), 1);
    WatchForm->menu_DeleteAllWatchesClick();
    EXPECT_TRUE(debug->FileWatches.empty());
    EXPECT_EQ(WatchForm->ListView()->model()->rowCount(), 0);
    // The editor's Add Watch starts with the selection and shows the hidden Watch window.
    WatchForm->close();
    EXPECT_TRUE(form->Settings().DebugWindows.Watch.Hided);
    editor->SynEditor->SetCaretAndSelection({12, 29}, {9, 29}, {12, 29});
    debug->RunAddWatchDialog = [](TAddWatchForm& dialog) {
        EXPECT_EQ(dialog.edit_Expression->text(), "arr");
        return true;
    };
    editor->PopupMenuPopup();
    for (QAction* item : editor->PopupMenu->actions()) {
        if (item->objectName() == "popmenu_AddWatch") {
            EXPECT_TRUE(item->isEnabled());
        }
    }
    editor->popmenu_AddWatchClick();
    EXPECT_TRUE(WatchForm->isVisible());
    EXPECT_FALSE(form->Settings().DebugWindows.Watch.Hided);
    ASSERT_EQ(WatchForm->ListView()->model()->rowCount(), 1);
    EXPECT_EQ(WatchForm->ListView()->model()->index(0, 1).data().toString(), "{10, 20, 30}");

    // Without a selection it proposes the word of the hover hint shown, not the word under the right click (which
    // put the caret on "arr"), and nothing while no hint is shown.
    editor->SynEditor->SetCaretXY({10, 29});
    std::vector<QString> proposed;
    debug->RunAddWatchDialog = [&](TAddWatchForm& dialog) {
        proposed.push_back(dialog.edit_Expression->text());
        return false;
    };
    std::string& hint = dynamic_cast<TCodeIntel&>(*form->Links().CodeIntel).PanelOf(editor)->State.HintText;
    hint = "ptr";
    editor->popmenu_AddWatchClick();
    hint.clear();
    editor->popmenu_AddWatchClick();
    EXPECT_EQ(proposed, (std::vector<QString>{"ptr", ""}));
}

// A watch whose call never returns: the main window answers while the call runs, the watch shows " Not Available"
// at the bound and the program steps on, the saved watch costing each stop the bound; Debug > Stop during the wait
// ends the session.
TEST_F(DebugWindowsTest, AWatchWhoseCallNeverReturns) {
    debug->CallBoundMs = 500;
    StartAt(35, "calls");
    bool servedWhileAsking = false;
    QTimer::singleShot(0, form.get(), [&] { servedWhileAsking = debug->Debugger && debug->Debugger->Asking(); });
    // A key let go during the wait updates the commands while the session is busy: they come back afterwards.
    QApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier));
    WatchForm->AddWatchFromEditor("spin()");
    EXPECT_TRUE(servedWhileAsking);
    EXPECT_FALSE(form->Action("act_StepOver")->isEnabled());
    EXPECT_EQ(Row(WatchForm->Model.List, "spin()")->Value, " Not Available");
    EXPECT_EQ(debug->ExecLine(), 35);
    EXPECT_TRUE(Until([&] { return form->Action("act_StepOver")->isEnabled(); }));
    StepOver(36);
    EXPECT_EQ(Row(LocalsForm->Model.List, "n")->Value, "2");
    EXPECT_EQ(Row(WatchForm->Model.List, "spin()")->Value, " Not Available");

    debug->Debugger->CallBoundMs = 3600000;
    QTimer::singleShot(0, form.get(), [&] { form->Action("act_StopDebugging")->trigger(); });
    WatchForm->AddWatchFromEditor("spin() + 1");
    ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    EXPECT_EQ(MessageForm->Model.Lines().back().Text, "Debug finished.");
}

// A watch on a call during which gdb prints a child's news, then falls silent for longer than the capture delay, gives
// its value, and the program steps on.
TEST_F(DebugWindowsTest, AWatchOnACallThatPrints) {
    // A bound far beyond the call: a busy machine must not make the call outlast it.
    debug->CallBoundMs = 60000;
    StartAt(37, "children");
    WatchForm->AddWatchFromEditor("slow(1500)");
    EXPECT_EQ(Row(WatchForm->Model.List, "slow(1500)")->Value, "7");
    StepOver(38);
    EXPECT_EQ(Row(LocalsForm->Model.List, "n")->Value, "4");
}

// Stopped in a worker thread beside a busy one: a watch's call that never returns is given up in the worker, whose own
// values the next watch and the next step show.
TEST_F(DebugWindowsTest, AWatchInAWorkerThread) {
    debug->CallBoundMs = 500;
    StartAt(27, "threads");
    WatchForm->AddWatchFromEditor("spin()");
    WatchForm->AddWatchFromEditor("twice(w)");
    EXPECT_EQ(Row(WatchForm->Model.List, "spin()")->Value, " Not Available");
    EXPECT_EQ(Row(WatchForm->Model.List, "twice(w)")->Value, "10");
    StepOver(28);
    EXPECT_EQ(Row(LocalsForm->Model.List, "w")->Value, "6");
    EXPECT_EQ(Row(WatchForm->Model.List, "twice(w)")->Value, "12");
}

// What the user may do while a watch's call runs: close the Watch window, delete the watches, close the editor of
// the execution point, close the main window. The wait returns into what changed under it: the session goes on at
// its line (the deleted watches stay deleted), or ends with the main window.
TEST_F(DebugWindowsTest, WhatTheUserDoesDuringAWatchsCall) {
    struct TCase {
        std::string what;
        std::function<void()> action;
        bool sessionGoesOn;
        bool watchesGone = false;
    };
    const std::vector<TCase> cases = {
        {"close the Watch window", [] { WatchForm->close(); }, true},
        {"delete all watches", [] { WatchForm->menu_DeleteAllWatchesClick(); }, true, true},
        {"close the editor", [this] { files->CloseEditor(editor); }, true},
        {"close the main window", [this] { form->close(); }, false},
    };
    debug->CallBoundMs = 500;
    StartAt(35, "calls");
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.what);
        bool done = false, whileAsking = false;
        QTimer::singleShot(0, form.get(), [&] {
            whileAsking = debug->Debugger && debug->Debugger->Asking();
            if (whileAsking)
                c.action();
            done = true;
        });
        WatchForm->AddWatchFromEditor("spin() + " + std::to_string(i));
        ASSERT_TRUE(Until([&] { return done; }));
        ASSERT_TRUE(whileAsking);
        ASSERT_TRUE(Until([&] { return debug->HasDebugger() == c.sessionGoesOn; }));
        EXPECT_EQ(debug->ExecLine(), c.sessionGoesOn ? 35 : -1);
        if (c.watchesGone) {
            EXPECT_TRUE(debug->FileWatches.empty());
            EXPECT_EQ(WatchForm->ListView()->model()->rowCount(), 0);
        }
    }
    EXPECT_FALSE(form->isVisible());
}

// A line typed in the console while a watch's call runs stays in the command box, which takes no more meanwhile, and is
// sent once the call has been given up; when the session ends first, it stays there for the user.
TEST_F(DebugWindowsTest, ALineTypedDuringAWatchsCallIsNeverLost) {
    debug->CallBoundMs = 1000;
    StartAt(35, "calls");
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "the session ends" : "the call is given up");
        const std::string line = stop ? "p n + 50" : "p n + 40";
        bool typed = false;
        QString held;
        QTimer::singleShot(0, form.get(), [&] {
            if (!debug->Debugger || !debug->Debugger->Asking())
                return;
            typed = true;
            ConsoleForm->edit_Command()->setText(QString::fromStdString(line));
            QTest::keyClick(ConsoleForm->edit_Command(), Qt::Key_Return);
            held = ConsoleForm->edit_Command()->text();
            // A second line cannot join it.
            QTest::keyClicks(ConsoleForm->edit_Command(), "x");
            QTest::keyClick(ConsoleForm->edit_Command(), Qt::Key_Return);
            if (stop)
                form->Action("act_StopDebugging")->trigger();
        });
        WatchForm->AddWatchFromEditor(stop ? "spin() + 1" : "spin()");
        ASSERT_TRUE(typed);
        EXPECT_EQ(held.toStdString(), line);
        if (stop) {
            ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
            EXPECT_EQ(ConsoleForm->edit_Command()->text().toStdString(), line);
            EXPECT_FALSE(ConsoleForm->edit_Command()->isReadOnly());
        } else {
            ASSERT_TRUE(Until([&] { return ConsoleForm->GetConsoleText().find("= 41") != std::string::npos; }))
                << ConsoleForm->GetConsoleText();
            EXPECT_NE(ConsoleForm->GetConsoleText().find(">" + line + "\n"), std::string::npos);
            EXPECT_EQ(ConsoleForm->GetConsoleText().find(">x"), std::string::npos);
            EXPECT_TRUE(ConsoleForm->edit_Command()->text().isEmpty());
            EXPECT_EQ(debug->ExecLine(), 35);
            // The line's stop has been served (its watches asked again) before the next question.
            ASSERT_TRUE(Until([&] { return !debug->Debugger->WatcherActive(); }));
        }
    }
}

// A watch whose call stops at a breakpoint leaves the program where it stood: the execution point and Locals stay
// in main, and the next step goes to main's next line.
TEST_F(DebugWindowsTest, AWatchWhoseCallStopsAtABreakpoint) {
    StartAt(35, "calls", {21});
    WatchForm->AddWatchFromEditor("twice(3)");
    EXPECT_EQ(Row(WatchForm->Model.List, "twice(3)")->Value, " Not Available");
    EXPECT_EQ(debug->ExecLine(), 35);
    StepOver(36);
    EXPECT_EQ(LocalsForm->edit_Context()->text(), " main () ");
    EXPECT_EQ(Row(LocalsForm->Model.List, "n")->Value, "2");
}

// A watch whose call ends the program ends the session with the lines a step that ended it would give.
TEST_F(DebugWindowsTest, AWatchWhoseCallEndsTheProgram) {
    StartAt(35, "calls");
    WatchForm->AddWatchFromEditor("leave(4)");
    ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    EXPECT_EQ(MessageForm->Model.Lines().back().Text, "Exit code = 4");
}

// Beside a second thread, which stays held during the call, a watch's call or a console line's that ends the program
// ends the session as any end does: the exit code in the message window, the debug tool bar gone, the step commands
// off.
TEST_F(DebugWindowsTest, ACallThatEndsAThreadedProgramEndsTheSession) {
    StartAt(35, "sleeper");
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed in the console" : "a watch");
        if (typed) {
            Request("gdb", dir / "sleeper");
            ASSERT_TRUE(Until([&] { return debug->ExecLine() == 35; }));
            debug->Debugger->JoinWatcher();
            TypeInConsole("p ex()");
        } else {
            WatchForm->AddWatchFromEditor("n");
            WatchForm->AddWatchFromEditor("ex()");
        }
        ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
        EXPECT_EQ(MessageForm->Model.Lines().back().Text, "Exit code = 4");
        EXPECT_FALSE(form->ToolBar("DebugToolBar")->isVisible());
        form->RunIdleUpdate();
        for (const char* command : {"act_StepOver", "act_StepInto", "act_StopDebugging"})
            EXPECT_FALSE(form->Action(command)->isEnabled()) << command;
        WatchForm->menu_DeleteAllWatchesClick();
    }
}

// A console line after which gdb would wait for more lines (a block) is not sent: the console says why, and the next
// line and the next step are served.
TEST_F(DebugWindowsTest, AConsoleLineThatOpensABlockIsRefused) {
    StartAt(35, "calls");
    TypeInConsole("define foo");
    EXPECT_TRUE(Until([&] {
        return ConsoleForm->GetConsoleText().find(std::string(">define foo\n") + TRunGDB::BlockRefusal) !=
               std::string::npos;
    })) << ConsoleForm->GetConsoleText();
    TypeInConsole("p n + 40");
    ASSERT_TRUE(Until([&] { return ConsoleForm->GetConsoleText().find("= 41") != std::string::npos; }))
        << ConsoleForm->GetConsoleText();
    ASSERT_TRUE(Until([&] { return !debug->Debugger->WatcherActive(); }));
    ASSERT_TRUE(Until([&] {
        form->RunIdleUpdate();
        return form->Action("act_StepOver")->isEnabled();
    }));
    StepOver(36);
}

TEST_F(DebugWindowsTest, InspectChangeAndViewInMemory) {
    StartAt(36);
    Select(LocalsForm->ListView(), "arr");
    LocalsForm->menu_InspectChangeClick();
    EXPECT_TRUE(InspectorForm->isVisible());
    EXPECT_EQ(InspectorForm->edit_Info()->text(), "arr:int [3]");
    ASSERT_EQ(InspectorForm->ListView()->model()->rowCount(), 3);
    EXPECT_EQ(InspectorForm->ListView()->model()->index(2, 1).data().toString(), "30");
    // A structure with a nested one and a string holding ", }".
    Select(LocalsForm->ListView(), "o");
    LocalsForm->menu_InspectChangeClick();
    ASSERT_EQ(InspectorForm->ListView()->model()->rowCount(), 3);
    EXPECT_EQ(InspectorForm->ListView()->model()->index(2, 1).data().toString(), "\"a,b}\\000\\000\\000\"");
    Select(InspectorForm->ListView(), "in");
    InspectorForm->menu_InspectChangeClick();
    EXPECT_EQ(InspectorForm->Expression(), "o.in");
    ASSERT_EQ(InspectorForm->ListView()->model()->rowCount(), 2);
    // A long array lists every element; those scrolled into view are read.
    InspectorForm->Inspect("big");
    TDebugList* elements = InspectorForm->ListView();
    ASSERT_EQ(elements->model()->rowCount(), 1000000);
    EXPECT_EQ(elements->model()->index(0, 1).data().toString(), "0");
    elements->scrollTo(elements->model()->index(999, 0));
    EXPECT_TRUE(Until([&] { return elements->model()->index(999, 1).data().toString() == "999"; }));
    EXPECT_EQ(elements->model()->index(500000, 1).data().toString(), "");

    // Change writes through gdb and every window refreshes.
    WatchForm->AddWatchFromEditor("x");
    Select(LocalsForm->ListView(), "x");
    LocalsForm->RunChangeDialog = [](TChangeForm& change) {
        EXPECT_EQ(change.label_Name->text(), "x");
        change.edit_Value->setText("5");
        return true;
    };
    LocalsForm->menu_InspectChangeClick();
    EXPECT_EQ(Row(LocalsForm->Model.List, "x")->Value, "5");
    EXPECT_EQ(Row(WatchForm->Model.List, "x")->Value, "5");

    // View in Memory: the pointer's target, else the variable itself; the box gets the numeric address and the
    // next stop dumps it again.
    Select(LocalsForm->ListView(), "x");
    LocalsForm->menu_ViewInMemoryClick();
    const QString address = MemoryForm->edit_Address->text();
    EXPECT_TRUE(address.startsWith("0x7ff")) << address.toStdString();
    EXPECT_EQ(MemoryForm->memo_Memory->LineCount(), 23);
    EXPECT_EQ(std::string(MemoryForm->memo_Memory->LineText(1)).substr(address.size(), 14), ":\t05 00 00 00 ");
    Select(LocalsForm->ListView(), "ptr");
    LocalsForm->menu_ViewInMemoryClick();
    const std::string ptr = Row(LocalsForm->Model.List, "ptr")->Value;
    EXPECT_EQ(MemoryForm->edit_Address->text().toStdString(), ptr);
    EXPECT_EQ(std::string(MemoryForm->memo_Memory->LineText(1)).substr(ptr.size(), 14), ":\t14 00 00 00 ");
    MemoryForm->memo_Memory->SetText("");
    StepOver(37);
    EXPECT_EQ(MemoryForm->edit_Address->text().toStdString(), ptr);
    EXPECT_EQ(MemoryForm->memo_Memory->LineCount(), 23);
}

TEST_F(DebugWindowsTest, TheInspectorAndTheConsoleOpenBesideTheLine) {
    form->resize(1200, 1100);
    QApplication::processEvents();
    const std::string program = Compile("views", false, "views.c");
    ASSERT_TRUE(files->OpenFile(program + ".c"));
    editor = files->ActiveEditor();
    DebugSupportOf(editor)->ToggleBreakpoint(36);
    editor->SynEditor->SetCaretXY({1, 16});
    QWidget* space = form->findChild<TMdiArea*>()->viewport();
    const QRect area(space->mapToGlobal(QPoint(0, 0)), space->size());
    // The text of a line, on the screen.
    const auto text = [&](int line) {
        TSynEdit* edit = editor->SynEditor;
        const QPoint start = edit->viewport()->mapToGlobal(edit->RowColumnToPixels({1, line}));
        const int end = edit->RowColumnToPixels({static_cast<int>(edit->LineText(line).size()) + 1, line}).x();
        return QRect(start, QSize(end - edit->RowColumnToPixels({1, line}).x(), edit->LineHeight()));
    };
    // The console comes with the start, inside the editors' space, level with or below the caret line and off its
    // text (its settings hold no place of the user's: it stands at the preset one).
    const TConsoleSettings preset;
    ConsoleForm->setGeometry(preset.Left, preset.Top, preset.Width, preset.Height);
    const QRect caretLine = text(16);
    Request("gdb", program);
    ASSERT_TRUE(debug->HasDebugger());
    const QRect console = ConsoleForm->frameGeometry();
    EXPECT_TRUE(area.contains(console)) << console.x() << "," << console.y();
    EXPECT_GE(console.top(), caretLine.top());
    EXPECT_FALSE(console.intersects(caretLine));
    ASSERT_TRUE(Until([&] { return debug->ExecLine() == 36; }));
    debug->Debugger->JoinWatcher();
    // The Inspector: inside the editors' space, off the execution line's text.
    Select(LocalsForm->ListView(), "arr");
    LocalsForm->menu_InspectChangeClick();
    ASSERT_TRUE(InspectorForm->isVisible());
    const QRect inspector = InspectorForm->frameGeometry();
    EXPECT_TRUE(area.contains(inspector.topLeft())) << inspector.x() << "," << inspector.y();
    EXPECT_FALSE(inspector.intersects(text(36)));
    // Moved by the user, closed and opened again: where it was left.
    InspectorForm->move(inspector.topLeft() + QPoint(-40, 30));
    InspectorForm->close();
    LocalsForm->menu_InspectChangeClick();
    EXPECT_EQ(InspectorForm->pos(), inspector.topLeft() + QPoint(-40, 30));
}

TEST_F(DebugWindowsTest, WindowCommandsAndThePanel) {
    StartAt(36);
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_Locals")->isEnabled());
    EXPECT_TRUE(form->Action("act_Locals")->isChecked());
    form->Action("act_Locals")->trigger();
    EXPECT_FALSE(LocalsForm->isVisible());
    EXPECT_TRUE(form->Settings().DebugWindows.Locals.Hided);
    form->RunIdleUpdate();
    EXPECT_FALSE(form->Action("act_Locals")->isChecked());
    form->Action("act_Locals")->trigger();
    EXPECT_TRUE(LocalsForm->isVisible());
    EXPECT_FALSE(form->Settings().DebugWindows.Locals.Hided);
    EXPECT_EQ(LocalsForm->ListView()->model()->rowCount(), 6);
    // The Debug tool bar holds the session's commands only.
    QStringList names;
    for (QAction* action : form->ToolBar("DebugToolBar")->actions())
        names << (action->isSeparator() ? "-" : action->objectName());
    EXPECT_EQ(names.join(" ").toStdString(),
              "act_StopDebugging - act_StepInto act_StepOver act_StepOut act_RunToCursor "
              "- act_Locals act_Watch act_Memory act_Console");
    // The end of the session closes the windows without touching the flags.
    form->Action("act_Memory")->trigger();
    EXPECT_TRUE(form->Settings().DebugWindows.Memory.Hided);
    form->Action("act_StopDebugging")->trigger();
    ASSERT_TRUE(Until([&] { return !debug->HasDebugger(); }));
    EXPECT_FALSE(LocalsForm->isVisible());
    EXPECT_FALSE(WatchForm->isVisible());
    EXPECT_TRUE(form->Settings().DebugWindows.Memory.Hided);
    EXPECT_FALSE(form->Settings().DebugWindows.Locals.Hided);
    EXPECT_TRUE(LocalsForm->edit_Context()->text().isEmpty());
}

TEST_F(DebugWindowsTest, TheDebugWindowPanel) {
    form->resize(1000, 700);
    StartAt(36);
    QApplication::processEvents();
    // The three windows sit docked in the panel, open at its remembered height right above the status bar
    // (the message window is hidden while debugging).
    EXPECT_EQ(LocalsForm->parentWidget(), form->findChild<QWidget*>("DebugWindowPanel"));
    ASSERT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("DebugWindowPanel")->height(), form->Settings().DebugWindows.DockHeight);
    EXPECT_EQ(form->findChild<QWidget*>("DebugWindowPanel")->geometry().bottom(),
              form->findChild<QSplitter*>("DockColumn")->height() - 1);
    // They share its whole width.
    const int width = form->findChild<QWidget*>("DebugWindowPanel")->width();
    EXPECT_EQ(LocalsForm->x(), 0);
    EXPECT_GE(MemoryForm->geometry().right(),
              width - 1 - form->findChild<QWidget*>("DebugWindowPanel")->layout()->spacing());
    for (QWidget* window :
         {static_cast<QWidget*>(LocalsForm), static_cast<QWidget*>(WatchForm), static_cast<QWidget*>(MemoryForm)})
        EXPECT_GE(window->width(), width / 4) << window->objectName().toStdString();
    // Closing every docked window collapses it; showing one opens it again.
    for (const char* action : {"act_Locals", "act_Watch", "act_Memory"}) {
        form->RunIdleUpdate();
        form->Action(action)->trigger();
    }
    QApplication::processEvents();
    EXPECT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isHidden());
    form->Action("act_Watch")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("DebugWindowPanel")->height(), form->Settings().DebugWindows.DockHeight);
    EXPECT_EQ(WatchForm->ListView()->model()->rowCount(), 0); // no watches: refreshed, none listed
    // With the message window docked and shown the panel sits directly above it.
    form->Docking().act_ViewMessageExecute();
    QApplication::processEvents();
    ASSERT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("DebugWindowPanel")->geometry().bottom() +
                  form->findChild<QSplitter*>("DockColumn")->handleWidth() + 1,
              form->findChild<QWidget*>("BottomDockPanel")->geometry().top());
    EXPECT_EQ(form->findChild<QWidget*>("BottomDockPanel")->geometry().bottom(),
              form->findChild<QSplitter*>("DockColumn")->height() - 1);
}

TEST_F(DebugWindowsTest, DockingIntoThePanel) {
    form->resize(1000, 700);
    StartAt(36);
    QApplication::processEvents();
    auto* row = static_cast<QBoxLayout*>(form->findChild<QWidget*>("DebugWindowPanel")->layout());
    // Memory leaves the panel: it floats, its flag clears, the panel stays for the other two.
    form->Docking().DebugWindows().Drop(MemoryForm, form->mapToGlobal(QPoint(100, 100)));
    EXPECT_TRUE(MemoryForm->isWindow());
    EXPECT_FALSE(form->Settings().DebugWindows.Memory.Docked);
    EXPECT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isVisible());
    // Dropped on the left part of the Watch window it docks before it, and Watch remembers the side.
    QApplication::processEvents();
    form->Docking().DebugWindows().Drop(MemoryForm, WatchForm->mapToGlobal(QPoint(2, WatchForm->height() / 2)));
    EXPECT_FALSE(MemoryForm->isWindow());
    EXPECT_TRUE(form->Settings().DebugWindows.Memory.Docked);
    EXPECT_EQ(form->Settings().DebugWindows.Watch.Align, dsLeft);
    EXPECT_EQ(row->indexOf(MemoryForm) + 1, row->indexOf(WatchForm));
    // Undocking all three collapses the panel; a drop over its (collapsed) place docks again and opens it.
    for (QWidget* window :
         {static_cast<QWidget*>(LocalsForm), static_cast<QWidget*>(WatchForm), static_cast<QWidget*>(MemoryForm)})
        form->Docking().DebugWindows().UnDock(window, QPoint(50, 50));
    QApplication::processEvents();
    EXPECT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isHidden());
    const QRect drop = form->Docking().DebugWindows().DropRect();
    EXPECT_EQ(drop.height(), form->Settings().DebugWindows.DockHeight);
    form->Docking().DebugWindows().Drop(LocalsForm, drop.center());
    QApplication::processEvents();
    EXPECT_TRUE(form->Settings().DebugWindows.Locals.Docked);
    ASSERT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("DebugWindowPanel")->height(), form->Settings().DebugWindows.DockHeight);
}

TEST_F(DebugWindowsTest, TheMemoryCaret) {
    StartAt(36);
    Select(LocalsForm->ListView(), "x");
    LocalsForm->menu_ViewInMemoryClick();
    const int p = MemoryForm->edit_Address->text().size(); // the ':' of every line
    TSynEdit* memo = MemoryForm->memo_Memory;
    // A click before the first byte goes to its first digit; Left stays there.
    memo->SetCaretXY({2, 3});
    MemoryForm->MemoClick();
    EXPECT_EQ(memo->CaretXY().Char, p + 3);
    EXPECT_EQ(memo->CaretXY().Line, 3);
    MemoryForm->MoveSideways(false);
    EXPECT_EQ(memo->CaretXY().Char, p + 3);
    // Right from the eighth byte's last digit: the first character; a click on the blank between two bytes
    // goes to the next digit.
    memo->SetCaretXY({p + 25, 3});
    MemoryForm->MoveSideways(true);
    EXPECT_EQ(memo->CaretXY().Char, p + 29);
    memo->SetCaretXY({p + 5, 3});
    MemoryForm->MemoClick();
    EXPECT_EQ(memo->CaretXY().Char, p + 6);
    // The memo takes no plain Left and Right and no editing keys of its own.
    EXPECT_EQ(memo->Keystrokes().FindCommand(VK_LEFT), ecNone);
    EXPECT_EQ(memo->Keystrokes().FindCommand(VK_RIGHT), ecNone);
    EXPECT_EQ(memo->Keystrokes().FindCommandIndex(ecDeleteChar), -1);
    EXPECT_TRUE(memo->ReadOnly());
}

TEST_F(DebugWindowsTest, BreakpointsDialogRemovesTheSelectedBreakpoint) {
    StartAt(36);
    DebugSupportOf(editor)->ToggleBreakpoint(37);
    ASSERT_EQ(DebugSupportOf(editor)->Breakpoints.size(), 2u);
    const int number = DebugSupportOf(editor)->Breakpoints[1]->GetNumber();
    ASSERT_GT(number, 0);
    // A breakpoint of a file that is gone is removed as well.
    DebugSupportOf(editor)->Breakpoints.push_back(std::make_unique<TBreakpoint>(std::string(dir / "gone.c"), 3));
    std::vector<TBreakpoint*> list;
    for (const auto& b : DebugSupportOf(editor)->Breakpoints)
        list.push_back(b.get());
    TBreakpointsForm dialog(form.get());
    dialog.Fill(false, editor->FileName, list);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Breakpoints : File - " + editor->FileName);
    ASSERT_EQ(dialog.ListView->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.ListView->topLevelItem(1)->text(0).toInt(), number);
    EXPECT_EQ(dialog.ListView->topLevelItem(1)->text(2), "37");
    std::vector<std::string> sent;
    dialog.SendCondition = [&](int n, const std::string& condition) {
        debug->Debugger->SetCondition(std::to_string(n), condition);
        sent.push_back(std::to_string(n) + " " + condition);
    };
    dialog.RemoveBreakpoint = [&](TBreakpoint* b) { debug->RemoveBreakpoint(b, nullptr); };
    dialog.ListView->setCurrentItem(dialog.ListView->topLevelItem(1));
    EXPECT_EQ(dialog.SelectedBreakpoint, DebugSupportOf(editor)->Breakpoints[1].get());
    EXPECT_TRUE(dialog.btn_SetCondition->isEnabled());
    dialog.edit_Condition->setText("x > 1");
    EXPECT_TRUE(dialog.btn_SetCondition->isEnabled());
    dialog.btn_SetConditionClick();
    EXPECT_EQ(sent, (std::vector<std::string>{std::to_string(number) + " x > 1"}));
    EXPECT_EQ(DebugSupportOf(editor)->Breakpoints[1]->GetCondition(), "x > 1");
    EXPECT_EQ(dialog.ListView->topLevelItem(1)->text(3), "x > 1");
    EXPECT_FALSE(dialog.btn_SetCondition->isEnabled());

    editor->SynEditor->SetCaretXY({1, 36}); // the caret's line is not what goes
    dialog.btn_RemoveClick();
    ASSERT_EQ(DebugSupportOf(editor)->Breakpoints.size(), 2u);
    EXPECT_EQ(DebugSupportOf(editor)->Breakpoints[0]->GetLine(), 36);
    EXPECT_EQ(dialog.ListView->topLevelItemCount(), 2);
    // The next row, selected in its place, is the one Set acts on.
    EXPECT_EQ(dialog.SelectedBreakpoint, DebugSupportOf(editor)->Breakpoints[1].get());
    std::string reply;
    debug->Debugger->WriteCommand("info breakpoints", false);
    reply = debug->Debugger->ReadReply(true);
    EXPECT_EQ(reply.find(":37"), std::string::npos) << reply;
    dialog.btn_RemoveAllClick();
    EXPECT_TRUE(DebugSupportOf(editor)->Breakpoints.empty());
    EXPECT_EQ(dialog.ListView->topLevelItemCount(), 0);
    // With no rows Set, Go to Line and Remove do nothing.
    bool opened = false;
    dialog.OpenFileAtLine = [&](const std::string&, int) { opened = true; };
    dialog.btn_SetConditionClick();
    dialog.btn_GotoClick();
    dialog.btn_RemoveClick();
    EXPECT_FALSE(opened);
}

} // namespace
