#pragma once
// The built-in highlighter for C++ with compiler-extension keywords and C library functions (CFunc); the tokens
// of an assembler statement ("asm" up to ";") or block ("asm {" up to "}") are painted as assembler.
#include "SynCppHighlighterBase.h"

class TSynCpp2Syn : public TSynCppHighlighterBase {
public:
    TSynCpp2Syn();

    TSynHighlighterAttributes* GetTokenAttribute() override { return AttributeOfKind(scanner.GetTokenID()); }
    // The ordinal of the effective kind (0 tkAsm .. 14 tkOctal, 15 tkCFunc).
    int GetTokenKind() override;

    TSynHighlighterAttributes* CFuncAttri() const { return cFuncAttri; }
};
