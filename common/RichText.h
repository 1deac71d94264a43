#pragma once
// A small rich-text (RTF) subset: the header and footer files of printing and the coloured text of saved
// consoles. What it keeps: lines of runs, each run with a font (name, size, bold, italic, underline) and a text
// colour. Reading knows the font and colour tables and \f \fs \b \i \ul \cf \par \line \tab \'hh \uN; every
// other control word is ignored and every other destination group skipped. Writing gives a document that this
// reader (and the usual word processors) read back to the same lines.
#include "Colors.h"

#include <string>
#include <string_view>
#include <vector>

// Appends UTF-8 text to an RTF document: braces and backslashes escaped, tabs as \tab, other control
// characters dropped, every character above ASCII as \uN? (surrogate pairs beyond the BMP), and each byte that is
// no UTF-8 as a lone low surrogate from \u-9088? (U+DC80) on, which this reader turns back into the byte.
void AppendRtfText(std::string& out, std::string_view text);

struct TRichFont {
    std::string Name = "Arial";
    int HalfPoints = 20; // size in half points, as \fs gives it
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TColor Color = clNone; // clNone: the automatic (default) colour
    friend bool operator==(const TRichFont&, const TRichFont&) = default;
};

struct TRichRun {
    std::string Text; // UTF-8, no line breaks (as read: no control character but the tab)
    TRichFont Font;
    friend bool operator==(const TRichRun&, const TRichRun&) = default;
};

// A line: a paragraph, or the part of one up to a \line break.
struct TRichLine {
    std::vector<TRichRun> Runs;
    // The font that is in effect where the line starts (its first run's font; for an empty line the font
    // that was set there).
    TRichFont Font;
    std::string Text() const;
    friend bool operator==(const TRichLine&, const TRichLine&) = default;
};

class TRichText {
public:
    std::vector<TRichLine> Lines;

    // Parses a document. False (error says where) when the text is not RTF ("{\rtf" missing) or its groups do
    // not close; the lines are then left empty.
    bool Read(std::string_view rtf, std::string* error = nullptr);
    // The document; lines become paragraphs. Reading it back gives the same text in the same fonts: runs without
    // text are left out (a line without text keeps its own font), and neighbouring runs of one font read as one.
    std::string Write() const;

    // Whole-file forms; the error names the file. Saving writes atomically.
    bool LoadFromFile(const std::string& path, std::string* error = nullptr);
    bool SaveToFile(const std::string& path, std::string* error = nullptr) const;

    // Appends text in a font; '\n' starts a new line ('\r' is dropped). Adjacent runs of one font merge.
    void Append(std::string_view text, const TRichFont& font);
    // A document of plain lines in one font.
    static TRichText FromLines(const std::vector<std::string>& lines, const TRichFont& font);
};
