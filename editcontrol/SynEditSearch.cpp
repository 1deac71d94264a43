// Plain-text search and replace of TSynEditModel. Matches never span lines; a search never wraps around.
//
// A line is searched in its bytes: the text is valid UTF-8, so a search that keeps case finds the pattern's bytes
// exactly where its characters are, and one that does not walks the characters from the first byte that may start a
// match. Positions come from the line's index, so that a search far into a long line or a run of them along it costs
// what the characters passed over cost, never a walk from the line's start per match.
#include "SynEditModel.h"

#include "SynUtf8.h"

#include <QChar>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

char32_t Fold(char32_t c) {
    if (c < 128)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

char32_t LastChar(std::string_view text) {
    size_t at = text.size() - 1;
    while (at > 0 && SynUtf8::IsContinuation(static_cast<unsigned char>(text[at])))
        --at;
    return SynUtf8::Decode(text, at);
}

} // namespace

struct TSynEditModel::TSearchPattern {
    TSearchPattern(std::string_view search, bool matchCase, bool wholeWord)
        : MatchCase(matchCase), WholeWord(wholeWord) {
        for (size_t pos = 0; pos < search.size();) {
            size_t len = 1;
            const char32_t c = SynUtf8::Decode(search, pos, &len);
            Chars += matchCase ? c : Fold(c);
            pos += len;
        }
        for (char32_t c : Chars)
            SynUtf8::Append(Bytes, c);
        // Without case: the bytes a match may start with. Some characters beyond ASCII fold to ASCII letters (the
        // Kelvin sign to "k"), so every lead byte of one may.
        if (!Chars.empty())
            for (int b = 0; b < 256; ++b)
                StartBytes[static_cast<size_t>(b)] =
                    b >= 0xC0 || (b < 0x80 && Fold(static_cast<char32_t>(b)) == Chars[0]);
    }

    std::u32string Chars; // folded unless case matters
    std::string Bytes;    // Chars encoded again
    bool MatchCase;
    bool WholeWord;
    std::array<bool, 256> StartBytes{};
};

bool TSynEditModel::FindInLine(std::string_view text, const TSearchPattern& pattern, bool backward, size_t fromByte,
                               size_t toByte, char32_t before, char32_t after, size_t& at, size_t& length) const {
    toByte = std::min(toByte, text.size());
    if (pattern.Chars.empty() || fromByte >= toByte)
        return false;
    auto charBefore = [&](size_t pos) -> char32_t {
        if (pos == fromByte && before != FromLine)
            return before;
        return pos == 0 ? 0 : LastChar(text.substr(0, pos));
    };
    auto charAt = [&](size_t pos) -> char32_t {
        if (pos == toByte && after != FromLine)
            return after;
        return pos < text.size() ? SynUtf8::Decode(text, pos) : 0;
    };
    // Whole words: no identifier character on either side.
    auto found = [&](size_t start, size_t end) {
        if (pattern.WholeWord && (IsIdentChar(charBefore(start)) || IsIdentChar(charAt(end))))
            return false;
        at = start;
        length = end - start;
        return true;
    };
    if (pattern.MatchCase) {
        const std::string_view range = text.substr(0, toByte);
        const size_t size = pattern.Bytes.size();
        if (!backward) {
            for (size_t pos = fromByte; (pos = range.find(pattern.Bytes, pos)) != std::string_view::npos; ++pos)
                if (found(pos, pos + size))
                    return true;
            return false;
        }
        // Backward: the last match that lies wholly inside the range.
        if (toByte - fromByte < size)
            return false;
        for (size_t pos = toByte - size;; --pos) {
            pos = range.rfind(pattern.Bytes, pos);
            if (pos == std::string_view::npos || pos < fromByte)
                return false;
            if (found(pos, pos + size))
                return true;
            if (pos == 0)
                return false;
        }
    }
    // The pattern's characters, folded, from pos on, ending within the range.
    auto matchAt = [&](size_t pos, size_t& end) {
        for (char32_t c : pattern.Chars) {
            if (pos >= toByte)
                return false;
            size_t len = 1;
            if (Fold(SynUtf8::Decode(text, pos, &len)) != c)
                return false;
            pos += len;
        }
        end = pos;
        return true;
    };
    size_t end = 0;
    if (!backward) {
        for (size_t pos = fromByte; pos < toByte; ++pos)
            if (pattern.StartBytes[static_cast<unsigned char>(text[pos])] && matchAt(pos, end) && found(pos, end))
                return true;
        return false;
    }
    for (size_t pos = toByte; pos > fromByte;) {
        --pos;
        if (pattern.StartBytes[static_cast<unsigned char>(text[pos])] && matchAt(pos, end) && found(pos, end))
            return true;
    }
    return false;
}

int TSynEditModel::ReplaceAllInLine(const TSearchPattern& pattern, const std::string& replace, bool backward,
                                    const TLineMatch& hit, std::vector<TReplacement>& replacements,
                                    TBufferCoord& resume) {
    // The line's new text is made in one pass and goes in as one range: the same text as replacing the matches one
    // by one, where each search starts beside the replacement before it (which whole words look at).
    const int line = hit.At.Line;
    const std::string_view text = LineText(line);
    const size_t hitEnd = hit.Byte + hit.Length;
    const TBufferCoord hitEndAt{hit.At.Char + static_cast<int>(pattern.Chars.size()), line};
    size_t at = 0, length = 0;
    int count = 1;
    if (!backward) {
        std::string out = replace;
        size_t pos = hitEnd;
        auto lastChar = [&]() -> char32_t {
            if (!out.empty())
                return LastChar(out);
            return hit.Byte > 0 ? LastChar(text.substr(0, hit.Byte)) : 0;
        };
        while (FindInLine(text, pattern, false, pos, hit.ToByte, lastChar(), FromLine, at, length)) {
            out.append(text.substr(pos, at - pos));
            out += replace;
            pos = at + length;
            ++count;
        }
        const int endChar =
            count == 1 ? hitEndAt.Char
                       : hit.At.Char + static_cast<int>(SynUtf8::CharCount(text.substr(hit.Byte, pos - hit.Byte)));
        replacements.push_back({hit.At, {endChar, line}, std::move(out), {}, {}});
        // Nothing more to replace in the line: the search goes on at the next one.
        resume = {1, line + 1};
        return count;
    }
    // From the right: each match's replacement followed by the text up to the match after it, as byte ranges.
    std::vector<std::pair<size_t, size_t>> gaps{{hitEnd, hitEnd}};
    size_t pos = hit.Byte;
    // The first character of what stands right of pos once the matches right of it are replaced.
    char32_t rightFirst = hitEnd < text.size() ? SynUtf8::Decode(text, hitEnd) : 0;
    if (!replace.empty())
        rightFirst = SynUtf8::Decode(replace, 0);
    while (FindInLine(text, pattern, true, hit.FromByte, pos, FromLine, rightFirst, at, length)) {
        gaps.emplace_back(at + length, pos);
        if (at + length < pos)
            rightFirst = SynUtf8::Decode(text, at + length);
        if (!replace.empty())
            rightFirst = SynUtf8::Decode(replace, 0);
        pos = at;
        ++count;
    }
    TBufferCoord start = hit.At;
    if (count == 1) {
        replacements.push_back({start, hitEndAt, replace, {}, {}});
    } else {
        std::string out;
        for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
            out += replace;
            out.append(text.substr(gap->first, gap->second - gap->first));
        }
        start.Char -= static_cast<int>(SynUtf8::CharCount(text.substr(pos, hit.Byte - pos)));
        replacements.push_back({start, hitEndAt, std::move(out), {}, {}});
    }
    resume = {std::numeric_limits<int>::max(), line - 1};
    return count;
}

int TSynEditModel::SearchReplace(const std::string& search, const std::string& replaceText, TSynSearchOptions opts) {
    if (search.empty() || search.find_first_of("\r\n") != std::string::npos)
        return 0;
    TUpdateGuard guard(*this);
    const bool backward = opts & ssoBackwards;
    const bool fromCaret = !(opts & ssoEntireScope);
    const bool selectedOnly = (opts & ssoSelectedOnly) && SelAvail();
    const bool doReplace = opts & (ssoReplace | ssoReplaceAll);
    bool replaceAll = opts & ssoReplaceAll;
    bool prompt = opts & ssoPrompt;
    if (doReplace && readOnly)
        return 0;
    const TSearchPattern pattern(search, opts & ssoMatchCase, opts & ssoWholeWord);
    const int patternChars = static_cast<int>(pattern.Chars.size());
    // As the edit stores it, so that positions after a replacement are counted the way it is inserted.
    const std::string replace = NormalizeBreaks(replaceText);

    const int count = std::max(1, lines.StoredCount());
    TBufferCoord scopeStart{1, 1};
    TBufferCoord scopeEnd{LineLength(count) + 1, count};
    // A column block's scope is its display columns [left, right) on each of its lines.
    const bool columnScope = selectedOnly && selectionMode == TSynSelectionMode::smColumn;
    int left = 0, right = 0;
    if (selectedOnly) {
        scopeStart = BlockBegin();
        scopeEnd = BlockEnd();
        if (selectionMode != TSynSelectionMode::smNormal) {
            if (columnScope)
                ColumnEdges(left, right);
            scopeStart.Char = 1;
            scopeEnd.Char = LineLength(scopeEnd.Line) + 1;
        }
    } else if (fromCaret) {
        const TBufferCoord from = ClampToText(caret, false);
        if (backward)
            scopeEnd = from;
        else
            scopeStart = from;
    }
    // The end of the scope is kept as a distance from the end of the text, so replacements before it
    // do not move it.
    const int endLinesFromBottom = lines.StoredCount() - scopeEnd.Line;
    const int endCharsFromLineEnd = LineLength(scopeEnd.Line) - (scopeEnd.Char - 1);
    auto currentScopeEnd = [&] {
        const int line = lines.StoredCount() - endLinesFromBottom;
        return TBufferCoord{LineLength(line) - endCharsFromLineEnd + 1, line};
    };
    // A line other than the scope's last is searched to its end, which needs no count of its characters.
    constexpr int lineEnd = std::numeric_limits<int>::max();
    // In a column block only the characters wholly inside its columns are searched. The right edge of a line that
    // replacements went into is kept as a distance from the line's end, where the text did not change.
    int edgeLine = 0, charsAfterEdge = 0;
    auto keepToColumns = [&](int line, int& fromChar, int& toChar) {
        if (!columnScope)
            return;
        const TColumnSpan span = ColumnSpan(line, left, right);
        int edge = span.InsideTo();
        if (line == edgeLine) {
            edge = LineLength(line) - charsAfterEdge + 1;
        } else {
            edgeLine = line;
            charsAfterEdge = LineLength(line) - (edge - 1);
        }
        fromChar = std::max(fromChar, span.InsideFrom());
        toChar = std::min(toChar, edge);
    };
    // The match found last, with the bytes of the line that were searched: a Replace All goes on from it.
    TLineMatch match;
    auto findInLine = [&](int line, int fromChar, int toChar) {
        keepToColumns(line, fromChar, toChar);
        if (toChar <= fromChar)
            return false;
        const std::string_view text = LineText(line);
        match.FromByte = fromChar <= 1 ? 0 : ByteOfChar(line, static_cast<size_t>(fromChar - 1));
        match.ToByte = toChar == lineEnd ? text.size() : ByteOfChar(line, static_cast<size_t>(toChar - 1));
        if (!FindInLine(text, pattern, backward, match.FromByte, match.ToByte, FromLine, FromLine, match.Byte,
                        match.Length))
            return false;
        match.At = {static_cast<int>(CharOfByte(line, match.Byte)) + 1, line};
        return true;
    };

    int found = 0;
    bool inBlock = false;
    std::optional<TBufferCoord> caretAfterReplace;
    // What Replace All replaces once nothing more is asked: gathered in the unchanged text and put in as one edit at
    // the end, in one pass over the lines.
    std::vector<TReplacement> replaceAllRanges;
    TBufferCoord current = backward ? scopeEnd : scopeStart;
    for (;;) {
        // Find the next occurrence from current.
        bool hit = false;
        if (!backward) {
            const TBufferCoord end = currentScopeEnd();
            for (int line = current.Line; line <= end.Line && !hit; ++line)
                hit = findInLine(line, line == current.Line ? current.Char : 1, line == end.Line ? end.Char : lineEnd);
        } else {
            for (int line = current.Line; line >= scopeStart.Line && !hit; --line)
                hit = findInLine(line, line == scopeStart.Line ? scopeStart.Char : 1,
                                 line == current.Line ? current.Char : lineEnd);
        }
        if (!hit)
            break;
        ++found;
        const TBufferCoord at = match.At;
        const TBufferCoord matchEnd{at.Char + patternChars, at.Line};
        // The match is selected when it is shown: the one found, or the one asked about. Replacing without asking
        // moves the caret once, at the end.
        const bool ask = doReplace && prompt && OnReplaceText;
        if (!doReplace || ask) {
            SetCaretAndSelection(backward ? at : matchEnd, at, matchEnd);
            caretAfterReplace.reset();
        }
        if (!doReplace)
            break;
        TSynReplaceAction action = raReplace;
        if (ask) {
            action = raCancel;
            // The question is about the match the user sees: it is scrolled into view, and the painting held back
            // while the search runs resumes until the answer.
            EnsureCursorPosVisible();
            EndUpdate();
            OnReplaceText(GetRangeText(at, matchEnd), replaceText, at.Line, at.Char, action);
            BeginUpdate();
        }
        if (action == raCancel)
            break;
        if (action == raSkip) {
            current = backward ? at : matchEnd;
            if (!replaceAll)
                break;
            continue;
        }
        if (action == raReplaceAll) {
            prompt = false;
            replaceAll = true;
        }
        if (!inBlock) {
            BeginUndoBlock();
            inBlock = true;
        }
        if (replaceAll && !(prompt && OnReplaceText)) {
            // Nothing more is asked: the rest of the line's matches make one range.
            found += ReplaceAllInLine(pattern, replace, backward, match, replaceAllRanges, current) - 1;
            continue;
        }
        const TBufferCoord after = ReplaceRange(at, matchEnd, replace);
        current = backward ? at : after;
        caretAfterReplace = after;
        if (undoList.CanPop())
            undoList.Peek().CaretAfter = after;
        if (!replaceAll)
            break;
    }
    if (!replaceAllRanges.empty()) {
        // Found from the end backward. The caret goes behind the last replacement: backward the first one of the first
        // range, which begins where it began.
        if (backward)
            std::reverse(replaceAllRanges.begin(), replaceAllRanges.end());
        const TBufferCoord first = replaceAllRanges.front().Start;
        SpliceTexts(replaceAllRanges, replaceAllRanges.size() - 1);
        caretAfterReplace = backward ? EndOfInserted(first, replace) : replaceAllRanges.back().After;
        if (undoList.CanPop())
            undoList.Peek().CaretAfter = *caretAfterReplace;
    }
    // The caret stands behind the last replacement, unless a match was selected after it.
    if (caretAfterReplace)
        SetCaretAndSelection(*caretAfterReplace, *caretAfterReplace, *caretAfterReplace);
    if (inBlock)
        EndUndoBlock();
    EnsureCursorPosVisible();
    return found;
}
