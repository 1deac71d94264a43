/*
 * Keeps the states of three buttons side by side and turns mouse positions into state changes. The
 * mouse methods paint and run nothing themselves; they return what the caller has to repaint, hint
 * at or run.
 */
#include "ParserPanel.h"

bool TParserPanel::Contains(int x, int y) const {
    return x >= panelRect.Left && x < panelRect.Right && y >= panelRect.Top && y < panelRect.Bottom;
}

TParserButton TParserPanel::ButtonAt(int x, int y) const {
    if (!Contains(x, y))
        return TParserButton::None;
    // With Left at 100, x from 100 to 116 is Pause, 117 to 132 Reparse, and everything further
    // right in the panel Clear.
    if (x <= panelRect.Left + 16)
        return TParserButton::PauseParse;
    if (x <= panelRect.Left + 32)
        return TParserButton::Reparse;
    return TParserButton::ClearSymbols;
}

int TParserPanel::ImageIndex(TParserButton b) const {
    int i = static_cast<int>(b);
    // States 0 and 2 share the images 0 to 2; Greyed tells them apart.
    return State(b) == 1 ? i + 3 : i;
}

TParserPanel::TMoveResult TParserPanel::MouseMove(int x, int y) {
    TMoveResult r;
    TParserButton b = ButtonAt(x, y);
    if (b != TParserButton::None) {
        r.HintOf = b;
        if (State(b) == 1) {
            SetState(b, 2);
            // Keeps a single button in state 2 when the mouse passes straight to its neighbour.
            for (int i = 0; i < 3; ++i)
                if (i != static_cast<int>(b) && states[i] == 2)
                    states[i] = 1;
            r.Repaint = true;
        }
        return r;
    }
    for (int& s : states)
        if (s == 2) {
            s = 1;
            r.Repaint = true;
        }
    return r;
}

TParserPanel::TUpResult TParserPanel::MouseUp(int x, int y) {
    TUpResult r;
    TParserButton b = ButtonAt(x, y);
    if (b == TParserButton::None)
        return r;
    if (State(b) != 0) {
        SetState(b, 1);
        r.Run = b;
    }
    r.Repaint = true;
    return r;
}
