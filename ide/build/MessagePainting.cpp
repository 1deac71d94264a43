/*
 * Draws one message line by asking the model's style functions for a single style or, for a find
 * match, a list of runs, then filling the background and writing the text over it. The painter's
 * font and pen stay as the last style set them.
 */
#include "MessagePainting.h"

#include <optional>

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

#include "SynColors.h"

QFont StyleFont(const TMessageStyle& style) {
    QFont font(QString::fromStdString(style.FontName));
    // The size, bold and italic below also apply to the fallback font.
    if (style.FontName.empty() || !QFontInfo(font).exactMatch())
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(style.FontSize > 0 ? style.FontSize : 9);
    font.setBold(style.FontStyle & 1);
    font.setItalic(style.FontStyle & 2);
    return font;
}

void DrawMessageLine(QPainter& painter, const TMessageStyles& styles, bool buildPage, const TMessageLine& line,
                     const QRect& rect, bool selected, int scrollPos, const QPalette& pal) {
    const QString text = QString::fromUtf8(line.Text.data(), static_cast<int>(line.Text.size()));
    const int p = scrollPos;
    const QColor selection = pal.color(QPalette::Highlight);
    // Scrolled past its end, a line shows nothing but the selection bar; at exactly its length it
    // still gets its style's background.
    if (text.size() < p) {
        if (selected)
            painter.fillRect(rect, selection);
        return;
    }
    // Sets font and pen and returns the background, so it must run before text is measured or
    // drawn.
    auto apply = [&](const TMessageStyle& style) -> QColor {
        painter.setFont(StyleFont(style));
        painter.setPen(selected ? QColor(Qt::white) : TColorToQColor(style.Fg, pal.color(QPalette::Text)));
        return selected ? selection : TColorToQColor(style.Bg, pal.color(QPalette::Base));
    };
    // QRect::right() is left + width - 1, hence the + 1 to reach the last pixel column.
    auto drawAt = [&](int x, const QString& part) {
        painter.drawText(QRect(x, rect.top() + 1, rect.right() - x + 1, rect.height() - 1),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, part);
    };
    const TMessageStyle* style = nullptr;
    std::optional<TFindStyle> findStyle;
    if (buildPage) {
        style = &styles.BuildStyle(BuildStyleOf(styles.RichText, line.Tag, line.Text));
    } else {
        findStyle = FindStyleOf(styles.FIFRichText, line.Tag);
        if (findStyle)
            style = &styles.Find[*findStyle];
    }
    if (style) {
        painter.fillRect(rect, apply(*style));
        drawAt(rect.left() + 2, text.mid(p));
        return;
    }
    // A match line in three runs; the line's own brush is the one the last style left (the list's).
    painter.fillRect(rect, selected ? selection : pal.color(QPalette::Base));
    int x = rect.left() + 2;
    for (const TFindRun& run : FindRuns(static_cast<int>(text.size()), line.Tag, p)) {
        const QColor back = apply(styles.Find[run.Style]);
        const QString part = text.mid(run.From, run.To - run.From);
        // Measured in the run's own font, which apply has just set; a bold run is wider and pushes
        // the next one right.
        const int width = painter.fontMetrics().horizontalAdvance(part);
        painter.fillRect(QRect(x, rect.top(), width, rect.height()), back);
        drawAt(x, part);
        x += width;
    }
}
