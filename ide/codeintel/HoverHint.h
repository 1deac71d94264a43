#pragma once
// The hover hint of one editor: when the mouse has rested over a word, a small box below it with the word's
// declaration as the parser knows it or, while a debugged program is stopped, the word's value. Painted after
// the edit control's own painting; any mouse move over the text or any caret or scroll change erases it.
#include <functional>

#include <QRect>
#include <QString>

#include "SynEdit.h"

class TEditorView;
struct TEditorIntel;
class TSymbolPanelOwner;

class THoverHint : public TSynEditPlugin {
public:
    THoverHint(TEditorView& editor, TEditorIntel& state, TSymbolPanelOwner& owner,
               std::function<bool()> parseInProgress);

    // The hint timer's call: the text for the word at the editor's last mouse position, painted there.
    void ShowHoverHint();
    // The mouse moved over the text (x, y: client pixels): true when the hint's wait is to start again, which
    // closes the hint shown.
    bool MouseMoved(int x, int y);
    // A status change of the edit control: the hint's strip of the control is repainted without it.
    void StatusChange();
    void AfterPaint(QPainter& canvas, const QRect& clip, int first, int last) override;

    // The text as painted; empty while no hint shows.
    QString Text;

private:
    // Repaints the hint's place without it and forgets the word.
    void Erase();

    TEditorView& editor;
    TEditorIntel& state;
    TSymbolPanelOwner& owner;
    std::function<bool()> parseInProgress;
};
