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

// Passes the code brackets among the bytes [from, to) of a line in order (backward: from the last), calling
// visit(byte) for each until it returns true; true then.
template <class TVisit>
bool EachCodeBracket(TLineBrackets& brackets, size_t from, size_t to, bool backward, TVisit visit) {
    const std::string_view text = brackets.Text();
    to = std::min(to, text.size());
    if (from >= to)
        return false;
    if (!backward) {
        for (size_t i = from; i < to; ++i) {
            if (i + 8 <= to && !MayHoldBracket(text.data() + i)) {
                i += 7;
                continue;
            }
            if ((IsOpener(text[i]) || IsCloser(text[i])) && brackets.IsCode(i) && visit(i))
                return true;
        }
        return false;
    }
    for (size_t i = to; i-- > from;) {
        if (i >= from + 8 && !MayHoldBracket(text.data() + i - 7)) {
            i -= 7;
            continue;
        }
        if ((IsOpener(text[i]) || IsCloser(text[i])) && brackets.IsCode(i) && visit(i))
            return true;
    }
    return false;
}

// Counts the code brackets of bytes [from, to) of a line into depth: brackets that open away from the search add
// 1, the others take 1 away. The one that brings depth to 0 is found.
bool ScanLine(TSynEditModel& model, int line, size_t from, size_t to, bool backward, int& depth, TBracketPos& found) {
    TLineBrackets brackets(model, line);
    return EachCodeBracket(brackets, from, to, backward, [&](size_t i) {
        const char c = brackets.Text()[i];
        if (backward ? IsCloser(c) : IsOpener(c)) {
            ++depth;
            return false;
        }
        if (--depth > 0)
            return false;
        found = brackets.At(i);
        return true;
    });
}

constexpr size_t LineEnd = std::string_view::npos;

} // namespace

TBracketIndex::TBracketIndex(TSynEditModel& model, int runLines) : model(model), runLines(std::max(1, runLines)) {
    model.AddLinesHook(this);
}

TBracketIndex::~TBracketIndex() {
    model.RemoveLinesHook(this);
}

void TBracketIndex::Layout() {
    int total = 0;
    for (const TRun& run : runs)
        total += run.Lines;
    if (total == model.LineCount() && !runs.empty())
        return;
    runs.assign(static_cast<size_t>((model.LineCount() + runLines - 1) / runLines), TRun{runLines});
    if (!runs.empty())
        runs.back().Lines = model.LineCount() - runLines * (static_cast<int>(runs.size()) - 1);
}

size_t TBracketIndex::RunOf(int line, int& first) const {
    first = 1;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (line < first + runs[r].Lines)
            return r;
        first += runs[r].Lines;
    }
    return runs.size();
}

const TBracketIndex::TRun& TBracketIndex::Summary(size_t r, int first) {
    TRun& run = runs[r];
    const void* start = model.RangeAtLineStart(first);
    if (run.Known && run.StartRange == start)
        return run;
    run = TRun{run.Lines, true, start};
    int sum = 0;
    for (int line = first; line < first + run.Lines; ++line) {
        TLineBrackets brackets(model, line);
        EachCodeBracket(brackets, 0, LineEnd, false, [&](size_t i) {
            sum += IsOpener(brackets.Text()[i]) ? 1 : -1;
            run.LowForward = std::min(run.LowForward, sum);
            return false;
        });
    }
    run.Net = sum;
    // An end's sum is the start's at the same place less Net.
    run.LowBackward = run.LowForward - sum;
    return run;
}

TBracketPos TBracketIndex::FindOpening(int column, int line) {
    Layout();
    TBracketPos found;
    int depth = 1;
    size_t end = column < 1 ? 0 : ByteOf(model, line, column + 1);
    if (line > model.LineCount()) {
        line = model.LineCount();
        end = LineEnd;
    }
    int first = 1;
    size_t r = RunOf(line, first);
    // The caret's run line by line, then each earlier run by its sums until the one the opener lies in.
    for (int l = line; l >= first; --l)
        if (ScanLine(model, l, 0, l == line ? end : LineEnd, true, depth, found))
            return found;
    while (r-- > 0) {
        first -= runs[r].Lines;
        const TRun& run = Summary(r, first);
        if (depth + run.LowBackward <= 0) {
            for (int l = first + run.Lines - 1; l >= first; --l)
                if (ScanLine(model, l, 0, LineEnd, true, depth, found))
                    return found;
        }
        depth -= run.Net;
    }
    return {};
}

TBracketPos TBracketIndex::FindClosing(int column, int line) {
    Layout();
    TBracketPos found;
    int depth = 1;
    if (line < 1 || line > model.LineCount())
        return {};
    int first = 1;
    size_t r = RunOf(line, first);
    first += runs[r].Lines;
    // The rest of the caret's run line by line, then each later run by its sums until the one the closer lies in.
    for (int l = line; l < first; ++l)
        if (ScanLine(model, l, l == line ? ByteOf(model, l, std::max(column, 1)) : 0, LineEnd, false, depth, found))
            return found;
    for (++r; r < runs.size(); first += runs[r++].Lines) {
        const TRun& run = Summary(r, first);
        if (depth + run.LowForward <= 0) {
            for (int l = first; l < first + run.Lines; ++l)
                if (ScanLine(model, l, 0, LineEnd, false, depth, found))
                    return found;
        }
        depth += run.Net;
    }
    return {};
}

bool TBracketIndex::FindPair(TBracketPos& open, TBracketPos& close) {
    const int x = model.CaretX(), y = model.CaretY();
    open = close = TBracketPos{};
    if (y < model.LineCount() / 2) {
        open = FindOpening(x - 1, y);
        if (open.Column != -1)
            close = FindClosing(x, y);
    } else {
        close = FindClosing(x, y);
        if (close.Column != -1)
            open = FindOpening(x - 1, y);
    }
    return open.Column != -1 && close.Column != -1;
}

void TBracketIndex::LinesInserted(int first, int count) {
    if (count == 0) {
        runs.clear(); // a new text
        return;
    }
    int start = 1;
    const size_t r = RunOf(std::max(first, 1), start);
    if (r >= runs.size()) {
        runs.clear();
        return;
    }
    // The new lines join the run of the line before them (LinesChanged tells them); a run grown too long is cut
    // into new ones.
    TRun& run = runs[r];
    run.Lines += count;
    if (run.Lines > 2 * runLines) {
        const int lines = run.Lines;
        std::vector<TRun> pieces(static_cast<size_t>((lines + runLines - 1) / runLines), TRun{runLines});
        pieces.back().Lines = lines - runLines * (static_cast<int>(pieces.size()) - 1);
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r));
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r), pieces.begin(), pieces.end());
    }
}

void TBracketIndex::LinesDeleted(int first, int count) {
    // Lines first + 1 .. first + count went (numbered as they were).
    const int from = first + 1, to = first + 1 + count;
    int start = 1;
    for (TRun& run : runs) {
        const int end = start + run.Lines;
        const int gone = std::max(0, std::min(end, to) - std::max(start, from));
        if (gone > 0) {
            run.Lines -= gone;
            run.Known = false;
        }
        start = end;
    }
    std::erase_if(runs, [](const TRun& run) { return run.Lines == 0; });
}

void TBracketIndex::LinesChanged(int first, int last) {
    int start = 1;
    for (TRun& run : runs) {
        if (start > last)
            break;
        if (start + run.Lines > first)
            run.Known = false;
        start += run.Lines;
    }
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
