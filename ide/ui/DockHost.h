#pragma once
// The main window's dock column as a subsystem's dock panel sees it: under the editors, a row the subsystem
// docks its windows into (the debug window panel), above the message window's panel.
#include <QRect>

class QWidget;

class TDockHost {
public:
    virtual ~TDockHost() = default;

    // The window that the floating windows and the drag bands belong to.
    virtual QWidget* HostWindow() = 0;
    // The row's panel, laid out by a QHBoxLayout; hidden until shown.
    virtual QWidget* RowPanel() = 0;
    // Shows the row at its remembered height, or hides it; the message window's panel keeps its own.
    virtual void ShowRow(bool shown) = 0;
    // Where a window dropped docks into the row (screen coordinates): the column's width, the height given, ending
    // at the row's bottom edge (where it would end while the row is hidden).
    virtual QRect RowDropRect(int height) const = 0;
};
