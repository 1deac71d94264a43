#pragma once
// The print object: lays the lines of an edit model out on pages of any paged device (a printer, a PDF file,
// the preview) and paints them with the header and footer. Margins are in millimetres from the paper's edges;
// the text uses the given font and the model's tab width and highlighter.
#include "HeaderFooter.h"
#include "SynEditModel.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

struct TSynEditPrintMargins {
    double Left = 25, Right = 15, Top = 25, Bottom = 25;
    // Distances of the header's top and the footer's bottom from the paper's edges.
    double Header = 15, Footer = 15;
    double LeftHFTextIndent = 2, RightHFTextIndent = 2;
    // Room between the header or footer text and its frame.
    double HFInternalMargin = 0.5;
    // On even pages the left and right margins change places.
    bool MirrorMargins = false;
};

class TSynEditPrint {
public:
    TSynEditPrint();

    // What is printed: the lines, highlighter and tab width of the model (not owned).
    TSynEditModel* SynEdit = nullptr;
    QFont Font{"monospace", 10};
    std::string Title;
    TSynHeaderFooter Header;
    TSynHeaderFooter Footer;
    TSynEditPrintMargins Margins;
    bool LineNumbers = false;
    bool Highlight = true;
    bool Colors = true;
    bool Wrap = true;
    int Copies = 1;
    // What "$DATE$" and "$TIME$" show; the current time when invalid.
    QDateTime Now;

    // Lays the text out for the device (its page size and resolution; the device's own margins are set to 0)
    // and returns the number of pages (at least 1).
    int PageCount(QPagedPaintDevice& device);
    // Prints pages first..last (1-based; last -1 for the last page) on the device; false when the device cannot
    // be painted on.
    bool Print(QPagedPaintDevice& device, int first = 1, int last = -1);

    // A header or footer line with the macros replaced in one pass (the result is not expanded again).
    std::string ExpandMacros(const std::string& text, int page, int pageCount) const;

private:
    struct TRow {
        int Line;        // 1-based line of the model
        int StartColumn; // first display column of the row (wrapped lines start further right)
        int EndColumn;   // one past the last display column
    };
    struct TGeometry {
        double dpmX = 1, dpmY = 1; // device pixels per millimetre
        double pageWidth = 0, pageHeight = 0;
        double lineHeight = 1, charWidth = 1, ascent = 0;
        double numbersWidth = 0;
        double textTop = 0, textBottom = 0;
        int columns = 1;
        int rowsPerPage = 1;
    };

    void Layout(QPaintDevice& device);
    double LeftEdge(int page) const;
    double RightEdge(int page) const;
    // The fonts and line heights of a header or footer on the device, made once per layout.
    struct THFLayout {
        std::vector<QFont> Fonts;           // per item
        std::vector<QFontMetricsF> Metrics; // per item
        std::vector<double> LineHeight, LineAscent;
        double Height = 0;
    };
    static THFLayout LayOutHeaderFooter(const TSynHeaderFooter& part, QPaintDevice& device);
    void PaintPage(QPainter& painter, int page);
    void PaintHeaderFooter(QPainter& painter, const TSynHeaderFooter& part, const THFLayout& layout, bool header,
                           int page);
    void PaintRow(QPainter& painter, const TRow& row, double y, int page);

    TGeometry g;
    std::vector<TRow> rows;
    int pageCount = 1;
    std::vector<TSynEditModel::TSynToken> tokens;
    THFLayout headerLayout, footerLayout;
    std::array<QFont, 16> styledFonts; // the font with each combination of the four style bits
};

// The fonts of rich text and of the print object.
QFont RichFontToQFont(const TRichFont& font);
TRichFont QFontToRichFont(const QFont& font, TColor color);
