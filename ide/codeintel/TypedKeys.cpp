#include "TypedKeys.h"

#include <QKeyEvent>

namespace {

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

void TTypedKeys::Pressed(const QKeyEvent& key) {
    // A modifier's own press leaves the key it goes with paired: Shift pressed after a letter, before its release.
    if (IsModifierKey(key.key()))
        return;
    held = !(key.modifiers() & Qt::ControlModifier);
    scanCode = key.nativeScanCode();
    code = key.key();
}

bool TTypedKeys::Released(const QKeyEvent& key) {
    if (!held || IsModifierKey(key.key()))
        return false;
    // The release may name another key than the press did ('_' pressed, the minus key released once Shift is up):
    // the physical key pairs them.
    const bool same = scanCode != 0 ? key.nativeScanCode() == scanCode : key.key() == code;
    if (same)
        held = false;
    return same;
}
