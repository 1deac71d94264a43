#pragma once
// The dock manager of a side panel or a conjoin host: a tree of zones. A split zone lays its children out
// top to bottom (orientation 1, horizontal dividing lines) or left to right (2); a leaf holds one docked
// control. Docking beside a control splits that control's zone; docking with no control to go beside splits
// the whole site. Removing a control collapses the zones it leaves with a single child.
#include <vector>

struct TDockZone {
    int Orientation = 0; // a split: 1 or 2; 0 while the site holds at most one control
    int Control = 0;     // a leaf: the docked control's id; 0 for a split
    std::vector<TDockZone> Children;
    bool operator==(const TDockZone&) const = default;
};

class TDockTree {
public:
    const TDockZone& Root() const { return root; }
    bool Empty() const { return root.Children.empty(); }

    // Docks control with a side (TDockSide) next to dropControl, or at the site's edge when dropControl is 0
    // or not in the tree. Sides top and left go before, the others after; a side without orientation (none,
    // centre) follows the orientation of the zone it lands in, top to bottom in a zone that has none yet.
    void Insert(int control, int side, int dropControl = 0);
    // Takes control out; false when it is not in the tree.
    bool Remove(int control);
    // Puts newControl into oldControl's zone; false when oldControl is not in the tree.
    bool Replace(int oldControl, int newControl);
    bool Contains(int control) const;
    // The controls in reading order (depth first, top to bottom and left to right).
    std::vector<int> Controls() const;
    // The orientation of the zone that holds control directly (its DockOrientation); 0 when not found.
    int OrientationOf(int control) const;

    // The orientation of a side: 1 for top and bottom, 2 for left and right, 0 for the others.
    static int SideOrientation(int side);

private:
    TDockZone root;
};
