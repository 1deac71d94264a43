#pragma once
// The file tree: the open project group as a tree of its projects, their folders and files, plus the open
// source files of no project. The main window drives it through the operations below whenever projects,
// groups and editors change. Its logic is TFileTree; the window shows it and forwards its events.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QTreeWidget>

#include "DockableForm.h"
#include "FileTree.h"

class QAction;
class QMenu;
class TProject;
class TRenameForm;

// The tree view: its own drag and drop, so that only the tree's logic moves nodes.
class TFileTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit TFileTreeWidget(QWidget* parent);

    std::function<void()> OnStartDrag;
    std::function<bool(QTreeWidgetItem* target)> OnDragOver; // target null: empty space
    std::function<void(QTreeWidgetItem* target)> OnDragDrop;
    std::function<void()> OnEndDrag;
    std::function<bool(QKeyEvent* event)> OnKey; // true when handled
    // Whether a double click on the item leaves its expansion alone (the handler unfolds it itself).
    std::function<bool(QTreeWidgetItem* item)> KeepsExpansionOnDoubleClick;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The window's image list, by the indexes of TFileTreeImage; the Add to project dialog shows the same.
const QIcon& FileTreeImage(int index);

class TFileTreeForm : public TDockableForm, private TFileTreeWatcher {
    Q_OBJECT
public:
    TFileTreeForm(const QString& name, const QString& caption, QWidget* owner);
    ~TFileTreeForm() override;

    // Whether it counts as shown lives in the dock layer, with the other tool windows'.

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
    // kind 1: the active project's top level; kind 2: its folder of that name.
    void AddFileToActiveProject(int kind, const std::string& folder, const std::string& fileName);
    void menu_AddProjectFileClick(QObject* sender);
    void FormClose(QWidget* sender);

    TFileTree& Tree() { return tree; }
    QTreeWidgetItem* ItemOf(const TFileTreeNode* node) const;
    TFileTreeNode* NodeOf(const QTreeWidgetItem* item) const;

    // The main window's commands that the popup menu and the double click run. Each empty one falls back to
    // the main window where it has the command (open a file; Compile, Build and Settings through their
    // actions; File Properties without dependencies; the open dialog), and otherwise does nothing.
    struct TCommands {
        std::function<bool(const std::string& file)> OpenFile;
        std::function<void(TProject* project)> ActivateProject;
        std::function<void(TProject* project)> RemoveProject;
        std::function<void()> CompileFile;  // the "Compile" command on the active editor
        std::function<void()> BuildProject; // the "Build" command
        std::function<void()> ProjectSettings;
        std::function<void(const std::string& file)> ShowFileProperties;
        // The open dialog with multiple selection; empty when cancelled.
        std::function<std::vector<std::string>(const std::string& filter, const std::string& folder)> ChooseFiles;
    } Commands;

    // Event handlers.
    void PopupMenuPopup();
    void FileTreeViewDblClick(QTreeWidgetItem* item);
    void menu_OpenClick();
    void menu_ActivateClick();
    void menu_RenameClick();
    void menu_CompileClick();
    void menu_BuildClick();
    void menu_NewFolderClick();
    void menu_RenameFolderClick();
    void menu_AddFilesClick();
    void menu_DeleteClick();
    void menu_RemoveProjectClick();
    void menu_ProjectSettingsClick();
    void menu_PropertiesClick();
    void AddFilesToProject();
    void ApplyLanguage();

    TFileTreeWidget* FileTreeView = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* menu_Open = nullptr;
    QAction* menu_Activate = nullptr;
    QAction* menu_Rename = nullptr;
    QAction* menu_Compile = nullptr;
    QAction* menu_AddProjectFile = nullptr;
    QAction* menu_Build = nullptr;
    QAction* menu_NewFolder = nullptr;
    QAction* menu_RenameFolder = nullptr;
    QAction* menu_AddFiles = nullptr;
    QAction* menu_Delete = nullptr;
    QAction* menu_RemoveProject = nullptr;
    QAction* menu_ProjectSettings = nullptr;
    QAction* N1 = nullptr;
    QAction* menu_Properties = nullptr;
    // The Rename File dialog belongs to this window.
    TRenameForm* RenameDialog();

private:
    // TFileTreeWatcher
    void BeginUpdate() override;
    void EndUpdate() override;
    void NodeInserted(TFileTreeNode* node) override;
    void NodeDeleting(TFileTreeNode* node) override;
    void NodeChanged(TFileTreeNode* node) override;
    void NodeExpandedChanged(TFileTreeNode* node) override;
    void NodeSelected(TFileTreeNode* node) override;

    QTreeWidgetItem* MakeItem(TFileTreeNode* node);
    void ShowNode(QTreeWidgetItem* item, const TFileTreeNode* node);
    void ApplyExpansion(TFileTreeNode* node);
    void Rebuild();
    void Forget(TFileTreeNode* node);
    // Whether the node still exists (a modal dialog lets other events change the tree meanwhile).
    bool Holds(const TFileTreeNode* node) const;
    TFileTreeNode* SelectedNode() const { return tree.Selected; }
    void WireMainWindow();
    std::vector<std::string> ChooseFiles();
    void OpenNodeFile(TFileTreeNode* node);
    void RunMainAction(const char* name);
    QWidget* DialogOwner();

    TFileTree tree;
    std::unordered_map<const TFileTreeNode*, QTreeWidgetItem*> items;
    bool syncing = false;
    bool updating = false;
    QPointer<TRenameForm> renameForm;
};
