#pragma once
// A project: source files grouped in folders, with the working state that belongs to them (where each file
// was left in the editor, breakpoints, watches, the project's own build configurations and its default one).
// A project reads and writes its own file: the XML format "2.0" and the older line format "1.0".
//
// The save flow: an explicit save (SaveAs) writes the whole file and makes its head (name, type, target,
// folders) the snapshot; the final write (Save, also run by the destructor) writes the snapshot followed by
// the working state of the moment, so closing without saving drops structural changes but keeps the rest.
#include "Breakpoint.h"
#include "BuilderFile.h"
#include "Folder.h"
#include "SharedFileLock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reader results kept in GetErrorCode.
constexpr int ProjectErrorVersion = -1;    // no version, or a newer one than this program writes
constexpr int ProjectErrorUnreadable = -2; // the file exists but cannot be read (or is too large)
constexpr int ProjectErrorDamaged = -3;    // the text cannot be parsed, or it names no project
// A version "1.0" file, not updated, holds folder names that its line format cannot write back.
constexpr int ProjectErrorOldFormatNames = -4;

using TFolderList = std::vector<std::unique_ptr<TFolder>>;
using TBreakpointList = std::vector<std::unique_ptr<TBreakpoint>>;
using TConfigList = std::vector<std::unique_ptr<TBuilderFile>>;

class TProject {
public:
    // Stores the texts and, when fileName is not empty, reads the file in the given version's format
    // (Open). A missing file gets the default folders and is written; a file that cannot be read, is
    // damaged or is of a newer version leaves an error code and is never written.
    TProject(const std::string& name, const std::string& fileName, const std::string& version, bool update);
    // The final write unless the project is damaged or written away.
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    // Whether this project, having no configuration of its own, builds with the global one: -1 not asked
    // yet, 0 declined (or the global one failed to load), 1 accepted. Kept for the build commands only.
    int GlobalConfigChoice = -1;

    // ---- reading
    bool Open(const std::string& fileName, bool update);
    bool OpenXml(const std::string& fileName);
    bool ReadXml(const std::string& fileName);
    bool ReadOldFormat(const std::string& fileName);
    bool CreateDefaultFolders();

    // ---- writing; each returns false when the file could not be written, and then keeps the project's
    // name, file name, snapshot and contents as they were.
    bool SaveAs(const std::string& fileName);
    bool SaveAsXml(const std::string& fileName);
    bool SaveAsOldFormat(const std::string& fileName);
    // The final write: the snapshot and the working state; afterwards the folders and breakpoints (for
    // "2.0" also the configurations) are released and the project counts as written away (IsDamaged).
    // Nothing is done, successfully, for a damaged project.
    bool Save();
    bool WriteXml();
    bool WriteOldFormat();
    void WriteXmlHeader(std::string& out) const;
    void WriteOldFormatHeader(std::string& out) const;
    void TakeSnapshot();
    void TakeOldFormatSnapshot();
    const std::string& GetSnapshot() const { return snapshot; }
    // Drops the project without any further write, for callers that only look at a file.
    void Discard() { damaged = true; }

    // ---- the version "1.0" line format
    // A breakpoint's path as that format stores it: "." and the rest of the path after the project folder
    // when the file lies at or below it; otherwise the path stays.
    void MakeRelativePath(std::string& path) const;
    static int SplitKeyLine(const std::string& line, std::string& key);
    static int SplitBreakpointLine(const std::string& line, std::string& file, int& lineNumber, std::string& condition);
    static int SplitWatchLine(const std::string& line, std::string& expression);

    int GetErrorCode() const { return errorCode; }
    // Why the last write of the file that failed did so ("" before any failure).
    const std::string& LastWriteError() const { return lastWriteError; }
    bool IsDamaged() const { return damaged; }
    bool IsModified() const { return modified; }
    // Stores the flag and posts WM_QV_PROJECTCHANGED to the main window, on every call.
    void SetModified(bool value);
    // A number that every SetModified changes (each change of the files calls it) and that no other project
    // has had, so that what is made of the file list can be kept while the number stays.
    uint64_t GetChangeStamp() const { return changeStamp; }

    // ---- head
    const std::string& GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }
    const std::string& GetFileName() const { return fileName; }
    const std::string& GetVersion() const { return version; }
    const std::string& GetType() const { return type; }
    // Stores the type and patches it into the snapshot; no modified mark.
    void SetType(const std::string& value);
    const std::string& GetTargetName() const { return targetName; }
    void SetTargetName(const std::string& value) { targetName = value; }
    const std::string& GetTargetType() const { return targetType; }
    void SetTargetType(const std::string& value);
    // The target name, or the name while the target name is empty.
    const std::string& GetOutputName() const { return targetName.empty() ? name : targetName; }
    const std::string& GetDefConfig() const { return defConfig; }
    void SetDefConfig(const std::string& value) { defConfig = value; }

    // ---- folders and files. Folder names compare byte for byte; file names as "same file".
    const TFolderList& GetFolders() const { return folders; }
    int GetFolderNames(std::vector<std::string>& out) const;
    int GetFileList(const std::string& folderName, std::vector<std::string>& out) const;
    TFolder* FindFolder(const std::string& folderName) const;
    // The project's file can keep a folder of that name (the line format of version "1.0" cannot keep every
    // name); AddFolder and RenameFolder refuse one it cannot.
    bool CanStoreFolderName(const std::string& folderName) const;
    TFolder* FindFolderOfFile(const std::string& file) const;
    bool HasFile(const std::string& file) const { return FindFolderOfFile(file) != nullptr; }
    // Refused (false) when a folder of that name exists, and for a "1.0" project when the name would not
    // read back from its line format.
    bool AddFolder(const std::string& folderName);
    void RemoveFolder(const std::string& folderName);
    bool RenameFolder(const std::string& oldName, const std::string& newName);
    bool AddFile(const std::string& folderName, const std::string& file);
    void InsertFile(const std::string& folderName, const std::string& file, int index);
    void RemoveFile(const std::string& file);
    void RenameFile(const std::string& oldName, const std::string& newName);
    void GetFileAttribute(const std::string& file, int& top, int& x, int& y) const;
    void SetFileAttribute(const std::string& file, int top, int x, int y);

    // ---- breakpoints (file names compare byte for byte) and watches
    const TBreakpointList& GetBreakpoints() const { return breakpoints; }
    void AddBreakpoint(const std::string& file, int line);
    void RemoveBreakpoint(const std::string& file, int line);
    void MoveBreakpoint(const std::string& file, int oldLine, int newLine);
    bool SetBreakpointNumber(const std::string& file, int line, int number);
    int GetBreakpointNumber(const std::string& file, int line) const;
    void RenameBreakpointFile(const std::string& oldName, const std::string& newName);
    // Appends copies, owned by the caller.
    void CopyBreakpointsOfFile(const std::string& file, TBreakpointList& out) const;
    std::vector<std::string>& GetWatches() { return watches; }
    const std::vector<std::string>& GetWatches() const { return watches; }

    // ---- build configurations (names compare byte for byte)
    const TConfigList& GetConfigs() const { return configs; }
    // Takes the configuration over, unless one of its name exists: then false, and the caller keeps it.
    bool AddConfig(std::unique_ptr<TBuilderFile>& config);
    TBuilderFile* FindConfig(const std::string& configName) const;
    void RemoveConfig(const std::string& configName);
    // Puts a copy of source (which stays the caller's) in the place of the configuration of that name.
    void ReplaceConfig(const std::string& configName, const TBuilderFile* source);

private:
    TSharedFileLock lock;
    bool clearingMode = false; // while set, WriteXml and WriteOldFormat only empty the lists
    bool damaged = false;
    std::string snapshot; // the head as last read or explicitly saved, in the project's format
    std::string version;
    int errorCode = 0;
    std::string lastWriteError;
    std::string defConfig;
    TFolderList folders;
    TBreakpointList breakpoints;
    std::vector<std::string> watches;
    TConfigList configs;
    bool modified = false;
    uint64_t changeStamp = 0;
    std::string name;
    std::string fileName;
    std::string type;
    std::string targetName;
    std::string targetType;

    bool IsOldFormat() const;
    bool IsXmlFormat() const;
    std::string ProjectDir() const;
    static std::string DirOf(const std::string& file);
    // The file's name without folder and extension.
    static std::string BaseNameOf(const std::string& file);
    static bool ReadsBackInOldFormat(const std::string& folderName);

    // The head of the XML format for the file it is written to (the base of its paths; its base name stands in
    // for an empty project name, which the reader would refuse).
    void ComposeXmlHead(std::string& out, const std::string& file) const;
    void ComposeXmlState(std::string& out, const std::string& baseDir) const;
    void ComposeOldFormatHead(std::string& out, const std::string& baseDir) const;
    void ComposeOldFormatState(std::string& out, const std::string& baseDir) const;
    static void RelativeBreakpointPath(std::string& path, const std::string& projectDir);
    bool WriteProjectFile(const std::string& path, const std::string& text);
    bool SaveWhole(const std::string& newFileName, bool xml);
};

// The open project group and its current project; only the main window's project commands change them.
class TProjectGroup;
extern TProject* CurrentProject;
extern TProjectGroup* CurrentProjectGroup;
