// The main window's build commands: choosing the configuration, loading configuration files, the Build menu
// and the Execute tool bar's commands with their update handlers, the configuration combo, Debug/Release,
// the jump to a message's line, and the main window as the build and the message window see it.
#include "BuildCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include "BuildActionThread.h"
#include "BuilderFile.h"
#include "CloseSequence.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "MainForm.h"
#include "Path.h"
#include "Project.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "TextFile.h"

namespace {

// The last configuration file load: shared by every slot, so that a file that keeps failing is reported once.
struct TBuilderFileMemo {
    // Path of the latest load attempt, whether it worked or not. Empty until the first attempt,
    // which LoadBuilderFile takes as nothing to compare with.
    std::string Path;
    // 0 after a load that succeeded, else the code that GetLastError gave for the failed one.
    int Error = 0;
};
TBuilderFileMemo& LoadMemo() {
    static TBuilderFileMemo memo;
    return memo;
}

// The reason is optional: with "a.c" and "disk full" the second paragraph reads "a.c: disk full",
// without a reason just "a.c".
void ReportWriteFailure(const std::string& what, const std::string& reason) {
    std::string text = LanguageText("msg_info", 76003, "Fail to execute the command.") + "\n\n" + what;
    if (!reason.empty())
        text += ": " + reason;
    PromptService().MessageBox(text, ApplicationTitle(), MB_OK | MB_ICONERROR);
}

// Every version other than "1.0" counts as version 2. A true result also proves that
// CurrentProject is set, so callers use it without a further check.
bool IsCurrentVersion2Project() {
    return CurrentProject && CurrentProject->GetVersion() != "1.0";
}

// The real thread behind the main window's handle on it.
class TBuildActionThreadRun : public TBuildRun {
public:
    TBuildActionThreadRun(const std::string& actionName, TBuilderFile* config, TBuildHost& host)
        : thread(std::make_unique<TBuildActionThread>(false, actionName, config, host)) {}
    bool IsTerminated() const override { return thread->IsTerminated(); }
    void Stop() override { thread->Stop(); }
    void WaitFor() override { thread->WaitFor(); }

private:
    std::unique_ptr<TBuildActionThread> thread;
};

// The configuration combo's own drawing (the prefix before the selected item) and its drop-down.
class TComboWatcher : public QObject {
public:
    // The combo becomes the parent and deletes the watcher with itself, so nobody has to keep a
    // pointer to it.
    TComboWatcher(QComboBox* combo, std::function<void()> paint, std::function<void()> dropDown)
        : QObject(combo), paint(std::move(paint)), dropDown(std::move(dropDown)) {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
            // Returning true ends the event here. Otherwise the combo's own painting would follow
            // and cover the text with the prefix.
            paint();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            // The list is filled before the combo sees the press or key, so a popup that opens
            // from it already has its items. The event then goes on to the combo as usual.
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

std::unique_ptr<TBuildRun> StartBuildActionThread(const std::string& actionName, TBuilderFile* config,
                                                  TBuildHost& host) {
    return std::make_unique<TBuildActionThreadRun>(actionName, config, host);
}

// The mode is known for the active configuration alone, so an item of another name gets no prefix.
// With an active "Demo" in build mode 0, the item "Demo" gives "[D] " and the item "Other" gives
// an empty string; any mode but 0 gives "[R] ".
std::string BuildConfigPrefix(const TBuilderFile* active, const std::string& itemText) {
    if (!active || active->GetName() != itemText)
        return "";
    return active->GetCompilerOptions().GetBuildMode() == 0 ? "[D] " : "[R] ";
}

// ---------------------------------------------------------------------------------------------------------
// The hosts

void TMainFormBuildHost::AddText(const std::string& text, int tag) {
    // Without a message window the text is dropped and the build goes on; the two methods below do
    // the same.
    if (MessageForm)
        MessageForm->AddText(text, tag);
}

void TMainFormBuildHost::AddLine(const std::string& text, int page, int tag) {
    if (MessageForm)
        MessageForm->AddLine(text, page, tag);
}

void TMainFormBuildHost::GotoErrorFrom(int index) {
    if (MessageForm)
        MessageForm->GotoErrorFrom(index);
}

std::string TMainFormBuildHost::InstallDir() {
    return form.InstallDir;
}

std::string TMainFormBuildHost::Parameters() {
    return form.GetParameters();
}

std::string TMainFormBuildHost::HostApplication() {
    return form.GetHostApplication();
}

bool TMainFormBuildHost::BeepWhenDone() {
    return form.BeepWhenDone;
}

bool TMainFormBuildHost::OutputAllBuild() {
    return form.OutputAllBuild;
}

void TMainFormBuildHost::Beep() {
    QApplication::beep();
}

std::string TMainFormBuildHost::ActiveEditorTitle() {
    TEditorForm* editor = form.ActiveEditor();
    // Without an open editor the title is empty rather than an error.
    return editor ? editor->GetTitle() : std::string();
}

void TMainFormBuildHost::DebugRequest(std::unique_ptr<TDebugInfo> info) {
    TWindowMessage m;
    m.Msg = WM_QV_DEBUGREQUEST;
    // Ownership moves into the message, so the build thread keeps no hold on the info once it is
    // posted.
    m.Object = std::shared_ptr<TDebugInfo>(std::move(info));
    PostWindowMessage(&form, std::move(m));
}

void TMainFormMessageHost::ShowMessageWindow() {
    // The view command runs only while the window is hidden; a visible window is left as it is.
    if (form.MessageHidden)
        form.act_ViewMessageExecute();
}

bool TMainFormMessageHost::HighlightLine(const std::string& file, int line, int mark) {
    return form.HighlightLine(file, line, mark);
}

void TMainFormMessageHost::SetTrackCursor(bool track) {
    form.TrackCursor = track;
}

std::string TMainFormMessageHost::NavigationBaseFolder() {
    // Empty without a project, so there is no base folder for relative names then.
    return CurrentProject ? ExtractFileDir(CurrentProject->GetFileName()) : std::string();
}

std::string TMainFormMessageHost::RegistryFile() {
    return form.SettingsStoreFile();
}

std::string TMainFormMessageHost::SettingsKey() {
    // The leading colons are needed: inside this method the plain name would mean the method
    // itself, not the global key.
    return ::SettingsKey;
}

QAction* TMainFormMessageHost::GotoNextErrorAction() {
    return form.Action("act_GotoNextError");
}

QRect TMainFormMessageHost::MessageRect() {
    return QRect(form.MessageLeft, form.MessageTop, form.MessageWidth, form.MessageHeight);
}

void TMainFormMessageHost::SetMessageRect(const QRect& rect) {
    // Position and size are stored, not the right and bottom edges. QRect's right edge is left +
    // width - 1, so storing edges would not match what MessageRect builds from these four fields.
    form.MessageLeft = rect.left();
    form.MessageTop = rect.top();
    form.MessageWidth = rect.width();
    form.MessageHeight = rect.height();
}

bool TMainFormMessageHost::MessageDocked() {
    return form.MessageDocked;
}

// ---------------------------------------------------------------------------------------------------------
// Choosing and loading configurations

TBuildHost& TMainForm::BuildHost() {
    // Made at first need and then shared by every build this window starts.
    if (!buildHost)
        buildHost = std::make_unique<TMainFormBuildHost>(*this);
    return *buildHost;
}

void TMainForm::AttachMessageForm(TMessageForm* form) {
    // The main window owns the host and the form gets a plain pointer. A null form still creates
    // the host but attaches nothing.
    if (!messageHost)
        messageHost = std::make_unique<TMainFormMessageHost>(*this);
    if (form)
        form->SetHost(messageHost.get());
}

TEditorForm* TMainForm::ActiveEditor() const {
    return FileCommands ? FileCommands->ActiveEditor() : nullptr;
}

std::string TMainForm::GlobalConfigPath() const {
    // The name "gcc" gives "config/gcc.cfg" below the installation folder. An empty name would
    // give "config/.cfg", so GlobalConfiguration tests the name before it asks for the path.
    return JoinPath(InstallDir, "config/" + BuildConfigName + ".cfg");
}

void TMainForm::LoadGlobalBuilderAtStart() {
    // Without a configuration name there is no global configuration to load (and nothing to report).
    if (settingsLoaded && !BuildConfigName.empty())
        LoadBuilderFile(GlobalBuilder, GlobalConfigPath());
}

// Loads the global configuration on demand and returns null when there is no name or the load
// fails. The main window keeps ownership, and the pointer holds only until the next load into
// GlobalBuilder. Idle updates come here again after a failure; the memo in LoadBuilderFile keeps
// those repeats quiet.
TBuilderFile* TMainForm::GlobalConfiguration() {
    if (!GlobalBuilder) {
        if (BuildConfigName.empty() || !LoadBuilderFile(GlobalBuilder, GlobalConfigPath()))
            return nullptr;
    }
    return GlobalBuilder.get();
}

// Decides which configuration a command uses. No project, or one of version "1.0", means the
// global one; a project with configurations uses its own; a project without any uses the global
// one only after the user has agreed. Null means that the command cannot run.
TBuilderFile* TMainForm::ChooseBuilder() {
    TProject* project = CurrentProject;
    if (!project || project->GetVersion() == "1.0")
        return GlobalConfiguration();
    if (!project->GetConfigs().empty()) {
        // A named default is final: what FindConfig gives is returned as it is, with no fall back
        // to the first configuration.
        if (!project->GetDefConfig().empty())
            return project->FindConfig(project->GetDefConfig());
        // With no default named, the first configuration becomes the default. The combo is filled
        // again so that its selection shows the new choice.
        TBuilderFile* first = project->GetConfigs().front().get();
        project->SetDefConfig(first->GetName());
        FillBuildConfigCombo();
        return first;
    }
    // 0 stands for a refusal or a failed load earlier on, 1 for consent. Both answer without
    // asking; any other value leads to the question.
    if (project->GlobalConfigChoice == 0)
        return nullptr;
    if (project->GlobalConfigChoice == 1)
        return GlobalConfiguration();
    // The question may come from an idle update; while it is open no second one is asked.
    if (askingGlobalChoice)
        return nullptr;
    // The message box serves events while it is open, so idle updates can enter this method again
    // before the answer is there.
    askingGlobalChoice = true;
    const int answer =
        ShowInfoMessage("The project does not contain any Build Configuration to execute the command, do "
                        "you want to use global configuration to build it?",
                        76009, MB_OKCANCEL | MB_ICONQUESTION);
    askingGlobalChoice = false;
    // Consent without a loadable global configuration is stored like a refusal. Otherwise the next
    // idle update would put the same question again.
    if (answer != IDOK || !GlobalConfiguration()) {
        project->GlobalConfigChoice = 0;
        return nullptr;
    }
    project->GlobalConfigChoice = 1;
    return GlobalBuilder.get();
}

// Returns 1 with the new configuration in the slot, or 0. Once a read is attempted the old
// configuration is gone, so pointers taken from the slot earlier are invalid, and after a failed
// read the slot is empty.
int TMainForm::LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path) {
    TBuilderFileMemo& memo = LoadMemo();
    // The path that failed last, with a code from BuilderErrorDamaged up to -1, is not read again
    // and gives no second message. Only one path is remembered: after an attempt at another file,
    // the first one is read and reported anew. A success stores 0, so a good file is read again on
    // request.
    if (!memo.Path.empty() && !PathsDiffer(path, memo.Path) && memo.Error >= BuilderErrorDamaged && memo.Error < 0)
        return 0;
    slot.reset();
    memo.Path = path;
    auto config = std::make_unique<TBuilderFile>();
    if (config->LoadFromFile(path)) {
        memo.Error = 0;
        slot = std::move(config);
        return 1;
    }
    // The three known codes each have their message; any other code fails silently.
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
    default:
        break;
    }
    return 0;
}

// The name is kept even when the load fails; the result tells the caller, 1 for loaded and 0 for
// not.
int TMainForm::SetGlobalBuildConfig(const std::string& name) {
    BuildConfigName = name;
    return LoadBuilderFile(GlobalBuilder, GlobalConfigPath());
}

// Tells whether an action makes sense right now. The configuration must know it, and then either a
// project is open and the action has project steps, or the active editor's file matches the
// action's extensions. Since it goes through ChooseBuilder, a call may load a file or ask the
// user.
bool TMainForm::CanRunAction(const std::string& actionName) {
    TBuilderFile* config = ChooseBuilder();
    if (!config)
        return false;
    std::string extensions;
    bool projectSteps = false;
    if (!config->QueryAction(actionName, extensions, projectSteps))
        return false;
    if (CurrentProject && projectSteps)
        return true;
    TEditorForm* editor = ActiveEditor();
    return editor && MatchFileFilter(editor->FileName, extensions);
}

bool TMainForm::BuildThreadRunning() const {
    // A finished run stays in BuildThread until the next command replaces it, so a set pointer
    // alone does not mean that a build is running.
    return BuildThread && !BuildThread->IsTerminated();
}

// ---------------------------------------------------------------------------------------------------------
// Starting and stopping

void TMainForm::ClearMessageWindow() {
    if (!MessageForm)
        return;
    MessageForm->TabSet->setCurrentIndex(0);
    MessageForm->Clear();
}

// Common end of the build commands: picks the configuration, clears the message window and starts
// the thread. The commands call it during a build as well, to have that build stopped.
void TMainForm::RunBuildAction(const std::string& actionName) {
    if (BuildThreadRunning()) {
        // A second request while a build runs only stops it.
        BuildThread->Stop();
        // Stop only sets the flag and ends the child; the wait makes sure the thread has really
        // ended before the commands are updated.
        BuildThread->WaitFor();
        RunIdleUpdate();
        return;
    }
    // The finished run is freed first, so BuildThread is empty if no configuration is found below.
    BuildThread.reset();
    TBuilderFile* config = ChooseBuilder();
    if (!config)
        return;
    ClearMessageWindow();
    // MakeBuildThread, when set, supplies the run in place of the real thread.
    BuildThread = MakeBuildThread ? MakeBuildThread(actionName, config, BuildHost())
                                  : StartBuildActionThread(actionName, config, BuildHost());
    // The commands follow the thread's end without waiting for the user's next input.
    if (!buildWatch) {
        // One timer serves all builds. It looks every 200 ms and stops itself once the thread has
        // ended, so the commands come back at most about that long after the end.
        buildWatch = new QTimer(this);
        buildWatch->setInterval(200);
        connect(buildWatch, &QTimer::timeout, this, [this] {
            if (!BuildThreadRunning()) {
                buildWatch->stop();
                RunIdleUpdate();
            }
        });
    }
    buildWatch->start();
    // Updates at once, so that the build commands are disabled and Stop is enabled without waiting
    // for the timer.
    RunIdleUpdate();
}

void TMainForm::act_StopProgMenuExecute() {
    // The build may have ended between the last update of the command and this call.
    if (!BuildThreadRunning())
        return;
    BuildThread->Stop();
    BuildThread->WaitFor();
    RunIdleUpdate();
}

// True means that the close may go on: no build was running, or the user agreed and the build has
// been stopped and waited for.
bool TMainForm::StopBuildBeforeClose() {
    if (!BuildThreadRunning())
        return true;
    if (AskStopBuild() != IDOK)
        return false;
    act_StopProgMenuExecute();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The commands

int TMainForm::SaveActiveForBuild() {
    // An active editor is required; each caller tests for one first. The result is that of Save: 0
    // for a failed write, which is reported here, and 1 for a saved file. Compile, Make and Build
    // stop at 0, Run at anything but 1.
    TEditorForm* editor = ActiveEditor();
    const int result = editor->Save();
    // The mark follows the editor's own flag after the save, not the result, so text that could
    // not be written still shows as modified.
    if (FileCommands)
        FileCommands->SetEditorModified(editor, editor->GetModified());
    if (result == 0)
        ReportWriteFailure(editor->GetTitle(), editor->LastSaveError());
    return result;
}

// Saves the open files of the project and returns false if any write failed. Without a project
// there is nothing to save and the result is true.
bool TMainForm::SaveProjectEditors(bool showMarks) {
    bool ok = true;
    if (!FileCommands || !CurrentProject)
        return ok;
    for (TEditorForm* editor : FileCommands->EditorsLastToFirst()) {
        // An editor whose file is not in the project is passed over and keeps its unsaved text.
        if (!CurrentProject->FindFolderOfFile(editor->GetTitle()))
            continue;
        const int result = editor->Save();
        if (showMarks)
            FileCommands->SetEditorModified(editor, editor->GetModified());
        // The others are still saved; the build must not run on what is on disk.
        if (result == 0) {
            ReportWriteFailure(editor->GetTitle(), editor->LastSaveError());
            ok = false;
        }
    }
    return ok;
}

void TMainForm::act_CompileFileMenuExecute() {
    // During a build nothing is saved: RunBuildAction only stops the build then. The other
    // commands begin the same way.
    if (BuildThreadRunning()) {
        RunBuildAction("Compile");
        return;
    }
    if (!ActiveEditor() || SaveActiveForBuild() == 0)
        return;
    // RunBuildAction clears too, but only after it has found a configuration; this clears the old
    // messages in either case.
    ClearMessageWindow();
    RunBuildAction("Compile");
}

void TMainForm::act_MakeProjectMenuExecute() {
    if (BuildThreadRunning()) {
        RunBuildAction("Make");
        return;
    }
    // With a project all of its open files are saved, without one just the active file. A failed
    // write ends the command, since the build reads from disk.
    if (CurrentProject) {
        if (!SaveProjectEditors(true))
            return;
    } else if (!ActiveEditor() || SaveActiveForBuild() == 0) {
        return;
    }
    ClearMessageWindow();
    RunBuildAction("Make");
}

void TMainForm::act_BuildProjectMenuExecute() {
    if (BuildThreadRunning()) {
        RunBuildAction("Build");
        return;
    }
    if (CurrentProject) {
        if (!SaveProjectEditors(true))
            return;
        ClearMessageWindow();
    } else if (!ActiveEditor() || SaveActiveForBuild() == 0) {
        return;
    }
    RunBuildAction("Build");
}

// Without a project, saves the active file and runs. With an unmodified project, saves its files
// and runs. With a modified project, saves and builds but does not run.
void TMainForm::act_RunMenuExecute() {
    if (BuildThreadRunning()) {
        RunBuildAction("Run");
        return;
    }
    // Having no editor open is no obstacle here, unlike in Make and Build: there is just nothing
    // to save.
    if (!CurrentProject) {
        // A cancelled Save As stops as the failed write does: neither runs an outdated program.
        if (ActiveEditor() && SaveActiveForBuild() != 1)
            return;
        RunBuildAction("Run");
        return;
    }
    if (!CurrentProject->IsModified()) {
        // False leaves the modified marks of the editors alone; Make and Build pass true.
        if (SaveProjectEditors(false))
            RunBuildAction("Run");
        return;
    }
    // A modified project is saved and built; the program runs at the next Run.
    TAction* save = Action("act_SaveProjectMenu");
    // The bound save command is preferred; without one the project is written straight to its own
    // file.
    if (save && save->OnExecute)
        save->Execute();
    else if (!CurrentProject->SaveAs(CurrentProject->GetFileName()))
        ReportWriteFailure(CurrentProject->GetFileName(), {});
    // The save command may have failed or been cancelled, which leaves the project modified, so
    // its state is tested again before the build.
    if (CurrentProject && !CurrentProject->IsModified())
        act_BuildProjectMenuExecute();
}

void TMainForm::act_CleanExecute() {
    // Cleaning does not depend on the text in the editors, so nothing is saved first.
    RunBuildAction("Clean");
}

// Neither loads a file nor asks the user, unlike ChooseBuilder, so that painting the combo can
// call it. It may return null.
TBuilderFile* TMainForm::ActiveBuildConfig() const {
    if (IsCurrentVersion2Project())
        return CurrentProject->FindConfig(CurrentProject->GetDefConfig());
    return GlobalBuilder.get();
}

void TMainForm::act_DebugReleaseExecute() {
    const int index = BuildConfigCombo->currentIndex();
    if (index < 0)
        return;
    const std::string text = BuildConfigCombo->itemText(index).toStdString();
    // The linker takes the new compiler mode instead of inverting its own, so the two agree
    // afterwards: compiler 0 and linker 1 both become 1. Any compiler mode but 0 turns into 0.
    auto invert = [](TBuilderFile& config) {
        const int mode = config.GetCompilerOptions().GetBuildMode() == 0 ? 1 : 0;
        config.GetCompilerOptions().SetBuildMode(mode);
        config.GetLinkerOptions().SetBuildMode(mode);
    };
    if (IsCurrentVersion2Project()) {
        TBuilderFile* config = CurrentProject->FindConfig(CurrentProject->GetDefConfig());
        // Only the active configuration is switched, and only when the combo shows it. This branch
        // writes no file, unlike the one for the global configuration below.
        if (config && config->GetName() == text) {
            invert(*config);
            BuildConfigCombo->update();
        }
        return;
    }
    if (!GlobalBuilder || GlobalBuilder->GetName() != text)
        return;
    invert(*GlobalBuilder);
    std::string xml;
    GlobalBuilder->ToXml(xml);
    // Once the combo is filled, the item's index leads to its file. Before that there is no list
    // of paths, and the file follows from the configuration's name.
    const std::string path = buildConfigComboFilled && index < static_cast<int>(BuildConfigPaths.size())
                                 ? BuildConfigPaths[index]
                                 : GlobalConfigPath();
    std::string error;
    if (!WriteFileAtomic(path, xml, &error)) {
        // The mode stays as the file has it, and the user learns that the change was not kept.
        invert(*GlobalBuilder);
        ReportWriteFailure(path, error);
    }
    // The prefix is drawn from the build mode, so the combo has to be painted again.
    BuildConfigCombo->update();
}

// Opens the file and puts the mark on a line of it. False means that the file could not be shown.
bool TMainForm::HighlightLine(const std::string& fileName, int line, int mark) {
    if (!FileCommands || !FileCommands->OpenFile(fileName))
        return false;
    TEditorForm* editor = ActiveEditor();
    if (!editor)
        return false;
    // A line of 0 or less keeps the editor's position and its earlier marked line; only the
    // visibility of the mark changes.
    if (line > 0) {
        editor->MarkedLine = line;
        editor->GotoLine(line);
    }
    editor->MarkedLineVisible = mark != 0;
    // The line is drawn again in both cases, so that the mark appears or goes away.
    if (editor->MarkedLine > 0)
        editor->SynEditor->InvalidateLine(editor->MarkedLine);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The configuration combo

void TMainForm::FillBuildConfigCombo() {
    // Set first, so that combox_BuildConfigDropDown does not fill the list again. Changes that
    // need a new list call this method directly.
    buildConfigComboFilled = true;
    BuildConfigPaths.clear();
    // Clearing and adding items moves the current index. With signals blocked, nobody takes that
    // for a choice by the user.
    const QSignalBlocker block(BuildConfigCombo);
    BuildConfigCombo->clear();
    int selected = -1;
    if (IsCurrentVersion2Project()) {
        for (const std::unique_ptr<TBuilderFile>& config : CurrentProject->GetConfigs()) {
            BuildConfigCombo->addItem(QString::fromStdString(config->GetName()));
            // In a version 2 project the second list holds names instead of paths, which keeps it
            // at one entry for each item of the combo.
            BuildConfigPaths.push_back(config->GetName());
            if (selected < 0 && config->GetName() == CurrentProject->GetDefConfig())
                selected = BuildConfigCombo->count() - 1;
        }
    } else {
        std::vector<std::string> names;
        // Names and paths have to match index for index: the loop below and the combo's handlers
        // look up a path by its item's number.
        ScanConfigFiles(names, BuildConfigPaths, JoinPath(InstallDir, "config"), true);
        const std::string active = GlobalConfigPath();
        for (size_t i = 0; i < names.size(); ++i) {
            BuildConfigCombo->addItem(QString::fromStdString(names[i]));
            // The first file equal to the active path is selected. Without a match the index stays
            // -1 and the combo shows no selection.
            if (selected < 0 && !BuildConfigName.empty() && !PathsDiffer(BuildConfigPaths[i], active))
                selected = static_cast<int>(i);
        }
    }
    BuildConfigCombo->setCurrentIndex(selected);
    BuildConfigCombo->update();
}

void TMainForm::combox_BuildConfigDropDown() {
    // Reached at every press or key on the combo, so the folder is scanned only if no fill has
    // happened yet.
    if (!buildConfigComboFilled)
        FillBuildConfigCombo();
}

void TMainForm::combox_BuildConfigChange(int index) {
    if (index < 0)
        return;
    const std::string text = BuildConfigCombo->itemText(index).toStdString();
    if (IsCurrentVersion2Project()) {
        // Choosing the default again does not set it a second time.
        if (text != CurrentProject->GetDefConfig())
            CurrentProject->SetDefConfig(text);
    } else if (index < static_cast<int>(BuildConfigPaths.size())) {
        const std::string path = BuildConfigPaths[index];
        std::string name = ExtractFileName(path);
        // Drops the last four characters, the ".cfg": "gcc.cfg" has 7, so the first 3 remain,
        // "gcc". The size test keeps the subtraction from wrapping round for a shorter name, which
        // becomes empty.
        name = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
        // Choosing the active configuration again does not reload it. After a failed load the new
        // name stays while GlobalBuilder is empty.
        if (name != BuildConfigName) {
            BuildConfigName = name;
            LoadBuilderFile(GlobalBuilder, path);
        }
    }
    BuildConfigCombo->update();
    // Which commands can run depends on the configuration, so they are updated at once.
    RunIdleUpdate();
}

void TMainForm::PaintBuildConfigCombo() {
    QStylePainter painter(BuildConfigCombo);
    QStyleOptionComboBox option;
    // State, size and palette come from the widget; only the text is set by hand. The prefix
    // exists just in this drawing, so the item stays "gcc" while "[D] gcc" is shown, and comparing
    // item texts with configuration names still works.
    option.initFrom(BuildConfigCombo);
    option.editable = false;
    option.frame = true;
    const int index = BuildConfigCombo->currentIndex();
    const std::string text = index >= 0 ? BuildConfigCombo->itemText(index).toStdString() : std::string();
    option.currentText = QString::fromStdString(BuildConfigPrefix(ActiveBuildConfig(), text) + text);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void TMainForm::FillBuildMenu(QMenu* menu) {
    // Compile, Make, Build and Clean have menu items of their own, whose captions name what they act on.
    auto item = [this, menu](const char* name, const char* actionName) {
        TAction* action = Action(actionName);
        QAction* entry = menu->addAction(action->text());
        // BindBuildCommands finds the entry by this name when it writes the caption. The entry is
        // a separate action, so the long caption stays out of the command's own text.
        entry->setObjectName(name);
        entry->setIcon(action->icon());
        entry->setStatusTip(action->statusTip());
        entry->setEnabled(action->isEnabled());
        // The entry only passes the click on; what happens is defined by the command alone.
        connect(entry, &QAction::triggered, action, [action] { action->Execute(); });
    };
    AddActions(menu, {"act_RunMenu", "act_StopProgMenu", "-"});
    item("menu_CompileFile", "act_CompileFileMenu");
    menu->addSeparator();
    item("menu_MakeProject", "act_MakeProjectMenu");
    item("menu_BuildProject", "act_BuildProjectMenu");
    item("menu_Clean", "act_Clean");
    AddActions(menu, {"-", "act_DebugRelease", "-", "act_Parameters", "act_BuildOptions"});
}

void TMainForm::BindBuildCommands() {
    // One row for each command that starts an action. The rows hold pointers to literals and
    // members, so the handlers below can keep copies of them.
    struct TBuildCommand {
        const char* action;
        const char* actionName;
        const char* menuItem; // "" for Run
        // True where the command works on the whole project when one is open, so the caption names
        // the project instead of the file.
        bool namesProject;    // Make, Build, Clean
        void (TMainForm::*execute)();
    };
    static const TBuildCommand commands[] = {
        {"act_CompileFileMenu", "Compile", "menu_CompileFile", false, &TMainForm::act_CompileFileMenuExecute},
        {"act_MakeProjectMenu", "Make", "menu_MakeProject", true, &TMainForm::act_MakeProjectMenuExecute},
        {"act_BuildProjectMenu", "Build", "menu_BuildProject", true, &TMainForm::act_BuildProjectMenuExecute},
        {"act_RunMenu", "Run", "", false, &TMainForm::act_RunMenuExecute},
        {"act_Clean", "Clean", "menu_Clean", true, &TMainForm::act_CleanExecute},
    };
    for (const TBuildCommand& c : commands) {
        TAction* action = Action(c.action);
        // The member pointer is copied into the handler, which calls it on this window.
        action->OnExecute = [this, execute = c.execute](TAction&) { (this->*execute)(); };
        action->OnUpdate = [this, c](TAction& a) {
            // The order matters: CanRunAction may load a configuration or ask the user, and it is
            // not reached while a build or the debugger is running.
            const bool enabled = !BuildThreadRunning() && !links->HasDebugger() && CanRunAction(c.actionName);
            a.setEnabled(enabled);
            if (!*c.menuItem)
                return;
            QAction* item = findChild<QAction*>(c.menuItem);
            if (!item)
                return;
            // Built anew from the command's text each time, so additions do not pile up. For a
            // project "demo", Make gets " - demo (project)"; without a project and with a.c active
            // it gets " - a.c (file)", and Compile gets " - a.c". A disabled command gets no
            // addition.
            std::string caption = a.text().toStdString();
            TEditorForm* editor = ActiveEditor();
            if (enabled && c.namesProject && CurrentProject)
                caption += " - " + CurrentProject->GetName() + " (project)";
            else if (enabled && editor)
                caption += " - " + ExtractFileName(editor->FileName) + (c.namesProject ? " (file)" : "");
            // Qt shows the text after a tab in the menu's shortcut column. The entry itself has no
            // shortcut, so the keys still belong to the command alone.
            const QString keys = a.shortcut().toString(QKeySequence::NativeText);
            item->setText(QString::fromStdString(caption) + (keys.isEmpty() ? QString() : "\t" + keys));
            item->setEnabled(enabled);
        };
    }
    TAction* stop = Action("act_StopProgMenu");
    // The reverse of the build commands' rule for a running build; a present debugger disables
    // both.
    stop->OnUpdate = [this](TAction& a) { a.setEnabled(BuildThreadRunning() && !links->HasDebugger()); };
    stop->OnExecute = [this](TAction&) { act_StopProgMenuExecute(); };
    TAction* debugRelease = Action("act_DebugRelease");
    debugRelease->OnUpdate = [this](TAction& a) { a.setEnabled(BuildConfigCombo->count() > 0); };
    debugRelease->OnExecute = [this](TAction&) { act_DebugReleaseExecute(); };
    TAction* nextError = Action("act_GotoNextError");
    // An index of -1 means that there is no error to go on from.
    nextError->OnUpdate = [](TAction& a) { a.setEnabled(MessageForm && MessageForm->LastErrorIndex() != -1); };
    nextError->OnExecute = [](TAction&) {
        if (MessageForm)
            MessageForm->GotoNextError();
    };

    BuildConfigCombo->setEnabled(true);
    new TComboWatcher(
        BuildConfigCombo, [this] { PaintBuildConfigCombo(); }, [this] { combox_BuildConfigDropDown(); });
    // Qt sends activated only for a choice by the user, so setting the index from code does not
    // come here.
    connect(BuildConfigCombo, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { combox_BuildConfigChange(index); });
}
