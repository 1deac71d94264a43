/*
 * Shows the nodes of a TFileTree in a Qt tree widget and turns clicks, keys, drags and popup menu
 * choices into calls on that model or on the Commands callbacks. Changes in the model come back
 * through the TFileTreeWatcher methods, which update the matching items. Each item carries its
 * node's address, and the items map leads from a node back to its item. The syncing flag is up
 * while the window itself alters the widget, so that the signals this causes are not taken for the
 * user's actions. SetTree connects a model and rebuilds the items; the destructor disconnects it.
 */
#include "FileTreeForm.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "DockGrip.h"
#include "FileTreeImages.h"
#include "Helperfunctions.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "LanguageTranslators.h"
#include "Path.h"
#include "Project.h"
#include "ProjectDialogs.h"
#include "ProjectGroup.h"

namespace {

constexpr int NodeRole = Qt::UserRole + 1;
const char* const DragFormat = "application/x-quarvel-filetree-node";

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The tree view

TFileTreeWidget::TFileTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

// Runs a whole drag: OnStartDrag tells the model which node moves, exec blocks in its own event
// loop while dragMoveEvent and dropEvent are delivered, and OnEndDrag follows whether or not a
// drop took place.
void TFileTreeWidget::startDrag(Qt::DropActions) {
    if (!currentItem())
        return;
    if (OnStartDrag)
        OnStartDrag();
    // Our own drag: the view's would remove the dragged rows itself after a move.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The payload is empty because the format name alone marks the drag; which node is dragged is
    // remembered by the model since OnStartDrag.
    data->setData(DragFormat, QByteArray());
    drag->setMimeData(data);
    drag->setPixmap(currentItem()->icon(0).pixmap(16, 16));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    if (OnEndDrag)
        OnEndDrag();
}

// Entering is accepted for any drag this widget began, without asking about a target: Qt sends
// move events only after an accepted enter, and the choice per node is made there.
void TFileTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this && event->mimeData()->hasFormat(DragFormat))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFileTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    // Over empty space itemAt gives null, which is passed on as a target of its own and not
    // refused here; the model decides about it.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (event->source() == this && event->mimeData()->hasFormat(DragFormat) && OnDragOver && OnDragOver(target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFileTreeWidget::dropEvent(QDropEvent* event) {
    if (event->source() != this || !event->mimeData()->hasFormat(DragFormat)) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (OnDragDrop)
        OnDragDrop(target);
    // Copy, so that the view removes nothing: the tree has moved the node already.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The question is asked before the base class handles the click, since that emits
// itemDoubleClicked, whose handler may activate the project and so change the answer. The item is
// not touched afterwards, as the handler may have replaced it. The former setting is restored in
// either case, so the suppression lasts for one click.
void TFileTreeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    const bool keep = item && KeepsExpansionOnDoubleClick && KeepsExpansionOnDoubleClick(item);
    const bool expands = expandsOnDoubleClick();
    if (keep)
        setExpandsOnDoubleClick(false);
    QTreeWidget::mouseDoubleClickEvent(event);
    setExpandsOnDoubleClick(expands);
}

// OnKey gets the key first; a true result means it is used up, and the view's own handling, such
// as moving the selection, is skipped.
void TFileTreeWidget::keyPressEvent(QKeyEvent* event) {
    if (OnKey && OnKey(event))
        return;
    QTreeWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// The window

TFileTreeForm::TFileTreeForm(const QString& name, const QString& caption, QWidget* owner)
    : TDockableForm(name, caption, 3, owner) {
    setMinimumSize(30, 30);
    auto* column = new QVBoxLayout(Client());
    column->setContentsMargins(0, 0, 0, 0);
    FileTreeView = new TFileTreeWidget(Client());
    FileTreeView->setObjectName("FileTreeView");
    FileTreeView->setHeaderHidden(true);
    FileTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    FileTreeView->setUniformRowHeights(true);
    column->addWidget(FileTreeView, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    // Items appear in the order of these calls. A new one also needs a row in the table of
    // PopupMenuPopup, or it stays visible for every node, and one in ApplyLanguage, or its English
    // text is kept.
    auto item = [this](QAction*& action, const char* objectName, const char* text) {
        action = PopupMenu->addAction(text);
        action->setObjectName(objectName);
    };
    item(menu_Open, "menu_Open", "Open");
    menu_Open->setShortcut(Qt::Key_Return);
    item(menu_Activate, "menu_Activate", "Activate");
    item(menu_Rename, "menu_Rename", "Rename File");
    item(menu_Compile, "menu_Compile", "Compile");
    item(menu_AddProjectFile, "menu_AddProjectFile", "Add Files to project");
    item(menu_Build, "menu_Build", "Build this project");
    item(menu_NewFolder, "menu_NewFolder", "New Folder...");
    item(menu_RenameFolder, "menu_RenameFolder", "Rename Folder");
    item(menu_AddFiles, "menu_AddFiles", "Add Files to this folder...");
    item(menu_Delete, "menu_Delete", "Remove from project");
    menu_Delete->setShortcut(Qt::Key_Delete);
    item(menu_RemoveProject, "menu_RemoveProject", "Remove Project");
    item(menu_ProjectSettings, "menu_ProjectSettings", "Project Settings...");
    N1 = PopupMenu->addSeparator();
    N1->setObjectName("N1");
    item(menu_Properties, "menu_Properties", "Properties...");
    // The shortcuts are shown in the menu; the tree itself handles the keys (see OnKey).
    for (QAction* a : PopupMenu->actions())
        a->setShortcutContext(Qt::WidgetShortcut);

    connect(menu_Open, &QAction::triggered, this, &TFileTreeForm::menu_OpenClick);
    connect(menu_Activate, &QAction::triggered, this, &TFileTreeForm::menu_ActivateClick);
    connect(menu_Rename, &QAction::triggered, this, &TFileTreeForm::menu_RenameClick);
    connect(menu_Compile, &QAction::triggered, this, &TFileTreeForm::menu_CompileClick);
    connect(menu_AddProjectFile, &QAction::triggered, this, [this] { menu_AddProjectFileClick(menu_AddProjectFile); });
    connect(menu_Build, &QAction::triggered, this, &TFileTreeForm::menu_BuildClick);
    connect(menu_NewFolder, &QAction::triggered, this, &TFileTreeForm::menu_NewFolderClick);
    connect(menu_RenameFolder, &QAction::triggered, this, &TFileTreeForm::menu_RenameFolderClick);
    connect(menu_AddFiles, &QAction::triggered, this, &TFileTreeForm::menu_AddFilesClick);
    connect(menu_Delete, &QAction::triggered, this, &TFileTreeForm::menu_DeleteClick);
    connect(menu_RemoveProject, &QAction::triggered, this, &TFileTreeForm::menu_RemoveProjectClick);
    connect(menu_ProjectSettings, &QAction::triggered, this, &TFileTreeForm::menu_ProjectSettingsClick);
    connect(menu_Properties, &QAction::triggered, this, &TFileTreeForm::menu_PropertiesClick);

    // Selected is written directly, as the widget already shows the new state. Without the syncing
    // test, clearing or rebuilding the items would overwrite the model's selection with whatever
    // Qt makes current in between.
    connect(FileTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (!syncing && tree)
            tree->Selected = NodeOf(current);
    });
    connect(FileTreeView, &QTreeWidget::itemDoubleClicked, this, &TFileTreeForm::FileTreeViewDblClick);
    connect(FileTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (syncing)
            return;
        TFileTreeNode* node = NodeOf(item);
        if (!node || !tree)
            return;
        if (!tree->CanExpand(node)) {
            // Folding the item back emits itemCollapsed; the flag keeps that handler from
            // reporting a collapse the user never made.
            syncing = true;
            item->setExpanded(false);
            syncing = false;
            // A project written away by a cancelled close is read again and unfolds, once this signal is done
            // with the items that the reading replaces.
            if (node->Kind() == NodeKindProject)
                QTimer::singleShot(0, this, [this, file = node->Data.name] {
                    if (tree)
                        tree->ExpandWrittenAway(file);
                });
            return;
        }
        tree->SetExpanded(node, true);
    });
    connect(FileTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (TFileTreeNode* node = NodeOf(item); node && !syncing && tree)
            tree->SetExpanded(node, false);
    });
    connect(FileTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click selects the node under the mouse first.
        if (QTreeWidgetItem* item = FileTreeView->itemAt(pos))
            FileTreeView->setCurrentItem(item);
        // The items are made visible or hidden for the selected node before the menu opens. A
        // right click on empty space leaves the selection alone, so the menu then serves the node
        // selected before.
        PopupMenuPopup();
        PopupMenu->popup(FileTreeView->viewport()->mapToGlobal(pos));
    });
    // Activating a project unfolds it with all levels; the view's toggle would fold it straight away.
    FileTreeView->KeepsExpansionOnDoubleClick = [this](QTreeWidgetItem* item) {
        const TFileTreeNode* node = NodeOf(item);
        return node && node->Kind() == NodeKindProject && !node->Data.flag;
    };
    // Without a model there are no items to drag or act on.
    FileTreeView->OnStartDrag = [this] { tree->StartDrag(SelectedNode()); };
    FileTreeView->OnDragOver = [this](QTreeWidgetItem* target) { return tree->DragOver(NodeOf(target)); };
    FileTreeView->OnDragDrop = [this](QTreeWidgetItem* target) { tree->DragDrop(NodeOf(target)); };
    FileTreeView->OnEndDrag = [this] { tree->EndDrag(); };
    // Keys obey the same MenuItems bits as the popup menu, so Return and Delete act only where
    // Open and Remove from project are offered. Any other key returns false and goes on to the
    // tree view.
    FileTreeView->OnKey = [this](QKeyEvent* event) {
        if (!tree)
            return false;
        const int items = tree->MenuItems(SelectedNode());
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (items & miOpen)) {
            menu_OpenClick();
            return true;
        }
        if (event->key() == Qt::Key_Delete && (items & miDelete)) {
            menu_DeleteClick();
            return true;
        }
        return false;
    };

    // Comes last because it translates the menu actions, which must exist by then.
    ApplyLanguage();
}

TFileTreeForm::~TFileTreeForm() {
    // Takes this window out of the model as its watcher, so that a model that lives longer does
    // not report to a destroyed object.
    SetTree(nullptr);
    // Owned by this window, whatever its parent for centring.
    delete renameForm.data();
}

// The font is set even without a language; in that case the English texts given in the constructor
// stay. Can be called again at any time to switch the texts.
void TFileTreeForm::ApplyLanguage() {
    QFont f = font();
    SetDefaultGuiFont(f);
    setFont(f);
    if (!CurrentLanguage)
        return;
    const std::string section = "form_filetree";
    TranslateForm(*CurrentLanguage, section, 29001, this);
    // The grip copies the window title, so this has to follow TranslateForm.
    Grip()->SetCaption(windowTitle());
    TranslateHint(*CurrentLanguage, section, 29002, this);
    const std::pair<int, QAction*> texts[] = {
        {29003, menu_Open},      {29004, menu_Activate},       {29005, menu_Rename},
        {29006, menu_Compile},   {29007, menu_AddProjectFile}, {29008, menu_Build},
        {29009, menu_NewFolder}, {29010, menu_RenameFolder},   {29011, menu_AddFiles},
        {29012, menu_Delete},    {29013, menu_RemoveProject},  {29014, menu_ProjectSettings},
        {29015, menu_Properties}};
    for (const auto& [id, action] : texts)
        TranslateMenuItem(*CurrentLanguage, section, id, action);
}

// ---------------------------------------------------------------------------------------------------------
// Showing the logic's nodes

TFileTreeNode* TFileTreeForm::NodeOf(const QTreeWidgetItem* item) const {
    // The address is only as good as the node's life: NodeDeleting removes an item before its node
    // goes, and Rebuild replaces all items after a bulk update.
    return item ? reinterpret_cast<TFileTreeNode*>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

// Looks the node up by address without reading it, so a pointer to a deleted node can be asked
// about. Null is never a key and gives null, which callers use for "no parent" and "nothing
// selected".
QTreeWidgetItem* TFileTreeForm::ItemOf(const TFileTreeNode* node) const {
    auto it = items.find(node);
    return it == items.end() ? nullptr : it->second;
}

// Tells whether a node kept across a modal dialog is still shown. True also implies that a model
// is set, since Rebuild empties the map when there is none; callers therefore use tree without a
// test of its own.
bool TFileTreeForm::Holds(const TFileTreeNode* node) const {
    return node && items.count(node) != 0;
}

// Starts from the view's font each time, so that a project that is no longer active loses its bold
// type again.
void TFileTreeForm::ShowNode(QTreeWidgetItem* item, const TFileTreeNode* node) {
    item->setText(0, QString::fromStdString(node->Text));
    item->setIcon(0, FileTreeImage(node->ImageIndex));
    QFont f = FileTreeView->font();
    f.setBold(node->Bold());
    item->setFont(0, f);
}

// Builds the item with its whole subtree and enters every node in the map. The expanded state is
// left out, because Qt ignores setExpanded on an item that is not yet in a view; ApplyExpansion
// does it after the insertion.
QTreeWidgetItem* TFileTreeForm::MakeItem(TFileTreeNode* node) {
    auto* item = new QTreeWidgetItem;
    item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    ShowNode(item, node);
    items[node] = item;
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<int>(node->Children.size()));
    for (const auto& child : node->Children)
        children.append(MakeItem(child.get()));
    item->addChildren(children);
    return item;
}

// Goes down into folded nodes as well, so that an expanded folder inside a folded project shows
// unfolded once the project is opened. Nodes without children have nothing to unfold and are
// skipped.
void TFileTreeForm::ApplyExpansion(TFileTreeNode* node) {
    if (node->Expanded)
        if (QTreeWidgetItem* item = ItemOf(node))
            item->setExpanded(true);
    for (const auto& child : node->Children)
        if (!child->Children.empty())
            ApplyExpansion(child.get());
}

// The old model is released before the pointer changes, so just one model reports to this window.
// The window does not own the model; null leaves an empty view.
void TFileTreeForm::SetTree(TFileTree* model) {
    if (tree)
        tree->SetWatcher(nullptr);
    tree = model;
    if (tree)
        tree->SetWatcher(this);
    Rebuild();
}

// Throws away every item and makes new ones, so no QTreeWidgetItem pointer may be kept across this
// call. The order matters: items first, then their place in the view, then expansion, and last the
// selection, which scrolls to its final position.
void TFileTreeForm::Rebuild() {
    syncing = true;
    FileTreeView->clear();
    items.clear();
    if (!tree) {
        syncing = false;
        return;
    }
    QList<QTreeWidgetItem*> top;
    for (const auto& node : tree->TopNodes())
        top.append(MakeItem(node.get()));
    FileTreeView->addTopLevelItems(top);
    for (const auto& node : tree->TopNodes())
        ApplyExpansion(node.get());
    if (QTreeWidgetItem* item = ItemOf(tree->Selected)) {
        FileTreeView->setCurrentItem(item);
        FileTreeView->scrollToItem(item);
    }
    syncing = false;
}

// Until EndUpdate the model changes nodes without reporting it, so items may lag behind or name
// nodes that are gone. Painting is off meanwhile.
void TFileTreeForm::BeginUpdate() {
    updating = true;
    FileTreeView->setUpdatesEnabled(false);
}

void TFileTreeForm::EndUpdate() {
    // Rebuilds while painting is still off, so the user sees one change and not the steps between.
    Rebuild();
    updating = false;
    FileTreeView->setUpdatesEnabled(true);
}

void TFileTreeForm::NodeInserted(TFileTreeNode* node) {
    QTreeWidgetItem* item = MakeItem(node);
    // The model has placed the node already, so its position among its siblings is the index for
    // the item. With siblings A, B, node, C the loop stops at 2, and the item goes in before C.
    // This holds as long as the other siblings have their items.
    const auto& siblings = node->Parent ? node->Parent->Children : tree->TopNodes();
    int index = 0;
    while (index < static_cast<int>(siblings.size()) && siblings[static_cast<size_t>(index)].get() != node)
        ++index;
    syncing = true;
    if (QTreeWidgetItem* parent = ItemOf(node->Parent))
        parent->insertChild(index, item);
    else
        FileTreeView->insertTopLevelItem(index, item);
    ApplyExpansion(node);
    syncing = false;
}

// Removes the whole subtree from the map, as deleting a Qt item deletes its child items too and
// would leave dangling entries. It reads Children, so it must run while the node still exists.
void TFileTreeForm::Forget(TFileTreeNode* node) {
    items.erase(node);
    for (const auto& child : node->Children)
        Forget(child.get());
}

// The item is fetched before Forget, which drops the link to it. If the selected node lies deeper
// in the deleted subtree, Forget has removed it from the map as well, so ItemOf gives null and
// nothing stays current.
void TFileTreeForm::NodeDeleting(TFileTreeNode* node) {
    QTreeWidgetItem* item = ItemOf(node);
    Forget(node);
    syncing = true;
    delete item;
    // Deleting the current item moves Qt's current item; the logic decides what stays selected.
    FileTreeView->setCurrentItem(ItemOf(tree->Selected == node ? nullptr : tree->Selected));
    syncing = false;
}

void TFileTreeForm::NodeChanged(TFileTreeNode* node) {
    if (QTreeWidgetItem* item = ItemOf(node))
        ShowNode(item, node);
}

void TFileTreeForm::NodeExpandedChanged(TFileTreeNode* node) {
    if (QTreeWidgetItem* item = ItemOf(node)) {
        syncing = true;
        item->setExpanded(node->Expanded);
        syncing = false;
    }
}

// Does nothing while the tree is hidden: neither the selection nor the keyboard focus changes
// then.
void TFileTreeForm::GiveKeysTo(TFileTreeNode* node) {
    if (!tree || !node || !FileTreeView->isVisible())
        return;
    tree->Select(node);
    FileTreeView->setFocus();
}

// A null node clears the widget's current item.
void TFileTreeForm::NodeSelected(TFileTreeNode* node) {
    syncing = true;
    QTreeWidgetItem* item = ItemOf(node);
    FileTreeView->setCurrentItem(item);
    if (item)
        FileTreeView->scrollToItem(item);
    syncing = false;
}

void TFileTreeForm::menu_AddProjectFileClick(QObject*) {
    AddFilesToProject();
}

void TFileTreeForm::FormClose(QWidget* sender) {
    if (!sender)
        return;
    // The dock layer keeps Showed and the window's panel; it hides the window.
    if (auto* form = qobject_cast<TDockableForm*>(sender); form && form->OnCloseRequest)
        form->OnCloseRequest();
    else
        sender->hide();
}

// ---------------------------------------------------------------------------------------------------------
// The popup menu

void TFileTreeForm::PopupMenuPopup() {
    // Without a model the mask is 0 and every item is hidden. For a mask of miOpen | miProperties,
    // 1 + 4096 = 4097, the menu shows Open, the separator and Properties, with Open in bold. N1
    // shares the bit of Properties so that no separator ends the menu.
    const int shown = tree ? tree->MenuItems(SelectedNode()) : 0;
    const std::pair<int, QAction*> table[] = {{miOpen, menu_Open},
                                              {miActivate, menu_Activate},
                                              {miRename, menu_Rename},
                                              {miCompile, menu_Compile},
                                              {miAddProjectFile, menu_AddProjectFile},
                                              {miBuild, menu_Build},
                                              {miNewFolder, menu_NewFolder},
                                              {miRenameFolder, menu_RenameFolder},
                                              {miAddFiles, menu_AddFiles},
                                              {miDelete, menu_Delete},
                                              {miRemoveProject, menu_RemoveProject},
                                              {miProjectSettings, menu_ProjectSettings},
                                              {miProperties, N1},
                                              {miProperties, menu_Properties}};
    for (const auto& [bit, action] : table)
        action->setVisible((shown & bit) != 0);
    // The default item: Open for files, Activate for projects.
    QAction* deflt = (shown & miOpen) ? menu_Open : (shown & miActivate) ? menu_Activate : nullptr;
    // The actions live on between popups, so the bold type of the last default item has to be
    // taken back as well as set.
    for (QAction* a : {menu_Open, menu_Activate}) {
        QFont f = a->font();
        f.setBold(a == deflt);
        a->setFont(f);
    }
    PopupMenu->setDefaultAction(deflt);
}

void TFileTreeForm::FileTreeViewDblClick(QTreeWidgetItem* item) {
    TFileTreeNode* node = NodeOf(item);
    if (!node)
        return;
    if (node->Kind() == NodeKindFile)
        OpenNodeFile(node);
    else if (node->Kind() == NodeKindProject && node->Data.project && Commands.ActivateProject)
        Commands.ActivateProject(node->Data.project);
}

void TFileTreeForm::OpenNodeFile(TFileTreeNode* node) {
    if (!node || node->Kind() != NodeKindFile)
        return;
    if (Commands.OpenFile)
        Commands.OpenFile(node->Data.name);
}

void TFileTreeForm::menu_OpenClick() {
    OpenNodeFile(SelectedNode());
}

void TFileTreeForm::menu_ActivateClick() {
    TFileTreeNode* node = SelectedNode();
    if (node && node->Kind() == NodeKindProject && !node->Data.flag && node->Data.project && Commands.ActivateProject)
        Commands.ActivateProject(node->Data.project);
}

QWidget* TFileTreeForm::DialogOwner() {
    // The dialogs appear centred on the main window.
    return DialogParent ? DialogParent : window();
}

// The dialog is made on first use and kept, so each caller must fill in all its fields again.
TRenameForm* TFileTreeForm::RenameDialog() {
    if (!renameForm) {
        renameForm = new TRenameForm(DialogOwner());
    }
    return renameForm;
}

void TFileTreeForm::menu_RenameClick() {
    TFileTreeNode* node = SelectedNode();
    if (!node || node->Kind() != NodeKindFile)
        return;
    // The name is copied because the dialog runs an event loop in which the node can be renamed or
    // deleted. Afterwards Holds is tested first, as it does not read the node; only then is the
    // name compared, which also rules out a node that now stands for another file.
    const std::string file = node->Data.name;
    TRenameForm* dialog = RenameDialog();
    dialog->Folder = ExtractFileDir(file);
    const QString name = QString::fromStdString(ExtractFileName(file));
    dialog->label_OldFileName->setText(name);
    dialog->edit_NewFileName->setText(name);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const std::string newName = dialog->NewFilePath();
    if (Holds(node) && node->Data.name == file)
        tree->FileRenamedOnDisk(node, newName);
}

void TFileTreeForm::menu_CompileClick() {
    // CompileFile takes no file name, so the selected file is opened first.
    OpenNodeFile(SelectedNode());
    if (Commands.CompileFile)
        Commands.CompileFile();
}

void TFileTreeForm::menu_BuildClick() {
    if (Commands.BuildProject)
        Commands.BuildProject();
}

void TFileTreeForm::menu_NewFolderClick() {
    auto dialog = std::make_unique<TNewFolderForm>(DialogOwner());
    dialog->SetMode(true);
    // The model is tested after the dialog, as it may have been taken away while the dialog was
    // open.
    if (dialog->exec() == QDialog::Accepted && tree)
        tree->NewFolder(dialog->edit_FolderName->text().toStdString());
}

void TFileTreeForm::menu_RenameFolderClick() {
    TFileTreeNode* node = SelectedNode();
    if (!node || node->Kind() != NodeKindFolder)
        return;
    auto dialog = std::make_unique<TNewFolderForm>(DialogOwner());
    dialog->SetMode(false);
    dialog->edit_FolderName->setText(QString::fromStdString(node->Text));
    if (dialog->exec() == QDialog::Accepted && Holds(node))
        tree->RenameFolder(node, dialog->edit_FolderName->text().toStdString());
}

// Starts in the folder of the current project's file. A missing ChooseFiles callback gives an
// empty list, which both callers treat like a cancelled dialog and do nothing.
std::vector<std::string> TFileTreeForm::ChooseFiles() {
    const std::string folder = CurrentProject ? ExtractFileDir(CurrentProject->GetFileName()) : std::string();
    const std::string filter = Commands.FileFilter ? Commands.FileFilter() : std::string();
    return Commands.ChooseFiles ? Commands.ChooseFiles(filter, folder) : std::vector<std::string>();
}

void TFileTreeForm::AddFilesToProject() {
    const std::vector<std::string> files = ChooseFiles();
    if (!files.empty() && tree)
        tree->AddFilesToProject(files);
}

void TFileTreeForm::menu_AddFilesClick() {
    // The target folder is fixed before the file dialog opens, so a later change of selection does
    // not redirect the files; if the folder goes meanwhile, nothing is added.
    TFileTreeNode* node = SelectedNode();
    if (!node || node->Kind() != NodeKindFolder)
        return;
    const std::vector<std::string> files = ChooseFiles();
    if (!files.empty() && Holds(node))
        tree->AddFilesToFolder(node, files);
}

void TFileTreeForm::menu_DeleteClick() {
    if (tree)
        tree->RemoveFromProject(SelectedNode());
}

void TFileTreeForm::menu_RemoveProjectClick() {
    TFileTreeNode* node = SelectedNode();
    if (node && node->Kind() == NodeKindProject && node->Data.project && Commands.RemoveProject)
        Commands.RemoveProject(node->Data.project);
}

void TFileTreeForm::menu_ProjectSettingsClick() {
    if (Commands.ProjectSettings)
        Commands.ProjectSettings();
}

void TFileTreeForm::menu_PropertiesClick() {
    TFileTreeNode* node = SelectedNode();
    if (!node || node->Kind() != NodeKindFile)
        return;
    const std::string file = node->Data.name;
    if (Commands.ShowFileProperties) {
        Commands.ShowFileProperties(file);
        return;
    }
    // Without the source parser the file depends on nothing that is known.
    TFilePropertiesForm dialog(DialogOwner(), file, {});
    dialog.exec();
}
