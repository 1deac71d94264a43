/*
 * Small decisions for the popup list, each computed from its arguments alone.
 */
#include "PopupRules.h"

int PopupModeAfterStatusChange(int mode, bool caretLeftOfStart, bool topLineChanged) {
    switch (mode) {
    case 2:
        return caretLeftOfStart || topLineChanged ? 0 : 2;
    case 3:
        return topLineChanged ? 0 : 3;
    case 4:
        return 0;
    default:
        return mode;
    }
}

int PopupResizeEdgeAt(const QPoint& at, const QSize& size) {
    // Tested first, so the corner counts as the right edge; with a width of 200 the edge starts at
    // x = 195.
    if (at.x() >= size.width() - 5)
        return 1;
    if (at.y() >= size.height() - 5)
        return 2;
    return 0;
}

int DraggedListExtent(int pos) {
    return pos > 0 ? pos + 3 : 3;
}

bool TabFollowsEnter(std::string_view line) {
    return !line.empty() && line.back() == '{';
}
