#pragma once
// Undo and redo lists. Every change of the text is one item: at Start, OldText was replaced by NewText
// (line breaks as "\n"). Items of one undo block share a block number and are undone together.
#include "SynEditTypes.h"

#include <deque>
#include <string>

struct TSynEditUndoItem {
    TBufferCoord Start;
    std::string OldText;
    std::string NewText;
    // The caret and selection before the change, restored by undo.
    TBufferCoord CaretBefore;
    TBufferCoord BlockBeginBefore;
    TBufferCoord BlockEndBefore;
    TSynSelectionMode ModeBefore = TSynSelectionMode::smNormal;
    // The caret and selection after the change, restored by redo (no selection while both ends are equal).
    TBufferCoord CaretAfter;
    TBufferCoord BlockBeginAfter;
    TBufferCoord BlockEndAfter;
    int Block = 0;
    // A typed character that a following one may join (grouped undo).
    bool Typed = false;
};

class TSynEditUndoList {
public:
    int ItemCount() const { return static_cast<int>(items.size()); }
    bool CanPop() const { return !items.empty(); }
    // The newest item.
    TSynEditUndoItem& Peek() { return items.back(); }
    // Adds an item; the oldest ones go when more than MaxUndo are held. Returns how many were dropped.
    int Push(TSynEditUndoItem item);
    TSynEditUndoItem Pop();
    void Clear() { items.clear(); }
    // 0 means no limit.
    int MaxUndo() const { return maxUndo; }
    // Returns how many items were dropped to fit the new limit.
    int SetMaxUndo(int value);

private:
    std::deque<TSynEditUndoItem> items;
    int maxUndo = 1024;
};
