/*
 * Turns rich-text lines into header or footer items by cutting each line at its alignment marks.
 * FillHeaderFooter replaces the items through Add, and LineCount derives the number of lines from
 * them.
 */
#include "HeaderFooter.h"

#include <algorithm>

void TSynHeaderFooter::Add(std::string text, const TRichFont& font, THeaderFooterAlign alignment, int lineNumber) {
    Items.push_back(THeaderFooterItem{std::move(text), font, lineNumber, alignment});
}

int TSynHeaderFooter::LineCount() const {
    int count = 0;
    for (const THeaderFooterItem& item : Items)
        count = std::max(count, item.LineNumber);
    return count;
}

void FillHeaderFooter(const TRichText& text, TSynHeaderFooter& target) {
    static const std::string right = "$RIGHT$", center = "$CENTER$";
    target.Clear();
    for (size_t i = 0; i < text.Lines.size(); ++i) {
        const TRichLine& line = text.Lines[i];
        const std::string content = line.Text();
        const int number = static_cast<int>(i) + 1;
        size_t pos = 0;
        THeaderFooterAlign alignment = THeaderFooterAlign::Left;
        for (;;) {
            const size_t r = content.find(right, pos);
            const size_t c = content.find(center, pos);
            if (r == std::string::npos && c == std::string::npos)
                break;
            // The nearer mark wins. "A$RIGHT$B" has its mark at 1, which gives "A" left-aligned;
            // the search goes on at 8 and leaves "B" for the right.
            const bool isRight = c == std::string::npos || (r != std::string::npos && r < c);
            const size_t mark = isRight ? r : c;
            target.Add(content.substr(pos, mark - pos), line.Font, alignment, number);
            pos = mark + (isRight ? right.size() : center.size());
            alignment = isRight ? THeaderFooterAlign::Right : THeaderFooterAlign::Center;
        }
        // The rest is added even when empty, so an empty line still has an item and counts in
        // LineCount.
        target.Add(content.substr(pos), line.Font, alignment, number);
    }
}
