#pragma once
// The status bar's parser panel: three 16-pixel buttons (Pause Parse, Reparse, Clear All Symbols) with the
// states 0 disabled, 1 enabled, 2 enabled and under the mouse; hit tests and the mouse rules.
#include <array>

#include "Box.h"

enum class TParserButton { None = -1, PauseParse = 0, Reparse = 1, ClearSymbols = 2 };

class TParserPanel {
public:
    // Stored at each paint of the panel.
    void SetRect(const TBox& rect) { panelRect = rect; }
    const TBox& Rect() const { return panelRect; }
    bool Contains(int x, int y) const;
    // The button under a point of the panel (None outside it).
    TParserButton ButtonAt(int x, int y) const;

    int State(TParserButton b) const { return states[static_cast<int>(b)]; }
    void SetState(TParserButton b, int state) { states[static_cast<int>(b)] = state; }
    // All three enabled (a parse request was queued).
    void Invalidate() { states = {1, 1, 1}; }

    // Image index and greyed flag that paint a button in its state.
    int ImageIndex(TParserButton b) const;
    bool Greyed(TParserButton b) const { return State(b) == 0; }
    // Top of the images in a panel of the given rectangle.
    static int ImageTop(const TBox& rect) { return rect.Top + (rect.Bottom - rect.Top - 16) / 2; }

    struct TMoveResult {
        TParserButton HintOf = TParserButton::None; // whose hint panel 5 shows (None: it stays empty)
        bool Repaint = false;
    };
    // The mouse moved to the point (panel 5 is emptied by the caller first).
    TMoveResult MouseMove(int x, int y);

    struct TUpResult {
        TParserButton Run = TParserButton::None; // the command to run
        bool Repaint = false;
    };
    TUpResult MouseUp(int x, int y);

private:
    TBox panelRect;
    std::array<int, 3> states{0, 0, 0};
};
