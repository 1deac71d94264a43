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

QColor Rgb(TColor color, uint32_t fallback) {
    const uint32_t rgb = ColorToRgb(color, fallback);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Display columns of a line with tabs expanded.
int DisplayLength(std::string_view text, int tabWidth) {
    int column = 1;
    for (char c : text) {
        if (c == '\t')
            column = ((column - 1) / tabWidth + 1) * tabWidth + 1;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++column;
    }
    return column - 1;
}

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
    result.setPointSizeF(std::max(1, font.HalfPoints) / 2.0);
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    return result;
}

TRichFont QFontToRichFont(const QFont& font, TColor color) {
    TRichFont result;
    result.Name = font.family().toStdString();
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

std::string TSynEditPrint::ExpandMacros(const std::string& text, int page, int count) const {
    const QDateTime now = Now.isValid() ? Now : QDateTime::currentDateTime();
    const std::pair<const char*, std::string> macros[] = {
        {"$PAGENUM$", std::to_string(page)},
        {"$PAGECOUNT$", std::to_string(count)},
        {"$TITLE$", Title},
        {"$DATE$", QLocale::system().toString(now.date(), QLocale::ShortFormat).toStdString()},
        {"$TIME$", QLocale::system().toString(now.time(), QLocale::LongFormat).toStdString()},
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
                out += value;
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

double TSynEditPrint::HeaderFooterHeight(const TSynHeaderFooter& part, QPaintDevice& device) const {
    double height = 0;
    for (int line = 1; line <= part.LineCount(); ++line) {
        double lineHeight = 0;
        for (const THeaderFooterItem& item : part.Items)
            if (item.LineNumber == line)
                lineHeight = std::max(lineHeight, QFontMetricsF(RichFontToQFont(item.Font), &device).height());
        if (lineHeight == 0)
            lineHeight = QFontMetricsF(RichFontToQFont(part.DefaultFont), &device).height();
        height += lineHeight;
    }
    return height;
}

void TSynEditPrint::Layout(QPaintDevice& device) {
    g = TGeometry{};
    g.dpmX = device.logicalDpiX() / 25.4;
    g.dpmY = device.logicalDpiY() / 25.4;
    g.pageWidth = device.width();
    g.pageHeight = device.height();
    const QFontMetricsF metrics(Font, &device);
    g.lineHeight = std::max(1.0, metrics.lineSpacing());
    g.charWidth = std::max(0.1, metrics.horizontalAdvance(QLatin1Char('M')));
    g.ascent = metrics.ascent();
    const int lineCount = SynEdit ? SynEdit->LineCount() : 0;
    g.numbersWidth = LineNumbers ? (Digits(std::max(1, lineCount)) + 1) * g.charWidth : 0;

    const double internal = Margins.HFInternalMargin * g.dpmY;
    g.textTop = Margins.Top * g.dpmY;
    const double headerHeight = HeaderFooterHeight(Header, device);
    if (headerHeight > 0)
        g.textTop = std::max(g.textTop, Margins.Header * g.dpmY + headerHeight + 3 * internal);
    g.textBottom = g.pageHeight - Margins.Bottom * g.dpmY;
    const double footerHeight = HeaderFooterHeight(Footer, device);
    if (footerHeight > 0)
        g.textBottom = std::min(g.textBottom, g.pageHeight - Margins.Footer * g.dpmY - footerHeight - 3 * internal);
    const double textWidth = (g.pageWidth - (Margins.Left + Margins.Right) * g.dpmX) - g.numbersWidth;
    g.columns = std::max(1, static_cast<int>(std::floor(textWidth / g.charWidth)));
    g.rowsPerPage = std::max(1, static_cast<int>(std::floor((g.textBottom - g.textTop) / g.lineHeight)));

    rows.clear();
    const int tabWidth = SynEdit ? std::max(1, SynEdit->TabWidth()) : 8;
    for (int line = 1; line <= lineCount; ++line) {
        const int length = DisplayLength(SynEdit->LineText(line), tabWidth);
        if (!Wrap || length <= g.columns) {
            rows.push_back(TRow{line, 1, length + 1});
            continue;
        }
        for (int start = 1; start <= length; start += g.columns)
            rows.push_back(TRow{line, start, std::min(length + 1, start + g.columns)});
    }
    pageCount = std::max(1, static_cast<int>((rows.size() + static_cast<size_t>(g.rowsPerPage) - 1) /
                                             static_cast<size_t>(g.rowsPerPage)));
}

int TSynEditPrint::PageCount(QPagedPaintDevice& device) {
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    Layout(device);
    return pageCount;
}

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
    last = last < 0 ? pageCount : std::min(last, pageCount);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool started = false;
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
    PaintHeaderFooter(painter, Header, true, page);
    const size_t begin = static_cast<size_t>(page - 1) * static_cast<size_t>(g.rowsPerPage);
    const size_t end = std::min(rows.size(), begin + static_cast<size_t>(g.rowsPerPage));
    double y = g.textTop;
    int tokensOf = 0;
    for (size_t i = begin; i < end; ++i) {
        if (rows[i].Line != tokensOf) {
            SynEdit->GetLineTokens(rows[i].Line, tokens);
            tokensOf = rows[i].Line;
        }
        PaintRow(painter, rows[i], y, page);
        y += g.lineHeight;
    }
    PaintHeaderFooter(painter, Footer, false, page);
}

void TSynEditPrint::PaintRow(QPainter& painter, const TRow& row, double y, int page) {
    const double left = LeftEdge(page);
    const double right = RightEdge(page);
    painter.save();
    painter.setClipRect(QRectF(left, y, right - left, g.lineHeight));
    if (LineNumbers && row.StartColumn == 1) {
        painter.setFont(Font);
        painter.setPen(Qt::black);
        const QString number = QString::number(row.Line);
        const double width = number.size() * g.charWidth;
        painter.drawText(QPointF(left + g.numbersWidth - g.charWidth - width, y + g.ascent), number);
    }
    const double textLeft = left + g.numbersWidth;
    const int tabWidth = std::max(1, SynEdit->TabWidth());
    std::array<std::optional<QFont>, 16> styled;
    int column = 1;
    for (const auto& token : tokens) {
        if (column >= row.EndColumn)
            break;
        QString text;
        int start = -1;
        for (size_t pos = 0; pos < token.Text.size() && column < row.EndColumn;) {
            const unsigned char c = static_cast<unsigned char>(token.Text[pos]);
            size_t length = 1;
            while (pos + length < token.Text.size() &&
                   (static_cast<unsigned char>(token.Text[pos + length]) & 0xC0) == 0x80)
                ++length;
            const int next = c == '\t' ? ((column - 1) / tabWidth + 1) * tabWidth + 1 : column + 1;
            if (column >= row.StartColumn || next > row.StartColumn) {
                if (start < 0)
                    start = std::max(column, row.StartColumn);
                if (c == '\t')
                    text += QString(next - std::max(column, row.StartColumn), QLatin1Char(' '));
                else
                    text += QString::fromUtf8(token.Text.data() + pos, static_cast<qsizetype>(length));
            }
            pos += length;
            column = next;
        }
        if (start < 0)
            continue;
        const TSynHighlighterAttributes* attr = Highlight ? token.Attribute : nullptr;
        const int style = attr ? attr->Style() & 15 : 0;
        if (!styled[static_cast<size_t>(style)]) {
            QFont font = Font;
            font.setBold(style & fsBold);
            font.setItalic(style & fsItalic);
            font.setUnderline(style & fsUnderline);
            font.setStrikeOut(style & fsStrikeOut);
            styled[static_cast<size_t>(style)] = font;
        }
        const double x = textLeft + (start - row.StartColumn) * g.charWidth;
        if (attr && Colors && attr->Background() != clNone) {
            const QColor back = Rgb(attr->Background(), 0xFFFFFF);
            if (back != Qt::white)
                painter.fillRect(QRectF(x, y, (column - start) * g.charWidth, g.lineHeight), back);
        }
        painter.setFont(*styled[static_cast<size_t>(style)]);
        painter.setPen(attr && Colors ? Rgb(attr->Foreground(), 0x000000) : QColor(Qt::black));
        painter.drawText(QPointF(x, y + g.ascent), text);
    }
    painter.restore();
}

void TSynEditPrint::PaintHeaderFooter(QPainter& painter, const TSynHeaderFooter& part, bool header, int page) {
    const int lines = part.LineCount();
    if (lines == 0)
        return;
    QPaintDevice* device = painter.device();
    const double internal = Margins.HFInternalMargin * g.dpmY;
    const double height = HeaderFooterHeight(part, *device);
    const double top =
        header ? Margins.Header * g.dpmY + internal : g.pageHeight - Margins.Footer * g.dpmY - internal - height;
    const double left = LeftEdge(page);
    const double right = RightEdge(page);
    const QRectF frame(left, top - internal, right - left, height + 2 * internal);
    painter.save();
    if (part.FrameTypes & ftShaded)
        painter.fillRect(frame, shadeColor);
    painter.setPen(QPen(Qt::black, std::max(1.0, 0.2 * g.dpmY)));
    if (part.FrameTypes & ftBox)
        painter.drawRect(frame);
    if (part.FrameTypes & ftLine) {
        const double lineY = header ? frame.bottom() : frame.top();
        painter.drawLine(QPointF(frame.left(), lineY), QPointF(frame.right(), lineY));
    }
    const bool swap = part.MirrorPosition && page % 2 == 0;
    double y = top;
    for (int line = 1; line <= lines; ++line) {
        double lineHeight = 0, ascent = 0;
        for (const THeaderFooterItem& item : part.Items)
            if (item.LineNumber == line) {
                const QFontMetricsF metrics(RichFontToQFont(item.Font), device);
                lineHeight = std::max(lineHeight, metrics.height());
                ascent = std::max(ascent, metrics.ascent());
            }
        if (lineHeight == 0)
            lineHeight = QFontMetricsF(RichFontToQFont(part.DefaultFont), device).height();
        for (const THeaderFooterItem& item : part.Items) {
            if (item.LineNumber != line)
                continue;
            const QFont font = RichFontToQFont(item.Font);
            const QString text = QString::fromStdString(ExpandMacros(item.Text, page, pageCount));
            const double width = QFontMetricsF(font, device).horizontalAdvance(text);
            THeaderFooterAlign alignment = item.Alignment;
            if (swap && alignment != THeaderFooterAlign::Center)
                alignment =
                    alignment == THeaderFooterAlign::Left ? THeaderFooterAlign::Right : THeaderFooterAlign::Left;
            const double textLeft = left + Margins.LeftHFTextIndent * g.dpmX;
            const double textRight = right - Margins.RightHFTextIndent * g.dpmX;
            const double x = alignment == THeaderFooterAlign::Left    ? textLeft
                             : alignment == THeaderFooterAlign::Right ? textRight - width
                                                                      : (textLeft + textRight - width) / 2;
            painter.setFont(font);
            painter.setPen(Rgb(item.Font.Color, 0x000000));
            painter.drawText(QPointF(x, y + ascent), text);
        }
        y += lineHeight;
    }
    painter.restore();
}
