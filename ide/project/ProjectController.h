#pragma once
// The project subsystem: the project and project-group operations (the only writers of CurrentProject and
// CurrentProjectGroup), the commands of the Project menu, the queue of requests that arrive while an operation
// waits for the user, and the file tree's model. The main window reaches it through TProjectLink, the editors
// tell it about their files through TOpenFilesWatcher, and it reaches the main window through TProjectHost.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "EditorLink.h"
#include "FileTree.h"
#include "FileTreeForm.h"
#include "ProjectCommands.h"
#include "ProjectLink.h"

class TCommandRegistry;

class TProjectController : public QObject, public TProjectLink, public TOpenFilesWatcher {
    Q_OBJECT
public:
    // Binds the project commands.
    TProjectController(TProjectHost& host, TEditorLink& editors);
    // The Project menu's commands: execution and update.
    void RegisterCommands(TCommandRegistry& commands);
    ~TProjectController() override;

    TProjectHost& Host() { return host; }
    TEditorLink& Editors() { return editors; }

    // The file tree's model; the file tree window shows it once attached.
    TFileTree FileTree;
    // The dialogs (tests stand in for them); each empty one uses the program's own.
    TProjectHooks Hooks;
    // kindscan: empty for the one beside the program (else in InstallDir); the longest wait for one scan.
    std::string KindScanProgram;
    int KindScanTimeoutMs = 20000;
    // A prompt of the last close was cancelled or a write failed: the close stopped.
    bool ProjectCloseAborted = false;
    TProjectCommandState State;

    // ---- the operations. Called from outside (the file tree, the main window, the commands) while another of
    // them waits for the user or for kindscan, they queue themselves.
    TProject* OpenProjectInGroup(const std::string& path, bool quiet) override;
    void OpenProject(const std::string& path);
    TProject* OpenProjectFile(const std::string& path);
    void OpenProjectGroup(const std::string& path) override;
    void CloseProject(TProject* project);
    void CloseProjectEditors(TProject* project);
    void CloseProjectGroup();
    void ActivateProject(TProject* project);
    void RemoveProject(TProject* project);
    bool IsFileOpen(const std::string& fileName);
    // kindscan's code for the source (0 console, 1 GUI, 2 DLL, -1 none), or SourceKindScanFailed.
    int DetectSourceKind(const std::string& path);
    bool ProjectOperationRunning() const { return State.Running > 0; }

    // ---- the commands
    void act_NewProjectMenuExecute();
    void act_OpenProjectMenuExecute();
    void act_CloseProjectMenuExecute();
    void act_SaveProjectMenuExecute();
    void act_AddFilesExecute();
    void act_AddExistProjectExecute();
    void act_OpenProjectGroupExecute();
    void act_SaveProjectGroupExecute();
    void act_CloseProjectGroupExecute();
    void act_ProjectDirectoryExecute();
    void act_ProjectSettingsMenuExecute();
    void act_ProjectConverterExecute();
    // The New Project command's steps after its dialog's OK.
    void NewProjectCreated(const TNewProjectChoice& choice);

    // TProjectLink
    bool CloseProjectGroupOnExit() override;
    bool RunOrQueue(const std::function<void()>& request) override;
    void ProjectCaptionsChanged() override { FileTree.UpdateCaptions(); }
    void AttachFileTree(TFileTreeForm* form) override;
    void AddFileToProject(TEditorForm* editor, const std::string& fileName) override;

    // TOpenFilesWatcher
    void FileShown(const std::string& file) override { FileTree.ShowFile(file); }
    void FileClosed(const std::string& file) override { FileTree.FileClosed(file); }
    void FileModified(const std::string& file, bool modified) override { FileTree.MarkFileModified(file, modified); }
    void FileRenamed(const std::string& oldName, const std::string& newName) override {
        FileTree.RenameFile(oldName, newName);
    }

private:
    friend class TProjectOperations;
    void WireFileTree();
    void RunAction(const char* name);
    // The file tree's reading of a project written away (see TFileTreeHooks::ReadProjectAgain).
    TProject* ReadProjectAgain(TProject* project);

    TProjectHost& host;
    TEditorLink& editors;
    // The window may go first (the single windows are freed before the main window).
    QPointer<TFileTreeForm> fileTreeForm;
};
