/*
 * Keeps undo items in a deque, newest at the back, and counts them in steps, where neighbours with
 * the same Block number form one step. Push and SetMaxUndo drop whole steps from the front once a
 * positive limit is passed.
 */
#include "SynEditUndo.h"

int TSynEditUndoList::Push(TSynEditUndoItem item) {
    if (items.empty() || items.back().Block != item.Block)
        ++steps;
    items.push_back(std::move(item));
    return DropOldestSteps();
}

// Needs a non-empty list; the step count falls only when the step's last item leaves.
TSynEditUndoItem TSynEditUndoList::Pop() {
    TSynEditUndoItem item = std::move(items.back());
    items.pop_back();
    if (items.empty() || items.back().Block != item.Block)
        --steps;
    return item;
}

void TSynEditUndoList::Clear() {
    items.clear();
    steps = 0;
}

int TSynEditUndoList::SetMaxUndo(int value) {
    maxUndo = value < 0 ? 0 : value;
    return DropOldestSteps();
}

int TSynEditUndoList::DropOldestSteps() {
    // Dropping part of a step would leave an undo that gives back a text the document never had.
    int dropped = 0;
    while (maxUndo > 0 && steps > maxUndo) {
        const int block = items.front().Block;
        while (!items.empty() && items.front().Block == block) {
            items.pop_front();
            ++dropped;
        }
        --steps;
    }
    return dropped;
}
