#pragma once
// Undo and redo lists. Every change of the text is one item: at Start, OldText was replaced by NewText
// (line breaks as "\n"). Items of one undo block share a block number and are undone together: they make one
// step, and a step is kept or dropped whole.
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
    // The caret's display column kept through vertical moves, which a column block's moved end may stand for, as
    // columns from the caret's own (so that it holds under another tab width); that end's columns into the tab beside
    // the caret (0: none), which hold under any tab width; whether the block's ends met at one tab, the block being its
    // columns between them.
    int CaretKeptBefore = 0;
    int CaretIntoTabBefore = 0;
    bool BlockInOneTabBefore = false;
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
    // Undo steps: runs of items of one block.
    int StepCount() const { return steps; }
    bool CanPop() const { return !items.empty(); }
    // The newest item.
    TSynEditUndoItem& Peek() { return items.back(); }
    // Adds an item (to the newest step when it has that step's block); the oldest steps go whole when more than
    // MaxUndo are held. Returns how many items were dropped.
    int Push(TSynEditUndoItem item);
    TSynEditUndoItem Pop();
    void Clear();
    // Steps held at most; 0 means no limit.
    int MaxUndo() const { return maxUndo; }
    // Returns how many items were dropped to fit the new limit.
    int SetMaxUndo(int value);
    // The limit without dropping now: steps held beyond it go with the next Push.
    void SetMaxUndoLater(int value) { maxUndo = value < 0 ? 0 : value; }

private:
    int DropOldestSteps();

    std::deque<TSynEditUndoItem> items;
    int steps = 0;
    int maxUndo = 1024;
};
