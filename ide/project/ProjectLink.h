#pragma once
// The project subsystem's doors: what the main window asks of the open project group (TProjectLink) and what
// the project operations ask of the main window (TProjectHost). The defaults of TProjectLink read the
// process-wide group and project and open nothing, for a program that links no project commands.
#include <functional>
#include <string>

#include "Project.h"
#include "ProjectFolders.h"
#include "ProjectGroup.h"

class QWidget;
class TAction;
class TEditorForm;
class TFileTreeForm;
struct TFileFilters;

class TProjectLink {
public:
    virtual ~TProjectLink() = default;

    virtual bool HasProjectGroup() { return CurrentProjectGroup != nullptr; }
    // The main window's close: closes the group with its projects; true when a prompt cancelled it, or when a
    // project operation waits for the user (the window's close is asked for again after it).
    virtual bool CloseProjectGroupOnExit() { return false; }
    virtual bool HasCurrentProject() { return CurrentProject != nullptr; }
    virtual std::string CurrentProjectName() { return CurrentProject ? CurrentProject->GetName() : std::string(); }
    virtual bool CurrentProjectModified() { return CurrentProject && CurrentProject->IsModified(); }
    virtual std::string CurrentProjectFileName() {
        return CurrentProject ? CurrentProject->GetFileName() : std::string();
    }
    // Opening what the command line, a drop, a recent menu or another instance names. Each reports its own
    // failures; the result tells whether it opened.
    virtual TProject* OpenProjectInGroup(const std::string&, bool /*quiet*/) { return nullptr; }
    virtual void OpenProjectGroup(const std::string&) {}
    // Runs the request now, or once the project operation that waits for the user has ended (true: queued).
    virtual bool RunOrQueue(const std::function<void()>& request) {
        request();
        return false;
    }
    virtual void ProjectCaptionsChanged() {}
    // The file tree window shows this subsystem's tree.
    virtual void AttachFileTree(TFileTreeForm*) {}
    // The user agreed to add a newly saved file to the current project: the Add to project dialog, and the file
    // joins the place chosen there.
    virtual void AddFileToProject(TEditorForm* /*editor*/, const std::string& /*fileName*/) {}
};

class TProjectHost {
public:
    virtual ~TProjectHost() = default;

    virtual TAction* Action(const char* name) = 0;
    virtual void RunIdleUpdate() = 0;
    virtual void UpdateTitle() = 0;
    virtual void DrawProgress(int done, int total) = 0;
    virtual QWidget* DialogOwner() = 0;
    virtual const TFileFilters& Filters() = 0;
    // The settings the project commands read and keep.
    virtual std::string InstallDir() = 0;
    virtual TProjectFolders& Folders() = 0;
    virtual void AddRecentProject(const std::string& file) = 0;
    // A converted project or group opens as another instance's request would.
    virtual void OpenConverted(const std::string& file) = 0;
    // The main window's close, asked for once the project operation in progress has ended.
    virtual void CloseMainWindow() = 0;
    // The current project or the group's configurations changed (the build's configuration list follows).
    virtual void CurrentProjectChanged() = 0;
    // Steps of neighbouring subsystems: code intelligence queues the current project's files and rebuilds or
    // empties the function view; a running debug session is asked to stop.
    virtual void ParseProject() {}
    virtual void ResetFunctionView() {}
    virtual void ClearFunctionView() {}
    virtual void StopDebugger() {}
    // The file tree's requests that code intelligence serves: a file added to the project is parsed; File
    // Properties lists the file's dependencies.
    virtual void ParseFile(const std::string& /*file*/) {}
    virtual void ShowFileProperties(const std::string& /*file*/) {}
};
