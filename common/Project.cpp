/*
 * Keeps a project's lists of folders, breakpoints and configurations in memory and answers lookups
 * on them. Changes to folders and files go through SetModified, which renews the change stamp and
 * notifies the main window; breakpoints, configurations and file attributes change without it.
 * SetType and SetTargetType also patch the snapshot text, so the final write carries them without
 * an explicit save. Lookups return pointers that the lists still own, so a pointer is valid only
 * until its entry is removed or replaced.
 */
#include "Project.h"

#include "MessageSink.h"
#include "Path.h"
#include "StoredForm.h"

#include <atomic>

TProject* CurrentProject = nullptr;
TProjectGroup* CurrentProjectGroup = nullptr;

TProject::TProject(const std::string& name, const std::string& fileName, const std::string& version, bool update)
    : version(version), name(name), fileName(fileName) {
    if (!fileName.empty())
        Open(fileName, update);
    // Runs with or without a file, so even an empty project leaves the constructor with a stamp of
    // its own.
    SetModified(false);
    clearingMode = false;
}

TProject::~TProject() {
    // Discard sets the same flag, so a project that was only looked at, or that its group has
    // already saved and dropped, is not written again.
    if (!damaged)
        Save();
    lock.Close();
}

bool TProject::IsOldFormat() const {
    return version == "1.0";
}

// A version between the two, such as "1.5", is neither format; the setters then change the member
// and leave the snapshot alone.
bool TProject::IsXmlFormat() const {
    return CompareVersion(version, "2.0") >= 0;
}

std::string TProject::DirOf(const std::string& file) {
    return FolderOfFile(file);
}

std::string TProject::BaseNameOf(const std::string& file) {
    return ChangeFileExt(ExtractFileName(file), "");
}

std::string TProject::ProjectDir() const {
    return DirOf(fileName);
}

void TProject::SetModified(bool value) {
    static std::atomic<uint64_t> stamps{0};
    // The counter is shared by all projects and atomic, so no two calls get the same number, even
    // from different threads. The first is 1, which keeps the initial 0 unused.
    changeStamp = ++stamps;
    modified = value;
    PostMainMessage(WM_QV_PROJECTCHANGED, 0, 0);
}

namespace {

// Replaces the text after the first marker up to (not including) the first stop character after it, or up
// to the end; nothing when the marker is missing.
void PatchAfter(std::string& text, std::string_view marker, char stop, const std::string& value) {
    size_t at = text.find(marker);
    if (at == std::string::npos)
        return;
    at += marker.size();
    size_t end = text.find(stop, at);
    if (end == std::string::npos)
        end = text.size();
    // For the marker "ProjectType=" in "ProjectType=exe\n", at is 12 and end is 15: only "exe" is
    // replaced and the line break stays.
    text.replace(at, end - at, value);
}

// The type in an XML head: its element, or no element while the type is not known (see ComposeXmlHead).
void PatchXmlType(std::string& head, const std::string& value) {
    const size_t open = head.find("<Type>");
    if (open != std::string::npos && !value.empty()) {
        // The value must be encoded: a raw '<' in it would end the search of the next patch too
        // early.
        PatchAfter(head, "<Type>", '<', EncodeElementText(value));
    } else if (open != std::string::npos) {
        const size_t end = head.find('\n', open);
        head.erase(open, end == std::string::npos ? std::string::npos : end + 1 - open);
    } else if (!value.empty()) {
        // Where the writer puts it: after the name.
        size_t at = head.find("</Name>\n");
        // "</Name>" has 7 characters, so at + 7 is its line break, just as the fallback finds the
        // first line break; the insert goes one past it, or to the end when there is none.
        at = at == std::string::npos ? head.find('\n') : at + 7;
        head.insert(at == std::string::npos ? head.size() : at + 1, "<Type>" + EncodeElementText(value) + "</Type>\n");
    }
}

} // namespace

void TProject::SetType(const std::string& value) {
    type = value;
    if (IsOldFormat())
        PatchAfter(snapshot, "ProjectType=", '\n', value);
    else if (IsXmlFormat())
        PatchXmlType(snapshot, value);
}

void TProject::SetTargetType(const std::string& value) {
    targetType = value;
    if (IsXmlFormat())
        PatchAfter(snapshot, "<TargetType>", '<', EncodeElementText(value));
}

// ---- folders and files

int TProject::GetFolderNames(std::vector<std::string>& out) const {
    for (const auto& folder : folders)
        out.push_back(folder->GetName());
    return static_cast<int>(folders.size());
}

// An empty folder name selects every folder. Names are appended to out without clearing it, so the
// result counts only those added by this call.
int TProject::GetFileList(const std::string& folderName, std::vector<std::string>& out) const {
    int count = 0;
    for (const auto& folder : folders) {
        if (!folderName.empty() && folder->GetName() != folderName)
            continue;
        for (const auto& file : folder->GetFiles()) {
            out.push_back(file->GetFileName());
            ++count;
        }
    }
    return count;
}

TFolder* TProject::FindFolder(const std::string& folderName) const {
    for (const auto& folder : folders)
        if (folder->GetName() == folderName)
            return folder.get();
    return nullptr;
}

TFolder* TProject::FindFolderOfFile(const std::string& file) const {
    // The second pass starts only after the first has failed in every folder, so a SameText match
    // in a later folder wins over a SameResolved match in an earlier one.
    TFileQuery query(file);
    for (const auto& folder : folders)
        for (const auto& entry : folder->GetFiles())
            if (query.SameText(*entry))
                return folder.get();
    for (const auto& folder : folders)
        for (const auto& entry : folder->GetFiles())
            if (query.SameResolved(*entry))
                return folder.get();
    return nullptr;
}

// The line format keeps a folder as a "[name]" line; a name holding a bracket, '=', '?' or a line break,
// or equal to one of the format's own section names, would come back as something else.
bool TProject::ReadsBackInOldFormat(const std::string& folderName) {
    if (folderName.find_first_of("[]=?\r\n") != std::string::npos)
        return false;
    return folderName != "Project" && folderName != "$Breakpoints$" && folderName != "$Watches$";
}

bool TProject::CanStoreFolderName(const std::string& folderName) const {
    return !IsOldFormat() || ReadsBackInOldFormat(folderName);
}

bool TProject::AddFolder(const std::string& folderName) {
    if (FindFolder(folderName) || !CanStoreFolderName(folderName))
        return false;
    folders.push_back(std::make_unique<TFolder>(folderName));
    SetModified(true);
    return true;
}

void TProject::RemoveFolder(const std::string& folderName) {
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        if ((*it)->GetName() == folderName) {
            // Destroys the folder with its file entries and invalidates the iterator, so the loop
            // has to end here.
            folders.erase(it);
            SetModified(true);
            return;
        }
    }
}

bool TProject::RenameFolder(const std::string& oldName, const std::string& newName) {
    // A folder's own name is refused too, because FindFolder finds the folder itself. An unknown
    // old name still gives true, but sets no modified mark.
    if (FindFolder(newName) || !CanStoreFolderName(newName))
        return false;
    if (TFolder* folder = FindFolder(oldName)) {
        folder->SetName(newName);
        SetModified(true);
    }
    return true;
}

bool TProject::AddFile(const std::string& folderName, const std::string& file) {
    // Looks through the whole project, not just the target folder, so a file already listed in
    // another folder is refused.
    if (HasFile(file))
        return false;
    TFolder* folder = FindFolder(folderName);
    if (!folder)
        return false;
    SetModified(true);
    folder->AppendFile(file, 1, 1, 1);
    return true;
}

void TProject::InsertFile(const std::string& folderName, const std::string& file, int index) {
    for (const auto& folder : folders)
        if (folder->GetName() == folderName)
            folder->InsertFile(file, index);
    SetModified(true);
}

void TProject::RemoveFile(const std::string& file) {
    if (TFolder* folder = FindFolderOfFile(file))
        folder->RemoveFile(file);
    SetModified(true);
}

void TProject::RenameFile(const std::string& oldName, const std::string& newName) {
    if (TFolder* folder = FindFolderOfFile(oldName))
        folder->RenameFile(oldName, newName);
    SetModified(true);
}

// When no folder holds the file, top, x and y keep the caller's values, so they should be set
// beforehand.
void TProject::GetFileAttribute(const std::string& file, int& top, int& x, int& y) const {
    if (TFolder* folder = FindFolderOfFile(file))
        folder->GetFileAttribute(file, top, x, y);
}

// Sets no modified mark: the editor position is working state, which the final write stores
// without an explicit save.
void TProject::SetFileAttribute(const std::string& file, int top, int x, int y) {
    if (TFolder* folder = FindFolderOfFile(file))
        folder->SetFileAttribute(file, top, x, y);
}

// ---- breakpoints

void TProject::AddBreakpoint(const std::string& file, int line) {
    // Membership is tested as "same file", but the breakpoint keeps the spelling given here. The
    // other breakpoint methods compare byte for byte, so they need that same spelling.
    if (FindFolderOfFile(file))
        breakpoints.push_back(std::make_unique<TBreakpoint>(file, line));
}

void TProject::RemoveBreakpoint(const std::string& file, int line) {
    for (auto it = breakpoints.begin(); it != breakpoints.end(); ++it) {
        if ((*it)->GetFileName() == file && (*it)->GetLine() == line) {
            breakpoints.erase(it);
            return;
        }
    }
}

// Only the first match moves, so the order of calls matters when lines shift. With breakpoints on
// 5 and 6 both going down by one, move 6 first; otherwise both stand on 6 for a moment and the
// next call may move the wrong one.
void TProject::MoveBreakpoint(const std::string& file, int oldLine, int newLine) {
    for (const auto& bp : breakpoints) {
        if (bp->GetFileName() == file && bp->GetLine() == oldLine) {
            bp->SetLine(newLine);
            return;
        }
    }
}

bool TProject::SetBreakpointNumber(const std::string& file, int line, int number) {
    for (const auto& bp : breakpoints) {
        if (bp->GetFileName() == file && bp->GetLine() == line) {
            bp->SetNumber(number);
            return true;
        }
    }
    return false;
}

int TProject::GetBreakpointNumber(const std::string& file, int line) const {
    for (const auto& bp : breakpoints)
        if (bp->GetFileName() == file && bp->GetLine() == line)
            return bp->GetNumber();
    return 0;
}

// RenameFile leaves breakpoints alone, so a file rename needs this call as well for them to
// follow.
void TProject::RenameBreakpointFile(const std::string& oldName, const std::string& newName) {
    for (const auto& bp : breakpoints)
        if (bp->GetFileName() == oldName)
            bp->SetFileName(newName);
}

void TProject::CopyBreakpointsOfFile(const std::string& file, TBreakpointList& out) const {
    for (const auto& bp : breakpoints)
        if (bp->GetFileName() == file)
            out.push_back(std::make_unique<TBreakpoint>(*bp));
}

// ---- configurations

bool TProject::AddConfig(std::unique_ptr<TBuilderFile>& config) {
    if (!config || FindConfig(config->GetName()))
        return false;
    configs.push_back(std::move(config));
    return true;
}

TBuilderFile* TProject::FindConfig(const std::string& configName) const {
    for (const auto& config : configs)
        if (config->GetName() == configName)
            return config.get();
    return nullptr;
}

void TProject::RemoveConfig(const std::string& configName) {
    for (auto it = configs.begin(); it != configs.end(); ++it) {
        if ((*it)->GetName() == configName) {
            configs.erase(it);
            return;
        }
    }
}

void TProject::ReplaceConfig(const std::string& configName, const TBuilderFile* source) {
    // Without a source there is nothing to put in its place, and the list must not hold an empty entry.
    if (!source)
        return;
    for (auto& config : configs) {
        if (config->GetName() == configName) {
            // The copy is made before the old entry is destroyed, so source may be that entry
            // itself. The new one takes the same place in the list, and earlier FindConfig
            // pointers to the old one become invalid.
            config = CloneBuilderFile(source);
            return;
        }
    }
}
