#pragma once
// The status bar's parser panel as the user sees it: the three buttons of the parser's commands painted in their
// states, the hint of the button under the mouse and a click that runs its command.
#include <functional>

#include "ParserPanel.h"

class QPainter;
class QPoint;
class QRect;
class TAction;
class TStatusBar;

class TParserStatusPanel {
public:
    // panel: its index in bar; hintPanel: where a button's hint shows; action: a command by name.
    TParserStatusPanel(TStatusBar& bar, int panel, int hintPanel, std::function<TAction*(const char*)> action);

    // A command's enabled state as the idle update found it: a changed button is painted with the bar's next
    // paint (painting at once would redraw the whole window once per button on every idle pass).
    void SetEnabled(TParserButton button, bool enabled);
    // All three enabled (a parse request was queued).
    void Invalidate();
    void Paint(QPainter& painter, const QRect& rect);
    // The mouse over the bar (the hint panel was emptied first) and released over it.
    void MouseMove(const QPoint& point);
    void MouseUp(const QPoint& point);
    // Empties the hint panel.
    void ClearHint();
    const TParserPanel& Model() const { return model; }

private:
    TAction* CommandOf(TParserButton button);
    // The buttons' states and middles (in the window) in the bar's property for the end-to-end checks (TestProbe.h).
    void ShowToProbe();

    TStatusBar& bar;
    int panel;
    int hintPanel;
    std::function<TAction*(const char*)> action;
    TParserPanel model;
};
