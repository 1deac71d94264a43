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

constexpr int NodeRole = Qt::UserRole + 1;

} // namespace

TDirFileForm::TDirFileForm(const QString& name, const QString& caption, QWidget* owner)
    : TDockableForm(name, caption, 2, owner) {
    auto* column = new QVBoxLayout(Client());
    column->setContentsMargins(0, 1, 0, 0);
    column->setSpacing(2);
    DriveComboBox = new QComboBox(Client());
    DriveComboBox->setObjectName("DriveComboBox");
    DriveComboBox->setEditable(false);
    column->addWidget(DriveComboBox);
    FileTreeView = new QTreeWidget(Client());
    FileTreeView->setObjectName("FileTreeView");
    FileTreeView->setHeaderHidden(true);
    FileTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(FileTreeView, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    menu_Open = PopupMenu->addAction("Open");
    menu_Open->setObjectName("menu_Open");
    QFont bold = menu_Open->font();
    bold.setBold(true); // the default item
    menu_Open->setFont(bold);
    menu_Refresh = PopupMenu->addAction("Refresh this Directory");
    menu_Refresh->setObjectName("menu_Refresh");
    PopupMenu->addSeparator();
    menu_SortByName = PopupMenu->addAction("Sort By Name");
    menu_SortByName->setObjectName("menu_SortByName");
    menu_SortByName->setCheckable(true);
    menu_SortByName->setChecked(true);
    menu_SortByType = PopupMenu->addAction("Sort By Type");
    menu_SortByType->setObjectName("menu_SortByType");
    menu_SortByType->setCheckable(true);

    connect(menu_Open, &QAction::triggered, this, &TDirFileForm::menu_OpenClick);
    connect(menu_Refresh, &QAction::triggered, this, &TDirFileForm::menu_RefreshClick);
    connect(menu_SortByName, &QAction::triggered, this, &TDirFileForm::menu_SortByNameClick);
    connect(menu_SortByType, &QAction::triggered, this, &TDirFileForm::menu_SortByTypeClick);
    connect(DriveComboBox, &QComboBox::activated, this, &TDirFileForm::DriveComboBoxChange);
    connect(FileTreeView, &QTreeWidget::itemClicked, this, [this] { FileTreeViewClick(); });
    connect(FileTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { menu_OpenClick(); });
    connect(FileTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling)
            browser.Selected = NodeOf(item);
    });
    connect(FileTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (filling)
            return;
        TDirNode* node = NodeOf(item);
        if (!node)
            return;
        const bool lazy = node->HasPlaceholder();
        browser.Expanding(node);
        if (lazy) {
            filling = true;
            FillItem(item, node);
            FileTreeView->setCurrentItem(item);
            filling = false;
        }
    });
    connect(FileTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (TDirNode* node = NodeOf(item); node && !filling)
            node->Expanded = false;
    });
    connect(FileTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click selects the node under the mouse first.
        if (QTreeWidgetItem* item = FileTreeView->itemAt(pos))
            FileTreeView->setCurrentItem(item);
        if (browser.Selected) {
            browser.Click();
        }
        PopupMenu->popup(FileTreeView->viewport()->mapToGlobal(pos));
    });
    ApplyLanguage();
}

void TDirFileForm::ApplyLanguage() {
    if (!CurrentLanguage)
        return;
    const std::string section = "form_dirfile";
    TranslateForm(*CurrentLanguage, section, 28001, this);
    TranslateMenuItem(*CurrentLanguage, section, 28002, menu_Open);
    TranslateMenuItem(*CurrentLanguage, section, 28003, menu_Refresh);
    TranslateMenuItem(*CurrentLanguage, section, 28004, menu_SortByName);
    TranslateMenuItem(*CurrentLanguage, section, 28005, menu_SortByType);
    TranslateHint(*CurrentLanguage, section, 28006, this);
}

void TDirFileForm::FormCreate(const std::string& fileBrowserDir) {
    createPending = false;
    browser.Create(fileBrowserDir);
    created = true;
    ShowSelection();
    ShowDrives();
    if (isVisible())
        FillAfterFirstPaint();
}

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

const std::string& TDirFileForm::CurrentBrowsePath() {
    CreateIfPending();
    return browser.CurrentBrowsePath;
}

// Until the window is first shown, the tree holds only the way from the root to the selected node: what a
// question about the selection needs, without an item for every entry of the folders on the way.
void TDirFileForm::ShowSelection() {
    filling = true;
    FileTreeView->clear();
    std::vector<const TDirNode*> way;
    for (const TDirNode* node = browser.Selected ? browser.Selected : browser.Root.get(); node; node = node->Parent)
        way.insert(way.begin(), node);
    QTreeWidgetItem* top = nullptr;
    QTreeWidgetItem* last = nullptr;
    for (const TDirNode* node : way) {
        QTreeWidgetItem* item = MakeItem(node, QIcon());
        if (last)
            last->addChild(item);
        else
            top = item;
        last = item;
    }
    if (top) {
        FileTreeView->addTopLevelItem(top);
        for (QTreeWidgetItem* item = top; item; item = item->childCount() ? item->child(0) : nullptr)
            item->setExpanded(NodeOf(item)->Expanded);
        FileTreeView->setCurrentItem(last);
    }
    filling = false;
}

void TDirFileForm::showEvent(QShowEvent* event) {
    TDockableForm::showEvent(event);
    CreateIfPending();
    FillAfterFirstPaint();
}

// The lists are filled once the tree has been painted: the window shows at once, its content a moment later.
void TDirFileForm::FillAfterFirstPaint() {
    if (!filled && created && !fillAfterPaint) {
        fillAfterPaint = true;
        FileTreeView->viewport()->installEventFilter(this);
    }
}

bool TDirFileForm::eventFilter(QObject* watched, QEvent* event) {
    if (fillAfterPaint && watched == FileTreeView->viewport() && event->type() == QEvent::Paint) {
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

QTreeWidgetItem* TDirFileForm::ItemOf(const TDirNode* node) const {
    if (!node)
        return nullptr;
    for (QTreeWidgetItemIterator it(FileTreeView); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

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
    for (const auto& child : node->Children) {
        QTreeWidgetItem* c = MakeItem(child.get(), child->Data == 0 ? folderIcon : fileIcon);
        AddChildItems(c, child.get());
        children.append(c);
    }
    item->addChildren(children);
}

// Expanding needs the view: it follows the nodes once their items are in the tree.
void TDirFileForm::ExpandAsNodes(QTreeWidgetItem* item, const TDirNode* node) {
    for (size_t i = 0; i < node->Children.size(); ++i)
        ExpandAsNodes(item->child(static_cast<int>(i)), node->Children[i].get());
    item->setExpanded(node->Expanded);
}

void TDirFileForm::FillItem(QTreeWidgetItem* item, const TDirNode* node) {
    qDeleteAll(item->takeChildren());
    AddChildItems(item, node);
    ExpandAsNodes(item, node);
}

void TDirFileForm::ShowDrives() {
    const bool was = DriveComboBox->blockSignals(true);
    DriveComboBox->clear();
    for (const TDriveEntry& d : browser.DriveItems)
        DriveComboBox->addItem(QString::fromStdString(d.Entry));
    DriveComboBox->setCurrentIndex(browser.DriveItemIndex);
    DriveComboBox->blockSignals(was);
}

void TDirFileForm::ShowBrowser() {
    CreateIfPending();
    filled = true;
    filling = true;
    FileTreeView->clear();
    if (browser.Root) {
        if (driveIcon.isNull())
            driveIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
        QTreeWidgetItem* root = MakeItem(browser.Root.get(), driveIcon);
        AddChildItems(root, browser.Root.get());
        FileTreeView->addTopLevelItem(root);
        ExpandAsNodes(root, browser.Root.get());
    }
    if (QTreeWidgetItem* item = ItemOf(browser.Selected)) {
        FileTreeView->setCurrentItem(item);
        FileTreeView->scrollToItem(item);
    }
    filling = false;
    ShowDrives();
}

void TDirFileForm::DriveComboBoxChange(int index) {
    CreateIfPending();
    browser.DriveItemIndex = index;
    const bool focus = browser.DriveChange();
    ShowBrowser();
    if (focus)
        FileTreeView->setFocus();
}

void TDirFileForm::FileTreeViewClick() {
    CreateIfPending();
    browser.Selected = NodeOf(FileTreeView->currentItem());
    browser.Click();
}

void TDirFileForm::menu_OpenClick() {
    CreateIfPending();
    std::string path;
    if (browser.SelectedFile(path) && OnOpenFile)
        OnOpenFile(path);
}

void TDirFileForm::menu_RefreshClick() {
    CreateIfPending();
    browser.Refresh();
    ShowBrowser();
}

void TDirFileForm::menu_SortByNameClick() {
    CreateIfPending();
    menu_SortByName->setChecked(true);
    menu_SortByType->setChecked(false);
    browser.SetSortByType(false);
    ShowBrowser();
}

void TDirFileForm::menu_SortByTypeClick() {
    CreateIfPending();
    menu_SortByType->setChecked(true);
    menu_SortByName->setChecked(false);
    browser.SetSortByType(true);
    ShowBrowser();
}
