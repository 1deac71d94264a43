// The decisions of drag-and-drop editing, kept apart from the window so that they can be tested headless.
#include "SynEditModel.h"

#include <cstdlib>

bool TSynEditModel::CanStartDrag(TBufferCoord pos, TShiftState shift) const {
    // Shift and Alt presses extend or reshape the selection instead.
    return HasOption(eoDragDropEditing) && !(shift & (ssShift | ssAlt)) && IsPointInSelection(pos);
}

bool TSynEditModel::DragDistanceReached(int dx, int dy, int startDistance) {
    return std::abs(dx) + std::abs(dy) >= startDistance;
}

TSynDropEffect TSynEditModel::DropEffect(TBufferCoord pos, bool fromSelf, bool copyKey, TSynDropEffects offered) const {
    if (readOnly)
        return deNone;
    // A source that may only be copied from (a read-only text) still gives a copy.
    TSynDropEffect effect = copyKey ? deCopy : deMove;
    if (effect == deMove && !(offered & deMove))
        effect = deCopy;
    if (!(offered & effect))
        return deNone;
    if (effect == deMove && fromSelf && IsPointInSelection(pos))
        return deNone;
    return effect;
}

TSynDropEffects TSynEditModel::DragEffects() const {
    return readOnly ? deCopy : (deCopy | deMove);
}
