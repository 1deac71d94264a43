#include "DockTree.h"

#include <algorithm>

#include "DockSide.h"

namespace {

TDockZone Leaf(int control) {
    TDockZone z;
    z.Control = control;
    return z;
}

// The zone whose child is the leaf of control, with the child's index; null when not found.
TDockZone* ParentOf(TDockZone& zone, int control, size_t& index) {
    for (size_t i = 0; i < zone.Children.size(); ++i) {
        TDockZone& c = zone.Children[i];
        if (c.Children.empty() && c.Control == control) {
            index = i;
            return &zone;
        }
        if (TDockZone* found = ParentOf(c, control, index))
            return found;
    }
    return nullptr;
}

const TDockZone* ParentOf(const TDockZone& zone, int control) {
    size_t index = 0;
    return ParentOf(const_cast<TDockZone&>(zone), control, index);
}

// After a removal: splits left with one child give way to it, and a split inside another of the same
// orientation joins it.
void Normalize(TDockZone& zone) {
    for (size_t i = 0; i < zone.Children.size();) {
        TDockZone& c = zone.Children[i];
        if (c.Control != 0) {
            ++i;
            continue;
        }
        Normalize(c);
        if (c.Children.empty()) {
            zone.Children.erase(zone.Children.begin() + static_cast<long>(i));
        } else if (c.Children.size() == 1) {
            TDockZone only = std::move(c.Children.front());
            zone.Children[i] = std::move(only);
        } else if (c.Orientation == zone.Orientation) {
            std::vector<TDockZone> inner = std::move(c.Children);
            zone.Children.erase(zone.Children.begin() + static_cast<long>(i));
            zone.Children.insert(zone.Children.begin() + static_cast<long>(i), inner.begin(), inner.end());
            i += inner.size();
        } else {
            ++i;
        }
    }
}

void Collect(const TDockZone& zone, std::vector<int>& out) {
    for (const TDockZone& c : zone.Children) {
        if (c.Control != 0)
            out.push_back(c.Control);
        else
            Collect(c, out);
    }
}

} // namespace

int TDockTree::SideOrientation(int side) {
    switch (side) {
    case dsTop:
    case dsBottom:
        return 1;
    case dsLeft:
    case dsRight:
        return 2;
    default:
        return 0;
    }
}

void TDockTree::Insert(int control, int side, int dropControl) {
    Remove(control);
    const bool before = side == dsTop || side == dsLeft;
    int orientation = SideOrientation(side);
    if (root.Children.empty()) {
        root.Orientation = orientation;
        root.Children.push_back(Leaf(control));
        return;
    }
    size_t index = 0;
    TDockZone* parent = dropControl ? ParentOf(root, dropControl, index) : nullptr;
    TDockZone& zone = parent ? *parent : root;
    // A zone with a single child takes the orientation of the one that joins it.
    if (zone.Children.size() == 1 && orientation != 0)
        zone.Orientation = orientation;
    if (orientation == 0)
        orientation = zone.Orientation != 0 ? zone.Orientation : 1;
    if (zone.Orientation == 0)
        zone.Orientation = orientation;
    if (zone.Orientation == orientation) {
        // A sibling: next to the drop control, or first or last in the site.
        size_t at = parent ? index + (before ? 0 : 1) : (before ? 0 : zone.Children.size());
        zone.Children.insert(zone.Children.begin() + static_cast<long>(at), Leaf(control));
        return;
    }
    // Across the zone's orientation: a new split takes the place of the drop control (or of the whole site).
    TDockZone split;
    split.Orientation = orientation;
    if (parent) {
        TDockZone old = std::move(zone.Children[index]);
        split.Children = before ? std::vector<TDockZone>{Leaf(control), std::move(old)}
                                : std::vector<TDockZone>{std::move(old), Leaf(control)};
        zone.Children[index] = std::move(split);
    } else {
        TDockZone old = std::move(root);
        split.Children = before ? std::vector<TDockZone>{Leaf(control), std::move(old)}
                                : std::vector<TDockZone>{std::move(old), Leaf(control)};
        root = std::move(split);
    }
}

bool TDockTree::Remove(int control) {
    size_t index = 0;
    TDockZone* parent = ParentOf(root, control, index);
    if (!parent)
        return false;
    parent->Children.erase(parent->Children.begin() + static_cast<long>(index));
    Normalize(root);
    // A site left with a single split is that split.
    if (root.Children.size() == 1 && root.Children.front().Control == 0) {
        TDockZone only = std::move(root.Children.front());
        root = std::move(only);
    }
    return true;
}

bool TDockTree::Replace(int oldControl, int newControl) {
    size_t index = 0;
    TDockZone* parent = ParentOf(root, oldControl, index);
    if (!parent)
        return false;
    if (oldControl != newControl)
        Remove(newControl);
    parent = ParentOf(root, oldControl, index);
    parent->Children[index].Control = newControl;
    return true;
}

bool TDockTree::Contains(int control) const {
    return ParentOf(root, control) != nullptr;
}

std::vector<int> TDockTree::Controls() const {
    std::vector<int> out;
    Collect(root, out);
    return out;
}

int TDockTree::OrientationOf(int control) const {
    const TDockZone* parent = ParentOf(root, control);
    return parent ? parent->Orientation : 0;
}
