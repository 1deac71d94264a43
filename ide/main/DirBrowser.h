#pragma once
// The directory window's logic without widgets: the drive list ("/" and the mount points), the lazily
// filled tree of folders and files, its sort orders, the path of the node last clicked, and the path
// remembered for each drive during the run. The window shows the tree and forwards its events here.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TDirNode {
    std::string Text; // a name; the root node's text is the drive's root
    int Data = 0;     // 0 folder or root, 1 file; also the image index
    bool Expanded = false;
    TDirNode* Parent = nullptr;
    std::vector<std::unique_ptr<TDirNode>> Children;

    // A folder that is not empty gets one child with empty text until it is expanded for the first time.
    bool HasPlaceholder() const { return !Children.empty() && Children.front()->Text.empty(); }
    TDirNode* Child(const std::string& text) const; // exact name first, then without regard to case
};

struct TFolderEntry {
    std::string Name;
    bool Folder = false;
};

struct TDriveEntry {
    std::string Root;  // "/" or a mount point
    std::string Entry; // the drive list's text: the root and the text of its kind
};

class TDirBrowser {
public:
    enum TDriveType { dtUnknown = 0, dtNoRoot = 1, dtRemovable = 2, dtFixed = 3, dtRemote = 4, dtCdRom = 5, dtRam = 6 };
    static std::string DriveTypeText(int type);
    // "/" first, then the mount points of devices and network shares that are folders.
    static std::vector<TDriveEntry> SystemDrives();
    // Every entry of a folder but "." and "..", hidden ones included, at most stopAt; false when the folder cannot
    // be listed.
    static bool SystemListFolder(const std::string& path, std::vector<TFolderEntry>& out, size_t stopAt);

    TDirBrowser();

    // The drive list source; tests give their own folders as drives.
    std::function<std::vector<TDriveEntry>()> ListDrives;
    // The folder source: every listing of a folder goes through it, so that tests see what the window reads.
    std::function<bool(const std::string& path, std::vector<TFolderEntry>& out, size_t stopAt)> ListFolder;

    void FillDriveCombo();
    void ShowDrive(const std::string& root);
    bool IsEmptyFolder(const std::string& path) const;
    void FillFolder(TDirNode* node, const std::string& path);
    std::string NodePath(const TDirNode* node) const;
    bool SelectPath(const std::string& path);
    // The drive whose tree holds a path: the longest root it lies under; "" for none.
    std::string DriveOf(const std::string& path) const;
    int DriveItemOf(const std::string& path) const;

    // Events of the window.
    void Create(const std::string& fileBrowserDir); // OnCreate: the drive list and the first drive change
    bool DriveChange();                             // OnChange of the list; true when the tree takes the focus
    void Expanding(TDirNode* node);
    void Click();                         // a click on the tree
    bool SelectedFile(std::string& path); // Open: the selected node is a file; path is CurrentBrowsePath
    void Refresh();                       // "Refresh this Directory"
    void SetSortByType(bool byType);
    void EndDock();
    void Sort();

    std::string CurrentBrowsePath;
    std::map<std::string, std::string> DriveLabels; // by root
    std::string CurrentDrive;                       // root of the tree shown; "" at start
    int DriveChangeCount = 0;
    bool SortByType = false;
    std::vector<TDriveEntry> DriveItems;
    int DriveItemIndex = -1; // -1: no item selected
    std::unique_ptr<TDirNode> Root;
    TDirNode* Selected = nullptr;

private:
    void AddEntries(TDirNode* node, const std::string& path);
};
