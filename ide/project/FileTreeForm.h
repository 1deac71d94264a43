#pragma once
// The file tree window: the open project group as a tree of its projects, their folders and files, plus the
// open source files of no project. Its logic is a TFileTree that the project subsystem owns and changes; the
// window shows that model, forwards the user's events to it and runs the popup menu's dialogs.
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

class TFileTreeForm : public TDockableForm, private TFileTreeWatcher {
    Q_OBJECT
public:
    TFileTreeForm(const QString& name, const QString& caption, QWidget* owner);
    ~TFileTreeForm() override;

    // Whether it counts as shown lives in the dock layer, with the other tool windows'.

    // The model shown (none: the window is empty). The window follows its changes until another is set.
    void SetTree(TFileTree* model);
    TFileTree& Tree() { return *tree; }
    void menu_AddProjectFileClick(QObject* sender);
    void FormClose(QWidget* sender);

    QTreeWidgetItem* ItemOf(const TFileTreeNode* node) const;
    // Selects the node and gives the tree the keys, while the tree is shown.
    void GiveKeysTo(TFileTreeNode* node);
    TFileTreeNode* NodeOf(const QTreeWidgetItem* item) const;

    // The commands that the popup menu and the double click run, set by the project subsystem. Each empty one
    // does nothing, except File Properties, which is then shown without dependencies.
    struct TCommands {
        std::function<bool(const std::string& file)> OpenFile;
        std::function<void(TProject* project)> ActivateProject;
        std::function<void(TProject* project)> RemoveProject;
        std::function<void()> CompileFile;  // the "Compile" command on the active editor
        std::function<void()> BuildProject; // the "Build" command
        std::function<void()> ProjectSettings;
        std::function<void(const std::string& file)> ShowFileProperties;
        // The open dialog with multiple selection; empty when cancelled (or without a dialog).
        std::function<std::vector<std::string>(const std::string& filter, const std::string& folder)> ChooseFiles;
        // The open dialog's filter of source files.
        std::function<std::string()> FileFilter;
    } Commands;
    // The window the dialogs are centred on; the window's own top-level window when none is set.
    QWidget* DialogParent = nullptr;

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
    TFileTreeNode* SelectedNode() const { return tree ? tree->Selected : nullptr; }
    std::vector<std::string> ChooseFiles();
    void OpenNodeFile(TFileTreeNode* node);
    QWidget* DialogOwner();

    TFileTree* tree = nullptr;
    std::unordered_map<const TFileTreeNode*, QTreeWidgetItem*> items;
    bool syncing = false;
    bool updating = false;
    QPointer<TRenameForm> renameForm;
};
