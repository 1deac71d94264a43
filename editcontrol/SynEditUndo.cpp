#include "SynEditUndo.h"

int TSynEditUndoList::Push(TSynEditUndoItem item) {
    items.push_back(std::move(item));
    int dropped = 0;
    while (maxUndo > 0 && static_cast<int>(items.size()) > maxUndo) {
        items.pop_front();
        ++dropped;
    }
    return dropped;
}

TSynEditUndoItem TSynEditUndoList::Pop() {
    TSynEditUndoItem item = std::move(items.back());
    items.pop_back();
    return item;
}

int TSynEditUndoList::SetMaxUndo(int value) {
    maxUndo = value < 0 ? 0 : value;
    int dropped = 0;
    while (maxUndo > 0 && static_cast<int>(items.size()) > maxUndo) {
        items.pop_front();
        ++dropped;
    }
    return dropped;
}
