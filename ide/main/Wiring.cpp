/*
 * Builds the program's subsystems and connects them to the main window and to one another. Each
 * controller talks to a small host class that forwards its requests to the form, its settings or
 * another subsystem. TSubsystems owns hosts and controllers; its constructor makes them in
 * dependency order and enters them in the shared TLinks, through which the hosts find subsystems
 * made later than themselves. The destructor first takes back the hooks that point into the
 * object, then the members go in reverse order of declaration.
 */
#include "Wiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QTabBar>
#include <QToolBar>

#include "BuildController.h"
#include "BuilderFile.h"
#include "CodeIntel.h"
#include "CodeIntelHost.h"
#include "ConfigCommands.h"
#include "ConfigHost.h"
#include "CurrentBuilder.h"
#include "DebugController.h"
#include "DebugSupportPlugin.h"
#include "DebugToolBar.h"
#include "DebugWindowDocking.h"
#include "DockSites.h"
#include "EditorForm.h"
#include "EditorProperties.h"
#include "EditorPropertiesForm.h"
#include "EditorSearchCommands.h"
#include "EnvOptionsForm.h"
#include "FileCommands.h"
#include "FindInFilesCommand.h"
#include "FullScreenMode.h"
#include "HelpButton.h"
#include "HelpController.h"
#include "HelpDialogs.h"
#include "HelperfunctionsGui.h"
#include "KeyMapCommands.h"
#include "Language.h"
#include "MainStatusBar.h"
#include "MdiArea.h"
#include "NavigationCommands.h"
#include "NewProjectForm.h"
#include "OptionsCommands.h"
#include "ParserStatusPanel.h"
#include "PrintController.h"
#include "Project.h"
#include "ProjectController.h"
#include "ProjectDialogs.h"
#include "SingleWindows.h"
#include "StatusBar.h"
#include "TitleAndStatus.h"
#include "ToolDialogs.h"
#include "ToolShortCuts.h"
#include "ToolsController.h"

#include <QApplication>
#include <QMenu>

#include "BreakpointsForm.h"
#include "BuildOptionsForm.h"
#include "MessagePropertiesForm.h"
#include "PageSetupForm.h"
#include "Path.h"
#include "PrjCnvtrForm.h"
#include "ProjectSettingsForm.h"
#include "PromptService.h"
#include "SymbolPropertiesForm.h"
#include "VirtualKeys.h"

namespace {

// The main window as each subsystem sees it.
class TEditorsHost : public TFileCommandsHost {
public:
    // The window's parts exist before the wiring runs.
    TEditorsHost(TMainForm& form, TLinks& links)
        : form(form), links(links), area(*form.findChild<TMdiArea*>()), tabBar(*form.ToolBar("ControlBar2")) {}

    TMdiArea& EditorArea() override { return area; }
    QToolBar& FileTabBar() override { return tabBar; }
    TAction* Action(const char* name) override { return form.Action(name); }
    void RunIdleUpdate() override { form.RunIdleUpdate(); }
    QWidget* DialogOwner() override { return &form; }
    const TFileFilters& Filters() override { return form.Filters(); }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string NewFileType() override { return form.Settings().NewFileType; }
    std::string OpenFileDir() override { return form.Settings().Folders.OpenFileDir; }
    // Changes the settings in memory; nothing is written to the store here.
    void SetOpenFileDir(const std::string& folder) override { form.Settings().Folders.OpenFileDir = folder; }
    std::string SettingsStoreFile() override { return form.SettingsStoreFile(); }
    void AddToRecentFiles(const std::string& fileName) override { form.RecentLists().Files().Add(fileName); }
    void ShowModified(bool modified) override { form.StatusBar().ShowModified(modified); }
    bool FullScreen() override { return form.Docking().FullScreenMode().FullScreen; }
    void ExitFullScreen() override { form.Docking().ExitFullScreen(); }
    void OpenByName(const std::string& file) override { form.Opener().OpenDroppedName(file); }
    void OpenChosenName(const std::string& file) override { form.Opener().OpenChosenName(file); }
    void AddFileToProject(TEditorForm* editor, const std::string& fileName) override {
        // links.Projects is read at the time of the call, because the project controller is made
        // after the editors and is not yet there when this host is built.
        links.Projects->AddFileToProject(editor, fileName);
    }
    TBuilderFile* GlobalBuilder() override {
        // The link has a more general type, so the cast gives null while no TBuildController is
        // entered there. Callers must also expect null when the controller holds no global
        // configuration.
        auto* build = dynamic_cast<TBuildController*>(links.Build);
        return build ? build->GlobalBuilder.get() : nullptr;
    }

private:
    TMainForm& form;
    // A reference to the shared table and not a copy, so that entries made later in the wiring are
    // seen here.
    TLinks& links;
    TMdiArea& area;
    QToolBar& tabBar;
};

// Serves the project controller. Requests about settings, title and progress go to the form;
// parsing, debugging and the configuration list go through links, whose entries must be set before
// those calls are made.
class TProjectsHost : public TProjectHost {
public:
    TProjectsHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    TAction* Action(const char* name) override { return form.Action(name); }
    void RunIdleUpdate() override { form.RunIdleUpdate(); }
    void UpdateTitle() override { form.UpdateTitle(&form); }
    void DrawProgress(int done, int total) override { form.StatusBar().DrawProgress(done, total); }
    QWidget* DialogOwner() override { return &form; }
    const TFileFilters& Filters() override { return form.Filters(); }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    TProjectFolders& Folders() override { return form.Settings().Folders; }
    void AddRecentProject(const std::string& file) override { form.RecentLists().Projects().Add(file); }
    void OpenConverted(const std::string& file) override {
        // Sends the converted project's name through the main window's own message dispatch as
        // WM_COPYDATA text, so that the window's handler for that message decides how to open it.
        TWindowMessage message;
        message.Msg = WM_COPYDATA;
        message.Text = file;
        message.HasText = true;
        form.Dispatch(message);
    }
    void CloseMainWindow() override { form.close(); }
    // The list of configurations depends on the current project, so it is filled again whenever
    // the project controller reports a change.
    void CurrentProjectChanged() override { links.Build->FillBuildConfigCombo(); }
    void ParseProject() override { links.CodeIntel->ParseProject(); }
    void ResetFunctionView() override { links.CodeIntel->ResetFunctionView(); }
    void ClearFunctionView() override { links.CodeIntel->ClearFunctionView(); }
    void StopDebugger() override { links.Debug->StopDebugger(); }
    void ParseFile(const std::string& file) override { links.CodeIntel->ParseFile(file); }
    void ShowFileProperties(const std::string& file) override { links.CodeIntel->ShowFileProperties(file); }

private:
    TMainForm& form;
    TLinks& links;
};

// Serves code intelligence, which is made before the editors. It therefore holds a reference to
// the editors pointer, which is still null at that time and is filled in later by TSubsystems.
class TCodeIntelsHost : public TCodeIntelHost {
public:
    TCodeIntelsHost(TMainForm& form, TLinks& links, TFileCommands*& editors)
        : form(form), links(links), editors(editors) {}

    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::vector<TEditorForm*> EditorsLastToFirst() override { return links.Editors->EditorsLastToFirst(); }
    TEditorForm* ActiveEditor() override { return links.Editors->ActiveEditor(); }
    // Answers false until the editors exist, instead of following a null pointer.
    bool IsCppFile(const std::string& fileName) override { return editors && editors->IsCppFile(fileName); }
    // The include folders of the configuration in force, in its order.
    std::vector<std::string> IncludeFolders() override {
        // Stays empty when there are no editors yet or no configuration is in force. Each folder
        // is resolved by GetIncludePath with the install folder.
        std::vector<std::string> folders;
        const TBuilderFile* builder = editors ? GetCurrentBuilder(CurrentProject, editors->GlobalBuilder()) : nullptr;
        if (builder)
            for (int i = 0; i < builder->GetIncPaths().GetPathCount(); ++i)
                folders.push_back(GetIncludePath(builder->GetIncPaths(), i, form.Settings().InstallDir));
        return folders;
    }
    // Follows the pointer without a test, unlike IsCppFile and IncludeFolders, so it may be called
    // only after the editors are made. The same holds for EditorOptions.
    TNavigation& Navigation() override { return *editors; }
    TEditorOptions& EditorOptions() override {
        // The load comes before the reference is handed out, so the caller does not see options
        // that were not read yet.
        editors->LoadEditorOptions();
        return editors->EditorOptions();
    }
    QWidget* DialogOwner() override { return &form; }
    void ParserButtonsChanged() override { form.StatusBar().ParserPanel().Invalidate(); }
    TParserStatusPanel* ParserPanel() override { return &form.StatusBar().ParserPanel(); }
    void AutoSaveStep() override {
        // Tick decides whether this step is due; on the other steps nothing is saved and the hint
        // panel is left alone.
        TAutoSaveSettings& autoSave = form.Settings().AutoSave;
        if (!autoSave.Tick())
            return;
        // Saving comes before the question for a note, since the note is about what this step
        // could not save. With the default text, 3 saved files show "3 file(s) saved
        // automatically."; with none saved and no note the panel keeps its text.
        const int saved = links.Editors->AutoSaveEditors(autoSave.Type != 0);
        // What could not be saved is told in place of the count, one note a period.
        if (const std::string note = links.Editors->NextAutoSaveNote(); !note.empty())
            form.StatusBar().Widget()->SetPanelText(HintPanel, QString::fromStdString(note));
        else if (saved > 0)
            form.StatusBar().Widget()->SetPanelText(
                HintPanel, QString::fromStdString(LanguageText("msg_info", 76045, "%d file(s) saved automatically."))
                               .replace("%d", QString::number(saved)));
    }
    void PostFileParsed(const std::string& fileName, int handle) override {
        // Posted to the parser object instead of calling it, so the caller does not wait for the
        // handling. The handle travels in LParam and the name in Text.
        TWindowMessage m;
        m.Msg = WM_QV_FILEPARSED;
        m.Text = fileName;
        m.HasText = true;
        m.LParam = handle;
        PostWindowMessage(parser, std::move(m));
    }
    void SetFuncSortType(int value) override { form.Settings().FuncSortType = value; }
    void ShowFilePropertiesDialog(const std::string& fileName, const std::vector<std::string>& names) override {
        // The dialog is modal: the call returns when the user closes it, and the dialog is
        // destroyed with the scope.
        TFilePropertiesForm dialog(&form, fileName, names);
        dialog.exec();
    }
    TFuncViewForm* FuncView() override { return FuncViewForm; }

    // The receiver of the parser's messages.
    QObject* parser = nullptr;

private:
    TMainForm& form;
    TLinks& links;
    TFileCommands*& editors;
};

// Serves the build controller. It reads and writes run parameters, configuration name and message
// window place directly in the main settings, and passes debug requests on as posted messages.
class TBuildsHost : public TBuildHost {
public:
    TBuildsHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    TAction* Action(const char* name) override { return form.Action(name); }
    // Looks the item up by its object name; the result is null when the form has no such action,
    // as it is for the combo box below.
    QAction* MenuItem(const char* name) override { return form.findChild<QAction*>(name); }
    void RunIdleUpdate() override { form.RunIdleUpdate(); }
    QComboBox* BuildConfigCombo() override { return form.findChild<QComboBox*>("BuildConfigCombo"); }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string Parameters() override { return form.Settings().Parameters; }
    std::string HostApplication() override { return form.Settings().HostApplication; }
    void SetRunParameters(const std::string& parameters, const std::string& hostApplication) override {
        form.Settings().Parameters = parameters;
        form.Settings().HostApplication = hostApplication;
    }
    QWidget* DialogOwner() override { return &form; }
    bool BeepWhenDone() override { return form.Settings().BeepWhenDone; }
    bool OutputAllBuild() override { return form.Settings().OutputAllBuild; }
    std::string BuildConfigName() override { return form.Settings().BuildConfigName; }
    void SetBuildConfigName(const std::string& name) override { form.Settings().BuildConfigName = name; }
    std::string SettingsStoreFile() override { return form.SettingsStoreFile(); }
    QRect MessageRect() override {
        const TMainSettings& s = form.Settings();
        // The settings keep left, top, width and height, the same four numbers that QRect takes
        // here.
        return QRect(s.MessageLeft, s.MessageTop, s.MessageWidth, s.MessageHeight);
    }
    void SetMessageRect(const QRect& rect) override {
        TMainSettings& s = form.Settings();
        // Stores width and height instead of right and bottom, so that MessageRect gives the same
        // rectangle back. For left 10 and width 200, QRect's right() is 209, and a width taken
        // from the difference would lose one pixel.
        s.MessageLeft = rect.left();
        s.MessageTop = rect.top();
        s.MessageWidth = rect.width();
        s.MessageHeight = rect.height();
    }
    bool MessageDocked() override { return form.Settings().MessageDocked; }
    void ShowMessageWindow() override {
        // The View command runs only while the settings call the window hidden; a window already
        // shown is left as it is.
        if (form.Settings().MessageHidden)
            form.Docking().act_ViewMessageExecute();
    }
    bool DebuggerRunning() override { return links.Debug->HasDebugger(); }
    void PostDebugRequest(std::unique_ptr<TDebugInfo> info) override {
        // The caller gives the request up: it moves into the message as a shared pointer and is
        // freed with the last holder of it, whether or not a handler took it.
        TWindowMessage m;
        m.Msg = WM_QV_DEBUGREQUEST;
        m.Object = std::shared_ptr<TDebugInfo>(std::move(info));
        PostWindowMessage(debugger, std::move(m));
    }

    // The receiver of the debugger's messages.
    QObject* debugger = nullptr;

private:
    TMainForm& form;
    TLinks& links;
};

// The configuration dialogs reach the configurations through the build controller.
class TConfigsHost : public TConfigHost {
public:
    // Binds to the owner's smart pointer and not to its content, because the build controller is
    // made later. The calls below follow it without a test, so they need the finished controller.
    TConfigsHost(TMainForm& form, std::unique_ptr<TBuildController>& build) : form(form), build(build) {}

    std::string InstallDir() override { return form.Settings().InstallDir; }
    int LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path) override {
        return build->LoadBuilderFile(slot, path);
    }
    int SetGlobalBuildConfig(const std::string& name) override { return build->SetGlobalBuildConfig(name); }
    void FillBuildConfigCombo() override { build->FillBuildConfigCombo(); }
    std::string GetParameters() override { return form.Settings().Parameters; }
    std::string LibraryFilter() override { return form.Filters().LibraryFilter; }
    std::string LogFilter() override { return form.Filters().LogFilter; }
    std::string SettingsStoreFile() override { return form.SettingsStoreFile(); }

private:
    TMainForm& form;
    std::unique_ptr<TBuildController>& build;
};

// Serves the debug controller. It reaches the build through a plain pointer that TSubsystems fills
// in, and the editors, the project and the docking through links and the form.
class TDebugsHost : public TDebugHost {
public:
    TDebugsHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    void RunIdleUpdate() override { form.RunIdleUpdate(); }
    void BringMainWindowToFront() override {
        // Acts only when the window is minimized or no window of this program is active, so a
        // dialog in use is not pushed behind the main window.
        if (form.isMinimized() || !QApplication::activeWindow())
            BringWindowToFront(form);
    }
    QWidget* DialogOwner() override { return &form; }
    std::string SettingsStoreFile() override { return form.SettingsStoreFile(); }
    std::string ProgramDir() override { return QCoreApplication::applicationDirPath().toStdString(); }
    bool BuildThreadRunning() override { return links.Build->BuildThreadRunning(); }
    // Without a build controller no action can run, and RunBuildAction then does nothing.
    bool CanRunAction(const std::string& action) override { return build && build->CanRunAction(action); }
    void RunBuildAction(const std::string& action) override {
        if (build)
            build->RunBuildAction(action);
    }
    void SaveProjectForDebug() override {
        // The project file is saved through its menu action, then the changed editors that belong
        // to the project. Changed files outside the project are left unsaved, and the results of
        // the editors' saves are not looked at, so the debug start is not held back here.
        if (links.Projects->CurrentProjectModified())
            if (TAction* save = form.Action("act_SaveProjectMenu"))
                save->trigger();
        for (TEditorForm* editor : links.Editors->EditorsLastToFirst())
            if (editor->IsInProject() && editor->GetModified())
                editor->Save();
    }

    void DebugSessionStarted() override { form.Docking().DebugWindows().SessionStarted(); }
    void ShowDebugWindow(QWidget* window) override { form.Docking().DebugWindows().Show(window); }
    void HideDebugWindow(QWidget* window) override { form.Docking().DebugWindows().Hide(window); }
    bool DebugWindowHidden(QWidget* window) override { return form.Docking().DebugWindows().Hidden(window); }
    void AddMessageLine(const std::string& text) override {
        // The line is dropped when there is no message window.
        if (MessageForm)
            MessageForm->AddLine(text, 0, static_cast<int32_t>(TMessageKind::Desc));
    }
    bool MessageHidden() override { return form.Settings().MessageHidden; }
    void HideMessageWindow() override { form.Docking().HideMessageWindow(); }
    void ShowMessageWindow() override {
        if (form.Settings().MessageHidden)
            form.Docking().act_ViewMessageExecute();
    }
    void ShowInMessageWindow(const std::string& line) override {
        if (!MessageForm)
            return;
        // Shows the window, then selects tab 0, then adds the line to that tab, so the user sees
        // it arrive. Earlier lines stay, unlike in the user tools' method of the same name.
        ShowMessageWindow();
        MessageForm->TabSet->setCurrentIndex(0);
        MessageForm->AddLine(line, 0, static_cast<int32_t>(TMessageKind::Output));
    }

    // Not owned. Set by TSubsystems before the debug controller is made.
    TBuildController* build = nullptr;

private:
    TMainForm& form;
    TLinks& links;
};

// Serves printing: paths come from the settings, and the editor to print is looked up through
// links at each call.
class TPrintsHost : public TPrintHost {
public:
    TPrintsHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    QWidget* DialogOwner() override { return &form; }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string SettingsStoreFile() override { return form.SettingsStoreFile(); }
    TEditorForm* ActiveEditor() override { return links.Editors->ActiveEditor(); }

private:
    TMainForm& form;
    TLinks& links;
};

// Find in Files as the main window keeps its settings and shows its lines.
class TFindInFilesHostOf : public TFindInFilesHost {
public:
    TFindInFilesHostOf(TMainForm& form, TLinks& links) : form(form), links(links) {}

    QWidget* DialogOwner() override { return &form; }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string OpenFileDir() override { return form.Settings().Folders.OpenFileDir; }
    bool ProjectOpen() override { return CurrentProject != nullptr; }
    std::vector<std::string> OpenFiles() override {
        // Collects the editors' titles and not their file names, from the last editor to the
        // first.
        std::vector<std::string> paths;
        for (TEditorForm* editor : links.Editors->EditorsLastToFirst())
            paths.push_back(editor->GetTitle());
        return paths;
    }
    std::vector<std::string> ProjectFiles() override {
        // The list is empty when no project is open.
        std::vector<std::string> paths;
        if (CurrentProject)
            CurrentProject->GetFileList("", paths);
        return paths;
    }
    void ClearTab(int tab) override {
        if (!MessageForm)
            return;
        // The tab is made current before Clear, which is given no tab of its own; in the other
        // order the lines of another tab could go.
        MessageForm->TabSet->setCurrentIndex(tab);
        MessageForm->Clear();
    }
    void AddLine(const std::string& text, int tab, int tag) override {
        if (MessageForm)
            MessageForm->AddLine(text, tab, tag);
    }

private:
    TMainForm& form;
    TLinks& links;
};

// The facts the tool macros stand for, read on the main thread. chooseBuilder: the build configuration that
// the build commands would use now (it may ask whether to use the global one); null when there is none.
TToolMacroValues ToolMacroValuesOf(TMainForm& form, TLinks& links,
                                   const std::function<TBuilderFile*()>& chooseBuilder) {
    // Fields with no source keep their empty defaults: FileName without an active editor, the
    // project fields without a project. The word at the cursor is not set here; the tools' host
    // adds it itself.
    TToolMacroValues v;
    if (TEditorForm* editor = links.Editors->ActiveEditor())
        v.FileName = editor->GetFileName();
    for (TEditorForm* editor : links.Editors->EditorsLastToFirst())
        v.OpenFiles.push_back(editor->GetFileName());
    if (CurrentProject) {
        v.HasProject = true;
        v.ProjectFile = CurrentProject->GetFileName();
        v.ProjectName = CurrentProject->GetName();
        CurrentProject->GetFileList("", v.ProjectFiles);
    }
    // These values stand when there is no project, when its version is "1.0", or when
    // chooseBuilder is empty or returns null. chooseBuilder is called only in the remaining case,
    // so the user is not asked without need.
    v.HostApp = form.Settings().HostApplication;
    v.Parameters = form.Settings().Parameters;
    // A project of a later version than "1.0" runs through its build configuration.
    if (CurrentProject && CurrentProject->GetVersion() != "1.0" && chooseBuilder)
        if (TBuilderFile* config = chooseBuilder()) {
            v.HostApp = config->GetHostApp();
            v.Parameters = config->GetParameters();
        }
    v.InstallDir = form.Settings().InstallDir;
    return v;
}

// Serves the user tools. MacroValues starts from the facts shared with the help commands and adds
// the current word. The public pointers and the function are filled in during wiring and may be
// empty before that.
class TUserToolsHost : public TToolsHost {
public:
    TUserToolsHost(TMainForm& form, TLinks& links, const std::unique_ptr<TDebugController>& debug)
        : form(form), links(links), debug(debug) {}

    std::string InstallDir() override { return form.Settings().InstallDir; }
    QMenu* ToolsMenu() override { return form.Menu("menu_Tools"); }
    QObject* ActionOwner() override { return &form; }
    QWidget* DialogOwner() override { return &form; }
    TToolMacroValues MacroValues() override {
        TToolMacroValues v = ToolMacroValuesOf(form, links, ChooseBuilder);
        // CurrentWord points at a field of the help controller, which is made after the tools;
        // until it is set the word is empty.
        v.Word = CurrentWord ? *CurrentWord : std::string();
        return v;
    }
    // The stored "\Debug" setting, which the debugger reads once and the Environment Options change.
    int PipeBufferSize() override {
        if (!debug)
            return TDebugController::DefaultPipeBufferSize;
        // Has the stored settings read before the field is used; otherwise a tool started before
        // any debugging would get a value that ignores them.
        debug->ReadDebugSettings();
        return debug->PipeBufferSize;
    }
    bool SaveActiveEditor() override {
        // No active editor counts as success, since there is nothing to save. Any result of Save
        // other than 1 counts as failure.
        TEditorForm* editor = links.Editors->ActiveEditor();
        return !editor || editor->Save() == 1;
    }
    bool SaveAllEditors() override {
        // Stops at the first editor that is not saved. Those before it are already saved and stay
        // so.
        for (TEditorForm* editor : links.Editors->EditorsLastToFirst())
            if (editor->Save() != 1)
                return false;
        return true;
    }
    void ShowInMessageWindow(const std::string& text, const std::string& line) override {
        if (!MessageForm)
            return;
        // Tab 0 is selected before Clear, so the old output goes and the new text takes its place.
        // The closing line is added after the text.
        MessageForm->TabSet->setCurrentIndex(0);
        MessageForm->Clear();
        MessageForm->AddText(text, 3);
        MessageForm->AddLine(line, 0, 2);
    }
    void InsertInNewFile(const std::string& text) override {
        // Creating an editor needs the full TFileCommands and not just the link's type. If the
        // cast or the creation gives null, the text is dropped.
        auto* editors = dynamic_cast<TFileCommands*>(links.Editors);
        if (TEditorForm* editor = editors ? editors->CreateEditor(true, true) : nullptr) {
            // Its title in the file tree and the file tab bar, as for any new file.
            editors->ShowOpenedFile(editor->GetTitle());
            editor->SynEditor->SetSelText(text);
        }
    }
    void InsertInActiveEditor(const std::string& text) override {
        if (TEditorForm* editor = links.Editors->ActiveEditor())
            editor->SynEditor->SetSelText(text);
    }
    void CheckChangedFiles() override { links.Editors->CheckChangedFiles(); }
    void Beep() override { QApplication::beep(); }
    // Before the key map is connected no key counts as taken.
    bool KeyTaken(int shortCut) override { return keyMap && keyMap->KeyTaken(shortCut); }

    // None of these is owned. WireToolsAndHelp sets them once the objects behind them exist.
    TKeyMapCommands* keyMap = nullptr;
    const std::string* CurrentWord = nullptr;
    std::function<TBuilderFile*()> ChooseBuilder;

private:
    TMainForm& form;
    TLinks& links;
    const std::unique_ptr<TDebugController>& debug;
};

// Serves the help commands, in the same way as the tools' host. Its key test also looks at the
// tools, so a help entry can be checked against both the key map and the tool menu.
class TUserHelpHost : public THelpHost {
public:
    TUserHelpHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    std::string InstallDir() override { return form.Settings().InstallDir; }
    QMenu* HelpMenu() override { return form.Menu("menu_Help"); }
    QObject* ActionOwner() override { return &form; }
    QWidget* DialogOwner() override { return &form; }
    TToolMacroValues MacroValues() override { return ToolMacroValuesOf(form, links, ChooseBuilder); }
    bool WordAtCursor(std::string& word) override {
        // False means that there is no editor, and word is then untouched. True says only that an
        // editor was asked; the word may still be empty.
        TEditorForm* editor = links.Editors->ActiveEditor();
        if (!editor)
            return false;
        editor->GetWordAtCursor(word);
        return true;
    }
    bool KeyTaken(int shortCut) override {
        if (keyMap && keyMap->KeyTaken(shortCut))
            return true;
        // The tool actions hold Qt key sequences, so the numeric shortcut is converted once before
        // the comparison.
        const QKeySequence key(ShortCutToQtKey(static_cast<TShortCut>(shortCut)));
        for (TAction* action : tools ? tools->ToolActions() : std::vector<TAction*>())
            if (action->shortcut() == key)
                return true;
        return false;
    }

    TKeyMapCommands* keyMap = nullptr;
    TToolsController* tools = nullptr;
    std::function<TBuilderFile*()> ChooseBuilder;

private:
    TMainForm& form;
    TLinks& links;
};

// The Environment Options dialog over the main window's settings, the key map, the debugger's options and the
// tool and help lists.
class TEnvOptionsHostOf : public TEnvOptionsHost {
public:
    // Takes references, so the editors, debugger, key map, tools and help must all exist before
    // this host is made and must outlive it.
    TEnvOptionsHostOf(TMainForm& form, TFileCommands& editors, TDebugController& debug, TKeyMapCommands& keyMap,
                      TToolsController& tools, THelpController& help)
        : form(form), editors(editors), debug(debug), keyMap(keyMap), tools(tools), help(help) {}

    std::string InstallDir() override { return form.Settings().InstallDir; }
    TEnvironmentValues Environment() override {
        const TMainSettings& s = form.Settings();
        // Filled by position, so the order must follow the fields of TEnvironmentValues. Swapping
        // neighbours of the same type, such as the two recent-list limits, would compile without a
        // word.
        return {s.NewFileType,     s.AllowMultiplyInstance, s.MaxRecentFiles, s.MaxRecentProjects, s.AutoSave.Enabled,
                s.AutoSave.Period, s.AutoSave.Type,         s.BeepWhenDone,   s.OutputAllBuild,    s.Language};
    }
    void SetEnvironment(const TEnvironmentValues& v) override {
        TMainSettings& s = form.Settings();
        s.NewFileType = v.NewFileType;
        s.AllowMultiplyInstance = v.AllowMultiplyInstance;
        s.MaxRecentFiles = v.MaxRecentFiles;
        s.MaxRecentProjects = v.MaxRecentProjects;
        s.AutoSave.Enabled = v.AutoSave;
        s.AutoSave.Period = v.AutoSavePeriod;
        s.AutoSave.Type = v.AutoSaveType;
        // Comes after the three automatic-save fields are set, so that the restart works with the
        // new values.
        s.AutoSave.Restart();
        s.BeepWhenDone = v.BeepWhenDone;
        s.OutputAllBuild = v.OutputAllBuild;
        s.Language = v.Language;
    }
    TDebugOptionValues DebugOptions() override {
        // The stored settings are read first, so the dialog opens with them even if the debugger
        // was not used in this run.
        debug.ReadDebugSettings();
        return {debug.ShowDetailInfo(), debug.CaptureOutputDelay, debug.PipeBufferSize};
    }
    void SetDebugOptions(const TDebugOptionValues& v) override {
        // The detail option has a setter while the other two are plain fields; keep to the setter
        // when changing it.
        debug.SetShowDetailInfo(v.ShowDetailInfo);
        debug.CaptureOutputDelay = v.CaptureOutputDelay;
        debug.PipeBufferSize = v.PipeBufferSize;
    }
    // Null tells the dialog that no table is in force. Otherwise the pointer leads into the key
    // map's own table, so do not keep it across a SetKeyMap.
    const std::vector<int32_t>* KeyMap() override { return keyMap.KeyMap ? &*keyMap.KeyMap : nullptr; }
    // A table covers the actions and the editor commands together, hence the sum.
    int KeyGroupCount() override { return keyMap.ActionCount + EditorKeyCommandCount; }
    std::vector<TKeyCommandItem> FillCommandList(const std::vector<int32_t>& table) override {
        return keyMap.FillCommandList(table);
    }
    // Returns the default table without putting it in force; that takes a call of SetKeyMap.
    std::optional<std::vector<int32_t>> LoadDefaultKeyMap() override { return keyMap.LoadKeyMap(true); }
    void SetKeyMap(const std::vector<int32_t>& table) override {
        // The open editors are passed along so that they change at once. Editors created later get
        // their keys through the EditorCreated hook.
        keyMap.SetKeyMap(table, editors.EditorsLastToFirst());
    }
    int FindToolShortCut(int shortCut, std::string& name) override {
        // The leading :: is needed: without it the name would find this method instead of the free
        // function.
        return ::FindToolShortCut(shortCut, tools.Tools(), help.Helps(), name);
    }
    bool ClearToolShortCut(int kind, const std::string& name) override {
        // The callback is told which list lost its key. It saves that list first and rebuilds the
        // menu only after the save succeeded, so on a failed save it reports false and the menu
        // stays as it was.
        return ::ClearToolShortCut(kind, name, tools.Tools(), help.Helps(), [this](int list) {
            if (list == ToolShortCutHolder) {
                if (!tools.SaveTools())
                    return false;
                tools.RebuildToolsMenu();
            } else {
                if (!help.SaveHelps())
                    return false;
                help.RebuildHelpMenu();
            }
            return true;
        });
    }

private:
    TMainForm& form;
    TFileCommands& editors;
    TDebugController& debug;
    TKeyMapCommands& keyMap;
    TToolsController& tools;
    THelpController& help;
};

// Owns the hosts and the controllers. The order of the members matters twice: hosts are bound in
// the initializer list, some to members declared further down, and destruction runs backwards, so
// a controller goes before the host that it calls.
class TSubsystems : public TWiredSubsystems {
public:
    TSubsystems(TMainForm& form, TLinks& links)
        : editorsHost(form, links), projectsHost(form, links), buildsHost(form, links), configsHost(form, build),
          codeIntelHost(form, links, editorsPointer), debugsHost(form, links), printsHost(form, links),
          findInFilesHost(form, links), findInFiles(findInFilesHost, form.Settings().FindInFiles),
          toolsHost(form, links, debug), helpHost(form, links) {
        // Made before the editors, because they are given it as their parse queue. Its host gets
        // the receiver for parser messages right after.
        codeIntel = std::make_unique<TCodeIntel>(codeIntelHost);
        codeIntelHost.parser = codeIntel.get();
        links.CodeIntel = codeIntel.get();
        TCommandRegistry& commands = form.Commands();
        codeIntel->RegisterCommands(commands);
        findInFiles.RegisterCommands(commands);
        editors = std::make_unique<TFileCommands>(editorsHost);
        // From here on the code intelligence host sees the editors. This is done before
        // FormCreate, so that requests raised by the calls below already find them.
        editorsPointer = editors.get();
        editors->SetParseQueue(codeIntel.get());
        editors->FormCreate();
        editors->RegisterCommands(commands);
        links.Editors = editors.get();
        navigation = std::make_unique<TNavigationCommands>(*editors);
        navigation->RegisterCommands(commands);
        // The install folder is passed as a function, so it is read from the settings at each use
        // and not fixed at wiring time.
        editorSearch =
            std::make_unique<TEditorSearchCommands>(*editors, [&form] { return form.Settings().InstallDir; });
        editorSearch->RegisterCommands(commands);
        projects = std::make_unique<TProjectController>(projectsHost, *editors);
        projects->RegisterCommands(commands);
        editors->SetOpenFilesWatcher(projects.get());
        links.Projects = projects.get();
        projects->Hooks.NewProjectDialog = [&form](const TNewProjectRequest& request) {
            // Stays empty when the dialog gives no outcome, which tells the project controller
            // that no project was chosen. The fields are copied by position, so keep their order
            // equal to that of TNewProjectChoice.
            std::optional<TNewProjectChoice> choice;
            if (auto outcome = ExecuteNewProject(&form, request.InstallDir, request.AddToGroupEnabled, request.Location,
                                                 request.LocationHistory))
                choice = TNewProjectChoice{outcome->Location, outcome->LocationHistory, outcome->ProjectFolder,
                                           outcome->ProjectName, outcome->AddToGroup};
            return choice;
        };
        // The editors object is passed twice because it fills two separate parameters, as it does
        // for the debugger below.
        build = std::make_unique<TBuildController>(buildsHost, *editors, *editors);
        build->RegisterCommands(commands);
        links.Build = build.get();
        // The path of the global configuration is asked through a function, so the commands get
        // the value at the moment they run.
        RegisterConfigCommands(commands, &form, configsHost, [this] { return build->GlobalConfigPath(); });
        projects->Hooks.ProjectSettingsDialog = [this, &form] {
            if (CurrentProject)
                ShowProjectSettings(&form, configsHost, *CurrentProject);
        };
        // The debugger's host gets the build before the debugger is made, so its first question
        // about build actions can be answered.
        debugsHost.build = build.get();
        debug = std::make_unique<TDebugController>(debugsHost, *editors, *editors);
        // The tool bar starts at the place that the settings hold: docked or floating, with a
        // position for each case.
        TMainSettings& s = form.Settings();
        debug->ToolBar = std::make_unique<TDebugToolBar>(
            form, *form.ToolBar("DebugToolBar"),
            TDebugToolBarPlace{s.DebugTBDocked, s.DebugTBLeft, s.DebugTBTop, s.DebugTBDockLeft, s.DebugTBDockTop});
        debug->RegisterCommands(commands);
        // Before this point the build's host has no receiver for debug requests.
        buildsHost.debugger = debug.get();
        editors->SetDebugger(debug.get(), MakeDebugSupport);
        links.Debug = debug.get();
        // The options' line preview shows the debugger's gutter glyphs.
        TEditorPropertiesForm::LineGlyphs = [](int line) {
            // A negative index means that the line has no glyph, and the list stays empty.
            std::vector<QPixmap> glyphs;
            if (const int index = PreviewGlyphIndex(line); index >= 0)
                glyphs.push_back(TDebugSupportPlugin::Glyphs().Picture(index));
            return glyphs;
        };
        // This hook is static and keeps a reference to links, so the destructor must clear it.
        // LineGlyphs above captures nothing and can stay.
        TEditorPropertiesForm::ShowSymbolProperties = [&links] { links.CodeIntel->ShowSymbolProperties(); };
        print = std::make_unique<TPrintController>(printsHost);
        print->RegisterCommands(commands);
        // Comes last because it uses the editors, the build and the debugger, and because the key
        // map is built over the commands registered above.
        WireToolsAndHelp(form, links);
    }

    // The key map, the user tools and the help commands.
    void WireToolsAndHelp(TMainForm& form, TLinks& links) {
        // The key map comes first: the hosts of the tools and of the help commands ask it whether
        // a key is taken.
        keyMap = std::make_unique<TKeyMapCommands>(form.Commands().Actions(), form.Settings().InstallDir);
        if (auto table = keyMap->LoadKeyMap(false))
            keyMap->SetKeyMap(*table, editors->EditorsLastToFirst());
        // Editors opened from now on get the key map here; those already open got it from
        // SetKeyMap when a table was found.
        editors->EditorCreated = [this](TEditorForm* editor) { keyMap->ApplyToEditor(editor); };
        toolsHost.keyMap = keyMap.get();
        // The controller is looked up when a tool needs it, so the question that ChooseBuilder may
        // ask appears at that time. The help commands share the function.
        toolsHost.ChooseBuilder = [this] { return build->ChooseBuilder(); };
        helpHost.ChooseBuilder = toolsHost.ChooseBuilder;
        tools = std::make_unique<TToolsController>(toolsHost);
        links.Tools = tools.get();
        // The tools are loaded before the help entries, whose host compares keys with the tool
        // actions.
        tools->LoadTools(JoinPath(form.Settings().InstallDir, "Tools.dat"));
        // Both pointers are set before the help controller is made, so KeyTaken looks at the key
        // map and the tools from the first call.
        helpHost.keyMap = keyMap.get();
        helpHost.tools = tools.get();
        help = std::make_unique<THelpController>(helpHost);
        // Points at a field inside the help controller, so it is valid just as long as that
        // object. The tools' macros read the word from there.
        toolsHost.CurrentWord = &help->CurrentWord;
        links.Help = help.get();
        help->LoadHelps(JoinPath(form.Settings().InstallDir, "Helps.dat"));
        // All five objects exist by now, which the references in this host require.
        envOptionsHost = std::make_unique<TEnvOptionsHostOf>(form, *editors, *debug, *keyMap, *tools, *help);
        RegisterOptionsCommands(form.Commands(), &form, *envOptionsHost, *editors,
                                [&form] { return form.Settings().InstallDir; });
        // Whether the main window answers a shortcut: a command of the key map, a tool or a help entry. Without a
        // keys.dat the commands' designed keys are in force, so the actions are asked too.
        auto inUse = [this](int shortCut) {
            return keyMap->KeyTaken(shortCut) ||
                   IsShortCutUsed(shortCut, keyMap->KeyMap ? &*keyMap->KeyMap : nullptr, tools->Tools(), help->Helps());
        };
        // Both controllers share one test, so a key used by a tool is refused to a help entry and
        // the other way round. It looks at the lists as they are when asked.
        tools->IsShortCutUsed = inUse;
        help->IsShortCutUsed = inUse;
        tools->RegisterCommands(form.Commands());
        help->RegisterCommands(form.Commands());
        // Every dialog's help button.
        DialogHelp = [this](int id) { help->ApplicationHelp(id); };
    }

    // Runs while all members still exist. The hooks are cleared first, then the tools are stopped,
    // and the key map is written last; a failed write is reported and the shutdown goes on.
    ~TSubsystems() override {
        // The build's requests go nowhere once the debugger, freed first, is gone.
        buildsHost.debugger = nullptr;
        // This hook and the next live outside the object. Left in place, a dialog opened later
        // would call into freed memory.
        DialogHelp = nullptr;
        TEditorPropertiesForm::ShowSymbolProperties = nullptr;
        // The key map is destroyed before the editors, so an editor created in between must not
        // reach for it.
        if (editors)
            editors->EditorCreated = nullptr;
        // Running tools are stopped here, while the editors and the debugger that their host
        // reaches are still alive.
        if (tools)
            tools->StopRunningTools();
        // Receives the reason from SaveKeyMap for the message.
        std::string error;
        if (keyMap && !keyMap->SaveKeyMap(&error))
            PromptService().MessageBox("Cannot write keys.dat: " + error, ApplicationTitle(), MB_ICONERROR);
    }

    // Hosts are declared before the controllers that use them, so they are destroyed after them.
    // Keep this order when adding a pair.
    TEditorsHost editorsHost;
    TProjectsHost projectsHost;
    TBuildsHost buildsHost;
    TConfigsHost configsHost;
    // The code intelligence host refers to this very variable, so it must be declared before that
    // host and be null until the editors are made.
    TFileCommands* editorsPointer = nullptr;
    TCodeIntelsHost codeIntelHost;
    // Outlives the editors, whose windows tell it when they go.
    std::unique_ptr<TCodeIntel> codeIntel;
    TDebugsHost debugsHost;
    TPrintsHost printsHost;
    TFindInFilesHostOf findInFilesHost;
    TFindInFilesCommand findInFiles;
    // Freed in the reverse order: the build first (it stops its thread), the editors last.
    std::unique_ptr<TFileCommands> editors;
    std::unique_ptr<TNavigationCommands> navigation;
    std::unique_ptr<TEditorSearchCommands> editorSearch;
    std::unique_ptr<TProjectController> projects;
    std::unique_ptr<TBuildController> build;
    std::unique_ptr<TPrintController> print;
    // Freed first: it ends its session while the editors and the build still serve it.
    std::unique_ptr<TDebugController> debug;
    // Keeps a reference to the debug pointer declared above it, and is destroyed before it.
    TUserToolsHost toolsHost;
    TUserHelpHost helpHost;
    std::unique_ptr<TKeyMapCommands> keyMap;
    std::unique_ptr<TToolsController> tools;
    std::unique_ptr<THelpController> help;
    // Holds references to the editors, debugger, key map, tools and help, so it stands last and is
    // destroyed first.
    std::unique_ptr<TEnvOptionsHostOf> envOptionsHost;
};

} // namespace

// The result owns all subsystems, while links receives plain pointers into it. The caller must
// keep the result as long as links is used.
std::unique_ptr<TWiredSubsystems> WireSubsystems(TMainForm& form, TLinks& links) {
    return std::make_unique<TSubsystems>(form, links);
}

TSubsystemObjects Subsystems(TMainForm& form) {
    // The cast gives null when the form is not wired, or is wired with another kind of object; the
    // result is then empty.
    auto* wired = dynamic_cast<TSubsystems*>(form.Wired());
    if (!wired)
        return {};
    // Filled by position, so the order must match the fields of TSubsystemObjects. The pointers
    // are borrowed and end with the form's wired object. findInFiles is a direct member, hence its
    // address.
    return {wired->editors.get(), wired->projects.get(),   wired->build.get(),  wired->debug.get(),
            wired->print.get(),   wired->navigation.get(), &wired->findInFiles, wired->editorSearch.get()};
}
