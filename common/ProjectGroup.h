#pragma once
// The projects open together, one of them active, and the project-group file (.qvpg) that lists them.
// The group owns its projects. Its file is rewritten from the list of paths last read or saved when the group
// closes, so a membership change reaches the file only through SaveAs.
#include "Project.h"
#include "SharedFileLock.h"

#include <memory>
#include <string>
#include <vector>

// Reader results kept in GetErrorCode.
constexpr int GroupErrorVersion = -1;    // no version, or a newer one than this program writes
constexpr int GroupErrorUnreadable = -2; // the file exists but cannot be read (or is too large)
constexpr int GroupErrorDamaged = -3;    // the text cannot be parsed

using TProjectList = std::vector<std::unique_ptr<TProject>>;

// A member of a solution or workspace that its converter could not convert. The converter lists it in the
// group file it writes, beside the projects, as <NotConverted result="code">member as listed</NotConverted>;
// the group's reader passes such elements over, and the group's own writes leave them out.
struct TNotConvertedMember {
    std::string Listed;
    int Result = 0;
    bool operator==(const TNotConvertedMember&) const = default;
};
inline constexpr const char* NotConvertedElement = "NotConverted";
// The members a group file lists as not converted, in file order; none when it lists none or cannot be read.
std::vector<TNotConvertedMember> ReadNotConvertedMembers(const std::string& groupFile);

class TProjectGroup {
public:
    // A new group, "ProjectGroup1", without a file.
    TProjectGroup();
    // Reads the group file; afterwards the group is not modified and has no active project. A missing file
    // gives an empty group; one that cannot be read, is damaged or is newer leaves an error code, and the
    // group then never writes it.
    TProjectGroup(const std::string& name, const std::string& fileName);
    // Close.
    ~TProjectGroup();
    TProjectGroup(const TProjectGroup&) = delete;
    TProjectGroup& operator=(const TProjectGroup&) = delete;

    void Read(const std::string& fileName);
    // Writes the group file from the project list and makes that the list of paths. False when the file
    // cannot be written; the group then keeps its file name and state.
    bool SaveAs(const std::string& fileName);
    // Deletes the projects (each makes its final write) and writes the group file from the list of paths.
    // False when a project's or the group's file could not be written. Does nothing once closed.
    bool Close();

    // Takes the project over, unless a listed project names the same file: then false, and the caller
    // keeps it. Marks the group modified when it now has more than one project or has a file.
    bool AddProject(std::unique_ptr<TProject>& project);
    // Unlinks the project and hands it back; null when it is not a member.
    std::unique_ptr<TProject> RemoveProject(TProject* project);
    TProject* FindProject(const std::string& fileName) const;
    void SetActiveProject(TProject* project);
    TProject* GetActiveProject() const { return activeProject; }
    std::string GetActiveProjectPath() const { return activePath; }
    const TProjectList& GetProjects() const { return projects; }
    int GetProjectCount() const { return static_cast<int>(projects.size()); }
    const std::vector<std::string>& GetProjectPaths() const { return projectPaths; }
    int GetErrorCode() const { return errorCode; }
    // Why the last write that failed (of the group's file, or of a project's as the group closed) did so.
    const std::string& LastWriteError() const { return lastWriteError; }
    const std::string& GetName() const { return name; }
    const std::string& GetFileName() const { return fileName; }
    bool IsModified() const { return modified; }
    void SetModified(bool value) { modified = value; }

private:
    std::string version = "2.0";
    int errorCode = 0;
    std::string lastWriteError;
    TSharedFileLock lock;
    bool closed = false;
    std::vector<std::string> projectPaths;
    std::string activePath;
    std::string name = "ProjectGroup1";
    std::string fileName;
    bool modified = false;
    TProject* activeProject = nullptr;
    TProjectList projects;

    // The file's text for paths, each with its active mark.
    std::string Compose(const std::vector<std::pair<std::string, bool>>& entries) const;
};
