/*
 * Splits one line at a time into C-like tokens and gives each a kind that doubles as the index of
 * its attribute. SetLine scans the first token at once, and Next scans the following one from
 * where the last ended, until the start reaches the line's length. The one state that crosses
 * lines is range, which is 1 while a block comment is open; a caller that starts in mid-text has
 * to restore it with SetRange before SetLine.
 */
#include "SynSampleHighlighter.h"

#include <array>
#include <cctype>
#include <string_view>

namespace {

bool IsKeyword(std::string_view word) {
    static constexpr std::array<std::string_view, 32> keywords{
        "auto",   "break",  "case",     "char",   "const",    "continue", "default",  "do",
        "double", "else",   "enum",     "extern", "float",    "for",      "goto",     "if",
        "int",    "long",   "register", "return", "short",    "signed",   "sizeof",   "static",
        "struct", "switch", "typedef",  "union",  "unsigned", "void",     "volatile", "while"};
    for (auto k : keywords)
        if (k == word)
            return true;
    return false;
}

// Bytes from 0x80 up are parts of UTF-8 sequences, so a name with accented letters stays one
// token. The parameter is unsigned because isalnum is undefined for negative values other than
// EOF.
bool IsIdent(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

} // namespace

TSynSampleHighlighter::TSynSampleHighlighter() {
    struct TDef {
        const char* name;
        TColor fg;
        TFontStyles style;
    };
    // Colours are 0x00BBGGRR.
    static constexpr std::array<TDef, tkCount> defs{{{"Identifier", clNone, 0},
                                                     {"Keyword", 0x800000, fsBold},
                                                     {"Comment", 0x008000, fsItalic},
                                                     {"String", 0x0000C0, 0},
                                                     {"Number", 0x808000, 0},
                                                     {"Symbol", 0x400040, 0},
                                                     {"Directive", 0x008080, 0},
                                                     {"Space", clNone, 0}}};
    // The entries must stand in the order of TKind, because GetTokenAttribute looks an attribute
    // up by the kind's number.
    for (const auto& d : defs) {
        auto* a = AddAttribute(std::make_unique<TSynHighlighterAttributes>(d.name));
        a->SetForeground(d.fg);
        a->SetStyle(d.style);
    }
}

void TSynSampleHighlighter::SetLine(const std::string& text, int /*lineIndex*/) {
    line = text;
    // The range is left alone here: it still says whether the line before ended inside a block
    // comment.
    tokenStart = tokenEnd = 0;
    Scan();
}

void TSynSampleHighlighter::Next() {
    tokenStart = tokenEnd;
    Scan();
}

void TSynSampleHighlighter::Scan() {
    const size_t n = line.size();
    size_t p = tokenStart;
    // Next has set the start to the old end, so the token here is empty and its length 0; kind
    // keeps its last value. An empty line also leaves an open comment open.
    if (p >= n)
        return;
    auto c = static_cast<unsigned char>(line[p]);
    if (range == 1) {
        kind = tkComment;
        const size_t close = line.find("*/", p);
        if (close == std::string::npos) {
            tokenEnd = n;
        } else {
            tokenEnd = close + 2;
            range = 0;
        }
        return;
    }
    if (c == ' ' || c == '\t') {
        kind = tkSpace;
        while (p < n && (line[p] == ' ' || line[p] == '\t'))
            ++p;
    } else if (c == '/' && p + 1 < n && line[p + 1] == '/') {
        kind = tkComment;
        p = n;
    } else if (c == '/' && p + 1 < n && line[p + 1] == '*') {
        kind = tkComment;
        const size_t close = line.find("*/", p + 2);
        if (close == std::string::npos) {
            range = 1;
            p = n;
        } else {
            p = close + 2;
        }
    } else if (c == '"' || c == '\'') {
        kind = tkString;
        ++p;
        while (p < n && static_cast<unsigned char>(line[p]) != c) {
            if (line[p] == '\\')
                ++p;
            ++p;
        }
        p = p < n ? p + 1 : n;
    } else if (c == '#' && line.find_first_not_of(" \t") == p) {
        // Only a # with nothing but blanks before it starts a directive, which then takes the rest
        // of the line as one token.
        kind = tkDirective;
        p = n;
    } else if (std::isdigit(c)) {
        kind = tkNumber;
        // Letters and dots are taken along, so 0x1F and 1.5f are each one token.
        while (p < n && (std::isalnum(static_cast<unsigned char>(line[p])) || line[p] == '.'))
            ++p;
    } else if (IsIdent(c)) {
        while (p < n && IsIdent(static_cast<unsigned char>(line[p])))
            ++p;
        kind = IsKeyword(std::string_view(line).substr(tokenStart, p - tokenStart)) ? tkKeyword : tkIdentifier;
    } else {
        kind = tkSymbol;
        ++p;
    }
    tokenEnd = p;
}

std::string TSynSampleHighlighter::GetSampleSource() {
    return "// Syntax Highlighting\nint main(void)\n{\n\treturn 0; /* done */\n}\n";
}
