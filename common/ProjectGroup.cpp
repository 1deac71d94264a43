/*
 * Reads a group file into a list of project paths, owns the projects that are added to the group,
 * and writes the list back. Reading creates no project: projectPaths mirrors the file, while
 * projects holds what AddProject handed over. SaveAs makes the current projects the stored list.
 * Close lets each project make its final write and then rewrites the file from projectPaths, so
 * projects added or removed since the last save are not recorded, but a changed active project is.
 */
#include "ProjectGroup.h"

#include "Path.h"
#include "StoredForm.h"
#include "TextFile.h"
#include "vXml.h"

#include <cstdlib>
#include <utility>

namespace {

// The group file's name without its folder and extension.
std::string NameOfFile(const std::string& path) {
    return ChangeFileExt(ExtractFileName(path), "");
}

} // namespace

TProjectGroup::TProjectGroup() = default;

TProjectGroup::TProjectGroup(const std::string& groupName, const std::string& file) : name(groupName), fileName(file) {
    Read(file);
    modified = false;
    activeProject = nullptr;
}

TProjectGroup::~TProjectGroup() {
    Close();
    lock.Close();
}

void TProjectGroup::Read(const std::string& file) {
    std::string bytes;
    switch (ReadFileBytes(file, bytes, MaxModelFileBytes)) {
    case TFileReadResult::Ok:
        break;
    case TFileReadResult::Missing:
        return;
    case TFileReadResult::Unreadable:
    case TFileReadResult::TooLarge:
        // Closed, so that the file that could not be read is never replaced by an empty group.
        errorCode = GroupErrorUnreadable;
        closed = true;
        return;
    }
    vXMLParser parser;
    if (!parser.ParseText(FromCrLf(std::move(bytes)))) {
        errorCode = GroupErrorDamaged;
        closed = true;
        return;
    }
    vXMLNode* root = parser.RootNode();
    std::string fileVersion;
    // A missing, empty or newer version ends the read before any path is stored; closed then keeps
    // Close from rewriting the file.
    if (!root->GetAttribute("version", fileVersion) || fileVersion.empty() ||
        CompareVersion(fileVersion, version) > 0) {
        errorCode = GroupErrorVersion;
        closed = true;
        return;
    }
    const std::string dir = FolderOfFile(file);
    for (vXMLNode* child = root->child; child; child = child->sibling) {
        if (child->GetName() != "Project")
            continue;
        std::string active;
        // Any value that does not start with '0' counts as active, so "1" and "true" both do.
        bool isActive = child->GetAttribute("active", active) && !active.empty() && active[0] != '0';
        const std::string& text = child->GetValue();
        if (text.empty())
            continue;
        // A drive form (a project on another drive of the machine that wrote the file) stays as written, so
        // that it is written back the same; other paths are joined to the group's folder and cleaned.
        std::string path = AbsoluteStoredPath(dir, text);
        if (path.empty())
            continue;
        projectPaths.push_back(path);
        // The first active entry wins; later ones are listed as ordinary members and written back
        // with "0".
        if (activePath.empty() && isActive)
            activePath = path;
    }
    lock.Open(file);
    closed = false;
}

std::vector<TNotConvertedMember> ReadNotConvertedMembers(const std::string& groupFile) {
    std::vector<TNotConvertedMember> members;
    std::string bytes;
    vXMLParser parser;
    if (ReadFileBytes(groupFile, bytes, MaxModelFileBytes) != TFileReadResult::Ok || !parser.ParseText(bytes))
        return members;
    for (vXMLNode* child = parser.RootNode()->child; child; child = child->sibling) {
        if (child->GetName() != NotConvertedElement || child->GetValue().empty())
            continue;
        std::string result;
        child->GetAttribute("result", result);
        // atoi gives 0 for text that does not start with a number.
        members.push_back({child->GetValue(), std::atoi(result.c_str())});
    }
    return members;
}

std::string TProjectGroup::Compose(const std::vector<std::pair<std::string, bool>>& entries) const {
    // Stored paths are relative to the folder of fileName, so that member must already name the
    // file being written.
    const std::string dir = FolderOfFile(fileName);
    std::string text = "<Projects version=\"" + EncodeAttribute(version) + "\">\n";
    for (const auto& [path, active] : entries) {
        text += "\t<Project active=\"";
        text += active ? '1' : '0';
        text += "\">";
        text += EncodeElementText(StoredPath(dir, path));
        text += "</Project>\n";
    }
    text += "</Projects>\n";
    return text;
}

bool TProjectGroup::SaveAs(const std::string& file) {
    std::string target = file.empty() ? fileName : file;
    if (target.empty())
        return false;
    // Compose takes its base folder from fileName, so the new name goes in first; a failed write
    // puts the previous one back.
    std::string previous = std::exchange(fileName, target);
    std::vector<std::pair<std::string, bool>> entries;
    for (const auto& project : projects)
        entries.emplace_back(project->GetFileName(), project.get() == activeProject);
    if (!WriteCrLfFile(target, Compose(entries), &lastWriteError)) {
        fileName = previous;
        return false;
    }
    lock.Close();
    projectPaths.clear();
    // From here on Close writes this list, which makes the saved members the lasting ones.
    for (const auto& entry : entries)
        projectPaths.push_back(entry.first);
    name = NameOfFile(fileName);
    lock.Open(fileName);
    modified = false;
    return true;
}

bool TProjectGroup::Close() {
    if (closed)
        return true;
    bool written = true;
    // Each project makes its final write here rather than in its destructor, so a failure is seen.
    for (const auto& project : projects)
        if (!project->Save()) {
            written = false;
            lastWriteError = project->LastWriteError();
        }
    // Every project is discarded, even one whose write failed, so that the destructors run by
    // clear do not write a second time.
    for (auto& project : projects)
        project->Discard();
    activeProject = nullptr;
    projects.clear();
    lock.Close();
    if (fileName.empty())
        return written;
    std::vector<std::pair<std::string, bool>> entries;
    for (const std::string& path : projectPaths)
        entries.emplace_back(path, !activePath.empty() && NamesSameFile(path, activePath));
    // After a failure closed stays false, so a later Close, such as the destructor's, tries the
    // group file again.
    if (!WriteCrLfFile(fileName, Compose(entries), &lastWriteError))
        return false;
    closed = true;
    return written;
}

bool TProjectGroup::AddProject(std::unique_ptr<TProject>& project) {
    if (!project || FindProject(project->GetFileName()))
        return false;
    projects.push_back(std::move(project));
    // The first project put into a group without a file is no change worth saving; the second one
    // is, and so is any project added to a group that has a file.
    if (projects.size() > 1 || !fileName.empty())
        modified = true;
    return true;
}

std::unique_ptr<TProject> TProjectGroup::RemoveProject(TProject* project) {
    for (auto it = projects.begin(); it != projects.end(); ++it) {
        if (it->get() == project) {
            // Moved out before the erase, which would otherwise destroy the project; the caller
            // now owns it.
            std::unique_ptr<TProject> removed = std::move(*it);
            projects.erase(it);
            if (activeProject == project)
                activeProject = nullptr;
            modified = true;
            return removed;
        }
    }
    modified = true;
    return nullptr;
}

TProject* TProjectGroup::FindProject(const std::string& file) const {
    for (const auto& project : projects)
        if (NamesSameFile(project->GetFileName(), file))
            return project.get();
    return nullptr;
}

void TProjectGroup::SetActiveProject(TProject* project) {
    activeProject = project;
    // A null project leaves activePath as it was, so Close can still mark the last active project
    // in the file.
    if (project)
        activePath = project->GetFileName();
}
