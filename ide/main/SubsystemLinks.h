#pragma once
// What the main window's life cycle asks of subsystems that are built elsewhere (editors, the project model,
// build, debug, user tools, code intelligence, docking). Each subsystem fills its part by overriding these
// operations in the one object that the main window is given; until it does, the defaults below say "nothing
// of that kind exists", so the life cycle runs through without it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Project.h"
#include "TitleAndStatus.h"

class TSubsystemLinks {
public:
    virtual ~TSubsystemLinks() = default;

    // Build thread.
    virtual bool BuildThreadRunning() { return false; } // exists and not told to terminate
    virtual void StopBuildAndWait() {}
    // Debugger.
    virtual bool HasDebugger() { return false; }
    virtual void StopAndFreeDebugger() {}
    // User-tool threads: stop each in order, wait for it and free it.
    virtual bool HasRunningTools() { return false; }
    virtual void StopRunningTools() {}
    // Editors: Close All (an editor may ask to save); true when an editor is still active afterwards.
    virtual bool CloseAllEditors() { return false; }
    virtual bool HasActiveEditor() { return false; }
    // The application became active: the editors check whether their files changed on disk.
    virtual void CheckChangedFiles() {}
    virtual std::optional<TEditorStatus> ActiveEditorStatus() { return std::nullopt; }
    // The active editor's symbol panel (the View menu's Symbol Window), for a C/C++ source only.
    virtual bool ActiveEditorIsCppSource() { return false; }
    virtual bool IsSymbolPanelVisible() { return false; }
    virtual void SetSymbolPanelVisible(bool) {}
    // Gives the keyboard focus to the active editor's edit control.
    virtual void FocusActiveEditor() {}
    // Project group and current project.
    virtual bool HasProjectGroup() { return CurrentProjectGroup != nullptr; }
    // Closes the group with its projects; true when a prompt cancelled it (ProjectCloseAborted).
    virtual bool CloseProjectGroup() { return false; }
    virtual bool HasCurrentProject() { return CurrentProject != nullptr; }
    virtual std::string CurrentProjectName() { return CurrentProject ? CurrentProject->GetName() : std::string(); }
    virtual bool CurrentProjectModified() { return CurrentProject && CurrentProject->IsModified(); }
    virtual std::string CurrentProjectFileName() {
        return CurrentProject ? CurrentProject->GetFileName() : std::string();
    }
    // Docking, directory window, parser thread, highlighters.
    virtual void SaveDockingLayout() {}
    virtual void LoadDockingLayout() {}
    virtual std::optional<std::string> DirectoryWindowFolder() { return std::nullopt; }
    virtual bool HasParserThread() { return false; }
    virtual void StopParserThreadAndWait() {}
    virtual void FreeHighlighters() {}
    // The parser panel's three commands: whether each is enabled, and running one
    // (0 Pause Parse, 1 Reparse, 2 Clear All Symbols).
    virtual bool ParserCommandEnabled(int /*command*/) { return false; }
    virtual void RunParserCommand(int /*command*/) {}
    // The one-second symbol-refresh timer (it also drives automatic saving).
    virtual void RefreshSymbolsTimerTimer() {}
    // The sub-key groups and files that the destructor writes after the main key (editor, debugger, key map,
    // print options), each only when loaded in this run.
    virtual void WriteOtherSettings() {}
    // Opening what the command line, a drop, a recent menu or another instance names. Each reports its own
    // failures; the result tells whether it opened.
    virtual bool OpenFile(const std::string&) { return false; }
    virtual bool OpenProjectInGroup(const std::string&, bool /*quiet*/) { return false; }
    virtual bool OpenProjectGroup(const std::string&) { return false; }
    // After a source file opened: select it in the file tree and show its tab.
    virtual void ShowOpenedFile(const std::string&) {}
    // Window messages whose handlers belong to other subsystems.
    virtual void DebugState(int /*state*/) {}
    virtual void DebugRequest(std::shared_ptr<void> /*info*/) {}
    virtual void ToolDone(std::shared_ptr<void> /*thread*/) {}
    virtual void FileParsed(const std::string&, int64_t /*handle*/) {}
    virtual void ProjectCaptionsChanged() {}
};
