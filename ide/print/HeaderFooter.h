#pragma once
// The printed header and footer: lines of items, each item with its text (macros still in it), font, alignment
// and line number, and the frame drawn around them. FillHeaderFooter makes the items of one rich-text line,
// splitting it at the alignment marks.
#include "RichText.h"

#include <string>
#include <vector>

enum class THeaderFooterAlign { Left, Center, Right };

// Frame parts (a set).
enum TFrameType : int { ftLine = 1, ftBox = 2, ftShaded = 4 };
using TFrameTypes = int;

struct THeaderFooterItem {
    std::string Text;
    TRichFont Font;
    int LineNumber = 1; // 1-based
    THeaderFooterAlign Alignment = THeaderFooterAlign::Left;
    friend bool operator==(const THeaderFooterItem&, const THeaderFooterItem&) = default;
};

class TSynHeaderFooter {
public:
    std::vector<THeaderFooterItem> Items;
    // The pack's defaults: the header framed by a box, the footer by a line.
    TFrameTypes FrameTypes = ftLine;
    // On even pages left and right items change places (with mirrored margins).
    bool MirrorPosition = false;
    TRichFont DefaultFont = [] {
        TRichFont font;
        font.Name = "Arial";
        font.HalfPoints = 20; // a character height of 13 pixels at 96 dpi
        return font;
    }();

    void Clear() { Items.clear(); }
    void Add(std::string text, const TRichFont& font, THeaderFooterAlign alignment, int lineNumber);
    // The highest line number of an item (0 without items).
    int LineCount() const;
};

// Replaces the target's items by those of the document's lines: line i (0-based) gives items with line number
// i + 1 in the font of that whole line; "$RIGHT$" and "$CENTER$" start right-aligned and centred parts, the
// text before the first mark is left-aligned; empty parts count too.
void FillHeaderFooter(const TRichText& text, TSynHeaderFooter& target);
