#pragma once
// What code intelligence knows of one editor: its parse result and whether its text changed since, the symbol
// panel's and the scope bar's choices, the popup list that is open and the hover hint that is shown. The
// editor's symbol panel holds it, so it lives and goes with the editor window.
#include <string>

#include <QRect>

#include "EditorOptions.h"

struct TEditorIntel {
    // The parser's result for the text (0 none yet).
    int ParseHandle = 0;
    // The parse results handed to the editor so far (the handle of a file stays the same from one to the next): the
    // scope bar's list is the newest one's once it has been read since.
    int ResultsHandedOver = 0;
    // The text changed since it was last handed to the parser: a later tick asks for a parse.
    bool NeedsReparse = false;
    // The text changed since it was last written into its snapshot, and the ticks that passed since (in front).
    bool SnapshotBehind = false;
    int SnapshotBehindTicks = 0;
    bool SymbolPanelVisible = false;
    int SymbolSortOrder = 0;
    int SymbolFilter = AllSymbolKinds;
    bool ScopeBarVisible = false;
    // The popup list that is open: 0 none, 1 scope list, 2 member list, 3 word list, 4 template list.
    int PopupMode = 0;
    // The hover hint: the word shown (empty: none) and its box, and where the mouse rested.
    std::string HintText;
    QRect HintRect;
    int HintMouseX = 0, HintMouseY = 0;
};
