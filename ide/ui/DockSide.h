#pragma once
// Where a drop lands: the five zones of a control over which a tool window is dragged, and the drop
// rectangles of the side and bottom panels. Plain geometry in the control's client coordinates; the widgets
// convert to the screen.

// Sides as the class library numbers its alignments.
enum TDockSide : int {
    dsNone = 0,   // alNone
    dsTop = 1,    // alTop
    dsBottom = 2, // alBottom
    dsLeft = 3,   // alLeft
    dsRight = 4,  // alRight
    dsClient = 5, // alClient, the centre
};

struct TDockRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TDockRect&) const = default;
};

// The side for a point (x, y) of a control of the given client size. For a side other than dsNone rect is
// filled with the drop rectangle (client coordinates); for dsNone rect is left as it was.
int ComputeDockSide(int width, int height, int x, int y, TDockRect& rect);

// The drop rectangle over a side panel: the panel's full height and the remembered width, even while the
// panel is collapsed. The right panel's rectangle reaches dockWidth to the left of its own left edge.
TDockRect LeftPanelDropRect(int dockWidth, int panelHeight);
TDockRect RightPanelDropRect(int dockWidth, int panelWidth, int panelHeight);
// The drop rectangle over the bottom (message) panel: its width and the remembered height, ending at its
// bottom edge.
TDockRect BottomPanelDropRect(int dockHeight, int panelWidth, int panelHeight);

// The new size a side panel's splitter allows: never narrower than 50 pixels.
int SidePanelSplitterSize(int newSize);

// The edge of a control nearest to a point (client coordinates): how a dock manager places a control
// dropped over one of its clients. A point outside the control gives the edge it lies beyond; ties go to
// left, right, top, bottom in that order. rect gets the half of the control on that side.
int DockEdge(int width, int height, int x, int y, TDockRect& rect);

// Where a window dragged onto no dock site floats, in screen coordinates (Right and Bottom exclusive): the point
// at which it was taken (grabX, grabY from its top-left corner, kept within the floating size) stays under the
// pointer, and the whole window then lies within the screen area that holds the pointer (its top-left corner
// first when the window is larger than the area).
TDockRect FloatingRect(int pointerX, int pointerY, int grabX, int grabY, int width, int height,
                       const TDockRect& screenArea);
