#pragma once
// The built-in highlighter for C and C++ in the dialect of the Ch interpreter: reserved words plus its library
// functions (Key2) and its predefined macros and system variables (Key3).
#include "SynCppHighlighterBase.h"

class TSynChSyn : public TSynCppHighlighterBase {
public:
    TSynChSyn();

    TSynHighlighterAttributes* GetTokenAttribute() override { return AttributeOfKind(scanner.GetTokenID()); }
    // The ordinal of the token's kind (0 tkAsm .. 16 tkKey3).
    int GetTokenKind() override { return scanner.GetTokenID(); }

    TSynHighlighterAttributes* Key2Attri() const { return key2Attri; }
    TSynHighlighterAttributes* Key3Attri() const { return key3Attri; }
};
