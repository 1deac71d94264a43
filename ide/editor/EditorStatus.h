#pragma once
// What the active editor tells the main window's status bar.
#include <string>

enum class TBevelKind { Lowered, None, Raised };

struct TEditorStatus {
    int Line = 1, Column = 1;
    bool Modified = false;
    std::string InsertModeText; // "Readonly", "Insert" or "Overwrite" (translated)
    TBevelKind InsertModeBevel = TBevelKind::Lowered;
    std::string SelectionModeText; // "Line" or "Column"
    TBevelKind SelectionModeBevel = TBevelKind::Lowered;
    std::string FileTimeText; // "" when the editor has no file time
    std::string SizeText;
};
