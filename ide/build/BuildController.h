#pragma once
// The build subsystem: the build thread, the configurations (the global one, the project's, the choice between
// them, Debug/Release), the Build menu's and the Execute tool bar's commands with their update handlers, the
// configuration combo, the build log whose watcher is the message window, and the message window's host. The
// main window reaches it through TBuildLink; it reaches the main window through TBuildHost, the editors through
// TEditorLink and TNavigation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "BuildLink.h"
#include "BuildLog.h"
#include "BuildRequest.h"
#include "BuildThreadHost.h"
#include "EditorLink.h"
#include "MessageForm.h"
#include "ScannedIncludes.h"

class TBuilderFile;
class TCommandRegistry;
class TParametersForm;

// The one build thread object the controller keeps: running until its terminated flag is set.
class TBuildRun {
public:
    virtual ~TBuildRun() = default;
    virtual bool IsTerminated() const = 0;
    // Sets the terminated flag and ends a running child.
    virtual void Stop() = 0;
    // Returns when the thread has ended; the main thread keeps serving the thread's calls meanwhile.
    virtual void WaitFor() = 0;
};

// The build thread of a command: it writes its lines to log and reports to host.
std::unique_ptr<TBuildRun> StartBuildActionThread(TBuildRequest request, TBuildThreadHost& host, TBuildLog& log);

// The prefix the configuration combo draws before its selected item: "[D] " or "[R] " by the compiler
// options' build mode when the active configuration bears the item's name, else none.
std::string BuildConfigPrefix(const TBuilderFile* active, const std::string& itemText);

class TBuildController : public QObject, public TBuildLink, private TBuildThreadHost, private TMessageFormHost {
    Q_OBJECT
public:
    // Loads the global configuration and binds the build commands.
    TBuildController(TBuildHost& host, TEditorLink& editors, TNavigation& navigation);
    ~TBuildController() override;

    std::unique_ptr<TBuilderFile> GlobalBuilder;
    // One entry per item of the configuration combo: a project configuration's name or a global .cfg path.
    std::vector<std::string> BuildConfigPaths;
    std::unique_ptr<TBuildRun> BuildThread;
    // Makes the build thread of a command; tests put a stand-in here.
    std::function<std::unique_ptr<TBuildRun>(TBuildRequest request, TBuildThreadHost& host, TBuildLog& log)>
        MakeBuildThread;

    TBuilderFile* ChooseBuilder();
    bool CanRunAction(const std::string& actionName);
    void RunBuildAction(const std::string& actionName);
    // 1 loaded into slot, 0 failed (reported once while the same file keeps failing).
    int LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path);
    int SetGlobalBuildConfig(const std::string& name);
    // The configuration the combo marks: the project's default one, or the global one.
    TBuilderFile* ActiveBuildConfig() const;
    std::string GlobalConfigPath() const;
    // What a build reports to and asks of the program (tests drive the build thread through it).
    TBuildThreadHost& ThreadHost() { return *this; }
    // The lines of the builds; the message window is its watcher once attached.
    TBuildLog& BuildLog() { return buildLog; }

    void act_CompileFileMenuExecute();
    void act_MakeProjectMenuExecute();
    void act_BuildProjectMenuExecute();
    void act_RunMenuExecute();
    void act_CleanExecute();
    void act_StopProgMenuExecute();
    void act_DebugReleaseExecute();
    void act_ParametersExecute();
    // The Parameters dialog, run modally; a test may answer it instead (true: OK).
    std::function<bool(TParametersForm&)> RunParametersDialog;
    void combox_BuildConfigDropDown();
    void combox_BuildConfigChange(int index);

    // TBuildLink
    bool BuildThreadRunning() override;
    void StopBuildAndWait() override { act_StopProgMenuExecute(); }
    void ShowGlobalConfiguration() override;
    void FillBuildConfigCombo() override;
    void AttachMessageForm(TMessageForm* form) override;

    // The Build commands and Goto Next Error: execution and update.
    void RegisterCommands(TCommandRegistry& commands);

private:
    TBuilderFile* GlobalConfiguration();
    // Saves the open editors of the current project; false when a write failed (reported).
    bool SaveProjectEditors(bool showMarks);
    // Saves the active editor: its Save result, a failed write reported.
    int SaveActiveForBuild();
    void ClearMessageWindow();
    // Stops the running build and waits for it.
    void StopBuildThread();
    void PaintBuildConfigCombo();
    // What a build of actionName with config reads: a copy of config, the project, the active editor's file,
    // the settings and the language, as they are now.
    TBuildRequest MakeBuildRequest(const std::string& actionName, const TBuilderFile& config);

    // TBuildThreadHost
    // Found by name at the moment of the call: the dialogs may have replaced or removed the object the build
    // started with.
    TBuilderFile* LocatedProgramTarget() override;
    void GotoFirstError() override;
    void Beep() override;
    // The request is posted to the main window as WM_QV_DEBUGREQUEST.
    void DebugRequest(std::unique_ptr<TDebugInfo> info) override { host.PostDebugRequest(std::move(info)); }
    // The commands follow the thread's end without waiting for the user's next input.
    void BuildEnded() override;

    // TMessageFormHost
    void ShowMessageWindow() override { host.ShowMessageWindow(); }
    std::string NavigationBaseFolder() override;
    std::string RegistryFile() override { return host.SettingsStoreFile(); }
    std::string SettingsKey() override;
    QAction* GotoNextErrorAction() override;
    QRect MessageRect() override { return host.MessageRect(); }
    void SetMessageRect(const QRect& rect) override { host.SetMessageRect(rect); }
    bool MessageDocked() override { return host.MessageDocked(); }

    TBuildHost& host;
    TEditorLink& editors;
    TNavigation& navigation;
    QComboBox* combo = nullptr;
    QObject* comboWatcher = nullptr; // draws the combo and fills it on its first drop-down
    // The window may go first (the single windows are freed before the main window).
    QPointer<TMessageForm> messageForm;
    // What the session's Make-like builds read of their sources: an unchanged file is not read again.
    std::shared_ptr<TScannedIncludes> scannedIncludes = std::make_shared<TScannedIncludes>();
    TBuildLog buildLog;
    // The configuration the last build was started with: its name, and the project file it belongs to (empty
    // for the global one).
    std::string buildConfigName;
    std::string buildConfigProject;
    bool buildConfigGlobal = false;
    bool buildConfigComboFilled = false;
    bool askingGlobalChoice = false;
    bool stopping = false; // a stop is being waited for
};
