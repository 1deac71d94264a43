#include "SourceKindScanner.h"

#include <array>

namespace {

// The scanner takes, at each position, the longest text one of its rules matches (the first rule on a tie):
// a string literal, a comment, or blanks followed by an entry point name and "(". Anything else moves on
// by one character.

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the string literal at pos (an optional L, then "..."), or 0 when none stands there: an escape the
// literal rule does not know, or a line feed before the closing quote, means no literal.
size_t StringLiteralLength(std::string_view s, size_t pos) {
    size_t i = pos;
    if (i < s.size() && s[i] == 'L')
        ++i;
    if (i >= s.size() || s[i] != '"')
        return 0;
    ++i;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"')
            return i + 1 - pos;
        if (c == '\n')
            return 0;
        if (c != '\\') {
            ++i;
            continue;
        }
        if (i + 1 >= s.size())
            return 0;
        char e = s[i + 1];
        static constexpr std::string_view simple = "\n\"'?\\abfnrtv";
        if (simple.find(e) != std::string_view::npos || IsOctal(e)) {
            i += 2;
        } else if ((e == 'x' || e == 'X') && i + 2 < s.size() && IsHex(s[i + 2])) {
            i += 3;
        } else {
            return 0;
        }
    }
    return 0;
}

enum class TEntryKind { Console, Gui, Dll };

struct TEntryName {
    std::string_view name;
    TEntryKind kind;
};

constexpr std::array<TEntryName, 8> entryNames = {{
    {"main", TEntryKind::Console},
    {"wmain", TEntryKind::Console},
    {"_tmain", TEntryKind::Console},
    {"WinMain", TEntryKind::Gui},
    {"wWinMain", TEntryKind::Gui},
    {"_tWinMain", TEntryKind::Gui},
    {"DllMain", TEntryKind::Dll},
    {"DllEntryPoint", TEntryKind::Dll},
}};

// At a blank: the length of blanks, an entry name, blanks and "(", or 0.
size_t EntryPointLength(std::string_view s, size_t pos, TEntryKind& kind) {
    size_t i = pos;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    for (const TEntryName& entry : entryNames) {
        if (s.substr(i, entry.name.size()) != entry.name)
            continue;
        size_t j = i + entry.name.size();
        while (j < s.size() && IsBlank(s[j]))
            ++j;
        if (j < s.size() && s[j] == '(') {
            kind = entry.kind;
            return j + 1 - pos;
        }
    }
    return 0;
}

} // namespace

std::string ReadAsTextMode(std::string_view bytes) {
    size_t end = bytes.find('\x1a');
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text.push_back(bytes[i]);
    }
    return text;
}

TEntryCounts ScanSource(std::string_view s) {
    TEntryCounts counts;
    size_t pos = 0;
    while (pos < s.size()) {
        char c = s[pos];
        if (c == '"' || (c == 'L' && pos + 1 < s.size() && s[pos + 1] == '"')) {
            size_t length = StringLiteralLength(s, pos);
            pos += length ? length : 1;
        } else if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
            // A block comment ends at "*/" or at the end of the text.
            size_t end = s.find("*/", pos + 2);
            pos = end == std::string_view::npos ? s.size() : end + 2;
        } else if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '/') {
            // A line comment ends before its line feed, which may then stand before a name on the next line.
            // One on the last line without a line feed is a comment all the same.
            size_t end = s.find('\n', pos + 2);
            pos = end == std::string_view::npos ? s.size() : end;
        } else if (IsBlank(c)) {
            TEntryKind kind;
            size_t length = EntryPointLength(s, pos, kind);
            if (length) {
                ++(kind == TEntryKind::Console ? counts.consoleCount
                   : kind == TEntryKind::Gui   ? counts.guiCount
                                               : counts.dllCount);
                pos += length;
            } else {
                ++pos;
            }
        } else {
            ++pos;
        }
    }
    return counts;
}

TSourceKind SourceKindOf(const TEntryCounts& counts) {
    if (counts.consoleCount > 0)
        return SOURCE_KIND_CUI;
    if (counts.guiCount > 0)
        return SOURCE_KIND_GUI;
    if (counts.dllCount > 0)
        return SOURCE_KIND_DLL;
    return SOURCE_KIND_NONE;
}
