#include "EditingText.h"

#include "SynEditKeyCmds.h"
#include "SynEditModel.h"
#include "SynUtf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

std::string CommentBlock(std::string_view text) {
    return "/*\n" + std::string(text) + "*/";
}

std::string UncommentBlock(std::string_view text) {
    std::string out(text);
    const size_t open = out.find("/*");
    if (open != std::string::npos)
        out.erase(open, 2);
    const size_t close = out.rfind("*/");
    if (close != std::string::npos)
        out.erase(close, 2);
    return out;
}

std::string CommentLines(std::string_view text) {
    std::string out = "//";
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += "//";
    }
    return out;
}

std::string UncommentLines(std::string_view text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line.substr(first, 2) == "//") {
            out += line.substr(0, first);
            out += line.substr(first + 2);
        } else {
            out += line;
        }
        if (end == std::string_view::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string IndentationBeforeCaret(std::string_view lineText, int column) {
    // The caret column is a character index into the line.
    const int chars = static_cast<int>(SynUtf8::CharCount(lineText));
    int end = std::min(column - 1, chars);
    if (end <= 0)
        return {};
    const size_t endByte = SynUtf8::CharToByte(lineText, end);
    size_t begin = endByte;
    while (begin > 0 && (lineText[begin - 1] == ' ' || lineText[begin - 1] == '\t'))
        --begin;
    return std::string(lineText.substr(begin, endByte - begin));
}

TTemplateInsertion ExpandCodeTemplate(std::string_view body, const std::string& indentation, int column, int line) {
    TTemplateInsertion result;
    result.CaretLine = line;
    result.CaretColumn = column;
    bool marked = false;
    int col = column, breaks = 0;
    for (size_t i = 0; i < body.size();) {
        const char c = body[i];
        // A body read with CR LF line ends inserts plain line breaks.
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '\n') {
            result.Text += '\n';
            result.Text += indentation;
            ++breaks;
            col = 1 + static_cast<int>(SynUtf8::CharCount(indentation));
            ++i;
            continue;
        }
        if (c == '|') {
            // The first marker places the caret; every marker is removed.
            if (!marked) {
                result.CaretColumn = col;
                result.CaretLine = line + breaks;
                marked = true;
            }
            ++i;
            continue;
        }
        size_t len = 1;
        SynUtf8::Decode(body, i, &len);
        result.Text.append(body.substr(i, len));
        i += len;
        ++col;
    }
    return result;
}

bool FindOutdent(const TSynEditModel& model, int caretLine, int caretColumn, std::string& indentation) {
    int depth = 1;
    for (int line = caretLine; line >= 1; --line) {
        const std::string_view text = model.LineText(line);
        size_t end = text.size();
        if (line == caretLine)
            end = SynUtf8::CharToByte(text, std::min<int>(caretColumn - 1, static_cast<int>(SynUtf8::CharCount(text))));
        for (size_t i = end; i-- > 0;) {
            if (text[i] == '}') {
                ++depth;
            } else if (text[i] == '{' && --depth == 0) {
                const size_t first = text.find_first_not_of(" \t");
                indentation = std::string(text.substr(0, first == std::string_view::npos ? text.size() : first));
                return true;
            }
        }
    }
    return false;
}

namespace {

bool IsOpener(char c) {
    return c == '{' || c == '[' || c == '(';
}
bool IsCloser(char c) {
    return c == '}' || c == ']' || c == ')';
}

// Whether eight bytes hold a bracket: "(" and ")" differ from 0x28 only in the lowest bit, "[" "{" from 0x5B and "]"
// "}" from 0x5D only in bit 5. A search passes long runs without brackets eight bytes at a time.
bool MayHoldBracket(const char* p) {
    constexpr uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    uint64_t v;
    std::memcpy(&v, p, 8);
    auto hasByte = [](uint64_t x, uint64_t byte) {
        const uint64_t d = x ^ (byte * ones);
        return ((d - ones) & ~d & high) != 0;
    };
    const uint64_t folded = v & (0xDF * ones);
    return hasByte(v & (0xFE * ones), 0x28) || hasByte(folded, 0x5B) || hasByte(folded, 0x5D);
}

// The brackets of a line that are code (their token's attribute is "Default13"). Brackets are single bytes that no
// other character's bytes contain, so the line is searched by its bytes and only a bracket's column is counted: a
// long line is never decoded whole. Its tokens are asked for once, at its first bracket.
class TLineBrackets {
public:
    TLineBrackets(TSynEditModel& model, int line) : model(model), line(line), text(model.LineText(line)) {
        // A line longer than the control highlights whole holds code only in its highlighted part: the search
        // stops there instead of passing megabytes of bytes that cannot be code.
        if (text.size() > HighlightedWhole) {
            Scan();
            size_t end = 0;
            for (size_t k = 0; k < tokens.size(); ++k)
                if (tokens[k].Attribute)
                    end = std::max(end, starts[k] + tokens[k].Text.size());
            text = text.substr(0, end);
        }
    }
    // The line, or its part that may hold code.
    std::string_view Text() const { return text; }
    bool IsCode(size_t byte) {
        Scan();
        auto code = [&](size_t k) {
            const TSynEditModel::TSynToken& t = tokens[k];
            return byte >= starts[k] && byte < starts[k] + t.Text.size() && t.Attribute &&
                   t.Attribute->Name() == "Default13";
        };
        if (ordered) {
            const size_t after =
                static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), byte) - starts.begin());
            return after > 0 && code(after - 1);
        }
        for (size_t k = 0; k < tokens.size(); ++k)
            if (byte >= starts[k] && byte < starts[k] + tokens[k].Text.size())
                return code(k);
        return false;
    }
    TBracketPos At(size_t byte) const {
        return {model.CharColumnOf(line, static_cast<int>(byte) + 1), line, text[byte]};
    }

private:
    // The control highlights the first 4 MB of a line.
    static constexpr size_t HighlightedWhole = size_t{4} << 20;

    void Scan() {
        if (scanned)
            return;
        model.GetLineTokens(line, tokens);
        for (const TSynEditModel::TSynToken& t : tokens)
            starts.push_back(static_cast<size_t>(t.Text.data() - text.data()));
        ordered = std::is_sorted(starts.begin(), starts.end());
        scanned = true;
    }

    TSynEditModel& model;
    int line;
    std::string_view text;
    std::vector<TSynEditModel::TSynToken> tokens;
    std::vector<size_t> starts; // each token's byte offset
    bool ordered = true;
    bool scanned = false;
};

// Byte offset of a character column, the line's end past it.
size_t ByteOf(TSynEditModel& model, int line, int column) {
    return std::min(model.LineText(line).size(),
                    static_cast<size_t>(std::max(1, model.ByteColumnOf(line, column)) - 1));
}

} // namespace

TBracketPos FindOpeningBracket(TSynEditModel& model, int column, int line) {
    int depth = 1;
    for (int l = line; l >= 1; --l) {
        TLineBrackets brackets(model, l);
        const std::string_view text = brackets.Text();
        size_t end = text.size();
        if (l == line)
            end = column < 1 ? 0 : ByteOf(model, l, column + 1);
        for (size_t i = end; i-- > 0;) {
            if (i >= 8 && !MayHoldBracket(text.data() + i - 7)) {
                i -= 7;
                continue;
            }
            const char c = text[i];
            if (!IsOpener(c) && !IsCloser(c))
                continue;
            if (!brackets.IsCode(i))
                continue;
            if (IsCloser(c))
                ++depth;
            else if (--depth == 0)
                return brackets.At(i);
        }
    }
    return {};
}

TBracketPos FindClosingBracket(TSynEditModel& model, int column, int line) {
    int depth = 1;
    const int count = model.LineCount();
    for (int l = line; l <= count; ++l) {
        TLineBrackets brackets(model, l);
        const std::string_view text = brackets.Text();
        for (size_t i = l == line ? ByteOf(model, l, std::max(column, 1)) : 0; i < text.size(); ++i) {
            if (i + 8 <= text.size() && !MayHoldBracket(text.data() + i)) {
                i += 7;
                continue;
            }
            const char c = text[i];
            if (!IsOpener(c) && !IsCloser(c))
                continue;
            if (!brackets.IsCode(i))
                continue;
            if (IsOpener(c))
                ++depth;
            else if (--depth == 0)
                return brackets.At(i);
        }
    }
    return {};
}

bool FindBracePair(TSynEditModel& model, TBracketPos& open, TBracketPos& close) {
    const int x = model.CaretX(), y = model.CaretY();
    open = close = TBracketPos{};
    if (y < model.LineCount() / 2) {
        open = FindOpeningBracket(model, x - 1, y);
        if (open.Column != -1)
            close = FindClosingBracket(model, x, y);
    } else {
        close = FindClosingBracket(model, x, y);
        if (close.Column != -1)
            open = FindOpeningBracket(model, x - 1, y);
    }
    return open.Column != -1 && close.Column != -1;
}

bool IsInSelection(int column, int line, int beginColumn, int beginLine, int endColumn, int endLine) {
    if ((beginColumn == endColumn && beginLine == endLine) || line < beginLine || line > endLine)
        return false;
    if (line > beginLine && line < endLine)
        return true;
    if (beginLine == endLine)
        return beginColumn <= column && column < endColumn;
    if (line == beginLine)
        return column >= beginColumn;
    return column < endColumn;
}

void ApplyKeyMap(TSynEditKeyStrokes& keystrokes, const int32_t* table) {
    while (keystrokes.Count() > 43)
        keystrokes.Delete(keystrokes.Count() - 1);
    for (int i = 0; i < keystrokes.Count(); ++i)
        keystrokes.Items(i).ShortCut = 0;
    for (int i = 0; i < 43 && i < keystrokes.Count(); ++i) {
        keystrokes.Items(i).ShortCut = static_cast<TShortCut>(table[5 * i] & 0xFFFF);
        const int command = keystrokes.Items(i).Command;
        for (int j = 1; j <= 4 && table[5 * i + j] != 0; ++j)
            keystrokes.Add(command, static_cast<TShortCut>(table[5 * i + j] & 0xFFFF));
    }
}
