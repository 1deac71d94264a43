#pragma once
// The build subsystem's doors: what the main window asks of the builds and the configurations (TBuildLink) and
// what the build commands ask of the main window (TBuildHost). The defaults of TBuildLink say "no build runs",
// for a program that links no build commands.
#include <memory>
#include <string>

#include <QRect>

class QAction;
class QComboBox;
class QWidget;
class TAction;
class TMessageForm;
struct TDebugInfo;

class TBuildLink {
public:
    virtual ~TBuildLink() = default;

    // A build thread exists and has not been told to stop.
    virtual bool BuildThreadRunning() { return false; }
    // Stops the running build and waits for its thread.
    virtual void StopBuildAndWait() {}
    // The first show puts the global configuration into the tool bar's configuration combo.
    virtual void ShowGlobalConfiguration() {}
    // The current project or its configurations changed: the configuration combo is filled again.
    virtual void FillBuildConfigCombo() {}
    // The message window shows the builds' lines and opens the places they name in the editors.
    virtual void AttachMessageForm(TMessageForm*) {}
};

class TBuildHost {
public:
    virtual ~TBuildHost() = default;

    virtual TAction* Action(const char* name) = 0;
    // An item of the Build menu (Compile, Make, Build and Clean have items whose captions name what they act on).
    virtual QAction* MenuItem(const char* name) = 0;
    virtual void RunIdleUpdate() = 0;
    // The tool bar's configuration combo, which the build commands fill and draw.
    virtual QComboBox* BuildConfigCombo() = 0;
    // The settings a build reads and keeps.
    virtual std::string InstallDir() = 0;
    virtual std::string Parameters() = 0;      // run arguments of the global configuration
    virtual std::string HostApplication() = 0; // host program of a library built with it
    // The Parameters dialog's answer, and the window that owns the dialog.
    virtual void SetRunParameters(const std::string& parameters, const std::string& hostApplication) = 0;
    virtual QWidget* DialogOwner() = 0;
    virtual bool BeepWhenDone() = 0;
    virtual bool OutputAllBuild() = 0;
    virtual std::string BuildConfigName() = 0;
    virtual void SetBuildConfigName(const std::string& name) = 0;
    virtual std::string SettingsStoreFile() = 0;
    // The message window's place as the main window keeps it (MessageLeft, MessageTop, MessageWidth,
    // MessageHeight, MessageDocked), and the "Message Window" command when the window is marked hidden.
    virtual QRect MessageRect() = 0;
    virtual void SetMessageRect(const QRect& rect) = 0;
    virtual bool MessageDocked() = 0;
    virtual void ShowMessageWindow() = 0;
    // While a debug session runs the build commands stay disabled.
    virtual bool DebuggerRunning() = 0;
    // A configuration's "Debugger" command: the request goes to the debugger as WM_QV_DEBUGREQUEST.
    virtual void PostDebugRequest(std::unique_ptr<TDebugInfo> info) = 0;
};
