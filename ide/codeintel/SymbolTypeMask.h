#pragma once
// The type tree of the Symbol Window Properties dialog without widgets: 23 nodes, one per symbol image, each
// ticked (state 1) or not (state 2), and the kind mask they stand for (bit n = image n shown).
#include <array>
#include <cstddef>
#include <cstdint>

struct TSymbolTypeRow {
    int Image;
    const char* Text;
    int Parent; // node number of the parent, -1 at the top level
};

extern const std::array<TSymbolTypeRow, 23> SymbolTypeRows;

class TSymbolTypeMask {
public:
    TSymbolTypeMask() { SetAllTypes(false); }
    // Bits 23 to 31 are ignored.
    void SetTypeMask(uint32_t mask);
    uint32_t GetTypeMask() const;
    void SetAllTypes(bool ticked);
    // A tick on a node's check mark: the state swaps; unticking a parent unticks its direct children.
    void Toggle(int node);
    int State(int node) const { return states[static_cast<size_t>(node)]; }

private:
    std::array<int, 23> states{};
};

// The stored font style: bit 1 bold, bit 2 italic; other styles are not kept.
inline int SymbolFontStyleBits(bool bold, bool italic) {
    return (bold ? 1 : 0) | (italic ? 2 : 0);
}
