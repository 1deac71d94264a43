#pragma once
// Finds a fixed text in a file's bytes for Find in Files, with or without ASCII case (only a-z and A-Z are one
// letter; every other byte is compared as it is). Thirty-two places are tried at a time by the text's first and
// last bytes, and only where both agree is the rest compared; the line feeds before a hit are counted sixty-four bytes
// at a time.
#include <cstddef>
#include <string>
#include <string_view>

class TFixedTextFinder {
public:
    TFixedTextFinder(std::string text, bool caseSensitive);

    // The offset of the first occurrence that starts at or after from; std::string_view::npos when there is none.
    size_t Find(std::string_view haystack, size_t from) const;

private:
    bool SameAt(const char* at) const;

    // Upper-cased (a-z only) when the case does not count.
    std::string text;
    bool caseSensitive;
};

// The line feeds in [begin, end).
size_t CountLineFeeds(const char* begin, const char* end);
