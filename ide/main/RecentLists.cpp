/*
 * Holds the two recent lists and builds menus from them. Restore sets capacities and contents; the
 * fill methods then empty a menu and create one item per entry. Menus do not follow later changes
 * to the lists, so they need filling again before they are shown.
 */
#include "RecentLists.h"

#include <QMenu>

#include "Language.h"

namespace {

void Clear(QMenu& menu) {
    // actions() returns a copy of the list, so deleting an item, which also takes it out of the
    // menu, does not disturb the loop.
    QList<QAction*> items = menu.actions();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        delete *it;
}

// The caption is exactly the path: '&' is doubled so that no hot key is made of it. The item is the connection's
// context, so that a refill drops it with the item.
QAction* AddEntry(QMenu& menu, const std::string& path, const TRecentLists::TOpen& open) {
    QAction* item = menu.addAction(QString::fromStdString(path).replace("&", "&&"));
    // The callback and the path are captured by value, so the item does not depend on the list
    // entry it was made from.
    QObject::connect(item, &QAction::triggered, item, [open, path] { open(path); });
    return item;
}

void FillMenu(QMenu& menu, const TRecent& list, int hintId, const TRecentLists::TOpen& open) {
    Clear(menu);
    std::string hint;
    // Read at each fill, so the hint follows the language current at that moment.
    CurrentLanguage->ReadText("cmd_file_hint", hintId, "", hint);
    for (const std::string& path : list.Entries())
        AddEntry(menu, path, open)->setStatusTip(QString::fromStdString(hint));
}

} // namespace

TRecentLists::TRecentLists(TOpen openFile, TOpen openProject)
    : openFile(std::move(openFile)), openProject(std::move(openProject)) {}

void TRecentLists::Restore(int maxFiles, const std::string& storedFiles, int maxProjects,
                           const std::string& storedProjects) {
    // The capacities come first because restoring cuts to them; the initial lists have capacity 0
    // and would drop every entry.
    files = TRecent(maxFiles);
    projects = TRecent(maxProjects);
    projects.Restore(storedProjects);
    files.Restore(storedFiles);
}

void TRecentLists::FillFileMenu(QMenu& recentProjects, QMenu& recentFiles) const {
    FillMenu(recentFiles, files, 11065, openFile);
    FillMenu(recentProjects, projects, 11064, openProject);
}

void TRecentLists::FillOpenPopup(QMenu& popup) const {
    Clear(popup);
    for (const std::string& path : projects.Entries())
        AddEntry(popup, path, openProject);
    popup.addSeparator();
    for (const std::string& path : files.Entries())
        AddEntry(popup, path, openFile);
}
