/*
 * Finds a text for the word under the resting mouse, either its value from the debugger or its
 * declaration from the parser, and paints it as a box over the editor. MouseMoved records the
 * position, ShowHoverHint later turns it into a word, a text and a rectangle, and AfterPaint draws
 * from what that call stored. Two strings carry the state: state.HintText is the word last asked
 * about and Text is what gets painted, and a box needs both. A word can stay set without a box,
 * which keeps the same question from being asked again.
 */
#include "HoverHint.h"

#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QVariant>

#include "AssistPosition.h"
#include "EditorDebugger.h"
#include "EditorIntel.h"
#include "EditorLink.h"
#include "HintText.h"
#include "SourceParser.h"
#include "SymbolPanelOwner.h"

THoverHint::THoverHint(TEditorView& editor, TEditorIntel& state, TSymbolPanelOwner& owner,
                       std::function<bool()> parseInProgress)
    : TSynEditPlugin(editor.SynEditor), editor(editor), state(state), owner(owner),
      parseInProgress(std::move(parseInProgress)) {}

// update() only schedules a paint, so both strings are already empty when AfterPaint runs for this
// rectangle.
void THoverHint::Erase() {
    editor.SynEditor->viewport()->update(state.HintRect);
    state.HintText.clear();
    Text.clear();
}

void THoverHint::StatusChange() {
    if (state.HintText.empty())
        return;
    // The whole height of the hint's columns: the text under it may have scrolled.
    QRect strip = state.HintRect;
    strip.setTop(0);
    strip.setBottom(editor.SynEditor->viewport()->height());
    editor.SynEditor->viewport()->update(strip);
    state.HintText.clear();
    Text.clear();
}

bool THoverHint::MouseMoved(int x, int y) {
    // A parse handle exists only where the parser library is bound, its declaration lookup with it.
    if (state.ParseHandle == 0 || (x == state.HintMouseX && y == state.HintMouseY))
        return false;
    // A repeated report of the same position never gets here, so it neither closes the hint nor
    // restarts the wait.
    state.HintMouseX = x;
    state.HintMouseY = y;
    if (!state.HintText.empty()) {
        editor.SynEditor->viewport()->update(state.HintRect);
        // AfterPaint needs both strings, so clearing the word is enough to take the box away.
        state.HintText.clear();
    }
    return true;
}

void THoverHint::ShowHoverHint() {
    TSourceParser& parser = owner.Parser();
    // The parser's lookup must be bound even where the debugger would supply the text, since this
    // test comes before the choice between them.
    if (parseInProgress() || editor.MouseButtonDown() || !parser.GetRecentEntryText || state.ParseHandle == 0)
        return;

    TSynEdit& edit = *editor.SynEditor;
    QWidget* viewport = edit.viewport();
    const QPoint mouse(state.HintMouseX, state.HintMouseY);
    const TBufferCoord at = edit.PixelsToRowColumn(mouse.x(), mouse.y());
    if (IsNoAssistPosition(edit, at.Char, at.Line))
        return;
    // Taken before the query, which may take a while, and compared with s1 once the answer is
    // there.
    const QPoint s0 = QCursor::pos();

    const TBufferCoord caret = edit.CaretXY();
    const QString selection = edit.SelAvail() ? QString::fromStdString(edit.SelText()) : QString();
    const QString word =
        HoverWord(QString::fromUtf8(edit.LineText(caret.Line)), QPoint(caret.Char, caret.Line), selection,
                  QPoint(at.Char, at.Line), QString::fromStdString(edit.GetWordAtRowCol(at)));
    if (word.isEmpty()) {
        Erase();
        return;
    }
    const std::string wordText = word.toStdString();
    if (wordText == state.HintText)
        return; // shown already, or given up for this word
    // Set before the query, so that the exits below that do not call Erase leave the word marked
    // as asked. Text is emptied with it, or the old text could be painted under the new word.
    state.HintText = wordText;
    Text.clear();

    QString text;
    TEditorDebugger* debugger = editor.SessionDebugger();
    // Only a name or member path goes to gdb: any other selection could be a command's side effect.
    if (debugger && debugger->HasDebugger() && !debugger->DebuggerBusy() && IsEvaluableExpression(word)) {
        std::string value;
        // A result of 0 counts as no value. Erase forgets the word too, so a later call may ask
        // again.
        if (debugger->Evaluate(wordText, value) == 0) {
            Erase();
            return;
        }
        text = ValueHintText(word, QString::fromStdString(value));
        // The word stays in HintText here, so another call for it ends at the comparison above
        // until a mouse move or status change clears it.
        if (text.isEmpty())
            return;
    } else {
        std::vector<char> buffer(1024, '\0');
        int entry = 0, kind = 0;
        const QString lineText = QString::fromUtf8(edit.LineText(at.Line));
        parser.GetRecentEntryText(state.ParseHandle, wordText.c_str(), at.Line, ByteColumnOf(lineText, at.Char),
                                  buffer.data(), static_cast<int>(buffer.size()), &entry, &kind);
        // Guarantees an end for fromUtf8 even if the answer filled all 1024 bytes.
        buffer.back() = '\0';
        const QString declaration = QString::fromUtf8(buffer.data());
        if (declaration.isEmpty()) {
            Erase();
            return;
        }
        text = DeclarationHintText(word, declaration);
        if (text.isEmpty())
            return;
    }

    // Has to come before HintRect is replaced below, or the place of the previous box would not be
    // repainted.
    viewport->update(state.HintRect);
    // The mouse went on while the answer was sought: no hint where it no longer is.
    const QPoint s1 = QCursor::pos();
    const QPoint client = viewport->mapFromGlobal(s1);
    // A drift of up to 20 pixels each way is accepted: from (100, 100) to (120, 100) the hint
    // still shows, at (121, 100) it is dropped. Text is still empty then, so nothing is painted.
    if (std::abs(s1.x() - s0.x()) > 20 || std::abs(s1.y() - s0.y()) > 20 ||
        !QRect(0, 0, viewport->width(), viewport->height()).contains(client))
        return;
    const QFontMetrics metrics(QApplication::font());
    // Placed by the recorded mouse position, not by s1, so a small drift does not shift the box.
    // The metrics must be of the font AfterPaint sets, or the text would not fit.
    const QRect rect = HoverHintRect(mouse, metrics.horizontalAdvance(text), metrics.height(), viewport->width(),
                                     viewport->height(), edit.LineHeight());
    Text = text;
    // Wider by the shadow, so that erasing it takes the shadow too.
    state.HintRect = rect.adjusted(0, 0, 4, 4);
    viewport->update(state.HintRect);
}

void THoverHint::AfterPaint(QPainter& canvas, const QRect& /*clip*/, int /*first*/, int /*last*/) {
    QWidget* viewport = editor.SynEditor->viewport();
    if (Text.isEmpty() || state.HintText.empty()) {
        viewport->setProperty("probeHoverHint", QVariant()); // what the end-to-end checks read back
        return;
    }
    // Takes off the 4 pixels added for the shadow: a box of 100 by 18 is stored as 104 by 22.
    const QRect rect = state.HintRect.adjusted(0, 0, -4, -4);
    viewport->setProperty(
        "probeHoverHint",
        QString("at=%1,%2 size=%3x%4 %5").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).arg(Text));
    canvas.save();
    canvas.setFont(QApplication::font());
    canvas.setPen(QColor(192, 192, 192));
    canvas.setBrush(QColor(192, 192, 192));
    // The shadow goes first so that the box covers all but its right and bottom edges. A one-pixel
    // pen paints one pixel beyond the given size, hence the -1.
    canvas.drawRect(rect.translated(2, 2).adjusted(0, 0, -1, -1));
    canvas.setPen(Qt::black);
    canvas.setBrush(QApplication::palette().toolTipBase());
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.drawText(rect.left() + 3, rect.top() + 1 + QFontMetrics(canvas.font()).ascent(), Text);
    canvas.restore();
}
