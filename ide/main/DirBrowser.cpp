/*
 * Keeps a tree of folders and files for one drive at a time, and for each drive the place to
 * return to. Folders are read on demand: AddEntries gives a folder with content an empty
 * placeholder child, and Expanding replaces it with the real entries through FillFolder.
 * DriveChange stores the place on the drive being left and opens the one for the chosen drive
 * through SelectPath, which has ShowDrive build the tree. The drives must be listed before a path
 * can be selected, because DriveOf searches that list.
 */
#include "DirBrowser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <dirent.h>

#include "AsciiText.h"
#include "Path.h"

namespace fs = std::filesystem;

namespace {

// Mount points are written with octal escapes for blanks and the like.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash with three characters after it is read as octal: "/mnt/my\040disk" has 040,
        // which is 32, a blank. The added 3 and the loop's own step pass over all four characters.
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool UnderRoot(const std::string& path, const std::string& root) {
    if (path == root)
        return true;
    // The delimiter keeps neighbours apart: "/mnt/ab" begins with "/mnt/a" but does not lie under
    // it.
    const std::string prefix = IncludeTrailingPathDelimiter(root);
    return path.compare(0, prefix.size(), prefix) == 0;
}

bool NodeLess(const TDirNode& a, const TDirNode& b, bool byType) {
    // Folders have Data 0 and files 1, so folders come first. Sorting by type concerns files only,
    // with the name deciding between equal extensions.
    if (a.Data != b.Data)
        return a.Data < b.Data;
    if (a.Data == 1 && byType) {
        int c = CompareText(ExtractFileExt(a.Text), ExtractFileExt(b.Text));
        if (c != 0)
            return c < 0;
    }
    return CompareText(a.Text, b.Text) < 0;
}

void SortNode(TDirNode& node, bool byType) {
    // Sorting moves the owning pointers, not the nodes, so Parent and Selected stay valid.
    std::stable_sort(node.Children.begin(), node.Children.end(),
                     [byType](const auto& a, const auto& b) { return NodeLess(*a, *b, byType); });
    for (auto& c : node.Children)
        SortNode(*c, byType);
}

} // namespace

TDirNode* TDirNode::Child(const std::string& text) const {
    // The exact name goes first, since a case-sensitive file system can hold both "Src" and "src".
    // Only then does a name in other case count; the placeholder with its empty text is left out
    // there.
    for (const auto& c : Children)
        if (c->Text == text)
            return c.get();
    for (const auto& c : Children)
        if (!c->Text.empty() && SameText(c->Text, text))
            return c.get();
    return nullptr;
}

std::string TDirBrowser::DriveTypeText(int type) {
    switch (type) {
    case dtNoRoot:
        return "     INVALID";
    case dtRemovable:
        return "     FlOPPY";
    case dtFixed:
        return "     ";
    case dtRemote:
        return "     REMOTE(NETWORK)";
    case dtCdRom:
        return "     CD-ROM";
    case dtRam:
        return "     RAM";
    default:
        return "     UNKNOWN";
    }
}

std::vector<TDriveEntry> TDirBrowser::SystemDrives() {
    // The root is listed in any case, even when the mount table cannot be read.
    std::vector<TDriveEntry> drives{{"/", "/" + DriveTypeText(dtFixed)}};
    std::set<std::string> seen{"/"};
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    static const std::set<std::string> remote{"nfs", "nfs4", "cifs", "smbfs", "smb3", "fuse.sshfs", "9p"};
    while (std::getline(mounts, line)) {
        std::istringstream in(line);
        std::string device, point, type;
        if (!(in >> device >> point >> type))
            continue;
        point = Unescape(point);
        // Stays -1 for mounts such as proc or tmpfs, which are then left out. The file system type
        // is tested before the device, so an iso9660 disc under /dev/ counts as a CD-ROM and not
        // as a fixed drive.
        int kind = -1;
        if (remote.count(type))
            kind = dtRemote;
        else if (type == "iso9660" || type == "udf")
            kind = dtCdRom;
        else if (device.rfind("/dev/", 0) == 0)
            kind = dtFixed;
        if (kind < 0 || seen.count(point) || !DirectoryExists(point))
            continue;
        seen.insert(point);
        drives.push_back({point, point + DriveTypeText(kind)});
    }
    return drives;
}

// Returns false when the folder cannot be opened. The limit is tested after adding, so a stopAt of
// 1 gives one entry if there is any, enough to tell whether a folder is empty.
bool TDirBrowser::SystemListFolder(const std::string& path, std::vector<TFolderEntry>& out, size_t stopAt) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // The entry's kind comes with it on most file systems; links and the rest are looked up.
        bool folder = e->d_type == DT_DIR;
        if (e->d_type != DT_DIR && e->d_type != DT_REG) {
            std::error_code ec;
            // Follows links, so a link to a folder counts as a folder. With the error code a
            // broken link gives false instead of an exception.
            folder = fs::is_directory(fs::path(path) / name, ec);
        }
        out.push_back({name, folder});
        if (out.size() >= stopAt)
            break;
    }
    closedir(dir);
    return true;
}

TDirBrowser::TDirBrowser() : ListDrives(&TDirBrowser::SystemDrives), ListFolder(&TDirBrowser::SystemListFolder) {}

void TDirBrowser::FillDriveCombo() {
    DriveItems = ListDrives ? ListDrives() : std::vector<TDriveEntry>{};
    // A drive not visited yet remembers its root, which shows the root when it is chosen.
    for (const TDriveEntry& d : DriveItems)
        DriveLabels[d.Root] = d.Root;
    // No drive is chosen after a refill; Create and EndDock set the index afterwards.
    DriveItemIndex = -1;
}

// The longest matching root wins. Every absolute path lies under "/", so "/home/work" belongs to
// "/home" when that is a drive of its own. Empty when no drive matches.
std::string TDirBrowser::DriveOf(const std::string& path) const {
    std::string best;
    for (const TDriveEntry& d : DriveItems)
        if (UnderRoot(path, d.Root) && d.Root.size() > best.size())
            best = d.Root;
    return best;
}

int TDirBrowser::DriveItemOf(const std::string& path) const {
    const std::string root = DriveOf(path);
    for (size_t i = 0; i < DriveItems.size(); ++i)
        if (!root.empty() && DriveItems[i].Root == root)
            return static_cast<int>(i);
    return -1;
}

// Appends to the node's children without clearing or sorting them, which is left to the caller. A
// folder that cannot be listed adds nothing.
void TDirBrowser::AddEntries(TDirNode* node, const std::string& path) {
    std::vector<TFolderEntry> entries;
    ListFolder(path, entries, SIZE_MAX);
    for (const TFolderEntry& e : entries) {
        auto child = std::make_unique<TDirNode>();
        child->Text = e.Name;
        child->Data = e.Folder ? 0 : 1;
        child->Parent = node;
        // The placeholder lets the folder be expanded before its content is read. It has no text,
        // and Expanding recognises it.
        if (e.Folder && !IsEmptyFolder(JoinPath(path, e.Name))) {
            auto placeholder = std::make_unique<TDirNode>();
            placeholder->Parent = child.get();
            child->Children.push_back(std::move(placeholder));
        }
        node->Children.push_back(std::move(child));
    }
}

void TDirBrowser::ShowDrive(const std::string& root) {
    // The same drive keeps its tree with all folders read so far.
    if (root == CurrentDrive)
        return;
    Root.reset();
    // The selection pointed into the tree just freed.
    Selected = nullptr;
    std::vector<TFolderEntry> probe;
    // An empty or unreadable drive gets no tree but still becomes the current drive, so SelectPath
    // has to test Root after this call.
    if (ListFolder(root, probe, 1) && !probe.empty()) {
        Root = std::make_unique<TDirNode>();
        Root->Text = root;
        Root->Data = 0;
        AddEntries(Root.get(), root);
        Sort();
        Root->Expanded = true;
    }
    CurrentDrive = root;
}

bool TDirBrowser::IsEmptyFolder(const std::string& path) const {
    std::vector<TFolderEntry> entries;
    // A folder that cannot be listed counts as empty.
    return !ListFolder(path, entries, 1) || entries.empty();
}

// Reads one folder again. All nodes below it are freed, so pointers to them are invalid
// afterwards; the node itself stays and ends up expanded and selected.
void TDirBrowser::FillFolder(TDirNode* node, const std::string& path) {
    if (!node)
        return;
    if (Selected && Selected != node) {
        // The selection must not point into the children about to go.
        for (TDirNode* p = Selected->Parent; p; p = p->Parent)
            if (p == node) {
                Selected = node;
                break;
            }
    }
    node->Children.clear();
    AddEntries(node, path);
    node->Expanded = true;
    Selected = node;
    Sort();
}

std::string TDirBrowser::NodePath(const TDirNode* node) const {
    if (!node)
        return "";
    if (!node->Parent)
        return node->Text;
    // The top node holds the drive's root, so "/" with "usr" and "lib" below it gives "/usr/lib".
    return JoinPath(NodePath(node->Parent), node->Text);
}

// Walks down to the path and reads folders on the way. If a part is missing, the result is false
// and the deepest folder found is selected.
bool TDirBrowser::SelectPath(const std::string& rawPath) {
    const std::string path = ExcludeTrailingPathDelimiter(rawPath);
    if (path.empty() || !DirectoryExists(path))
        return false;
    const std::string root = DriveOf(path);
    if (root.empty())
        return false;
    ShowDrive(root);
    if (!Root)
        return false;
    TDirNode* current = Root.get();
    // With the root "/home", "/home/work/src" leaves "/work/src". The empty part before the first
    // delimiter is passed over by descend.
    std::string rest = path.size() > root.size() ? path.substr(root.size()) : "";
    std::string component;
    auto descend = [&]() {
        if (component.empty())
            return true;
        TDirNode* child = current->Child(component);
        component.clear();
        if (!child)
            return false;
        current = child;
        // Reads the folder's entries now, so that the next part can be found among its children.
        Expanding(current);
        return true;
    };
    for (char c : rest) {
        if (c == '/' || c == '\\') {
            if (!descend()) {
                Selected = current;
                return false;
            }
        } else {
            component += c;
        }
    }
    // The last part has no delimiter after it and is still waiting here.
    if (!descend()) {
        Selected = current;
        return false;
    }
    Selected = current;
    return true;
}

void TDirBrowser::Create(const std::string& fileBrowserDir) {
    FillDriveCombo();
    CurrentBrowsePath = fileBrowserDir;
    int item = CurrentBrowsePath.empty() ? -1 : DriveItemOf(CurrentBrowsePath);
    // A start folder on no listed drive falls back to the first drive. Otherwise DriveChange
    // stores the folder for its drive and reads it straight back, which opens it.
    DriveItemIndex = item >= 0 ? item : (DriveItems.empty() ? -1 : 0);
    DriveChange();
}

bool TDirBrowser::DriveChange() {
    bool focus = false;
    if (DriveItemIndex >= 0 && DriveItemIndex < static_cast<int>(DriveItems.size())) {
        // The drive being left remembers where it was.
        if (!CurrentBrowsePath.empty())
            if (std::string left = DriveOf(CurrentBrowsePath); !left.empty())
                DriveLabels[left] = CurrentBrowsePath;
        const std::string root = DriveItems[DriveItemIndex].Root;
        auto label = DriveLabels.find(root);
        CurrentBrowsePath = label != DriveLabels.end() ? label->second : root;
        // A remembered file shows its folder with the file selected.
        std::string name;
        // For a remembered "/src/a.c" this opens "/src" and then selects "a.c"; Click makes
        // CurrentBrowsePath the full path again.
        if (!DirectoryExists(CurrentBrowsePath)) {
            name = ExtractFileName(CurrentBrowsePath);
            CurrentBrowsePath = ExtractFileDir(CurrentBrowsePath);
        }
        SelectPath(CurrentBrowsePath);
        if (!name.empty() && Selected)
            if (TDirNode* child = Selected->Child(name)) {
                Selected = child;
                Click();
            }
        // The first call, made by Create, does not ask for the focus; later ones with a valid
        // drive do.
        focus = DriveChangeCount != 0;
    }
    ++DriveChangeCount;
    return focus;
}

void TDirBrowser::Expanding(TDirNode* node) {
    if (!node)
        return;
    // A folder already read is not read again here; Refresh does that.
    if (node->HasPlaceholder())
        FillFolder(node, NodePath(node));
    node->Expanded = true;
}

void TDirBrowser::Click() {
    if (Selected)
        CurrentBrowsePath = NodePath(Selected);
}

bool TDirBrowser::SelectedFile(std::string& path) {
    if (!Selected || Selected->Data != 1)
        return false;
    // This is the path set by the last Click, so Click has to follow a change of selection before
    // the file is asked for.
    path = CurrentBrowsePath;
    return true;
}

void TDirBrowser::Refresh() {
    if (TDirNode* node = Selected) {
        std::string path = NodePath(node);
        // For a file, or a folder that has gone, the parent is read again instead. The top node
        // has no parent and is read itself.
        if (!DirectoryExists(path) && node->Parent) {
            node = node->Parent;
            path = NodePath(node);
        }
        FillFolder(node, path);
        Selected = node;
    }
    FillDriveCombo();
}

void TDirBrowser::SetSortByType(bool byType) {
    SortByType = byType;
    Sort();
}

void TDirBrowser::EndDock() {
    FillDriveCombo();
    // The refill cleared the index, so it is found again from the current path; the tree is not
    // touched.
    int item = DriveItemOf(CurrentBrowsePath);
    DriveItemIndex = item >= 0 ? item : (DriveItems.empty() ? -1 : 0);
}

void TDirBrowser::Sort() {
    if (Root)
        SortNode(*Root, SortByType);
}
