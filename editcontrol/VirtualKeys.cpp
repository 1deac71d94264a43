/*
 * Translates keys between Qt key codes, virtual-key codes, packed shortcuts and their text. One
 * table, built on first use, serves every direction, and the order of its rows decides which one
 * wins when a code or a Qt key occurs more than once. A shortcut holds the virtual-key code in its
 * low byte and the modifiers in flag bits. The Qt and text functions build it through ShortCut and
 * split it through ShortCutToKey, so its layout is known to those two alone.
 */
#include "VirtualKeys.h"

#include "AsciiText.h"

#include <deque>
#include <vector>

namespace {

// name is null for the further rows of a code and for the digits, which KeyName spells itself.
// keypad separates a numeric-pad key from another key that has the same Qt code.
struct TKeyEntry {
    int vk;
    int qtKey;
    bool keypad;
    const char* name;
};

// One row per virtual-key code; the first row of a code gives its Qt key and name.
const std::vector<TKeyEntry>& KeyTable() {
    // The table is filled once, on the first call; the name pointers in its rows stay valid
    // because names is static as well.
    static const std::vector<TKeyEntry> table = [] {
        std::vector<TKeyEntry> t = {
            {VK_BACK, Qt::Key_Backspace, false, "BkSp"},
            {VK_TAB, Qt::Key_Tab, false, "Tab"},
            {VK_TAB, Qt::Key_Backtab, false, nullptr},
            {12, Qt::Key_Clear, false, "Clear"},
            {VK_RETURN, Qt::Key_Return, false, "Enter"},
            {VK_RETURN, Qt::Key_Enter, false, nullptr},
            {VK_SHIFT, Qt::Key_Shift, false, "Shift"},
            {VK_CONTROL, Qt::Key_Control, false, "Ctrl"},
            {VK_MENU, Qt::Key_Alt, false, "Alt"},
            {19, Qt::Key_Pause, false, "Pause"},
            {20, Qt::Key_CapsLock, false, "Caps Lock"},
            {VK_ESCAPE, Qt::Key_Escape, false, "Esc"},
            {VK_SPACE, Qt::Key_Space, false, "Space"},
            {VK_PRIOR, Qt::Key_PageUp, false, "PgUp"},
            {VK_NEXT, Qt::Key_PageDown, false, "PgDn"},
            {VK_END, Qt::Key_End, false, "End"},
            {VK_HOME, Qt::Key_Home, false, "Home"},
            {VK_LEFT, Qt::Key_Left, false, "Left"},
            {VK_UP, Qt::Key_Up, false, "Up"},
            {VK_RIGHT, Qt::Key_Right, false, "Right"},
            {VK_DOWN, Qt::Key_Down, false, "Down"},
            {41, Qt::Key_Select, false, "Select"},
            {42, Qt::Key_Printer, false, "Print"},
            {43, Qt::Key_Execute, false, "Execute"},
            {44, Qt::Key_Print, false, "PrtSc"},
            {44, Qt::Key_SysReq, false, nullptr},
            {VK_INSERT, Qt::Key_Insert, false, "Ins"},
            {VK_DELETE, Qt::Key_Delete, false, "Del"},
            {47, Qt::Key_Help, false, "Help"},
            {91, Qt::Key_Meta, false, "Win"},
            {91, Qt::Key_Super_L, false, nullptr},
            {92, Qt::Key_Super_R, false, "Right Win"},
            {93, Qt::Key_Menu, false, "Application"},
            {95, Qt::Key_Sleep, false, "Sleep"},
            {106, Qt::Key_Asterisk, true, "Num *"},
            {107, Qt::Key_Plus, true, "Num +"},
            {109, Qt::Key_Minus, true, "Num -"},
            {110, Qt::Key_Period, true, "Num Del"},
            {110, Qt::Key_Comma, true, nullptr},
            {111, Qt::Key_Slash, true, "Num /"},
            {144, Qt::Key_NumLock, false, "Num Lock"},
            {145, Qt::Key_ScrollLock, false, "Scroll Lock"},
            {186, Qt::Key_Semicolon, false, ";"},
            {186, Qt::Key_Colon, false, nullptr},
            {187, Qt::Key_Equal, false, "="},
            {187, Qt::Key_Plus, false, nullptr},
            {188, Qt::Key_Comma, false, ","},
            {188, Qt::Key_Less, false, nullptr},
            {189, Qt::Key_Minus, false, "-"},
            {189, Qt::Key_Underscore, false, nullptr},
            {190, Qt::Key_Period, false, "."},
            {190, Qt::Key_Greater, false, nullptr},
            {191, Qt::Key_Slash, false, "/"},
            {191, Qt::Key_Question, false, nullptr},
            {192, Qt::Key_QuoteLeft, false, "`"},
            {192, Qt::Key_AsciiTilde, false, nullptr},
            {219, Qt::Key_BracketLeft, false, "["},
            {219, Qt::Key_BraceLeft, false, nullptr},
            {220, Qt::Key_Backslash, false, "\\"},
            {220, Qt::Key_Bar, false, nullptr},
            {221, Qt::Key_BracketRight, false, "]"},
            {221, Qt::Key_BraceRight, false, nullptr},
            {222, Qt::Key_Apostrophe, false, "'"},
            {222, Qt::Key_QuoteDbl, false, nullptr},
            // The shifted digits of a US keyboard arrive as their symbols.
            {'0', Qt::Key_ParenRight, false, nullptr},
            {'1', Qt::Key_Exclam, false, nullptr},
            {'2', Qt::Key_At, false, nullptr},
            {'3', Qt::Key_NumberSign, false, nullptr},
            {'4', Qt::Key_Dollar, false, nullptr},
            {'5', Qt::Key_Percent, false, nullptr},
            {'6', Qt::Key_AsciiCircum, false, nullptr},
            {'7', Qt::Key_Ampersand, false, nullptr},
            {'8', Qt::Key_Asterisk, false, nullptr},
            {'9', Qt::Key_ParenLeft, false, nullptr},
        };
        static std::deque<std::string> names; // owns the generated names; a deque never moves them
        auto add = [&](int vk, int qtKey, bool keypad, std::string name) {
            names.push_back(std::move(name));
            t.push_back({vk, qtKey, keypad, names.back().c_str()});
        };
        // Digits and letters come first among their code's rows so they give the name.
        for (int d = 0; d <= 9; ++d)
            t.insert(t.begin(), TKeyEntry{'0' + d, Qt::Key_0 + d, false, nullptr});
        // Pad digits share their Qt keys with the main digits and differ in the keypad flag:
        // Qt::Key_5 is 96 + 5 = 101 with the flag and '5' without it.
        for (int d = 0; d <= 9; ++d)
            add(VK_NUMPAD0 + d, Qt::Key_0 + d, true, "Num " + std::to_string(d));
        for (int c = 'A'; c <= 'Z'; ++c)
            add(c, Qt::Key_A + (c - 'A'), false, std::string(1, static_cast<char>(c)));
        for (int f = 1; f <= 24; ++f)
            add(VK_F1 + f - 1, Qt::Key_F1 + f - 1, false, "F" + std::to_string(f));
        return t;
    }();
    return table;
}

// Digits are spelled directly since their rows carry no name. An unknown code gives an empty
// string, on which ShortCutToText gives up.
std::string KeyName(int vk) {
    if (vk >= '0' && vk <= '9')
        return std::string(1, static_cast<char>(vk));
    for (const auto& e : KeyTable())
        if (e.vk == vk && e.name)
            return e.name;
    return {};
}

} // namespace

// Prefers a row whose keypad flag matches and otherwise falls back to the first row of the Qt key.
// Qt::Key_Asterisk gives 106 with the flag and '8' without it, while Qt::Key_Delete has no flagged
// row and gives 46 either way.
int QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    // Lower-case letters never reach key events, but a key code taken from text might be one.
    if (qtKey >= 'a' && qtKey <= 'z')
        qtKey -= 'a' - 'A';
    const TKeyEntry* any = nullptr;
    for (const auto& e : KeyTable()) {
        if (e.qtKey != qtKey)
            continue;
        if (e.keypad == keypad)
            return e.vk;
        if (!any)
            any = &e;
    }
    // A key with only one meaning keeps it whatever the keypad flag says (Enter on the pad, for one).
    if (any && !(keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return any->vk;
    return 0;
}

// The first row of a code wins, so the digit rows put at the table's front make '1' give Qt::Key_1
// and not Qt::Key_Exclam. keypad is written on failure too, so a caller does not read an old value
// from it.
int VirtualKeyToQtKey(int vk, bool* keypad) {
    for (const auto& e : KeyTable())
        if (e.vk == vk) {
            if (keypad)
                *keypad = e.keypad;
            return e.qtKey;
        }
    if (keypad)
        *keypad = false;
    return 0;
}

// Other modifiers, such as Meta and the keypad flag, are dropped; the keypad flag has to be used
// by QtKeyToVirtualKey, since it is lost here.
TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    return shift;
}

// The result has no keypad flag, because a shift state holds none; ShortCutToQtKey adds it from
// the key code.
Qt::KeyboardModifiers ShiftStateToQtModifiers(TShiftState shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// A code outside 1 to 255 gives 0 whatever the modifiers are, so a key code cannot spill into the
// flag bits and modifiers without a key make no shortcut.
TShortCut ShortCut(int vk, TShiftState shift) {
    if (vk <= 0 || vk > 0xFF)
        return 0;
    TShortCut result = static_cast<TShortCut>(vk);
    if (shift & ssShift)
        result |= scShift;
    if (shift & ssCtrl)
        result |= scCtrl;
    if (shift & ssAlt)
        result |= scAlt;
    return result;
}

// A shortcut of 0 comes out as key code 0 without modifiers, and the table has no row for that
// code.
void ShortCutToKey(TShortCut shortCut, int& vk, TShiftState& shift) {
    vk = shortCut & 0xFF;
    shift = 0;
    if (shortCut & scShift)
        shift |= ssShift;
    if (shortCut & scCtrl)
        shift |= ssCtrl;
    if (shortCut & scAlt)
        shift |= ssAlt;
}

// A key that the table lacks becomes code 0, which ShortCut turns into 0 even while modifiers are
// held.
TShortCut QtKeyToShortCut(int qtKey, Qt::KeyboardModifiers modifiers) {
    return ShortCut(QtKeyToVirtualKey(qtKey, modifiers), QtModifiersToShiftState(modifiers));
}

// The pad keys need the keypad flag back to differ from the main ones: Ctrl with code 101 gives
// Qt::Key_5 with the control and keypad modifiers.
int ShortCutToQtKey(TShortCut shortCut) {
    int vk = 0;
    TShiftState shift = 0;
    ShortCutToKey(shortCut, vk, shift);
    bool keypad = false;
    const int key = VirtualKeyToQtKey(vk, &keypad);
    if (key == 0)
        return 0;
    Qt::KeyboardModifiers modifiers = ShiftStateToQtModifiers(shift);
    if (keypad)
        modifiers |= Qt::KeypadModifier;
    return key | static_cast<int>(modifiers.toInt());
}

// The fixed order of the prefixes gives equal shortcuts equal texts.
std::string ShortCutToText(TShortCut shortCut) {
    int vk = 0;
    TShiftState shift = 0;
    ShortCutToKey(shortCut, vk, shift);
    const std::string name = KeyName(vk);
    if (name.empty())
        return {};
    std::string text;
    if (shift & ssShift)
        text += "Shift+";
    if (shift & ssCtrl)
        text += "Ctrl+";
    if (shift & ssAlt)
        text += "Alt+";
    return text + name;
}

// Strips modifier prefixes in whatever order they come, then looks up the rest as a key name.
// "Ctrl+Shift+F5" leaves "F5", whose code is 112 + 5 - 1 = 116.
TShortCut TextToShortCut(const std::string& text) {
    std::string_view rest = text;
    TShiftState shift = 0;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, flag] :
             {std::pair<std::string_view, TShiftState>{"Shift+", ssShift}, {"Ctrl+", ssCtrl}, {"Alt+", ssAlt}}) {
            // A prefix must have something after it, so a bare "Shift+" is not stripped and,
            // matching no key name, ends as 0.
            if (rest.size() > prefix.size() && StartsWithText(rest, prefix)) {
                shift |= flag;
                rest.remove_prefix(prefix.size());
                more = true;
            }
        }
    }
    // Digit rows have no name to compare with; a lone digit character is its own key code.
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9')
        return ShortCut(rest[0], shift);
    for (const auto& e : KeyTable())
        if (e.name && SameText(rest, e.name))
            return ShortCut(e.vk, shift);
    return 0;
}
