#pragma once
// The Functions view: the dockable tool window that shows the current project's symbols as one tree, loaded when
// the user expands the project node and kept up to date file by file; a double click goes to the symbol's
// implementation.
#include <functional>
#include <string>
#include <vector>

#include "DockableForm.h"
#include "FuncViewModel.h"

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TNavigation;
class TSourceParser;

class TFuncViewForm : public TDockableForm {
    Q_OBJECT
public:
    TFuncViewForm(const QString& name, const QString& caption, QWidget* owner);

    // The parser, where jumps go and the active editor's file (for candidates that name none).
    void Attach(TSourceParser* parser, TNavigation* navigation, std::function<std::string()> activeFile);

    void ResetTree();
    void Clear();
    void RefreshFile(const std::string& fileName, int handle);
    bool LoadProjectEntries();
    void FuncTreeViewDblClick();
    static int ViewKindOf(int parserKind) { return TFuncViewModel::ViewKindOf(parserKind); }
    static int ParserKindOf(int viewKind) { return TFuncViewModel::ParserKindOf(viewKind); }

    // Expanding an item as the user does (tests).
    void ExpandItem(QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOf(const TFuncNode* node) const;

    TFuncViewModel Model;
    // The tree and its menu, made with the window's first show or first use: the window is a hidden tab at most
    // starts, and the model keeps everything they show until then.
    QTreeWidget* FuncTreeView();
    QMenu* PopupMenuFuncInfo();

    void setVisible(bool visible) override;

private:
    void MakeTree();
    void SyncWidget();
    void Expanding(QTreeWidgetItem* item);
    void Collapsing(QTreeWidgetItem* item);
    TProjectFiles ProjectFiles() const;

    TSourceParser* parser = nullptr;
    TNavigation* navigation = nullptr;
    std::function<std::string()> activeFile;
    QTreeWidget* treeView = nullptr;
    QMenu* popupMenu = nullptr;
};
