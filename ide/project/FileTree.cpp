/*
 * Keeps the tree of the project group, its projects, folders and files, together with top-level
 * nodes for files outside projects, and carries out the commands on it. The nodes own their
 * children; the view is told of changes, except between BeginUpdate and EndUpdate. A file's
 * Data.flag says whether it belongs to a project, a project's whether it is the active one.
 * Commands that change a project mostly ask the project first and then adjust the nodes. A drag
 * works the other way round: StartDrag, DragDrop and EndDrag run in that order, and the project
 * follows the node's new place only in EndDrag.
 */
#include "FileTree.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include <sys/stat.h>
#include <unistd.h>

#include "AsciiText.h"
#include "Folder.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "Path.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "PromptService.h"

int FileImageIndex(const std::string& fileName) {
    // The extension is compared in upper case, so "main.Cpp" finds ".CPP"; a name without a listed
    // extension gets the general file image.
    const std::string ext = UpperCaseAscii(ExtractFileExt(ExtractFileName(fileName)));
    static const struct {
        const char* ext;
        int image;
    } table[] = {{".H", imgH},   {".HPP", imgHpp}, {".C", imgC},    {".CPP", imgCpp},
                 {".CH", imgCh}, {".CHS", imgChs}, {".TXT", imgTxt}};
    for (const auto& entry : table)
        if (ext == entry.ext)
            return entry.image;
    return imgFile;
}

namespace {

const char* const DuplicateFolderText = "A folder with the specified name already exists, please choose another name.";

// Why the project refused a folder name: one it cannot store says so, anything else is a name that exists.
void ReportRefusedFolderName(const TProject& project, const std::string& name) {
    if (!project.CanStoreFolderName(name))
        ShowMessageBox(ReplacePlaceholder("A project of version 1.0 cannot store the folder name \"%s\": the name must "
                                          "not hold [, ], =, ? or a line break, nor be Project, $Breakpoints$ or "
                                          "$Watches$.",
                                          name),
                       MB_OK | MB_ICONERROR);
    else
        ShowInfoMessage(DuplicateFolderText, 76070, MB_OK | MB_ICONERROR);
}

// A file node's text: its file name in a project, its path outside any, and the modified mark.
std::string FileText(const NODEDATA& data, bool marked) {
    return (data.flag ? ExtractFileName(data.name) : data.name) + (marked ? "*" : "");
}

// Sets the mark and the text together so that they agree. The view is not told: callers with a
// node already on show call Changed afterwards.
void ShowFileText(TFileTreeNode* node, bool marked) {
    node->Marked = marked;
    node->Text = FileText(node->Data, marked);
}

} // namespace

// Resolves the many files of a project as "same file" does, but each folder only once: a file that is no
// link resolves to its resolved folder and its name.
class TFileTree::TResolver {
public:
    std::string Resolve(const std::string& path) {
        const std::string name = ExtractFileName(path);
        struct stat st {};
        // The shortcut is right only for an absolute path whose last part is a real name and not a
        // link; the others are resolved in full. A file that does not exist fails lstat and still
        // takes the shortcut.
        if (name.empty() || name == "." || name == ".." || !IsAbsolutePath(path) ||
            (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
            return ResolvedPath(path);
        const std::string dir = ExtractFileDir(path);
        auto it = dirs.find(dir);
        // The folders are kept as long as the resolver lives. LoadProject makes a new one per
        // call, so a folder link changed later is seen by the next load.
        if (it == dirs.end())
            it = dirs.emplace(dir, ResolvedPath(dir)).first;
        return JoinPath(it->second, name);
    }

private:
    std::unordered_map<std::string, std::string> dirs;
};

// Resolves the path on the first call and keeps it, which spares the file system when FindFileNode
// compares many nodes. Code that changes Data.name must therefore call NameChanged, as RenameNode
// does.
const std::string& TFileTreeNode::ResolvedName() const {
    if (!resolved) {
        resolvedName = ResolvedPath(Data.name);
        resolved = true;
    }
    return resolvedName;
}

TFileTree::TFileTree() = default;
TFileTree::~TFileTree() = default;

// ---------------------------------------------------------------------------------------------------------
// Nodes

std::vector<std::unique_ptr<TFileTreeNode>>& TFileTree::SiblingsOf(TFileTreeNode* parent) {
    // A null parent stands for the top level, so Attach and Detach treat outside files like nodes
    // further down.
    return parent ? parent->Children : topNodes;
}

// The group is looked for only in the first place. LoadProject inserts it at index 0, and the
// other top-level nodes are added at the end or before a file node, so it stays first.
TFileTreeNode* TFileTree::GroupNode() const {
    if (!topNodes.empty() && topNodes.front()->Kind() == NodeKindGroup)
        return topNodes.front().get();
    return nullptr;
}

// Updates nest: LoadProjectGroup holds one open while each LoadProject opens its own, and the view
// hears only of the outermost pair. Every return in between must call EndUpdate, or the view would
// get no more notices.
void TFileTree::BeginUpdate() {
    if (updating++ == 0 && view)
        view->BeginUpdate();
}

void TFileTree::EndUpdate() {
    if (--updating == 0 && view)
        view->EndUpdate();
}

// During an update the view is not told of single changes; it gets only the BeginUpdate and
// EndUpdate around them.
void TFileTree::Changed(TFileTreeNode* node) {
    if (view && !updating)
        view->NodeChanged(node);
}

void TFileTree::Select(TFileTreeNode* node) {
    // The selection is stored during an update as well, although the view is then not told of it.
    Selected = node;
    if (view && !updating)
        view->NodeSelected(node);
}

TFileTreeNode* TFileTree::AddNode(TFileTreeNode* parent, int index, NODEDATA data, const std::string& text, int image) {
    auto node = std::make_unique<TFileTreeNode>();
    node->Data = std::move(data);
    node->Text = text;
    node->ImageIndex = image;
    TFileTreeNode* made = node.get();
    Attach(std::move(node), parent, index);
    return made;
}

// Takes over the node and puts it before the sibling at index; -1 or an index past the end appends
// it.
void TFileTree::Attach(std::unique_ptr<TFileTreeNode> node, TFileTreeNode* parent, int index) {
    auto& list = SiblingsOf(parent);
    node->Parent = parent;
    // The plain pointer is taken before the move empties node, and the view is told only once the
    // node stands in its list.
    TFileTreeNode* made = node.get();
    if (index < 0 || index >= static_cast<int>(list.size()))
        list.push_back(std::move(node));
    else
        list.insert(list.begin() + index, std::move(node));
    if (view && !updating)
        view->NodeInserted(made);
}

// Walks up from node, which counts as its own ancestor; a null node is in no subtree.
bool TFileTree::Contains(const TFileTreeNode* ancestor, const TFileTreeNode* node) const {
    for (; node; node = node->Parent)
        if (node == ancestor)
            return true;
    return false;
}

// Takes a node with its children out of the tree and hands it to the caller. The node must be in
// its parent's list, as the search result is used without a test.
std::unique_ptr<TFileTreeNode> TFileTree::Detach(TFileTreeNode* node) {
    // The view is told while the node still has its parent and its place.
    if (view && !updating)
        view->NodeDeleting(node);
    // The selection may lie anywhere below the node, and the pointer would dangle if the caller
    // frees the subtree.
    if (Contains(node, Selected))
        Selected = nullptr;
    // The dragged node itself stays remembered, because DragDrop detaches it only to attach it
    // elsewhere and EndDrag still needs it.
    if (Contains(node, dragNode) && dragNode != node)
        dragNode = nullptr;
    auto& list = SiblingsOf(node->Parent);
    auto it = std::find_if(list.begin(), list.end(), [node](const auto& p) { return p.get() == node; });
    std::unique_ptr<TFileTreeNode> owned = std::move(*it);
    list.erase(it);
    owned->Parent = nullptr;
    return owned;
}

// Detach keeps a dragged node, so it is forgotten here before the node goes. The result of Detach
// is dropped at once, which frees the node and its children: callers must copy what they still
// need from it first.
void TFileTree::DeleteNode(TFileTreeNode* node) {
    if (node == dragNode)
        dragNode = nullptr;
    Detach(node);
}

// Visits a parent before its children, from top to bottom. The visitor must not add or remove
// nodes, as the lists are being walked.
void TFileTree::ForEach(const std::function<void(TFileTreeNode*)>& visit) const {
    std::function<void(const std::vector<std::unique_ptr<TFileTreeNode>>&)> walk =
        [&](const std::vector<std::unique_ptr<TFileTreeNode>>& list) {
            for (const auto& node : list) {
                visit(node.get());
                walk(node->Children);
            }
        };
    walk(topNodes);
}

TFileTreeNode* TFileTree::FindFileNode(const std::string& fileName) const {
    // Only file nodes: a project or group file opened in an editor must never close or mark its tree node.
    TFileTreeNode* found = nullptr;
    // The first pass compares the names as they are and needs no file system. Only when it finds
    // nothing are paths resolved, so an exact name wins over a link to the same file that stands
    // earlier in the tree.
    ForEach([&](TFileTreeNode* node) {
        if (!found && node->Kind() == NodeKindFile && node->Data.name == fileName)
            found = node;
    });
    if (found)
        return found;
    const std::string resolved = ResolvedPath(fileName);
    ForEach([&](TFileTreeNode* node) {
        if (!found && node->Kind() == NodeKindFile && node->ResolvedName() == resolved)
            found = node;
    });
    return found;
}

// The node itself counts when it is a project; files outside projects, the group and null give
// null.
TFileTreeNode* TFileTree::FindProjectNode(TFileTreeNode* node) {
    for (; node; node = node->Parent)
        if (node->Kind() == NodeKindProject)
            return node;
    return nullptr;
}

TProject* TFileTree::ProjectOf(TFileTreeNode* node) {
    TFileTreeNode* p = FindProjectNode(node);
    return p ? p->Data.project : nullptr;
}

TFileTreeNode* TFileTree::FindActiveProjectNode() const {
    TFileTreeNode* group = GroupNode();
    if (!group)
        return nullptr;
    // The node must be flagged and also hold CurrentProject. The test for null keeps a node
    // without a project from matching when there is no current project.
    for (const auto& child : group->Children)
        if (child->Data.flag && child->Kind() == NodeKindProject && child->Data.project == CurrentProject &&
            CurrentProject)
            return child.get();
    return nullptr;
}

void TFileTree::SetFileImage(TFileTreeNode* node, const std::string& file) {
    node->ImageIndex = FileImageIndex(file);
}

bool TFileTree::CanExpand(const TFileTreeNode* node) const {
    // A damaged project stays closed; ExpandWrittenAway is the way to have it read again and
    // opened.
    if (node->Kind() == NodeKindProject)
        return !node->Data.project || !node->Data.project->IsDamaged();
    return true;
}

void TFileTree::ExpandWrittenAway(const std::string& projectFile) {
    // The search runs twice, before and after the hook, as a node pointer from before must not be
    // trusted to outlive a rebuilt tree.
    auto find = [this, &projectFile]() -> TFileTreeNode* {
        if (TFileTreeNode* group = GroupNode())
            for (const auto& child : group->Children)
                if (child->Kind() == NodeKindProject && child->Data.project &&
                    !PathsDiffer(child->Data.name, projectFile))
                    return child.get();
        return nullptr;
    };
    TFileTreeNode* node = find();
    // Does nothing for a project that can be expanded already, or when the hook is absent or
    // reports failure.
    if (!node || CanExpand(node) || !Hooks.ReadProjectAgain || !Hooks.ReadProjectAgain(node->Data.project))
        return;
    // Reading it again rebuilt the node's children.
    if ((node = find()))
        SetExpanded(node, true);
}

void TFileTree::SetExpanded(TFileTreeNode* node, bool expanded, bool allLevels) {
    if (expanded && !CanExpand(node))
        return;
    // A node already in the wanted state causes no notices, but with allLevels the walk below
    // still goes on to its children.
    if (node->Expanded != expanded) {
        node->Expanded = expanded;
        // Only folders have an open and a closed image, so only they need the extra notice.
        if (node->Kind() == NodeKindFolder) {
            node->ImageIndex = expanded ? imgFolderOpen : imgFolderClosed;
            Changed(node);
        }
        if (view && !updating)
            view->NodeExpandedChanged(node);
    }
    // Children without children of their own are passed over, so empty folders keep their closed
    // image.
    if (allLevels)
        for (const auto& child : node->Children)
            if (!child->Children.empty())
                SetExpanded(child.get(), expanded, true);
}

// ---------------------------------------------------------------------------------------------------------
// Operations of the main window

void TFileTree::LoadProject(TProject* project) {
    // Makes the group's node when it is absent and then loads the project below it; a null project
    // stops after the first step, which LoadProjectGroup uses.
    BeginUpdate();
    if (!GroupNode() && CurrentProjectGroup) {
        NODEDATA data{CurrentProjectGroup->GetFileName(), true, nullptr, NodeKindGroup};
        AddNode(nullptr, 0, data, CurrentProjectGroup->GetName(), imgGroup);
    }
    TFileTreeNode* group = GroupNode();
    if (!project || !group) {
        EndUpdate();
        return;
    }
    TFileTreeNode* projectNode = nullptr;
    // Compared by path and not by pointer, so a project read again into a new object finds its old
    // node and does not get a second one.
    for (const auto& child : group->Children)
        if (child->Kind() == NodeKindProject && !PathsDiffer(child->Data.name, project->GetFileName())) {
            projectNode = child.get();
            break;
        }
    if (projectNode) {
        // Only the children are replaced. The project's node stays, and with it its active flag
        // and expanded state.
        while (!projectNode->Children.empty())
            DeleteNode(projectNode->Children.back().get());
        projectNode->Data.project = project;
    } else {
        NODEDATA data{project->GetFileName(), false, project, NodeKindProject};
        projectNode = AddNode(group, -1, data, project->GetName(), imgProject);
    }
    std::vector<std::string> folderNames;
    project->GetFolderNames(folderNames);
    std::vector<std::string> files;
    TResolver resolver;
    for (const std::string& folderName : folderNames) {
        TFileTreeNode* parent = projectNode;
        // Files that are in no folder hang directly below the project's node.
        if (folderName != NotInFolderName) {
            NODEDATA data{folderName, true, nullptr, NodeKindFolder};
            parent = AddNode(projectNode, -1, data, folderName, imgFolderClosed);
        }
        DrawProgress(0, 0);
        files.clear();
        project->GetFileList(folderName, files);
        const int n = static_cast<int>(files.size());
        // The bar is drawn at once on every call; at most one call a frame, as drawing it for each of
        // thousands of files would take longer than loading them.
        auto drawn = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            const auto now = std::chrono::steady_clock::now();
            if (now - drawn >= std::chrono::milliseconds(15)) {
                DrawProgress(i, n);
                drawn = now;
            }
            // A file shown outside the projects leaves the top level here, and its modified mark
            // passes to the new node.
            const bool marked = RemoveOutsideNode(files[i], &resolver);
            NODEDATA data{files[i], true, nullptr, NodeKindFile};
            AddNode(parent, -1, data, FileText(data, marked), FileImageIndex(files[i]))->Marked = marked;
        }
    }
    DrawProgress(0, 0);
    EndUpdate();
}

// Removes the outside node of the file and returns its modified mark, or false when there is none.
bool TFileTree::RemoveOutsideNode(const std::string& file, TResolver* resolver) {
    // Only the top-level nodes of files outside projects: they are few, and a large project is loaded file by
    // file, so neither a tree walk nor a resolved path per file unless such nodes exist.
    std::string resolved;
    for (size_t i = 0; i < topNodes.size(); ++i) {
        TFileTreeNode* node = topNodes[i].get();
        if (node->Kind() != NodeKindFile || node->Data.flag)
            continue;
        if (node->Data.name != file) {
            // Resolved at most once per call, and only when an outside node with another name
            // turns up. The caller's resolver also spares the folder lookups across files.
            if (resolved.empty())
                resolved = resolver ? resolver->Resolve(file) : ResolvedPath(file);
            if (node->ResolvedName() != resolved)
                continue;
        }
        // The mark is read before DeleteNode frees the node; returning at once means the shortened
        // list is not walked any further.
        const bool marked = node->Marked;
        DeleteNode(node);
        return marked;
    }
    return false;
}

void TFileTree::AddOutsideNode(const std::string& file, bool marked) {
    // With the flag false the text shows the whole path.
    NODEDATA data{file, false, nullptr, NodeKindFile};
    AddNode(nullptr, -1, data, FileText(data, marked), FileImageIndex(file))->Marked = marked;
}

void TFileTree::LoadProjectGroup() {
    BeginUpdate();
    // Makes the group's node even when the group has no projects.
    LoadProject(nullptr);
    if (CurrentProjectGroup) {
        for (const auto& project : CurrentProjectGroup->GetProjects())
            LoadProject(project.get());
        // Comes after the loading, because SetActiveProject can only flag a node that exists.
        if (TProject* active = CurrentProjectGroup->GetActiveProject())
            SetActiveProject(active);
    }
    if (TFileTreeNode* group = GroupNode())
        SetExpanded(group, true);
    EndUpdate();
}

void TFileTree::UpdateCaptions() {
    TFileTreeNode* group = GroupNode();
    if (!group || !CurrentProjectGroup)
        return;
    // The mark comes anew from the group and each project, so this can be called after any change
    // to them.
    group->Marked = CurrentProjectGroup->IsModified();
    group->Text = CurrentProjectGroup->GetName() + (group->Marked ? "*" : "");
    Changed(group);
    for (const auto& child : group->Children)
        if (child->Kind() == NodeKindProject && child->Data.project) {
            child->Marked = child->Data.project->IsModified();
            child->Text = child->Data.project->GetName() + (child->Marked ? "*" : "");
            Changed(child.get());
        }
}

void TFileTree::SetActiveProject(TProject* project) {
    TFileTreeNode* group = GroupNode();
    if (!group)
        return;
    TFileTreeNode* active = nullptr;
    for (const auto& child : group->Children) {
        if (child->Kind() != NodeKindProject)
            continue;
        // At most one node gets the flag, and a null project clears it on all of them.
        const bool flag = project && child->Data.project == project && !active;
        if (flag)
            active = child.get();
        // Only nodes whose flag changes are reported to the view.
        if (child->Data.flag != flag) {
            child->Data.flag = flag;
            Changed(child.get());
        }
    }
    if (active) {
        SetExpanded(active, true, true);
        Select(active);
    }
}

void TFileTree::ProjectClosed(TProject* project) {
    if (TFileTreeNode* group = GroupNode()) {
        for (const auto& child : group->Children)
            if (child->Kind() == NodeKindProject && child->Data.flag && child->Data.project == project) {
                // The closed project stays in the tree, folded at all levels and no longer active.
                SetExpanded(child.get(), false, true);
                child->Data.flag = false;
                Changed(child.get());
                UpdateCaptions();
                break;
            }
    }
    // The hook is called for any project given, whether or not its node was found as active.
    if (project && Hooks.AddRecentProject)
        Hooks.AddRecentProject(project->GetFileName());
}

void TFileTree::RemoveProject(TProject* project) {
    TFileTreeNode* group = GroupNode();
    if (!group)
        return;
    for (const auto& child : group->Children)
        if (child->Kind() == NodeKindProject && child->Data.project == project) {
            // The loop must end here, as the deletion changes the list it walks.
            DeleteNode(child.get());
            break;
        }
    UpdateCaptions();
}

// Removes the group with all its projects; the nodes of files outside them stay. DragProject is
// cleared too, so a later DragOver does not compare with a project of the old group.
void TFileTree::Clear() {
    if (TFileTreeNode* group = GroupNode()) {
        if (Contains(group, dragNode))
            dragNode = nullptr;
        DragProject = nullptr;
        DeleteNode(group);
    }
}

void TFileTree::ShowFile(const std::string& fileName) {
    if (ExtractFileName(fileName).empty())
        return;
    // A file that already has a node, in a project or outside, is only selected and gets no second
    // one.
    TFileTreeNode* node = FindFileNode(fileName);
    if (!node) {
        NODEDATA data{fileName, false, nullptr, NodeKindFile};
        node = AddNode(nullptr, -1, data, fileName, FileImageIndex(fileName));
    }
    Select(node);
}

void TFileTree::FileClosed(const std::string& fileName) {
    TFileTreeNode* node = FindFileNode(fileName);
    if (!node)
        return;
    // A project's file keeps its node and loses only the modified mark; an outside node goes when
    // its file is closed.
    if (node->Data.flag) {
        ShowFileText(node, false);
        Changed(node);
    } else {
        DeleteNode(node);
    }
}

void TFileTree::MarkFileModified(const std::string& fileName, bool modified) {
    TFileTreeNode* node = FindFileNode(fileName);
    if (!node)
        return;
    ShowFileText(node, modified);
    Changed(node);
}

void TFileTree::RenameFile(const std::string& oldName, const std::string& newName) {
    if (TFileTreeNode* node = FindFileNode(oldName))
        RenameNode(node, newName);
}

void TFileTree::RenameNode(TFileTreeNode* node, const std::string& newName) {
    // The old name is copied before it is overwritten, since the project finds the file and its
    // breakpoints by it.
    const std::string previous = node->Data.name;
    node->Data.name = newName;
    node->NameChanged();
    if (node->Data.flag) {
        if (TProject* project = ProjectOf(node)) {
            project->RenameFile(previous, newName);
            project->RenameBreakpointFile(previous, newName);
        }
    }
    // The modified mark belongs to the editor, which keeps it across the rename.
    ShowFileText(node, node->Marked);
    SetFileImage(node, newName);
    Changed(node);
}

void TFileTree::AddFileToActiveProject(int kind, const std::string& folder, const std::string& fileName) {
    TFileTreeNode* active = FindActiveProjectNode();
    if (!active)
        return;
    TFileTreeNode* target = nullptr;
    std::string folderName;
    // Kind 1 adds directly to the project, kind 2 to an existing folder; with another kind or an
    // unknown folder nothing happens.
    if (kind == 1) {
        target = active;
        folderName = NotInFolderName;
    } else if (kind == 2) {
        for (const auto& child : active->Children)
            if (child->Kind() == NodeKindFolder && SameText(child->Data.name, folder)) {
                target = child.get();
                // The folder's own spelling is passed on, not the caller's.
                folderName = child->Data.name;
                break;
            }
    }
    if (!target)
        return;
    AddFileNode(target, folderName, fileName);
    SetExpanded(target, true);
}

bool TFileTree::AddFileNode(TFileTreeNode* parent, const std::string& folder, const std::string& file) {
    // The project decides first: when it refuses the file, the tree stays as it was. The file goes
    // into CurrentProject, so parent must lie below that project's node.
    if (!CurrentProject || !parent || !CurrentProject->AddFile(folder, file))
        return false;
    // The file's node outside projects goes; an unsaved editor's mark moves to the new node.
    const bool marked = RemoveOutsideNode(file);
    NODEDATA data{file, true, nullptr, NodeKindFile};
    AddNode(parent, -1, data, FileText(data, marked), FileImageIndex(file))->Marked = marked;
    if (Hooks.ParseFile)
        Hooks.ParseFile(file);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The popup menu and its commands

int TFileTree::MenuItems(TFileTreeNode* node) const {
    // Returns the commands as a set of bits. A file in a project that is not current gives only
    // miOpen, and a folder there gives nothing.
    if (!node)
        return 0;
    TProject* project = ProjectOf(node);
    const bool current = project && project == CurrentProject;
    switch (node->Kind()) {
    case NodeKindFile: {
        int items = miOpen;
        // Files outside projects count as freely editable, just like those of the current one.
        if (!project || current)
            items |= miRename | miCompile | miProperties;
        if (node->Data.flag && current)
            items |= miDelete;
        return items;
    }
    case NodeKindProject: {
        int items = miActivate | miRemoveProject;
        // The flag marks the active project, the one that commands such as NewFolder work on.
        if (node->Data.flag)
            items |= miAddProjectFile | miBuild | miNewFolder | miProjectSettings;
        return items;
    }
    case NodeKindFolder:
        return current ? (miNewFolder | miRenameFolder | miAddFiles | miDelete) : 0;
    default:
        return 0;
    }
}

bool TFileTree::NewFolder(const std::string& name) {
    if (!CurrentProject)
        return false;
    if (!CurrentProject->AddFolder(name)) {
        ReportRefusedFolderName(*CurrentProject, name);
        return false;
    }
    TFileTreeNode* active = FindActiveProjectNode();
    // The project has the folder by now, so this is still a success; LoadProject makes its node
    // from the project's folder names.
    if (!active)
        return true;
    NODEDATA data{name, true, nullptr, NodeKindFolder};
    AddNode(active, -1, data, name, imgFolderClosed);
    return true;
}

bool TFileTree::RenameFolder(TFileTreeNode* folderNode, const std::string& newName) {
    if (!CurrentProject || !folderNode || folderNode->Kind() != NodeKindFolder)
        return false;
    if (!CurrentProject->RenameFolder(folderNode->Text, newName)) {
        ReportRefusedFolderName(*CurrentProject, newName);
        return false;
    }
    // Name and text must stay equal, as RemoveFromProject finds the folder by Data.name, while
    // AddFilesToFolder and the next rename use Text.
    folderNode->Data.name = newName;
    folderNode->Text = newName;
    Changed(folderNode);
    return true;
}

// Deletes the node of a file that has left its project; while the file is open in an editor, it
// moves to the top level with its mark.
void TFileTree::ReleaseFileNode(TFileTreeNode* node) {
    const std::string file = node->Data.name;
    const bool marked = node->Marked;
    DeleteNode(node);
    if (IsFileOpen(file))
        AddOutsideNode(file, marked);
}

void TFileTree::RemoveFromProject(TFileTreeNode* node) {
    if (!node)
        return;
    TProject* project = ProjectOf(node);
    if (node->Kind() == NodeKindFile && node->Data.flag) {
        // A file can be removed only from the current project.
        if (!project || project != CurrentProject)
            return;
        project->RemoveFile(node->Data.name);
        ReleaseFileNode(node);
    } else if (node->Kind() == NodeKindFolder) {
        if (!project)
            return;
        project->RemoveFolder(node->Data.name);
        // Names and marks are gathered first, because deleting the folder's node frees the file
        // nodes below it.
        std::vector<std::pair<std::string, bool>> files;
        for (const auto& child : node->Children)
            files.emplace_back(child->Data.name, child->Marked);
        DeleteNode(node);
        for (const auto& [file, marked] : files)
            if (IsFileOpen(file))
                AddOutsideNode(file, marked);
    }
}

void TFileTree::FileRenamedOnDisk(TFileTreeNode* node, const std::string& newName) {
    if (!node || node->Kind() != NodeKindFile)
        return;
    // RenameNode overwrites the node's name, and the hooks and the removal of the old file after
    // it still need the old one. The file must already be there under its new name, as this method
    // does not write it.
    const std::string oldName = node->Data.name;
    RenameNode(node, newName);
    if (Hooks.RenameFileTab)
        Hooks.RenameFileTab(oldName, newName);
    if (Hooks.RenameEditor)
        Hooks.RenameEditor(oldName, newName);
    ::unlink(oldName.c_str());
}

void TFileTree::AddFilesToProject(const std::vector<std::string>& files) {
    TFileTreeNode* active = FindActiveProjectNode();
    if (!active)
        return;
    // Each file is added on its own; one that the project refuses does not stop the rest.
    for (const std::string& file : files)
        AddFileNode(active, NotInFolderName, file);
    SetExpanded(active, true);
}

void TFileTree::AddFilesToFolder(TFileTreeNode* folderNode, const std::vector<std::string>& files) {
    if (!folderNode || folderNode->Kind() != NodeKindFolder)
        return;
    for (const std::string& file : files)
        AddFileNode(folderNode, folderNode->Text, file);
    SetExpanded(folderNode, true);
}

// ---------------------------------------------------------------------------------------------------------
// Drag and drop

void TFileTree::StartDrag(TFileTreeNode* dragged) {
    dragNode = dragged;
    // Remembered now, because after the drop the node's parents may lead to another project or to
    // none.
    DragProject = ProjectOf(dragged);
    // Stays true until a drop lands on another node, so a drag given up halfway changes nothing in
    // EndDrag.
    SkipEndDrag = true;
}

bool TFileTree::DragOver(TFileTreeNode* target) const {
    // Only files can be dragged.
    if (!dragNode || dragNode->Kind() != NodeKindFile)
        return false;
    // Null for empty space, the group and outside files. Such targets are allowed: dropping there
    // takes the file out of the project.
    TProject* t = ProjectOf(target);
    if (t && DragProject && t != DragProject)
        return false;
    // A drag may start from the current project or from outside, and end there, but no other
    // project may take part, since EndDrag changes only CurrentProject.
    if (DragProject && DragProject != CurrentProject)
        return false;
    if (t && t != CurrentProject)
        return false;
    return true;
}

// Moves only the node; EndDrag then reads its new place and changes the project to match.
void TFileTree::DragDrop(TFileTreeNode* target) {
    SkipEndDrag = target == dragNode;
    if (!dragNode || SkipEndDrag)
        return;
    // With no target, or the group as target, the node goes to the end of the top level.
    TFileTreeNode* parent = nullptr;
    int index = -1;
    if (target && (target->Kind() == NodeKindProject || target->Kind() == NodeKindFolder)) {
        parent = target;
    } else if (target && target->Kind() == NodeKindFile) {
        parent = target->Parent;
    }
    std::unique_ptr<TFileTreeNode> moving = Detach(dragNode);
    if (target && target->Kind() == NodeKindFile) {
        // The index is looked up after the detaching, so it fits the shortened list: with A, B, C
        // and A dropped on C, the rest is B, C, C has index 1, and the result is B, A, C.
        auto& list = SiblingsOf(parent);
        index = static_cast<int>(
            std::find_if(list.begin(), list.end(), [target](const auto& p) { return p.get() == target; }) -
            list.begin());
    }
    Attach(std::move(moving), parent, index);
}

void TFileTree::EndDrag() {
    TFileTreeNode* node = dragNode;
    // Forgotten first, so that every way out ends the drag.
    dragNode = nullptr;
    if (SkipEndDrag || !node || node->Kind() != NodeKindFile)
        return;
    // The flag still tells where the file was before the drop, and the parent where it is now; the
    // cases below follow from the two.
    const bool inProject = node->Data.flag;
    TFileTreeNode* parent = node->Parent;
    const std::string file = node->Data.name;
    if (!parent) {
        // From the top level to the top level: no project is concerned.
        if (!inProject)
            return;
        if (CurrentProject)
            CurrentProject->RemoveFile(file);
        if (IsFileOpen(file)) {
            // An open file keeps its node as an outside one, and its text changes from the file
            // name to the whole path.
            node->Data.flag = false;
            ShowFileText(node, node->Marked);
            Changed(node);
        } else {
            DeleteNode(node);
        }
        return;
    }
    if (!CurrentProject)
        return;
    const std::string folder = parent->Kind() == NodeKindFolder ? parent->Text : std::string(NotInFolderName);
    int position = 0;
    // Counts the files before the node and passes over folders: after one folder and two files the
    // position is 2.
    for (const auto& sibling : parent->Children) {
        if (sibling.get() == node)
            break;
        if (sibling->Kind() == NodeKindFile)
            ++position;
    }
    if (inProject) {
        // Moving within the project is a removal and an insertion. The position was counted
        // without the file itself, so it fits the list after the removal.
        CurrentProject->RemoveFile(file);
    } else {
        // The file comes from outside, so it becomes a project file and its text shrinks to the
        // file name.
        node->Data.flag = true;
        ShowFileText(node, node->Marked);
        Changed(node);
    }
    CurrentProject->InsertFile(folder, file, position);
}
