#pragma once
// The recent files and the recent projects: the two lists, restored from their stored forms, and the menus that
// offer them (the File menu's "Recent Projects" and "Recent Files" submenus, the Open button's drop-down). An entry
// opens through the callback given for its list.
#include <functional>
#include <string>

#include "Recent.h"

class QMenu;

class TRecentLists {
public:
    using TOpen = std::function<void(const std::string& path)>;
    TRecentLists(TOpen openFile, TOpen openProject);

    // The lists at their capacities, holding the stored entries ("" for none).
    void Restore(int maxFiles, const std::string& storedFiles, int maxProjects, const std::string& storedProjects);
    TRecent& Files() { return files; }
    TRecent& Projects() { return projects; }

    // Each submenu is emptied and filled with its list's entries.
    void FillFileMenu(QMenu& recentProjects, QMenu& recentFiles) const;
    // The drop-down is emptied and filled with the projects, a separator and the files.
    void FillOpenPopup(QMenu& popup) const;

private:
    TOpen openFile;
    TOpen openProject;
    TRecent files{0};
    TRecent projects{0};
};
