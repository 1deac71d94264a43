/*
 * Packs a tool's four control flags into one integer and back; the defaults pack to 14.
 */
#include "Tool.h"

int TTool::GetControlBits() const {
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (ControlOption[static_cast<size_t>(i)])
            bits |= 1 << i;
    return bits;
}

void TTool::SetControlBits(int bits) {
    // Higher bits are ignored: 31 reads back as 15.
    for (int i = 0; i < 4; ++i)
        ControlOption[static_cast<size_t>(i)] = (bits >> i) & 1;
}
