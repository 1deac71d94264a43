#pragma once
// Colours as stored data and the edit control know them: 0x00BBGGRR; 0x80000000 + n is system colour n;
// clNone means "the control's own colour".
#include <cstdint>

using TColor = int32_t;
constexpr TColor clNone = 536870911;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clWindow = clSystemColor + 5;
constexpr TColor clWindowText = clSystemColor + 8;
constexpr TColor clHighlight = clSystemColor + 13;
constexpr TColor clHighlightText = clSystemColor + 14;
constexpr TColor clBtnFace = clSystemColor + 15;
constexpr TColor clInfoBk = clSystemColor + 24;
