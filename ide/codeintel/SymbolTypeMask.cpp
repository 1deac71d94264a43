/*
 * Converts between the 32-bit kind mask and the ticks of the dialog's type tree, using one row
 * table to tie each node to its bit.
 */
#include "SymbolTypeMask.h"

// The position in this table is the node number, which differs from the image: node 4 is image 16.
// Parent holds a node number, so 3 means the Class row.
const std::array<TSymbolTypeRow, 23> SymbolTypeRows = {{
    {0, "Unknow Symbol", -1},       {1, "Constant", -1},
    {2, "#-Directive", -1},         {4, "Class", -1},
    {16, "Method Prototype", 3},    {17, "Method", 3},
    {19, "Member Variable", 3},     {21, "Function Pointer Member", 3},
    {3, "Class Declaration", -1},   {5, "Struct", -1},
    {6, "Struct Declaration", -1},  {7, "Union", -1},
    {8, "Union Declaration", -1},   {9, "Typedef (Variable)", -1},
    {10, "Typedef (Function)", -1}, {11, "Enum", -1},
    {12, "Enum Constant", -1},      {13, "Namespace", -1},
    {14, "Function Prototype", -1}, {15, "Function", -1},
    {18, "Global Variable", -1},    {20, "Function Pointer", -1},
    {22, "Using Statement", -1},
}};

void TSymbolTypeMask::SetTypeMask(uint32_t mask) {
    mask &= 0x7FFFFF;
    for (size_t i = 0; i < states.size(); ++i)
        states[i] = (mask >> SymbolTypeRows[i].Image) & 1u ? 1 : 2;
}

uint32_t TSymbolTypeMask::GetTypeMask() const {
    uint32_t mask = 0;
    // 2 - state turns ticked (1) into a set bit and unticked (2) into 0.
    for (size_t i = 0; i < states.size(); ++i)
        mask |= static_cast<uint32_t>(2 - states[i]) << SymbolTypeRows[i].Image;
    return mask;
}

void TSymbolTypeMask::SetAllTypes(bool ticked) {
    states.fill(ticked ? 1 : 2);
}

void TSymbolTypeMask::Toggle(int node) {
    if (node < 0 || node >= 23)
        return;
    int& s = states[static_cast<size_t>(node)];
    // Swaps 1 and 2. Ticking a parent leaves its children as they are.
    s = 3 - s;
    if (s == 2)
        for (size_t i = 0; i < states.size(); ++i)
            if (SymbolTypeRows[i].Parent == node)
                states[i] = 2;
}
