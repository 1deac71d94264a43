#pragma once
// The directory window: a drop-down list of the drives over a lazily filled tree of folders and files.
// Its logic is TDirBrowser; the window shows it and forwards its events. In the main window it reads nothing until
// it is first shown or its content is first asked for, and it makes its controls only with its first show or their
// first use, so that a hidden tab costs the start nothing; the tree gets an item for every entry when the window is
// first shown, right after its first paint, so that a large folder does not hold up the start either; until then it
// holds the way to the selected node.
#include <functional>
#include <string>

#include "DirBrowser.h"
#include "DockableForm.h"

class QComboBox;
class QMenu;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

class TDirFileForm : public TDockableForm {
    Q_OBJECT
public:
    TDirFileForm(const QString& name, const QString& caption, QWidget* owner);

    // OnCreate's part that needs the settings: the drive list and the folder of FileBrowserDir.
    void FormCreate(const std::string& fileBrowserDir);
    // FormCreate put off until the window is first shown or a caller needs what it reads (the browse path, a
    // command of the window, the end of a dock); a window shown already creates at once.
    void FormCreateWhenUsed(const std::string& fileBrowserDir);
    // The tree holds every entry of the browser's tree (the window has been shown).
    bool Filled() const { return filled; }
    void ApplyLanguage();
    // OnEndDock: the drive list is filled again and the current drive selected; the tree stays.
    void FormEndDock();

    // The logic as it stands: before a creation put off has run, it has read nothing.
    TDirBrowser& Browser() { return browser; }
    const std::string& CurrentBrowsePath();

    // Rebuilds the tree view and the drive list from the browser.
    void ShowBrowser();
    QTreeWidgetItem* ItemOf(const TDirNode* node) const;

    // Event handlers.
    void DriveComboBoxChange(int index);
    void FileTreeViewClick();
    void menu_OpenClick();
    void menu_RefreshClick();
    void menu_SortByNameClick();
    void menu_SortByTypeClick();

    // Opens a file: the main window's OpenFile and the file tree's ShowFile.
    std::function<void(const std::string&)> OnOpenFile;

    // The controls, made when first asked for.
    QComboBox* DriveComboBox();
    QTreeWidget* FileTreeView();
    QMenu* PopupMenu();
    QAction* menu_Open();
    QAction* menu_Refresh();
    QAction* menu_SortByName();
    QAction* menu_SortByType();

    // Makes the controls before the first show, so that they are shown with the window.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window is hidden at start, and making its controls costs the start much: they are made with the first
    // show or the first use (once).
    void MakeControls();
    void TranslateMenu();
    void CreateIfPending();
    void ShowSelection();
    void FillAfterFirstPaint();
    QTreeWidgetItem* MakeItem(const TDirNode* node, const QIcon& icon);
    void AddChildItems(QTreeWidgetItem* item, const TDirNode* node);
    void ExpandAsNodes(QTreeWidgetItem* item, const TDirNode* node);
    void FillItem(QTreeWidgetItem* item, const TDirNode* node);
    void ShowDrives();
    TDirNode* NodeOf(QTreeWidgetItem* item) const;

    QComboBox* driveComboBox = nullptr;
    QTreeWidget* fileTreeView = nullptr;
    QMenu* popupMenu = nullptr;
    QAction* menuOpen = nullptr;
    QAction* menuRefresh = nullptr;
    QAction* menuSortByName = nullptr;
    QAction* menuSortByType = nullptr;
    TDirBrowser browser;
    bool filling = false;
    bool created = false;
    bool createPending = false;
    std::string pendingBrowserDir;
    bool filled = false;
    bool fillAfterPaint = false;
    // The style's pictures, asked for once: each request decodes them again.
    QIcon folderIcon, fileIcon, driveIcon;
};
