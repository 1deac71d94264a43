/*
 * Rewrites texts between the form the user types and the form that is used, in two separate parts.
 * A search text is expanded into a pattern by one pass over the whole string for each building
 * block. A replace text is unescaped for use and escaped again for display, so a new replace
 * escape has to be added to both directions.
 */
#include "SearchEscapes.h"

#include <utility>

std::string ReplaceUnescaped(const std::string& text, const std::string& escape, const std::string& expansion) {
    std::string out = text;
    size_t pos = 0;
    while ((pos = out.find(escape, pos)) != std::string::npos) {
        // With the escape "\L", the text "\\L" is found at position 1, has a backslash before it
        // and stays as typed.
        if (pos > 0 && out[pos - 1] == '\\') {
            pos += escape.size();
            continue;
        }
        out.replace(pos, escape.size(), expansion);
        // Going on behind the insertion keeps the loop finite even if an expansion contains its
        // own escape.
        pos += expansion.size();
    }
    return out;
}

std::string ExpandSearchPattern(const std::string& text, bool crBeforeDollar) {
    std::string pattern = text;
    if (crBeforeDollar) {
        std::string out;
        for (size_t i = 0; i < pattern.size(); ++i) {
            // "end$" becomes "end\r$", where "\r" is a backslash and an r for the
            // regular-expression library to read; "\$" stays as it is.
            if (pattern[i] == '$' && (i == 0 || pattern[i - 1] != '\\'))
                out += "\\r";
            out += pattern[i];
        }
        pattern = out;
    }
    // Each pass also sees what the earlier ones inserted, so an expansion must not contain the
    // escape of a later row. None of these does.
    static const std::pair<const char*, const char*> escapes[] = {
        {"\\L", "\\r\\n"},
        {"\\P", "[ \\r\\t\\n\\f]+"},
        {"\\I", "[a-zA-Z_][a-zA-Z0-9_]*"},
        {"\\H", "[+-]?0[xX][a-fA-F0-9]+(u|U|l|L)?"},
        {"\\O", "[+-]?0[0-9]+(u|U|l|L)?"},
        {"\\D", "[+-]?[0-9]+(u|U|l|L)?"},
        {"\\F", "[+-]?[0-9]*\\.[0-9]+([Ee][+-]?[0-9]+)?(f|F|l|L)?"},
        {"\\N", "[0-9]"},
        {"\\C", "'(\\\\.|[^\\\\\\n'])+'"},
        {"\\S", "\\\"(\\\\.|[^\\\\\"])*\\\""},
    };
    for (const auto& [escape, expansion] : escapes)
        pattern = ReplaceUnescaped(pattern, escape, expansion);
    return pattern;
}

namespace {

// Typed backslash, backslash, n: the first backslash is copied, then the pair behind it is found
// with a backslash before it, so only the letter is added and a literal backslash-n remains.
std::string Unescape(const std::string& text, char letter, const std::string& value) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == letter) {
            // A backslash before it goes; the two characters stay.
            if (!out.empty() && out.back() == '\\' && i > 0 && text[i - 1] == '\\') {
                out.back() = '\\';
                out += letter;
            } else {
                out += value;
            }
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::string ReplaceTextFromTyped(const std::string& typed) {
    return Unescape(Unescape(typed, 'n', "\r\n"), 't', "\t");
}

std::string EscapeReplaceText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\t') {
            // Line breaks count only as a CR LF pair; a lone CR or LF is copied unchanged.
            out += "\\t";
        } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            // Only a backslash before n or t is doubled, since no other pair is read as an escape:
            // "a\b" is shown as it is.
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}
