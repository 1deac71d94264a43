#pragma once
// The debug subsystem as the main window holds it: the debug commands, the session (one TRunGDB at a time), its
// console window, the "\Debug" settings and the editors' view of the session.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "DebugHost.h"
#include "DebugLink.h"
#include "DebugWindows.h"
#include "EditorDebugger.h"
#include "RunGDB.h"
#include "WindowMessage.h"

class TAddWatchForm;
class TBreakpoint;
class TCommandRegistry;
class TConsoleForm;
class TDebugToolBar;
class TProject;
class TEditorForm;
class TEditorLink;
class TNavigation;
struct TDebugInfo;

class TDebugController : public QObject,
                         public TDebugLink,
                         public TEditorDebugger,
                         public TRunGDBHost,
                         public TDebugWindows,
                         public TDebugWindowsHost,
                         public TMessageTarget {
public:
    TDebugController(TDebugHost& host, TEditorLink& editors, TNavigation& navigation);
    ~TDebugController() override;
    // The Debug commands: execution and update.
    void RegisterCommands(TCommandRegistry& commands);

    // ---- TDebugLink
    bool HasDebugger() override { return Debugger != nullptr; }
    void StopAndFreeDebugger() override;
    void StopDebugger() override;
    std::string WriteDebugSettings() override;
    // WM_QV_DEBUGSTATE from the session and WM_QV_DEBUGREQUEST from the build, posted or sent to this object.
    void Dispatch(TWindowMessage& message) override;
    // WM_QV_DEBUGSTATE's lParam: 1 stopped at a place, 0 ended.
    void DebugState(int state);
    // WM_QV_DEBUGREQUEST: a configuration's "Debugger" command; the handler owns the request.
    void DebugRequest(std::shared_ptr<void> info);
    void StoreToolBarPlace() override;
    void AttachConsoleForm(TConsoleForm* console) override;
    void AttachDebugWindows(const TDebugForms& forms) override;
    void AddWatch(const std::string& initial) override;
    // The Add Watch dialog, run modally; a test may answer it instead (true: OK).
    std::function<bool(TAddWatchForm&)> RunAddWatchDialog;

    // ---- TDebugWindows: Watch, Locals, the Inspector when shown, Memory; each unless hidden.
    void RefreshDebugWindows() override;
    void CloseDebugWindows() override;

    // ---- TDebugWindowsHost
    TRunGDB* Session() override { return Debugger.get(); }
    void ShowDebugWindow(QWidget* window) override { host.ShowDebugWindow(window); }
    void HideDebugWindow(QWidget* window) override { host.HideDebugWindow(window); }
    // Beside the execution point, else the active editor's caret line; where no editor is, the window stays.
    void PlaceBesideCurrentLine(QWidget* window) override;

    // ---- TEditorDebugger
    bool DebuggerBusy() override { return Debugger && Debugger->IsBusy(); }
    int CheckSourceLine(const std::string& file, int line) override;
    int CodeLines(const std::string& file, std::set<int>& lines) override {
        return Debugger ? Debugger->CodeLines(file, lines) : 0;
    }
    int SetBreakpoint(const std::string& file, int line) override;
    void DeleteBreakpoint(int number) override;
    void SetCondition(int number, const std::string& condition) override;
    void RunToLine(const std::string& file, int line) override;
    std::string DebugFileName() override { return debugFileName; }
    const TEditorForm* ExecEditor() override;
    int ExecLine() override { return execLine; }
    bool ShowDetailInfo() override { return showDetailInfo; }
    void SetShowDetailInfo(bool on) { showDetailInfo = on; }
    TProject* CurrentProject() override;
    void EditorTextChanged() override { DebugRebuildAsked = false; }
    int Evaluate(const std::string& expression, std::string& value) override {
        return Debugger ? Debugger->Evaluate(expression, value) : 0;
    }

    // ---- TRunGDBHost (any thread)
    void ConsoleInput(const std::string& line) override;
    void ConsoleOutput(const std::string& text) override;
    void ProgramOutput(const std::string& text) override;
    void Stopped() override;
    void Gone() override;
    // A question of the main thread waits for gdb: the windows keep answering.
    void Waiting() override;

    // 1 when a session was made and started; 0 when it failed.
    int StartDebugSession(const TDebugInfo& info, bool projectMode);
    void ShowExecutionPoint(const std::string& file, int line);
    void ReadDebugSettings();
    void SetDebugWindows(TDebugWindows* windows) { debugWindows = windows; }

    // Whether to stop and rebuild before going on, when an editor of the session holds unsaved changes.
    bool AskRebuildBeforeDebug();
    bool AnyFileChangedWhileDebugging();
    // Stops the session, lets the end arrive, and starts debugging again (after Yes to the rebuild question).
    void RestartDebug();
    void act_StartDebugExecute();
    void act_StopDebuggingExecute();
    // The Breakpoints dialog on the project's breakpoints, or on the active editor's without a project.
    void act_BreakpointsExecute();
    // Removes a breakpoint from the open editors of its file (the active editor's own list included), from the
    // project and from gdb.
    void RemoveBreakpoint(TBreakpoint* breakpoint, TProject* project);

    std::unique_ptr<TRunGDB> Debugger;
    // The watch expressions while no project is open.
    std::vector<std::string> FileWatches;
    TDebugForms Forms;
    // Not owned; none in a program without one, and gone once the program's entry freed it.
    QPointer<TConsoleForm> Console;
    bool DebugRebuildAsked = false;
    bool MessageHiddenBeforeDebug = false;
    // The pipe size in KB the captured runs use until the stored "\Debug" setting is read.
    static constexpr int DefaultPipeBufferSize = 32;
    int PipeBufferSize = DefaultPipeBufferSize;
    int CaptureOutputDelay = 100;
    // How long a function of the program that a watch or an expression calls may run (each session's).
    int CallBoundMs = TRunGDB::DefaultCallBoundMs;
    // The Debug tool bar, when the window offers one (set before RegisterCommands).
    std::unique_ptr<TDebugToolBar> ToolBar;

protected:
    bool event(QEvent* event) override;

private:
    void FreeDebugger();
    // While a question of the session waits on this thread, runs work shortly after instead (true).
    bool LaterWhileAsking(std::function<void()> work);
    void UpdateAfterQuestion();

    TDebugHost& host;
    TEditorLink& editors;
    TNavigation& navigation;
    std::vector<QPointer<TDebugForm>> liveForms;
    TDebugWindows noWindows;
    TDebugWindows* debugWindows = &noWindows;
    std::string debugFileName;
    // Null once the user has closed the editor of the execution point.
    QPointer<TEditorForm> execEditor;
    int execLine = -1;
    bool showDetailInfo = true;
    bool settingsRead = false;
    bool updateAfterQuestion = false;
};
