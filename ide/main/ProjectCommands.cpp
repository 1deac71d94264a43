// The project and project-group operations of the main window and the commands of the Project menu.
#include "ProjectCommands.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

#include "AsciiText.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "MainForm.h"
#include "MainThreadWait.h"
#include "Path.h"
#include "Process.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "SingleWindows.h"
#include "WaitCursor.h"

// ---------------------------------------------------------------------------------------------------------
// Plain logic

TProjectFileKind SniffProjectFile(const std::string& path) {
    // Existence is asked apart from FileExists, so that a name that is there but fails that test
    // is told as Unreadable and not as Missing, which has another message. With the error_code
    // form a failing lookup does not throw; it counts as missing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return TProjectFileKind::Missing;
    if (!FileExists(path))
        return TProjectFileKind::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TProjectFileKind::Unreadable;
    // The first line alone decides, and its mark has to be the very first byte: "[Project]" gives
    // OldFormat, "<project>" gives XmlFormat, and a line that starts with a blank gives Damaged.
    std::string line;
    std::getline(in, line);
    // An empty file sets the stream's fail and end bits but not bad, so it passes here and ends as
    // Damaged by the length test below.
    if (in.bad())
        return TProjectFileKind::Unreadable;
    // A text stream hands the line over without its carriage return.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() < 2)
        return TProjectFileKind::Damaged;
    if (line[0] == '[')
        return TProjectFileKind::OldFormat;
    if (line[0] == '<')
        return TProjectFileKind::XmlFormat;
    return TProjectFileKind::Damaged;
}

// OpenFile hands this text to the TProject constructor. The kinds that give an empty one have been
// turned away there before.
std::string VersionOfKind(TProjectFileKind kind) {
    switch (kind) {
    case TProjectFileKind::OldFormat:
        return "1.0";
    case TProjectFileKind::XmlFormat:
        return "2.0";
    default:
        return {};
    }
}

// Decides which files DetectProgramKind gives to the scanner; a header or a resource script in the
// project is passed over.
bool IsScannedSourceFile(const std::string& path) {
    const std::string ext = ExtractFileExt(path);
    for (const char* known : {".c", ".cpp", ".cxx", ".c++", ".cc"})
        if (SameText(ext, known))
            return true;
    return false;
}

// A type outside these four, the empty one included, makes OpenFile detect the program kind.
bool IsKnownProjectType(const std::string& type) {
    for (const char* known : {"CUI", "GUI", "DLL", "LIB"})
        if (SameText(type, known))
            return true;
    return false;
}

// A decisive kind ends the search over a project's files. The library kind stands for any other
// code, such as the -1 of RunKindScan, and stays provisional: a later source file can still
// replace it.
TProgramKind ProgramKindOf(int code) {
    switch (code) {
    case 0:
        return {"CUI", "exe", true};
    case 1:
        return {"GUI", "exe", true};
    case 2:
        return {"DLL", "dll", true};
    default:
        return {"LIB", "lib", false};
    }
}

// Gives the scanner's exit code when it is 0 to 2 and -1 for any other normal exit.
// SourceKindScanFailed, with error filled, means there was no answer: no start, no end in time, or
// an end by a signal. A negative timeoutMs waits without limit.
int RunKindScan(const std::string& program, const std::string& source, int timeoutMs, std::string& error) {
    TProcess process;
    TProcessOptions options;
    options.collectLimit = 4096;
    if (!process.Start({program, source}, {}, options)) {
        error = process.Error();
        return SourceKindScanFailed;
    }
    QElapsedTimer clock;
    clock.start();
    // The window stays responsive while the scanner runs; a scanner that hangs is given up on.
    WaitServing([&] { return !process.Running() || (timeoutMs >= 0 && clock.elapsed() > timeoutMs); });
    // The wait ends for either of two reasons, so the process itself is asked again: a scanner
    // that finished just as the time ran out still counts as having answered. Wait after Kill lets
    // the process end before the object goes.
    if (process.Running()) {
        process.Kill();
        process.Wait();
        // The seconds are cut to four characters: 5000 ms gives "5.000000" and shows as "5.00",
        // 15000 ms shows as "15.0".
        error = "kindscan did not answer within " + std::to_string(timeoutMs / 1000.0).substr(0, 4) + " s";
        return SourceKindScanFailed;
    }
    process.Wait();
    if (process.Signaled()) {
        // The exit code of a signalled process is read as 128 plus the signal, so 139 is reported
        // as signal 11.
        error = "kindscan ended abnormally (signal " + std::to_string(process.ExitCode() - 128) + ")";
        return SourceKindScanFailed;
    }
    const int code = process.ExitCode();
    // An exit code of 3 gives -1, which ProgramKindOf turns into a library; that is an answer and
    // not a failure.
    return code >= 0 && code <= 2 ? code : -1;
}

std::string ProposedGroupFileName(const std::string& groupName) {
    return groupName + ".qvpg";
}

std::string WithGroupExtension(const std::string& chosen) {
    // "team" becomes "team.qvpg" and "team.old" becomes "team.old.qvpg"; a name that has the
    // extension already stays as it is.
    return SameText(ExtractFileExt(chosen), ".qvpg") ? chosen : chosen + ".qvpg";
}

std::string NewProjectFileName(const std::string& projectFolder, const std::string& projectName,
                               const std::string& documentsFolder) {
    // All trailing separators go and one slash is put back, so "work//" and "work" give the same
    // path and "/" stays the root. With the documents folder "/docs", the folder "work" and the
    // name "app" give "/docs/work/app.qvp"; an absolute project folder ignores the documents
    // folder.
    std::string folder = projectFolder;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    folder += '/';
    if (!IsAbsolutePath(folder) && !documentsFolder.empty())
        folder = IncludeTrailingPathDelimiter(documentsFolder) + folder;
    return NormalizePath(folder + projectName + ".qvp");
}

// ---------------------------------------------------------------------------------------------------------
// The operations

namespace {

// A box asked while the hourglass shows gets the normal pointer.
class TNormalCursor {
public:
    // Override cursors form a stack. The object remembers whether it pushed one, because a restore
    // without a push would take away a cursor that somebody else set.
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
    // The arrow stays until the box is answered; the destructor then brings the hourglass back for
    // the rest of the operation.
    TNormalCursor cursor;
    return ShowInfoMessage(english, id, flags);
}

int ShowFmt(int id, const std::string& english, int flags, const std::string& arg) {
    TNormalCursor cursor;
    // Without a loaded language the English text is shown, with the same argument put in place of
    // its placeholder.
    if (CurrentLanguage)
        return CurrentLanguage->ShowMessageFmt(english, id, flags, arg);
    return ShowMessageBox(ReplacePlaceholder(english, arg), flags);
}

// Reports without a text of the language file (situations the original did not report).
void Report(const std::string& format, const std::string& arg, int flags = MB_OK | MB_ICONERROR) {
    TNormalCursor cursor;
    ShowMessageBox(ReplacePlaceholder(format, arg), flags);
}

void DrainQueued(TMainForm& form) {
    TProjectCommandState& state = form.ProjectState;
    // Cleared before anything runs, so that an operation ending inside one of the commands can
    // schedule the next drain.
    state.DrainScheduled = false;
    // When the timer fires in the nested event loop of an operation, Running is above zero and
    // nothing is taken; the end of that operation schedules a new drain. Otherwise the requests
    // run in the order they came.
    while (state.Running == 0 && !state.Queued.empty()) {
        // Taken off the queue before it runs, because the command may itself add requests.
        std::function<void()> command = std::move(state.Queued.front());
        state.Queued.pop_front();
        command();
    }
}

void ScheduleDrain(TMainForm& form) {
    TProjectCommandState& state = form.ProjectState;
    // One pending timer is enough, since a drain goes through the whole queue.
    if (state.DrainScheduled || state.Queued.empty())
        return;
    state.DrainScheduled = true;
    // The zero timer lets the present call stack unwind first, so queued commands do not run
    // inside the destructor of TOperationScope. With form as its context the timer is dropped when
    // the form goes, and the captured reference is not used after that.
    QTimer::singleShot(0, &form, [&form] { DrainQueued(form); });
}

// One project operation in progress; the queued requests run after the outermost one.
class TOperationScope {
public:
    // Counted rather than flagged, because scopes nest: CloseProjectEditors can be called while
    // another operation holds one.
    explicit TOperationScope(TMainForm& form) : form(form) { ++form.ProjectState.Running; }
    ~TOperationScope() {
        if (--form.ProjectState.Running == 0)
            ScheduleDrain(form);
    }
    TOperationScope(const TOperationScope&) = delete;
    TOperationScope& operator=(const TOperationScope&) = delete;

private:
    TMainForm& form;
};

// True means the request now waits in the queue and the caller has to return without acting. The
// closure usually calls the same entry point again, which then repeats this check.
bool Busy(TMainForm& form, std::function<void()> again) {
    if (!form.ProjectOperationRunning())
        return false;
    form.ProjectState.Queued.push_back(std::move(again));
    return true;
}

void LetPendingMessagesRun() {
    // Input handled here can start further project commands. The operations that call this run
    // under a TOperationScope, so such commands are queued and do not change the group halfway
    // through.
    QApplication::processEvents();
}

void Run(const std::function<void()>& hook) {
    // The hooks are optional; one that is not set is skipped.
    if (hook)
        hook();
}

// Puts fresh in the place of the member old, keeping the members' order, the group's modified flag and its
// active project (unless that was old). old is handed back to the caller.
std::unique_ptr<TProject> ReplaceMember(TProjectGroup& group, TProject* old, std::unique_ptr<TProject>& fresh) {
    // The group is changed by removing and appending, so old and all members after it are taken
    // out and put back behind fresh. With A, B, C, D and B replaced, B, C and D come out, then
    // fresh, C and D go in. If old is no member, fresh is appended and the result is null.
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
    // The first one taken out is old itself; it goes to the caller, and the loop below therefore
    // starts at 1.
    if (!tail.empty())
        replaced = std::move(tail.front());
    group.AddProject(fresh);
    for (size_t i = 1; i < tail.size(); ++i)
        group.AddProject(tail[i]);
    // A swap of objects is no change the user made to the group, so whatever the removals and
    // additions did to the flag is undone.
    group.SetModified(modified);
    if (active && active != old)
        group.SetActiveProject(active);
    return replaced;
}

// Compares addresses and never follows project, so it may be asked about a pointer whose project
// has been deleted meanwhile. Queued requests depend on that.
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
    // Holds nothing but the form, so a temporary object is enough for one call. The caller has to
    // hold a TOperationScope for as long as the operation runs.
    explicit TProjectOperations(TMainForm& form) : form(form) {}

    // Gives null when the project was not opened. A member with the same path is replaced by the
    // newly read object; the old one goes to replaced when that is given and is destroyed
    // otherwise.
    TProject* OpenFile(const std::string& path, std::unique_ptr<TProject>* replaced);
    TProject* OpenInGroup(const std::string& path, bool quiet);
    void OpenProject(const std::string& path);
    void OpenGroup(const std::string& path);
    void CloseEditors(TProject* project);
    void Close(TProject* project);
    void CloseGroup();
    TProject* Activate(TProject* project);
    void Remove(TProject* project);
    void SaveGroup();

private:
    void DetectProgramKind(TProject& project);
    void AfterCurrentChanged();

    TMainForm& form;
};

TProject* TProjectOperations::OpenFile(const std::string& path, std::unique_ptr<TProject>* replaced) {
    // The file's first line tells its format.
    const TProjectFileKind kind = SniffProjectFile(path);
    // These kinds end here, before a group is made, so a failed open leaves no empty group behind.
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
    // Yes opens and updates the project, No opens it in its old format, and anything else, such as
    // closing the box, gives up without opening.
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
    default:
        return nullptr;
    }
    // Into the group, which is made when none is open.
    if (!CurrentProjectGroup)
        CurrentProjectGroup = new TProjectGroup();
    // The plain pointer is taken now, because ownership passes on below and project can no longer
    // be asked for it.
    TProject* opened = project.get();
    if (TProject* old = CurrentProjectGroup->FindProject(path)) {
        // Without replaced the old object dies at the end of this block, so CurrentProject is
        // moved to the new one here. A caller that passes replaced has to do that itself, as
        // Activate does.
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
    // Starts from the type the file has, so that nothing is lost when the project holds no source
    // to scan.
    TProgramKind kind{project.GetType(), "", false};
    bool scanned = false;
    for (const std::string& file : files) {
        if (!IsScannedSourceFile(file))
            continue;
        const int code = form.DetectSourceKind(file);
        // Leaves before SetType and SetTargetType, so both keep their values even if an earlier
        // file had given a provisional answer.
        if (code == SourceKindScanFailed) {
            // Without an answer the type is not guessed: it stays as the file has it.
            Report("The program kind of the project \"%s\" could not be detected: " + form.ProjectState.LastScanError +
                       ". Its type is left as it was.",
                   project.GetName(), MB_OK | MB_ICONWARNING);
            return;
        }
        scanned = true;
        // The latest answer counts: codes -1 and then 1 give first LIB and then GUI, and the
        // search stops there.
        kind = ProgramKindOf(code);
        if (kind.Decisive)
            break;
    }
    // A project without scanned sources keeps its type and gets an empty target type.
    if (scanned)
        project.SetType(kind.Type);
    project.SetTargetType(scanned ? kind.TargetType : std::string());
}

// To be called once CurrentProject has its new value, since the title, the editors and the combo
// box are refreshed for it.
void TProjectOperations::AfterCurrentChanged() {
    form.FillBuildConfigCombo();
    form.UpdateEditorsProjectMembership();
    if (form.FileTabs)
        form.FileTabs->update();
    form.UpdateTitle(&form);
}

// A quiet call joins the open group without asking. The result is null when the user cancelled the
// closing of the old group, when the file did not open, or when a member could not be activated.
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
            // The flag is how CloseGroup reports a cancel. It is cleared here because a group
            // without projects does not clear it on the way. After a complete close
            // CurrentProjectGroup is null, and OpenFile makes a new group.
            form.ProjectCloseAborted = false;
            CloseGroup();
            if (form.ProjectCloseAborted)
                return nullptr;
        }
    }
    TWaitCursor cursor;
    TProject* project = OpenFile(path, nullptr);
    if (!project)
        return nullptr;
    // Make it current and show it.
    CurrentProject = project;
    if (FileTreeForm)
        FileTreeForm->LoadProject(project);
    // The tree has loaded the project by now, so it has an entry to mark as the active one below.
    CurrentProjectGroup->SetActiveProject(project);
    if (FileTreeForm)
        FileTreeForm->SetActiveProject(project);
    Run(form.ProjectHooks.ParseProject);
    Run(form.ProjectHooks.ResetFunctionView);
    AfterCurrentChanged();
    // The commands' states follow once the project is shown: their update may ask about the project.
    form.RunIdleUpdate();
    form.DrawProgress(0, 0);
    LetPendingMessagesRun();
    return CurrentProject;
}

void TProjectOperations::OpenProject(const std::string& path) {
    OpenInGroup(path, false);
    if (CurrentProject) {
        form.OpenProjectDir = ExtractFileDir(path);
        form.OpenFileDir = form.OpenProjectDir;
    }
}

void TProjectOperations::OpenGroup(const std::string& path) {
    // A folder of that name goes on to the reader, which reports it as unreadable.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ShowFmt(76019, "The project group file \"%s\" does not exist.", MB_OK | MB_ICONERROR, path);
        return;
    }
    if (CurrentProjectGroup) {
        // The old group is closed before the new file is read. If that file then proves damaged,
        // no group is open afterwards.
        form.ProjectCloseAborted = false;
        CloseGroup();
        if (form.ProjectCloseAborted)
            return;
    }
    // The group is named after its file: "/work/team.qvpg" gives "team". It stays in a local owner
    // until its error code is known, so a refused file does not become the current group.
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
    // From here the global pointer owns the group; CloseGroup deletes it.
    CurrentProjectGroup = group.release();
    // Every listed project, the active one made current.
    TWaitCursor cursor;
    // Both values are copied before the loop, because opening and activating projects changes the
    // group they come from.
    const std::string active = CurrentProjectGroup->GetActiveProjectPath();
    const std::vector<std::string> paths = CurrentProjectGroup->GetProjectPaths();
    for (const std::string& projectPath : paths) {
        // A file listed twice is one project.
        if (CurrentProjectGroup->FindProject(projectPath))
            continue;
        // A project that does not open is skipped and the others still load.
        TProject* project = OpenFile(projectPath, nullptr);
        // PathsDiffer compares the two paths, so different spellings need not prevent the match.
        // If the active path is empty or its project failed to open, the loop makes no project
        // current.
        if (project && !active.empty() && !PathsDiffer(projectPath, active)) {
            CurrentProject = project;
            CurrentProjectGroup->SetActiveProject(project);
            Run(form.ProjectHooks.ResetFunctionView);
            form.FillBuildConfigCombo();
        }
    }
    // Adding the listed projects is no change to be saved, so closing the group straight away does
    // not ask about it.
    CurrentProjectGroup->SetModified(false);
    if (FileTreeForm)
        FileTreeForm->LoadProjectGroup();
    Run(form.ProjectHooks.ParseProject);
    form.UpdateEditorsProjectMembership();
    form.UpdateTitle(&form);
    form.DrawProgress(0, 0);
    LetPendingMessagesRun();
    form.RunIdleUpdate();
}

void TProjectOperations::CloseEditors(TProject* project) {
    // Cleared for this run; a close that the user cancels is seen through it after each window.
    form.CloseAborted = false;
    if (!form.FileCommands)
        return;
    // Guarded pointers, because closing one editor and running events can destroy others; those
    // read as null and are skipped.
    std::vector<QPointer<TEditorForm>> editors;
    for (TEditorForm* editor : form.FileCommands->EditorsLastToFirst())
        editors.emplace_back(editor);
    for (const QPointer<TEditorForm>& editor : editors) {
        if (!editor || !project->FindFolderOfFile(editor->GetFileName()))
            continue;
        if (QMdiSubWindow* window = form.FileCommands->WindowOf(editor))
            window->close();
        QApplication::processEvents();
        // Deferred deletions are sent explicitly, as processEvents alone can leave them to an
        // outer event loop. The closed editor is then gone before the next one is handled.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (form.CloseAborted)
            break;
    }
}

void TProjectOperations::Close(TProject* project) {
    // Its editors first; any of them may cancel.
    CloseEditors(project);
    // The editors' cancel becomes the project's cancel, which CloseGroup and Remove look at.
    // Editors closed before it stay closed.
    if (form.CloseAborted) {
        form.ProjectCloseAborted = true;
        return;
    }
    LetPendingMessagesRun();
    // The project's own question, then its final write.
    if (project->IsModified()) {
        int answer =
            ShowFmt(76004, "Save changes to the project \"%s\"?", MB_YESNOCANCEL | MB_ICONQUESTION, project->GetName());
        // Closing the box counts as a cancel, like the Cancel button.
        if (answer != IDYES && answer != IDNO) {
            form.ProjectCloseAborted = true;
            return;
        }
        // The changes the user wants kept are not dropped by a close that could not write them.
        if (answer == IDYES && !project->SaveAs(project->GetFileName())) {
            Report("The project file \"%s\" could not be written.", project->GetFileName());
            form.ProjectCloseAborted = true;
            return;
        }
    }
    // Unlike the failed save above, a failure of this final write is reported but does not stop
    // the closing.
    if (!project->Save())
        Report("The project file \"%s\" could not be written.", project->GetFileName());
    if (FileTreeForm)
        FileTreeForm->ProjectClosed(project);
    // The object stays a member of the group, closed; Remove or CloseGroup destroys it later, and
    // Activate can read its file afresh. Only the pointers to the current project are cleared
    // here.
    if (project == CurrentProject) {
        CurrentProject = nullptr;
        if (CurrentProjectGroup)
            CurrentProjectGroup->SetActiveProject(nullptr);
        Run(form.ProjectHooks.ClearFunctionView);
        form.UpdateEditorsProjectMembership();
    }
    form.UpdateTitle(&form);
}

void TProjectOperations::CloseGroup() {
    TProjectGroup* group = CurrentProjectGroup;
    if (!group)
        return;
    // Each project in list order; a cancel leaves those closed so far closed.
    std::vector<TProject*> projects;
    // The pointers are copied so that the loop does not walk the group's own container while boxes
    // and events run.
    for (const auto& p : group->GetProjects())
        projects.push_back(p.get());
    for (TProject* project : projects) {
        form.ProjectCloseAborted = false;
        Close(project);
        if (form.ProjectCloseAborted)
            return;
    }
    // The group's own question.
    if (group->IsModified()) {
        int answer = Show(76014, "Do you want to save the project group?", MB_YESNOCANCEL | MB_ICONQUESTION);
        // The projects have been closed by now. A cancel keeps the group open with its members
        // closed.
        if (answer != IDYES && answer != IDNO) {
            form.ProjectCloseAborted = true;
            return;
        }
        if (answer == IDYES) {
            SaveGroup();
            // SaveGroup sets the flag when the file dialog was cancelled or the write failed; the
            // group then stays open and its changes are not lost.
            if (form.ProjectCloseAborted)
                return;
        }
    }
    // Written and let go.
    if (FileTreeForm)
        FileTreeForm->Clear();
    // Copied, because the recent list needs the name after the group has been closed. A group that
    // was never saved has none and is not listed.
    const std::string file = group->GetFileName();
    if (!group->Close())
        Report("The project group \"%s\" could not be written completely.", file.empty() ? group->GetName() : file);
    if (!file.empty() && form.RecentProjects)
        form.RecentProjects->Add(file);
    // Both globals are cleared before the group and its projects are deleted, so the updates below
    // find null and not a dangling pointer.
    CurrentProject = nullptr;
    CurrentProjectGroup = nullptr;
    delete group;
    form.UpdateEditorsProjectMembership();
    form.UpdateTitle(&form);
    form.RunIdleUpdate();
}

TProject* TProjectOperations::Activate(TProject* project) {
    // Null comes back as null, and the project that is current already causes no new parse.
    if (!project || project == CurrentProject)
        return project;
    // A project closed earlier has been written away and is read afresh.
    if (project->IsDamaged()) {
        // OpenFile hands the replaced object over here, and it lives until the tree has loaded the
        // fresh one. Destroying it sooner would leave CurrentProject or the tree with a dead
        // pointer. If the file does not open, the current project stays as it was.
        std::unique_ptr<TProject> old;
        TProject* fresh = OpenFile(project->GetFileName(), &old);
        if (!fresh)
            return nullptr;
        CurrentProject = fresh;
        if (FileTreeForm)
            FileTreeForm->LoadProject(fresh);
        old.reset();
        project = fresh;
    } else {
        CurrentProject = project;
    }
    // Both branches end here with project as a live member that CurrentProject already points to.
    CurrentProjectGroup->SetActiveProject(project);
    if (FileTreeForm)
        FileTreeForm->SetActiveProject(project);
    Run(form.ProjectHooks.ParseProject);
    Run(form.ProjectHooks.ResetFunctionView);
    AfterCurrentChanged();
    return project;
}

void TProjectOperations::Remove(TProject* project) {
    // The pointer may come from a request that waited in the queue, so it is checked by address
    // before anything follows it.
    if (!IsMember(project))
        return;
    form.ProjectCloseAborted = false;
    // Closed while still a member, so that its editors, its save question and its final write come
    // first; a cancel leaves it in the group.
    Close(project);
    if (form.ProjectCloseAborted)
        return;
    // removed keeps the object alive until the tree has let go of it; it is destroyed only by the
    // reset below.
    std::unique_ptr<TProject> removed = CurrentProjectGroup->RemoveProject(project);
    if (FileTreeForm)
        FileTreeForm->RemoveProject(project);
    if (CurrentProject == project)
        CurrentProject = nullptr;
    removed.reset();
    form.UpdateTitle(&form);
    form.RunIdleUpdate();
}

void TProjectOperations::SaveGroup() {
    TProjectGroup* group = CurrentProjectGroup;
    if (!group)
        return;
    // An unsaved group asks for a name.
    std::string name = group->GetFileName();
    // A group that has a file is written without a question. Each way of not saving sets
    // ProjectCloseAborted, which is how CloseGroup learns of it.
    if (name.empty()) {
        TFileDialogRequest request;
        request.title = "Save " + group->GetName() + " As";
        request.filter = form.SaveProjectGroupFilter;
        request.initialFolder = form.OpenProjectDir;
        request.proposedFile = ProposedGroupFileName(group->GetName());
        std::optional<std::string> chosen;
        // The hook, when set, takes the place of the toolkit's dialog and gets the same request.
        if (form.ProjectHooks.SaveGroupDialog) {
            chosen = form.ProjectHooks.SaveGroupDialog(request);
        } else {
            QString file = QFileDialog::getSaveFileName(
                &form, QString::fromStdString(request.title),
                QString::fromStdString(JoinPath(request.initialFolder, request.proposedFile)),
                QtNameFilter(request.filter));
            if (!file.isEmpty())
                chosen = file.toStdString();
        }
        if (!chosen || chosen->empty()) {
            form.ProjectCloseAborted = true;
            return;
        }
        // If the user typed "team", the dialog asked about "team" at most, while the file written
        // is "team.qvpg"; that is why its existence is checked again below.
        name = WithGroupExtension(*chosen);
        // The dialog confirmed the name the user typed, not the one with the extension added to it.
        if (name != *chosen && FileExists(name) &&
            ShowMessageBox(ReplacePlaceholder("The file \"%s\" already exists. Do you want to replace it?", name),
                           MB_YESNO | MB_ICONQUESTION) != IDYES) {
            form.ProjectCloseAborted = true;
            return;
        }
    }
    if (!group->SaveAs(name)) {
        Report("The project group file \"%s\" could not be written.", name);
        form.ProjectCloseAborted = true;
        return;
    }
    // The save may have given the group a new file name, so the tree's captions are renewed.
    if (FileTreeForm)
        FileTreeForm->UpdateCaptions();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TMainForm: entry points. Each one that arrives while another operation is in progress is queued.

bool TMainForm::RunOrQueueProjectCommand(const std::function<void()>& command) {
    // True when the command was queued, false when it has run.
    if (Busy(*this, command))
        return true;
    // No TOperationScope is opened around it: the entry points the command calls would then see a
    // running operation and queue themselves instead of acting.
    command();
    return false;
}

TProject* TMainForm::OpenProjectInGroup(const std::string& path, bool quiet) {
    // A queued request also gives null, so the caller cannot tell it from a failed open. The path
    // is captured by value because it has to outlive this call.
    if (Busy(*this, [this, path, quiet] { OpenProjectInGroup(path, quiet); }))
        return nullptr;
    TOperationScope scope(*this);
    return TProjectOperations(*this).OpenInGroup(path, quiet);
}

void TMainForm::OpenProject(const std::string& path) {
    if (Busy(*this, [this, path] { OpenProject(path); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).OpenProject(path);
}

TProject* TMainForm::OpenProjectFile(const std::string& path) {
    // A step of the other operations; on its own it is refused while one of them is in progress.
    if (ProjectOperationRunning())
        return nullptr;
    // OpenFile can show boxes that run an event loop; the scope makes commands arriving meanwhile
    // wait.
    TOperationScope scope(*this);
    return TProjectOperations(*this).OpenFile(path, nullptr);
}

void TMainForm::OpenProjectGroup(const std::string& path) {
    if (Busy(*this, [this, path] { OpenProjectGroup(path); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).OpenGroup(path);
}

void TMainForm::CloseProject(TProject* project) {
    if (Busy(*this, [this, project] {
            // The project may have been removed while the request waited, so membership is asked
            // before the pointer is used again.
            if (IsMember(project))
                CloseProject(project);
        }))
        return;
    if (!IsMember(project))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).Close(project);
}

void TMainForm::CloseProjectEditors(TProject* project) {
    if (!project)
        return;
    // Not queued when busy: it runs at once, also within another operation, and its scope then
    // only adds to the count.
    TOperationScope scope(*this);
    TProjectOperations(*this).CloseEditors(project);
}

void TMainForm::CloseProjectGroup() {
    if (Busy(*this, [this] { CloseProjectGroup(); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).CloseGroup();
}

void TMainForm::ActivateProject(TProject* project) {
    if (Busy(*this, [this, project] { ActivateProject(project); }))
        return;
    // A queued request may name a project that has gone meanwhile.
    if (!IsMember(project))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).Activate(project);
}

void TMainForm::RemoveProject(TProject* project) {
    // The captured pointer is not followed while it waits; Remove checks its membership when the
    // request runs.
    if (Busy(*this, [this, project] { RemoveProject(project); }))
        return;
    TOperationScope scope(*this);
    TProjectOperations(*this).Remove(project);
}

bool TMainForm::IsFileOpen(const std::string& fileName) {
    if (!FileCommands)
        return false;
    for (TEditorForm* editor : FileCommands->EditorsLastToFirst())
        if (!PathsDiffer(editor->GetFileName(), fileName))
            return true;
    return false;
}

int TMainForm::DetectSourceKind(const std::string& path) {
    // A configured program wins. Otherwise the scanner is looked for beside the running program
    // and then in the install folder; the last path is not tested, and a missing file there shows
    // as a failed start in RunKindScan.
    std::string program = KindScanProgram;
    if (program.empty()) {
        program = JoinPath(QCoreApplication::applicationDirPath().toStdString(), "kindscan");
        if (!FileExists(program))
            program = JoinPath(InstallDir, "kindscan");
    }
    // Cleared first, so that DetectProgramKind cannot report the error of an earlier scan.
    ProjectState.LastScanError.clear();
    return RunKindScan(program, path, KindScanTimeoutMs, ProjectState.LastScanError);
}

void TMainForm::UpdateEditorsProjectMembership() {
    if (!FileCommands)
        return;
    for (TEditorForm* editor : FileCommands->EditorsLastToFirst())
        editor->UpdateProjectMembership();
}

// ---------------------------------------------------------------------------------------------------------
// TMainForm: the commands

void TMainForm::act_NewProjectMenuExecute() {
    if (!ProjectHooks.NewProjectDialog)
        return;
    TNewProjectRequest request;
    request.InstallDir = InstallDir;
    request.AddToGroupEnabled = CurrentProjectGroup != nullptr;
    request.Location = NewProjectDir;
    request.LocationHistory = NewProjectDirHistory;
    std::optional<TNewProjectChoice> choice;
    {
        // The scope covers the dialog alone. If it were still open below, NewProjectCreated would
        // find an operation running and only queue itself.
        TOperationScope scope(*this);
        choice = ProjectHooks.NewProjectDialog(request);
    }
    if (choice)
        NewProjectCreated(*choice);
}

void TMainForm::NewProjectCreated(const TNewProjectChoice& choice) {
    // The choice is captured as a copy, since the original belongs to a caller that will have
    // returned.
    if (Busy(*this, [this, choice] { NewProjectCreated(choice); }))
        return;
    TOperationScope scope(*this);
    NewProjectDir = choice.Location;
    NewProjectDirHistory = choice.LocationHistory;
    const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    const std::string file = NewProjectFileName(choice.ProjectFolder, choice.ProjectName, documents);
    TProjectOperations operations(*this);
    if (choice.AddToGroup) {
        // The dialog has settled the question of the group, so the project joins quietly. The
        // folders for later dialogs change only if it opened.
        if (!operations.OpenInGroup(file, true))
            return;
        OpenProjectDir = ExtractFileDir(file);
        OpenFileDir = OpenProjectDir;
    } else {
        operations.OpenProject(file);
    }
}

void TMainForm::act_OpenProjectMenuExecute() {
    // Held while the dialog is open, so that dropped files and other requests wait for it. The
    // operation is then called through TProjectOperations, because the form's own OpenProject
    // would see this scope and queue.
    TOperationScope scope(*this);
    TFileDialogRequest request;
    request.filter = ProjectFilter;
    request.initialFolder = OpenProjectDir;
    std::optional<std::string> chosen = PromptService().OpenFile(request);
    if (!chosen)
        return;
    // The extension picks the operation; a file with any other one is left alone without a
    // message.
    const std::string ext = ExtractFileExt(*chosen);
    if (SameText(ext, ".qvp"))
        TProjectOperations(*this).OpenProject(*chosen);
    else if (SameText(ext, ".qvpg"))
        TProjectOperations(*this).OpenGroup(*chosen);
}

void TMainForm::act_CloseProjectMenuExecute() {
    if (!CurrentProject)
        return;
    TOperationScope scope(*this);
    // The debugger is told to stop before the project's editors and files are closed.
    Run(ProjectHooks.StopDebugger);
    ProjectCloseAborted = false;
    TProjectOperations operations(*this);
    // The last project takes its group with it; with two or more, only the current one closes and
    // the group stays open.
    if (CurrentProjectGroup->GetProjectCount() < 2)
        operations.CloseGroup();
    else
        operations.Close(CurrentProject);
    FillBuildConfigCombo();
}

void TMainForm::act_SaveProjectMenuExecute() {
    if (!CurrentProject)
        return;
    // Saving under its own name is the same write that Close makes when the user answers Yes.
    if (!CurrentProject->SaveAs(CurrentProject->GetFileName()))
        Report("The project file \"%s\" could not be written.", CurrentProject->GetFileName());
}

void TMainForm::act_AddFilesExecute() {
    if (FileTreeForm && CurrentProject)
        FileTreeForm->menu_AddProjectFileClick(this);
}

void TMainForm::act_AddExistProjectExecute() {
    TOperationScope scope(*this);
    TFileDialogRequest request;
    request.filter = ProjectFilter;
    request.initialFolder = OpenProjectDir;
    std::optional<std::string> chosen = PromptService().OpenFile(request);
    if (!chosen)
        return;
    // Joins the group without asking, since adding to it is what the command is for. Nothing
    // changes in the stored folders when the open fails.
    if (TProjectOperations(*this).OpenInGroup(*chosen, true)) {
        OpenProjectDir = ExtractFileDir(*chosen);
        OpenFileDir = OpenProjectDir;
    }
}

void TMainForm::act_OpenProjectGroupExecute() {
    TOperationScope scope(*this);
    TFileDialogRequest request;
    request.filter = ProjectGroupFilter;
    request.initialFolder = OpenProjectDir;
    if (std::optional<std::string> chosen = PromptService().OpenFile(request))
        TProjectOperations(*this).OpenGroup(*chosen);
}

void TMainForm::act_SaveProjectGroupExecute() {
    TOperationScope scope(*this);
    TProjectOperations(*this).SaveGroup();
}

void TMainForm::act_CloseProjectGroupExecute() {
    TOperationScope scope(*this);
    // Cleared for the same reason as before any CloseGroup: an empty group would otherwise keep
    // the result of an earlier cancel.
    ProjectCloseAborted = false;
    TProjectOperations(*this).CloseGroup();
    FillBuildConfigCombo();
}

void TMainForm::act_ProjectDirectoryExecute() {
    if (!CurrentProject)
        return;
    const std::string folder = ExtractFileDir(CurrentProject->GetFileName());
    // A hook that is set replaces the desktop's own way of opening the folder, and its result is
    // judged the same way.
    bool opened = ProjectHooks.OpenFolder
                      ? ProjectHooks.OpenFolder(folder)
                      : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    if (!opened)
        Show(76003, "Fail to execute the command.", MB_OK | MB_ICONERROR);
}

void TMainForm::act_ProjectSettingsMenuExecute() {
    if (!CurrentProject)
        return;
    // A project opened without the update keeps this version. The box is all it gets, so the
    // command works for it even when no settings dialog is set.
    if (CurrentProject->GetVersion() == "1.0") {
        Show(76025,
             "Quarvel apply global configurations to this old version project, to configure the project, please "
             "update to a new version when opening.",
             MB_OK | MB_ICONINFORMATION);
        return;
    }
    TOperationScope scope(*this);
    Run(ProjectHooks.ProjectSettingsDialog);
}

void TMainForm::act_ProjectConverterExecute() {
    if (!ProjectHooks.ConverterDialog)
        return;
    std::optional<std::string> converted;
    {
        // Ends with the block, before the message is dispatched; with the scope still open the
        // converted project would have to wait in the queue.
        TOperationScope scope(*this);
        converted = ProjectHooks.ConverterDialog();
    }
    if (!converted)
        return;
    // The converted file is opened as another instance's request would be: by its extension.
    TWindowMessage message;
    message.Msg = WM_COPYDATA;
    message.Text = *converted;
    message.HasText = true;
    Dispatch(message);
}

void TMainForm::BindProjectCommands() {
    // An action that does not exist is skipped, so a missing name does no harm to the bindings
    // after it.
    auto bind = [this](const char* name, std::function<bool()> enabled, void (TMainForm::*execute)()) {
        TAction* action = Action(name);
        if (!action)
            return;
        // The condition is asked at each update and not once at binding, so the action follows the
        // project and the group as they open and close.
        action->OnUpdate = [enabled = std::move(enabled)](TAction& a) { a.setEnabled(enabled()); };
        action->OnExecute = [this, execute](TAction&) {
            // A command chosen during an operation waits and may find another state when it runs.
            // That is why the methods for the current project test it again and do not rely on the
            // action having been enabled.
            RunOrQueueProjectCommand([this, execute] { (this->*execute)(); });
        };
    };
    auto always = [] { return true; };
    // Captures nothing: the global is read at each call, as for the group below.
    auto project = [] { return CurrentProject != nullptr; };
    auto group = [] { return CurrentProjectGroup != nullptr; };
    bind(
        "act_NewProjectMenu", [this] { return bool(ProjectHooks.NewProjectDialog); },
        &TMainForm::act_NewProjectMenuExecute);
    bind("act_OpenProjectMenu", always, &TMainForm::act_OpenProjectMenuExecute);
    bind("act_CloseProjectMenu", project, &TMainForm::act_CloseProjectMenuExecute);
    bind("act_SaveProjectMenu", project, &TMainForm::act_SaveProjectMenuExecute);
    bind("act_AddFiles", project, &TMainForm::act_AddFilesExecute);
    bind("act_AddExistProject", group, &TMainForm::act_AddExistProjectExecute);
    bind("act_OpenProjectGroup", always, &TMainForm::act_OpenProjectGroupExecute);
    bind("act_SaveProjectGroup", group, &TMainForm::act_SaveProjectGroupExecute);
    bind("act_CloseProjectGroup", group, &TMainForm::act_CloseProjectGroupExecute);
    bind("act_ProjectDirectory", project, &TMainForm::act_ProjectDirectoryExecute);
    // Settings of a "1.0" project only explain why there are none; others need the settings dialog.
    bind(
        "act_ProjectSettingsMenu",
        [this] {
            return CurrentProject &&
                   (CurrentProject->GetVersion() == "1.0" || bool(ProjectHooks.ProjectSettingsDialog));
        },
        &TMainForm::act_ProjectSettingsMenuExecute);
    bind(
        "act_ProjectConverter", [this] { return bool(ProjectHooks.ConverterDialog); },
        &TMainForm::act_ProjectConverterExecute);
}

void TMainForm::AttachFileTree(TFileTreeForm* tree) {
    // The tree's popup reaches the same operations as the Project menu, which queue themselves while busy.
    tree->Commands.ActivateProject = [this](TProject* p) { ActivateProject(p); };
    // The callbacks hold the form's address, so the form has to live as long as the tree can call
    // them.
    tree->Commands.RemoveProject = [this](TProject* p) { RemoveProject(p); };
}
