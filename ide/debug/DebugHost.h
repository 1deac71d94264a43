#pragma once
// What the debug subsystem asks of the main window that holds it.
#include <string>

class QWidget;

class TDebugHost {
public:
    virtual ~TDebugHost() = default;

    virtual void RunIdleUpdate() = 0;
    // The debugged program stopped or ended while the user was elsewhere: the main window comes back to the front.
    virtual void BringMainWindowToFront() {}
    virtual QWidget* DialogOwner() = 0;
    virtual std::string SettingsStoreFile() = 0;
    // The folder of the IDE's executable (where "Consoler.ini" lies).
    virtual std::string ProgramDir() = 0;
    // The build: whether one runs, whether "Debug" may run, and running it (which ends in a debug request).
    virtual bool BuildThreadRunning() = 0;
    virtual bool CanRunAction(const std::string& action) = 0;
    virtual void RunBuildAction(const std::string& action) = 0;
    // Saves the current project and its open files before a debug build.
    virtual void SaveProjectForDebug() = 0;
    // The message window: hidden while a session runs, shown again afterwards when it was shown before.
    virtual bool MessageHidden() = 0;
    virtual void HideMessageWindow() = 0;
    virtual void ShowMessageWindow() = 0;
    // The debug windows' side of the main window: a session has started (the debug windows the user did not
    // close), and showing or closing one window.
    virtual void DebugSessionStarted() {}
    virtual void ShowDebugWindow(QWidget* /*window*/) {}
    virtual void HideDebugWindow(QWidget* /*window*/) {}
    // A line added to the message window's Build page, shown for it (a breakpoint gdb refused).
    virtual void ShowInMessageWindow(const std::string& /*line*/) {}
    // The user closed the window during a session (any window but Locals, Watch and Memory is the console).
    virtual bool DebugWindowHidden(QWidget* /*window*/) { return false; }
    // A line on the message window's Build page, as the build reports (the session's end).
    virtual void AddMessageLine(const std::string& /*text*/) {}
};

// The debug windows (Locals, Watch, Memory, Inspector): refreshed after every stop, closed at the end.
class TDebugWindows {
public:
    virtual ~TDebugWindows() = default;
    virtual void RefreshDebugWindows() {}
    virtual void CloseDebugWindows() {}
};
