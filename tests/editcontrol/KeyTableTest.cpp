// The keystroke table, its 16-bit shortcut values and the virtual-key <-> Qt key mapping.
#include "SynEditKeyCmds.h"
#include "SynEditModel.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

// Checks the keystroke table and the conversions around it against literal numbers. A shortcut is
// one integer: a virtual-key code in the low byte plus 8192 for Shift, 16384 for Ctrl and 32768
// for Alt. The tests go from the default table, through its editing and lookup by way of
// TSynEditModel, to packing and unpacking a shortcut, then to Qt keys and finally to texts. Where
// two functions are inverses, both directions are checked, so changing one alone shows up here.
TEST(KeyTable, TheFirst43KeystrokesCarryTheDesignedShortcuts) {
    TSynEditKeyStrokes keys;
    keys.ResetEditorDefaults();
    // An ASSERT, because the loop below indexes the expected list by keys.Count(): a 46th
    // keystroke would read past its end.
    ASSERT_EQ(keys.Count(), 45);
    // The order counts, as rows are compared by index. Each number is the key plus its modifiers:
    // ecSelWordLeft is 8192 + 16384 + 37 = 24613, ecDeleteLastWord 16384 + 8 = 16392. The last two
    // rows give ecLineBreak and ecDeleteLastChar a second shortcut with Shift, so a command may
    // occur more than once.
    const std::vector<std::pair<const char*, int>> expected = {{"ecUp", 38},
                                                               {"ecSelUp", 8230},
                                                               {"ecScrollUp", 16422},
                                                               {"ecDown", 40},
                                                               {"ecSelDown", 8232},
                                                               {"ecScrollDown", 16424},
                                                               {"ecLeft", 37},
                                                               {"ecSelLeft", 8229},
                                                               {"ecWordLeft", 16421},
                                                               {"ecSelWordLeft", 24613},
                                                               {"ecRight", 39},
                                                               {"ecSelRight", 8231},
                                                               {"ecWordRight", 16423},
                                                               {"ecSelWordRight", 24615},
                                                               {"ecPageDown", 34},
                                                               {"ecSelPageDown", 8226},
                                                               {"ecPageBottom", 16418},
                                                               {"ecSelPageBottom", 24610},
                                                               {"ecPageUp", 33},
                                                               {"ecSelPageUp", 8225},
                                                               {"ecPageTop", 16417},
                                                               {"ecSelPageTop", 24609},
                                                               {"ecLineStart", 36},
                                                               {"ecSelLineStart", 8228},
                                                               {"ecEditorTop", 16420},
                                                               {"ecSelEditorTop", 24612},
                                                               {"ecLineEnd", 35},
                                                               {"ecSelLineEnd", 8227},
                                                               {"ecEditorBottom", 16419},
                                                               {"ecSelEditorBottom", 24611},
                                                               {"ecToggleMode", 45},
                                                               {"ecDeleteChar", 46},
                                                               {"ecDeleteLastChar", 8},
                                                               {"ecDeleteLastWord", 16392},
                                                               {"ecLineBreak", 13},
                                                               {"ecTab", 9},
                                                               {"ecShiftTab", 8201},
                                                               {"ecBlockIndent", 24649},
                                                               {"ecBlockUnindent", 24661},
                                                               {"ecInsertLine", 16460},
                                                               {"ecDeleteWord", 16468},
                                                               {"ecDeleteLine", 16473},
                                                               {"ecMatchBracket", 24642},
                                                               {"ecLineBreak", 8205},
                                                               {"ecDeleteLastChar", 8200}};
    for (int i = 0; i < keys.Count(); ++i) {
        EXPECT_EQ(EditorCommandToIdent(keys.Items(i).Command), expected[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(keys.Items(i).ShortCut, expected[static_cast<size_t>(i)].second) << i;
        // The name must also lead back to the command. Both ecLineBreak rows, 34 and 43 counted
        // from 0, give the same one.
        EXPECT_EQ(IdentToEditorCommand(expected[static_cast<size_t>(i)].first), keys.Items(i).Command);
    }
    // 45 keystrokes less the two repeated commands leave 43 different ones.
    EXPECT_EQ(KeyMapCommands().size(), 43u);
}

TEST(KeyTable, DeleteAppendClearAndTheFirstShortcutWins) {
    TSynEditModel m;
    // Taken by reference, since the edits below must reach the very table that TranslateShortCut
    // consults.
    auto& keys = m.Keystrokes();
    keys.ResetEditorDefaults();
    // Apply a user table the way the editor does: keep 43, clear, assign, append extras.
    while (keys.Count() > 43)
        keys.Delete(keys.Count() - 1);
    // 0 stands for "no shortcut"; the commands stay in their places, so items can still be
    // addressed by their default index.
    for (int i = 0; i < 43; ++i)
        keys.Items(i).ShortCut = 0;
    // Item 0 is ecUp. It moves to Ctrl+K here, and the next line appends a 44th keystroke that
    // gives the same command its plain Up key back.
    keys.Items(0).ShortCut = ShortCut('K', ssCtrl);
    keys.Add(keys.Items(0).Command, ShortCut(VK_UP, 0));
    keys.Items(3).ShortCut = ShortCut('K', ssCtrl); // a duplicate: the earlier keystroke decides
    EXPECT_EQ(keys.Count(), 44);
    EXPECT_EQ(m.TranslateShortCut(ShortCut('K', ssCtrl)), ecUp);
    EXPECT_EQ(m.TranslateShortCut(38), ecUp);
    // 40 was the default of item 3, ecDown, which now holds Ctrl+K instead; no other keystroke has
    // 40.
    EXPECT_EQ(m.TranslateShortCut(40), ecNone);
    // 41 of the first 43 keystrokes still hold 0, yet looking for 0 must find none of them, or an
    // empty shortcut would run a command.
    EXPECT_EQ(keys.FindShortcut(0), -1);
    keys.Clear();
    EXPECT_EQ(keys.Count(), 0);
    // An emptied table does not fall back on the defaults: 38 resolved to ecUp a moment ago.
    EXPECT_EQ(m.TranslateShortCut(38), ecNone);
}

TEST(KeyTable, ShortCutValues) {
    // 8192 + 16384 + 66, the default of ecMatchBracket.
    EXPECT_EQ(ShortCut('B', ssShift | ssCtrl), 24642);
    EXPECT_EQ(ShortCut(VK_RETURN, ssShift), 8205);
    // Alt is the top bit of the 16, so the value is 32768 + 88 = 32856. Held in a signed 16-bit
    // type it would turn negative and fail here.
    EXPECT_EQ(ShortCut('X', ssAlt), 0x8000 + 'X');
    int vk = 0;
    TShiftState shift = 0;
    // The way back: 16392 splits into 16384, the Ctrl bit, and key code 8. Both results come
    // through the reference arguments.
    ShortCutToKey(16392, vk, shift);
    EXPECT_EQ(vk, VK_BACK);
    EXPECT_EQ(shift, static_cast<TShiftState>(ssCtrl));
}

TEST(KeyTable, VirtualKeyQtMapping) {
    // The modifiers are part of the input because a Qt key alone can be ambiguous: Key_Plus is 107
    // on the keypad but 187 with Shift on the main keys.
    struct TCase {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int vk;
    };
    // Shifted characters arrive as Qt keys of their own and must come back to the key they sit on:
    // Key_Exclam to '1', Key_ParenLeft to '9', Key_BraceRight to 221, Key_Backtab to the Tab code
    // 9. A key without a counterpart gives 0.
    const std::vector<TCase> cases = {
        {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},
        {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_0, Qt::NoModifier, '0'},
        {Qt::Key_9, Qt::NoModifier, '9'},
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_Z, Qt::ControlModifier, 'Z'},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_F24, Qt::NoModifier, 135},
        {Qt::Key_Semicolon, Qt::NoModifier, 186},
        {Qt::Key_Equal, Qt::NoModifier, 187},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Comma, Qt::NoModifier, 188},
        {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Period, Qt::NoModifier, 190},
        {Qt::Key_Slash, Qt::NoModifier, 191},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 192},
        {Qt::Key_BracketLeft, Qt::NoModifier, 219},
        {Qt::Key_BraceRight, Qt::ShiftModifier, 221},
        {Qt::Key_Backslash, Qt::NoModifier, 220},
        {Qt::Key_Apostrophe, Qt::NoModifier, 222},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, '9'},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtKeyToVirtualKey(c.qtKey, c.modifiers), c.vk) << std::hex << c.qtKey;
    // Every code with a Qt key maps back to itself.
    for (int vk = 1; vk < 256; ++vk) {
        // Receives whether the code belongs to the keypad. The way back needs it: Key_Minus gives
        // 109 with the keypad modifier and 189 without.
        bool keypad = false;
        const int key = VirtualKeyToQtKey(vk, &keypad);
        // Codes without a Qt key give 0 and are passed over, so the loop checks consistency but
        // not which codes are covered; the table above does that.
        if (key) {
            EXPECT_EQ(QtKeyToVirtualKey(key, keypad ? Qt::KeypadModifier : Qt::NoModifier), vk) << vk;
        }
    }
    // 8192 + 16384 + 73, the default of ecBlockIndent, converted from Qt and back into Qt's
    // combined key and modifier value.
    EXPECT_EQ(QtKeyToShortCut(Qt::Key_I, Qt::ShiftModifier | Qt::ControlModifier), 24649);
    EXPECT_EQ(ShortCutToQtKey(24649), QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_I).toCombined());
}

TEST(KeyTable, ShortCutTexts) {
    // Each pair is checked both ways, so a text has to be exactly what ShortCutToText writes:
    // Shift before Ctrl, and "Num 5" for keypad code 101 as against "7" for the digit key.
    const std::vector<std::pair<int, const char*>> cases = {
        {38, "Up"},  {8230, "Shift+Up"}, {24642, "Shift+Ctrl+B"},  {16392, "Ctrl+BkSp"}, {13, "Enter"}, {34, "PgDn"},
        {45, "Ins"}, {46, "Del"},        {112 + 0x8000, "Alt+F1"}, {101, "Num 5"},       {'7', "7"},    {0, ""}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(value)), text);
        EXPECT_EQ(TextToShortCut(text), value) << text;
    }
    // Reading is more lenient than writing: neither letter case nor the order of the modifiers
    // matters.
    EXPECT_EQ(TextToShortCut("ctrl+shift+b"), 24642);
    // An unknown key name voids the whole text; the Ctrl bit, 16384, must not be left over on its
    // own.
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
}
