#pragma once
// The one mapping between the virtual-key codes that key tables store and Qt's key codes, and the shortcut
// helpers built on it (make, split, text). US keyboard layout for the punctuation keys.
#include "SynEditKeyCmds.h"
#include "SynEditTypes.h"

#include <Qt>

#include <string>

constexpr int VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_ESCAPE = 27,
              VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
              VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_NUMPAD0 = 96, VK_F1 = 112;

// The virtual-key code of a Qt key (the keypad flag picks the numeric-pad codes), or 0 when none fits.
int QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a virtual-key code, or 0; keypad tells whether it is a numeric-pad key.
int VirtualKeyToQtKey(int vk, bool* keypad = nullptr);

// Shift, Ctrl and Alt of a Qt modifier set as a shift state.
TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ShiftStateToQtModifiers(TShiftState shift);

// The class library's ShortCut: key code plus the modifier bits of the shift state.
TShortCut ShortCut(int vk, TShiftState shift);
// Splits a shortcut into key code and shift state.
void ShortCutToKey(TShortCut shortCut, int& vk, TShiftState& shift);
// The shortcut of a Qt key event's key and modifiers, or 0 when the key has no virtual-key code.
TShortCut QtKeyToShortCut(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key combination of a shortcut (key | modifiers), 0 when the key code has no Qt key.
int ShortCutToQtKey(TShortCut shortCut);

// "Shift+Ctrl+Alt+" prefixes (in that order) and the key's name ("A", "F5", "Enter", "PgDn", "Num 5" ...);
// "" for 0 or an unknown key code.
std::string ShortCutToText(TShortCut shortCut);
// The inverse of ShortCutToText (names compared without regard to case); 0 when the text names no key.
TShortCut TextToShortCut(const std::string& text);
