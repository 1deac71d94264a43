#pragma once
// The file tree's logic without widgets: the nodes for the open group, its projects, their folders and files
// and the open files of no project; their texts, images and order; finding, adding, renaming and removing
// nodes; the popup menu's items per node; folder editing and the drag-and-drop decisions. The window shows
// the nodes through a TFileTreeWatcher and forwards its events here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TProject;

// The record behind every node of the file tree and of the Add to project dialog.
struct NODEDATA {
    std::string name;            // group: its file name; project: its file; folder: its name; file: its full path
    bool flag = false;           // project: the active one; file: belongs to a project; group and folder: always set
    TProject* project = nullptr; // project nodes only
    int kind = 0;
};

constexpr int NodeKindProject = 1, NodeKindFolder = 2, NodeKindFile = 3, NodeKindGroup = 4;

// Indexes into the window's image list.
enum TFileTreeImage {
    imgProject = 0,
    imgFolderClosed = 1,
    imgFolderOpen = 2,
    imgFile = 3,
    imgCpp = 4,
    imgH = 5,
    imgC = 6,
    imgHpp = 7,
    imgTxt = 8,
    imgCh = 9,
    imgChs = 10,
    imgGroup = 11,
    FileTreeImageCount = 12
};
int FileImageIndex(const std::string& fileName);

class TFileTreeNode {
public:
    NODEDATA Data;
    std::string Text;
    int ImageIndex = 0; // for the normal and the selected state
    bool Expanded = false;
    // The text ends in the modified mark "*" (a file's editor, a project or the group holds unsaved changes). A
    // name may hold "*" of its own.
    bool Marked = false;
    TFileTreeNode* Parent = nullptr;
    std::vector<std::unique_ptr<TFileTreeNode>> Children;

    int Kind() const { return Data.kind; }
    // The active project's node is drawn in bold.
    bool Bold() const { return Data.kind == NodeKindProject && Data.flag; }
    // The node's name resolved as "same file" compares it; worked out once, as large trees are searched often.
    const std::string& ResolvedName() const;
    void NameChanged() { resolved = false; }

private:
    mutable std::string resolvedName;
    mutable bool resolved = false;
};

// What the window does to show the nodes. Between BeginUpdate and EndUpdate nothing else is reported; the
// view shows the whole tree again at the end.
class TFileTreeWatcher {
public:
    virtual ~TFileTreeWatcher() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The node is in its place already; its children follow with their own calls.
    virtual void NodeInserted(TFileTreeNode* node) = 0;
    // Called before the node and its subtree go.
    virtual void NodeDeleting(TFileTreeNode* node) = 0;
    // Text, image or bold state.
    virtual void NodeChanged(TFileTreeNode* node) = 0;
    virtual void NodeExpandedChanged(TFileTreeNode* node) = 0;
    virtual void NodeSelected(TFileTreeNode* node) = 0;
};

// The popup menu's items, in menu order.
enum TFileTreeMenuItem {
    miOpen = 1 << 0,
    miActivate = 1 << 1,
    miRename = 1 << 2,
    miCompile = 1 << 3,
    miAddProjectFile = 1 << 4,
    miBuild = 1 << 5,
    miNewFolder = 1 << 6,
    miRenameFolder = 1 << 7,
    miAddFiles = 1 << 8,
    miDelete = 1 << 9,
    miRemoveProject = 1 << 10,
    miProjectSettings = 1 << 11,
    miProperties = 1 << 12, // with the separator N1 before it
};

// What the tree asks of the main window. Each may stay empty: then nothing is done (IsFileOpen: false).
struct TFileTreeHooks {
    std::function<void(int done, int total)> DrawProgress;
    std::function<bool(const std::string& file)> IsFileOpen;
    std::function<void(const std::string& file)> ParseFile;
    std::function<void(const std::string& projectFile)> AddRecentProject;
    std::function<void(const std::string& oldName, const std::string& newName)> RenameFileTab;
    // The last editor whose title names oldName takes the new name and chooses its highlighter again.
    std::function<void(const std::string& oldName, const std::string& newName)> RenameEditor;
    // Reads a project that a close wrote away from its file again, in its place in the group and the tree; the
    // new object, or null (after its message) when the file cannot be read.
    std::function<TProject*(TProject* project)> ReadProjectAgain;
};

class TFileTree {
public:
    TFileTree();
    ~TFileTree();
    TFileTree(const TFileTree&) = delete;
    TFileTree& operator=(const TFileTree&) = delete;

    void SetWatcher(TFileTreeWatcher* value) { view = value; }
    TFileTreeHooks Hooks;

    const std::vector<std::unique_ptr<TFileTreeNode>>& TopNodes() const { return topNodes; }
    TFileTreeNode* GroupNode() const; // the first top-level node when it is the group node
    TFileTreeNode* Selected = nullptr;
    void Select(TFileTreeNode* node);

    // ---- operations of the main window
    void LoadProject(TProject* project);
    void LoadProjectGroup();
    void UpdateCaptions();
    void SetActiveProject(TProject* project);
    void ProjectClosed(TProject* project);
    void RemoveProject(TProject* project);
    void Clear();
    void ShowFile(const std::string& fileName);
    void FileClosed(const std::string& fileName);
    void MarkFileModified(const std::string& fileName, bool modified);
    void RenameFile(const std::string& oldName, const std::string& newName);
    void AddFileToActiveProject(int kind, const std::string& folder, const std::string& fileName);

    // ---- inside the window
    static TFileTreeNode* FindProjectNode(TFileTreeNode* node);
    TFileTreeNode* FindActiveProjectNode() const;
    // The first file node, in tree order, that names the file; its exact text is looked for first.
    TFileTreeNode* FindFileNode(const std::string& fileName) const;
    bool AddFileNode(TFileTreeNode* parent, const std::string& folder, const std::string& file);
    void SetFileImage(TFileTreeNode* node, const std::string& file);
    // The project of the node's project node; null for the group node and files outside projects.
    static TProject* ProjectOf(TFileTreeNode* node);

    // Expanding refuses a damaged project's node; a folder shows its open image while expanded.
    bool CanExpand(const TFileTreeNode* node) const;
    void SetExpanded(TFileTreeNode* node, bool expanded, bool allLevels = false);
    // The user unfolds the node of the project file projectFile that a close wrote away (a close cancelled after
    // it, at the group's question or another project's): the project is read again and unfolds.
    void ExpandWrittenAway(const std::string& projectFile);

    // The popup menu's items for a node (none for null or the group node).
    int MenuItems(TFileTreeNode* node) const;

    // Folder editing; a name that the project refuses reports 76070 and changes nothing.
    bool NewFolder(const std::string& name);
    bool RenameFolder(TFileTreeNode* folderNode, const std::string& newName);
    // "Remove from project".
    void RemoveFromProject(TFileTreeNode* node);
    // After the Rename File dialog copied the file to newName: the node, the project, the tab and the editor
    // follow, and the old file is deleted.
    void FileRenamedOnDisk(TFileTreeNode* node, const std::string& newName);
    // After the open dialog of "Add Files to project" / "Add Files to this folder...".
    void AddFilesToProject(const std::vector<std::string>& files);
    void AddFilesToFolder(TFileTreeNode* folderNode, const std::vector<std::string>& files);

    // Drag and drop of one file node within this tree.
    void StartDrag(TFileTreeNode* dragged);
    bool DragOver(TFileTreeNode* target) const;
    // Moves the dragged node; target null means empty space.
    void DragDrop(TFileTreeNode* target);
    void EndDrag();
    TProject* DragProject = nullptr;
    bool SkipEndDrag = false;
    TFileTreeNode* DragNode() const { return dragNode; }

    // Every node in tree order (for tests and the view).
    void ForEach(const std::function<void(TFileTreeNode*)>& visit) const;

private:
    // A file node gets a new name: its text, image and project entry (with its breakpoints) follow.
    void RenameNode(TFileTreeNode* node, const std::string& newName);
    TFileTreeNode* AddNode(TFileTreeNode* parent, int index, NODEDATA data, const std::string& text, int image);
    void DeleteNode(TFileTreeNode* node);
    std::unique_ptr<TFileTreeNode> Detach(TFileTreeNode* node);
    void Attach(std::unique_ptr<TFileTreeNode> node, TFileTreeNode* parent, int index);
    std::vector<std::unique_ptr<TFileTreeNode>>& SiblingsOf(TFileTreeNode* parent);
    void Changed(TFileTreeNode* node);
    // Deletes the top-level node of a file outside projects; true when it carried the modified mark.
    class TResolver;
    bool RemoveOutsideNode(const std::string& file, TResolver* resolver = nullptr);
    void AddOutsideNode(const std::string& file, bool marked);
    // A file node leaving its project: a top-level node while an editor shows the file, otherwise gone.
    void ReleaseFileNode(TFileTreeNode* node);
    bool IsFileOpen(const std::string& file) const { return Hooks.IsFileOpen && Hooks.IsFileOpen(file); }
    void DrawProgress(int done, int total) const {
        if (Hooks.DrawProgress)
            Hooks.DrawProgress(done, total);
    }
    void BeginUpdate();
    void EndUpdate();
    bool Contains(const TFileTreeNode* ancestor, const TFileTreeNode* node) const;

    std::vector<std::unique_ptr<TFileTreeNode>> topNodes;
    TFileTreeWatcher* view = nullptr;
    int updating = 0;
    TFileTreeNode* dragNode = nullptr;
};
