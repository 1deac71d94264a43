#pragma once
// The one rule for comparing names without regard to case: bytes compared after mapping 'a'-'z' to 'A'-'Z'
// only. Plus the small text conversions every module needs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline char UpCaseAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperCaseAscii(std::string_view s);
std::string LowerCaseAscii(std::string_view s);

// <0, 0, >0 like strcmp, after folding ASCII letters.
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}
bool StartsWithText(std::string_view s, std::string_view prefix);
bool EndsWithText(std::string_view s, std::string_view suffix);

// Functor for ordered containers keyed without regard to case.
struct TTextLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

// Blanks are all bytes from 1 to 32 (bytes of 128 and above never are).
inline bool IsBlank(char c) {
    return c > 0 && static_cast<unsigned char>(c) <= 32;
}
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// A whole text as a number: an optional sign, then decimal digits, or hexadecimal after "$" or "0x".
// Blanks around it are not allowed. Empty when the text is no number or does not fit in 32 bits.
std::optional<int32_t> ParseInt(std::string_view s);
inline int32_t StrToIntDef(std::string_view s, int32_t deflt) {
    return ParseInt(s).value_or(deflt);
}

// Splits at every occurrence of sep; "" gives one empty piece.
std::vector<std::string> SplitText(std::string_view s, char sep);
std::string JoinText(const std::vector<std::string>& parts, std::string_view sep);

// Replaces every occurrence of what (not empty) by with, left to right, in one pass.
std::string ReplaceAll(std::string_view s, std::string_view what, std::string_view with);

// Appends a code point (at most U+10FFFF) as UTF-8. Inline: text loading calls it for every byte.
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
