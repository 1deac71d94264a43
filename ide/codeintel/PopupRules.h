#pragma once
// The popup list's rules without widgets: which lists a change of the edit control's status closes, where the
// member list's edges can be dragged and how big a drag makes it, and the tab that follows Enter behind "{".
#include <string_view>

#include <QPoint>
#include <QSize>

// The popup mode after a status change of the edit control: the member list (2) closes when the caret went left
// of where it opened or the view scrolled vertically, the word list (3) when the view scrolled, the template
// list (4) on every change; the scope list (1) stays.
int PopupModeAfterStatusChange(int mode, bool caretLeftOfStart, bool topLineChanged);

// The member list's edge under the mouse, in panel pixels: 1 the right edge (the last 5 pixels of the width),
// else 2 the bottom edge (the last 5 of the height), else 0. The cursor shows the same edge.
int PopupResizeEdgeAt(const QPoint& at, const QSize& size);

// The width (or height) a drag of an edge to pos gives: 3 pixels beyond the mouse, and 3 at the least.
int DraggedListExtent(int pos);

// Enter on a line whose last character is "{" types a tab after the line break it makes.
bool TabFollowsEnter(std::string_view line);
