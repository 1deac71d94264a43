#pragma once
// The one place where the subsystems are made and linked: the editors, the project commands and the build
// commands, each given the main window as its host and its neighbours' doors.
#include <memory>

#include "MainForm.h"

class TBuildController;
class TDebugController;
class TEditorSearchCommands;
class TFileCommands;
class TFindInFilesCommand;
class TNavigationCommands;
class TPrintController;
class TProjectController;

// What WireSubsystems made, for callers that drive a subsystem directly (tests, benchmarks).
struct TSubsystemObjects {
    TFileCommands* Editors = nullptr;
    TProjectController* Projects = nullptr;
    TBuildController* Build = nullptr;
    TDebugController* Debug = nullptr;
    TPrintController* Print = nullptr;
    TNavigationCommands* Navigation = nullptr;
    TFindInFilesCommand* FindInFiles = nullptr;
    TEditorSearchCommands* EditorSearch = nullptr;
};

std::unique_ptr<TWiredSubsystems> WireSubsystems(TMainForm& form, TLinks& links);
// The objects of a main window that WireSubsystems wired; all null for another wiring.
TSubsystemObjects Subsystems(TMainForm& form);
