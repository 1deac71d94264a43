/*
 * Text helpers that work byte by byte and change the case of ASCII letters only, so UTF-8
 * sequences pass through intact. The prefix and suffix tests go through SameText to CompareText,
 * which keeps one folding rule for all comparisons. No state is shared between calls. TrimView
 * returns a view into the caller's text, which must outlive it; the other text results are copies.
 */
#include "AsciiText.h"

#include <charconv>

std::string UpperCaseAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = UpCaseAscii(c);
    return r;
}

std::string LowerCaseAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

int CompareText(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Comparing as unsigned puts bytes of 128 and above after ASCII on every platform. Folding
        // to upper case also places '_' after the letters: "a_" sorts behind "ab".
        unsigned char x = static_cast<unsigned char>(UpCaseAscii(a[i]));
        unsigned char y = static_cast<unsigned char>(UpCaseAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With the common part equal, the shorter text sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view s, std::string_view suffix) {
    // The size test must come first, because the subtraction would wrap around for a suffix longer
    // than the text.
    return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    // The b < e test ends the scan on a text of blanks only, which gives an empty view.
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}

std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::optional<int32_t> ParseInt(std::string_view s) {
    bool negative = false;
    // The sign comes before the base prefix: "-$10" is -16, while "$-10" is refused because
    // from_chars takes no sign for an unsigned value.
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Catches the empty text as well as a lone sign, "$" or "0x".
    if (s.empty())
        return std::nullopt;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    // Digits must reach the end of the text, so "12a" fails, as does a number too large for 64
    // bits.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if (base == 16) {
        // Hexadecimal names the 32 bits directly: $FFFFFFFF is -1.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
        int32_t bits = static_cast<int32_t>(static_cast<uint32_t>(value));
        return negative ? -bits : bits;
    }
    // The negative range is one larger. 2147483648 has no positive 32-bit form, so the negation
    // below is done in 64 bits.
    if (negative ? value > 2147483648ull : value > 2147483647ull)
        return std::nullopt;
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

std::vector<std::string> SplitText(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            // The rest is added even when empty, so n separators give n + 1 pieces: "a,,b," splits
            // into "a", "", "b" and "".
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::string JoinText(const std::vector<std::string>& parts, std::string_view sep) {
    std::string r;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            r += sep;
        r += parts[i];
    }
    return r;
}

std::string ReplaceAll(std::string_view s, std::string_view what, std::string_view with) {
    // An empty pattern would be found at the same place forever.
    if (what.empty())
        return std::string(s);
    std::string r;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(what, start);
        if (at == std::string_view::npos)
            break;
        r.append(s.substr(start, at - start));
        r.append(with);
        // The search resumes behind the match in the source, so inserted text is not searched
        // again: replacing "a" by "aa" in "aba" ends with "aabaa".
        start = at + what.size();
    }
    r.append(s.substr(start));
    return r;
}
