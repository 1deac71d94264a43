/*
 * Puts the symbol tree model on screen and feeds the user's actions back into it. Expanding the
 * project node loads the symbols through the parser, clicks and expansions are noted in the model,
 * and SyncWidget brings the tree items in line with the model's nodes. The widget is made late, so
 * the model is changed first and SyncWidget does nothing until the tree exists. While Model.Busy
 * is set during a jump, expanding and collapsing are undone.
 */
#include "FuncViewForm.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "EditorLink.h"
#include "FindResultForm.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "Project.h"
#include "PromptService.h"
#include "SourceParser.h"
#include "SymbolImages.h"
#include "TreeItems.h"
#include "WaitCursor.h"

namespace {

TFuncNode* NodeOf(const QTreeWidgetItem* item) {
    return NodeOfItem<TFuncNode>(item);
}

// Icons are fetched on first use and kept for kinds 0 to 18; an unknown kind such as -1 gets an
// empty icon.
QIcon ViewIcon(int kind) {
    static QIcon icons[19];
    if (kind < 0 || kind > 18)
        return QIcon();
    if (icons[kind].isNull())
        icons[kind] = QIcon(FuncViewImage(kind));
    return icons[kind];
}

} // namespace

TFuncViewForm::TFuncViewForm(const QString& name, const QString& caption, QWidget* owner)
    : TDockableForm(name, QString::fromStdString(LanguageText("form_funcview", 27001, caption.toStdString())), 1,
                    owner) {
    resize(180, 480);
    QFont font = this->font();
    SetDefaultGuiFont(font);
    setFont(font);
}

// The tree has to exist before the window appears; MakeTree also fills it from what the model
// gathered while hidden.
void TFuncViewForm::setVisible(bool visible) {
    if (visible)
        MakeTree();
    TDockableForm::setVisible(visible);
}

QTreeWidget* TFuncViewForm::FuncTreeView() {
    MakeTree();
    return treeView;
}

QMenu* TFuncViewForm::PopupMenuFuncInfo() {
    MakeTree();
    return popupMenu;
}

void TFuncViewForm::MakeTree() {
    if (treeView)
        return;
    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    treeView = new QTreeWidget(Client());
    treeView->setObjectName("FuncTreeView");
    treeView->setHeaderHidden(true);
    treeView->setIndentation(19);
    treeView->setIconSize(QSize(16, 16));
    treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    treeView->setToolTip(QString::fromStdString(LanguageText("form_funcview", 27002, "Functions")));
    layout->addWidget(treeView);

    popupMenu = new QMenu(this);
    popupMenu->setObjectName("PopupMenuFuncInfo");
    QAction* go =
        popupMenu->addAction(QString::fromStdString(LanguageText("form_funcview", 27003, "Go to Implementation")), this,
                             [this] { FuncTreeViewDblClick(); });
    go->setObjectName("menu_Gotoimplementation");
    popupMenu->setDefaultAction(go);
    connect(treeView, &QWidget::customContextMenuRequested, this, [this, go](const QPoint& at) {
        QTreeWidgetItem* item = treeView->itemAt(at);
        // A right click beside the items leaves the current item as it is, so the menu still acts
        // on that one; without a current item the entry is hidden.
        if (item)
            treeView->setCurrentItem(item);
        go->setVisible(treeView->currentItem() != nullptr);
        popupMenu->popup(treeView->viewport()->mapToGlobal(at));
    });
    connect(treeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Expanding(item); });
    connect(treeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { Collapsing(item); });
    connect(treeView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Model.NodeClicked(NodeOf(item)); });
    // Moving by keyboard changes Selected here, but the path that RefreshFileText uses to find the
    // selection again is recorded in NodeClicked.
    connect(treeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { Model.Selected = NodeOf(item); });
    connect(treeView, &QTreeWidget::itemDoubleClicked, this, [this] { FuncTreeViewDblClick(); });
    // A double click jumps to the implementation, so it must not open or close the node as well.
    treeView->setExpandsOnDoubleClick(false);
    SyncWidget();
}

void TFuncViewForm::Attach(TSourceParser* p, TNavigation* n, std::function<std::string()> active) {
    parser = p;
    navigation = n;
    activeFile = std::move(active);
}

TProjectFiles TFuncViewForm::ProjectFiles() const {
    return {CurrentProject ? CurrentProject->GetChangeStamp() : 0, [] {
                std::vector<std::string> files;
                if (CurrentProject)
                    CurrentProject->GetFileList({}, files);
                return files;
            }};
}

void TFuncViewForm::ResetTree() {
    Model.ResetTree(CurrentProject ? CurrentProject->GetName() : std::string(),
                    LanguageText("form_funcview", 27004, "Macros and Constants"),
                    LanguageText("form_funcview", 27005, "Globals"));
    SyncWidget();
}

void TFuncViewForm::Clear() {
    if (parser)
        Model.ProjectOption.Release(*parser);
    Model.Clear();
    SyncWidget();
}

// Without a project or a bound parser this returns true, so the project node still opens, with its
// two groups closed. False means the parser gave no answer; the user is told to wait and Expanding
// takes the expansion back.
bool TFuncViewForm::LoadProjectEntries() {
    bool loaded = true;
    if (CurrentProject && parser && parser->Bound()) {
        TWaitCursor wait;
        loaded = Model.LoadProjectEntries(*parser, ProjectFiles());
    } else {
        if (Model.MacrosNode)
            Model.MacrosNode->Expanded = false;
        if (Model.GlobalsNode)
            Model.GlobalsNode->Expanded = false;
    }
    if (!loaded)
        PromptService().MessageBox(
            LanguageText("msg_info", 76075, "It is parsing project files, please wait a moment."), ApplicationTitle(),
            MB_OK | MB_ICONINFORMATION);
    return loaded;
}

void TFuncViewForm::RefreshFile(const std::string& fileName, int handle) {
    if (!CurrentProject || !parser)
        return;
    Model.RefreshFile(*parser, ProjectFiles(), fileName, handle);
    SyncWidget();
}

void TFuncViewForm::Expanding(QTreeWidgetItem* item) {
    TFuncNode* node = NodeOf(item);
    if (!node)
        return;
    if (Model.Busy) {
        // Signals are blocked so that closing the item here does not run Collapsing in turn.
        const QSignalBlocker block(treeView);
        item->setExpanded(false);
        return;
    }
    if (node == Model.ProjectNode) {
        if (!LoadProjectEntries()) {
            const QSignalBlocker block(treeView);
            item->setExpanded(false);
            return;
        }
        // The node must be marked expanded before the sync, because SyncWidget copies Expanded to
        // the item and would close it again.
        Model.NodeExpanded(*node);
        SyncWidget();
        return;
    }
    Model.NodeExpanded(*node);
}

void TFuncViewForm::Collapsing(QTreeWidgetItem* item) {
    TFuncNode* node = NodeOf(item);
    if (!node)
        return;
    if (Model.Busy) {
        const QSignalBlocker block(treeView);
        item->setExpanded(true);
        return;
    }
    Model.NodeCollapsed(*node);
}

void TFuncViewForm::ExpandItem(QTreeWidgetItem* item) {
    item->setExpanded(true);
}

// The number of candidates decides what follows: a single one opens directly unless its line is
// negative, several are offered in the dialog, none does nothing. The dialog's rows point into
// results, so the vector must not change before the choice is read. Busy stays set through the
// dialog's event loop and keeps the tree's nodes from being opened or closed meanwhile.
void TFuncViewForm::FuncTreeViewDblClick() {
    TFuncNode* node = NodeOf(FuncTreeView()->currentItem());
    if (!CurrentProject || !node || Model.IsFixed(node) || !parser || !navigation)
        return;
    Model.Busy = true;
    std::vector<TFindResult> results;
    {
        TWaitCursor wait;
        results = Model.FindImplementation(*parser, ProjectFiles(), *node, activeFile ? activeFile() : std::string());
    }
    if (results.size() == 1) {
        if (results[0].Line >= 0)
            navigation->OpenFileAtLine(results[0].File, results[0].Line, results[0].Column);
    } else if (!results.empty()) {
        TFindResultForm dialog(this);
        dialog.SetTitle(0, node->Text, static_cast<int>(results.size()));
        for (const TFindResult& r : results)
            dialog.AddResult(r.Text, r.Image, r.File, r.Line, r.Column, &r);
        if (dialog.exec() == QDialog::Accepted)
            if (const TFindResult* chosen = dialog.GetSelectedResult())
                navigation->OpenFileAtLine(chosen->File, chosen->Line, chosen->Column);
    }
    Model.Busy = false;
}

QTreeWidgetItem* TFuncViewForm::ItemOf(const TFuncNode* node) const {
    return treeView ? ItemOfNode(treeView, node) : nullptr;
}

void TFuncViewForm::SyncWidget() {
    if (!treeView)
        return;
    treeView->setUpdatesEnabled(false);
    {
        // Blocked signals keep setExpanded and setCurrentItem from coming back as user actions
        // that would reload the project or change what the model remembers.
        const QSignalBlocker block(treeView);
        SyncTreeItems(treeView, nullptr, Model.Root, [this](QTreeWidgetItem& item, const TFuncNode& node) {
            // The role holds the drawn kind plus 2. A new item reads as 0 and kind -1 as 1, so a
            // fresh item differs and gets its icon, while an unchanged one skips the work.
            if (item.data(0, Qt::UserRole).toInt() != node.ViewKind + 2) {
                item.setData(0, Qt::UserRole, node.ViewKind + 2);
                item.setIcon(0, ViewIcon(node.ViewKind));
            }
            // The project node can always be opened: its symbols come with the expansion.
            item.setChildIndicatorPolicy(&node == Model.ProjectNode ? QTreeWidgetItem::ShowIndicator
                                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
            if (item.isExpanded() != node.Expanded)
                item.setExpanded(node.Expanded);
        });
        if (QTreeWidgetItem* selected = ItemOf(Model.Selected))
            treeView->setCurrentItem(selected);
    }
    treeView->setUpdatesEnabled(true);
}
