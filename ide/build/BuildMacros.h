#pragma once
// The macro table of one build: the file list that flows from step to step, the values derived from the file
// being processed and from the command's target, the builder type and the message counts. Expand replaces
// the "$(Name)" macros of every template a build runs. Plain data, no locking: one thread at a time.
//
// Values are inserted literally: a value is never scanned for macros again, so expansion always ends.
#include "BuildFileFacts.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TBuilderFile;
class TBuilderCommand;
class TBuilderOptions;
class TBuilderPaths;
class TProject;
class TProjectGroup;

// What a build reads of the current project, copied when the build starts.
struct TBuildProjectInfo {
    bool Open = false;                      // false: no project (file mode builds, or no project open)
    std::string FileName;                   // the project file's full path
    std::string Version;                    // "1.0" or "2.0"
    std::string Type;                       // "CUI", "GUI", "DLL" or "LIB"
    std::string OutputName;                 // the target name, or the project name when that is empty
    std::vector<std::string> Files;         // every file, in folder order and file order within each folder
    std::string GroupFileName;              // the file of the project group that holds it, "" when none
    std::vector<std::string> GroupProjects; // the file of every project of that group
};
// The snapshot of project (Open false for null), a member of group when that is given.
TBuildProjectInfo SnapshotProject(const TProject* project, const TProjectGroup* group = nullptr);

// The text two paths share exactly when they name the same file (SameFile's rule), so that a list can be
// searched without resolving every entry again.
std::string SameFileKey(const std::string& path);
// SameFileKey with each folder's resolution and each path's key remembered, for the many files of one build in
// a few folders.
class TSameFileKeys {
public:
    // facts: where to learn whether a path is a link (null: an lstat of its own).
    explicit TSameFileKeys(TBuildFileFacts* facts = nullptr) : facts(facts) {}
    const std::string& Key(const std::string& path) const;
    // The same, when the caller already knows whether the path's last part is a symbolic link.
    std::string Key(const std::string& path, bool isLink) const;

private:
    // Folders are looked up by the part of a path before its name, without a copy.
    struct THash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    TBuildFileFacts* facts;
    mutable std::unordered_map<std::string, std::string, THash, std::equal_to<>> folders;
    mutable std::unordered_map<std::string, std::string> paths;
};

// One file-list entry; done: the file was handled by the current step.
struct TBuildFileEntry {
    std::string Path;
    bool Done = false;
    std::string Key; // SameFileKey(Path)
};
using TBuildFileList = std::deque<TBuildFileEntry>; // entries join at the front

// Runs kindscan on a source and returns its exit code (0 console, 1 GUI, 2 DLL, else library; -1 when it
// cannot run).
using TDetectSourceKind = std::function<int(const std::string& path)>;

class TBuildMacros {
public:
    // hostApplication and parameters: the main window's run settings at the start of the build. config is
    // borrowed for the whole life of the object (the build's own copy); installDir is the installation
    // folder that "$(QVRoot)" stands for.
    TBuildMacros(std::string hostApplication, std::string parameters, const TBuilderFile* config,
                 TBuildProjectInfo project, std::string installDir, TDetectSourceKind detectSourceKind);

    // Replaces the macros of text in place; command (or null) selects the FileExt filter of $(ProjectFiles)
    // and tells SetTarget's per-file rule. Names are compared without regard to case; an unknown name
    // expands to nothing; a "$(" without ")" stays.
    void Expand(std::string& text, const TBuilderCommand* command) const;
    // The same template as the arguments of a program run: the template is split with SplitCommandLine first
    // and the macros are expanded inside each argument, so a file name can neither add nor move arguments.
    // A list macro gives one argument per item (prefix + path); an argument that is just $(CompilerOptions),
    // $(LinkerOptions) or $(Parameters) gives the words of that option text; an argument that held a macro
    // and expands to nothing is dropped.
    std::vector<std::string> ExpandArguments(const std::string& templ, const TBuilderCommand* command) const;
    // An action batch's text (LF line ends, no command) as a /bin/sh script in which no value can become a
    // command: each value is assigned, single-quoted, to a variable at the head of the script, and the macro
    // becomes a reference to it that keeps it one piece of data where it stands (see ShellScript.h). A list
    // gives one reference per item, each after the prefix (here only the characters without meaning to the
    // shell directly before the macro); an option text outside quotes gives one per word.
    std::string ExpandShellScript(const std::string& text) const;

    // The file being processed; interimDir is the configuration's intermediate folder. In it, as in the target
    // folder SetTarget takes, $(BuildMode) stands for the configuration's mode ("Debug" or "Release"), so that the
    // two modes keep their objects and targets apart.
    void SetCurrentFile(const std::string& file, const std::string& interimDir);
    // The current command's target from its Target template and the configuration's target texts. A default
    // target name gets the builder type's file ending: none for programs, ".so" for DLL, ".a" for LIB.
    void SetTarget(const TBuilderCommand* command, const std::string& targetDir, const std::string& targetName,
                   const std::string& targetType);
    // Sets the builder type from the project (project mode) or by kindscan on the first file-list entry.
    void DetectBuilderType(bool projectMode);

    // File list, newest entries first. AddFile ignores "" and, for a file already listed (SameFile), only
    // clears that entry's done mark.
    void ClearFiles();
    void AddFile(const std::string& path);
    void MarkDone(const std::string& path, bool done); // every entry naming the same file
    void ClearDoneMarks();
    bool IsDone(const std::string& path) const; // the entry naming the same file is marked (false: none)
    const TBuildFileList& GetFiles() const { return fileList; }
    void SetFiles(const TBuildFileList& files); // restores a saved copy

    // What the build has seen of its files; the build forgets it whenever it starts a program.
    TBuildFileFacts& FileFacts() const { return fileFacts; }

    void AddErrors(int n) { errorCount += n; }
    void AddWarnings(int n) { warningCount += n; }
    int GetErrorCount() const { return errorCount; }
    int GetWarningCount() const { return warningCount; }

    const std::string& GetBuilderType() const { return builderType; }
    void SetBuilderType(const std::string& type) { builderType = type; }
    // kindscan's exit code as a builder type: 0 "CUI", 1 "GUI", 2 "DLL", anything else "LIB".
    static std::string BuilderTypeFromKind(int kind);
    // A command's TargetType admits the current target: empty, equal to the builder type, or the target's
    // extension (all without regard to case).
    bool IsTargetTypeAllowed(const std::string& type) const;
    const std::string& GetCurrentFile() const { return currentFile; }
    const std::string& GetTarget() const { return target; }
    const std::string& GetObjectPath() const { return objectPath; } // $(Path), not created by this call
    const std::string& GetProjectPath() const { return projectPath; }

    // $(HostApp) and $(Parameters): the main window's texts without a project or with a "1.0" project, else
    // the configuration's.
    std::string GetConfigHostApp() const;
    std::string GetConfigParameters() const;

    // The characters directly before macroStart ("$(") back to, not including, the nearest blank, tab or
    // comma, never reaching before limit; start receives the prefix's index.
    static std::string GetMacroPrefix(const std::string& text, size_t macroStart, size_t limit, size_t& start);

private:
    // $(BuildMode): "Release" when the configuration's compiler options are in release mode, else "Debug".
    std::string BuildModeName() const;
    std::string WithBuildMode(const std::string& folder) const;

    std::string currentFile; // FileName
    std::string filePath;    // FilePath: folder with trailing '/'
    std::string fileTitle;   // Name
    std::string fileExt;     // Ext, with the dot
    std::string shortFile;   // ShortFileName: the path itself here
    std::string shortPath;   // ShortPath
    std::string shortTitle;  // ShortName
    TBuildFileList fileList;
    std::string target;      // Target
    std::string shortTarget; // ShortTarget
    std::string targetTitle; // TargetName
    std::string builderType; // "CUI", "GUI", "DLL", "LIB"; empty until detected
    std::string targetPath;  // TargetPath, trailing '/'
    std::string objectPath;  // Path, IntermiPath, UnixPath: trailing '/'
    std::string projectPath; // ProjectPath, trailing '/'
    // The object folder that SetCurrentFile last worked out: for interimDir in mode, empty when it is each
    // file's own folder.
    struct {
        std::string interimDir, mode, path;
    } objectFolder;
    std::string hostApplication;
    std::string parameters;
    int errorCount = 0;
    int warningCount = 0;
    const TBuilderFile* config;
    TBuildProjectInfo project;
    std::string installDir;
    TDetectSourceKind detectSourceKind;
    mutable TBuildFileFacts fileFacts; // a memo: the folders $(Path) makes sure of, the files' links
    // Where each file sits in fileList: entries only ever go to the front, so the entry with id k is at
    // index nextId - 1 - k. Not used while a restored list names a file twice (indexed false).
    TSameFileKeys keys{&fileFacts};
    std::unordered_map<std::string, uint64_t> index;
    uint64_t nextId = 0;
    bool indexed = true;

    TBuildFileEntry* FindEntry(const std::string& key);
    const TBuildFileEntry* FindEntry(const std::string& key) const;

    struct TMacroValue;
    TMacroValue Lookup(const std::string& name, const TBuilderCommand* command) const;
    std::vector<std::string> ListEntries(const std::string& filter) const;
};

// Whether a command runs once per file: its Program or Parameter names $(FileName), $(ShortFileName) or
// $(UnixFileName) in any letter case.
bool UsesFileMacro(const TBuilderCommand* command);

// Values a build derives from its configuration (used by the macros; the build thread uses them too).
bool IsReleaseMode(const TBuilderFile& config);
// Removes every non-empty option value of category "Options for Win32 Application" of options from text.
std::string RemoveWin32Options(const std::string& text, const TBuilderOptions& options);
// The User raw options of the build mode; the Win32 options removed for a "CUI" builder type.
std::string GetCompilerOptionsText(const TBuilderFile& config, const std::string& builderType);
std::string GetLinkerOptionsText(const TBuilderFile& config, const std::string& builderType);
// Folder index of paths with its first "$(QVRoot)" replaced by installDir.
std::string GetExpandedPath(const TBuilderPaths& paths, int index, const std::string& installDir);
// Every expanded folder with a trailing '/' (added unless it ends in '/' or '\'); kind 0 include, 1 library,
// 2 executable folders.
std::vector<std::string> GetPathList(const TBuilderFile& config, int kind, const std::string& installDir);
// The linker's User libraries of the build mode.
std::vector<std::string> GetLibList(const TBuilderFile& config);
