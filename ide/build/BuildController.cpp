// The build commands: choosing the configuration, loading configuration files, the Build menu's and the Execute
// tool bar's commands with their update handlers, the configuration combo, Debug/Release, and the controller as
// the build thread and the message window see it.
#include "BuildController.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "Action.h"
#include "BuildActionThread.h"
#include "BuilderFile.h"
#include "CommandRegistry.h"
#include "EditorForm.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "ParametersForm.h"
#include "Path.h"
#include "Project.h"
#include "PromptService.h"
#include "Registry.h"
#include "TextFile.h"

namespace {

// The last configuration file load: shared by every slot, so that a file that keeps failing is reported once.
struct TBuilderFileMemo {
    // Set before each load attempt, so it names a file that failed as well as one that loaded.
    std::string Path;
    // 0 after a successful load, otherwise the failed configuration's GetLastError code, which
    // LoadBuilderFile tests to decide whether the same path is worth another try.
    int Error = 0;
};
// The function-local static is built at the first call and handed out by reference, so what one
// load records is seen by the next, whichever slot it fills.
TBuilderFileMemo& LoadMemo() {
    static TBuilderFileMemo memo;
    return memo;
}

// Builds the message as the general text, a blank line, then the file and, when there is one, the
// reason: for main.c and "disk full" the last line reads "main.c: disk full". An empty reason
// leaves the colon out.
void ReportWriteFailure(const std::string& what, const std::string& reason) {
    std::string text = LanguageText("msg_info", 76003, "Fail to execute the command.") + "\n\n" + what;
    if (!reason.empty())
        text += ": " + reason;
    PromptService().MessageBox(text, ApplicationTitle(), MB_OK | MB_ICONERROR);
}

// Every version text other than "1.0" counts as version 2. The null test comes first, so callers
// may use CurrentProject without a test of their own once this has returned true.
bool IsCurrentVersion2Project() {
    return CurrentProject && CurrentProject->GetVersion() != "1.0";
}

// The real thread behind the main window's handle on it.
class TBuildActionThreadRun : public TBuildRun {
public:
    // The false for createSuspended makes the worker start during construction, so no Start call
    // follows and the request must be complete when it arrives here.
    TBuildActionThreadRun(TBuildRequest request, TBuildThreadHost& host, TBuildLog& log)
        : thread(std::make_unique<TBuildActionThread>(false, std::move(request), host, log)) {}
    bool IsTerminated() const override { return thread->IsTerminated(); }
    void Stop() override { thread->Stop(); }
    void WaitFor() override { thread->WaitFor(); }

private:
    std::unique_ptr<TBuildActionThread> thread;
};

// The configuration combo's own drawing (the prefix before the selected item) and its drop-down.
class TComboWatcher : public QObject {
public:
    // As a child of the combo the watcher is deleted with it at the latest; the controller's
    // destructor deletes it earlier, because both callbacks use the controller.
    TComboWatcher(QComboBox* combo, std::function<void()> paint, std::function<void()> dropDown)
        : QObject(combo), paint(std::move(paint)), dropDown(std::move(dropDown)) {
        combo->installEventFilter(this);
    }

protected:
    // Returning true swallows an event, returning false lets the combo handle it as well. Paint is
    // swallowed, since the combo's own drawing would otherwise cover the text with the prefix.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
            paint();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            // Runs before the combo itself sees the press, so the list is already filled when the
            // press opens it. Any key counts, as the arrow keys change the selection without
            // opening the list.
            dropDown();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> paint;
    std::function<void()> dropDown;
};

} // namespace

// The default way to make a run; RunBuildAction takes it when no MakeBuildThread is set. The build
// is already running when this returns.
std::unique_ptr<TBuildRun> StartBuildActionThread(TBuildRequest request, TBuildThreadHost& host, TBuildLog& log) {
    return std::make_unique<TBuildActionThreadRun>(std::move(request), host, log);
}

// Gives the prefix to the active configuration's item alone: with "Default" active in mode 0,
// "Default" gets "[D] " and any other text gets "". Every mode other than 0 gives "[R] ", and
// without an active configuration there is no prefix.
std::string BuildConfigPrefix(const TBuilderFile* active, const std::string& itemText) {
    if (!active || active->GetName() != itemText)
        return "";
    return active->GetCompilerOptions().GetBuildMode() == 0 ? "[D] " : "[R] ";
}

// ---------------------------------------------------------------------------------------------------------
// The controller as the build thread and the message window see it

void TBuildController::GotoFirstError() {
    if (messageForm)
        messageForm->GotoErrorFrom(0);
}

void TBuildController::Beep() {
    QApplication::beep();
}

void TBuildController::BuildEnded() {
    // The end of a thread object that is being replaced or freed changes nothing.
    if (BuildThread)
        host.RunIdleUpdate();
}

std::string TBuildController::NavigationBaseFolder() {
    // Without a project the base folder is empty.
    return CurrentProject ? ExtractFileDir(CurrentProject->GetFileName()) : std::string();
}

std::string TBuildController::SettingsKey() {
    // The leading :: is needed: inside this method the plain name would mean the method itself.
    return ::SettingsKey;
}

QAction* TBuildController::GotoNextErrorAction() {
    return host.Action("act_GotoNextError");
}

// ---------------------------------------------------------------------------------------------------------
// The controller

TBuildController::TBuildController(TBuildHost& host, TEditorLink& editors, TNavigation& navigation)
    : host(host), editors(editors), navigation(navigation), combo(host.BuildConfigCombo()) {
    // The global configuration; without a configuration name there is none to load (and nothing to report).
    if (!host.BuildConfigName().empty())
        LoadBuilderFile(GlobalBuilder, GlobalConfigPath());
    combo->setEnabled(true);
    comboWatcher = new TComboWatcher(
        combo, [this] { PaintBuildConfigCombo(); }, [this] { combox_BuildConfigDropDown(); });
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling
    // or preselecting the list does not run the change handler. Naming this as the context drops
    // the connection when the controller goes.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int index) { combox_BuildConfigChange(index); });
}

TBuildController::~TBuildController() {
    // A build still running ends before anything it reports to goes.
    std::unique_ptr<TBuildRun> ending = std::move(BuildThread);
    // BuildThread is already null here, so whatever the wait lets in, BuildEnded or an update
    // handler, sees no build and leaves the ending one alone.
    if (ending && !ending->IsTerminated()) {
        ending->Stop();
        ending->WaitFor();
    }
    // Frees the run while the log, the host and the message window it was given are still there; a
    // run that had ended by itself is freed here too.
    ending.reset();
    // The combo box and the message window may outlive the controller: they forget it first.
    delete comboWatcher;
    // The window may have been given another host since; then its links belong to that host and
    // stay as they are.
    if (messageForm && messageForm->Host() == static_cast<TMessageFormHost*>(this)) {
        messageForm->SetHost(nullptr);
        messageForm->SetNavigation(nullptr);
    }
}

// Passing null detaches: the log loses its watcher and the later uses of messageForm do nothing.
void TBuildController::AttachMessageForm(TMessageForm* form) {
    messageForm = form;
    buildLog.SetWatcher(form);
    if (!form)
        return;
    form->SetHost(this);
    form->SetNavigation(&navigation);
    // The window may go first: its lines go nowhere from then on.
    TBuildLogWatcher* watcher = form;
    // QObject emits destroyed from its own destructor, when the form's part is already gone. The
    // lambda therefore compares the pointer converted beforehand and calls nothing on it. If
    // another watcher has been set meanwhile, that one stays.
    connect(form, &QObject::destroyed, this, [this, watcher] {
        if (buildLog.Watcher() == watcher)
            buildLog.SetWatcher(nullptr);
    });
}

// Puts the loaded configuration's name into the combo without scanning the config folder.
// buildConfigComboFilled is not set, so the first mouse or key press replaces this single entry
// with the full list.
void TBuildController::ShowGlobalConfiguration() {
    if (GlobalBuilder && combo) {
        combo->addItem(QString::fromStdString(GlobalBuilder->GetName()));
        combo->setCurrentIndex(combo->count() - 1);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Choosing and loading configurations

std::string TBuildController::GlobalConfigPath() const {
    // The name "Default" gives config/Default.cfg below the install folder. An empty name would
    // give config/.cfg, which is why the constructor and GlobalConfiguration test the name first.
    return JoinPath(host.InstallDir(), "config/" + host.BuildConfigName() + ".cfg");
}

// Loads at the first need and afterwards returns the same object. Update handlers reach this
// often; after a failure the memo in LoadBuilderFile keeps them from reading and reporting a
// damaged file each time. The pointer stays owned by GlobalBuilder and ends with its next load.
TBuilderFile* TBuildController::GlobalConfiguration() {
    if (!GlobalBuilder) {
        if (host.BuildConfigName().empty() || !LoadBuilderFile(GlobalBuilder, GlobalConfigPath()))
            return nullptr;
    }
    return GlobalBuilder.get();
}

// Picks the configuration a command works with, or null when there is none. More than a lookup: it
// can load the global file, give the project a default configuration or ask the user, and it is
// also called from update handlers through CanRunAction. The caller does not own the result.
TBuilderFile* TBuildController::ChooseBuilder() {
    TProject* project = CurrentProject;
    if (!project || project->GetVersion() == "1.0")
        return GlobalConfiguration();
    if (!project->GetConfigs().empty()) {
        // A default name is taken at its word: the result is whatever FindConfig gives for it,
        // with no fallback to the first configuration.
        if (!project->GetDefConfig().empty())
            return project->FindConfig(project->GetDefConfig());
        // With no default set, the first configuration becomes it for good, and the combo is
        // refilled so that its selection shows the same choice.
        TBuilderFile* first = project->GetConfigs().front().get();
        project->SetDefConfig(first->GetName());
        FillBuildConfigCombo();
        return first;
    }
    // GlobalConfigChoice remembers the answer per project: 0 means refused, 1 means accepted, and
    // any other value means that the question is still open.
    if (project->GlobalConfigChoice == 0)
        return nullptr;
    if (project->GlobalConfigChoice == 1)
        return GlobalConfiguration();
    // The question may come from an idle update; while it is open no second one is asked.
    if (askingGlobalChoice)
        return nullptr;
    // The message box serves events while it is open, so an update handler can come back into this
    // method; the flag makes that inner call return null.
    askingGlobalChoice = true;
    const int answer =
        ShowInfoMessage("The project does not contain any Build Configuration to execute the command, do "
                        "you want to use global configuration to build it?",
                        76009, MB_OKCANCEL | MB_ICONQUESTION);
    askingGlobalChoice = false;
    // The global file is loaded only after OK. If it cannot be loaded, that is stored like a
    // refusal, otherwise the question would return at the next update.
    if (answer != IDOK || !GlobalConfiguration()) {
        project->GlobalConfigChoice = 0;
        return nullptr;
    }
    project->GlobalConfigChoice = 1;
    return GlobalBuilder.get();
}

// Returns 1 with the new configuration in slot, or 0. After a failed attempt slot is empty; when
// the memo refuses the attempt, slot keeps what it had.
int TBuildController::LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path) {
    TBuilderFileMemo& memo = LoadMemo();
    // A path whose last load failed with a code from BuilderErrorDamaged up to -1 is not read
    // again until some other path has been loaded in between. Codes outside that range do not
    // block another try.
    if (!memo.Path.empty() && !PathsDiffer(path, memo.Path) && memo.Error >= BuilderErrorDamaged && memo.Error < 0)
        return 0;
    // Frees the old configuration before the new one is read, so pointers taken from this slot
    // earlier end here, even if the load then fails.
    slot.reset();
    memo.Path = path;
    // Reading goes into a local object, so slot receives a fully loaded configuration or nothing.
    auto config = std::make_unique<TBuilderFile>();
    if (config->LoadFromFile(path)) {
        memo.Error = 0;
        slot = std::move(config);
        return 1;
    }
    memo.Error = config->GetLastError();
    switch (memo.Error) {
    case BuilderErrorDamaged:
        ShowInfoMessage("The damaged build configuration file.", 76024, MB_OK | MB_ICONERROR);
        break;
    case BuilderErrorUnreadable:
        ShowInfoMessage("Can not open build configuration file.", 76023, MB_OK | MB_ICONERROR);
        break;
    case BuilderErrorVersion:
        ShowInfoMessage("Fail to load higher version build configuration file.", 76022, MB_OK | MB_ICONERROR);
        break;
    // Other codes get no message, but the memo has them and the caller still receives 0.
    default:
        break;
    }
    return 0;
}

// The name has to be set first, because GlobalConfigPath reads it back from the host.
int TBuildController::SetGlobalBuildConfig(const std::string& name) {
    host.SetBuildConfigName(name);
    return LoadBuilderFile(GlobalBuilder, GlobalConfigPath());
}

// Answers for the update handlers. Since it goes through ChooseBuilder, it can open the question
// about the global configuration.
bool TBuildController::CanRunAction(const std::string& actionName) {
    TBuilderFile* config = ChooseBuilder();
    if (!config)
        return false;
    std::string extensions;
    bool projectSteps = false;
    if (!config->QueryAction(actionName, extensions, projectSteps))
        return false;
    // An action with project steps needs nothing but an open project. Otherwise the active
    // editor's file must match the extensions that QueryAction returned for the action.
    if (CurrentProject && projectSteps)
        return true;
    TEditorForm* editor = editors.ActiveEditor();
    return editor && MatchFileFilter(editor->FileName, extensions);
}

// Finds the configuration the build was started with again, by the names RunBuildAction recorded
// and not by a pointer: while the build ran, the configuration may have been reloaded or the
// project closed. Null means that there is nothing left to write the located program to.
TBuilderFile* TBuildController::LocatedProgramTarget() {
    if (buildConfigGlobal)
        return GlobalBuilder && GlobalBuilder->GetName() == buildConfigName ? GlobalBuilder.get() : nullptr;
    // The file name must match as well, since another project may have a configuration of the same
    // name. An empty recorded name matches no project.
    if (CurrentProject && !buildConfigProject.empty() && CurrentProject->GetFileName() == buildConfigProject)
        return CurrentProject->FindConfig(buildConfigName);
    return nullptr;
}

// An ended run stays in BuildThread until the next one is started, so a non-null pointer alone
// does not mean that a build is running.
bool TBuildController::BuildThreadRunning() {
    return BuildThread && !BuildThread->IsTerminated();
}

// ---------------------------------------------------------------------------------------------------------
// Starting and stopping

void TBuildController::ClearMessageWindow() {
    if (!messageForm)
        return;
    messageForm->TabSet->setCurrentIndex(0);
    messageForm->Clear();
}

void TBuildController::StopBuildThread() {
    // The wait serves events, the user's too: a command given meanwhile finds stopping set and does nothing, so
    // the object waited for stays.
    stopping = true;
    // BuildThread must not be null here; both callers test BuildThreadRunning first.
    BuildThread->Stop();
    BuildThread->WaitFor();
    // Cleared before the idle update, because the build commands' update handlers disable them as
    // long as stopping is set.
    stopping = false;
    host.RunIdleUpdate();
}

// The common end of all build commands: it stops a running build, or chooses the configuration,
// records which one it is, packs the request and starts a new run. Saving is the callers' part.
void TBuildController::RunBuildAction(const std::string& actionName) {
    if (stopping)
        return;
    if (BuildThreadRunning()) {
        // A second request while a build runs only stops it.
        StopBuildThread();
        return;
    }
    // Frees the previous, ended run first. unique_ptr::reset nulls the pointer before it deletes
    // the object, so a late BuildEnded from that run finds no BuildThread and is ignored.
    BuildThread.reset();
    TBuilderFile* config = ChooseBuilder();
    if (!config)
        return;
    ClearMessageWindow();
    // These three fields are what LocatedProgramTarget goes by later: the name, whether it is the
    // global configuration, and for a project's own configuration the project's file name.
    buildConfigName = config->GetName();
    buildConfigGlobal = config == GlobalBuilder.get();
    buildConfigProject = !buildConfigGlobal && CurrentProject ? CurrentProject->GetFileName() : std::string();
    TBuildRequest request = MakeBuildRequest(actionName, *config);
    // MakeBuildThread, when set, supplies the run in place of the real thread.
    BuildThread = MakeBuildThread ? MakeBuildThread(std::move(request), ThreadHost(), buildLog)
                                  : StartBuildActionThread(std::move(request), ThreadHost(), buildLog);
    // Lets the commands show the new state at once: Stop becomes available and the others are
    // disabled.
    host.RunIdleUpdate();
}

// Gathers on the main thread what the worker will need, so that the worker does not have to ask
// the editors, the project or the host for it later.
TBuildRequest TBuildController::MakeBuildRequest(const std::string& actionName, const TBuilderFile& config) {
    TBuildRequest request;
    request.ActionName = actionName;
    // A clone, because the build may store a located program in its configuration while the user
    // edits or replaces the original.
    request.Config = CloneBuilderFile(&config);
    request.Project = SnapshotProject(CurrentProject, CurrentProjectGroup);
    TEditorForm* editor = editors.ActiveEditor();
    request.ActiveFile = editor ? editor->GetTitle() : std::string();
    request.InstallDir = host.InstallDir();
    request.Parameters = host.Parameters();
    request.HostApplication = host.HostApplication();
    request.BeepWhenDone = host.BeepWhenDone();
    request.OutputAllBuild = host.OutputAllBuild();
    request.Language = CurrentLanguage;
    request.Includes = scannedIncludes;
    return request;
}

void TBuildController::act_StopProgMenuExecute() {
    // The test also keeps StopBuildThread from being called without a run.
    if (BuildThreadRunning())
        StopBuildThread();
}

// ---------------------------------------------------------------------------------------------------------
// The commands

int TBuildController::SaveActiveForBuild() {
    // The callers make sure that there is an active editor. Save's result is passed on: 0 is a
    // failed write, already reported here, and Run goes on with 1 alone, while Compile, Make and
    // Build stop at 0.
    TEditorForm* editor = editors.ActiveEditor();
    const int result = editor->Save();
    editors.SetEditorModified(editor, editor->GetModified());
    if (result == 0)
        ReportWriteFailure(editor->GetTitle(), editor->LastSaveError());
    return result;
}

// Saves the open editors whose files belong to the project. False means that at least one write
// failed; without a project there is nothing to save and the answer is true.
bool TBuildController::SaveProjectEditors(bool showMarks) {
    bool ok = true;
    if (!CurrentProject)
        return ok;
    for (TEditorForm* editor : editors.EditorsLastToFirst()) {
        if (!CurrentProject->FindFolderOfFile(editor->GetTitle()))
            continue;
        const int result = editor->Save();
        if (showMarks)
            editors.SetEditorModified(editor, editor->GetModified());
        // The others are still saved; the build must not run on what is on disk.
        if (result == 0) {
            ReportWriteFailure(editor->GetTitle(), editor->LastSaveError());
            ok = false;
        }
    }
    return ok;
}

void TBuildController::act_CompileFileMenuExecute() {
    // While a build runs, the command goes straight to RunBuildAction, which stops that build.
    // Saving is skipped, since nothing new is going to be compiled.
    if (BuildThreadRunning()) {
        RunBuildAction("Compile");
        return;
    }
    // Compile writes the active file alone; changes in other open editors of the project do not
    // reach the disk here.
    if (!editors.ActiveEditor() || SaveActiveForBuild() == 0)
        return;
    ClearMessageWindow();
    RunBuildAction("Compile");
}

void TBuildController::act_MakeProjectMenuExecute() {
    if (BuildThreadRunning()) {
        RunBuildAction("Make");
        return;
    }
    // With a project, its open files are saved and one failed write stops the command. Without
    // one, the active file takes the project's place and must exist.
    if (CurrentProject) {
        if (!SaveProjectEditors(true))
            return;
    } else if (!editors.ActiveEditor() || SaveActiveForBuild() == 0) {
        return;
    }
    ClearMessageWindow();
    RunBuildAction("Make");
}

void TBuildController::act_BuildProjectMenuExecute() {
    if (BuildThreadRunning()) {
        RunBuildAction("Build");
        return;
    }
    if (CurrentProject) {
        if (!SaveProjectEditors(true))
            return;
        ClearMessageWindow();
    } else if (!editors.ActiveEditor() || SaveActiveForBuild() == 0) {
        return;
    }
    RunBuildAction("Build");
}

void TBuildController::act_RunMenuExecute() {
    if (BuildThreadRunning()) {
        RunBuildAction("Run");
        return;
    }
    if (!CurrentProject) {
        // A cancelled Save As stops as the failed write does: neither runs an outdated program.
        if (editors.ActiveEditor() && SaveActiveForBuild() != 1)
            return;
        RunBuildAction("Run");
        return;
    }
    // An unmodified project is run as last built: its editors are saved, but no build is started
    // before the program.
    if (!CurrentProject->IsModified()) {
        if (SaveProjectEditors(false))
            RunBuildAction("Run");
        return;
    }
    // A modified project is saved and built; the program runs at the next Run.
    TAction* save = host.Action("act_SaveProjectMenu");
    // The bound Save command is preferred; writing the project file directly is the way out when
    // no handler is bound to it.
    if (save && save->OnExecute)
        save->Execute();
    else if (!CurrentProject->SaveAs(CurrentProject->GetFileName()))
        ReportWriteFailure(CurrentProject->GetFileName(), CurrentProject->LastWriteError());
    // The modified flag tells whether the save worked, whichever way it went: after a failed one
    // the project is still modified and nothing is built. The project is tested again because the
    // Save command may have run any handler.
    if (CurrentProject && !CurrentProject->IsModified())
        act_BuildProjectMenuExecute();
}

// Clean compiles nothing, so no editor is saved first.
void TBuildController::act_CleanExecute() {
    RunBuildAction("Clean");
}

// Unlike ChooseBuilder this loads nothing, asks nothing and sets no default, which is what allows
// the combo's painting to call it.
TBuilderFile* TBuildController::ActiveBuildConfig() const {
    if (IsCurrentVersion2Project())
        return CurrentProject->FindConfig(CurrentProject->GetDefConfig());
    return GlobalBuilder.get();
}

void TBuildController::act_ParametersExecute() {
    TParametersForm dialog(host.DialogOwner());
    dialog.edit_ParaString->setText(QString::fromStdString(host.Parameters()));
    dialog.edit_HostApplication->setText(QString::fromStdString(host.HostApplication()));
    // RunParametersDialog, when set, takes the place of the modal dialog and returns true for
    // accepted. After a cancel neither text is stored.
    if (RunParametersDialog ? !RunParametersDialog(dialog) : dialog.exec() != QDialog::Accepted)
        return;
    host.SetRunParameters(dialog.edit_ParaString->text().toStdString(),
                          dialog.edit_HostApplication->text().toStdString());
}

void TBuildController::act_DebugReleaseExecute() {
    const int index = combo->currentIndex();
    if (index < 0)
        return;
    const std::string text = combo->itemText(index).toStdString();
    // Mode 0 becomes 1 and any other mode becomes 0. The linker receives the compiler's new mode
    // and is not flipped on its own, so both agree afterwards. A second call turns a 0 or 1 back.
    auto invert = [](TBuilderFile& config) {
        const int mode = config.GetCompilerOptions().GetBuildMode() == 0 ? 1 : 0;
        config.GetCompilerOptions().SetBuildMode(mode);
        config.GetLinkerOptions().SetBuildMode(mode);
    };
    if (IsCurrentVersion2Project()) {
        TBuilderFile* config = CurrentProject->FindConfig(CurrentProject->GetDefConfig());
        // The mode is flipped only if the combo shows the default configuration, so the user does
        // not change one that is not on view. The change is made in the project's object; no file
        // is written here.
        if (config && config->GetName() == text) {
            invert(*config);
            combo->update();
        }
        return;
    }
    if (!GlobalBuilder || GlobalBuilder->GetName() != text)
        return;
    invert(*GlobalBuilder);
    std::string xml;
    GlobalBuilder->ToXml(xml);
    // Once the list has been filled, its index leads to the file. Before that the combo holds at
    // most the entry from ShowGlobalConfiguration, which has no path in the list, so the path
    // comes from the configuration's name.
    const std::string path = buildConfigComboFilled && index < static_cast<int>(BuildConfigPaths.size())
                                 ? BuildConfigPaths[index]
                                 : GlobalConfigPath();
    std::string error;
    if (!WriteFileAtomic(path, xml, &error)) {
        // The mode stays as the file has it, and the user learns that the change was not kept.
        invert(*GlobalBuilder);
        ReportWriteFailure(path, error);
    }
    combo->update();
}

// ---------------------------------------------------------------------------------------------------------
// The configuration combo

void TBuildController::FillBuildConfigCombo() {
    buildConfigComboFilled = true;
    BuildConfigPaths.clear();
    // Clearing and adding items changes the current index; the blocker keeps those signals from
    // listeners until the method returns.
    const QSignalBlocker block(combo);
    combo->clear();
    // Stays -1 when no entry matches, and the combo then shows no selection.
    int selected = -1;
    if (IsCurrentVersion2Project()) {
        for (const std::unique_ptr<TBuilderFile>& config : CurrentProject->GetConfigs()) {
            combo->addItem(QString::fromStdString(config->GetName()));
            // For a project the list holds configuration names, not paths. It is filled all the
            // same, so that both kinds of list have one entry for each combo item.
            BuildConfigPaths.push_back(config->GetName());
            if (selected < 0 && config->GetName() == CurrentProject->GetDefConfig())
                selected = combo->count() - 1;
        }
    } else {
        std::vector<std::string> names;
        // Fills names and BuildConfigPaths side by side: entry i of one belongs to entry i of the
        // other, and the combo's index serves for both.
        ScanConfigFiles(names, BuildConfigPaths, JoinPath(host.InstallDir(), "config"), true);
        const std::string active = GlobalConfigPath();
        const bool named = !host.BuildConfigName().empty();
        for (size_t i = 0; i < names.size(); ++i) {
            combo->addItem(QString::fromStdString(names[i]));
            // Entries are matched by path, since the name shown comes from the scan and need not
            // equal the file's name.
            if (selected < 0 && named && !PathsDiffer(BuildConfigPaths[i], active))
                selected = static_cast<int>(i);
        }
    }
    combo->setCurrentIndex(selected);
    combo->update();
}

// Fills the list at the first press; while the flag is set, later presses keep the list, and with
// it the selection.
void TBuildController::combox_BuildConfigDropDown() {
    if (!buildConfigComboFilled)
        FillBuildConfigCombo();
}

void TBuildController::combox_BuildConfigChange(int index) {
    if (index < 0)
        return;
    const std::string text = combo->itemText(index).toStdString();
    if (IsCurrentVersion2Project()) {
        // Picking the entry that is already the default leaves the project untouched.
        if (text != CurrentProject->GetDefConfig())
            CurrentProject->SetDefConfig(text);
    } else if (index < static_cast<int>(BuildConfigPaths.size())) {
        const std::string path = BuildConfigPaths[index];
        std::string name = ExtractFileName(path);
        // Cuts off the four characters of the extension: "Default.cfg" has 11, so the first 7,
        // "Default", remain. A name shorter than four gives an empty one instead of a size that
        // wraps around.
        name = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
        // Choosing the same configuration again does not reload it, which would throw away the
        // object in use.
        if (name != host.BuildConfigName()) {
            host.SetBuildConfigName(name);
            LoadBuilderFile(GlobalBuilder, path);
        }
    }
    combo->update();
    host.RunIdleUpdate();
}

void TBuildController::PaintBuildConfigCombo() {
    QStylePainter painter(combo);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = true;
    const int index = combo->currentIndex();
    const std::string text = index >= 0 ? combo->itemText(index).toStdString() : std::string();
    // The prefix goes into the drawn text alone. The item keeps the plain name, because the change
    // handler and Debug/Release compare it with configuration names.
    option.currentText = QString::fromStdString(BuildConfigPrefix(ActiveBuildConfig(), text) + text);
    // The frame and arrow are drawn first and the label over them.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void TBuildController::RegisterCommands(TCommandRegistry& commands) {
    // One row for each command that starts a build action; the loop below binds them all with the
    // same two handlers, so a new command needs a row and its method.
    struct TBuildCommand {
        const char* action;
        const char* actionName;
        const char* menuItem; // "" for Run
        bool namesProject;    // Make, Build, Clean
        void (TBuildController::*execute)();
    };
    static const TBuildCommand buildCommands[] = {
        {"act_CompileFileMenu", "Compile", "menu_CompileFile", false, &TBuildController::act_CompileFileMenuExecute},
        {"act_MakeProjectMenu", "Make", "menu_MakeProject", true, &TBuildController::act_MakeProjectMenuExecute},
        {"act_BuildProjectMenu", "Build", "menu_BuildProject", true, &TBuildController::act_BuildProjectMenuExecute},
        {"act_RunMenu", "Run", "", false, &TBuildController::act_RunMenuExecute},
        {"act_Clean", "Clean", "menu_Clean", true, &TBuildController::act_CleanExecute},
    };
    for (const TBuildCommand& c : buildCommands) {
        commands.BindAction(
            c.action,
            [this, execute = c.execute](TAction&) {
                // StopBuildThread serves events while it waits; a command given in that time is
                // dropped here, before it saves files or clears the message window.
                if (!stopping)
                    (this->*execute)();
            },
            [this, c](TAction& a) {
                // CanRunAction stands last because it may load a file or ask a question; while a
                // build or the debugger runs it is not reached.
                const bool enabled =
                    !stopping && !BuildThreadRunning() && !host.DebuggerRunning() && CanRunAction(c.actionName);
                a.setEnabled(enabled);
                // Run has no entry of its own to mirror, so enabling the action is all there is to
                // do.
                if (!*c.menuItem)
                    return;
                QAction* item = host.MenuItem(c.menuItem);
                if (!item)
                    return;
                // If the action's text is "Make", the entry reads "Make - demo (project)" with a
                // project named demo, and "Make - main.c (file)" with just that file open. Compile
                // names the file without a suffix, and a disabled entry keeps the plain text.
                std::string caption = a.text().toStdString();
                TEditorForm* editor = editors.ActiveEditor();
                if (enabled && c.namesProject && CurrentProject)
                    caption += " - " + CurrentProject->GetName() + " (project)";
                else if (enabled && editor)
                    caption += " - " + ExtractFileName(editor->FileName) + (c.namesProject ? " (file)" : "");
                // The mirrored entry has no shortcut of its own; Qt menus show the text after a
                // tab in the shortcut column.
                const QString keys = a.shortcut().toString(QKeySequence::NativeText);
                item->setText(QString::fromStdString(caption) + (keys.isEmpty() ? QString() : "\t" + keys));
                item->setEnabled(enabled);
            });
    }
    // Stop is offered only for a running build, and not while the debugger runs.
    commands.Bind(
        "act_StopProgMenu", [this] { act_StopProgMenuExecute(); },
        [this] { return BuildThreadRunning() && !host.DebuggerRunning(); });
    commands.Bind(
        "act_DebugRelease", [this] { act_DebugReleaseExecute(); }, [this] { return combo->count() > 0; });
    commands.Bind(
        "act_Parameters", [this] { act_ParametersExecute(); }, [] { return true; });
    // An index of -1 means that there is no error to go to, so the command is disabled then, as it
    // is without a message window.
    commands.Bind(
        "act_GotoNextError",
        [this] {
            if (messageForm)
                messageForm->GotoNextError();
        },
        [this] { return messageForm && messageForm->LastErrorIndex() != -1; });

    // Compile, Make, Build and Clean go into the Build menu as the window's own entries that mirror them.
    commands.Place("menu_Build", 1, {"act_RunMenu", "act_StopProgMenu"});
    commands.Place("menu_Build", 2, {"menu_CompileFile"});
    commands.Place("menu_Build", 3, {"menu_MakeProject", "menu_BuildProject", "menu_Clean"});
    commands.Place("menu_Build", 4, {"act_DebugRelease"});
    commands.Place("menu_Build", 5, {"act_Parameters"}); // before Build Options
    commands.Place("menu_Search", 5, {"act_GotoNextError"});
    commands.Place("BuildToolBar", 1, {"act_DebugRelease"});
    commands.Place("BuildToolBar", 2,
                   {"act_RunMenu", "act_StopProgMenu", "act_CompileFileMenu", "act_MakeProjectMenu"});
}
