/*
 * Walks a shell script once from left to right and notes, for each macro, the quoting or
 * here-document it stands in; two further functions put text in single quotes and build the
 * variable reference that fits such a place. The walk keeps a stack of open quotes and backquotes
 * and a queue of here-documents, whose bodies start at the next line break outside quotes. It
 * reports no errors: a script that ends inside a quote or a body still gives the places found.
 */
#include "ShellScript.h"

#include <cstring>

namespace {

// A macro at i: "$(" with a ")" somewhere after it; close receives that ")".
bool MacroAt(std::string_view s, size_t i, size_t& close) {
    if (s.compare(i, 2, "$(") != 0)
        return false;
    close = s.find(')', i + 2);
    return close != std::string_view::npos;
}

// Characters that end a word outside quotes.
bool EndsWord(char c) {
    // strchr also finds the terminating null of its list, so a null character has to be ruled out
    // by itself.
    return std::strchr(" \t\n;&|()<>", c) != nullptr && c != '\0';
}

struct THereDocument {
    // Kept without its quotes and backslashes, as it is compared with whole lines of the body.
    std::string delimiter;
    bool literal = false;   // some part of the delimiter was quoted: the body is not expanded
    bool stripTabs = false; // "<<-": leading tabs of the body's lines do not count
};

// Reads the delimiter word after "<<" (i just after it) and returns where the word ends. A macro in it ends
// the word, so that the macro is still seen by the caller.
size_t ReadHereDocument(std::string_view s, size_t i, std::vector<THereDocument>& pending) {
    THereDocument doc;
    if (i < s.size() && s[i] == '-') {
        doc.stripTabs = true;
        ++i;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    char quote = 0;
    size_t close;
    // Quoted and plain parts join into one delimiter: E'O'F gives EOF with literal set, and \EOF
    // gives the same.
    while (i < s.size() && !MacroAt(s, i, close)) {
        char c = s[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                doc.delimiter += c;
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
            doc.literal = true;
            ++i;
        } else if (c == '\\') {
            doc.literal = true;
            if (i + 1 < s.size())
                doc.delimiter += s[i + 1];
            // May step one past the end when the backslash is the last character; the loops here
            // and in the caller test with < and so stop.
            i += 2;
        } else if (EndsWord(c)) {
            break;
        } else {
            doc.delimiter += c;
            ++i;
        }
    }
    // An empty delimiter counts only when it was quoted: <<'' ends its body at the first empty
    // line, while << at a line end opens nothing.
    if (!doc.delimiter.empty() || doc.literal)
        pending.push_back(std::move(doc));
    return i;
}

} // namespace

std::vector<TShellPlace> ShellPlacesOfMacros(std::string_view s) {
    enum TFrame { Top, Backquote, Double, Single };
    // Top is never popped, because each pop needs the closing character of the quote on top, so
    // back() is valid throughout.
    std::vector<TFrame> frames{Top};
    std::vector<THereDocument> hereDocuments; // opened on the current line, or whose body is being read
    bool inBody = false;
    bool lineStart = false;
    bool escaped = false;
    bool wordStart = true;
    bool comment = false;
    std::vector<TShellPlace> places;

    // A line break outside quotes: the bodies of the here-documents opened on that line follow.
    auto lineBreak = [&] {
        wordStart = true;
        if (frames.size() == 1 && !hereDocuments.empty())
            inBody = lineStart = true;
    };

    size_t i = 0;
    while (i < s.size()) {
        size_t close;
        if (inBody) {
            // inBody holds only while a here-document is queued, so front() exists; doc must not
            // be used after the erase below.
            const THereDocument& doc = hereDocuments.front();
            if (lineStart) {
                size_t end = s.find('\n', i);
                if (end == std::string_view::npos)
                    end = s.size();
                std::string_view line = s.substr(i, end - i);
                // For a line of tabs alone the search gives npos, and min then removes the whole
                // line.
                if (doc.stripTabs)
                    line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
                if (line == doc.delimiter) {
                    hereDocuments.erase(hereDocuments.begin());
                    inBody = !hereDocuments.empty();
                    escaped = false;
                    wordStart = true;
                    i = end + 1;
                    continue;
                }
                lineStart = false;
            }
            if (MacroAt(s, i, close)) {
                places.push_back(
                    {doc.literal ? TShellContext::LiteralHereDocument : TShellContext::HereDocument, escaped});
                escaped = false;
                i = close + 1;
                continue;
            }
            char c = s[i++];
            if (c == '\n') {
                lineStart = true;
                escaped = false;
            } else if (!doc.literal) {
                // Pairs of backslashes cancel out: one before a macro leaves escaped true, two
                // leave it false.
                escaped = !escaped && c == '\\';
            }
            continue;
        }

        if (MacroAt(s, i, close)) {
            TShellContext context = comment                   ? TShellContext::Comment
                                    : frames.back() == Double ? TShellContext::DoubleQuoted
                                    : frames.back() == Single ? TShellContext::SingleQuoted
                                                              : TShellContext::Unquoted;
            bool escapes = context == TShellContext::Unquoted || context == TShellContext::DoubleQuoted;
            places.push_back({context, escaped && escapes});
            escaped = false;
            wordStart = false;
            i = close + 1;
            continue;
        }
        char c = s[i++];
        if (comment) {
            if (c == '\n') {
                comment = false;
                lineBreak();
            }
            continue;
        }
        // An escaped character opens and closes nothing; an escaped line break also keeps waiting
        // here-document bodies from starting.
        if (escaped) {
            escaped = false;
            wordStart = false;
            continue;
        }
        switch (frames.back()) {
        case Single:
            if (c == '\'')
                frames.pop_back();
            break;
        case Double:
            if (c == '\\')
                escaped = true;
            else if (c == '"')
                frames.pop_back();
            else if (c == '`') {
                frames.push_back(Backquote);
                wordStart = true;
            }
            break;
        case Top:
        case Backquote:
            if (c == '\\') {
                escaped = true;
                wordStart = false;
            } else if (c == '\'' || c == '"') {
                frames.push_back(c == '\'' ? Single : Double);
                wordStart = false;
            } else if (c == '`') {
                // Taken before the stack changes: an opening backquote starts a word, a closing
                // one does not, so the # in `x`#y begins no comment.
                wordStart = frames.back() != Backquote;
                if (frames.back() == Backquote)
                    frames.pop_back();
                else
                    frames.push_back(Backquote);
            } else if (c == '#' && wordStart) {
                comment = true;
            } else if (c == '<' && frames.size() == 1 && i < s.size() && s[i] == '<') {
                i = ReadHereDocument(s, i + 1, hereDocuments);
                wordStart = true;
            } else if (c == '\n') {
                lineBreak();
            } else {
                wordStart = EndsWord(c);
            }
            break;
        }
    }
    return places;
}

std::string SingleQuoteForShell(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string ShellVariableReference(const std::string& name, const TShellPlace& place) {
    // The braces end the name, so that text right after the macro, as in $(X)abc, is not read as
    // part of it.
    const std::string plain = "${" + name + "}";
    switch (place.Context) {
    case TShellContext::Unquoted:
        return '"' + plain + '"'; // one word: no splitting, no pattern matching
    case TShellContext::SingleQuoted:
        return "'\"" + plain + "\"'"; // out of the user's quotes and back in
    default:
        // Quotes added here would close the user's double quotes, or show up as text in a
        // here-document.
        return plain;
    }
}

bool IsPlainShellCharacter(char c) {
    return c != '\0' && std::strchr(" \t\r\n,'\"\\`$;&|()<>#", c) == nullptr;
}
