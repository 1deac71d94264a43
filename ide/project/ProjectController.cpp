// The project and project-group operations and the commands of the Project menu.
#include "ProjectController.h"

#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "Action.h"
#include "AsciiText.h"
#include "CommandRegistry.h"
#include "EditorForm.h"
#include "FileFilters.h"
#include "FileTreeForm.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "Path.h"
#include "PrjCnvtrForm.h"
#include "Project.h"
#include "ProjectDialogs.h"
#include "ProjectGroup.h"
#include "PromptService.h"
#include "UserFolders.h"
#include "WaitCursor.h"

// ---------------------------------------------------------------------------------------------------------
// The operations

namespace {

// Where the project and group dialogs start: the folder last used, else the current project's (or the group's
// first project's) folder. Without one Qt would start in the process's working folder.
std::string ProjectDialogFolder(const std::string& lastUsed) {
    if (!lastUsed.empty() && DirectoryExists(lastUsed))
        return lastUsed;
    if (CurrentProject)
        return ExtractFileDir(CurrentProject->GetFileName());
    if (CurrentProjectGroup && !CurrentProjectGroup->GetProjects().empty())
        return ExtractFileDir(CurrentProjectGroup->GetProjects().front()->GetFileName());
    return lastUsed;
}

// A box asked while the hourglass shows gets the normal pointer.
class TNormalCursor {
public:
    TNormalCursor() : active(QApplication::overrideCursor() != nullptr) {
        if (active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~TNormalCursor() {
        if (active)
            QApplication::restoreOverrideCursor();
    }
    TNormalCursor(const TNormalCursor&) = delete;
    TNormalCursor& operator=(const TNormalCursor&) = delete;

private:
    bool active;
};

int Show(int id, const std::string& english, int flags) {
    TNormalCursor cursor;
    return ShowInfoMessage(english, id, flags);
}

int ShowFmt(int id, const std::string& english, int flags, const std::string& arg) {
    TNormalCursor cursor;
    if (CurrentLanguage)
        return CurrentLanguage->ShowMessageFmt(english, id, flags, arg);
    return ShowMessageBox(ReplacePlaceholder(english, arg), flags);
}

// Reports without a text of the language file (situations the original did not report).
void Report(const std::string& format, const std::string& arg, int flags = MB_OK | MB_ICONERROR) {
    TNormalCursor cursor;
    ShowMessageBox(ReplacePlaceholder(format, arg), flags);
}

// A file that could not be written, with the reason the write gave (a full disk, a permission) below.
void ReportWrite(const std::string& format, const std::string& file, const std::string& reason) {
    TNormalCursor cursor;
    std::string text = ReplacePlaceholder(format, file);
    if (!reason.empty())
        text += "\n\n" + reason;
    ShowMessageBox(text, MB_OK | MB_ICONERROR);
}

void DrainQueued(TProjectController& controller) {
    TProjectCommandState& state = controller.State;
    state.DrainScheduled = false;
    while (state.Running == 0 && !state.Queued.empty()) {
        std::function<void()> command = std::move(state.Queued.front());
        state.Queued.pop_front();
        command();
    }
}

void ScheduleDrain(TProjectController& controller) {
    TProjectCommandState& state = controller.State;
    if (state.DrainScheduled || state.Queued.empty())
        return;
    state.DrainScheduled = true;
    QTimer::singleShot(0, &controller, [&controller] { DrainQueued(controller); });
}

// One project operation in progress; the queued requests run after the outermost one.
class TOperationScope {
public:
    explicit TOperationScope(TProjectController& controller) : controller(controller) { ++controller.State.Running; }
    ~TOperationScope() {
        if (--controller.State.Running == 0)
            ScheduleDrain(controller);
    }
    TOperationScope(const TOperationScope&) = delete;
    TOperationScope& operator=(const TOperationScope&) = delete;

private:
    TProjectController& controller;
};

bool Busy(TProjectController& controller, std::function<void()> again) {
    if (!controller.ProjectOperationRunning())
        return false;
    controller.State.Queued.push_back(std::move(again));
    return true;
}

// Puts fresh in the place of the member old, keeping the members' order, the group's modified flag and its
// active project (unless that was old). old is handed back to the caller.
std::unique_ptr<TProject> ReplaceMember(TProjectGroup& group, TProject* old, std::unique_ptr<TProject>& fresh) {
    const bool modified = group.IsModified();
    TProject* active = group.GetActiveProject();
    std::vector<TProject*> order;
    bool from = false;
    for (const auto& p : group.GetProjects()) {
        from = from || p.get() == old;
        if (from)
            order.push_back(p.get());
    }
    std::vector<std::unique_ptr<TProject>> tail;
    for (TProject* p : order)
        tail.push_back(group.RemoveProject(p));
    std::unique_ptr<TProject> replaced;
    if (!tail.empty())
        replaced = std::move(tail.front());
    group.AddProject(fresh);
    for (size_t i = 1; i < tail.size(); ++i)
        group.AddProject(tail[i]);
    group.SetModified(modified);
    if (active && active != old)
        group.SetActiveProject(active);
    return replaced;
}

bool IsMember(TProject* project) {
    if (!CurrentProjectGroup || !project)
        return false;
    for (const auto& p : CurrentProjectGroup->GetProjects())
        if (p.get() == project)
            return true;
    return false;
}

// The operations without the re-entry check; they call one another directly.
class TProjectOperations {
public:
    explicit TProjectOperations(TProjectController& controller) : controller(controller) {}

    TProject* OpenFile(const std::string& path, std::unique_ptr<TProject>* replaced);
    TProject* OpenInGroup(const std::string& path, bool quiet);
    void OpenProject(const std::string& path);
    void OpenGroup(const std::string& path);
    // False when an editor's prompt was cancelled.
    bool CloseEditors(TProject* project);
    void Close(TProject* project);
    void CloseGroup();
    TProject* Activate(TProject* project);
    // A project written away, read from its file again in its place; the new object, or null.
    TProject* ReadAgain(TProject* project);
    void Remove(TProject* project);
    void SaveGroup();

private:
    void DetectProgramKind(TProject& project);
    void AfterCurrentChanged();

    TProjectController& controller;
};

TProject* TProjectOperations::OpenFile(const std::string& path, std::unique_ptr<TProject>* replaced) {
    // The file's first line tells its format.
    const TProjectFileKind kind = SniffProjectFile(path);
    switch (kind) {
    case TProjectFileKind::Missing:
        ShowFmt(76016, "The project file \"%s\" does not exist.", MB_OK | MB_ICONERROR, path);
        return nullptr;
    case TProjectFileKind::Unreadable:
        Report("The project file \"%s\" cannot be read.", path);
        return nullptr;
    case TProjectFileKind::Damaged:
        ShowFmt(76017, "The project file \"%s\" has been damaged.", MB_OK | MB_ICONERROR, path);
        return nullptr;
    default:
        break;
    }
    // An old project may be updated to the current format.
    bool update = false;
    if (kind == TProjectFileKind::OldFormat) {
        int answer = Show(76013,
                          "This is an old version of Quarvel project, do you want it to be updated to a new project "
                          "version?",
                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES)
            update = true;
        else if (answer != IDNO)
            return nullptr;
    }
    // The model reads the file.
    auto project = std::make_unique<TProject>("", path, VersionOfKind(kind), update);
    switch (project->GetErrorCode()) {
    case 0:
        break;
    case ProjectErrorDamaged:
        ShowFmt(76017, "The project file \"%s\" has been damaged.", MB_OK | MB_ICONERROR, path);
        return nullptr;
    case ProjectErrorVersion:
        Show(76018, "This is a higher version of project, current version of Quarvel fails to open it.",
             MB_OK | MB_ICONWARNING);
        return nullptr;
    case ProjectErrorUnreadable:
        Report("The project file \"%s\" cannot be read.", path);
        return nullptr;
    case ProjectErrorOldFormatNames:
        Report("The project file \"%s\" holds folder names that its old version cannot keep. Open it again and "
               "let it be updated to the new project version.",
               path);
        return nullptr;
    default:
        return nullptr;
    }
    // Into the group, which is made when none is open.
    if (!CurrentProjectGroup)
        CurrentProjectGroup = new TProjectGroup();
    TProject* opened = project.get();
    if (TProject* old = CurrentProjectGroup->FindProject(path)) {
        std::unique_ptr<TProject> previous = ReplaceMember(*CurrentProjectGroup, old, project);
        if (replaced)
            *replaced = std::move(previous);
        else if (CurrentProject == old)
            CurrentProject = opened;
    } else {
        CurrentProjectGroup->AddProject(project);
    }
    // The program kind, unless the project has one of the four.
    if ((kind == TProjectFileKind::OldFormat && update) || !IsKnownProjectType(opened->GetType()))
        DetectProgramKind(*opened);
    return opened;
}

void TProjectOperations::DetectProgramKind(TProject& project) {
    std::vector<std::string> files;
    project.GetFileList("", files);
    TProgramKind kind{project.GetType(), "", false};
    bool scanned = false;
    for (const std::string& file : files) {
        if (!IsScannedSourceFile(file))
            continue;
        const int code = controller.DetectSourceKind(file);
        if (code == SourceKindScanFailed) {
            // Without an answer the type is not guessed: it stays as the file has it.
            Report("The program kind of the project \"%s\" could not be detected: " + controller.State.LastScanError +
                       ". Its type is left as it was.",
                   project.GetName(), MB_OK | MB_ICONWARNING);
            return;
        }
        scanned = true;
        kind = ProgramKindOf(code);
        if (kind.Decisive)
            break;
    }
    if (scanned)
        project.SetType(kind.Type);
    project.SetTargetType(scanned ? kind.TargetType : std::string());
}

void TProjectOperations::AfterCurrentChanged() {
    controller.Host().CurrentProjectChanged();
    controller.Editors().UpdateProjectMembership();
    controller.Host().UpdateTitle();
}

TProject* TProjectOperations::OpenInGroup(const std::string& path, bool quiet) {
    // A member, under whatever form of its path, is only activated.
    if (CurrentProjectGroup)
        if (TProject* member = CurrentProjectGroup->FindProject(path))
            return member == CurrentProject ? member : Activate(member);
    // Join the open group, or close it first.
    if (CurrentProjectGroup && !quiet) {
        int answer =
            Show(76008, "Do you want to add this project to current project group?", MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            controller.ProjectCloseAborted = false;
            CloseGroup();
            if (controller.ProjectCloseAborted)
                return nullptr;
        }
    }
    TWaitCursor cursor;
    TProject* project = OpenFile(path, nullptr);
    if (!project)
        return nullptr;
    // Make it current and show it.
    CurrentProject = project;
    controller.FileTree.LoadProject(project);
    CurrentProjectGroup->SetActiveProject(project);
    controller.FileTree.SetActiveProject(project);
    controller.Host().ParseProject();
    controller.Host().ResetFunctionView();
    AfterCurrentChanged();
    // The commands' states follow once the project is shown: their update may ask about the project.
    controller.Host().RunIdleUpdate();
    controller.Host().DrawProgress(0, 0);
    return CurrentProject;
}

void TProjectOperations::OpenProject(const std::string& path) {
    OpenInGroup(path, false);
    if (CurrentProject)
        controller.Host().Folders().SetOpenDirs(ExtractFileDir(path));
}

void TProjectOperations::OpenGroup(const std::string& path) {
    // A folder of that name goes on to the reader, which reports it as unreadable.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ShowFmt(76019, "The project group file \"%s\" does not exist.", MB_OK | MB_ICONERROR, path);
        return;
    }
    if (CurrentProjectGroup) {
        controller.ProjectCloseAborted = false;
        CloseGroup();
        if (controller.ProjectCloseAborted)
            return;
    }
    auto group = std::make_unique<TProjectGroup>(ChangeFileExt(ExtractFileName(path), ""), path);
    switch (group->GetErrorCode()) {
    case 0:
        break;
    case GroupErrorDamaged:
        ShowFmt(76021, "The project group file \"%s\" has been damaged.", MB_OK | MB_ICONERROR, path);
        return;
    case GroupErrorVersion:
        Show(76020, "This is a higher version of project group file, current version of Quarvel fails to open it.",
             MB_OK | MB_ICONWARNING);
        return;
    case GroupErrorUnreadable:
        Report("The project group file \"%s\" cannot be read.", path);
        return;
    default:
        return;
    }
    CurrentProjectGroup = group.release();
    // Every listed project, the active one made current.
    TWaitCursor cursor;
    const std::string active = CurrentProjectGroup->GetActiveProjectPath();
    const std::vector<std::string> paths = CurrentProjectGroup->GetProjectPaths();
    for (const std::string& projectPath : paths) {
        // A file listed twice is one project.
        if (CurrentProjectGroup->FindProject(projectPath))
            continue;
        TProject* project = OpenFile(projectPath, nullptr);
        if (project && !active.empty() && !PathsDiffer(projectPath, active)) {
            CurrentProject = project;
            CurrentProjectGroup->SetActiveProject(project);
            controller.Host().ResetFunctionView();
            controller.Host().CurrentProjectChanged();
        }
    }
    CurrentProjectGroup->SetModified(false);
    controller.FileTree.LoadProjectGroup();
    controller.Host().ParseProject();
    controller.Editors().UpdateProjectMembership();
    controller.Host().UpdateTitle();
    controller.Host().DrawProgress(0, 0);
    controller.Host().RunIdleUpdate();
}

bool TProjectOperations::CloseEditors(TProject* project) {
    // A prompt lets events run: an editor may be gone by the time its turn comes.
    std::vector<QPointer<TEditorForm>> editors;
    for (TEditorForm* editor : controller.Editors().EditorsLastToFirst())
        editors.emplace_back(editor);
    for (const QPointer<TEditorForm>& editor : editors) {
        if (!editor || !project->FindFolderOfFile(editor->GetFileName()))
            continue;
        if (!controller.Editors().CloseEditor(editor))
            return false;
    }
    return true;
}

void TProjectOperations::Close(TProject* project) {
    // Its editors first; any of them may cancel.
    if (!CloseEditors(project)) {
        controller.ProjectCloseAborted = true;
        return;
    }
    // The project's own question, then its final write.
    if (project->IsModified()) {
        int answer =
            ShowFmt(76004, "Save changes to the project \"%s\"?", MB_YESNOCANCEL | MB_ICONQUESTION, project->GetName());
        if (answer != IDYES && answer != IDNO) {
            controller.ProjectCloseAborted = true;
            return;
        }
        // The changes the user wants kept are not dropped by a close that could not write them.
        if (answer == IDYES && !project->SaveAs(project->GetFileName())) {
            ReportWrite("The project file \"%s\" could not be written.", project->GetFileName(),
                        project->LastWriteError());
            controller.ProjectCloseAborted = true;
            return;
        }
    }
    if (!project->Save())
        ReportWrite("The project file \"%s\" could not be written.", project->GetFileName(), project->LastWriteError());
    controller.FileTree.ProjectClosed(project);
    if (project == CurrentProject) {
        CurrentProject = nullptr;
        if (CurrentProjectGroup)
            CurrentProjectGroup->SetActiveProject(nullptr);
        controller.Host().ClearFunctionView();
        controller.Editors().UpdateProjectMembership();
    }
    controller.Host().UpdateTitle();
}

void TProjectOperations::CloseGroup() {
    TProjectGroup* group = CurrentProjectGroup;
    if (!group)
        return;
    // Each project in list order; a cancel leaves those closed so far closed.
    std::vector<TProject*> projects;
    for (const auto& p : group->GetProjects())
        projects.push_back(p.get());
    for (TProject* project : projects) {
        controller.ProjectCloseAborted = false;
        Close(project);
        if (controller.ProjectCloseAborted)
            return;
    }
    // The group's own question.
    if (group->IsModified()) {
        int answer = Show(76014, "Do you want to save the project group?", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES && answer != IDNO) {
            controller.ProjectCloseAborted = true;
            return;
        }
        if (answer == IDYES) {
            SaveGroup();
            if (controller.ProjectCloseAborted)
                return;
        }
    }
    // Written and let go.
    controller.FileTree.Clear();
    const std::string file = group->GetFileName();
    if (!group->Close())
        ReportWrite("The project group \"%s\" could not be written completely.", file.empty() ? group->GetName() : file,
                    group->LastWriteError());
    if (!file.empty())
        controller.Host().AddRecentProject(file);
    CurrentProject = nullptr;
    CurrentProjectGroup = nullptr;
    delete group;
    controller.Editors().UpdateProjectMembership();
    controller.Host().UpdateTitle();
    controller.Host().RunIdleUpdate();
}

TProject* TProjectOperations::Activate(TProject* project) {
    if (!project || project == CurrentProject)
        return project;
    // A project closed earlier has been written away and is read afresh.
    if (project->IsDamaged()) {
        project = ReadAgain(project);
        if (!project)
            return nullptr;
    }
    CurrentProject = project;
    CurrentProjectGroup->SetActiveProject(project);
    controller.FileTree.SetActiveProject(project);
    controller.Host().ParseProject();
    controller.Host().ResetFunctionView();
    AfterCurrentChanged();
    return project;
}

TProject* TProjectOperations::ReadAgain(TProject* project) {
    std::unique_ptr<TProject> old;
    TProject* fresh = OpenFile(project->GetFileName(), &old);
    if (!fresh)
        return nullptr;
    controller.FileTree.LoadProject(fresh);
    return fresh;
}

void TProjectOperations::Remove(TProject* project) {
    if (!IsMember(project))
        return;
    controller.ProjectCloseAborted = false;
    Close(project);
    if (controller.ProjectCloseAborted)
        return;
    std::unique_ptr<TProject> removed = CurrentProjectGroup->RemoveProject(project);
    controller.FileTree.RemoveProject(project);
    if (CurrentProject == project)
        CurrentProject = nullptr;
    removed.reset();
    controller.Host().UpdateTitle();
    controller.Host().RunIdleUpdate();
}

void TProjectOperations::SaveGroup() {
    TProjectGroup* group = CurrentProjectGroup;
    if (!group)
        return;
    // An unsaved group asks for a name.
    std::string name = group->GetFileName();
    if (name.empty()) {
        TFileDialogRequest request;
        request.title = "Save " + group->GetName() + " As";
        request.filter = controller.Host().Filters().SaveProjectGroupFilter;
        request.initialFolder = ProjectDialogFolder(controller.Host().Folders().OpenProjectDir);
        request.proposedFile = ProposedGroupFileName(group->GetName());
        std::optional<std::string> chosen;
        if (controller.Hooks.SaveGroupDialog) {
            chosen = controller.Hooks.SaveGroupDialog(request);
        } else {
            QString file = QFileDialog::getSaveFileName(
                controller.Host().DialogOwner(), QString::fromStdString(request.title),
                QString::fromStdString(JoinPath(request.initialFolder, request.proposedFile)),
                QtNameFilter(request.filter));
            if (!file.isEmpty())
                chosen = file.toStdString();
        }
        if (!chosen || chosen->empty()) {
            controller.ProjectCloseAborted = true;
            return;
        }
        name = WithGroupExtension(*chosen);
        // The dialog confirmed the name the user typed, not the one with the extension added to it.
        if (name != *chosen && FileExists(name) &&
            ShowMessageBox(ReplacePlaceholder("The file \"%s\" already exists. Do you want to replace it?", name),
                           MB_YESNO | MB_ICONQUESTION) != IDYES) {
            controller.ProjectCloseAborted = true;
            return;
        }
    }
    if (!group->SaveAs(name)) {
        ReportWrite("The project group file \"%s\" could not be written.", name, group->LastWriteError());
        controller.ProjectCloseAborted = true;
        return;
    }
    controller.FileTree.UpdateCaptions();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The controller

TProjectController::TProjectController(TProjectHost& host, TEditorLink& editors) : host(host), editors(editors) {
    WireFileTree();
}

TProjectController::~TProjectController() {
    if (fileTreeForm)
        fileTreeForm->SetTree(nullptr);
}

void TProjectController::WireFileTree() {
    TFileTreeHooks& h = FileTree.Hooks;
    h.ParseFile = [this](const std::string& file) { host.ParseFile(file); };
    h.DrawProgress = [this](int done, int total) { host.DrawProgress(done, total); };
    h.IsFileOpen = [this](const std::string& file) {
        for (TEditorForm* editor : editors.EditorsLastToFirst())
            if (!PathsDiffer(editor->GetTitle(), file))
                return true;
        return false;
    };
    h.AddRecentProject = [this](const std::string& file) { host.AddRecentProject(file); };
    h.ReadProjectAgain = [this](TProject* project) { return ReadProjectAgain(project); };
    h.RenameFileTab = [this](const std::string& oldName, const std::string& newName) {
        editors.RenameFileTab(oldName, newName);
    };
    h.RenameEditor = [this](const std::string& oldName, const std::string& newName) {
        for (TEditorForm* editor : editors.EditorsLastToFirst())
            if (!PathsDiffer(editor->GetTitle(), oldName)) {
                editor->SetTitle(newName);
                editor->SetFileName(newName);
                editor->UpdateHighlighter();
                // The new caption and tab would otherwise hide that the changes are still unsaved.
                if (editor->GetModified())
                    editors.SetEditorModified(editor, true);
                return;
            }
    };
}

void TProjectController::AttachFileTree(TFileTreeForm* form) {
    if (fileTreeForm)
        fileTreeForm->SetTree(nullptr);
    fileTreeForm = form;
    if (!form)
        return;
    form->SetTree(&FileTree);
    form->DialogParent = host.DialogOwner();
    // The tree's popup reaches the same operations as the Project menu, which queue themselves while busy.
    TFileTreeForm::TCommands& c = form->Commands;
    // The text of the file opened takes the keys, also when its editor was in front already (nothing activates it).
    c.OpenFile = [this](const std::string& file) {
        if (!editors.OpenFile(file))
            return false;
        editors.FocusActiveEditor();
        return true;
    };
    c.ActivateProject = [this](TProject* p) { ActivateProject(p); };
    c.RemoveProject = [this](TProject* p) { RemoveProject(p); };
    c.CompileFile = [this] { RunAction("act_CompileFileMenu"); };
    c.BuildProject = [this] { RunAction("act_BuildProjectMenu"); };
    c.ProjectSettings = [this] { RunAction("act_ProjectSettingsMenu"); };
    c.ChooseFiles = [this](const std::string& filter, const std::string& folder) {
        return editors.ChooseFiles(filter, folder);
    };
    c.FileFilter = [this] { return editors.GetFileFilter(false); };
    c.ShowFileProperties = [this](const std::string& file) { host.ShowFileProperties(file); };
}

void TProjectController::RunAction(const char* name) {
    if (TAction* action = host.Action(name)) {
        action->Update();
        if (action->isEnabled())
            action->Execute();
    }
}

void TProjectController::AddFileToProject(TEditorForm* editor, const std::string& fileName) {
    TAddToProjectForm dialog(editor ? static_cast<QWidget*>(editor) : host.DialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::string folder;
    const int kind = dialog.GetSelectedFolder(folder);
    FileTree.AddFileToActiveProject(kind, folder, fileName);
}

// ---------------------------------------------------------------------------------------------------------
// Entry points: each one that arrives while another operation is in progress is queued.

bool TProjectController::RunOrQueue(const std::function<void()>& request) {
    if (Busy(*this, request))
        return true;
    request();
    return false;
}

bool TProjectController::CloseProjectGroupOnExit() {
    if (ProjectOperationRunning()) {
        // The window's close came in while a project operation waits: it is tried again afterwards.
        RunOrQueue([this] { host.CloseMainWindow(); });
        return true;
    }
    ProjectCloseAborted = false;
    CloseProjectGroup();
    return ProjectCloseAborted;
}

TProject* TProjectController::OpenProjectInGroup(const std::string& path, bool quiet) {
    if (Busy(*this, [this, path, quiet] { OpenProjectInGroup(path, quiet); }))
        return nullptr;
    TOperationScope scope(*this);
    return TProjectOperations(*this).OpenInGroup(path, quiet);
}

void TProjectController::OpenProject(const std::string& path) {
    if (Busy(*this, [this, path] { OpenProject(path); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).OpenProject(path);
}

TProject* TProjectController::OpenProjectFile(const std::string& path) {
    // A step of the other operations; on its own it is refused while one of them is in progress.
    if (ProjectOperationRunning())
        return nullptr;
    TOperationScope scope(*this);
    return TProjectOperations(*this).OpenFile(path, nullptr);
}

void TProjectController::OpenProjectGroup(const std::string& path) {
    if (Busy(*this, [this, path] { OpenProjectGroup(path); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).OpenGroup(path);
}

void TProjectController::CloseProject(TProject* project) {
    if (Busy(*this, [this, project] {
            if (IsMember(project))
                CloseProject(project);
        }))
        return;
    if (!IsMember(project))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).Close(project);
}

void TProjectController::CloseProjectEditors(TProject* project) {
    if (!project)
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).CloseEditors(project);
}

void TProjectController::CloseProjectGroup() {
    if (Busy(*this, [this] { CloseProjectGroup(); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).CloseGroup();
}

void TProjectController::ActivateProject(TProject* project) {
    if (Busy(*this, [this, project] { ActivateProject(project); }))
        return;
    // A queued request may name a project that has gone meanwhile.
    if (!IsMember(project))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).Activate(project);
}

TProject* TProjectController::ReadProjectAgain(TProject* project) {
    // While another operation waits for the user, the unfolding is tried again after it.
    const std::string file = project->GetFileName();
    if (Busy(*this, [this, file] { FileTree.ExpandWrittenAway(file); }))
        return nullptr;
    if (!IsMember(project))
        return nullptr;
    TOperationScope scope(*this);
    return TProjectOperations(*this).ReadAgain(project);
}

void TProjectController::RemoveProject(TProject* project) {
    if (Busy(*this, [this, project] { RemoveProject(project); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).Remove(project);
}

bool TProjectController::IsFileOpen(const std::string& fileName) {
    for (TEditorForm* editor : editors.EditorsLastToFirst())
        if (!PathsDiffer(editor->GetFileName(), fileName))
            return true;
    return false;
}

int TProjectController::DetectSourceKind(const std::string& path) {
    std::string program = KindScanProgram;
    if (program.empty()) {
        program = JoinPath(QCoreApplication::applicationDirPath().toStdString(), "kindscan");
        if (!FileExists(program))
            program = JoinPath(host.InstallDir(), "kindscan");
    }
    State.LastScanError.clear();
    return RunKindScan(program, path, KindScanTimeoutMs, State.LastScanError);
}

// ---------------------------------------------------------------------------------------------------------
// The commands

void TProjectController::act_NewProjectMenuExecute() {
    if (!Hooks.NewProjectDialog)
        return;
    TNewProjectRequest request;
    request.InstallDir = host.InstallDir();
    request.AddToGroupEnabled = CurrentProjectGroup != nullptr;
    request.Location = host.Folders().NewProjectDir;
    request.LocationHistory = host.Folders().NewProjectDirHistory;
    std::optional<TNewProjectChoice> choice;
    {
        TOperationScope scope(*this);
        choice = Hooks.NewProjectDialog(request);
    }
    if (choice)
        NewProjectCreated(*choice);
}

void TProjectController::NewProjectCreated(const TNewProjectChoice& choice) {
    if (Busy(*this, [this, choice] { NewProjectCreated(choice); }))
        return;
    TOperationScope scope(*this);
    host.Folders().NewProjectDir = choice.Location;
    host.Folders().NewProjectDirHistory = choice.LocationHistory;
    const std::string file = NewProjectFileName(choice.ProjectFolder, choice.ProjectName, UserDocumentsFolder());
    const QPointer<TEditorForm> before = editors.ActiveEditor();
    TProjectOperations operations(*this);
    if (choice.AddToGroup) {
        if (!operations.OpenInGroup(file, true))
            return;
        host.Folders().SetOpenDirs(ExtractFileDir(file));
    } else {
        operations.OpenProject(file);
    }
    // The keys go to the new project, not back to the menu that started the wizard: the text of a file its opening
    // showed, else the project's row in the file tree.
    if (!CurrentProject || PathsDiffer(CurrentProject->GetFileName(), file))
        return;
    if (TEditorForm* shown = editors.ActiveEditor(); shown && shown != before)
        editors.FocusActiveEditor();
    else if (fileTreeForm)
        fileTreeForm->GiveKeysTo(FileTree.FindActiveProjectNode());
}

void TProjectController::act_OpenProjectMenuExecute() {
    TOperationScope scope(*this);
    TFileDialogRequest request;
    request.filter = host.Filters().ProjectFilter;
    request.initialFolder = ProjectDialogFolder(host.Folders().OpenProjectDir);
    std::optional<std::string> chosen = PromptService().OpenFile(request);
    if (!chosen)
        return;
    const std::string ext = ExtractFileExt(*chosen);
    if (SameText(ext, ".qvp"))
        TProjectOperations(*this).OpenProject(*chosen);
    else if (SameText(ext, ".qvpg"))
        TProjectOperations(*this).OpenGroup(*chosen);
}

void TProjectController::act_CloseProjectMenuExecute() {
    if (!CurrentProject)
        return;
    TOperationScope scope(*this);
    host.StopDebugger();
    ProjectCloseAborted = false;
    TProjectOperations operations(*this);
    if (CurrentProjectGroup->GetProjectCount() < 2)
        operations.CloseGroup();
    else
        operations.Close(CurrentProject);
    host.CurrentProjectChanged();
}

void TProjectController::act_SaveProjectMenuExecute() {
    if (!CurrentProject)
        return;
    if (!CurrentProject->SaveAs(CurrentProject->GetFileName()))
        ReportWrite("The project file \"%s\" could not be written.", CurrentProject->GetFileName(),
                    CurrentProject->LastWriteError());
}

void TProjectController::act_AddFilesExecute() {
    if (fileTreeForm && CurrentProject)
        fileTreeForm->AddFilesToProject();
}

void TProjectController::act_AddExistProjectExecute() {
    TOperationScope scope(*this);
    TFileDialogRequest request;
    request.filter = host.Filters().ProjectFilter;
    request.initialFolder = ProjectDialogFolder(host.Folders().OpenProjectDir);
    std::optional<std::string> chosen = PromptService().OpenFile(request);
    if (!chosen)
        return;
    if (TProjectOperations(*this).OpenInGroup(*chosen, true))
        host.Folders().SetOpenDirs(ExtractFileDir(*chosen));
}

void TProjectController::act_OpenProjectGroupExecute() {
    TOperationScope scope(*this);
    TFileDialogRequest request;
    request.filter = host.Filters().ProjectGroupFilter;
    request.initialFolder = ProjectDialogFolder(host.Folders().OpenProjectDir);
    if (std::optional<std::string> chosen = PromptService().OpenFile(request))
        TProjectOperations(*this).OpenGroup(*chosen);
}

void TProjectController::act_SaveProjectGroupExecute() {
    TOperationScope scope(*this);
    TProjectOperations(*this).SaveGroup();
}

void TProjectController::act_CloseProjectGroupExecute() {
    TOperationScope scope(*this);
    ProjectCloseAborted = false;
    TProjectOperations(*this).CloseGroup();
    host.CurrentProjectChanged();
}

void TProjectController::act_ProjectDirectoryExecute() {
    if (!CurrentProject)
        return;
    const std::string folder = ExtractFileDir(CurrentProject->GetFileName());
    bool opened = Hooks.OpenFolder ? Hooks.OpenFolder(folder)
                                   : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    if (!opened)
        Show(76003, "Fail to execute the command.", MB_OK | MB_ICONERROR);
}

void TProjectController::act_ProjectSettingsMenuExecute() {
    if (!CurrentProject)
        return;
    if (CurrentProject->GetVersion() == "1.0") {
        Show(76025,
             "Quarvel apply global configurations to this old version project, to configure the project, please "
             "update to a new version when opening.",
             MB_OK | MB_ICONINFORMATION);
        return;
    }
    TOperationScope scope(*this);
    if (Hooks.ProjectSettingsDialog)
        Hooks.ProjectSettingsDialog();
}

void TProjectController::act_ProjectConverterExecute() {
    std::optional<std::string> converted;
    {
        TOperationScope scope(*this);
        converted = Hooks.ConverterDialog ? Hooks.ConverterDialog()
                                          : ExecuteProjectConverter(host.DialogOwner(), host.InstallDir(),
                                                                    ProjectDialogFolder(host.Folders().OpenProjectDir));
    }
    if (converted)
        host.OpenConverted(*converted);
}

void TProjectController::RegisterCommands(TCommandRegistry& commands) {
    auto bind = [this, &commands](const char* name, std::function<bool()> enabled,
                                  void (TProjectController::*execute)()) {
        commands.Bind(
            name, [this, execute] { RunOrQueue([this, execute] { (this->*execute)(); }); }, std::move(enabled));
    };
    auto always = [] { return true; };
    auto project = [] { return CurrentProject != nullptr; };
    auto group = [] { return CurrentProjectGroup != nullptr; };
    bind(
        "act_NewProjectMenu", [this] { return bool(Hooks.NewProjectDialog); },
        &TProjectController::act_NewProjectMenuExecute);
    bind("act_OpenProjectMenu", always, &TProjectController::act_OpenProjectMenuExecute);
    bind("act_CloseProjectMenu", project, &TProjectController::act_CloseProjectMenuExecute);
    bind("act_SaveProjectMenu", project, &TProjectController::act_SaveProjectMenuExecute);
    bind("act_AddFiles", project, &TProjectController::act_AddFilesExecute);
    bind("act_AddExistProject", group, &TProjectController::act_AddExistProjectExecute);
    bind("act_OpenProjectGroup", always, &TProjectController::act_OpenProjectGroupExecute);
    bind("act_SaveProjectGroup", group, &TProjectController::act_SaveProjectGroupExecute);
    bind("act_CloseProjectGroup", group, &TProjectController::act_CloseProjectGroupExecute);
    bind("act_ProjectDirectory", project, &TProjectController::act_ProjectDirectoryExecute);
    // Settings of a "1.0" project only explain why there are none; others need the settings dialog.
    bind(
        "act_ProjectSettingsMenu",
        [this] {
            return CurrentProject && (CurrentProject->GetVersion() == "1.0" || bool(Hooks.ProjectSettingsDialog));
        },
        &TProjectController::act_ProjectSettingsMenuExecute);
    bind("act_ProjectConverter", always, &TProjectController::act_ProjectConverterExecute);

    commands.Place("menu_Project", 1, {"act_NewProjectMenu", "act_OpenProjectMenu", "act_CloseProjectMenu"});
    commands.Place("menu_Project", 2, {"act_SaveProjectMenu", "act_AddFiles"});
    commands.Place("menu_Project", 3,
                   {"act_AddExistProject", "act_OpenProjectGroup", "act_SaveProjectGroup", "act_CloseProjectGroup"});
    commands.Place("menu_Project", 4, {"act_ProjectDirectory", "act_ProjectSettingsMenu"});
    commands.Place("menu_Tools", 2, {"act_ProjectConverter"}, 1); // after the Code Parser submenu
    commands.Place("StandardToolBar", 5, {"act_OpenProjectMenu", "act_NewProjectMenu"});
}
