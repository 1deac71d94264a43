#include "DirFileForm.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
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
    browser.Create(fileBrowserDir);
    ShowBrowser();
}

void TDirFileForm::FormEndDock() {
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

void TDirFileForm::FillItem(QTreeWidgetItem* item, const TDirNode* node) {
    qDeleteAll(item->takeChildren());
    for (const auto& child : node->Children) {
        auto* c = new QTreeWidgetItem(item);
        c->setText(0, QString::fromStdString(child->Text));
        c->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
        if (!child->Text.empty())
            c->setIcon(0, style()->standardIcon(child->Data == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        FillItem(c, child.get());
    }
    item->setExpanded(node->Expanded);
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
    filling = true;
    FileTreeView->clear();
    if (browser.Root) {
        auto* root = new QTreeWidgetItem(FileTreeView);
        root->setText(0, QString::fromStdString(browser.Root->Text));
        root->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(browser.Root.get())));
        root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        FillItem(root, browser.Root.get());
    }
    if (QTreeWidgetItem* item = ItemOf(browser.Selected)) {
        FileTreeView->setCurrentItem(item);
        FileTreeView->scrollToItem(item);
    }
    filling = false;
    ShowDrives();
}

void TDirFileForm::DriveComboBoxChange(int index) {
    browser.DriveItemIndex = index;
    const bool focus = browser.DriveChange();
    ShowBrowser();
    if (focus)
        FileTreeView->setFocus();
}

void TDirFileForm::FileTreeViewClick() {
    browser.Selected = NodeOf(FileTreeView->currentItem());
    browser.Click();
}

void TDirFileForm::menu_OpenClick() {
    std::string path;
    if (browser.SelectedFile(path) && OnOpenFile)
        OnOpenFile(path);
}

void TDirFileForm::menu_RefreshClick() {
    browser.Refresh();
    ShowBrowser();
}

void TDirFileForm::menu_SortByNameClick() {
    menu_SortByName->setChecked(true);
    menu_SortByType->setChecked(false);
    browser.SetSortByType(false);
    ShowBrowser();
}

void TDirFileForm::menu_SortByTypeClick() {
    menu_SortByType->setChecked(true);
    menu_SortByName->setChecked(false);
    browser.SetSortByType(true);
    ShowBrowser();
}
