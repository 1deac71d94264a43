/*
 * Pure integer geometry for drops, with no state, so the functions can be called in any order. The
 * two hit tests work differently: ComputeDockSide takes the first band that holds the point and
 * can report none, while DockEdge compares distances and always settles on an edge. FloatingRect
 * works in screen coordinates, the rest in those of the control or panel.
 */
#include "DockSide.h"

#include <algorithm>

namespace {

// Right and bottom are excluded, so bands that share a border never both claim a pixel.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x < right && top <= y && y < bottom;
}

} // namespace

int ComputeDockSide(int width, int height, int x, int y, TDockRect& rect) {
    // The division rounds down and the right and bottom bands take the remainder: a width of 103
    // gives w5 = 20, a left band of 20 pixels and a right band from 80 to 103. Below a width of 5,
    // w5 is 0 and every point inside counts as right.
    const int w5 = width / 5, h5 = height / 5;
    // The left and right bands take the full height, so the corners belong to them.
    if (Inside(x, y, 0, 0, w5, height)) {
        rect = {0, 0, width / 2, height};
        return dsLeft;
    }
    if (Inside(x, y, w5, 0, 4 * w5, h5)) {
        rect = {0, 0, width, height / 2};
        return dsTop;
    }
    if (Inside(x, y, 4 * w5, 0, width, height)) {
        rect = {width / 2, 0, width, height};
        return dsRight;
    }
    if (Inside(x, y, w5, 4 * h5, 4 * w5, height)) {
        rect = {0, height / 2, width, height};
        return dsBottom;
    }
    if (Inside(x, y, w5, h5, 4 * w5, 4 * h5)) {
        rect = {w5, h5, 4 * w5, 4 * h5};
        return dsClient;
    }
    // The five bands cover the whole control, so only a point outside it gets here.
    return dsNone;
}

TDockRect LeftPanelDropRect(int dockWidth, int panelHeight) {
    return {0, 0, dockWidth, panelHeight};
}

TDockRect RightPanelDropRect(int dockWidth, int panelWidth, int panelHeight) {
    return {-dockWidth, 0, panelWidth, panelHeight};
}

TDockRect BottomPanelDropRect(int dockHeight, int panelWidth, int panelHeight) {
    return {0, panelHeight - dockHeight, panelWidth, panelHeight};
}

int SidePanelSplitterSize(int newSize) {
    return newSize <= 50 ? 50 : newSize;
}

int DockEdge(int width, int height, int x, int y, TDockRect& rect) {
    int side = dsNone;
    // x is tested before y, so a point beyond a corner goes to the left or right.
    if (x <= 0)
        side = dsLeft;
    else if (x >= width)
        side = dsRight;
    else if (y <= 0)
        side = dsTop;
    else if (y >= height)
        side = dsBottom;
    else {
        const int distances[4] = {x, width - x, y, height - y};
        const int sides[4] = {dsLeft, dsRight, dsTop, dsBottom};
        int best = 0;
        // In a control of 200 x 100 the point (30, 20) has the distances 30, 170, 20, 80, so top
        // wins. The strict comparison keeps the earlier side on a tie.
        for (int i = 1; i < 4; ++i)
            if (distances[i] < distances[best])
                best = i;
        side = sides[best];
    }
    switch (side) {
    case dsLeft:
        rect = {0, 0, width / 2, height};
        break;
    case dsRight:
        rect = {width / 2, 0, width, height};
        break;
    case dsTop:
        rect = {0, 0, width, height / 2};
        break;
    default:
        rect = {0, height / 2, width, height};
        break;
    }
    return side;
}

TDockRect FloatingRect(int pointerX, int pointerY, int grabX, int grabY, int width, int height,
                       const TDockRect& screenArea) {
    // The inner max keeps the upper bound from falling below 0 for an empty size, which std::clamp
    // does not allow.
    grabX = std::clamp(grabX, 0, std::max(0, width - 1));
    grabY = std::clamp(grabY, 0, std::max(0, height - 1));
    // The low bound is applied last, so it wins when the window does not fit. In an area from 0 to
    // 1000, a size of 300 wanted at 900 lands at 700; a size of 1200 gives -200, then 0.
    auto place = [](int wanted, int size, int low, int high) { return std::max(low, std::min(wanted, high - size)); };
    const int left = place(pointerX - grabX, width, screenArea.Left, screenArea.Right);
    const int top = place(pointerY - grabY, height, screenArea.Top, screenArea.Bottom);
    return {left, top, left + width, top + height};
}
