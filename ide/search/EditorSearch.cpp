#include "EditorSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Language.h"
#include "RegexLibrary.h"
#include "SynUtf8.h"

TSharedSearch& SharedSearch() {
    static TSharedSearch shared;
    return shared;
}

std::string ExpandReplaceText(const std::string& matched, const std::string& replaceTemplate) {
    static const std::string mark = "$THIS$";
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t at = replaceTemplate.find(mark, pos);
        if (at == std::string::npos)
            break;
        out.append(replaceTemplate, pos, at - pos);
        out += matched;
        pos = at + mark.size();
    }
    out.append(replaceTemplate, pos, std::string::npos);
    return out;
}

std::string SearchStoppedMessage(const std::string& pattern, int line) {
    // The number first: the pattern may hold a conversion of its own.
    return ReplacePlaceholder(FormatWithNumber(LanguageText("form_search", 45012,
                                                            "The regular expression \"%s\" reached the matching limit "
                                                            "at line %d; the search stopped there."),
                                               line),
                              pattern);
}

namespace {

// Bytes of a text of the control's own form in the matched text, whose lines end with CR LF.
int MatchedLength(const std::string& s) {
    return static_cast<int>(s.size() + static_cast<size_t>(std::count(s.begin(), s.end(), '\n')));
}

// The main thread's text that rxmatch reads in place: whose it is, and the buffer of a searcher that went while
// the library still held it, kept until another text is matched.
struct TLentText {
    const void* Lender = nullptr;
    std::unique_ptr<char[]> Orphan;
};
TLentText& LentText() {
    static TLentText lent;
    return lent;
}

} // namespace

TEditorSearch::TEditorSearch(TSynEditModel& model, const void* owner) : model(model), owner(owner) {
    model.OnReplaceText = [this](const std::string& search, const std::string& replace, int line, int column,
                                 TSynReplaceAction& action) {
        action = Ask(search, replace, line, column, search == replace);
    };
}

TEditorSearch::~TEditorSearch() {
    TLentText& lent = LentText();
    if (lent.Lender == this) {
        lent.Orphan = std::move(textBuffer);
        lent.Lender = nullptr;
    }
}

TSynReplaceAction TEditorSearch::Ask(const std::string& search, const std::string& replace, int line, int column,
                                     bool unchanged) {
    // Replacing a text by itself asks nothing.
    const TSynReplaceAction action = unchanged    ? raSkip
                                     : AskReplace ? AskReplace(search, replace, line, column)
                                                  : raReplaceAll;
    if (action == raSkip)
        ++skipped;
    return action;
}

void TEditorSearch::SearchAfterDialog(bool replace) {
    TSharedSearch& shared = SharedSearch();
    SearchFromCaret = shared.Options.FromCaret;
    if (shared.SearchText.empty())
        return;
    if (shared.Options.RegularExpressions) {
        RegexTextStale = true;
        RegexSearchReplace(replace, shared.Options.Backward, true);
    } else {
        SearchReplace(replace, shared.Options.Backward);
    }
    SearchFromCaret = true;
}

void TEditorSearch::FindNext(bool backward) {
    TSharedSearch& shared = SharedSearch();
    if (shared.Options.RegularExpressions) {
        if (shared.RegexMatchedEditor != owner)
            RegexTextStale = true;
        RegexSearchReplace(false, backward, false);
        return;
    }
    if (model.SelAvail())
        shared.SearchText = model.SelText();
    // The occurrence the search selected is passed over, as the regular-expression steps pass over theirs: the search
    // goes on from its start backward and from its end forward, not from the caret, which a search the other way left
    // at its far end.
    if (plainFound && model.BlockBegin() == plainFoundBegin && model.BlockEnd() == plainFoundEnd)
        model.SetCaretAndSelection(backward ? plainFoundBegin : plainFoundEnd, plainFoundBegin, plainFoundEnd);
    SearchReplace(false, backward);
}

void TEditorSearch::NotFoundAndCollapse(bool backward) {
    if (!ReportStopped(0) && ShowNotFound)
        ShowNotFound(SharedSearch().SearchText);
    model.CollapseSelection(!backward);
}

bool TEditorSearch::ReportStopped(int lineDelta) {
    int at = RegexMatchStoppedAt();
    if (at < 0)
        return false;
    if (subjectLine >= 0)
        at += lineStarts[static_cast<size_t>(subjectLine)];
    int line = 0, byte = 0;
    LineAndByte(at, line, byte);
    if (ShowSearchStopped)
        ShowSearchStopped(SearchStoppedMessage(SharedSearch().SearchText, line + 1 + lineDelta));
    return true;
}

void TEditorSearch::SearchReplace(bool replace, bool backward) {
    const TSharedSearch& shared = SharedSearch();
    TSynSearchOptions options = 0;
    if (replace)
        options |= ssoPrompt | ssoReplace | ssoReplaceAll;
    if (backward)
        options |= ssoBackwards;
    if (shared.Options.CaseSensitive)
        options |= ssoMatchCase;
    if (!SearchFromCaret)
        options |= ssoEntireScope;
    if (shared.Options.SelectedOnly)
        options |= ssoSelectedOnly;
    if (shared.Options.WholeWords)
        options |= ssoWholeWord;
    skipped = 0;
    const int found = model.SearchReplace(shared.SearchText, shared.ReplaceText, options);
    if (replace)
        Replaced += found - skipped;
    plainFound = found > 0 && !replace;
    plainFoundBegin = model.BlockBegin();
    plainFoundEnd = model.BlockEnd();
    if (found == 0) {
        // Collapsed to its end forward, to its start backward; the caret at the selection's start.
        const TBufferCoord keep = backward ? model.BlockBegin() : model.BlockEnd();
        if (ShowNotFound)
            ShowNotFound(shared.SearchText);
        model.SetCaretXY(keep);
    }
    if (EndPrompts)
        EndPrompts();
}

void TEditorSearch::MatchText() {
    TSharedSearch& shared = SharedSearch();
    // Another compile came between (a Find in Files check): the accepted pattern is compiled again.
    if (shared.AcceptedCompile != RegexCompileCount()) {
        CompileRegexPattern(shared.AcceptedPattern, shared.AcceptedCaseSensitive);
        shared.AcceptedCompile = RegexCompileCount();
        RegexTextStale = true;
    }
    if (shared.RegexMatchedEditor != owner)
        RegexTextStale = true;
    if (RegexTextStale) {
        lastMatchStart = -1;
        lineHint = 0;
        // The stored lines, but none for the empty text.
        const auto& lines = model.Lines().Raw();
        const size_t count = static_cast<size_t>(model.LineCount());
        lineStarts.resize(count);
        columnBlock.Line = -1;
        size_t size = 0;
        for (size_t line = 0; line < count; ++line)
            size += lines[line].Text().size() + 2;
        // Reused while it is large enough, and not cleared first: every byte is written below.
        if (size > textCapacity || !textBuffer) {
            textBuffer.reset();
            textBuffer.reset(new char[std::max<size_t>(size, 1)]);
            textCapacity = size;
        }
        char* const begin = textBuffer.get();
        char* out = begin;
        for (size_t line = 0; line < count; ++line) {
            lineStarts[line] = static_cast<int>(out - begin);
            const std::string_view lineText = lines[line].Text();
            out = std::copy(lineText.begin(), lineText.end(), out);
            *out++ = '\r';
            *out++ = '\n';
        }
        text = std::string_view(begin, size);
        BytesMatched += static_cast<long long>(size);
        shift = TShift{};
        MatchSubject(-1, 0, TextLength());
        RegexTextStale = false;
    }
    shared.RegexMatchedEditor = owner;
}

void TEditorSearch::TextChanged() {
    RegexTextStale = true;
    plainFound = false;
    if (!inRun)
        ReleaseMatchedText();
}

void TEditorSearch::ReleaseMatchedText() {
    TLentText& lent = LentText();
    if (lent.Lender == this) {
        if (const TRegexFunctions& rx = RegexLibrary(); rx.DoMatchInPlace)
            rx.DoMatchInPlace("", 0, 0);
        lent.Lender = nullptr;
        TSharedSearch& shared = SharedSearch();
        if (shared.RegexMatchedEditor == owner)
            shared.RegexMatchedEditor = nullptr;
    }
    textBuffer.reset();
    textCapacity = 0;
    text = {};
    std::vector<int>().swap(lineStarts);
    subjectLine = -1;
    lastMatchStart = -1;
    shift = TShift{};
    RegexTextStale = true;
}

int TEditorSearch::TextLength() const {
    // The whole text by its length: a zero byte in it ends no search.
    return static_cast<int>(std::min<size_t>(text.size(), 0x7FFFFFFF));
}

void TEditorSearch::MatchWholeText() {
    if (subjectLine >= 0)
        MatchSubject(-1, 0, TextLength());
}

void TEditorSearch::MatchSubject(int line, int from, int to) {
    const TRegexFunctions& rx = RegexLibrary();
    subjectLine = line;
    const char* const begin = text.data() + (line < 0 ? 0 : lineStarts[static_cast<size_t>(line)]);
    // Read in place, the text is not copied into the library: it stays here until the next match replaces it.
    TLentText& lent = LentText();
    if (rx.DoMatchInPlace) {
        rx.DoMatchInPlace(begin, from, to);
        lent.Lender = this;
    } else if (rx.DoMatch) {
        rx.DoMatch(begin, from, to);
        lent.Lender = nullptr;
    }
    if (rx.DoMatch)
        lent.Orphan.reset();
}

void TEditorSearch::LineAndByte(int offset, int& line, int& byte) const {
    if (lineStarts.empty()) {
        line = 0;
        byte = 0;
        return;
    }
    // The last line that starts at or before offset. Offsets asked one after another mostly lie on the line found
    // last or a few after it (Replace All walks the text forward): those are reached by stepping on from it.
    const size_t count = lineStarts.size();
    size_t found = lineHint;
    if (found < count && lineStarts[found] <= offset)
        for (int steps = 0; steps < 16 && found + 1 < count && lineStarts[found + 1] <= offset; ++steps)
            ++found;
    const bool right =
        found < count && lineStarts[found] <= offset && (found + 1 == count || lineStarts[found + 1] > offset);
    if (!right) {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
        found = after == lineStarts.begin() ? 0 : static_cast<size_t>(after - lineStarts.begin()) - 1;
    }
    lineHint = found;
    line = static_cast<int>(found);
    // The line's length in the matched text (the control may have changed since).
    const size_t next = static_cast<size_t>(line) + 1;
    const int length = (next < lineStarts.size() ? lineStarts[next] : static_cast<int>(text.size())) -
                       lineStarts[static_cast<size_t>(line)] - 2;
    byte = std::min(offset - lineStarts[static_cast<size_t>(line)], length);
}

std::string_view TEditorSearch::MatchedLine(int line) const {
    const size_t next = static_cast<size_t>(line) + 1;
    const int from = lineStarts[static_cast<size_t>(line)];
    const int to = (next < lineStarts.size() ? lineStarts[next] : static_cast<int>(text.size())) - 2;
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(0, to - from)));
}

TBufferCoord TEditorSearch::CoordAt(int line, int byte) const {
    if (shift.Active) {
        // Behind the last replacement the characters are counted from its end, in the matched text, which holds the
        // same ones there; nothing before it is looked at any more, and such a place stands at its end.
        if (line < shift.OldLine || (line == shift.OldLine && byte <= shift.OldByte))
            return {shift.NewChar, shift.NewLine + 1};
        if (line == shift.OldLine) {
            const std::string_view rest = MatchedLine(line).substr(static_cast<size_t>(shift.OldByte));
            const size_t bytes = std::min(static_cast<size_t>(byte - shift.OldByte), rest.size());
            return {shift.NewChar + static_cast<int>(SynUtf8::CharCount(rest.substr(0, bytes))), shift.NewLine + 1};
        }
        line += shift.NewLine - shift.OldLine;
    }
    // Through the line's index: a run of replacements along a long line does not count from its start each time.
    const int inside = std::min(byte, static_cast<int>(model.LineText(line + 1).size()));
    return {model.CharColumnOf(line + 1, inside + 1), line + 1};
}

TBufferCoord TEditorSearch::CoordOf(int offset) const {
    int line = 0, byte = 0;
    LineAndByte(offset, line, byte);
    return CoordAt(line, byte);
}

int TEditorSearch::ByteOf(TBufferCoord pos) const {
    if (lineStarts.empty())
        return 0;
    int line = std::clamp(pos.Line, 1, std::max(1, model.LineCount()));
    if (shift.Active) {
        const int oldStart = lineStarts[static_cast<size_t>(shift.OldLine)];
        if (line - 1 < shift.NewLine || (line - 1 == shift.NewLine && pos.Char <= shift.NewChar))
            return oldStart + shift.OldByte;
        if (line - 1 == shift.NewLine) {
            const std::string_view rest = MatchedLine(shift.OldLine).substr(static_cast<size_t>(shift.OldByte));
            return oldStart + shift.OldByte +
                   static_cast<int>(SynUtf8::CharToByte(rest, static_cast<size_t>(pos.Char - shift.NewChar)));
        }
    }
    const int inLine =
        std::min(model.ByteColumnOf(line, std::max(1, pos.Char)) - 1, static_cast<int>(model.LineText(line).size()));
    if (shift.Active)
        line -= shift.NewLine - shift.OldLine;
    line = std::clamp(line, 1, static_cast<int>(lineStarts.size()));
    return lineStarts[static_cast<size_t>(line - 1)] + std::min(inLine, static_cast<int>(MatchedLine(line - 1).size()));
}

void TEditorSearch::AppendDocumentText(std::string& out, int from, int to) const {
    std::string_view piece = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    if (!piece.empty() && piece.back() == '\r' && static_cast<size_t>(to) < text.size() &&
        text[static_cast<size_t>(to)] == '\n')
        piece.remove_suffix(1);
    for (size_t pos = 0;;) {
        const size_t lineEnd = piece.find("\r\n", pos);
        out.append(piece.substr(pos, lineEnd == std::string_view::npos ? lineEnd : lineEnd - pos));
        if (lineEnd == std::string_view::npos)
            break;
        out += '\n';
        pos = lineEnd + 2;
    }
}

std::string TEditorSearch::DocumentText(int from, int to) const {
    std::string own;
    AppendDocumentText(own, from, to);
    return own;
}

std::string TEditorSearch::ExpandMatch(int start, int length) {
    ++Replaced;
    return ExpandReplaceText(DocumentText(start, start + length), replaceTemplate);
}

void TEditorSearch::ReplaceSpan(TBufferCoord start, TBufferCoord end, const std::string& inserted,
                                TBufferCoord& after) {
    // A long run stays undoable: the undo limit doubles as its steps come near it.
    if (model.MaxUndo() > 0 && model.UndoStepCount() >= model.MaxUndo() - 2)
        model.SetMaxUndo(model.MaxUndo() * 2);
    after = model.ReplaceText(start, end, inserted);
}

void TEditorSearch::RegexSearchReplace(bool replace, bool backward, bool fromDialog) {
    TSharedSearch& shared = SharedSearch();
    const TRegexFunctions& rx = RegexLibrary();
    const int userUndoLimit = model.MaxUndo();
    // The typed replacement's line breaks become the control's; "$THIS$" stands for the document's own text of a match.
    replaceTemplate = TSynEditModel::NormalizeBreaks(shared.ReplaceText);
    int resumeAt = -1; // after a replacement: where the next look-up starts
    inRun = true;
    // After "Yes": the matches still to come are looked up in the text as it was matched, as Replace All does. Backward
    // they lie before every replacement, which left their places as they were; forward after it, where the places
    // of the matched text are shifted. A replacement neither hides nor adds a match, and the CR of a line break
    // whose LF a match replaced is still offered.
    bool behindReplacements = false;
    // The scope of "Selected text only" keeps the bounds it has in that text until the run ends; then it takes the
    // replacements' change of its length.
    int scopeChange = 0;
    for (;;) {
        if (!behindReplacements)
            MatchText();
        if (!rx.GetNextRef || !rx.GetPreviousRef)
            break;
        const int size = static_cast<int>(text.size());
        // A column block of no width selects nothing: the search starts at the caret, as the plain one does.
        const bool noColumns = model.SelectionMode() == TSynSelectionMode::smColumn && !model.SelAvail();
        const int s = ByteOf(noColumns ? model.CaretXY() : model.BlockBegin());
        const int selLength = noColumns ? 0 : ByteOf(model.BlockEnd()) - s;
        // The empty text is one line, whose end is its start.
        const int cr = s >= size || text[static_cast<size_t>(s)] == '\r' ? 1 : 0;
        // The match found last is still selected as it selected it: Find Next and Find Previous go on beside the match,
        // not from its selection, which shows the CR that begins a line's break as nothing and the last line's LF as
        // that line's end, or they would find such a match again and again.
        const bool onLastMatch = resumeAt < 0 && lastMatchStart >= 0 && ByteOf(CoordOf(lastMatchStart)) == s &&
                                 ByteOf(CoordOf(lastMatchStart + lastMatchLength)) == s + selLength;
        int p = 0;
        if (resumeAt >= 0) {
            p = resumeAt;
        } else if (backward) {
            // One past a caret at a line end, so that a match starting there counts as before it; from the end of the
            // last line, past that line's break too, which has no place after it where the caret could stand.
            const bool atEnd = s + 2 >= size;
            p = (fromDialog && !shared.Options.FromCaret) || (atEnd && !onLastMatch) ? std::max(size, 1)
                : onLastMatch                                                        ? lastMatchStart
                                                                                     : s + cr;
        } else if (fromDialog) {
            p = shared.Options.FromCaret ? s : 0;
        } else if (onLastMatch) {
            p = lastMatchStart + std::max(lastMatchLength, 1);
        } else {
            p = selLength > 0 ? s + selLength : s + 1;
        }
        // A column block is a selection also where it covers no character.
        const bool selected =
            selLength > 0 || (model.SelectionMode() == TSynSelectionMode::smColumn && model.SelAvail());
        if (shared.Options.SelectedOnly) {
            if (selected && (!replace || fromDialog)) {
                SetScope(s, selLength);
                if (resumeAt < 0)
                    p = shared.RegexScopeStart + (backward ? shared.RegexScopeLength + 1 : 0);
            } else if (!selected && fromDialog) {
                shared.RegexScopeStart = 0;
                shared.RegexScopeLength = size;
                columnBlock.Active = false;
            }
        }
        int start = 0, length = 0;
        bool found = LookupInBlock(backward, p, start, length);
        // Backward from the scope's end, which a match that begins there may still be in: one that is not goes.
        if (found && backward && shared.Options.SelectedOnly &&
            start == shared.RegexScopeStart + shared.RegexScopeLength && !InScope(start, length))
            found = LookupInBlock(backward, start, start, length);
        if (!found) {
            NotFoundAndCollapse(backward);
            break;
        }
        if (shared.Options.SelectedOnly && !InScope(start, length)) {
            if (selected || (replace && !fromDialog)) {
                if (fromDialog && ShowNotFound)
                    ShowNotFound(shared.SearchText);
                if (!backward)
                    model.CollapseSelection(true);
                break;
            }
        }
        lastMatchStart = start;
        lastMatchLength = length;
        const TBufferCoord matchStart = CoordOf(start), matchEnd = CoordOf(start + length);
        model.SetCaretAndSelection(backward ? matchStart : matchEnd, matchStart, matchEnd);
        model.EnsureCursorPosVisible();
        if (!replace)
            break;
        // The match as the document holds it: a CR that begins its line's break is not part of it. It is replaced by
        // the same text, which asks nothing, when the control holds the replace text where the match is, both with the
        // control's line breaks: a CR inside a line before its break is not that break, and the LF of the last line,
        // whose break stays, is no text there.
        const std::string matched = DocumentText(start, start + length);
        const TSynReplaceAction action = Ask(matched, shared.ReplaceText, model.CaretY(), model.CaretX(),
                                             DocumentText(ByteOf(matchStart), ByteOf(matchEnd)) == replaceTemplate);
        if (action == raCancel)
            break;
        fromDialog = false;
        // Skipped (also a match that equals its replacement): the run goes on beside the match itself, not from the
        // selection, which cannot always show it (a CR that begins its line's break selects nothing), or a backward run
        // would find the same match again and again.
        if (action == raSkip) {
            resumeAt = backward ? start : start + std::max(length, 1);
            continue;
        }
        if (action == raReplaceAll) {
            model.BeginUpdate();
            model.BeginUndoBlock();
            int lineDelta = 0;
            if (backward)
                ReplaceAllBackward(start, length);
            else
                lineDelta = ReplaceAllForward(start, length);
            model.EndUndoBlock();
            model.EndUpdate();
            ReportStopped(lineDelta);
            RegexTextStale = true;
            break;
        }
        // Yes: the next look-up starts behind the match (one on for an empty match), backward at its start, in the
        // text as it was matched, as Replace All looks them up: the inserted text is never offered, and the text is
        // not matched again for each answer. A CR that a match ends with begins its line's break, which is not
        // replaced.
        TBufferCoord after;
        const int replacedStart = ByteOf(matchStart), replacedEnd = ByteOf(matchEnd);
        const std::string inserted = ExpandMatch(start, length);
        ReplaceSpan(matchStart, matchEnd, inserted, after);
        const int n = MatchedLength(inserted);
        model.SetCaretAndSelection(after, after, after);
        scopeChange += n - (replacedEnd - replacedStart);
        RegexTextStale = true;
        behindReplacements = true;
        if (!backward) {
            // The places after the match now stand behind its replacement.
            int line = 0, byte = 0;
            LineAndByte(replacedEnd, line, byte);
            shift = {true, line, byte, after.Line - 1, after.Char};
        }
        resumeAt = backward ? start : start + length + (length == 0 ? 1 : 0);
    }
    shared.RegexScopeLength += scopeChange;
    // The undo limit the run raised is the user's again; what the run did stays undoable.
    if (model.MaxUndo() != userUndoLimit)
        model.RestoreMaxUndo(userUndoLimit);
    // A run that changed the text leaves no copy of it behind.
    inRun = false;
    if (RegexTextStale)
        ReleaseMatchedText();
    if (EndPrompts)
        EndPrompts();
}

bool TEditorSearch::Lookup(bool backward, int position, int& start, int& length) const {
    const TRegexFunctions& rx = RegexLibrary();
    // The library holds the whole text, or a line of a column block from the line's start.
    const int base = subjectLine < 0 ? 0 : lineStarts[static_cast<size_t>(subjectLine)];
    position -= base;
    for (;;) {
        if (!(backward ? rx.GetPreviousRef(position, &start, &length) : rx.GetNextRef(position, &start, &length)))
            return false;
        position = start;
        start += base;
        // A file that ends without a line break has no LF after its last line: a match leaves out the one of the CR LF
        // there (whose CR stands for the line's end, where "$" matches).
        if (length > 0 && static_cast<size_t>(start + length) == text.size() && EndsWithoutBreak())
            --length;
        // Between CR and LF is the line end once more: an empty match there is the one before the CR again.
        const bool betweenCrLf = length == 0 && start > 0 && static_cast<size_t>(start) < text.size() &&
                                 text[static_cast<size_t>(start)] == '\n' &&
                                 text[static_cast<size_t>(start) - 1] == '\r';
        // The end of the text follows the last line's break: no line is there.
        const bool pastLastLine = length == 0 && start > 0 && static_cast<size_t>(start) == text.size();
        if (pastLastLine)
            return false;
        if (!betweenCrLf)
            return true;
        position += backward ? 0 : 1;
    }
}

bool TEditorSearch::LookupInBlock(bool backward, int position, int& start, int& length) {
    const TSharedSearch& shared = SharedSearch();
    if (!shared.Options.SelectedOnly || !columnBlock.Active) {
        MatchWholeText();
        return Lookup(backward, position, start, length);
    }
    // The expression runs over the block's columns of each of its lines, each a text of its own from the line's
    // start (which look-behinds see): a match that starts left of the block hides none inside it.
    const int scopeEnd = shared.RegexScopeStart + shared.RegexScopeLength;
    int first = 0, last = 0, line = 0, byte = 0;
    LineAndByte(shared.RegexScopeStart, first, byte);
    LineAndByte(scopeEnd, last, byte);
    LineAndByte(position, line, byte);
    const int step = backward ? -1 : 1;
    bool onPositionLine = true;
    if (line < first || line > last) {
        onPositionLine = false;
        line = backward ? std::min(line, last) : std::max(line, first);
    }
    for (; !lineStarts.empty() && line >= first && line <= last; line += step, onPositionLine = false) {
        int from = 0, to = 0;
        BlockBytes(line, from, to);
        if (from >= to)
            continue;
        const int lineStart = lineStarts[static_cast<size_t>(line)];
        const int at = onPositionLine ? std::clamp(position - lineStart, from, to + 1) : backward ? to + 1 : from;
        if (subjectLine != line || columnBlock.SubjectFrom != from || columnBlock.SubjectTo != to) {
            MatchSubject(line, from, to);
            columnBlock.SubjectFrom = from;
            columnBlock.SubjectTo = to;
        }
        if (Lookup(backward, lineStart + at, start, length))
            return true;
        if (RegexMatchStoppedAt() >= 0)
            return false;
    }
    // Beyond the block: what lies there ends the run as beyond any selection.
    MatchWholeText();
    return Lookup(backward, backward ? std::min(position, shared.RegexScopeStart) : std::max(position, scopeEnd + 1),
                  start, length);
}

bool TEditorSearch::EndsWithoutBreak() const {
    const auto& lines = model.Lines().Raw();
    return !lineStarts.empty() && !lines.empty() && lines.back().lineEnd == TSynLineEnd::None;
}

void TEditorSearch::SetScope(int start, int length) {
    TSharedSearch& shared = SharedSearch();
    shared.RegexScopeStart = start;
    shared.RegexScopeLength = length;
    columnBlock = TColumnBlock{};
    if (model.SelectionMode() != TSynSelectionMode::smColumn || lineStarts.empty())
        return;
    // A column block's scope is its lines whole, from whichever corner it was drawn; the look-ups keep to its columns.
    columnBlock.Active = true;
    model.ColumnEdges(columnBlock.Left, columnBlock.Right);
    const size_t count = lineStarts.size();
    const size_t first = std::min(static_cast<size_t>(model.BlockBegin().Line - 1), count - 1);
    const size_t last = std::min(static_cast<size_t>(model.BlockEnd().Line - 1), count - 1);
    shared.RegexScopeStart = lineStarts[first];
    shared.RegexScopeLength =
        (last + 1 < count ? lineStarts[last + 1] : static_cast<int>(text.size())) - 2 - shared.RegexScopeStart;
}

void TEditorSearch::BlockBytes(int line, int& from, int& to) const {
    if (columnBlock.Line != line) {
        // The characters wholly inside the columns, walked once a line in the matched text (a tab an edge cuts is
        // not inside); a block that reaches past the line's end takes its CR too, where "$" matches.
        const size_t next = static_cast<size_t>(line) + 1;
        const int lineStart = lineStarts[static_cast<size_t>(line)];
        const int lineEnd = (next < lineStarts.size() ? lineStarts[next] : static_cast<int>(text.size())) - 2;
        const std::string_view lineText =
            text.substr(static_cast<size_t>(lineStart), static_cast<size_t>(std::max(0, lineEnd - lineStart)));
        const int tab = std::max(1, model.TabWidth());
        int display = 1;
        columnBlock.Line = line;
        columnBlock.FromByte = columnBlock.ToByte = -1;
        size_t pos = 0;
        for (; pos < lineText.size();) {
            size_t len = 1;
            const char32_t c = SynUtf8::Decode(lineText, pos, &len);
            const int after = c == '\t' ? ((display - 1) / tab + 1) * tab + 1 : display + 1;
            if (display >= columnBlock.Left && after <= columnBlock.Right) {
                if (columnBlock.FromByte < 0)
                    columnBlock.FromByte = static_cast<int>(pos);
                columnBlock.ToByte = static_cast<int>(pos + len);
            }
            if (after > columnBlock.Right)
                break;
            display = after;
            pos += len;
        }
        if (pos == lineText.size() && display >= columnBlock.Left && display < columnBlock.Right) {
            if (columnBlock.FromByte < 0)
                columnBlock.FromByte = static_cast<int>(lineText.size());
            columnBlock.ToByte = static_cast<int>(lineText.size()) + 1;
        }
    }
    from = columnBlock.FromByte;
    to = columnBlock.ToByte;
}

bool TEditorSearch::NextToReplace(bool backward, int position, int& start, int& length) {
    if (!LookupInBlock(backward, position, start, length))
        return false;
    const TSharedSearch& shared = SharedSearch();
    return !shared.Options.SelectedOnly || InScope(start, length);
}

bool TEditorSearch::InScope(int start, int length) const {
    const TSharedSearch& shared = SharedSearch();
    const int end = shared.RegexScopeStart + shared.RegexScopeLength;
    // A match that begins at the scope's end is in it only where it takes nothing of the document: an empty one, or
    // the CR that begins the line's break there (the line's end). Read in the matched text: Replace All asks while the
    // control's lines already moved.
    const auto at = static_cast<size_t>(start);
    return start >= shared.RegexScopeStart &&
           (start < end || (start == end && (length == 0 || (length == 1 && at + 1 < text.size() && text[at] == '\r' &&
                                                             text[at + 1] == '\n'))));
}

namespace {

// Whether [from, to) of the matched text lies in one line of the control: every line of it ends with CR LF, and a CR
// without its LF is a character of its line, or the start of its break at the end of a match or a gap.
bool OneLine(std::string_view text, int from, int to) {
    return to <= from || std::memchr(text.data() + from, '\n', static_cast<size_t>(to - from)) == nullptr;
}

} // namespace

void TEditorSearch::ReplaceAllBackward(int start, int length) {
    // Every match is looked up in the text as it was matched and replaced in one edit at the end, in one pass over the
    // lines. The matches of a line gather into one range [spanStart, spanEnd), whose new text is kept in pieces from
    // the right: a match's new text, the text between it and the match before it, that match's new text, and so on.
    std::vector<TSynEditModel::TReplacement> ranges;
    int spanStart = start, spanEnd = start + length;
    int leftEnd = spanEnd; // the end of the span's leftmost match
    bool oneLine = OneLine(text, start, start + length);
    std::vector<std::string> pieces{ExpandMatch(start, length)};
    auto flush = [&](bool last) {
        // The caret goes behind the last replacement, the leftmost: that one is a range of its own.
        std::string rest;
        for (size_t i = pieces.size() - 1; i-- > 0;)
            rest += pieces[i];
        if (!last || pieces.size() > 1)
            ranges.push_back({CoordOf(last ? leftEnd : spanStart),
                              CoordOf(spanEnd),
                              last ? std::move(rest) : pieces.back() + rest,
                              {},
                              {}});
        if (last)
            ranges.push_back({CoordOf(spanStart), CoordOf(leftEnd), std::move(pieces.back()), {}, {}});
    };
    for (;;) {
        int next = 0, nextLength = 0;
        if (!NextToReplace(true, start, next, nextLength))
            break;
        start = next;
        length = nextLength;
        if (oneLine && start + length <= spanStart && OneLine(text, start, spanStart)) {
            pieces.push_back(DocumentText(start + length, spanStart));
            pieces.push_back(ExpandMatch(start, length));
        } else {
            flush(false);
            spanEnd = start + length;
            oneLine = OneLine(text, start, start + length);
            pieces = {ExpandMatch(start, length)};
        }
        spanStart = start;
        leftEnd = start + length;
    }
    flush(true);
    // In order of position; the caret behind the last replacement, as after each single one.
    std::reverse(ranges.begin(), ranges.end());
    model.ReplaceTexts(ranges, 0);
}

int TEditorSearch::ReplaceAllForward(int start, int length) {
    // Every match is looked up in the text as it was matched and replaced in one edit at the end, in one pass over the
    // lines. The matches of a line gather into one range [spanStart, spanEnd) of the matched text and its new text.
    std::vector<TSynEditModel::TReplacement> ranges;
    int lineDelta = 0; // the line breaks the replacements added (removed: negative)
    int spanStart = start, spanEnd = start + length;
    bool oneLine = OneLine(text, start, spanEnd);
    std::string inserted = ExpandMatch(start, length);
    auto flush = [&] {
        const TBufferCoord from = CoordOf(spanStart), to = CoordOf(spanEnd);
        lineDelta += static_cast<int>(std::count(inserted.begin(), inserted.end(), '\n')) - (to.Line - from.Line);
        ranges.push_back({from, to, std::move(inserted), {}, {}});
    };
    for (;;) {
        int next = 0, nextLength = 0;
        if (!NextToReplace(false, length == 0 ? start + 1 : start + length, next, nextLength))
            break;
        start = next;
        length = nextLength;
        if (oneLine && OneLine(text, spanEnd, start + length)) {
            AppendDocumentText(inserted, spanEnd, start);
            inserted += ExpandMatch(start, length);
        } else {
            flush();
            spanStart = start;
            oneLine = OneLine(text, start, start + length);
            inserted = ExpandMatch(start, length);
        }
        spanEnd = start + length;
    }
    flush();
    // The caret behind the last replacement.
    model.ReplaceTexts(ranges, ranges.size() - 1);
    return lineDelta;
}
