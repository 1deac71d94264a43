#pragma once
// The project commands' rules, apart from any window: how a project file is recognised, which sources the
// program-kind scan looks at and what its answers mean, the names proposed for a new project and for an unsaved
// group, and the dialogs the operations ask. The operations themselves are TProjectController's.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "PromptService.h"

// ---- recognising a project file by its first line

enum class TProjectFileKind {
    Missing,    // no such file
    Unreadable, // the file exists but cannot be read
    Damaged,    // the first line is empty, one character long, or begins with neither '[' nor '<'
    OldFormat,  // '[': the line format of version "1.0"
    XmlFormat,  // '<': version "2.0"
};
TProjectFileKind SniffProjectFile(const std::string& path);
// The version text a kind is read as ("1.0" or "2.0"; "" for the others).
std::string VersionOfKind(TProjectFileKind kind);

// ---- the program-kind scan

// A C or C++ source by its extension (.c .cpp .cxx .c++ .cc, any case).
bool IsScannedSourceFile(const std::string& path);
// A project type that needs no scan: CUI, GUI, DLL or LIB (any case).
bool IsKnownProjectType(const std::string& type);

// What DetectSourceKind answers besides kindscan's own codes (0 console, 1 GUI, 2 DLL, -1 none): kindscan
// could not be started, did not end in time, or died.
constexpr int SourceKindScanFailed = -1000;

struct TProgramKind {
    std::string Type;       // "CUI", "GUI", "DLL" or "LIB"
    std::string TargetType; // "exe", "dll" or "lib"
    bool Decisive = false;  // an entry point was found: the scan stops here
};
// The kind a kindscan code stands for (any code but 0, 1 and 2 is a library).
TProgramKind ProgramKindOf(int code);

// Runs the scanner on one source and waits for it at most timeoutMs, serving the main thread's events
// meanwhile. Returns kindscan's code (0, 1, 2; -1 for every other exit code) or SourceKindScanFailed with
// error saying why.
int RunKindScan(const std::string& program, const std::string& source, int timeoutMs, std::string& error);

// ---- names

// An unsaved group's proposed file name.
std::string ProposedGroupFileName(const std::string& groupName);
// The chosen name with ".qvpg" appended unless it already ends so (any case).
std::string WithGroupExtension(const std::string& chosen);
// The project file a new project gets: the project folder without trailing separators, put under
// documentsFolder when it is relative (and documentsFolder is known), then the name and ".qvp", normalised.
std::string NewProjectFileName(const std::string& projectFolder, const std::string& projectName,
                               const std::string& documentsFolder);

// ---- dialogs and neighbouring subsystems

struct TNewProjectRequest {
    std::string InstallDir;
    bool AddToGroupEnabled = false; // a group is open; the box starts unticked
    std::string Location;
    std::string LocationHistory; // CR LF separated
};
// What the New Project dialog leaves after OK (its wizard has written the project by then).
struct TNewProjectChoice {
    std::string Location;        // without a trailing separator
    std::string LocationHistory; // at most 10 entries, CR LF separated
    std::string ProjectFolder;   // location + "/" + project name
    std::string ProjectName;
    bool AddToGroup = false;
};

// The dialogs of the project commands. The commands that need a dialog built elsewhere stay disabled until it
// is set; the others fall back to the program's own.
struct TProjectHooks {
    std::function<void()> ProjectSettingsDialog;
    std::function<std::optional<TNewProjectChoice>(const TNewProjectRequest&)> NewProjectDialog;
    // The Project Conversion dialog: the converted file when the user wants it opened.
    std::function<std::optional<std::string>()> ConverterDialog;
    // The save dialog of Save Project Group (default: the platform's dialog); empty when cancelled.
    std::function<std::optional<std::string>(const TFileDialogRequest&)> SaveGroupDialog;
    // Opens a folder with the desktop's default action; false on failure (default: the desktop services).
    std::function<bool(const std::string&)> OpenFolder;
};

// Re-entry guard of the project operations. A prompt or the wait for kindscan lets events run; a request that
// arrives from there (a drop, another instance's file, a menu command) is queued and runs once the operation in
// progress has finished.
struct TProjectCommandState {
    int Running = 0; // project operations in progress (nested calls count too)
    std::deque<std::function<void()>> Queued;
    bool DrainScheduled = false;
    std::string LastScanError; // why the last kindscan run gave no answer
};
