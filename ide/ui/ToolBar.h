#pragma once
// Tool bars of a window: a named bar of actions, with separators where the list holds none.
#include <vector>

#include <QString>

class QAction;
class QMainWindow;
class QToolBar;

// Adds a bar named name (its objectName; title is what the user sees) to the window's top area, with the
// actions in order; a null entry is a separator. Icons are shown at 16 pixels, as the class library's were.
QToolBar* AddActionToolBar(QMainWindow* window, const QString& name, const QString& title,
                           const std::vector<QAction*>& actions);
