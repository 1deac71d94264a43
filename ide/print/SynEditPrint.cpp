/*
 * Prints an editor's text on a paged device, with highlighting, line numbers, header and footer.
 * Print sets the device's margins to zero and calls Layout, which measures in device dots and cuts
 * the text into rows; PaintPage then paints a slice of those rows between header and footer.
 * Geometry, rows, header and footer layouts and the page count are members shared by these steps,
 * so they hold only for the device, text and options last laid out. The text stands on a grid of
 * equal cells as wide as an "M" in Font. Pages, lines and columns count from 1.
 */
#include "SynEditPrint.h"

#include "SynExporter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// The colour is split as 0xRRGGBB: 0xFF8000 becomes red 255, green 128, blue 0.
QColor Rgb(TColor color, uint32_t fallback) {
    const uint32_t rgb = ColorToRgb(color, fallback);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Display columns of a line with tabs expanded.
int DisplayLength(std::string_view text, int tabWidth) {
    // The next free column. With a tab width of 4, "ab", a tab and "c" move it from 1 to 3, to 5
    // and to 6, so the length is 5. UTF-8 continuation bytes are passed over, so a character
    // counts once however many bytes it has. PaintRow uses the same tab formula; if the two
    // differed, rows would break at the wrong columns. tabWidth must be at least 1.
    int column = 1;
    for (char c : text) {
        if (c == '\t')
            column = ((column - 1) / tabWidth + 1) * tabWidth + 1;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++column;
    }
    return column - 1;
}

// Zero still counts as one digit; 1234 gives 4.
int Digits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

const QColor shadeColor(0xE0, 0xE0, 0xE0);

} // namespace

QFont RichFontToQFont(const TRichFont& font) {
    QFont result(QString::fromStdString(font.Name));
    // Half points keep sizes such as 10.5, stored as 21. The lower bound is there because Qt
    // refuses a size of zero or less.
    result.setPointSizeF(std::max(1, font.HalfPoints) / 2.0);
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    return result;
}

TRichFont QFontToRichFont(const QFont& font, TColor color) {
    TRichFont result;
    result.Name = font.family().toStdString();
    // A font set in pixels reports a point size of -1. Its pixels are then converted at 96 to the
    // inch: 16 pixels are 12 points, stored as 24 half points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    result.HalfPoints = std::max(1, static_cast<int>(std::lround(points * 2)));
    result.Bold = font.bold();
    result.Italic = font.italic();
    result.Underline = font.underline();
    result.Color = color;
    return result;
}

TSynEditPrint::TSynEditPrint() {
    Header.FrameTypes = ftBox;
    Footer.FrameTypes = ftLine;
}

// Works in one pass from left to right and does not scan what it has inserted, so a title that
// contains "$DATE$" is printed as it stands. A dollar that starts no known name is copied and the
// search goes on right behind it: on page 3, "$$PAGENUM$" gives "$3". The names are
// case-sensitive.
std::string TSynEditPrint::ExpandMacros(const std::string& text, int page, int count) const {
    if (text.find('$') == std::string::npos)
        return text;
    // A valid Now replaces the clock, which fixes the date and time on all pages.
    const QDateTime now = Now.isValid() ? Now : QDateTime::currentDateTime();
    // The values are functions so that only the macros found in the text are worked out.
    const std::pair<const char*, std::function<std::string()>> macros[] = {
        {"$PAGENUM$", [page] { return std::to_string(page); }},
        {"$PAGECOUNT$", [count] { return std::to_string(count); }},
        {"$TITLE$", [this] { return Title; }},
        {"$DATE$", [&now] { return QLocale::system().toString(now.date(), QLocale::ShortFormat).toStdString(); }},
        {"$TIME$", [&now] { return QLocale::system().toString(now.time(), QLocale::LongFormat).toStdString(); }},
    };
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t dollar = text.find('$', pos);
        if (dollar == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, dollar - pos);
        bool replaced = false;
        for (const auto& [name, value] : macros) {
            const size_t length = std::char_traits<char>::length(name);
            if (text.compare(dollar, length, name) == 0) {
                out += value();
                pos = dollar + length;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += '$';
            pos = dollar + 1;
        }
    }
    return out;
}

// LineCount must be no less than the highest line number of an item, because it sizes the arrays
// that the items index.
TSynEditPrint::THFLayout TSynEditPrint::LayOutHeaderFooter(const TSynHeaderFooter& part, QPaintDevice& device) {
    THFLayout layout;
    const int lines = part.LineCount();
    layout.LineHeight.assign(static_cast<size_t>(lines), 0);
    layout.LineAscent.assign(static_cast<size_t>(lines), 0);
    for (const THeaderFooterItem& item : part.Items) {
        // Items without a valid line get a font and metrics too, since PaintHeaderFooter finds
        // both by the item's index.
        layout.Fonts.push_back(RichFontToQFont(item.Font));
        layout.Metrics.emplace_back(layout.Fonts.back(), &device);
        if (item.LineNumber < 1)
            continue;
        const auto line = static_cast<size_t>(item.LineNumber - 1);
        // Items of different fonts on one line share its greatest height and ascent, which puts
        // them on a common baseline.
        layout.LineHeight[line] = std::max(layout.LineHeight[line], layout.Metrics.back().height());
        layout.LineAscent[line] = std::max(layout.LineAscent[line], layout.Metrics.back().ascent());
    }
    // A line with no items keeps the height of the default font, so gaps between lines stay open.
    const double emptyLine = QFontMetricsF(RichFontToQFont(part.DefaultFont), &device).height();
    for (double& height : layout.LineHeight) {
        if (height == 0)
            height = emptyLine;
        layout.Height += height;
    }
    return layout;
}

void TSynEditPrint::Layout(QPaintDevice& device) {
    g = TGeometry{};
    // Dots per millimetre, an inch being 25.4 mm: at 600 dpi about 23.6, so a margin of 20 mm is
    // about 472 dots.
    g.dpmX = device.logicalDpiX() / 25.4;
    g.dpmY = device.logicalDpiY() / 25.4;
    g.pageWidth = device.width();
    g.pageHeight = device.height();
    const QFontMetricsF metrics(Font, &device);
    // The lower bounds here and below keep the later divisions from dividing by zero.
    g.lineHeight = std::max(1.0, metrics.lineSpacing());
    g.charWidth = std::max(0.1, metrics.horizontalAdvance(QLatin1Char('M')));
    g.ascent = metrics.ascent();
    const int lineCount = SynEdit ? SynEdit->LineCount() : 0;
    // Room for the digits of the highest line number and one blank cell: 250 lines take 4 cells.
    g.numbersWidth = LineNumbers ? (Digits(std::max(1, lineCount)) + 1) * g.charWidth : 0;

    const double internal = Margins.HFInternalMargin * g.dpmY;
    g.textTop = Margins.Top * g.dpmY;
    headerLayout = LayOutHeaderFooter(Header, device);
    footerLayout = LayOutHeaderFooter(Footer, device);
    // The header moves the text down only if it reaches below the top margin. The three inner
    // margins are the one above its text, the one below, and the gap between frame and document.
    // The footer is reckoned likewise from the bottom.
    const double headerHeight = headerLayout.Height;
    if (headerHeight > 0)
        g.textTop = std::max(g.textTop, Margins.Header * g.dpmY + headerHeight + 3 * internal);
    g.textBottom = g.pageHeight - Margins.Bottom * g.dpmY;
    const double footerHeight = footerLayout.Height;
    if (footerHeight > 0)
        g.textBottom = std::min(g.textBottom, g.pageHeight - Margins.Footer * g.dpmY - footerHeight - 3 * internal);
    // Mirroring only exchanges the two side margins, so their sum, and with it the column count,
    // holds for odd and even pages alike.
    const double textWidth = (g.pageWidth - (Margins.Left + Margins.Right) * g.dpmX) - g.numbersWidth;
    // Rounded down, so that a cell that fits only in part is not used. At least 1 is needed,
    // because the wrapping loop advances by this number and would not end with 0.
    g.columns = std::max(1, static_cast<int>(std::floor(textWidth / g.charWidth)));
    g.rowsPerPage = std::max(1, static_cast<int>(std::floor((g.textBottom - g.textTop) / g.lineHeight)));

    // The table is indexed by the four style bits, which gives 16 combinations; PaintRow masks its
    // styles to the same range.
    for (int style = 0; style < 16; ++style) {
        QFont font = Font;
        font.setBold(style & fsBold);
        font.setItalic(style & fsItalic);
        font.setUnderline(style & fsUnderline);
        font.setStrikeOut(style & fsStrikeOut);
        styledFonts[static_cast<size_t>(style)] = font;
    }
    rows.clear();
    const int tabWidth = SynEdit ? std::max(1, SynEdit->TabWidth()) : 8;
    for (int line = 1; line <= lineCount; ++line) {
        const int length = DisplayLength(SynEdit->LineText(line), tabWidth);
        // An empty line has length 0 and comes this way too, so it still takes up a row. EndColumn
        // is exclusive: a line of 30 columns ends at 31.
        if (!Wrap || length <= g.columns) {
            // Without wrapping, what passes the right margin is not printed.
            rows.push_back(TRow{line, 1, std::min(length, g.columns) + 1});
            continue;
        }
        // Rows break at a fixed column, not between words. A line of 200 columns at 80 a row gives
        // the rows 1 to 81, 81 to 161 and 161 to 201, each end exclusive.
        for (int start = 1; start <= length; start += g.columns)
            rows.push_back(TRow{line, start, std::min(length + 1, start + g.columns)});
    }
    // Rounded up: 121 rows at 60 a page are (121 + 59) / 60 = 3 pages. A document without rows
    // still gets one page, for its header and footer.
    pageCount = std::max(1, static_cast<int>((rows.size() + static_cast<size_t>(g.rowsPerPage) - 1) /
                                             static_cast<size_t>(g.rowsPerPage)));
}

int TSynEditPrint::PageCount(QPagedPaintDevice& device) {
    // Layout measures its margins from the edge of the page, so the device's own are removed
    // before its width and height are read. Print does the same, which keeps its pages in line
    // with this count.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    Layout(device);
    return pageCount;
}

// With mirrored margins of 25 mm left and 15 mm right, even pages begin 15 mm from the left edge.
// RightEdge exchanges them the same way.
double TSynEditPrint::LeftEdge(int page) const {
    const bool mirrored = Margins.MirrorMargins && page % 2 == 0;
    return (mirrored ? Margins.Right : Margins.Left) * g.dpmX;
}

double TSynEditPrint::RightEdge(int page) const {
    const bool mirrored = Margins.MirrorMargins && page % 2 == 0;
    return g.pageWidth - (mirrored ? Margins.Left : Margins.Right) * g.dpmX;
}

bool TSynEditPrint::Print(QPagedPaintDevice& device, int first, int last) {
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    Layout(device);
    first = std::max(1, first);
    // A negative last means up to the end; one beyond the end is cut to the page count.
    last = last < 0 ? pageCount : std::min(last, pageCount);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // A device starts with its first page ready, so newPage is called only between pages; one more
    // call would add an empty sheet.
    bool started = false;
    // Copies come out as whole sets, pages 1 2 3 and then 1 2 3 again. A number below 1 still
    // prints one.
    for (int copy = 0; copy < std::max(1, Copies); ++copy)
        for (int page = first; page <= last; ++page) {
            if (started)
                device.newPage();
            started = true;
            PaintPage(painter, page);
        }
    return painter.end();
}

void TSynEditPrint::PaintPage(QPainter& painter, int page) {
    PaintHeaderFooter(painter, Header, headerLayout, true, page);
    // Page 3 at 60 rows a page begins at index 120.
    const size_t begin = static_cast<size_t>(page - 1) * static_cast<size_t>(g.rowsPerPage);
    const size_t end = std::min(rows.size(), begin + static_cast<size_t>(g.rowsPerPage));
    double y = g.textTop;
    // The rows of a wrapped line share the tokens fetched once for it. No line has number 0, so
    // the first row of a page fetches its own instead of relying on what the page before left.
    int tokensOf = 0;
    for (size_t i = begin; i < end; ++i) {
        if (rows[i].Line != tokensOf) {
            SynEdit->GetLineTokens(rows[i].Line, tokens);
            tokensOf = rows[i].Line;
        }
        PaintRow(painter, rows[i], y, page);
        y += g.lineHeight;
    }
    PaintHeaderFooter(painter, Footer, footerLayout, false, page);
}

// Expects tokens to hold the tokens of row.Line, which PaintPage sees to.
void TSynEditPrint::PaintRow(QPainter& painter, const TRow& row, double y, int page) {
    const double left = LeftEdge(page);
    // Only the first row of a wrapped line bears the number. It is aligned to the right with one
    // blank cell before the text: in a field of 4 cells, a 7 stands in the third.
    if (LineNumbers && row.StartColumn == 1) {
        painter.setFont(Font);
        painter.setPen(Qt::black);
        const QString number = QString::number(row.Line);
        const double width = number.size() * g.charWidth;
        painter.drawText(QPointF(left + g.numbersWidth - g.charWidth - width, y + g.ascent), number);
    }
    const double textLeft = left + g.numbersWidth;
    const int tabWidth = std::max(1, SynEdit->TabWidth());
    // Tokens of one look are drawn as one run, and blanks join the run before them: fewer font and pen
    // changes and text items make printing as fast as printing plain text.
    struct TRun {
        int Start = 0;
        int End = 0;
        QString Text;
        int Style = 0;
        QColor Fore;
        QColor Back; // invalid: none
    };
    std::vector<TRun> runs;
    // Counting starts at the beginning of the line even for a later row, because the width of a
    // tab depends on the column it stands in.
    int column = 1;
    for (const auto& token : tokens) {
        if (column >= row.EndColumn)
            break;
        QString text;
        int start = -1;
        bool blank = true;
        for (size_t pos = 0; pos < token.Text.size() && column < row.EndColumn;) {
            const unsigned char c = static_cast<unsigned char>(token.Text[pos]);
            size_t length = 1;
            while (pos + length < token.Text.size() &&
                   (static_cast<unsigned char>(token.Text[pos + length]) & 0xC0) == 0x80)
                ++length;
            // The column after this character; a tab leads to the next tab stop. What ends before
            // the row's first column is stepped over without being drawn.
            const int next = c == '\t' ? ((column - 1) / tabWidth + 1) * tabWidth + 1 : column + 1;
            if (next > row.StartColumn) {
                if (start < 0)
                    start = std::max(column, row.StartColumn);
                if (c == '\t') {
                    // A tab across the edge of a row is divided. With a tab width of 8, one from
                    // column 73 to 80 gives 4 blanks to a row whose end is 77, and the other 4 to
                    // the row starting there.
                    text +=
                        QString(std::min(next, row.EndColumn) - std::max(column, row.StartColumn), QLatin1Char(' '));
                } else {
                    text += QString::fromUtf8(token.Text.data() + pos, static_cast<qsizetype>(length));
                    blank = blank && c == ' ';
                }
            }
            pos += length;
            column = next;
        }
        if (start < 0)
            continue;
        // Without highlighting there is no attribute, so the text is plain black. With
        // highlighting but no colours, bold, italic and the like remain.
        const TSynHighlighterAttributes* attr = Highlight ? token.Attribute : nullptr;
        TRun run;
        run.Start = start;
        run.End = std::min(column, row.EndColumn);
        run.Style = attr ? attr->Style() & 15 : 0;
        run.Fore = attr && Colors ? Rgb(attr->Foreground(), 0x000000) : QColor(Qt::black);
        if (attr && Colors && attr->Background() != clNone) {
            // White counts as no background, which spares a fill and lets the run be joined with
            // its neighbours.
            const QColor back = Rgb(attr->Background(), 0xFFFFFF);
            if (back != Qt::white)
                run.Back = back;
        }
        // Only runs that touch and have no background are joined. Blanks look alike in any font
        // style or colour on this grid, so they may join a differing run, but not an underlined or
        // struck out one, whose line would extend through them.
        if (!runs.empty() && !runs.back().Back.isValid() && !run.Back.isValid() && runs.back().End == run.Start &&
            ((blank && !(runs.back().Style & (fsUnderline | fsStrikeOut))) ||
             (runs.back().Style == run.Style && runs.back().Fore == run.Fore))) {
            runs.back().Text += text;
            runs.back().End = run.End;
            continue;
        }
        run.Text = std::move(text);
        runs.push_back(std::move(run));
    }
    // These starting values match no run, so the first one sets its font and pen whatever the line
    // number or the previous row left in the painter.
    int font = -1;
    QColor pen;
    for (const TRun& run : runs) {
        // Each run starts at its own grid column, so differences between a font's real advance and
        // the cell width do not add up across runs.
        const double x = textLeft + (run.Start - row.StartColumn) * g.charWidth;
        if (run.Back.isValid())
            painter.fillRect(QRectF(x, y, (run.End - run.Start) * g.charWidth, g.lineHeight), run.Back);
        if (run.Style != font) {
            painter.setFont(styledFonts[static_cast<size_t>(run.Style)]);
            font = run.Style;
        }
        if (run.Fore != pen) {
            painter.setPen(run.Fore);
            pen = run.Fore;
        }
        painter.drawText(QPointF(x, y + g.ascent), run.Text);
    }
}

void TSynEditPrint::PaintHeaderFooter(QPainter& painter, const TSynHeaderFooter& part, const THFLayout& layout,
                                      bool header, int page) {
    const int lines = part.LineCount();
    if (lines == 0)
        return;
    const double internal = Margins.HFInternalMargin * g.dpmY;
    const double height = layout.Height;
    // The top of the first text line; the frame begins one inner margin above it. The footer is
    // reckoned upwards from the bottom of the page.
    const double top =
        header ? Margins.Header * g.dpmY + internal : g.pageHeight - Margins.Footer * g.dpmY - internal - height;
    const double left = LeftEdge(page);
    const double right = RightEdge(page);
    const QRectF frame(left, top - internal, right - left, height + 2 * internal);
    painter.save();
    // The shading comes before box, line and text, because later painting covers it.
    if (part.FrameTypes & ftShaded)
        painter.fillRect(frame, shadeColor);
    // A pen of 0.2 mm, but no thinner than one dot.
    painter.setPen(QPen(Qt::black, std::max(1.0, 0.2 * g.dpmY)));
    if (part.FrameTypes & ftBox)
        painter.drawRect(frame);
    if (part.FrameTypes & ftLine) {
        // The line lies on the side facing the document: below a header, above a footer.
        const double lineY = header ? frame.bottom() : frame.top();
        painter.drawLine(QPointF(frame.left(), lineY), QPointF(frame.right(), lineY));
    }
    // On even pages left and right items change places; centred ones stay.
    const bool swap = part.MirrorPosition && page % 2 == 0;
    const double textLeft = left + Margins.LeftHFTextIndent * g.dpmX;
    const double textRight = right - Margins.RightHFTextIndent * g.dpmX;
    // Each line starts where the one before ends: heights of 10 and 12 put the second line at top
    // + 10 and a third at top + 22.
    std::vector<double> lineTop(static_cast<size_t>(lines), top);
    for (size_t line = 1; line < lineTop.size(); ++line)
        lineTop[line] = lineTop[line - 1] + layout.LineHeight[line - 1];
    for (size_t i = 0; i < part.Items.size(); ++i) {
        const THeaderFooterItem& item = part.Items[i];
        if (item.LineNumber < 1)
            continue;
        const auto line = static_cast<size_t>(item.LineNumber - 1);
        // The macros are expanded before measuring, since right and centre alignment depend on the
        // width of the final text.
        const QString text = QString::fromStdString(ExpandMacros(item.Text, page, pageCount));
        const double width = layout.Metrics[i].horizontalAdvance(text);
        THeaderFooterAlign alignment = item.Alignment;
        if (swap && alignment != THeaderFooterAlign::Center)
            alignment = alignment == THeaderFooterAlign::Left ? THeaderFooterAlign::Right : THeaderFooterAlign::Left;
        const double x = alignment == THeaderFooterAlign::Left    ? textLeft
                         : alignment == THeaderFooterAlign::Right ? textRight - width
                                                                  : (textLeft + textRight - width) / 2;
        painter.setFont(layout.Fonts[i]);
        painter.setPen(Rgb(item.Font.Color, 0x000000));
        painter.drawText(QPointF(x, lineTop[line] + layout.LineAscent[line]), text);
    }
    painter.restore();
}
