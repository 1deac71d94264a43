/*
 * Draws the editor on a Qt scroll area and turns Qt's key, mouse, drag and clipboard events into
 * caret, selection and command calls. Changes of state arrive through hooks such as
 * DoStatusChanged, which refresh the scroll bars and the caret; invalidated areas are drawn later
 * by paintEvent through PaintLines: gutter, text, plug-ins, then the OnPaint handler. Geometry
 * rests on cells of charWidth by lineHeight, measured in FontChanged. Lines and columns count from
 * 1, and a display column differs from a character column wherever a tab precedes it.
 */
#include "SynEdit.h"

#include "AsciiText.h"
#include "SynColors.h"
#include "SynUtf8.h"
#include "VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdio>

namespace {

// The system clipboard, for every control. A column selection carries a marker format beside its text; any
// other program's copy replaces both, so the marker never outlives the block it belongs to.
class TQtClipboard final : public TSynClipboard {
public:
    bool HasText() const override {
        // The clipboard may hand out no data object at all, which counts as no text.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    std::string GetText() const override { return QGuiApplication::clipboard()->text().toStdString(); }
    bool IsColumn() const override {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText() && data->hasFormat(TSynEdit::ColumnMimeType());
    }
    void SetText(const std::string& text, bool column) override {
        // The clipboard takes ownership of the new data object, so nothing is freed here.
        QGuiApplication::clipboard()->setMimeData(TSynEdit::MakeMimeData(text, column));
    }
};

TQtClipboard& QtClipboard() {
    // Built on first use and shared: each control's constructor passes a pointer to this one
    // object to SetClipboard.
    static TQtClipboard clipboard;
    return clipboard;
}

QFont StyledFont(const QFont& base, TFontStyles style) {
    // The four flags are cleared as well as set, so a bold base font comes back plain for style 0.
    QFont font = base;
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

TMouseButton ToButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

} // namespace

// ---------------------------------------------------------------- text exchange

QString TSynEdit::ColumnMimeType() {
    return QStringLiteral("application/x-quarvel-column-block");
}

QMimeData* TSynEdit::MakeMimeData(const std::string& text, bool column) {
    // The caller must pass the object on to an owner, as the clipboard and QDrag are here. Readers
    // test only for the presence of the marker format, not its content.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    if (column)
        data->setData(ColumnMimeType(), QByteArray("1"));
    return data;
}

// ---------------------------------------------------------------- gutter

void TSynGutter::Changed() {
    // The setters end here, even when the value is the old one, so that the gutter's width and the
    // text area beside it are worked out again before the next paint.
    owner->GutterChanged();
}

void TSynGutter::SetWidth(int value) {
    width = std::max(0, value);
    Changed();
}
void TSynGutter::SetColor(TColor value) {
    color = value;
    Changed();
}
void TSynGutter::SetFont(const QFont& value) {
    font = value;
    Changed();
}
void TSynGutter::SetFontColor(TColor value) {
    fontColor = value;
    Changed();
}
void TSynGutter::SetShowLineNumbers(bool value) {
    showLineNumbers = value;
    Changed();
}
void TSynGutter::SetZeroStart(bool value) {
    zeroStart = value;
    Changed();
}
void TSynGutter::SetLeadingZeros(bool value) {
    leadingZeros = value;
    Changed();
}
void TSynGutter::SetDigitCount(int value) {
    digitCount = std::clamp(value, 1, 12);
    Changed();
}
void TSynGutter::SetLeftOffset(int value) {
    leftOffset = std::max(0, value);
    Changed();
}
void TSynGutter::SetRightOffset(int value) {
    rightOffset = std::max(0, value);
    Changed();
}
void TSynGutter::SetAutoSize(bool value) {
    autoSize = value;
    Changed();
}
void TSynGutter::SetVisible(bool value) {
    visible = value;
    Changed();
}

std::string TSynGutter::FormatLineNumber(int line, int lineCount) const {
    // With zeroStart the first line shows as 0, while lines stay 1-based everywhere else.
    const int number = zeroStart ? line - 1 : line;
    std::string text = std::to_string(number);
    if (leadingZeros) {
        const int digits = std::max(digitCount, static_cast<int>(std::to_string(std::max(1, lineCount)).size()));
        if (static_cast<int>(text.size()) < digits)
            text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    }
    return text;
}

// ---------------------------------------------------------------- image list and plug-ins

int TImageList::Add(const QPixmap& picture) {
    // Pictures are stretched to the list's size without keeping their proportions. The index
    // returned is the one Draw expects.
    pictures.push_back(picture.scaled(width, height));
    return Count() - 1;
}

void TImageList::Draw(QPainter& painter, int x, int y, int index) const {
    if (index >= 0 && index < Count())
        painter.drawPixmap(x, y, pictures[static_cast<size_t>(index)]);
}

TSynEditPlugin::TSynEditPlugin(TSynEdit* owner) : owner(owner) {
    // A plug-in without an owner stays unattached. With one it is registered twice, for painting
    // and for line changes, and the destructor undoes both.
    if (owner) {
        owner->plugins.push_back(this);
        owner->AddLinesHook(this);
    }
}

TSynEditPlugin::~TSynEditPlugin() {
    if (owner) {
        std::erase(owner->plugins, this);
        owner->RemoveLinesHook(this);
    }
}

// ---------------------------------------------------------------- construction

TSynEdit::TSynEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    SetClipboard(&QtClipboard());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt does not clear the viewport before a paint event any more, so the painting code has to
    // fill each pixel itself, rows below the last line included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    // sliderMoved comes only while the user drags the slider, not from setValue, so the hint does
    // not pop up when the program scrolls.
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        if (HasOption(eoShowScrollHint)) {
            const QPoint at = verticalScrollBar()->mapToGlobal(QPoint(-4, verticalScrollBar()->height() / 2));
            const QString text = QString::fromStdString(FormatScrollHint(value));
            QToolTip::showText(at - QPoint(QFontMetrics(font()).horizontalAdvance(text) + 16, 0), text, this);
        }
    });
    caretTimer = new QTimer(this);
    // The system's flash time covers a whole on-and-off cycle, so each phase gets half of it.
    // Where it is 0 or less, a phase lasts 500 ms.
    caretTimer->setInterval(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 500);
    connect(caretTimer, &QTimer::timeout, this, [this] {
        caretShown = !caretShown;
        // A column caret stands on each line of its block, so the blink has to repaint them all
        // and not just the caret's own line.
        if (HasColumnCaret())
            DoInvalidateLines(BlockBegin().Line, BlockEnd().Line);
        else
            InvalidateLine(CaretY());
    });
    scrollTimer = new QTimer(this);
    scrollTimer->setInterval(50);
    connect(scrollTimer, &QTimer::timeout, this, [this] { AutoScrollStep(); });
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    gutter.SetFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Comes last because FontChanged measures the cells and then lays out gutter and window, which
    // needs the gutter's font in place.
    SetFont(fixed);
}

TSynEdit::~TSynEdit() {
    SetHighlighter(nullptr);
    for (auto* plugin : plugins) {
        RemoveLinesHook(plugin);
        // A plug-in may outlive the control. With its owner cleared, its destructor no longer
        // reaches into this object.
        plugin->owner = nullptr;
    }
}

TSynMemo::TSynMemo(QWidget* parent) : TSynEdit(parent) {
    // A hidden gutter has width 0 in GutterChanged, so the text starts at the left edge.
    Gutter().SetVisible(false);
}

// ---------------------------------------------------------------- look

void TSynEdit::SetFont(const QFont& value) {
    QFont f = value;
    // Kerning would pull pairs of glyphs together and move the text off the cell grid from which
    // caret, selection and clicks are computed.
    f.setKerning(false);
    f.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    setFont(f);
    FontChanged();
}

void TSynEdit::FontChanged() {
    const QFontMetrics metrics(font());
    // Cell sizes are whole pixels and at least 1, because the geometry methods divide by them.
    charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    lineHeight = std::max(1, metrics.height());
    ascent = metrics.ascent();
    // A run of text is drawn in one piece, so its glyphs must advance by whole cells: a font whose glyphs are
    // 7.22 pixels wide in cells of 7 would push a long name's end under the next token. Each style's font gets the
    // spacing that makes its advance the cell's width (bold and italic faces may advance differently).
    for (int style = 0; style < 16; ++style) {
        QFont styled = StyledFont(font(), style);
        const qreal spacing = charWidth - QFontMetricsF(styled).horizontalAdvance(QLatin1Char('M'));
        if (spacing != 0)
            styled.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        styledFonts[static_cast<size_t>(style)] = styled;
    }
    // Also updates the window size in lines and columns, which depends on both cell measures.
    GutterChanged();
}

void TSynEdit::SetColor(TColor value) {
    color = value;
    Invalidate();
}

void TSynEdit::SetFontColor(TColor value) {
    fontColor = value;
    Invalidate();
}

void TSynEdit::SetSelectedColor(TColor foreground, TColor background) {
    selForeground = foreground;
    selBackground = background;
    Invalidate();
}

void TSynEdit::SetBookmarkLeftMargin(int value) {
    bookmarkLeftMargin = value;
    Invalidate();
}

void TSynEdit::SetHideSelection(bool value) {
    hideSelection = value;
    Invalidate();
}

std::string TSynEdit::FormatScrollHint(int topLine) const {
    std::string text = scrollHintFormat;
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(topLine));
    return text;
}

void TSynEdit::GutterChanged() {
    int width = 0;
    if (gutter.Visible()) {
        width = gutter.Width();
        if (gutter.ShowLineNumbers() && gutter.AutoSize()) {
            // The gutter grows with the text: a DigitCount of 3 and 1200 lines need 4 digits. At 8
            // pixels a digit, with offsets of 16 and 2, the width is 16 + 2 + 32 + 2 = 52.
            const int digits =
                std::max(gutter.DigitCount(), static_cast<int>(std::to_string(std::max(1, LineCount())).size()));
            const QFontMetrics metrics(gutter.Font());
            width =
                gutter.LeftOffset() + gutter.RightOffset() + digits * metrics.horizontalAdvance(QLatin1Char('0')) + 2;
        }
    }
    // Must be stored before UpdateWindowSize, which subtracts it from the viewport's width.
    gutterWidth = width;
    UpdateWindowSize();
    Invalidate();
}

// ---------------------------------------------------------------- geometry

void TSynEdit::UpdateWindowSize() {
    // Only whole lines and columns count, yet at least one of each, so a viewport smaller than a
    // cell still gives a usable window.
    const int lines = std::max(1, viewport()->height() / lineHeight);
    const int chars = std::max(1, (viewport()->width() - gutterWidth) / charWidth);
    SetWindowSize(lines, chars);
    UpdateScrollBars();
}

int TSynEdit::ScrollWidthOfLines() const {
    // One column past the widest line, in steps: typing along the widest line moves the range (and repaints the
    // bar) only once a step.
    constexpr int step = 64;
    // Rounds the longest width plus one up to a multiple of 64: 63 gives 64, and 64 gives 128.
    return (LongestLineWidth() + 1 + step - 1) / step * step;
}

void TSynEdit::UpdateScrollBars() {
    // Setting a range or value makes Qt call scrollContentsBy at once. The flag stops that call
    // from writing a half-updated bar position back into TopLine and LeftChar.
    syncingScrollBars = true;
    const int count = std::max(1, Lines().StoredCount());
    // Normally the last line stops at the window's bottom: 100 lines in a window of 30 allow a top
    // line up to 71. With eoScrollPastEof the last line itself can be on top.
    const int maxTop = HasOption(eoScrollPastEof) ? count : std::max(1, count - LinesInWindow() + 1);
    verticalScrollBar()->setRange(1, maxTop);
    verticalScrollBar()->setPageStep(LinesInWindow());
    verticalScrollBar()->setValue(TopLine());
    // The range reaches the end of the widest line (one column past it), and the caret wherever it is.
    scrolledWidth = ScrollWidthOfLines();
    const int width = std::max({MaxScrollWidth(), LeftChar(), CharToDisplayCol(CaretY(), CaretX()), scrolledWidth});
    // The maximum never falls below LeftChar, or the bar would clamp the value set below and no
    // longer match the text. A width of 128 with 80 columns visible gives 49.
    horizontalScrollBar()->setRange(1, std::max(LeftChar(), width - CharsInWindow() + 1));
    horizontalScrollBar()->setPageStep(CharsInWindow());
    horizontalScrollBar()->setValue(LeftChar());
    syncingScrollBars = false;
}

QPoint TSynEdit::RowColumnToPixels(TBufferCoord pos) const {
    // The position need not be visible: a line above TopLine gives a negative y, and a column left
    // of LeftChar an x before the text area.
    const int display = CharToDisplayCol(pos.Line, pos.Char);
    return {gutterWidth + (display - LeftChar()) * charWidth, (pos.Line - TopLine()) * lineHeight};
}

QRect TSynEdit::TextArea() const {
    return QRect(gutterWidth, 0, std::max(0, viewport()->width() - gutterWidth), viewport()->height());
}

TBufferCoord TSynEdit::PixelsToRowColumn(int x, int y) const {
    // Integer division rounds towards zero, so rows above the window need a correction to round
    // down. With a lineHeight of 16, y = -1 gives row -1 instead of 0, and y = -17 gives -2.
    const int row = y >= 0 ? y / lineHeight : (y - lineHeight + 1) / lineHeight;
    // Points above the first or below the last line are taken as that line, which lets a mouse
    // selection run past the text.
    const int line = std::clamp(TopLine() + row, 1, std::max(1, Lines().StoredCount()));
    // A click in the right half of a cell goes behind it.
    const int display = std::max(1, LeftChar() + (std::max(0, x - gutterWidth) + charWidth / 2) / charWidth);
    int col = DisplayToCharCol(line, display);
    // The caret may stand at most one column behind the last character, unless scrolling past the
    // line end is on or a column block is being selected, which may reach beyond short lines.
    if (!HasOption(eoScrollPastEol) && SelectionMode() != TSynSelectionMode::smColumn)
        col = std::min(col, LineLength(line) + 1);
    return {col, line};
}

void TSynEdit::InvalidateLine(int line) {
    DoInvalidateLines(line, line);
}

void TSynEdit::InvalidateGutterLine(int line) {
    const int y = (line - TopLine()) * lineHeight;
    InvalidateRect(QRect(0, y, gutterWidth, lineHeight));
}

void TSynEdit::InvalidateRect(const QRect& rect, bool /*erase*/) {
    // During an update the area is not recorded, just the fact that something changed; DoEndUpdate
    // then repaints the whole viewport once.
    if (IsUpdating()) {
        paintSuspendedSkip = true;
        return;
    }
    viewport()->update(rect);
}

void TSynEdit::Invalidate() {
    InvalidateRect(viewport()->rect());
}

void TSynEdit::DoInvalidateLines(int first, int last) {
    const int top = (first - TopLine()) * lineHeight;
    // A negative last line stands for everything down to the window's bottom.
    const int bottom = last < 0 ? viewport()->height() : (last - TopLine() + 1) * lineHeight;
    if (bottom <= 0 || top >= viewport()->height())
        return;
    InvalidateRect(QRect(0, std::max(0, top), viewport()->width(), std::min(bottom, viewport()->height()) - top));
}

void TSynEdit::DoStatusChanged(TSynStatusChanges changes) {
    // Text changes move the bars only when the widest line crosses into another step of 64
    // columns, which is why the last width set is remembered in scrolledWidth.
    if ((changes & (scTopLine | scLeftChar | scAll)) || ScrollWidthOfLines() != scrolledWidth)
        UpdateScrollBars();
    if (changes & (scCaretX | scCaretY)) {
        // Restarting the blink with the caret visible keeps it from vanishing while it is being
        // moved.
        caretShown = true;
        if (hasFocus())
            caretTimer->start();
    }
}

void TSynEdit::DoLinesCountChanged() {
    const int old = gutterWidth;
    // One more digit in the line count, as from 999 to 1000, can widen an auto-sized gutter and so
    // narrow the text area.
    GutterChanged();
    if (old == gutterWidth)
        UpdateScrollBars();
}

void TSynEdit::DoEndUpdate() {
    if (paintSuspendedSkip) {
        paintSuspendedSkip = false;
        viewport()->update();
    }
}

void TSynEdit::scrollContentsBy(int /*dx*/, int /*dy*/) {
    if (syncingScrollBars)
        return;
    // The bars already hold the 1-based top line and left column, so their values are read and the
    // distances Qt passes are not needed.
    SetTopLine(verticalScrollBar()->value());
    SetLeftChar(horizontalScrollBar()->value());
}

void TSynEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateWindowSize();
}

// ---------------------------------------------------------------- painting

bool TSynEdit::SelectionOnLine(int line, int& from, int& to) const {
    // On success from and to are display columns with to exclusive. A selection hidden for want of
    // focus counts as none.
    if (!SelAvail() || (hideSelection && !hasFocus()))
        return false;
    const TBufferCoord b = BlockBegin(), e = BlockEnd();
    if (line < b.Line || line > e.Line)
        return false;
    const int lineEnd = CharToDisplayCol(line, LineLength(line) + 1);
    switch (SelectionMode()) {
    case TSynSelectionMode::smLine:
        from = 1;
        // A line selection colours the whole row, so its end lies beyond the window even when the
        // text is short.
        to = std::max(lineEnd + 1, LeftChar() + CharsInWindow() + 1);
        return true;
    case TSynSelectionMode::smColumn:
        // A column block has the same edges on each of its lines. With no width it is just a
        // caret, and no selection is painted.
        ColumnEdges(from, to);
        return from < to;
    case TSynSelectionMode::smNormal:
        break;
    }
    // Example: a middle line "abc" gives from 1 and to 5, that is three letters and one cell for
    // the break. On the last line the selection stops at its own end column.
    from = line == b.Line ? CharToDisplayCol(line, b.Char) : 1;
    // A selection that goes on below covers the line break as one cell.
    to = line == e.Line ? CharToDisplayCol(line, e.Char) : lineEnd + 1;
    return from < to;
}

void TSynEdit::PaintTextLine(QPainter& painter, int line, int y, std::vector<TSynToken>& tokens) {
    const QColor windowColor = TColorToQColor(color, palette().color(QPalette::Base));
    const QColor textColor = TColorToQColor(fontColor, palette().color(QPalette::Text));
    const int left = gutterWidth;
    const int width = viewport()->width() - left;
    bool special = false;
    TColor specialFg = clNone, specialBg = clNone;
    if (OnSpecialLineColors && line <= Lines().StoredCount())
        OnSpecialLineColors(line, special, specialFg, specialBg);
    const QColor lineBg = special ? TColorToQColor(specialBg, windowColor) : windowColor;
    // Rows below the text are filled too, and then left, since the viewport is not cleared
    // beforehand.
    painter.fillRect(QRect(left, y, width, lineHeight), lineBg);
    if (line > Lines().StoredCount())
        return;

    const int firstCol = LeftChar();
    // CharsInWindow counts whole cells, so a partly visible column at the right edge is included
    // as well.
    const int lastCol = LeftChar() + CharsInWindow() + 1;
    GetLineTokens(line, tokens);
    // The token texts must point into this very line: the skip below subtracts the two addresses
    // to get a byte offset. The line must therefore not change while its tokens are in use.
    const char* lineStart = LineText(line).data();
    // Draw the visible part of each token with tabs expanded; then the selection over it in its own colours.
    auto drawTokens = [&](bool selected) {
        int display = 1;
        for (const auto& token : tokens) {
            if (display > lastCol)
                break;
            size_t pos = 0;
            if (display < firstCol && token.Length > CharsInWindow()) {
                // A long token left of the window is passed by the line's index, not character by character.
                const int end = CharToDisplayCol(line, token.Start + token.Length);
                if (end <= firstCol) {
                    display = end;
                    continue;
                }
                // The column found may lie behind a tab that begins left of the window, so it is
                // moved back until its cell starts at or before the first visible one.
                int col = std::max(token.Start, DisplayToCharCol(line, firstCol));
                while (col > token.Start && CharToDisplayCol(line, col) > firstCol)
                    --col;
                // Turns the 1-based byte column in the line into an offset in the token's own
                // text, so that decoding resumes on the right byte.
                pos = static_cast<size_t>(ByteColumnOf(line, col) - 1) -
                      static_cast<size_t>(token.Text.data() - lineStart);
                display = CharToDisplayCol(line, col);
            }
            QString text;
            int start = -1;
            for (; pos < token.Text.size() && display <= lastCol;) {
                size_t len = 1;
                const char32_t c = SynUtf8::Decode(token.Text, pos, &len);
                pos += len;
                // A tab reaches to the next stop: with a TabWidth of 4, a tab at display column 3
                // ends before 5 and one at column 5 before 9.
                const int next = c == '\t' ? ((display - 1) / TabWidth() + 1) * TabWidth() + 1 : display + 1;
                if (next > firstCol) {
                    // The run may start left of the window when a tab straddles the edge. Its x
                    // then lies inside the gutter, and the clip set in PaintLines cuts it off.
                    if (start < 0)
                        start = display;
                    if (c == '\t')
                        text += QString(next - display, QLatin1Char(' '));
                    else
                        text += QString::fromUcs4(&c, 1);
                }
                display = next;
            }
            if (start < 0)
                continue;
            const TSynHighlighterAttributes* attr = token.Attribute;
            QColor fg = attr ? TColorToQColor(attr->Foreground(), textColor) : textColor;
            QColor bg = attr ? TColorToQColor(attr->Background(), lineBg) : lineBg;
            // A special line keeps the token's own colour if the handler left the foreground at
            // clNone, but its background covers those of the tokens.
            if (special) {
                fg = TColorToQColor(specialFg, fg);
                bg = lineBg;
            }
            if (selected) {
                fg = TColorToQColor(selForeground, palette().color(QPalette::HighlightedText));
                bg = TColorToQColor(selBackground, palette().color(QPalette::Highlight));
            }
            const int x = left + (start - firstCol) * charWidth;
            const int w = (display - start) * charWidth;
            if (!selected && bg != lineBg)
                painter.fillRect(QRect(x, y, w, lineHeight), bg);
            painter.setFont(styledFonts[static_cast<size_t>((attr ? attr->Style() : 0) & 15)]);
            painter.setPen(fg);
            // drawText takes the baseline, not the top of the row, so the ascent is added.
            painter.drawText(x, y + ascent, text);
        }
    };
    drawTokens(false);
    int from = 0, to = 0;
    if (SelectionOnLine(line, from, to)) {
        const int x1 = left + (std::max(from, firstCol) - firstCol) * charWidth;
        const int x2 = left + (std::min(to, lastCol + 1) - firstCol) * charWidth;
        if (x2 > x1) {
            const QRect selRect(x1, y, x2 - x1, lineHeight);
            painter.save();
            // The second pass draws whole tokens again and lets the clip cut them at the
            // selection's edges, so glyphs need not be split. Intersecting keeps the text area's
            // own clip in force.
            painter.setClipRect(selRect, Qt::IntersectClip);
            painter.fillRect(selRect, TColorToQColor(selBackground, palette().color(QPalette::Highlight)));
            drawTokens(true);
            painter.restore();
        }
    }
    // The caret: a bar in insert mode, a block in overwrite mode; a column caret stands on each of its lines.
    const bool showCaret = (hasFocus() && caretShown) || dropCaretShown;
    // While something is dragged over the control, the drop position takes the place of the real
    // caret, with or without focus.
    int caretLine = dropCaretShown ? dropCaret.Line : CaretY();
    int caretDisplay = dropCaretShown ? CharToDisplayCol(dropCaret.Line, dropCaret.Char) : CaretDisplayCol();
    // A column caret stands at its display column on every line, inside a tab too, where typing goes.
    if (!dropCaretShown && HasColumnCaret() && line >= BlockBegin().Line && line <= BlockEnd().Line) {
        caretLine = line;
        int right = 0;
        ColumnEdges(caretDisplay, right);
    }
    if (showCaret && caretLine == line) {
        const int x = gutterWidth + (caretDisplay - LeftChar()) * charWidth;
        // A caret scrolled out to the left would otherwise be painted at a column before the text
        // area.
        if (x >= left) {
            if (InsertMode() || dropCaretShown)
                painter.fillRect(QRect(x, y, 2, lineHeight), textColor);
            else
                painter.fillRect(QRect(x, y + lineHeight - 3, charWidth, 3), textColor);
        }
    }
}

void TSynEdit::PaintGutter(QPainter& painter, int firstLine, int lastLine, const QRect& /*clip*/) {
    if (gutterWidth <= 0)
        return;
    painter.fillRect(QRect(0, 0, gutterWidth, viewport()->height()),
                     TColorToQColor(gutter.Color(), palette().color(QPalette::Button)));
    const int count = Lines().StoredCount();
    painter.setFont(gutter.Font());
    const QFontMetrics metrics(gutter.Font());
    for (int line = firstLine; line <= lastLine && line <= count; ++line) {
        const int y = (line - TopLine()) * lineHeight;
        if (gutter.ShowLineNumbers()) {
            const QString text = QString::fromStdString(gutter.FormatLineNumber(line, LineCount()));
            painter.setPen(TColorToQColor(gutter.FontColor(), Qt::gray));
            // Numbers are right-aligned; the 2 pixels are the same ones that GutterChanged adds to
            // the width.
            const int x = gutterWidth - gutter.RightOffset() - 2 - metrics.horizontalAdvance(text);
            painter.drawText(x, y + (lineHeight - metrics.height()) / 2 + metrics.ascent(), text);
        }
        for (int n = 0; n <= 9; ++n) {
            int bx = 0, by = 0;
            if (GetBookMark(n, bx, by) && by == line) {
                // A small numbered tag, drawn where bookmark pictures go.
                const QRect tag(bookmarkLeftMargin, y + 1, std::min(12, lineHeight - 2), lineHeight - 2);
                painter.fillRect(tag, QColor(0x20, 0x60, 0xC0));
                painter.setPen(Qt::white);
                painter.drawText(tag, Qt::AlignCenter, QString::number(n));
            }
        }
    }
}

void TSynEdit::PaintLines(QPainter& painter, const QRect& clip) {
    // Only rows touched by the clip are drawn. QRect's bottom is inclusive: a clip from 0 to 31
    // with rows of 16 pixels covers rows 0 and 1.
    const int firstRow = std::max(0, clip.top() / lineHeight);
    const int lastRow = std::max(firstRow, clip.bottom() / lineHeight);
    const int firstLine = TopLine() + firstRow;
    const int lastLine = TopLine() + lastRow;
    PaintGutter(painter, firstLine, lastLine, clip);
    painter.save();
    // Text scrolled to the left never runs into the gutter.
    painter.setClipRect(TextArea(), Qt::IntersectClip);
    for (int line = firstLine; line <= lastLine; ++line)
        PaintTextLine(painter, line, (line - TopLine()) * lineHeight, tokenBuffer);
    painter.restore();
    // Plug-ins are told of no line past the end of the text, except that the last line never lies
    // before the first when the clip is wholly below it.
    const int lastTextLine = std::min(lastLine, std::max(firstLine, Lines().StoredCount()));
    // Walks a copy, because a plug-in that is added or removed during AfterPaint changes the list
    // and would invalidate the loop's iterators.
    for (auto* plugin : std::vector<TSynEditPlugin*>(plugins)) {
        painter.save();
        plugin->AfterPaint(painter, clip, firstLine, lastTextLine);
        painter.restore();
    }
    if (OnPaint) {
        // The painter's state is restored after each outside call, so a pen, font or clip set
        // there does not leak into later drawing.
        painter.save();
        OnPaint(painter);
        painter.restore();
    }
}

void TSynEdit::LoadGlyphs() {
    // The fonts and their ASCII glyphs load with the first paint of a control in this font, not when it is made:
    // many controls (the debug windows', an editor behind others) are made at the start and not shown then. The
    // glyphs are cached for the whole program, so each font is loaded once.
    static QSet<QString> loadedFonts;
    if (loadedFonts.contains(font().key()))
        return;
    loadedFonts.insert(font().key());
    // The picture is thrown away; drawing into it is done only to make Qt load the fonts.
    QImage scratch(4, 4, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QString ascii;
    for (char c = 33; c < 127; ++c)
        ascii += QLatin1Char(c);
    // Underline and strike-out use the same glyphs, so bold and italic are enough here.
    for (int style = 0; style <= (fsBold | fsItalic); ++style) {
        painter.setFont(styledFonts[static_cast<size_t>(style)]);
        painter.drawText(0, 0, ascii);
    }
}

void TSynEdit::paintEvent(QPaintEvent* event) {
    LoadGlyphs();
    QPainter painter(viewport());
    if (IsUpdating()) {
        // Painting is suspended: keep the area plain until the update ends.
        painter.fillRect(event->rect(), TColorToQColor(color, palette().color(QPalette::Base)));
        paintSuspendedSkip = true;
        return;
    }
    PaintLines(painter, event->rect());
}

// ---------------------------------------------------------------- keys

bool TSynEdit::focusNextPrevChild(bool next) {
    // Tab belongs to the text while tabs are wanted.
    if (WantTabs())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TSynEdit::keyPressEvent(QKeyEvent* event) {
    TShiftState shift = QtModifiersToShiftState(event->modifiers());
    int key = QtKeyToVirtualKey(event->key(), event->modifiers());
    // Keys without a virtual-key code (accented letters, for one) go straight to typing.
    if (OnKeyDown && key != 0) {
        // The handler can set key to 0, which swallows the press: neither a command nor typing
        // follows.
        OnKeyDown(key, shift);
        if (key == 0) {
            event->accept();
            return;
        }
    }
    const int command = key ? TranslateShortCut(ShortCut(key, shift)) : ecNone;
    // Without WantTabs the Tab commands are not run here even if a shortcut maps to them.
    if (command != ecNone && !((command == ecTab || command == ecShiftTab) && !WantTabs())) {
        ExecuteCommand(command);
        event->accept();
        return;
    }
    const QString text = event->text();
    // Ctrl and Alt combinations without a command type nothing (AltGr gives Ctrl+Alt and does type).
    const bool ctrl = shift & ssCtrl, alt = shift & ssAlt;
    const bool ctrlOrAlt = (ctrl || alt) && !(ctrl && alt);
    if (text.isEmpty() || ctrlOrAlt) {
        // An event that neither runs a command nor types text goes to Qt's own handling.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Works on whole code points, so a character outside the basic plane is typed once and not as
    // two surrogates.
    for (char32_t c : text.toUcs4()) {
        // Control characters such as the 13 of Enter are never typed as text; they take effect
        // only through commands.
        if (c < 32 && c != '\t')
            continue;
        if (OnKeyPress)
            OnKeyPress(c);
        // OnKeyPress can replace the character, or drop it by setting it to 0.
        if (c != 0)
            ExecuteCommand(ecChar, c);
    }
    event->accept();
}

void TSynEdit::keyReleaseEvent(QKeyEvent* event) {
    TShiftState shift = QtModifiersToShiftState(event->modifiers());
    int key = QtKeyToVirtualKey(event->key(), event->modifiers());
    if (OnKeyUp && key != 0)
        OnKeyUp(key, shift);
    event->accept();
}

void TSynEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Text composed by an input method comes here once it is committed, and each character passes
    // through OnKeyPress like a typed one.
    for (char32_t c : event->commitString().toUcs4()) {
        if (OnKeyPress)
            OnKeyPress(c);
        if (c != 0)
            ExecuteCommand(ecChar, c);
    }
    event->accept();
}

// ---------------------------------------------------------------- mouse

TShiftState TSynEdit::MouseShift(const QMouseEvent* event) const {
    TShiftState shift = QtModifiersToShiftState(event->modifiers());
    // On a release Qt no longer lists the button that went up, so the state given to OnMouseUp
    // lacks it.
    if (event->buttons() & Qt::LeftButton)
        shift |= ssLeft;
    if (event->buttons() & Qt::RightButton)
        shift |= ssRight;
    if (event->buttons() & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

void TSynEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const TBufferCoord pos = PixelsToRowColumn(p.x(), p.y());
    const TShiftState shift = MouseShift(event);
    pressed = true;
    pressedButton = ToButton(event->button());
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (p.x() >= gutterWidth) {
        if (event->button() == Qt::LeftButton) {
            // A press inside the selection may begin a drag, so the caret stays put for now.
            // Either mouseMoveEvent starts the drag, or mouseReleaseEvent places the caret.
            if (CanStartDrag(pos, shift)) {
                dragPending = true;
                dragStart = p;
            } else if (shift & ssShift) {
                // The end of the selection away from the caret stays fixed. With columns 2 to 6
                // selected and the caret at 6, a Shift-click at 9 selects 2 to 9.
                const TBufferCoord anchor =
                    SelAvail() ? (CaretXY() == BlockEnd() ? BlockBegin() : BlockEnd()) : CaretXY();
                SetCaretAndSelection(pos, anchor, pos);
                mouseSelecting = true;
            } else {
                SetCaretXY(pos);
                mouseSelecting = true;
            }
        } else if (event->button() == Qt::RightButton) {
            // A right click inside the selection leaves it alone, so that a context menu can act
            // on it.
            if (HasOption(eoRightMouseMovesCursor) && !IsPointInSelection(pos))
                SetCaretXY(pos);
        }
    }
    // Called after the caret has been placed, so the handler sees the new position.
    if (OnMouseDown)
        OnMouseDown(ToButton(event->button()), shift, p.x(), p.y());
    event->accept();
}

void TSynEdit::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const TShiftState shift = MouseShift(event);
    if (dragPending &&
        DragDistanceReached(p.x() - dragStart.x(), p.y() - dragStart.y(), QApplication::startDragDistance())) {
        dragPending = false;
        // A press that turned into a drag must not count as a click later.
        pressed = false;
        StartDragOfSelection();
    } else if (mouseSelecting && (event->buttons() & Qt::LeftButton)) {
        // Kept for the timer: a pointer held still outside the window sends no more move events.
        lastMousePos = p;
        // Outside the window the selection goes on growing on the timer while the button is held.
        if (AutoScrollStep() && !scrollTimer->isActive())
            scrollTimer->start();
    }
    if (OnMouseMove)
        OnMouseMove(shift, p.x(), p.y());
    event->accept();
}

void TSynEdit::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (dragPending) {
        // A click inside the selection without a drag places the caret.
        dragPending = false;
        SetCaretXY(PixelsToRowColumn(p.x(), p.y()));
    }
    mouseSelecting = false;
    scrollTimer->stop();
    // Remembered before it is cleared, because OnClick comes after OnMouseUp and needs a press
    // that began here and did not become a drag.
    const bool wasPressed = pressed;
    pressed = false;
    if (OnMouseUp)
        OnMouseUp(ToButton(event->button()), MouseShift(event), p.x(), p.y());
    if (wasPressed && event->button() == Qt::LeftButton && OnClick)
        OnClick();
    event->accept();
}

void TSynEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && p.x() >= gutterWidth) {
        SetWordBlock(PixelsToRowColumn(p.x(), p.y()));
        // Otherwise the smallest movement before the release would replace the word's selection
        // with one made by the mouse.
        mouseSelecting = false;
        // Qt sends a double click in place of the second press, so the state is set here for the
        // release to count as a click.
        pressed = true;
        if (OnMouseDown)
            OnMouseDown(TMouseButton::mbLeft, MouseShift(event) | ssDouble, p.x(), p.y());
        event->accept();
        return;
    }
    // In the gutter, or with another button, a double click is just a second press.
    mousePressEvent(event);
}

void TSynEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    caretShown = true;
    caretTimer->start();
    // A selection hidden without focus appears or vanishes on all its lines, so repainting the
    // caret's line would not be enough.
    if (hideSelection && SelAvail())
        Invalidate();
    else
        InvalidateLine(CaretY());
    if (OnEnter)
        OnEnter();
}

void TSynEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    caretTimer->stop();
    // A popup that takes the mouse also takes the release: selecting by mouse ends here.
    mouseSelecting = false;
    scrollTimer->stop();
    if (hideSelection && SelAvail())
        Invalidate();
    else
        InvalidateLine(CaretY());
    if (OnExit)
        OnExit();
}

// ---------------------------------------------------------------- drag and drop

void TSynEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (!ReadOnly() && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TSynEdit::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint p = event->position().toPoint();
    const TBufferCoord pos = PixelsToRowColumn(p.x(), p.y());
    const TSynDropEffect effect = DropEffectOf(event, pos);
    const Qt::DropAction action = effect == deCopy ? Qt::CopyAction : Qt::MoveAction;
    if (effect == deNone) {
        if (dropCaretShown) {
            dropCaretShown = false;
            InvalidateLine(dropCaret.Line);
        }
        event->ignore();
        return;
    }
    // Repaints only when the drop position has changed: the line the drop caret left and the one
    // it entered.
    if (!dropCaretShown || dropCaret != pos) {
        const int old = dropCaret.Line;
        dropCaretShown = true;
        dropCaret = pos;
        InvalidateLine(old);
        InvalidateLine(pos.Line);
    }
    // The action is set explicitly because the effect worked out here may differ from the one Qt
    // proposed.
    event->setDropAction(action);
    event->accept();
}

TSynDropEffect TSynEdit::DropEffectOf(const QDropEvent* event, TBufferCoord pos) const {
    if (!event->mimeData()->hasText())
        return deNone;
    TSynDropEffects offered = deNone;
    if (event->possibleActions() & Qt::CopyAction)
        offered |= deCopy;
    if (event->possibleActions() & Qt::MoveAction)
        offered |= deMove;
    // The decision is left to DropEffect; this method just translates Qt's actions, the drag's
    // source and the Ctrl key into its terms.
    return DropEffect(pos, event->source() == this, event->modifiers() & Qt::ControlModifier, offered);
}

void TSynEdit::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
    if (dropCaretShown) {
        dropCaretShown = false;
        InvalidateLine(dropCaret.Line);
    }
}

void TSynEdit::dropEvent(QDropEvent* event) {
    // A drop ends the drag without a leave event, so the drop caret has to be taken away here.
    dropCaretShown = false;
    Invalidate();
    const QPoint p = event->position().toPoint();
    const TBufferCoord pos = PixelsToRowColumn(p.x(), p.y());
    const bool fromSelf = event->source() == this;
    const TSynDropEffect effect = DropEffectOf(event, pos);
    const Qt::DropAction action = effect == deCopy ? Qt::CopyAction : Qt::MoveAction;
    if (effect == deNone) {
        event->ignore();
        return;
    }
    if (fromSelf) {
        // The move is done here in one step; the drag source must not delete anything more.
        if (MoveSelectionTo(pos, effect == deCopy)) {
            // Read by StartDragOfSelection, which is still waiting in ExecDrag while this runs.
            droppedOnSelf = true;
            event->setDropAction(action);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    const std::string text = event->mimeData()->text().toStdString();
    if (event->mimeData()->hasFormat(ColumnMimeType())) {
        InsertColumnText(pos, text);
    } else {
        // Groups the caret move and the insertion, so that one undo takes back the whole drop.
        BeginUndoBlock();
        SetCaretXY(pos);
        SetSelText(text);
        EndUndoBlock();
    }
    event->setDropAction(action);
    event->accept();
}

void TSynEdit::StartDragOfSelection() {
    // Line breaks go out as a bare LF, and a column selection carries its marker so that the
    // receiving control inserts it as a block.
    QMimeData* data = MakeMimeData(ReplaceAll(SelText(), "\r\n", "\n"), SelectionMode() == TSynSelectionMode::smColumn);
    const TSynDropEffects effects = DragEffects();
    Qt::DropActions actions = Qt::CopyAction;
    // Moving is offered only when DragEffects allows it; copying is always possible.
    if (effects & deMove)
        actions |= Qt::MoveAction;
    droppedOnSelf = false;
    // Returns only when the drag is over. A drop on this control has by then run dropEvent, hence
    // the flag cleared before the call.
    const Qt::DropAction result = ExecDrag(data, actions);
    // Moved into another window: the text leaves this one. A drop here has moved it already.
    if (result == Qt::MoveAction && !droppedOnSelf && !ReadOnly() && SelAvail())
        SetSelText({});
    droppedOnSelf = false;
}

Qt::DropAction TSynEdit::ExecDrag(QMimeData* data, Qt::DropActions actions) {
    // The drag object takes over data, and Qt deletes the object itself once the drag has ended,
    // so neither is freed here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    return drag->exec(actions, actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
}

bool TSynEdit::AutoScrollStep() {
    if (!mouseSelecting) {
        scrollTimer->stop();
        return false;
    }
    const int height = viewport()->height(), width = viewport()->width();
    QPoint p = lastMousePos;
    // The farther out the pointer, the faster the text goes by.
    bool outside = false;
    if (p.y() < 0) {
        // One line per step, plus one for each four line heights of distance: with rows of 16
        // pixels, 10 pixels above the window scrolls 1 line and 64 pixels scrolls 2.
        SetTopLine(TopLine() - 1 - (-p.y()) / (4 * lineHeight));
        // The point is moved back to the edge, so the selection ends on a row that is now visible.
        p.setY(0);
        outside = true;
    } else if (p.y() >= height) {
        SetTopLine(TopLine() + 1 + (p.y() - height) / (4 * lineHeight));
        p.setY(height - 1);
        outside = true;
    }
    // At the first column there is nothing left to scroll to, so a pointer over the gutter does
    // not keep the timer running.
    if (p.x() < gutterWidth && LeftChar() > 1) {
        SetLeftChar(LeftChar() - 1);
        p.setX(gutterWidth);
        outside = true;
    } else if (p.x() >= width) {
        SetLeftChar(LeftChar() + 1);
        p.setX(width - 1);
        outside = true;
    }
    const TBufferCoord pos = PixelsToRowColumn(p.x(), p.y());
    const TBufferCoord anchor = CaretXY() == BlockEnd() ? BlockBegin() : BlockEnd();
    // Without a selection yet, the caret's present position becomes the fixed end; it is read
    // before the call moves the caret.
    SetCaretAndSelection(pos, BlockBegin() != BlockEnd() ? anchor : CaretXY(), pos);
    if (!outside)
        scrollTimer->stop();
    // True asks mouseMoveEvent to start the timer, which repeats this step until the pointer is
    // back inside or the button is released.
    return outside;
}
