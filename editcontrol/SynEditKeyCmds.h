#pragma once
// Editor commands and the keystroke table that binds shortcuts to them. A shortcut is the 16-bit value the
// key tables store: virtual-key code in the low byte plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
#include <cstdint>
#include <string>
#include <vector>

using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

enum TSynEditorCommand : int {
    ecNone = 0,
    // Caret moves; each has a selecting form at +100.
    ecLeft = 1,
    ecRight = 2,
    ecUp = 3,
    ecDown = 4,
    ecWordLeft = 5,
    ecWordRight = 6,
    ecLineStart = 7,
    ecLineEnd = 8,
    ecPageUp = 9,
    ecPageDown = 10,
    ecPageTop = 13,
    ecPageBottom = 14,
    ecEditorTop = 15,
    ecEditorBottom = 16,
    ecSelection = 100,
    ecSelLeft = ecSelection + ecLeft,
    ecSelRight = ecSelection + ecRight,
    ecSelUp = ecSelection + ecUp,
    ecSelDown = ecSelection + ecDown,
    ecSelWordLeft = ecSelection + ecWordLeft,
    ecSelWordRight = ecSelection + ecWordRight,
    ecSelLineStart = ecSelection + ecLineStart,
    ecSelLineEnd = ecSelection + ecLineEnd,
    ecSelPageUp = ecSelection + ecPageUp,
    ecSelPageDown = ecSelection + ecPageDown,
    ecSelPageTop = ecSelection + ecPageTop,
    ecSelPageBottom = ecSelection + ecPageBottom,
    ecSelEditorTop = ecSelection + ecEditorTop,
    ecSelEditorBottom = ecSelection + ecEditorBottom,
    ecSelectAll = 199,
    ecScrollUp = 211,
    ecScrollDown = 212,
    ecInsertMode = 221,
    ecOverwriteMode = 222,
    ecToggleMode = 223,
    ecNormalSelect = 231,
    ecColumnSelect = 232,
    ecLineSelect = 233,
    ecMatchBracket = 250,
    ecGotoMarker0 = 301, // ... ecGotoMarker9 = 310
    ecSetMarker0 = 351,  // ... ecSetMarker9 = 360
    ecDeleteLastChar = 501,
    ecDeleteChar = 502,
    ecDeleteWord = 503,
    ecDeleteLastWord = 504,
    ecDeleteLine = 507,
    ecClearAll = 508,
    ecLineBreak = 509,
    ecInsertLine = 510,
    ecChar = 511,
    ecUndo = 601,
    ecRedo = 602,
    ecCut = 603,
    ecCopy = 604,
    ecPaste = 605,
    ecBlockIndent = 610,
    ecBlockUnindent = 611,
    ecTab = 612,
    ecShiftTab = 613,
};

// The command's identifier text ("ecUp"), or "" for an unknown value.
std::string EditorCommandToIdent(int command);
// The command of an identifier text, or ecNone.
int IdentToEditorCommand(const std::string& ident);

struct TSynEditKeyStroke {
    int Command = ecNone;
    TShortCut ShortCut = 0; // 0 = none
};

// Ordered (command, shortcut) pairs. A shortcut may stand more than once; the first keystroke that holds it
// decides its command.
class TSynEditKeyStrokes {
public:
    int Count() const { return static_cast<int>(items.size()); }
    TSynEditKeyStroke& Items(int index) { return items.at(static_cast<size_t>(index)); }
    const TSynEditKeyStroke& Items(int index) const { return items.at(static_cast<size_t>(index)); }
    // Appends a keystroke and returns it.
    TSynEditKeyStroke& Add(int command = ecNone, TShortCut shortCut = 0);
    void Delete(int index);
    void Clear() { items.clear(); }
    // The index of the first keystroke with this shortcut, or -1.
    int FindShortcut(TShortCut shortCut) const;
    // The command bound to the shortcut, or ecNone.
    int FindCommand(TShortCut shortCut) const;
    // The first keystroke of a command, or -1.
    int FindCommandIndex(int command) const;
    // The control's default table: the 43 cursor and editing keystrokes in their fixed order, then Shift+Enter
    // and Shift+Backspace, then the clipboard, undo, selection-mode and bookmark keys.
    void ResetDefaults();
    // Only the first 45 keystrokes of the default table.
    void ResetEditorDefaults();

private:
    std::vector<TSynEditKeyStroke> items;
};

// The 43 commands whose shortcuts the user's key table configures, in table order.
const std::vector<int>& KeyMapCommands();
