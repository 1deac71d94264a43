/*
 * Translates commands to and from their identifier texts and keeps the ordered keystroke list that
 * turns a shortcut into a command. One static table serves both directions of the translation,
 * while bookmark commands 1 to 9 are worked out from the number of marker 0. A second table feeds
 * both the reset of the keystrokes and the list of configurable commands, so right after a reset
 * entry i of that list is the command of keystroke i. Lookups run from the front and stop at the
 * first match, so the order in which keystrokes are added decides which one counts.
 */
#include "SynEditKeyCmds.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct TCommandIdent {
    int command;
    const char* ident;
};

// Of the bookmark commands only number 0 stands here; a value with no row, such as the bare offset
// ecSelection (100), has no text and comes back as "".
constexpr TCommandIdent commandIdents[] = {
    {ecNone, "ecNone"},
    {ecLeft, "ecLeft"},
    {ecRight, "ecRight"},
    {ecUp, "ecUp"},
    {ecDown, "ecDown"},
    {ecWordLeft, "ecWordLeft"},
    {ecWordRight, "ecWordRight"},
    {ecLineStart, "ecLineStart"},
    {ecLineEnd, "ecLineEnd"},
    {ecPageUp, "ecPageUp"},
    {ecPageDown, "ecPageDown"},
    {ecPageTop, "ecPageTop"},
    {ecPageBottom, "ecPageBottom"},
    {ecEditorTop, "ecEditorTop"},
    {ecEditorBottom, "ecEditorBottom"},
    {ecSelLeft, "ecSelLeft"},
    {ecSelRight, "ecSelRight"},
    {ecSelUp, "ecSelUp"},
    {ecSelDown, "ecSelDown"},
    {ecSelWordLeft, "ecSelWordLeft"},
    {ecSelWordRight, "ecSelWordRight"},
    {ecSelLineStart, "ecSelLineStart"},
    {ecSelLineEnd, "ecSelLineEnd"},
    {ecSelPageUp, "ecSelPageUp"},
    {ecSelPageDown, "ecSelPageDown"},
    {ecSelPageTop, "ecSelPageTop"},
    {ecSelPageBottom, "ecSelPageBottom"},
    {ecSelEditorTop, "ecSelEditorTop"},
    {ecSelEditorBottom, "ecSelEditorBottom"},
    {ecSelectAll, "ecSelectAll"},
    {ecScrollUp, "ecScrollUp"},
    {ecScrollDown, "ecScrollDown"},
    {ecInsertMode, "ecInsertMode"},
    {ecOverwriteMode, "ecOverwriteMode"},
    {ecToggleMode, "ecToggleMode"},
    {ecNormalSelect, "ecNormalSelect"},
    {ecColumnSelect, "ecColumnSelect"},
    {ecLineSelect, "ecLineSelect"},
    {ecMatchBracket, "ecMatchBracket"},
    {ecDeleteLastChar, "ecDeleteLastChar"},
    {ecDeleteChar, "ecDeleteChar"},
    {ecDeleteWord, "ecDeleteWord"},
    {ecDeleteLastWord, "ecDeleteLastWord"},
    {ecDeleteLine, "ecDeleteLine"},
    {ecClearAll, "ecClearAll"},
    {ecLineBreak, "ecLineBreak"},
    {ecInsertLine, "ecInsertLine"},
    {ecChar, "ecChar"},
    {ecUndo, "ecUndo"},
    {ecRedo, "ecRedo"},
    {ecCut, "ecCut"},
    {ecCopy, "ecCopy"},
    {ecPaste, "ecPaste"},
    {ecBlockIndent, "ecBlockIndent"},
    {ecBlockUnindent, "ecBlockUnindent"},
    {ecTab, "ecTab"},
    {ecShiftTab, "ecShiftTab"},
    {ecGotoMarker0, "ecGotoMarker0"},
    {ecSetMarker0, "ecSetMarker0"},
};

// The 43 configurable keystrokes with their designed shortcuts, in table order.
constexpr std::array<std::pair<int, TShortCut>, 43> editorKeys{{
    {ecUp, 38},
    {ecSelUp, 8230},
    {ecScrollUp, 16422},
    {ecDown, 40},
    {ecSelDown, 8232},
    {ecScrollDown, 16424},
    {ecLeft, 37},
    {ecSelLeft, 8229},
    {ecWordLeft, 16421},
    {ecSelWordLeft, 24613},
    {ecRight, 39},
    {ecSelRight, 8231},
    {ecWordRight, 16423},
    {ecSelWordRight, 24615},
    {ecPageDown, 34},
    {ecSelPageDown, 8226},
    {ecPageBottom, 16418},
    {ecSelPageBottom, 24610},
    {ecPageUp, 33},
    {ecSelPageUp, 8225},
    {ecPageTop, 16417},
    {ecSelPageTop, 24609},
    {ecLineStart, 36},
    {ecSelLineStart, 8228},
    {ecEditorTop, 16420},
    {ecSelEditorTop, 24612},
    {ecLineEnd, 35},
    {ecSelLineEnd, 8227},
    {ecEditorBottom, 16419},
    {ecSelEditorBottom, 24611},
    {ecToggleMode, 45},
    {ecDeleteChar, 46},
    {ecDeleteLastChar, 8},
    {ecDeleteLastWord, 16392},
    {ecLineBreak, 13},
    {ecTab, 9},
    {ecShiftTab, 8201},
    {ecBlockIndent, 24649},
    {ecBlockUnindent, 24661},
    {ecInsertLine, 16460},
    {ecDeleteWord, 16468},
    {ecDeleteLine, 16473},
    {ecMatchBracket, 24642},
}};

} // namespace

std::string EditorCommandToIdent(int command) {
    // The lower bound is exclusive because marker 0 is found in the table. 304 gives
    // "ecGotoMarker3" (304 - 301), and 310 is the last value taken here.
    if (command > ecGotoMarker0 && command <= ecGotoMarker0 + 9)
        return "ecGotoMarker" + std::to_string(command - ecGotoMarker0);
    if (command > ecSetMarker0 && command <= ecSetMarker0 + 9)
        return "ecSetMarker" + std::to_string(command - ecSetMarker0);
    for (const auto& entry : commandIdents)
        if (entry.command == command)
            return entry.ident;
    return {};
}

// The match is exact, upper and lower case included. "ecSetMarker4" is not in the table and is put
// together in the loop, giving 351 + 4 = 355. An unknown text gives the same result as "ecNone",
// so a caller cannot tell the two apart by the value.
int IdentToEditorCommand(const std::string& ident) {
    for (const auto& entry : commandIdents)
        if (ident == entry.ident)
            return entry.command;
    for (int n = 1; n <= 9; ++n) {
        if (ident == "ecGotoMarker" + std::to_string(n))
            return ecGotoMarker0 + n;
        if (ident == "ecSetMarker" + std::to_string(n))
            return ecSetMarker0 + n;
    }
    return ecNone;
}

TSynEditKeyStroke& TSynEditKeyStrokes::Add(int command, TShortCut shortCut) {
    items.push_back({command, shortCut});
    // The reference points into the vector: use it before the next Add, Delete or Clear, which may
    // move or remove the element.
    return items.back();
}

// An index out of range is ignored. The keystrokes behind the deleted one move down by one, so
// indices kept from before no longer fit.
void TSynEditKeyStrokes::Delete(int index) {
    if (index >= 0 && index < Count())
        items.erase(items.begin() + index);
}

int TSynEditKeyStrokes::FindShortcut(TShortCut shortCut) const {
    // 0 marks a keystroke without a shortcut, and many may hold it; searching for it would return
    // some unbound command as if a key had been pressed.
    if (shortCut == 0)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (items[static_cast<size_t>(i)].ShortCut == shortCut)
            return i;
    return -1;
}

int TSynEditKeyStrokes::FindCommand(TShortCut shortCut) const {
    const int index = FindShortcut(shortCut);
    return index < 0 ? ecNone : items[static_cast<size_t>(index)].Command;
}

int TSynEditKeyStrokes::FindCommandIndex(int command) const {
    for (int i = 0; i < Count(); ++i)
        if (items[static_cast<size_t>(i)].Command == command)
            return i;
    return -1;
}

void TSynEditKeyStrokes::ResetEditorDefaults() {
    items.clear();
    // These take indices 0 to 42 in the order KeyMapCommands() gives, so the list has to be empty
    // before and nothing may be added ahead of them.
    for (const auto& [command, shortCut] : editorKeys)
        Add(command, shortCut);
    // Second shortcuts for commands already bound above, at indices 43 and 44. FindCommandIndex
    // keeps returning the earlier keystroke of each command.
    Add(ecLineBreak, scShift | 13);
    Add(ecDeleteLastChar, scShift | 8);
}

void TSynEditKeyStrokes::ResetDefaults() {
    ResetEditorDefaults();
    // Where a command gets two shortcuts, the one added first is what FindCommandIndex finds, here
    // Ctrl+Z before Alt+Backspace.
    Add(ecUndo, scCtrl | 'Z');
    Add(ecUndo, scAlt | 8);
    Add(ecRedo, scCtrl | scShift | 'Z');
    Add(ecCut, scCtrl | 'X');
    Add(ecCut, scShift | 46);
    Add(ecCopy, scCtrl | 'C');
    Add(ecCopy, scCtrl | 45);
    Add(ecPaste, scCtrl | 'V');
    Add(ecPaste, scShift | 45);
    Add(ecSelectAll, scCtrl | 'A');
    Add(ecNormalSelect, scCtrl | scAlt | 'N');
    Add(ecColumnSelect, scCtrl | scAlt | 'C');
    Add(ecLineSelect, scCtrl | scAlt | 'L');
    // For n = 3 this binds 0x4033 (Ctrl+3) to command 304 and 0x6033 (Ctrl+Shift+3) to command
    // 354.
    for (int n = 0; n <= 9; ++n) {
        Add(ecGotoMarker0 + n, static_cast<TShortCut>(scCtrl | ('0' + n)));
        Add(ecSetMarker0 + n, static_cast<TShortCut>(scCtrl | scShift | ('0' + n)));
    }
}

const std::vector<int>& KeyMapCommands() {
    // Built once, at the first call; the returned reference stays good for the rest of the
    // program.
    static const std::vector<int> commands = [] {
        std::vector<int> list;
        for (const auto& entry : editorKeys)
            list.push_back(entry.first);
        return list;
    }();
    return commands;
}
