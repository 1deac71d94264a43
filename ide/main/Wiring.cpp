#include "Wiring.h"

#include <QAction>
#include <QTabBar>
#include <QToolBar>

#include "BuildController.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "FindInFilesCommand.h"
#include "FullScreenMode.h"
#include "NavigationCommands.h"
#include "Project.h"
#include "ProjectController.h"
#include "SingleWindows.h"

namespace {

// The main window as each subsystem sees it.
class TEditorsHost : public TFileCommandsHost {
public:
    TEditorsHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    TMdiArea& EditorArea() override { return *form.MdiArea; }
    QToolBar& FileTabBar() override { return *form.ControlBar2; }
    TAction* Action(const char* name) override { return form.Action(name); }
    void RunIdleUpdate() override { form.RunIdleUpdate(); }
    QWidget* DialogOwner() override { return &form; }
    const TFileFilters& Filters() override { return form.Filters(); }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string NewFileType() override { return form.Settings().NewFileType; }
    std::string OpenFileDir() override { return form.Settings().OpenFileDir; }
    void SetOpenFileDir(const std::string& folder) override { form.Settings().OpenFileDir = folder; }
    std::string SettingsStoreFile() override { return form.SettingsStoreFile(); }
    void AddToRecentFiles(const std::string& fileName) override {
        if (form.RecentFiles)
            form.RecentFiles->Add(fileName);
    }
    void ShowModified(bool modified) override { form.ShowModified(modified); }
    bool FullScreen() override { return form.FullScreenMode().FullScreen; }
    void OpenByName(const std::string& file) override { form.OpenDroppedName(file); }
    void AddFileToProject(TEditorForm* editor, const std::string& fileName) override {
        links.Projects->AddFileToProject(editor, fileName);
    }
    TBuilderFile* GlobalBuilder() override {
        auto* build = dynamic_cast<TBuildController*>(links.Build);
        return build ? build->GlobalBuilder.get() : nullptr;
    }

private:
    TMainForm& form;
    TLinks& links;
};

class TProjectsHost : public TProjectHost {
public:
    TProjectsHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    TAction* Action(const char* name) override { return form.Action(name); }
    void RunIdleUpdate() override { form.RunIdleUpdate(); }
    void UpdateTitle() override { form.UpdateTitle(&form); }
    void DrawProgress(int done, int total) override { form.DrawProgress(done, total); }
    QWidget* DialogOwner() override { return &form; }
    const TFileFilters& Filters() override { return form.Filters(); }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string OpenProjectDir() override { return form.Settings().OpenProjectDir; }
    void SetOpenDirs(const std::string& folder) override {
        form.Settings().OpenProjectDir = folder;
        form.Settings().OpenFileDir = folder;
    }
    std::string NewProjectDir() override { return form.Settings().NewProjectDir; }
    std::string NewProjectDirHistory() override { return form.Settings().NewProjectDirHistory; }
    void SetNewProjectDir(const std::string& location, const std::string& history) override {
        form.Settings().NewProjectDir = location;
        form.Settings().NewProjectDirHistory = history;
    }
    void AddRecentProject(const std::string& file) override {
        if (form.RecentProjects)
            form.RecentProjects->Add(file);
    }
    void OpenConverted(const std::string& file) override {
        TWindowMessage message;
        message.Msg = WM_COPYDATA;
        message.Text = file;
        message.HasText = true;
        form.Dispatch(message);
    }
    void CloseMainWindow() override { form.close(); }
    void CurrentProjectChanged() override { links.Build->FillBuildConfigCombo(); }
    void ParseProject() override { links.CodeIntel->ParseProject(); }
    void ResetFunctionView() override { links.CodeIntel->ResetFunctionView(); }
    void ClearFunctionView() override { links.CodeIntel->ClearFunctionView(); }
    void StopDebugger() override { links.Debug->StopDebugger(); }

private:
    TMainForm& form;
    TLinks& links;
};

class TBuildsHost : public TBuildHost {
public:
    TBuildsHost(TMainForm& form, TLinks& links) : form(form), links(links) {}

    TAction* Action(const char* name) override { return form.Action(name); }
    QAction* MenuItem(const char* name) override { return form.findChild<QAction*>(name); }
    void RunIdleUpdate() override { form.RunIdleUpdate(); }
    QComboBox* BuildConfigCombo() override { return form.BuildConfigCombo; }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string Parameters() override { return form.Settings().Parameters; }
    std::string HostApplication() override { return form.Settings().HostApplication; }
    bool BeepWhenDone() override { return form.Settings().BeepWhenDone; }
    bool OutputAllBuild() override { return form.Settings().OutputAllBuild; }
    std::string BuildConfigName() override { return form.Settings().BuildConfigName; }
    void SetBuildConfigName(const std::string& name) override { form.Settings().BuildConfigName = name; }
    std::string SettingsStoreFile() override { return form.SettingsStoreFile(); }
    QRect MessageRect() override {
        const TMainSettings& s = form.Settings();
        return QRect(s.MessageLeft, s.MessageTop, s.MessageWidth, s.MessageHeight);
    }
    void SetMessageRect(const QRect& rect) override {
        TMainSettings& s = form.Settings();
        s.MessageLeft = rect.left();
        s.MessageTop = rect.top();
        s.MessageWidth = rect.width();
        s.MessageHeight = rect.height();
    }
    bool MessageDocked() override { return form.Settings().MessageDocked; }
    void ShowMessageWindow() override {
        if (form.Settings().MessageHidden)
            form.act_ViewMessageExecute();
    }
    bool DebuggerRunning() override { return links.Debug->HasDebugger(); }
    void PostDebugRequest(std::unique_ptr<TDebugInfo> info) override {
        TWindowMessage m;
        m.Msg = WM_QV_DEBUGREQUEST;
        m.Object = std::shared_ptr<TDebugInfo>(std::move(info));
        PostWindowMessage(&form, std::move(m));
    }

private:
    TMainForm& form;
    TLinks& links;
};

// Find in Files as the main window keeps its settings and shows its lines.
class TFindInFilesHostOf : public TFindInFilesHost {
public:
    TFindInFilesHostOf(TMainForm& form, TLinks& links) : form(form), links(links) {}

    TFindInFilesSettings LoadSettings() override {
        const TMainSettings& m = form.Settings();
        return {m.FIFSearchText,    m.FIFSearchTextHistory, m.FIFFileTypes, m.FIFFileTypesHistory,
                m.FIFSearchPath,    m.FIFSearchPathHistory, m.FIFWhere,     m.FIFWholeWordsOnly,
                m.FIFCaseSensitive, m.FIFRegExpr,           m.FIFSubDir};
    }
    void StoreSettings(const TFindInFilesSettings& s) override {
        TMainSettings& m = form.Settings();
        m.FIFSearchText = s.SearchText;
        m.FIFSearchTextHistory = s.SearchTextHistory;
        m.FIFFileTypes = s.FileTypes;
        m.FIFFileTypesHistory = s.FileTypesHistory;
        m.FIFSearchPath = s.SearchPath;
        m.FIFSearchPathHistory = s.SearchPathHistory;
        m.FIFWhere = s.Where;
        m.FIFWholeWordsOnly = s.WholeWordsOnly;
        m.FIFCaseSensitive = s.CaseSensitive;
        m.FIFRegExpr = s.RegExpr;
        m.FIFSubDir = s.SubDir;
    }
    QWidget* DialogOwner() override { return &form; }
    std::string InstallDir() override { return form.Settings().InstallDir; }
    std::string OpenFileDir() override { return form.Settings().OpenFileDir; }
    bool ProjectOpen() override { return CurrentProject != nullptr; }
    std::vector<std::string> OpenFiles() override {
        std::vector<std::string> paths;
        for (TEditorForm* editor : links.Editors->EditorsLastToFirst())
            paths.push_back(editor->GetTitle());
        return paths;
    }
    std::vector<std::string> ProjectFiles() override {
        std::vector<std::string> paths;
        if (CurrentProject)
            CurrentProject->GetFileList("", paths);
        return paths;
    }
    void ClearTab(int tab) override {
        if (!MessageForm)
            return;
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

class TSubsystems : public TWiredSubsystems {
public:
    TSubsystems(TMainForm& form, TLinks& links)
        : editorsHost(form, links), projectsHost(form, links), buildsHost(form, links), findInFilesHost(form, links),
          findInFiles(findInFilesHost) {
        if (TAction* a = form.Action("act_FindInFiles")) {
            a->OnUpdate = [](TAction& action) { action.setEnabled(true); };
            a->OnExecute = [this](TAction&) { findInFiles.Execute(); };
        }
        editors = std::make_unique<TFileCommands>(editorsHost);
        editors->FormCreate();
        links.Editors = editors.get();
        navigation = std::make_unique<TNavigationCommands>(*editors);
        navigation->BindCommands();
        projects = std::make_unique<TProjectController>(projectsHost, *editors);
        editors->SetOpenFilesWatcher(projects.get());
        links.Projects = projects.get();
        build = std::make_unique<TBuildController>(buildsHost, *editors, *editors);
        links.Build = build.get();
    }

    TEditorsHost editorsHost;
    TProjectsHost projectsHost;
    TBuildsHost buildsHost;
    TFindInFilesHostOf findInFilesHost;
    TFindInFilesCommand findInFiles;
    // Freed in the reverse order: the build first (it stops its thread), the editors last.
    std::unique_ptr<TFileCommands> editors;
    std::unique_ptr<TNavigationCommands> navigation;
    std::unique_ptr<TProjectController> projects;
    std::unique_ptr<TBuildController> build;
};

} // namespace

std::unique_ptr<TWiredSubsystems> WireSubsystems(TMainForm& form, TLinks& links) {
    return std::make_unique<TSubsystems>(form, links);
}

TSubsystemObjects Subsystems(TMainForm& form) {
    auto* wired = dynamic_cast<TSubsystems*>(form.Wired());
    if (!wired)
        return {};
    return {wired->editors.get(), wired->projects.get(), wired->build.get(), wired->navigation.get(),
            &wired->findInFiles};
}
