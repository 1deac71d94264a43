#pragma once
// Undo and redo lists. Every change of the text is one item: at Start, OldText was replaced by NewText
// (line breaks as "\n"), or, for a change made of several replacements at once, each of its pieces so. Items of one
// undo block share a block number and are undone together: they make one step, and a step is kept or dropped whole.
#include "SynEditTypes.h"

#include <deque>
#include <string>
#include <vector>

// One replacement of a change: at Start (in the text before the change) OldText went and NewText came. OldEnds holds
// the line end of each line break of OldText (a TSynLineEnd a byte), so that Undo gives a file of mixed line ends its
// own bytes back; it stays empty while every one is the text's default.
struct TSynUndoPiece {
    TBufferCoord Start;
    std::string OldText;
    std::string NewText;
    std::string OldEnds;
};

struct TSynEditUndoItem : TSynUndoPiece {
    // A change of several replacements: its pieces in order of position (Start, OldText and NewText above are unused).
    std::vector<TSynUndoPiece> Pieces;
    // The caret and selection before the change, restored by undo.
    TBufferCoord CaretBefore;
    TBufferCoord BlockBeginBefore;
    TBufferCoord BlockEndBefore;
    TSynSelectionMode ModeBefore = TSynSelectionMode::smNormal;
    // The caret's display column kept through vertical moves, which a column block's moved end may stand for, and the
    // tab width it was counted under (Undo under another width keeps it as columns from the caret's own); that end's
    // columns into the tab beside the caret (0: none), which hold under any tab width; whether the block's ends met at
    // one tab, the block being its columns between them.
    int CaretDisplayBefore = 1;
    int TabWidthBefore = 8;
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
