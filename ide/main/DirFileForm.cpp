/*
 * Shows the node tree and drive list of a TDirBrowser in Qt widgets and turns the user's events
 * into calls on that browser. Work is put off in stages: FormCreateWhenUsed keeps the start
 * folder, the first show or handler runs FormCreate, MakeControls builds the widgets, and the
 * first paint schedules ShowBrowser, which makes the full tree. Tree items carry plain addresses
 * of the browser's nodes, so the items must be rebuilt after the browser changes its nodes. The
 * filling flag is up while code changes the tree, so that the tree's signals do not write back
 * into the browser.
 */
#include "DirFileForm.h"

#include <vector>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Language.h"
#include "LanguageTranslators.h"

namespace {

// The item data role under which MakeItem stores the node's address and NodeOf reads it back.
constexpr int NodeRole = Qt::UserRole + 1;

} // namespace

TDirFileForm::TDirFileForm(const QString& name, const QString& caption, QWidget* owner)
    : TDockableForm(name, caption, 2, owner) {
    ApplyLanguage();
}

void TDirFileForm::setVisible(bool visible) {
    if (visible)
        MakeControls();
    TDockableForm::setVisible(visible);
}

void TDirFileForm::MakeControls() {
    // fileTreeView also marks that the controls exist, so the accessors can call this freely and
    // only the first call builds anything.
    if (fileTreeView)
        return;
    auto* column = new QVBoxLayout(Client());
    column->setContentsMargins(0, 1, 0, 0);
    column->setSpacing(2);
    driveComboBox = new QComboBox(Client());
    driveComboBox->setObjectName("DriveComboBox");
    driveComboBox->setEditable(false);
    column->addWidget(driveComboBox);
    fileTreeView = new QTreeWidget(Client());
    fileTreeView->setObjectName("FileTreeView");
    fileTreeView->setHeaderHidden(true);
    fileTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(fileTreeView, 1);

    popupMenu = new QMenu(this);
    popupMenu->setObjectName("PopupMenu");
    menuOpen = popupMenu->addAction("Open");
    menuOpen->setObjectName("menu_Open");
    QFont bold = menuOpen->font();
    bold.setBold(true); // the default item
    menuOpen->setFont(bold);
    menuRefresh = popupMenu->addAction("Refresh this Directory");
    menuRefresh->setObjectName("menu_Refresh");
    popupMenu->addSeparator();
    menuSortByName = popupMenu->addAction("Sort By Name");
    menuSortByName->setObjectName("menu_SortByName");
    menuSortByName->setCheckable(true);
    menuSortByName->setChecked(true);
    menuSortByType = popupMenu->addAction("Sort By Type");
    menuSortByType->setObjectName("menu_SortByType");
    menuSortByType->setCheckable(true);

    connect(menuOpen, &QAction::triggered, this, &TDirFileForm::menu_OpenClick);
    connect(menuRefresh, &QAction::triggered, this, &TDirFileForm::menu_RefreshClick);
    connect(menuSortByName, &QAction::triggered, this, &TDirFileForm::menu_SortByNameClick);
    connect(menuSortByType, &QAction::triggered, this, &TDirFileForm::menu_SortByTypeClick);
    connect(driveComboBox, &QComboBox::activated, this, &TDirFileForm::DriveComboBoxChange);
    connect(fileTreeView, &QTreeWidget::itemClicked, this, [this] { FileTreeViewClick(); });
    connect(fileTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { menu_OpenClick(); });
    // Keeps browser.Selected in step with keyboard moves and setCurrentItem too. During a fill it
    // must stay quiet: clearing the view would report a null item and lose the selection
    // ShowBrowser is about to look up.
    connect(fileTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling)
            browser.Selected = NodeOf(item);
    });
    connect(fileTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (filling)
            return;
        TDirNode* node = NodeOf(item);
        if (!node)
            return;
        // Must be read before Expanding, which fills the folder; afterwards the placeholder no
        // longer tells that the items are out of date.
        const bool lazy = node->HasPlaceholder();
        browser.Expanding(node);
        if (lazy) {
            // FillItem deletes the placeholder's item and expands items again to match their
            // nodes; with the flag up, the resulting signals leave the browser alone.
            filling = true;
            FillItem(item, node);
            fileTreeView->setCurrentItem(item);
            filling = false;
        }
    });
    // Records the closed state in the node, so that the next rebuild through ExpandAsNodes leaves
    // the folder closed.
    connect(fileTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (TDirNode* node = NodeOf(item); node && !filling)
            node->Expanded = false;
    });
    connect(fileTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click selects the node under the mouse first.
        if (QTreeWidgetItem* item = fileTreeView->itemAt(pos))
            fileTreeView->setCurrentItem(item);
        // setCurrentItem above has already updated Selected through currentItemChanged, so Click
        // and the menu's commands work on the node under the mouse. A right click on empty space
        // keeps the earlier selection.
        if (browser.Selected) {
            browser.Click();
        }
        popupMenu->popup(fileTreeView->viewport()->mapToGlobal(pos));
    });
    TranslateMenu();
    // A creation that ran before them (a question about the browse path, the end of a dock) is shown now.
    if (created) {
        // filled stays false here, so the first paint still replaces this short tree with the
        // whole one.
        ShowSelection();
        ShowDrives();
    }
}

QComboBox* TDirFileForm::DriveComboBox() {
    MakeControls();
    return driveComboBox;
}

QTreeWidget* TDirFileForm::FileTreeView() {
    MakeControls();
    return fileTreeView;
}

QMenu* TDirFileForm::PopupMenu() {
    MakeControls();
    return popupMenu;
}

QAction* TDirFileForm::menu_Open() {
    MakeControls();
    return menuOpen;
}

QAction* TDirFileForm::menu_Refresh() {
    MakeControls();
    return menuRefresh;
}

QAction* TDirFileForm::menu_SortByName() {
    MakeControls();
    return menuSortByName;
}

QAction* TDirFileForm::menu_SortByType() {
    MakeControls();
    return menuSortByType;
}

void TDirFileForm::ApplyLanguage() {
    if (!CurrentLanguage)
        return;
    const std::string section = "form_dirfile";
    TranslateForm(*CurrentLanguage, section, 28001, this);
    TranslateMenu();
    TranslateHint(*CurrentLanguage, section, 28006, this);
}

// The menu's texts: at once when the menu is made, else when it is made.
void TDirFileForm::TranslateMenu() {
    if (!CurrentLanguage || !popupMenu)
        return;
    const std::string section = "form_dirfile";
    TranslateMenuItem(*CurrentLanguage, section, 28002, menuOpen);
    TranslateMenuItem(*CurrentLanguage, section, 28003, menuRefresh);
    TranslateMenuItem(*CurrentLanguage, section, 28004, menuSortByName);
    TranslateMenuItem(*CurrentLanguage, section, 28005, menuSortByType);
}

void TDirFileForm::FormCreate(const std::string& fileBrowserDir) {
    // Cleared before the work starts, so a creation runs once, and a direct call also cancels one
    // that was put off.
    createPending = false;
    browser.Create(fileBrowserDir);
    created = true;
    ShowSelection();
    ShowDrives();
    // A window already on screen gets no further showEvent to arrange the fill. When showEvent
    // itself led here, its own later call finds fillAfterPaint set and does nothing.
    if (isVisible())
        FillAfterFirstPaint();
}

// A second call before the first use simply replaces the remembered folder.
void TDirFileForm::FormCreateWhenUsed(const std::string& fileBrowserDir) {
    pendingBrowserDir = fileBrowserDir;
    createPending = true;
    if (isVisible())
        CreateIfPending();
}

void TDirFileForm::CreateIfPending() {
    if (createPending)
        FormCreate(pendingBrowserDir);
}

// The reference points into the browser, so its text changes with later clicks; copy it to keep a
// value.
const std::string& TDirFileForm::CurrentBrowsePath() {
    CreateIfPending();
    return browser.CurrentBrowsePath;
}

// Until the window is first shown, the tree holds only the way from the root to the selected node: what a
// question about the selection needs, without an item for every entry of the folders on the way.
void TDirFileForm::ShowSelection() {
    if (!fileTreeView)
        return; // made with the controls
    filling = true;
    fileTreeView->clear();
    std::vector<const TDirNode*> way;
    // Climbs from the selected node by Parent and inserts in front, so the way runs downwards:
    // with "src" selected under "home" in "/", it is "/", "home", "src". Without a selection it
    // holds just the root.
    for (const TDirNode* node = browser.Selected ? browser.Selected : browser.Root.get(); node; node = node->Parent)
        way.insert(way.begin(), node);
    QTreeWidgetItem* top = nullptr;
    QTreeWidgetItem* last = nullptr;
    for (const TDirNode* node : way) {
        // An empty icon, so this early tree does not make the style produce its pictures.
        QTreeWidgetItem* item = MakeItem(node, QIcon());
        if (last)
            last->addChild(item);
        else
            top = item;
        last = item;
    }
    if (top) {
        fileTreeView->addTopLevelItem(top);
        // Each item has at most one child here, so following child(0) reaches the whole way. It
        // comes after addTopLevelItem because an item outside a view cannot be expanded.
        for (QTreeWidgetItem* item = top; item; item = item->childCount() ? item->child(0) : nullptr)
            item->setExpanded(NodeOf(item)->Expanded);
        fileTreeView->setCurrentItem(last);
    }
    filling = false;
}

void TDirFileForm::showEvent(QShowEvent* event) {
    TDockableForm::showEvent(event);
    // Comes before FillAfterFirstPaint, which does nothing until created is set.
    CreateIfPending();
    FillAfterFirstPaint();
}

// The lists are filled once the tree has been painted: the window shows at once, its content a moment later.
void TDirFileForm::FillAfterFirstPaint() {
    // Nothing to arrange when the tree is full, when there is no content yet, or when the filter
    // is already waiting for a paint.
    if (!filled && created && !fillAfterPaint) {
        fillAfterPaint = true;
        FileTreeView()->viewport()->installEventFilter(this);
    }
}

// The filter sees the paint event before the viewport handles it, so filling here would delay that
// very paint. The zero timer moves the fill to a later turn of the event loop. filled is tested
// again there, because a command may have called ShowBrowser in between.
bool TDirFileForm::eventFilter(QObject* watched, QEvent* event) {
    if (fillAfterPaint && fileTreeView && watched == fileTreeView->viewport() && event->type() == QEvent::Paint) {
        fillAfterPaint = false;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!filled)
                ShowBrowser();
        });
    }
    return TDockableForm::eventFilter(watched, event);
}

void TDirFileForm::FormEndDock() {
    CreateIfPending();
    browser.EndDock();
    ShowDrives();
}

TDirNode* TDirFileForm::NodeOf(QTreeWidgetItem* item) const {
    return item ? reinterpret_cast<TDirNode*>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

// Walks the whole tree until it meets the node's address. The result is null for a null node and
// for a node without an item, as is usual before the tree is filled.
QTreeWidgetItem* TDirFileForm::ItemOf(const TDirNode* node) const {
    if (!node || !fileTreeView)
        return nullptr;
    for (QTreeWidgetItemIterator it(fileTreeView); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

// The item has no parent yet; the caller must put it into a tree or under another item. The stored
// address is valid only while the browser keeps the node. A placeholder, known by its empty text,
// gets no icon.
QTreeWidgetItem* TDirFileForm::MakeItem(const TDirNode* node, const QIcon& icon) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(node->Text));
    item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    if (!node->Text.empty())
        item->setIcon(0, icon);
    return item;
}

// Builds the items of a node's children apart from the view and adds them in one step: added one by one, a
// large folder would make the view take note of every row.
void TDirFileForm::AddChildItems(QTreeWidgetItem* item, const TDirNode* node) {
    if (folderIcon.isNull()) {
        folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
        fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    }
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(node->Children.size()));
    // Goes down through collapsed folders too. A placeholder also becomes an item, and this is
    // what gives an unread folder its expand arrow.
    for (const auto& child : node->Children) {
        QTreeWidgetItem* c = MakeItem(child.get(), child->Data == 0 ? folderIcon : fileIcon);
        AddChildItems(c, child.get());
        children.append(c);
    }
    item->addChildren(children);
}

// Expanding needs the view: it follows the nodes once their items are in the tree.
void TDirFileForm::ExpandAsNodes(QTreeWidgetItem* item, const TDirNode* node) {
    // Relies on item->child(i) standing for Children[i], so it may only run right after
    // AddChildItems has built the items from the same unchanged node.
    for (size_t i = 0; i < node->Children.size(); ++i)
        ExpandAsNodes(item->child(static_cast<int>(i)), node->Children[i].get());
    item->setExpanded(node->Expanded);
}

void TDirFileForm::FillItem(QTreeWidgetItem* item, const TDirNode* node) {
    // takeChildren only detaches the items and leaves their deletion to the caller.
    qDeleteAll(item->takeChildren());
    AddChildItems(item, node);
    ExpandAsNodes(item, node);
}

void TDirFileForm::ShowDrives() {
    if (!driveComboBox)
        return; // made with the controls
    QComboBox* drives = driveComboBox;
    // Clearing and refilling would otherwise be signalled as index changes while the list is half
    // built. The earlier blocking state is put back at the end.
    const bool was = drives->blockSignals(true);
    drives->clear();
    for (const TDriveEntry& d : browser.DriveItems)
        drives->addItem(QString::fromStdString(d.Entry));
    // An index of -1 leaves the box with no drive selected.
    drives->setCurrentIndex(browser.DriveItemIndex);
    drives->blockSignals(was);
}

void TDirFileForm::ShowBrowser() {
    CreateIfPending();
    MakeControls(); // ahead of the fill: their making shows the selection
    // Set before the fill, so a timer still waiting from the first paint finds nothing left to do.
    filled = true;
    filling = true;
    fileTreeView->clear();
    if (browser.Root) {
        if (driveIcon.isNull())
            driveIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
        QTreeWidgetItem* root = MakeItem(browser.Root.get(), driveIcon);
        // The children go in while the root is still outside the view, and expanding waits until
        // it is inside.
        AddChildItems(root, browser.Root.get());
        fileTreeView->addTopLevelItem(root);
        ExpandAsNodes(root, browser.Root.get());
    }
    // Looks the selection up again by node, since clear() deleted the old items.
    if (QTreeWidgetItem* item = ItemOf(browser.Selected)) {
        fileTreeView->setCurrentItem(item);
        fileTreeView->scrollToItem(item);
    }
    filling = false;
    ShowDrives();
}

void TDirFileForm::DriveComboBoxChange(int index) {
    CreateIfPending();
    // DriveChange takes no argument and works from this index, so it must be set first.
    browser.DriveItemIndex = index;
    const bool focus = browser.DriveChange();
    ShowBrowser();
    if (focus)
        FileTreeView()->setFocus();
}

// Takes the view's current item rather than the signal's argument, so it can also be called
// directly.
void TDirFileForm::FileTreeViewClick() {
    CreateIfPending();
    browser.Selected = NodeOf(FileTreeView()->currentItem());
    browser.Click();
}

// Double clicks come here as well. On a folder SelectedFile returns false and nothing is opened.
void TDirFileForm::menu_OpenClick() {
    CreateIfPending();
    std::string path;
    if (browser.SelectedFile(path) && OnOpenFile)
        OnOpenFile(path);
}

void TDirFileForm::menu_RefreshClick() {
    CreateIfPending();
    browser.Refresh();
    // The items hold node addresses, so they are rebuilt as soon as the browser has read the
    // folder again.
    ShowBrowser();
}

void TDirFileForm::menu_SortByNameClick() {
    CreateIfPending();
    // A checkable action flips itself when chosen, so choosing the order already in use would
    // clear its mark. Setting both marks keeps exactly one on, and setChecked does not emit
    // triggered, so the handlers do not call each other.
    menu_SortByName()->setChecked(true);
    menu_SortByType()->setChecked(false);
    browser.SetSortByType(false);
    ShowBrowser();
}

void TDirFileForm::menu_SortByTypeClick() {
    CreateIfPending();
    menu_SortByType()->setChecked(true);
    menu_SortByName()->setChecked(false);
    // The order lives in the browser; the view shows it only after the rebuild below.
    browser.SetSortByType(true);
    ShowBrowser();
}
