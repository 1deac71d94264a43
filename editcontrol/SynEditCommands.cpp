// The editor commands of TSynEditModel: caret moves, selection, deletions, line breaks, tabs and indents.
#include "SynEditModel.h"

#include "SynUtf8.h"

#include <algorithm>

namespace {

bool IsBlankChar(char32_t c) {
    return c == ' ' || c == '\t';
}

// The leading blanks and tabs of a text.
std::string LeadingBlanks(std::string_view text) {
    // Blanks and tabs take one byte each in UTF-8, so n is a byte count and a character count at
    // once; DoDeleteLastChar relies on this when it turns the size into a column.
    size_t n = 0;
    while (n < text.size() && (text[n] == ' ' || text[n] == '\t'))
        ++n;
    // A text of blanks alone comes back whole, which is how DoDeleteLastChar recognises a line
    // without an indentation of its own.
    return std::string(text.substr(0, n));
}

} // namespace

// Collapses the block at the target, or stretches it there from its fixed end. That fixed end is
// worked out from the caret and the current block; the first parameter is not used.
void TSynEditModel::MoveCaretAndSelection(TBufferCoord /*from*/, TBufferCoord to, bool select) {
    if (!select) {
        SetCaretAndSelection(to, to, to);
        return;
    }
    // Without a block the old caret becomes the anchor, so the first selecting move starts the
    // block where the caret stood.
    TBufferCoord anchor = caret;
    // A column caret is a block of no width: it keeps its anchor as a wider one does.
    if (SelAvail() || HasColumnCaret()) {
        // The caret sits on the moving end, so the other end is the anchor. With a block from
        // column 3 to 8 and the caret at 8, a move to 5 leaves 3 to 5. If the caret is at neither
        // end, a new block starts from the caret.
        if (caret == blockEnd)
            anchor = blockBegin;
        else if (caret == blockBegin)
            anchor = blockEnd;
    }
    SetCaretAndSelection(to, anchor, to);
}

// Moves by lines while aiming at a remembered display column, so that crossing a short line does
// not lose the column.
void TSynEditModel::MoveCaretVert(int delta, bool select) {
    const int keepX = lastCaretDisplayX;
    // The inner max keeps the upper bound at 1 or more when no line is stored, because std::clamp
    // needs its bounds in order.
    const int line = std::clamp(caret.Line + delta, 1, std::max(1, lines.StoredCount()));
    int col = DisplayToCharCol(line, keepX);
    const bool pastEol = HasOption(eoScrollPastEol) || selectionMode == TSynSelectionMode::smColumn;
    // With a kept column of 10 and a line of 4 characters the caret lands at 5, while keepX stays
    // 10 for the next line.
    if (!pastEol)
        col = std::min(col, LineLength(line) + 1);
    MoveCaretAndSelection(caret, {col, line}, select);
    // Put back after the move, so that the next vertical move aims at the same column rather than
    // at a shortened one.
    lastCaretDisplayX = keepX;
    if (select)
        HoldBlockInOneTab();
}

// Without a selection both results are the caret's line, so a caller can run the same loop in
// either case and use the return value just to decide how to place the caret.
bool TSynEditModel::LinesOfSelection(int& first, int& last) const {
    if (!SelAvail()) {
        first = last = caret.Line;
        return false;
    }
    first = BlockBegin().Line;
    last = BlockEnd().Line;
    // A selection that ends at the start of a line does not take that line.
    if (last > first && BlockEnd().Char == 1 && selectionMode == TSynSelectionMode::smNormal)
        --last;
    return true;
}

// Dispatches in three stages: caret, view and mode commands return from the first switch, bookmark
// commands follow, and what is left may change the text and runs inside one undo block. The guard
// covers every return on the way.
void TSynEditModel::ExecuteCommand(int command, char32_t ch) {
    TUpdateGuard guard(*this);
    bool select = false;
    int base = command;
    // A selecting move is the plain move's code plus ecSelection, so ecSelection + ecLeft runs the
    // ecLeft case with select set. This needs the codes of the moves to lie no higher than
    // ecEditorBottom.
    if (command > ecSelection && command <= ecSelection + ecEditorBottom) {
        select = true;
        base = command - ecSelection;
    }
    const int count = std::max(1, lines.StoredCount());
    const bool pastEol = HasOption(eoScrollPastEol) || selectionMode == TSynSelectionMode::smColumn;
    // A column block's end that stands for a column inside a tab steps one display column, as the block is drawn.
    const int caretDisplay = CaretDisplayCol();
    if (select && (base == ecLeft || base == ecRight) && caretDisplay != CharToDisplayCol(caret.Line, caret.Char)) {
        const int display = std::max(1, caretDisplay + (base == ecLeft ? -1 : 1));
        MoveCaretAndSelection(caret, {DisplayToCharCol(caret.Line, display), caret.Line}, true);
        // Set after the move, because a character column cannot express a place inside a tab;
        // later vertical moves start from this value.
        lastCaretDisplayX = display;
        HoldBlockInOneTab();
        // The ends may have kept their characters: the block is painted again all the same.
        InvalidateLines(BlockBegin().Line, BlockEnd().Line);
        StatusChanged(scSelection);
        return;
    }
    switch (base) {
    case ecLeft: {
        // At column 1 the caret wraps to the end of the line above; at the very start of the text
        // it stays.
        TBufferCoord to = caret;
        if (to.Char > 1)
            --to.Char;
        else if (to.Line > 1)
            to = {LineLength(to.Line - 1) + 1, to.Line - 1};
        MoveCaretAndSelection(caret, to, select);
        return;
    }
    case ecRight: {
        TBufferCoord to = caret;
        // Beyond the line's end the caret walks on just when pastEol holds and maxScrollWidth is
        // not reached. Otherwise it wraps to the next line, and on the last line it stays.
        if (to.Char <= LineLength(to.Line) || (pastEol && to.Char < maxScrollWidth))
            ++to.Char;
        else if (to.Line < count)
            to = {1, to.Line + 1};
        MoveCaretAndSelection(caret, to, select);
        return;
    }
    case ecUp:
        MoveCaretVert(-1, select);
        return;
    case ecDown:
        MoveCaretVert(1, select);
        return;
    case ecWordLeft:
        MoveCaretAndSelection(caret, PrevWordPos(caret), select);
        return;
    case ecWordRight:
        MoveCaretAndSelection(caret, NextWordPos(caret), select);
        return;
    case ecLineStart:
        MoveCaretAndSelection(caret, {1, caret.Line}, select);
        return;
    case ecLineEnd:
        MoveCaretAndSelection(caret, {LineLength(caret.Line) + 1, caret.Line}, select);
        return;
    case ecPageUp:
    case ecPageDown: {
        const int delta = base == ecPageUp ? -linesInWindow : linesInWindow;
        // The view and the caret are moved by the same number of lines, so the caret tends to keep
        // its row in the window.
        SetTopLine(topLine + delta);
        MoveCaretVert(delta, select);
        return;
    }
    case ecPageTop:
    case ecPageBottom: {
        // The bottom row may lie below the text: with topLine 95, 20 lines in the window and 100
        // lines of text, the target is 100 and not 114.
        const int line = base == ecPageTop ? topLine : std::min(count, topLine + linesInWindow - 1);
        MoveCaretVert(line - caret.Line, select);
        return;
    }
    case ecEditorTop:
        MoveCaretAndSelection(caret, {1, 1}, select);
        return;
    case ecEditorBottom:
        MoveCaretAndSelection(caret, {LineLength(count) + 1, count}, select);
        return;
    case ecSelectAll:
        SelectAll();
        return;
    case ecScrollUp:
        SetTopLine(topLine - 1);
        // A caret that has dropped out of view is pulled to the last visible line. With 20 lines
        // in the window and topLine going from 10 to 9, a caret on 29 moves to 28. That move gives
        // up the selection; scrolling alone does not.
        if (caret.Line > topLine + linesInWindow - 1)
            MoveCaretVert(topLine + linesInWindow - 1 - caret.Line, false);
        return;
    case ecScrollDown:
        SetTopLine(topLine + 1);
        if (caret.Line < topLine)
            MoveCaretVert(topLine - caret.Line, false);
        return;
    case ecInsertMode:
        SetInsertMode(true);
        return;
    case ecOverwriteMode:
        SetInsertMode(false);
        return;
    case ecToggleMode:
        SetInsertMode(!insertMode);
        return;
    case ecNormalSelect:
        SetSelectionMode(TSynSelectionMode::smNormal);
        return;
    case ecColumnSelect:
        SetSelectionMode(TSynSelectionMode::smColumn);
        return;
    case ecLineSelect:
        SetSelectionMode(TSynSelectionMode::smLine);
        return;
    case ecMatchBracket:
        DoMatchBracket();
        return;
    case ecCopy:
        CopyToClipboard();
        return;
    // Undo and redo test readOnly themselves because they return before the common test, and they
    // must stay outside the undo block opened further down.
    case ecUndo:
        if (!readOnly)
            Undo();
        return;
    case ecRedo:
        if (!readOnly)
            Redo();
        return;
    default:
        break;
    }
    // The ten markers have consecutive codes, so the distance from the first is the bookmark
    // number. Both ranges are handled before the read-only test, since bookmarks leave the text
    // alone.
    if (command >= ecGotoMarker0 && command <= ecGotoMarker0 + 9) {
        GotoBookMark(command - ecGotoMarker0);
        return;
    }
    if (command >= ecSetMarker0 && command <= ecSetMarker0 + 9) {
        const int n = command - ecSetMarker0;
        int x = 0, y = 0;
        // Setting a marker again on its own line takes it away; on another line it moves to the
        // caret.
        if (GetBookMark(n, x, y) && y == caret.Line)
            ClearBookMark(n);
        else
            SetBookMark(n, caret.Char, caret.Line);
        return;
    }

    // Everything below changes the text.
    if (readOnly)
        return;
    // The cases below must leave by break, not return, or the block would stay open.
    BeginUndoBlock();
    switch (command) {
    case ecChar:
        DoTypeChar(ch);
        break;
    case ecDeleteLastChar:
        DoDeleteLastChar();
        break;
    case ecDeleteChar:
        DoDeleteChar();
        break;
    case ecDeleteWord:
        if (SelAvail())
            SetSelText({});
        else if (caret.Char > LineLength(caret.Line))
            DoDeleteChar();
        else {
            // Reached with a character under the caret; at or past the line's end DoDeleteChar
            // joins the next line instead.
            const TBufferCoord end = NextWordPos(caret);
            ReplaceRange(caret, end, {});
            SetCaretXY(caret);
        }
        break;
    case ecDeleteLastWord:
        if (SelAvail())
            SetSelText({});
        else if (caret.Char == 1 || caret.Char > LineLength(caret.Line) + 1)
            DoDeleteLastChar();
        else {
            // Column 1 and columns past the line's end went to DoDeleteLastChar, which joins the
            // lines or steps back, so here there is text before the caret.
            const TBufferCoord start = PrevWordPos(caret);
            ReplaceRange(start, caret, {});
            SetCaretXY(start);
        }
        break;
    case ecDeleteLine: {
        const int line = caret.Line;
        // A sole line is emptied, a line with a successor goes together with the break after it,
        // and the last line goes with the break before it, so that no empty line is left behind.
        if (lines.StoredCount() == 1)
            ReplaceRange({1, 1}, {LineLength(1) + 1, 1}, {});
        else if (line < lines.StoredCount())
            ReplaceRange({1, line}, {1, line + 1}, {});
        else
            ReplaceRange({LineLength(line - 1) + 1, line - 1}, {LineLength(line) + 1, line}, {});
        SetCaretXY({1, std::min(line, lines.StoredCount())});
        break;
    }
    case ecClearAll:
        SelectAll();
        SetSelText({});
        break;
    case ecLineBreak:
        DoLineBreak(true);
        break;
    case ecInsertLine:
        DoLineBreak(false);
        break;
    case ecTab:
        DoTab();
        break;
    case ecShiftTab:
        DoShiftTab();
        break;
    case ecBlockIndent:
        DoBlockIndent();
        break;
    case ecBlockUnindent:
        DoBlockUnindent();
        break;
    case ecCut:
        CutToClipboard();
        break;
    case ecPaste:
        PasteFromClipboard();
        break;
    default:
        break;
    }
    KeepStateForRedo();
    EndUndoBlock();
}

void TSynEditModel::DoTypeChar(char32_t ch) {
    // Control characters are dropped except the tab; a line break comes through its own command.
    if (ch < 32 && ch != '\t')
        return;
    std::string text;
    SynUtf8::Append(text, ch);
    if (selectionMode == TSynSelectionMode::smColumn && (SelAvail() || HasColumnCaret())) {
        ColumnTypeChar(text);
        return;
    }
    TBufferCoord pos = caret;
    const bool hadSelection = SelAvail();
    std::string_view typed = text;
    if (hadSelection)
        pos = DeleteSelectionRaw(&typed);
    TBufferCoord after;
    // Overwriting needs a character under the caret and no selection just removed. Typing x at
    // column 2 of "abc" gives "axc", at column 4 it gives "abcx".
    if (!insertMode && !hadSelection && pos.Char <= LineLength(pos.Line))
        after = ReplaceRange(pos, {pos.Char + 1, pos.Line}, text);
    else
        after = ReplaceRange(pos, pos, text, true);
    SetCaretXY(after);
}

// With moveCaret the caret follows the text to the new line; without it the caret stays in front
// of the inserted break.
void TSynEditModel::DoLineBreak(bool moveCaret) {
    std::string_view lineBreak = "\n";
    TBufferCoord pos = SelAvail() ? DeleteSelectionRaw(&lineBreak) : caret;
    // A caret past the end of the line is pulled back, so the break follows the last character.
    pos.Char = std::min(pos.Char, LineLength(pos.Line) + 1);
    std::string text(lineBreak);
    // DeleteSelectionRaw gets the break by pointer and can change it, so the text is taken
    // afterwards, and an empty one gets no indentation.
    if (HasOption(eoAutoIndent) && !text.empty()) {
        const std::string_view line = LineText(pos.Line);
        std::string indent = LeadingBlanks(line);
        // Only the blanks left of the break are copied. Breaking a line indented by four blanks at
        // column 3 copies two, and the other two move down with the text, which again makes four.
        const size_t before = ByteOfChar(pos.Line, static_cast<size_t>(pos.Char - 1));
        if (indent.size() > before)
            indent.resize(before);
        text += indent;
    }
    const TBufferCoord after = ReplaceRange(pos, pos, text);
    SetCaretXY(moveCaret ? after : pos);
}

void TSynEditModel::DoTab() {
    int first = 0, last = 0;
    // The real ends are compared, not first and last: a block from one line to column 1 of the
    // next gives first equal to last and still counts as several lines. A selection within one
    // line is replaced by the tab.
    if (HasOption(eoTabIndent) && LinesOfSelection(first, last) && BlockBegin().Line != BlockEnd().Line) {
        DoBlockIndent();
        return;
    }
    std::string text = "\t";
    if (HasOption(eoTabsToSpaces)) {
        // The blanks reach the next tab stop from where they go, which is known once the selection is gone.
        std::string_view follows = text;
        const TBufferCoord pos = SelAvail() ? DeleteSelectionRaw(&follows) : caret;
        const int display = CharToDisplayCol(pos.Line, pos.Char);
        // Always at least one blank: with tabWidth 4, display column 6 gets 3 blanks and column 5
        // gets 4, both reaching column 9.
        text.assign(static_cast<size_t>(tabWidth - (display - 1) % tabWidth), ' ');
    }
    SetSelText(text);
}

void TSynEditModel::DoShiftTab() {
    int first = 0, last = 0;
    if (HasOption(eoTabIndent) && LinesOfSelection(first, last) && BlockBegin().Line != BlockEnd().Line) {
        DoBlockUnindent();
        return;
    }
    if (SelAvail())
        return;
    // Take back the blanks before the caret, as far as the previous tab stop.
    const int display = CharToDisplayCol(caret.Line, caret.Char);
    if (display <= 1)
        return;
    // Subtracting 2 makes a caret on a tab stop go to the stop before it: with tabWidth 4, column
    // 9 gives 5, column 6 gives 5 and column 5 gives 1.
    const int stop = ((display - 2) / tabWidth) * tabWidth + 1;
    int col = caret.Char;
    while (col > 1 && IsBlankChar(CharAt(caret.Line, col - 1)) && CharToDisplayCol(caret.Line, col - 1) >= stop)
        --col;
    if (col < caret.Char && col <= LineLength(caret.Line)) {
        // The caret may stand past the line's end, so the range is cut to the text that exists.
        const int end = std::min(caret.Char, LineLength(caret.Line) + 1);
        ReplaceRange({col, caret.Line}, {end, caret.Line}, {});
        SetCaretXY({col, caret.Line});
    }
}

void TSynEditModel::DoBlockIndent() {
    int first = 0, last = 0;
    const bool hadSelection = LinesOfSelection(first, last);
    const std::string indent = HasOption(eoTabsToSpaces) ? std::string(static_cast<size_t>(tabWidth), ' ') : "\t";
    const int added = static_cast<int>(SynUtf8::CharCount(indent));
    // Ends and caret side are noted before the loop changes the lines they lie in.
    TBufferCoord b = BlockBegin(), e = BlockEnd();
    const bool caretAtEnd = caret == BlockEnd();
    for (int line = first; line <= last; ++line)
        ReplaceRange({1, line}, {1, line}, indent);
    if (!hadSelection) {
        SetCaretXY({caret.Char + added, caret.Line});
        return;
    }
    // Ends inside an indented line stay on their text; ends at column 1 keep the whole line selected.
    if (b.Char > 1)
        b.Char += added;
    // The second end stays put on a line that LinesOfSelection left out, since that line got no
    // indent.
    if (e.Line <= last && e.Char > 1)
        e.Char += added;
    SetCaretAndSelection(caretAtEnd ? e : b, b, e);
}

void TSynEditModel::DoBlockUnindent() {
    int first = 0, last = 0;
    const bool hadSelection = LinesOfSelection(first, last);
    TBufferCoord b = BlockBegin(), e = BlockEnd();
    const bool caretAtEnd = caret == BlockEnd();
    TBufferCoord c = caret;
    for (int line = first; line <= last; ++line) {
        const std::string_view text = LineText(line);
        // Counts what one step takes off: a leading tab, or up to tabWidth blanks. With tabWidth
        // 4, six blanks lose four and two blanks lose both; a tab behind a blank ends the count.
        int n = 0;
        if (!text.empty() && text[0] == '\t')
            n = 1;
        else
            while (n < tabWidth && n < static_cast<int>(text.size()) && text[static_cast<size_t>(n)] == ' ')
                ++n;
        if (n == 0)
            continue;
        ReplaceRange({1, line}, {n + 1, line}, {});
        // Positions on the line follow their text, but not past its start: column 3 on a line that
        // loses four blanks becomes 1.
        auto shift = [&](TBufferCoord& p) {
            if (p.Line == line)
                p.Char = std::max(1, p.Char - n);
        };
        shift(b);
        shift(e);
        shift(c);
    }
    if (hadSelection)
        SetCaretAndSelection(caretAtEnd ? e : b, b, e);
    else
        SetCaretXY(c);
}

void TSynEditModel::DoDeleteLastChar() {
    if (selectionMode == TSynSelectionMode::smColumn && (SelAvail() || HasColumnCaret())) {
        ColumnDelete(true);
        return;
    }
    if (SelAvail()) {
        SetSelText({});
        return;
    }
    const int len = LineLength(caret.Line);
    if (caret.Char > len + 1) {
        // Past the end of the line there is nothing to delete: the caret just steps back.
        SetCaretXY({caret.Char - 1, caret.Line});
        return;
    }
    if (caret.Char == 1) {
        if (caret.Line > 1) {
            // Worked out before the deletion, because the line above is longer once the lines are
            // joined.
            const TBufferCoord joint{LineLength(caret.Line - 1) + 1, caret.Line - 1};
            ReplaceRange(joint, caret, {});
            SetCaretXY(joint);
        }
        return;
    }
    int from = caret.Char - 1;
    if (HasOption(eoSmartTabDelete)) {
        bool onlyBlanks = true;
        for (int col = 1; col < caret.Char && onlyBlanks; ++col)
            onlyBlanks = IsBlankChar(CharAt(caret.Line, col));
        if (onlyBlanks) {
            // Back to the indentation of the nearest line above that is indented less.
            const int display = CharToDisplayCol(caret.Line, caret.Char);
            int target = 1;
            for (int line = caret.Line - 1; line >= 1; --line) {
                const std::string_view text = LineText(line);
                const std::string indent = LeadingBlanks(text);
                // Lines that are empty or all blanks have no indentation to align with and are
                // passed over.
                if (indent.size() == text.size())
                    continue;
                // Display columns are compared, so lines indented by tabs and by blanks can be
                // matched with each other.
                const int indentDisplay = CharToDisplayCol(line, static_cast<int>(indent.size()) + 1);
                if (indentDisplay < display) {
                    target = indentDisplay;
                    break;
                }
            }
            // The min makes sure at least one character goes. After eight blanks, with a line
            // above indented by four, the target is 5, from becomes 5 and four blanks remain.
            from = std::min(from, DisplayToCharCol(caret.Line, target));
            while (from > 1 && CharToDisplayCol(caret.Line, from) > target)
                --from;
        }
    }
    ReplaceRange({from, caret.Line}, caret, {});
    SetCaretXY({from, caret.Line});
}

void TSynEditModel::DoDeleteChar() {
    if (selectionMode == TSynSelectionMode::smColumn && (SelAvail() || HasColumnCaret())) {
        ColumnDelete(false);
        return;
    }
    if (SelAvail()) {
        SetSelText({});
        return;
    }
    const int len = LineLength(caret.Line);
    if (caret.Char <= len) {
        ReplaceRange(caret, {caret.Char + 1, caret.Line}, {});
    } else if (caret.Line < lines.StoredCount()) {
        // Joining from past the end of the line keeps the caret's column: the gap becomes blanks.
        const std::string gap(static_cast<size_t>(caret.Char - len - 1), ' ');
        // With the caret at column 6 of "abc" the gap is 6 - 3 - 1 = 2 blanks, and the next line's
        // text starts at column 6.
        ReplaceRange({len + 1, caret.Line}, {1, caret.Line + 1}, gap);
    }
    SetCaretXY(caret);
}

// Tries the character at the caret first, then the one before it. The caret moves only when a
// partner is found.
void TSynEditModel::DoMatchBracket() {
    static const std::u32string open = U"([{", close = U")]}";
    TBufferCoord pos = caret;
    char32_t c = CharAt(pos.Line, pos.Char);
    if (open.find(c) == std::u32string::npos && close.find(c) == std::u32string::npos) {
        pos.Char -= 1;
        c = CharAt(pos.Line, pos.Char);
    }
    const size_t o = open.find(c), k = close.find(c);
    if (o == std::u32string::npos && k == std::u32string::npos)
        return;
    const bool forward = o != std::u32string::npos;
    // The two strings list the pairs in the same order, so an index in one finds the partner in
    // the other.
    const char32_t self = c, other = forward ? close[o] : open[k];
    int depth = 0;
    const int count = lines.StoredCount();
    // The starting bracket is counted too, which raises depth to 1. In "(a(b)c)" from column 1 the
    // depth goes 1, 2, 1, 0 and the scan ends at column 7.
    for (int line = pos.Line; line >= 1 && line <= count; line += forward ? 1 : -1) {
        const std::string_view text = LineText(line);
        // Characters of the line as code points, so columns are easy.
        std::u32string chars;
        for (size_t p = 0; p < text.size();) {
            size_t len = 1;
            chars += SynUtf8::Decode(text, p, &len);
            p += len;
        }
        // Further lines are entered at the side the scan comes from; an empty line gives no valid
        // column and is skipped.
        int col = line == pos.Line ? pos.Char : (forward ? 1 : static_cast<int>(chars.size()));
        for (; col >= 1 && col <= static_cast<int>(chars.size()); col += forward ? 1 : -1) {
            const char32_t ch = chars[static_cast<size_t>(col - 1)];
            if (ch == self)
                ++depth;
            else if (ch == other && --depth == 0) {
                SetCaretXY({col, line});
                return;
            }
        }
    }
}
