/*
 * Turns a character index, byte offset or display column of a line into a nearby mark, from which
 * a short walk finds the exact place. Build sets a mark every Step characters, and the three At
 * functions look the marks up. A plain line, ASCII without tabs, stores no marks because its three
 * numbers are equal, and Edited can then keep it current without a rebuild.
 */
#include "SynLineColumns.h"

#include "SynUtf8.h"

#include <algorithm>

void TSynLineColumns::Build(std::string_view text, int tabWidth) {
    size = text.size();
    marks.clear();
    tabs = text.find('\t') != std::string_view::npos;
    chars = SynUtf8::CharCount(text);
    ascii = chars == size;
    if (Plain())
        return;
    const size_t tab = static_cast<size_t>(std::max(1, tabWidth));
    marks.reserve(chars / Step + 1);
    size_t display = 0;
    size_t index = 0;
    for (size_t pos = 0; pos < size; ++index) {
        if (index % Step == 0)
            marks.push_back({static_cast<uint32_t>(pos), display});
        const char c = text[pos++];
        while (pos < size && SynUtf8::IsContinuation(static_cast<unsigned char>(text[pos])))
            ++pos;
        // A tab moves to the next multiple of the tab width: with width 4, display 5 becomes (5 /
        // 4 + 1) * 4 = 8.
        display = c == '\t' ? (display / tab + 1) * tab : display + 1;
    }
}

bool TSynLineColumns::Edited(size_t removed, std::string_view inserted) {
    if (!Plain() || removed > size || inserted.find('\t') != std::string_view::npos ||
        SynUtf8::CharCount(inserted) != inserted.size())
        return false;
    size = size - removed + inserted.size();
    chars = size;
    return true;
}

TSynLineColumns::TMark TSynLineColumns::AtChar(size_t charIndex) const {
    if (Plain()) {
        const size_t at = std::min(charIndex, size);
        return {at, at, at};
    }
    if (marks.empty())
        return {};
    // Character 600 gives 600 / 256 = 2, the mark of character 512; an index past the end gets the
    // last mark.
    const size_t k = std::min(charIndex / Step, marks.size() - 1);
    return {k * Step, marks[k].Byte, marks[k].Display};
}

TSynLineColumns::TMark TSynLineColumns::AtByte(size_t byteOffset) const {
    if (Plain()) {
        const size_t at = std::min(byteOffset, size);
        return {at, at, at};
    }
    const auto after =
        std::upper_bound(marks.begin(), marks.end(), byteOffset, [](size_t b, const TStored& m) { return b < m.Byte; });
    // upper_bound finds the first mark past the offset, so the one before it is the last at or
    // before it.
    if (after == marks.begin())
        return {};
    const size_t k = static_cast<size_t>(after - marks.begin()) - 1;
    return {k * Step, marks[k].Byte, marks[k].Display};
}

TSynLineColumns::TMark TSynLineColumns::AtDisplay(size_t display) const {
    if (Plain()) {
        const size_t at = std::min(display, size);
        return {at, at, at};
    }
    const auto after =
        std::upper_bound(marks.begin(), marks.end(), display, [](size_t d, const TStored& m) { return d < m.Display; });
    if (after == marks.begin())
        return {};
    const size_t k = static_cast<size_t>(after - marks.begin()) - 1;
    return {k * Step, marks[k].Byte, marks[k].Display};
}
