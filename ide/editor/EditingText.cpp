#include "EditingText.h"

#include "SynEditKeyCmds.h"
#include "SynEditModel.h"
#include "SynUtf8.h"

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

// The characters of a line with whether each is code (its token's attribute is "Default13").
struct TLineCells {
    std::u32string Chars;
    std::vector<bool> Code;
};

TLineCells CellsOf(TSynEditModel& model, int line) {
    TLineCells cells;
    const std::string_view text = model.LineText(line);
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 1;
        cells.Chars += SynUtf8::Decode(text, pos, &len);
        pos += len;
    }
    cells.Code.assign(cells.Chars.size(), false);
    // A line without brackets needs no highlighting: most lines of a long search have none.
    if (text.find_first_of("{}[]()") == std::string_view::npos)
        return cells;
    std::vector<TSynEditModel::TSynToken> tokens;
    model.GetLineTokens(line, tokens);
    for (const TSynEditModel::TSynToken& t : tokens) {
        const bool code = t.Attribute && t.Attribute->Name() == "Default13";
        for (int i = 0; i < t.Length; ++i) {
            const size_t at = static_cast<size_t>(t.Start - 1 + i);
            if (at < cells.Code.size())
                cells.Code[at] = code;
        }
    }
    return cells;
}

int Opener(char32_t c) {
    return c == '{' || c == '[' || c == '(';
}
int Closer(char32_t c) {
    return c == '}' || c == ']' || c == ')';
}

} // namespace

TBracketPos FindOpeningBracket(TSynEditModel& model, int column, int line) {
    int depth = 1;
    for (int l = line; l >= 1; --l) {
        const TLineCells cells = CellsOf(model, l);
        int start = static_cast<int>(cells.Chars.size());
        if (l == line)
            start = std::min(column, start);
        for (int col = start; col >= 1; --col) {
            const size_t i = static_cast<size_t>(col - 1);
            if (!cells.Code[i])
                continue;
            if (Closer(cells.Chars[i])) {
                ++depth;
            } else if (Opener(cells.Chars[i]) && --depth == 0) {
                return {col, l, static_cast<char>(cells.Chars[i])};
            }
        }
    }
    return {};
}

TBracketPos FindClosingBracket(TSynEditModel& model, int column, int line) {
    int depth = 1;
    const int count = model.LineCount();
    for (int l = line; l <= count; ++l) {
        const TLineCells cells = CellsOf(model, l);
        const int size = static_cast<int>(cells.Chars.size());
        for (int col = l == line ? std::max(column, 1) : 1; col <= size; ++col) {
            const size_t i = static_cast<size_t>(col - 1);
            if (!cells.Code[i])
                continue;
            if (Opener(cells.Chars[i])) {
                ++depth;
            } else if (Closer(cells.Chars[i]) && --depth == 0) {
                return {col, l, static_cast<char>(cells.Chars[i])};
            }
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
