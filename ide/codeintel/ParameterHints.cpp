/*
 * Asks the parser for the parameter lists of the call at the caret and paints them with the
 * current argument in bold. ShowParameterHint runs the query and sets visible. UpdateParameterHint
 * then either builds Lines and the rectangle that AfterPaint draws from, or clears them and pops
 * the innermost call. It chooses by visible, so that flag must be set before the call. KeyUp and
 * MemberAccepted push a call once its hint is up, and StatusChange follows the caret using the top
 * of the stack.
 */
#include "ParameterHints.h"

#include <optional>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QVariant>

#include "AssistPosition.h"
#include "CodeIntelHost.h"
#include "EditorIntel.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "SourceParser.h"
#include "SymbolPanelOwner.h"

TParameterHints::TParameterHints(TEditorView& editor, TEditorIntel& state, bool& visible, TSymbolPanelOwner& owner,
                                 TCodeIntelHost& host)
    : TSynEditPlugin(editor.SynEditor), editor(editor), state(state), visible(visible), owner(owner), host(host) {}

// Both measuring and painting take their fonts from here, which keeps the computed widths true for
// the drawn text.
QFont TParameterHints::HintFont(bool bold) const {
    QFont font = QApplication::font();
    font.setBold(bold);
    return font;
}

int TParameterHints::ShowParameterHint(int x, int y, int k) {
    TSourceParser& parser = owner.Parser();
    if (!parser.Bound() || state.ParseHandle == 0)
        return 0;
    const QStringList lines = ModelLines(*editor.SynEditor);
    const TParameterQuery query = ParameterQueryAt(lines, x, y);
    if (query.Name.isEmpty() || IsNoAssistPosition(*editor.SynEditor, query.NameStop, y))
        return 0;
    // Lines count from 1, the list from 0. A line past the end of the list is taken as empty.
    const QString hostLine = query.Line <= lines.size() ? lines[query.Line - 1] : QString();
    std::vector<char> buffer(10240);
    const int r = parser.GetParametersByFuncName(
        state.ParseHandle, query.Host.toUtf8().constData(), query.Name.toUtf8().constData(), query.Line,
        ByteColumnOf(hostLine, query.Column), buffer.data(), static_cast<int>(buffer.size()));
    // Ends the answer inside the buffer even if the parser filled it completely.
    buffer.back() = '\0';
    if (r != 0) {
        visible = true;
        // May switch visible off again when the answer gives nothing to paint, although r is not
        // 0. Callers therefore test visible rather than the result.
        UpdateParameterHint(buffer.data(), k);
    } else if (visible) {
        // Cleared first, because UpdateParameterHint then erases the box and pops the innermost
        // call. If no hint was visible, nothing is popped here, and Refresh takes care of that
        // case.
        visible = false;
        UpdateParameterHint(nullptr, k);
    }
    return r;
}

void TParameterHints::UpdateParameterHint(const char* answer, int k) {
    QWidget* viewport = editor.SynEditor->viewport();
    // Repaints the old place before the rectangle is replaced or emptied below.
    viewport->update(ParameterHintRect);
    if (!visible) {
        if (!ParameterHints.empty())
            ParameterHints.pop_back();
        Lines.clear();
        ParameterHintRect = QRect();
        return;
    }
    const QFontMetrics regular(HintFont(false)), bold(HintFont(true));
    // The callback measures each piece in the weight it is painted in, so a bold argument gets its
    // real width.
    Lines = TakeParameterLists(answer ? answer : "", k, [&](const QString& text, bool isBold) {
        return (isBold ? bold : regular).horizontalAdvance(text);
    });
    int widest = 0;
    for (const TParameterLine& line : Lines)
        widest = std::max(widest, line.Width);
    if (Lines.empty() || widest == 0) {
        // Nothing to show: the hint is off.
        visible = false;
        // Unlike the branch for a hidden hint, this one leaves the stack alone. KeyUp has not
        // pushed its call yet, and Refresh removes a call that is still there.
        Lines.clear();
        ParameterHintRect = QRect();
        return;
    }
    const int lineHeight = regular.height();
    // Two extra pixels per line leave room for the separator: three lines of height 15 give 51.
    // AfterPaint must step by the same amount.
    const int total = (lineHeight + 2) * static_cast<int>(Lines.size());
    const QPoint caret = editor.SynEditor->RowColumnToPixels(editor.SynEditor->CaretXY());
    const QPoint origin =
        ParameterHintOrigin(caret.x(), caret.y(), widest, total, viewport->width(), editor.SynEditor->LineHeight());
    // A QRect built from two points includes both corners, so a widest line of 100 and a total of
    // 51 give a box of 107 by 55.
    ParameterHintRect =
        QRect(QPoint(origin.x() - 2, origin.y() - 2), QPoint(origin.x() + widest + 4, origin.y() + total + 1));
    viewport->update(ParameterHintRect);
}

void TParameterHints::AfterPaint(QPainter& canvas, const QRect& /*clip*/, int /*first*/, int /*last*/) {
    // What the end-to-end checks read back: each line, its bold part between <b> and </b>.
    QStringList probe;
    for (const TParameterLine& line : Lines)
        probe << line.Text.left(line.RangeStart) + "<b>" + line.Text.mid(line.RangeStart, line.RangeLength) + "</b>" +
                     line.Text.mid(line.RangeStart + line.RangeLength);
    editor.SynEditor->viewport()->setProperty("probeParameterHint",
                                              visible && !probe.isEmpty() ? QVariant(probe) : QVariant());
    if (!visible || Lines.empty())
        return;
    canvas.save();
    canvas.setPen(Qt::black);
    canvas.setBrush(QApplication::palette().toolTipBase());
    canvas.drawRect(ParameterHintRect.adjusted(0, 0, -1, -1));
    const QFont regular = HintFont(false), bold = HintFont(true);
    const QFontMetrics regularMetrics(regular), boldMetrics(bold);
    const int left = ParameterHintRect.left() + 2;
    int y = ParameterHintRect.top() + 2;
    // One pixel more than the widest line: a box 107 wide gives 101. The separators then end just
    // inside the right border.
    int widest = ParameterHintRect.width() - 6;
    for (size_t i = 0; i < Lines.size(); ++i) {
        const TParameterLine& line = Lines[i];
        const QString before = line.Text.left(line.RangeStart);
        const QString range = line.Text.mid(line.RangeStart, line.RangeLength);
        const QString after = line.Text.mid(line.RangeStart + line.RangeLength);
        int x = left + 1;
        canvas.setPen(Qt::black);
        canvas.setFont(regular);
        canvas.drawText(x, y + regularMetrics.ascent(), before);
        x += regularMetrics.horizontalAdvance(before);
        canvas.setFont(bold);
        // The bold part uses the regular ascent too, so that all three pieces stand on one
        // baseline.
        canvas.drawText(x, y + regularMetrics.ascent(), range);
        x += boldMetrics.horizontalAdvance(range);
        canvas.setFont(regular);
        canvas.drawText(x, y + regularMetrics.ascent(), after);
        y += regularMetrics.height();
        if (i + 1 < Lines.size()) {
            canvas.setPen(Qt::gray);
            canvas.drawLine(left, y + 1, left + widest + 2, y + 1);
        }
        y += 2;
    }
    canvas.restore();
}

void TParameterHints::KeyUp(int key) {
    // The release may name the key under the shift: '(' is the 9 key.
    if ((key != Qt::Key_ParenLeft && key != Qt::Key_9) || editor.LastKeyChar() != '(' ||
        !host.EditorOptions().ShowCodeParameters || !editor.IsCppSource() || !owner.Parser().Bound())
        return;
    const TBufferCoord caret = editor.SynEditor->CaretXY();
    // The caret is taken to stand just behind the "(", and this position identifies the call from
    // now on. It is pushed only if a hint came up, so a call without an answer never enters the
    // stack here.
    ShowParameterHint(caret.Char, caret.Line, 0);
    if (visible)
        ParameterHints.push_back({caret.Char, caret.Line});
}

void TParameterHints::HideForMemberList() {
    if (!visible)
        return;
    // Copied before the update pops it. While the member list is open StatusChange does nothing,
    // as visible is false, and MemberAccepted can later bring the hint back from the stack.
    const std::optional<TCodeParametersInfo> call =
        ParameterHints.empty() ? std::nullopt : std::optional(ParameterHints.back());
    visible = false;
    UpdateParameterHint(nullptr, 0); // pops the call, which goes back
    if (call)
        ParameterHints.push_back(*call);
}

void TParameterHints::MemberAccepted() {
    if (!host.EditorOptions().ShowCodeParameters)
        return;
    const TBufferCoord caret = editor.SynEditor->CaretXY();
    const QStringList lines = ModelLines(*editor.SynEditor);
    const QString line = caret.Line <= lines.size() ? lines[caret.Line - 1] : QString();
    // Columns count from 1, so the character before the caret has index Char - 2: in "f(" with the
    // caret at column 3 that is index 1, the "(". Column 1 has nothing before it.
    if (caret.Char >= 2 && caret.Char - 2 < line.size() && line[caret.Char - 2] == u'(') {
        ShowParameterHint(caret.Char, caret.Line, 0);
        if (visible)
            ParameterHints.push_back({caret.Char, caret.Line});
        return;
    }
    if (ParameterHints.empty())
        return;
    const TCodeParametersInfo call = ParameterHints.back();
    // The argument is counted from the call's stored position to the caret; -1 is taken to mean
    // that the caret is not in that call, and the hint is left as it is.
    const int k = CurrentArgumentIndex(lines, call.X, call.Y, caret.Char, caret.Line);
    if (k != -1)
        Refresh(call.X, call.Y, k);
}

void TParameterHints::Refresh(int x, int y, int k) {
    // The size tells whether ShowParameterHint popped the call itself. It does so when a visible
    // hint gets no answer, but not when the hint was already hidden or the answer had nothing to
    // paint.
    const size_t before = ParameterHints.size();
    ShowParameterHint(x, y, k);
    if (visible)
        return;
    // Removed once: when the refresh's own hide did not pop the call, it goes now.
    if (ParameterHints.size() == before && !ParameterHints.empty())
        ParameterHints.pop_back();
    if (!ParameterHints.empty()) {
        const TCodeParametersInfo outer = ParameterHints.back();
        const TBufferCoord caret = editor.SynEditor->CaretXY();
        // The argument index is worked out anew for the outer call, since k belonged to the one
        // just removed.
        const int k2 = CurrentArgumentIndex(ModelLines(*editor.SynEditor), outer.X, outer.Y, caret.Char, caret.Line);
        if (k2 != -1)
            ShowParameterHint(outer.X, outer.Y, k2);
    }
}

void TParameterHints::StatusChange(TSynStatusChanges changes) {
    if (!visible || ParameterHints.empty())
        return;
    const TCodeParametersInfo call = ParameterHints.back();
    const TBufferCoord caret = editor.SynEditor->CaretXY();
    const bool scrolled = changes & scTopLine;
    if ((caret.Line > call.Y || (caret.Line == call.Y && caret.Char >= call.X)) && !scrolled) {
        const QStringList lines = ModelLines(*editor.SynEditor);
        const int k = CurrentArgumentIndex(lines, call.X, call.Y, caret.Char, caret.Line);
        if (k == -1) {
            // Pops the inner call, so that back() below is the enclosing one. This is how the
            // outer hint returns when the caret passes the inner ")".
            Hide();
            if (!ParameterHints.empty()) {
                const TCodeParametersInfo outer = ParameterHints.back();
                const int k2 = CurrentArgumentIndex(lines, outer.X, outer.Y, caret.Char, caret.Line);
                if (k2 != -1)
                    Refresh(outer.X, outer.Y, k2);
            }
        } else {
            Refresh(call.X, call.Y, k);
        }
        return;
    }
    // The painted box may have scrolled away from ParameterHintRect, so the whole viewport is
    // repainted.
    if (scrolled)
        editor.SynEditor->viewport()->update();
    Hide();
}

void TParameterHints::Hide() {
    // Without this exit, hiding a hint that is not shown would pop a call that HideForMemberList
    // kept on the stack.
    if (!visible && Lines.empty())
        return;
    visible = false;
    UpdateParameterHint(nullptr, 0);
}
