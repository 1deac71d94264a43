#pragma once
// The options that every editor window shares, kept under the settings sub-key "\Editor". Each value is read
// on its own: a missing or mistyped value keeps its default and the others still load.
#include <string>

#include "SynEditTypes.h"

class TRegistry;

// The symbol tree's kind mask with every kind shown: bit n for symbol image n, images 0 to 22.
constexpr int AllSymbolKinds = 0x7FFFFF;

struct TEditorOptions {
    bool ShowLineNumber = true;
    std::string EditorFontName = "Courier New";
    int EditorFontSize = 9;
    TColor EditorBackColor = clWindow;
    TColor GutterForeColor = clGray;
    TColor GutterBackColor = clWindow;
    bool GutterStartAtZero = false;
    bool GutterShowLeadingZeros = false;
    int EditorTabWidth = 4;
    TColor SelForeColor = clWhite;
    TColor SelBackColor = 0x800000; // navy
    bool ShowSymbol = true;
    int SymbolSort = 0;
    int SymbolType = AllSymbolKinds;
    TColor SymbolFg = clBlack;
    TColor SymbolBg = clWindow;
    std::string SymbolFontName = "MS Sans Serif";
    int SymbolFontStyle = 0;
    int SymbolFontSize = 9;
    bool ShowPanel = true;
    bool ShowSymbolInsight = true;
    int MemberListWidth = 300;
    int MemberListHeight = 200;
    int MemberListContent = -1;
    bool ShowMemberList = true;
    bool ShowCodeParameters = true;
    bool ShowSmartInput = true;
    int SmartInputNumber = 5;
    int SmartInputWordCount = 3;
    TColor NBForeColor = clWhite;
    TColor NBBackColor = 0x0000FF; // red
    TColor VBForeColor = clWhite;
    TColor VBBackColor = 0xFF0000; // blue
    TColor IvBForeColor = clWhite;
    TColor IvBBackColor = 0x008080; // olive
    TColor ErrorForeColor = clWhite;
    TColor ErrorBackColor = clGray;
    TColor ModifiedLine = 0x00FFFF; // yellow
    TColor SavedLine = 0x808000;    // teal
    bool ShowLineIndicate = true;

    // Reads key (the settings key + "\Editor"). False when the key cannot be opened (the defaults stay); the names
    // of values that were missing or of another kind are added to skipped.
    bool Load(TRegistry& registry, const std::string& key, std::string* skipped = nullptr);
    // Writes all values, creating the key when missing; false when it cannot be opened or flushed.
    bool Save(TRegistry& registry, const std::string& key) const;
};

// Counts the values, for the writer's "all of them" guarantee.
constexpr int EditorOptionCount = 40;
