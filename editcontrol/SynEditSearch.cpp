// Plain-text search and replace of TSynEditModel. Matches never span lines; a search never wraps around.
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

std::u32string Decode(std::string_view text, bool fold) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 1;
        const char32_t c = SynUtf8::Decode(text, pos, &len);
        out += fold ? Fold(c) : c;
        pos += len;
    }
    return out;
}

} // namespace

bool TSynEditModel::FindBytesInLine(std::string_view lineText, std::string_view patternBytes, bool wholeWord,
                                    bool backward, int fromChar, int toChar, int& foundChar) const {
    // The text is valid UTF-8: the pattern's bytes lie exactly where its characters do, so a line is not decoded and
    // only a match's column is counted.
    const size_t size = patternBytes.size();
    if (size == 0)
        return false;
    const size_t fromByte = SynUtf8::CharToByte(lineText, static_cast<size_t>(std::max(fromChar, 1) - 1));
    const size_t toByte = toChar == std::numeric_limits<int>::max()
                              ? lineText.size()
                              : SynUtf8::CharToByte(lineText, static_cast<size_t>(std::max(toChar, 1) - 1));
    auto wordOk = [&](size_t at) {
        if (!wholeWord)
            return true;
        if (at > 0) {
            size_t before = at - 1;
            while (before > 0 && SynUtf8::IsContinuation(static_cast<unsigned char>(lineText[before])))
                --before;
            if (IsIdentChar(SynUtf8::Decode(lineText, before)))
                return false;
        }
        return at + size >= lineText.size() || !IsIdentChar(SynUtf8::Decode(lineText, at + size));
    };
    auto found = [&](size_t at) {
        foundChar = static_cast<int>(SynUtf8::CharCount(lineText.substr(0, at))) + 1;
        return true;
    };
    if (!backward) {
        for (size_t at = fromByte;; ++at) {
            at = lineText.find(patternBytes, at);
            if (at == std::string_view::npos || at + size > toByte)
                return false;
            if (wordOk(at))
                return found(at);
        }
    }
    // Backward: the last match that lies wholly inside the range.
    if (toByte < fromByte + size)
        return false;
    for (size_t at = toByte - size;; --at) {
        at = lineText.rfind(patternBytes, at);
        if (at == std::string_view::npos || at < fromByte)
            return false;
        if (wordOk(at))
            return found(at);
        if (at == 0)
            return false;
    }
}

bool TSynEditModel::FindInLine(std::string_view lineText, const std::u32string& pattern, std::string_view patternBytes,
                               bool matchCase, bool wholeWord, bool backward, int fromChar, int toChar,
                               int& foundChar) const {
    if (matchCase)
        return FindBytesInLine(lineText, patternBytes, wholeWord, backward, fromChar, toChar, foundChar);
    // Most lines do not hold the pattern at all: a byte scan tells before the line is decoded.
    if (!pattern.empty() && pattern[0] < 128) {
        const char first = static_cast<char>(pattern[0]);
        if (matchCase || !((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
            if (lineText.find(first) == std::string_view::npos)
                return false;
        } else {
            // Some other letters fold to ASCII ones (the Kelvin sign to "k"): only a pure ASCII line is passed over.
            const char lower = static_cast<char>(first | 0x20), upper = static_cast<char>(first & ~0x20);
            if (lineText.find(lower) == std::string_view::npos && lineText.find(upper) == std::string_view::npos &&
                std::none_of(lineText.begin(), lineText.end(), [](char c) { return (c & 0x80) != 0; }))
                return false;
        }
    }
    const std::u32string line = Decode(lineText, !matchCase);
    const int len = static_cast<int>(line.size());
    const int plen = static_cast<int>(pattern.size());
    fromChar = std::max(fromChar, 1);
    toChar = std::min(toChar, len + 1);
    if (plen == 0 || toChar - fromChar < plen)
        return false;
    auto wordOk = [&](int start) {
        if (!wholeWord)
            return true;
        const bool before = start > 1 && IsIdentChar(line[static_cast<size_t>(start - 2)]);
        const bool after = start + plen <= len && IsIdentChar(line[static_cast<size_t>(start + plen - 1)]);
        return !before && !after;
    };
    if (!backward) {
        for (size_t pos = static_cast<size_t>(fromChar - 1);;) {
            pos = line.find(pattern, pos);
            if (pos == std::u32string::npos || static_cast<int>(pos) + plen > toChar - 1)
                return false;
            if (wordOk(static_cast<int>(pos) + 1)) {
                foundChar = static_cast<int>(pos) + 1;
                return true;
            }
            ++pos;
        }
    }
    // Backward: the last match that lies wholly inside [fromChar, toChar).
    size_t pos = static_cast<size_t>(toChar - 1 - plen);
    for (;;) {
        pos = line.rfind(pattern, pos);
        if (pos == std::u32string::npos || static_cast<int>(pos) + 1 < fromChar)
            return false;
        if (wordOk(static_cast<int>(pos) + 1)) {
            foundChar = static_cast<int>(pos) + 1;
            return true;
        }
        if (pos == 0)
            return false;
        --pos;
    }
}

int TSynEditModel::SearchReplace(const std::string& search, const std::string& replace, TSynSearchOptions opts) {
    if (search.empty() || search.find_first_of("\r\n") != std::string::npos)
        return 0;
    TUpdateGuard guard(*this);
    const bool matchCase = opts & ssoMatchCase;
    const bool wholeWord = opts & ssoWholeWord;
    const bool backward = opts & ssoBackwards;
    const bool fromCaret = !(opts & ssoEntireScope);
    const bool selectedOnly = (opts & ssoSelectedOnly) && SelAvail();
    const bool doReplace = opts & (ssoReplace | ssoReplaceAll);
    bool replaceAll = opts & ssoReplaceAll;
    bool prompt = opts & ssoPrompt;
    if (doReplace && readOnly)
        return 0;
    const std::u32string pattern = Decode(search, !matchCase);
    std::string patternBytes;
    for (char32_t c : pattern)
        SynUtf8::Append(patternBytes, c);
    const int patternChars = static_cast<int>(pattern.size());

    const int count = std::max(1, lines.StoredCount());
    TBufferCoord scopeStart{1, 1};
    TBufferCoord scopeEnd{LineLength(count) + 1, count};
    if (selectedOnly) {
        scopeStart = BlockBegin();
        scopeEnd = BlockEnd();
        if (selectionMode == TSynSelectionMode::smLine) {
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

    int found = 0;
    bool inBlock = false;
    std::optional<TBufferCoord> caretAfterReplace;
    TBufferCoord current = backward ? scopeEnd : scopeStart;
    for (;;) {
        const TBufferCoord end = currentScopeEnd();
        // Find the next occurrence from current.
        bool hit = false;
        TBufferCoord at;
        // A line other than the scope's last is searched to its end, which FindInLine knows without counting.
        constexpr int lineEnd = std::numeric_limits<int>::max();
        if (!backward) {
            for (int line = current.Line; line <= end.Line && !hit; ++line) {
                const int from = line == current.Line ? current.Char : 1;
                const int to = line == end.Line ? end.Char : lineEnd;
                int col = 0;
                if (FindInLine(LineText(line), pattern, patternBytes, matchCase, wholeWord, false, from, to, col)) {
                    hit = true;
                    at = {col, line};
                }
            }
        } else {
            for (int line = current.Line; line >= scopeStart.Line && !hit; --line) {
                const int from = line == scopeStart.Line ? scopeStart.Char : 1;
                const int to = line == current.Line ? current.Char : lineEnd;
                int col = 0;
                if (FindInLine(LineText(line), pattern, patternBytes, matchCase, wholeWord, true, from, to, col)) {
                    hit = true;
                    at = {col, line};
                }
            }
        }
        if (!hit)
            break;
        ++found;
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
            OnReplaceText(GetRangeText(at, matchEnd), replace, at.Line, at.Char, action);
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
        const TBufferCoord after = ReplaceRange(at, matchEnd, replace);
        caretAfterReplace = after;
        if (undoList.CanPop())
            undoList.Peek().CaretAfter = after;
        current = backward ? at : after;
        if (!replaceAll)
            break;
    }
    // The caret stands behind the last replacement, unless a match was selected after it.
    if (caretAfterReplace)
        SetCaretAndSelection(*caretAfterReplace, *caretAfterReplace, *caretAfterReplace);
    if (inBlock)
        EndUndoBlock();
    EnsureCursorPosVisible();
    return found;
}
