/*
 * Drives one gdb session at a time for the main window and ties it to the debug commands, editors,
 * console and debug windows. A debug request reaches Dispatch as a message; StartDebugSession then
 * makes the runner, hands over breakpoints and watches and lets the program run. Stops come back
 * through Stopped and DebugState(1), the end through Gone and DebugState(0), which frees the
 * runner. Console text and state messages may come from any thread and are carried to the main
 * thread. Debugger is the shared state: null means no session, and it can become null while a
 * dialog or a wait serves events.
 */
#include "DebugController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include "Action.h"
#include "BreakpointsForm.h"
#include "BuildThreadHost.h"
#include "CommandRegistry.h"
#include "ConsoleForm.h"
#include "DebugDialogs.h"
#include "DebugSupportPlugin.h"
#include "DebugToolBar.h"
#include "EditorForm.h"
#include "EditorLink.h"
#include "Language.h"
#include "MainThreadCalls.h"
#include "MainThreadWait.h"
#include "MessageLine.h"
#include "Project.h"
#include "PromptService.h"
#include "Registry.h"
#include "WindowMessage.h"

namespace {

// Read and written below HKEY_LOCAL_MACHINE; ReadDebugSettings and WriteDebugSettings share the
// name so that both meet the same values.
const char* const DebugKey = "\\SOFTWARE\\Quarvel\\4\\Debug";

bool ContainsNoSymbols(std::string text) {
    // The text came by value, so lowering it leaves the caller's copy alone. The cast matters:
    // tolower is undefined for a negative char, which a byte above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("no debugging symbols found") != std::string::npos;
}

// Whether the widget is part of an editor window (its frame in the editors' area).
bool InEditorArea(const QWidget& widget) {
    // The walk starts at the widget itself and climbs until a parent is null, so a widget in a
    // separate top-level window without such an ancestor gives false.
    for (const QWidget* w = &widget; w; w = w->parentWidget())
        if (qobject_cast<const QMdiArea*>(w))
            return true;
    return false;
}

// Where a line's text stands on the screen: from the left of the text area to the end of its last character.
QRect LineTextRect(TSynEdit& edit, int line) {
    const std::string_view bytes = edit.LineText(line);
    // Columns are counted in characters, the line is held in UTF-8 bytes: "aé" is three bytes but
    // two characters, so its end is asked for at column 3.
    const auto characters =
        static_cast<int>(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).size());
    const QPoint start = edit.RowColumnToPixels({1, line});
    const QPoint end = edit.RowColumnToPixels({characters + 1, line});
    // The left edge is x 0 of the viewport, so end.x() serves directly as the width. The corner is
    // mapped to the screen because PlaceBesideCurrentLine compares it with other screen
    // rectangles.
    return QRect(edit.viewport()->mapToGlobal(QPoint(0, start.y())), QSize(end.x(), edit.LineHeight()));
}

// The message window's line at a session's end: the program's exit code when it ended by itself, the signal that
// ended it in gdb's words (the console that showed them closes with the session).
std::string SessionEndLine(const std::string& exitReport) {
    // Tested first, since all_of is true for an empty range and would give "Exit code = " with
    // nothing after it.
    if (exitReport.empty())
        return "Debug finished.";
    // Digits alone mean an exit code: "3" becomes "Exit code = 3", while "SIGSEGV" becomes "Debug
    // finished. Program terminated with signal SIGSEGV."
    const bool code = std::all_of(exitReport.begin(), exitReport.end(),
                                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    return code ? "Exit code = " + exitReport : "Debug finished. Program terminated with signal " + exitReport + ".";
}

} // namespace

TDebugController::TDebugController(TDebugHost& host, TEditorLink& editors, TNavigation& navigation)
    : host(host), editors(editors), navigation(navigation) {}

void TDebugController::AttachConsoleForm(TConsoleForm* console) {
    // Null is accepted and means no console; the pointer is weak, so users of it test it first.
    Console = console;
    // Closed by the user during a session, it stays closed at the next start.
    if (Console)
        Console->OnClosed = [this] { host.HideDebugWindow(Console); };
}

void TDebugController::AttachDebugWindows(const TDebugForms& forms) {
    Forms = forms;
    // A second call replaces the earlier set. The weak pointers let CloseDebugWindows and the
    // destructor skip windows that were deleted in the meantime, which the plain pointers in Forms
    // cannot tell.
    liveForms.clear();
    for (TDebugForm* form : Forms.All()) {
        form->Attach(this, Forms);
        liveForms.emplace_back(form);
    }
    // Until this call debugWindows points to the noWindows member, so DebugState and FreeDebugger
    // can call through it without a null test.
    SetDebugWindows(this);
}

void TDebugController::AddWatch(const std::string& initial) {
    if (!Debugger || !Forms.Watch)
        return;
    TAddWatchForm dialog(host.DialogOwner());
    dialog.edit_Expression->setText(QString::fromStdString(initial));
    dialog.edit_Expression->selectAll();
    // The text is read after the dialog returns, whichever way it was answered, and is used just
    // when the answer was OK and the text is not empty.
    const bool ok = RunAddWatchDialog ? RunAddWatchDialog(dialog) : dialog.exec() == QDialog::Accepted;
    const std::string expression = dialog.edit_Expression->text().toStdString();
    // The session is tested again because a modal dialog serves events, and the session may have
    // ended while it was open.
    if (ok && !expression.empty() && Debugger)
        Forms.Watch->AddWatchFromEditor(expression);
}

void TDebugController::RefreshDebugWindows() {
    if (!Debugger)
        return;
    // isHidden tells of the window's own state: one that sits in a parent not on screen is still
    // refreshed. The Inspector is asked isVisible instead, so it must really be showing.
    if (Forms.Watch && !Forms.Watch->isHidden())
        Forms.Watch->Refresh();
    if (Forms.Locals && !Forms.Locals->isHidden())
        Forms.Locals->Refresh();
    if (Forms.Inspector && Forms.Inspector->isVisible())
        Forms.Inspector->Refresh();
    if (Forms.Memory && !Forms.Memory->isHidden())
        Forms.Memory->Refresh();
}

void TDebugController::CloseDebugWindows() {
    for (const QPointer<TDebugForm>& form : liveForms)
        if (form)
            form->CloseWindow();
}

TDebugController::~TDebugController() {
    // The session goes first, because freeing it still uses the console and the debug windows.
    StopAndFreeDebugger();
    if (Console)
        Console->OnClosed = nullptr;
    // The windows may have gone before the subsystems.
    for (const QPointer<TDebugForm>& form : liveForms)
        if (form)
            form->Attach(nullptr, {});
}

TProject* TDebugController::CurrentProject() {
    // The leading :: is needed: without it the name would find this method instead of the global
    // variable.
    return ::CurrentProject;
}

void TDebugController::RegisterCommands(TCommandRegistry& commands) {
    const auto bind = [&commands](const char* name, std::function<void()> execute, std::function<bool()> enabled) {
        commands.Bind(name, std::move(execute), std::move(enabled));
    };
    // True when a session exists and its program stands at a stop with no gdb command under way.
    // The stepping commands share it, so they are disabled before a session and while the program
    // runs.
    const auto idle = [this] { return Debugger && !Debugger->IsBusy() && !Debugger->ProgramRunning(); };
    bind(
        "act_StartDebug", [this] { act_StartDebugExecute(); },
        [this] {
            // One command both starts and continues. With a session it needs a stopped program;
            // without one the host must be able to run the "Debug" action. A running build
            // disables it in both cases.
            return !host.BuildThreadRunning() && !(Debugger && (Debugger->IsBusy() || Debugger->ProgramRunning())) &&
                   (Debugger || host.CanRunAction("Debug"));
        });
    bind(
        "act_StopDebugging", [this] { act_StopDebuggingExecute(); }, [this] { return Debugger != nullptr; });
    bind(
        "act_StepInto",
        [this] {
            // The enabled state dates from an earlier update, so the session may have ended since.
            if (!Debugger)
                return;
            if (AskRebuildBeforeDebug())
                RestartDebug();
            else
                Debugger->Step();
        },
        idle);
    bind(
        "act_StepOver",
        [this] {
            if (!Debugger)
                return;
            if (AskRebuildBeforeDebug())
                RestartDebug();
            else
                Debugger->Next();
        },
        idle);
    bind(
        "act_StepOut",
        [this] {
            if (!Debugger)
                return;
            if (AskRebuildBeforeDebug())
                RestartDebug();
            else
                Debugger->Finish();
        },
        idle);
    bind(
        "act_RunToCursor",
        [this] {
            TDebugSupportPlugin* support = DebugSupportOf(editors.ActiveEditor());
            if (!support)
                return;
            if (AskRebuildBeforeDebug())
                RestartDebug();
            else
                support->RunToCursor();
        },
        idle);
    bind(
        "act_Breakpoint",
        [this] {
            TEditorForm* editor = editors.ActiveEditor();
            // Relies on DebugSupportOf giving null for a null editor, since the editor is used as
            // soon as there is a plugin.
            if (TDebugSupportPlugin* support = DebugSupportOf(editor))
                support->ToggleBreakpoint(editor->GetCaretLine());
        },
        [this] {
            TEditorForm* editor = editors.ActiveEditor();
            // DebuggerBusy is false without a session, so breakpoints can be set before debugging
            // starts.
            return !DebuggerBusy() && editor && editor->IsCppSource();
        });
    bind(
        "act_Breakpoints", [this] { act_BreakpointsExecute(); },
        [this] {
            // With a project open the dialog lists the project's breakpoints and needs no editor;
            // otherwise the active editor must hold C++ source.
            TEditorForm* editor = editors.ActiveEditor();
            return !host.BuildThreadRunning() && !DebuggerBusy() &&
                   (CurrentProject() || (editor && editor->IsCppSource()));
        });
    commands
        .BindAction(
            "act_Console",
            [this](TAction&) {
                if (!Debugger || !Console)
                    return;
                if (host.DebugWindowHidden(Console))
                    host.ShowDebugWindow(Console);
                else
                    Console->close();
            },
            [this](TAction& a) {
                // The console's Send follows the session on the same idle pass.
                if (Console)
                    Console->UpdateSend();
                a.setEnabled(Debugger && Console);
                // The mark follows the host's record, which StartDebugSession also asks. So it
                // shows whether the console will open with the next session, even while the
                // command is disabled.
                a.setChecked(!(Console && host.DebugWindowHidden(Console)));
            })
        .setCheckable(true);
    commands.Place("menu_Debug", 1, {"act_StartDebug", "act_StopDebugging"});
    commands.Place("menu_Debug", 2, {"act_StepInto", "act_StepOver", "act_StepOut", "act_RunToCursor"});
    commands.Place("menu_Debug", 3, {"act_Breakpoint", "act_Breakpoints"});
    commands.Place("menu_Debug", 4, {"act_Console"}, 3); // after the debug windows, which the dock sites place
    commands.Place("BuildToolBar", 3, {"act_StartDebug", "act_Breakpoint"});
    if (ToolBar)
        ToolBar->RegisterCommands(commands);
}

void TDebugController::StoreToolBarPlace() {
    if (ToolBar)
        ToolBar->StorePlace();
}

// Continues a stopped session or begins a new one. Beginning means saving and then building; the
// session itself is made later, when the build's WM_QV_DEBUGREQUEST reaches DebugRequest.
void TDebugController::act_StartDebugExecute() {
    if (Debugger) {
        if (AskRebuildBeforeDebug())
            RestartDebug();
        else
            Debugger->Continue();
        return;
    }
    if (CurrentProject()) {
        host.SaveProjectForDebug();
    } else {
        TEditorForm* editor = editors.ActiveEditor();
        // Without a project the active file is what gets built; a save that returns -1 ends the
        // start here, so no build runs on it.
        if (!editor || editor->Save() == -1)
            return;
    }
    host.RunBuildAction("Debug");
}

bool TDebugController::AnyFileChangedWhileDebugging() {
    for (TEditorForm* editor : editors.EditorsLastToFirst())
        if (TDebugSupportPlugin* support = DebugSupportOf(editor); support && support->IsModifiedWhileDebugging())
            return true;
    return false;
}

bool TDebugController::AskRebuildBeforeDebug() {
    // After a No the flag keeps later steps quiet until a text changes (EditorTextChanged) or a
    // new session starts. It is tested first, which also spares the walk over the editors.
    if (DebugRebuildAsked || !AnyFileChangedWhileDebugging())
        return false;
    if (CurrentLanguage->ShowMessage("One or more files have been changed. \\nWould you like to rebuild these files?",
                                     76005, MB_YESNO | MB_ICONQUESTION) == IDYES)
        return true;
    DebugRebuildAsked = true;
    return false;
}

void TDebugController::RestartDebug() {
    // A question waits further up the stack: the session cannot end before it has returned.
    if (Debugger && Debugger->Asking())
        return;
    if (Debugger) {
        // Stop does not clear Debugger itself; DebugState(0) does that through FreeDebugger.
        // Without the wait, act_StartDebugExecute would still find a session and continue it
        // instead of building.
        Debugger->Stop();
        // The end arrives as a posted message; the wait serves it and the watcher's calls.
        WaitServing([this] { return Debugger == nullptr; });
    }
    act_StartDebugExecute();
}

void TDebugController::act_StopDebuggingExecute() {
    if (Debugger)
        Debugger->Stop();
}

void TDebugController::DebugRequest(std::shared_ptr<void> object) {
    // The cast is unchecked: the sender must have put a TDebugInfo in the message. The local
    // pointer keeps it alive through StartDebugSession, whose message boxes serve events.
    auto info = std::static_pointer_cast<TDebugInfo>(object);
    if (!info)
        return;
    // Cleared first, so that with neither a project nor an editor the editors do not see the name
    // of the previous session through DebugFileName.
    debugFileName.clear();
    const bool projectMode = CurrentProject() != nullptr;
    if (projectMode)
        debugFileName = info->Target;
    else if (TEditorForm* editor = editors.ActiveEditor())
        debugFileName = editor->FileName;
    StartDebugSession(*info, projectMode);
}

// Works in stages: resolve the host application, refuse names gdb cannot take, start gdb, then set
// breakpoints and watches, and last let the program run. A failure before the session has started
// shows one message and leaves Debugger null.
int TDebugController::StartDebugSession(const TDebugInfo& info, bool projectMode) {
    std::string hostApp = info.HostApp;
    // A library cannot run by itself, so it needs a host application that exists.
    if (info.IsDll) {
        std::string resolved;
        // An absolute path is taken as it stands. A relative one is joined to the project's
        // folder, or to the active editor's when there is no project or its version is "1.0":
        // "bin/host" with a project file in /work/lib gives /work/lib/bin/host.
        if (hostApp.size() >= 2 && hostApp.front() == '/') {
            resolved = hostApp;
        } else if (hostApp.size() >= 2) {
            std::string base;
            if (TProject* project = CurrentProject(); project && project->GetVersion() != "1.0")
                base = std::filesystem::path(project->GetFileName()).parent_path().string();
            else if (TEditorForm* editor = editors.ActiveEditor())
                base = std::filesystem::path(editor->FileName).parent_path().string();
            if (!base.empty())
                resolved = (std::filesystem::path(base) / hostApp).string();
        }
        // Names shorter than two characters were not resolved above, so they end here with the
        // same message as a missing file.
        if (resolved.empty() || !std::filesystem::exists(resolved)) {
            CurrentLanguage->ShowMessageFmt("Fail to find the host application \"%s\".", 76015,
                                            MB_OK | MB_ICONINFORMATION, info.HostApp);
            return 0;
        }
        hostApp = resolved;
    }
    // gdb reads its commands line by line: a file name with a line break in it cannot be handed over.
    for (const std::string& path : {info.Target, info.IsDll ? hostApp : std::string()})
        if (path.find_first_of("\r\n") != std::string::npos) {
            PromptService().MessageBox("The program \"" + path +
                                           "\" cannot be debugged: gdb takes no file name that holds a line break.",
                                       "Bramble", MB_OK | MB_ICONWARNING);
            return 0;
        }
    // Must come before the runner is made, because its constructor takes the pipe size and the
    // output delay.
    ReadDebugSettings();
    Debugger = std::make_unique<TRunGDB>(*this, info.Program, info.Target, info.Parameters, hostApp, info.IsDll != 0,
                                         PipeBufferSize, CaptureOutputDelay);
    Debugger->CallBoundMs = CallBoundMs;
    if (Console) {
        // The console gets the runner before gdb starts, so it is ready for what gdb says while
        // starting.
        Console->SetRunner(Debugger.get());
        if (!host.DebugWindowHidden(Console)) {
            // Placed beside the line just when it has no place yet; a place it already has is
            // kept.
            if (!Console->HasPlace())
                PlaceBesideCurrentLine(Console);
            host.ShowDebugWindow(Console);
        }
    }
    const int started = Debugger->StartSession();
    if (started != 1) {
        // One message with the reason; no new build and request after it.
        if (Console)
            Console->SetRunner(nullptr);
        // Both texts are taken from the runner before the reset destroys it. StartError is added
        // to the message when started is negative.
        const std::string reason = Debugger->ErrorText;
        const std::string why = Debugger->StartError();
        Debugger.reset();
        if (ContainsNoSymbols(reason))
            CurrentLanguage->ShowMessage(
                "No debugging symbols found in EXE. please rebuild the file/project with Debug configuration", 76011,
                MB_OK | MB_ICONINFORMATION);
        else
            PromptService().MessageBox(started < 0 && !why.empty() ? reason + "\n" + why : reason, "Bramble",
                                       MB_OK | MB_ICONWARNING);
        return 0;
    }
    // A No given in an earlier session does not count for this one.
    DebugRebuildAsked = false;
    if (ToolBar)
        ToolBar->SessionStarted();
    // Remembered so that FreeDebugger brings the message window back when this session hid it, and
    // leaves it hidden when it was hidden before.
    MessageHiddenBeforeDebug = host.MessageHidden();
    if (!MessageHiddenBeforeDebug)
        host.HideMessageWindow();
    host.DebugSessionStarted();
    if (projectMode) {
        if (TProject* project = CurrentProject()) {
            for (const auto& b : project->GetBreakpoints()) {
                if (b->GetFileName().empty())
                    continue;
                const int number = SetBreakpoint(b->GetFileName(), b->GetLine());
                // The number ties the project's breakpoint to gdb's for later conditions and
                // removal. A refused one gets 0, and its condition is then not sent.
                b->SetNumber(number);
                if (number > 0 && !b->GetCondition().empty())
                    Debugger->SetCondition(std::to_string(number), b->GetCondition());
            }
        }
    } else if (TDebugSupportPlugin* support = DebugSupportOf(editors.ActiveEditor())) {
        support->SendBreakpointsToDebugger();
    }
    if (Forms.Watch) {
        // FileWatches belongs to the controller, so expressions entered without a project last
        // from one session to the next.
        TProject* project = projectMode ? CurrentProject() : nullptr;
        Forms.Watch->SetWatchList(project ? &project->GetWatches() : &FileWatches);
    }
    if (TEditorForm* editor = editors.ActiveEditor())
        editor->SynEditor->viewport()->update();
    // Comes after the breakpoints and their conditions, otherwise the program could run past the
    // first of them.
    Debugger->Run();
    host.RunIdleUpdate();
    return 1;
}

void TDebugController::DebugState(int state) {
    host.BringMainWindowToFront();
    if (state == 1) {
        // The message may be handled after the session has gone, and the stop's place is read from
        // the runner.
        if (!Debugger)
            return;
        ShowExecutionPoint(Debugger->StopFileName, Debugger->StopLine);
        debugWindows->RefreshDebugWindows();
        host.RunIdleUpdate();
    } else if (state == 0 && Debugger) {
        if (LaterWhileAsking([this] { DebugState(0); }))
            return;
        // Copied out first, as FreeDebugger destroys the runner. The line itself is added
        // afterwards, once the message window has been restored.
        const std::string exitReport = Debugger->ExitReport;
        FreeDebugger();
        host.AddMessageLine(SessionEndLine(exitReport));
    }
}

void TDebugController::PlaceBesideCurrentLine(QWidget* window) {
    // Prefers the editor of the execution point; its line counts just when execLine is positive,
    // otherwise the caret's line is used.
    TEditorForm* editor = execEditor ? execEditor.data() : editors.ActiveEditor();
    if (!window || !editor)
        return;
    const int line = editor == execEditor && execLine > 0 ? execLine : editor->GetCaretLine();
    const QRect text = LineTextRect(*editor->SynEditor, line);
    // Inside the editors' space, not over the menus and tool bars.
    QWidget* space = editor;
    // When the editor stands in no QMdiArea, the editor itself stays the space to place in.
    for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget())
        if (auto* mdi = qobject_cast<QMdiArea*>(w)) {
            space = mdi->viewport();
            break;
        }
    // Before its first show a window's frame is not known: its title bar is reckoned in.
    QSize size = window->frameGeometry().size();
    if (size == window->size())
        size.rheight() += window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    window->move(PlaceBesideLine(QRect(space->mapToGlobal(QPoint(0, 0)), space->size()), text, size));
}

// The callers pass themselves as the work, so each retry asks again and the work moves on by 10 ms
// until no question waits. The timer is bound to this object and does not fire once the controller
// is gone.
bool TDebugController::LaterWhileAsking(std::function<void()> work) {
    if (!Debugger || !Debugger->Asking())
        return false;
    // A question waits for gdb further up the stack, its wait serving events: the work waits until it has returned
    // (the session must not go from under it). A timer, so that the wait does not turn the same work round and round.
    QTimer::singleShot(10, this, std::move(work));
    return true;
}

// Takes down what StartDebugSession set up. Doing nothing without a session makes a second call
// harmless, for instance a retry that comes after the session was freed.
void TDebugController::FreeDebugger() {
    if (!Debugger || LaterWhileAsking([this] { FreeDebugger(); }))
        return;
    // Taken from the console before the wait below, which serves events while the runner is on its
    // way out.
    if (Console)
        Console->SetRunner(nullptr);
    // The watcher ends by itself once gdb has gone; its calls to the main window are served meanwhile.
    WaitServing([this] { return !Debugger->WatcherActive(); });
    Debugger.reset();
    // The mark belongs to the session that ended; cleared in the open editors so that it does not
    // carry over to the next program.
    for (TEditorForm* editor : editors.EditorsLastToFirst())
        if (TDebugSupportPlugin* support = DebugSupportOf(editor))
            support->DebugLinesChecked = false;
    if (ToolBar)
        ToolBar->SessionEnded();
    // The old editor is kept aside for its repaint. update() paints later, when execEditor and
    // execLine are already cleared, so the execution line disappears.
    TEditorForm* old = execEditor;
    execLine = -1;
    execEditor = nullptr;
    if (old)
        old->SynEditor->viewport()->update();
    debugWindows->CloseDebugWindows();
    if (!MessageHiddenBeforeDebug)
        host.ShowMessageWindow();
    if (Console && Console->isVisible()) {
        Console->SaveSettings();
        // Hidden, not closed: closing would count as the user's wish through OnClosed and keep the
        // console away at the next start.
        Console->hide();
    }
    host.RunIdleUpdate();
}

void TDebugController::StopAndFreeDebugger() {
    if (!Debugger)
        return;
    // Does not wait for the posted end. When that message arrives later and no session exists,
    // DebugState(0) does nothing.
    Debugger->Stop();
    FreeDebugger();
}

const TEditorForm* TDebugController::ExecEditor() {
    return execEditor;
}

void TDebugController::StopDebugger() {
    if (Debugger)
        Debugger->Stop();
}

void TDebugController::ShowExecutionPoint(const std::string& file, int line) {
    TEditorForm* old = execEditor;
    if (old)
        old->SynEditor->viewport()->update();
    // A stop without a source file has no line to show, so the mark is removed and no file is
    // opened.
    if (file.empty()) {
        execEditor = nullptr;
        execLine = -1;
        return;
    }
    execLine = line;
    // A stop shows its line without taking the keys from a debugger window the user types in (the Console, a
    // watch): a line typed there next must not land in the source. Keys that were in an editor go to the text.
    QPointer<QWidget> keys = QApplication::focusWidget();
    const bool shown = navigation.OpenFileAtLine(file, line, 1);
    // The weak pointer covers a widget deleted while the file was opened. Focus goes back just to
    // a visible widget outside the editors' area.
    if (keys && keys->isVisible() && !InEditorArea(*keys))
        keys->setFocus(Qt::OtherFocusReason);
    if (!shown)
        return;
    // After a successful open the file's editor is taken to be the active one.
    execEditor = editors.ActiveEditor();
    if (execEditor)
        execEditor->SynEditor->viewport()->update();
}

// ---- the editors' requests

int TDebugController::CheckSourceLine(const std::string& file, int line) {
    // Without a session the answer is -1, whereas SetBreakpoint and Evaluate answer 0.
    return Debugger ? Debugger->CheckSourceLine(file, line) : -1;
}

int TDebugController::SetBreakpoint(const std::string& file, int line) {
    if (!Debugger)
        return 0;
    std::string refusal;
    // The result is gdb's number for the breakpoint, or 0 when there is none. A refusal with a
    // reason is shown as the prefix followed by, for example, "main.cpp:12: no breakpoint set: "
    // and the reason.
    const int number = Debugger->SetBreakpoint(file, line, &refusal);
    // A line that names the place, so that it opens from the message window.
    if (number == 0 && !refusal.empty())
        host.ShowInMessageWindow(WarningPrefix + file + ":" + std::to_string(line) + ": no breakpoint set: " + refusal);
    return number;
}

void TDebugController::DeleteBreakpoint(int number) {
    if (Debugger)
        Debugger->DeleteBreakpoint(number);
}

void TDebugController::SetCondition(int number, const std::string& condition) {
    if (Debugger)
        Debugger->SetCondition(std::to_string(number), condition);
}

void TDebugController::RunToLine(const std::string& file, int line) {
    if (Debugger)
        Debugger->RunToLine(file, line);
}

// ---- what the session tells, from any thread: copies travel to the main thread

void TDebugController::ConsoleInput(const std::string& line) {
    PostToMainThread(this, [this, line] {
        // Tested when the call runs on the main thread, since the console may have gone after the
        // text was posted.
        if (Console)
            Console->AddInput(line);
    });
}

void TDebugController::ConsoleOutput(const std::string& text) {
    PostToMainThread(this, [this, text] {
        if (Console)
            Console->AddOutput(text);
    });
}

void TDebugController::ProgramOutput(const std::string& text) {
    // The program's output shows in the console as gdb's does.
    ConsoleOutput(text);
}

void TDebugController::Stopped() {
    TWindowMessage message;
    message.Msg = WM_QV_DEBUGSTATE;
    message.LParam = 1;
    SendWindowMessage(this, std::move(message));
}

void TDebugController::Waiting() {
    // Calls from other threads are left out: processEvents would serve the calling thread's
    // events, and the flag below belongs to the main thread.
    if (QThread::currentThread() != thread())
        return;
    // A watch's call may run up to its bound: meanwhile menus open and Debug > Stop ends the session.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The commands were updated while the session was busy: once the question has returned they are again.
    if (!updateAfterQuestion) {
        // Waiting may be called many times during one question; the flag keeps it to one pending
        // update until UpdateAfterQuestion clears it.
        updateAfterQuestion = true;
        QTimer::singleShot(0, this, [this] { UpdateAfterQuestion(); });
    }
}

void TDebugController::UpdateAfterQuestion() {
    // The timer can fire inside the question's own event serving, so the update is put off until
    // the question has returned.
    if (LaterWhileAsking([this] { UpdateAfterQuestion(); }))
        return;
    updateAfterQuestion = false;
    host.RunIdleUpdate();
}

void TDebugController::Gone() {
    TWindowMessage message;
    message.Msg = WM_QV_DEBUGSTATE;
    message.LParam = 0;
    // Posted, not sent: the handler waits for the watcher to end before it frees the runner, and a
    // watcher held in its own send could not end.
    PostWindowMessage(this, std::move(message));
}

// ---- the debugger's own messages

bool TDebugController::event(QEvent* event) {
    // Events that are not posted messages must go on to QObject, which among other things runs
    // queued calls.
    return DeliverPostedMessage(*this, event) || QObject::event(event);
}

void TDebugController::Dispatch(TWindowMessage& message) {
    switch (message.Msg) {
    case WM_QV_DEBUGSTATE:
        DebugState(static_cast<int>(message.LParam));
        break;
    case WM_QV_DEBUGREQUEST:
        // The handler owns the request whatever happens; the shared pointer frees it.
        DebugRequest(std::move(message.Object));
        break;
    default:
        break;
    }
}

// ---- settings

void TDebugController::ReadDebugSettings() {
    if (settingsRead)
        return;
    // Set before the key is opened, so a missing key counts as read: the defaults stay, and
    // WriteDebugSettings may store them.
    settingsRead = true;
    TRegistry registry(host.SettingsStoreFile());
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(DebugKey))
        return;
    // A missing value keeps its default.
    CaptureOutputDelay = std::clamp(registry.ReadInteger("CaptureOutputDelay").value_or(CaptureOutputDelay), 100, 1000);
    // Stored values are forced into range: 5 becomes 10 and 4096 becomes 1024.
    PipeBufferSize = std::clamp(registry.ReadInteger("PipeBufferSize").value_or(PipeBufferSize), 10, 1024);
    showDetailInfo = registry.ReadBool("ShowDetailInfo").value_or(showDetailInfo);
}

std::string TDebugController::WriteDebugSettings() {
    // Settings that were not read are not written, otherwise the defaults would replace the stored
    // values. The empty result means no error.
    if (!settingsRead)
        return {};
    TRegistry registry(host.SettingsStoreFile());
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // The chain stops at the first step that fails, and LastError is then returned as the reason.
    const bool written = registry.OpenKey(DebugKey, true) && registry.WriteBool("ShowDetailInfo", showDetailInfo) &&
                         registry.WriteInteger("PipeBufferSize", PipeBufferSize) &&
                         registry.WriteInteger("CaptureOutputDelay", CaptureOutputDelay) && registry.CloseKey();
    return written ? std::string() : registry.LastError();
}

void TDebugController::act_BreakpointsExecute() {
    TProject* project = CurrentProject();
    TEditorForm* editor = editors.ActiveEditor();
    TDebugSupportPlugin* support = DebugSupportOf(editor);
    // Past this point a null project implies a plugin, and so an editor, which the lines below use
    // without a test.
    if (!project && !support)
        return;
    std::vector<TBreakpoint*> list;
    // The dialog gets plain pointers; the breakpoints stay owned by the project or the plugin, and
    // RemoveBreakpoint destroys them there.
    for (const auto& b : project ? project->GetBreakpoints() : support->Breakpoints)
        list.push_back(b.get());
    TBreakpointsForm dialog(host.DialogOwner());
    dialog.Fill(project != nullptr, project ? project->GetName() : editor->FileName, list);
    dialog.SendCondition = [this](int number, const std::string& condition) {
        if (Debugger)
            Debugger->SetCondition(std::to_string(number), condition);
    };
    dialog.OpenFileAtLine = [this](const std::string& file, int line) { navigation.OpenFileAtLine(file, line, 0); };
    dialog.RemoveBreakpoint = [this, project](TBreakpoint* breakpoint) { RemoveBreakpoint(breakpoint, project); };
    dialog.exec();
}

void TDebugController::RemoveBreakpoint(TBreakpoint* breakpoint, TProject* project) {
    // Copies first: the breakpoint object itself may belong to one of the lists it goes from.
    const std::string file = breakpoint->GetFileName();
    const int line = breakpoint->GetLine();
    // A project looks its number up by file and line, as the object passed in may be an editor's
    // own copy. A number of 0 or less means gdb does not hold the breakpoint.
    const int number = project ? project->GetBreakpointNumber(file, line) : breakpoint->GetNumber();
    if (Debugger && number > 0)
        Debugger->DeleteBreakpoint(number);
    const auto drop = [&](TEditorForm* editor) {
        TDebugSupportPlugin* support = DebugSupportOf(editor);
        if (!support)
            return;
        auto& own = support->Breakpoints;
        // An editor and the project may hold separate objects for one place, hence the match by
        // file and line too. After an erase the passed pointer may dangle; here its address is
        // compared but not followed.
        const auto it = std::find_if(own.begin(), own.end(), [&](const auto& b) {
            return b.get() == breakpoint || (b->GetFileName() == file && b->GetLine() == line);
        });
        if (it != own.end()) {
            own.erase(it);
            editor->SynEditor->viewport()->update();
        }
    };
    for (TEditorForm* editor : editors.EditorsLastToFirst())
        drop(editor);
    // Goes by the copied file and line, since the breakpoint may already have been destroyed with
    // an editor's list.
    if (project)
        project->RemoveBreakpoint(file, line);
}
