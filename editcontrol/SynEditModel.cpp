/*
 * Holds an editor's text together with its caret, selection, undo steps, bookmarks, scroll
 * position and highlighting state. Once a text is loaded, edits go through ReplaceRange for one
 * range or SpliceTexts for several; both change the lines, raise textSerial, record undo, cut back
 * the caches, tell the hooks and end in TextChanged. The cached column indexes, line offsets, line
 * widths and highlighter ranges are made on demand and rely on those steps to stay right. Caret
 * columns count characters from 1, display columns count tabs at their width, and byte offsets
 * count from 0, so most methods begin by converting. Notices gather while an update is open and go
 * out when the outermost one ends.
 */
#include "SynEditModel.h"

#include "AsciiText.h"
#include "SynUtf8.h"

#include <QChar>

#include <algorithm>

namespace {

// A line of this many bytes or more gets an index of its positions.
constexpr size_t LongLineBytes = 2048;
// A place this near a line's start is walked to from there while the line has no index of its present text: that walk
// is no longer than one from the index's nearest mark.
constexpr size_t NearLineStart = TSynLineColumns::Step;
// The most of a line that is highlighted for painting.
constexpr size_t HighlightedBytes = size_t{4} << 20;

// The start of the character before byte offset pos (pos > 0).
size_t PrevCharStart(std::string_view text, size_t pos) {
    // pos must be above 0, or the decrement wraps round. For "aé" (bytes 61 C3 A9) and pos 3 the
    // walk passes the continuation byte at 2 and returns 1.
    --pos;
    while (pos > 0 && SynUtf8::IsContinuation(static_cast<unsigned char>(text[pos])))
        --pos;
    return pos;
}

char32_t CharAtByte(std::string_view text, size_t pos, size_t* length = nullptr) {
    // The end of the text reads as character 0 of length 0, which lets the word walks look at the
    // place behind the last character without a test of their own.
    if (pos >= text.size()) {
        if (length)
            *length = 0;
        return 0;
    }
    return SynUtf8::Decode(text, pos, length);
}

} // namespace

std::string TSynEditModel::NormalizeBreaks(std::string_view text) {
    if (text.find('\r') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // CR LF is one break and a lone CR is one too: "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// Expects breaks as a bare LF; each gets a CR in front, so text that already has CR LF would end
// up with two CRs. The reserve allows one break per 16 bytes and is only a guess: more breaks make
// the string grow.
std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

// One clipboard object, made at the first call and shared by every model that is not given
// another.
TSynClipboard& MemoryClipboard() {
    static TMemoryClipboard clipboard;
    return clipboard;
}

TSynEditModel::TSynEditModel() : clipboard(&MemoryClipboard()) {
    keystrokes.ResetDefaults();
    redoList.SetMaxUndo(0);
    identChars = TSynCustomHighlighter::DefaultIdentChars();
}

// The listener set in SetHighlighter captures this model, so it must not outlive it. The
// highlighter is not owned: it has to exist until here or until another one has been set.
TSynEditModel::~TSynEditModel() {
    if (highlighter && highlighterListener)
        highlighter->RemoveChangeListener(highlighterListener);
}

// ---------------------------------------------------------------- updates and notices

void TSynEditModel::BeginUpdate() {
    ++updateCount;
}

void TSynEditModel::EndUpdate() {
    // With two updates open the first EndUpdate only brings the count to 1; the second brings it
    // to 0 and sends what has gathered. A call without an open update does nothing, so the count
    // never falls below 0.
    if (updateCount > 0 && --updateCount == 0) {
        DoEndUpdate();
        // Notices may start new updates; take them first.
        const bool changed = pendingChange;
        const TSynStatusChanges status = pendingStatus;
        // Cleared before the callbacks run, so that an edit made inside a callback starts from
        // empty flags and its notice is neither lost nor sent twice.
        pendingChange = false;
        pendingStatus = 0;
        if (changed && OnChange)
            OnChange();
        if (status) {
            DoStatusChanged(status);
            if (OnStatusChange)
                OnStatusChange(status);
        }
    }
}

// Inside an update the bits only gather, so several changes make one notice. Outside, an empty
// BeginUpdate and EndUpdate pair sends them at once, by the same path.
void TSynEditModel::StatusChanged(TSynStatusChanges changes) {
    pendingStatus |= changes;
    if (updateCount == 0) {
        BeginUpdate();
        EndUpdate();
    }
}

void TSynEditModel::InvalidateLines(int first, int last) {
    DoInvalidateLines(first, last);
}

// The change notice is set for each edit, but scModified only when the flag really turns from
// false to true. Call it last in an edit: outside an update it runs OnChange at once, and the
// callback must find the model consistent.
void TSynEditModel::TextChanged() {
    pendingChange = true;
    if (!modified) {
        modified = true;
        pendingStatus |= scModified;
    }
    if (updateCount == 0) {
        BeginUpdate();
        EndUpdate();
    }
}

// ---------------------------------------------------------------- lines and files

std::string_view TSynEditModel::LineText(int line) const {
    // A line outside the text reads as empty. The view points into the line's own storage, so it
    // must not be used after that line has been changed.
    if (line < 1 || line > lines.StoredCount())
        return {};
    return lines.Strings(line - 1);
}

// Returns the index of a long line, or null, which is no error: the caller then walks the text
// itself. Null comes for lines under 2048 bytes, and for a place near the line's start when no
// current index exists. The pointer leads into a small cache, so a later call for another line may
// rebuild the same slot.
const TSynLineColumns* TSynEditModel::ColumnsOf(int line, size_t near) const {
    const std::string_view text = LineText(line);
    if (text.size() < LongLineBytes)
        return nullptr;
    // Used holds the value of a rising counter, so the slot with the smallest value has been idle
    // longest and is the one given up.
    TColumnsEntry* oldest = &columnsCache[0];
    for (TColumnsEntry& entry : columnsCache) {
        // The serial belongs to the whole text, so an edit anywhere makes the entries stale. Only
        // the edited line's entry can be carried over, which ReplaceRange does by setting its
        // serial forward.
        if (entry.Line == line && entry.Serial == textSerial && entry.TabWidth == tabWidth) {
            entry.Used = ++columnsUsed;
            return &entry.Columns;
        }
        if (entry.Used < oldest->Used)
            oldest = &entry;
    }
    // Not made for a place near the start: a long line that short ones are joined to the front of, edit after edit,
    // is not walked whole after each.
    if (near <= NearLineStart)
        return nullptr;
    oldest->Line = line;
    oldest->Serial = textSerial;
    oldest->TabWidth = tabWidth;
    oldest->Used = ++columnsUsed;
    oldest->Columns.Build(text, tabWidth);
    // editSteps adds up the work done: bytes walked or written, and lines moved.
    editSteps += static_cast<long long>(text.size());
    return &oldest->Columns;
}

int TSynEditModel::LineLength(int line) const {
    if (const TSynLineColumns* columns = ColumnsOf(line))
        return static_cast<int>(columns->Chars());
    return static_cast<int>(SynUtf8::CharCount(LineText(line)));
}

// Takes a character index from 0 and gives the byte offset where that character starts. With an
// index the walk begins at the nearest mark: if character 1000 is marked at byte 1100, character
// 1010 costs a walk of ten characters.
size_t TSynEditModel::ByteOfChar(int line, size_t charIndex) const {
    const std::string_view text = LineText(line);
    if (const TSynLineColumns* columns = ColumnsOf(line, charIndex)) {
        const TSynLineColumns::TMark mark = columns->AtChar(charIndex);
        return mark.Byte + SynUtf8::CharToByte(text.substr(mark.Byte), charIndex - mark.Char);
    }
    return SynUtf8::CharToByte(text, charIndex);
}

size_t TSynEditModel::CharOfByte(int line, size_t byteOffset) const {
    const std::string_view text = LineText(line);
    // An offset past the end counts as the end, which also keeps substr within the text.
    byteOffset = std::min(byteOffset, text.size());
    if (const TSynLineColumns* columns = ColumnsOf(line, byteOffset)) {
        const TSynLineColumns::TMark mark = columns->AtByte(byteOffset);
        return mark.Char + SynUtf8::CharCount(text.substr(mark.Byte, byteOffset - mark.Byte));
    }
    return SynUtf8::CharCount(text.substr(0, byteOffset));
}

int TSynEditModel::ByteColumnOf(int line, int charColumn) const {
    if (line < 1 || line > LineCount() || charColumn < 1)
        return charColumn;
    const size_t index = static_cast<size_t>(charColumn - 1);
    const size_t byte = ByteOfChar(line, index);
    // Columns past the line's end have no bytes and count one for one. For the line "é" (one
    // character, two bytes) and column 4, index 3 reaches byte 2, the end; 3 - 1 = 2 columns lie
    // beyond, so the result is 2 + 2 + 1 = 5.
    const size_t beyond = byte == LineText(line).size() ? index - std::min(index, CharOfByte(line, byte)) : 0;
    return static_cast<int>(byte + beyond) + 1;
}

// The reverse of ByteColumnOf, with the same rule past the end: byte column 5 of the line "é" has
// 2 of its 4 bytes of offset inside the line, so it gives 1 + 2 + 1 = 4.
int TSynEditModel::CharColumnOf(int line, int byteColumn) const {
    if (line < 1 || line > LineCount() || byteColumn < 1)
        return byteColumn;
    const size_t offset = static_cast<size_t>(byteColumn - 1);
    const size_t inside = std::min(offset, LineText(line).size());
    return static_cast<int>(CharOfByte(line, inside) + (offset - inside)) + 1;
}

// Gives 0 for a column below 1 or past the line's end, so callers can compare the result with a
// tab without checking the bounds first.
char32_t TSynEditModel::CharAt(int line, int charCol) const {
    if (charCol < 1)
        return 0;
    return CharAtByte(LineText(line), ByteOfChar(line, static_cast<size_t>(charCol - 1)));
}

void TSynEditModel::SetText(std::string_view text) {
    TUpdateGuard guard(*this);
    lines.SetTextRaw(text);
    // Has to follow the change of the lines: an index built for the old text must no longer match.
    ++textSerial;
    ForgetLineWidths();
    caret = blockBegin = blockEnd = {1, 1};
    lastCaretDisplayX = 1;
    blockInOneTab = false;
    // ClearUndo sets savePoint from the modified flag as it stands, still that of the old text; so
    // the flag and savePoint are set afterwards.
    ClearUndo();
    modified = false;
    savePoint = 0;
    for (auto& mark : bookmarks)
        mark.Set = false;
    // 0 means that no line's offset is known, and the next question works them out from the first
    // line on. The three range counters below say the same of the highlighter's ranges.
    offsetsValidTo = 0;
    lineOffsets.clear();
    rangesValidTo = rangesDirtyEnd = rangesTail = 0;
    topLine = 1;
    leftChar = 1;
    // Nothing moves: the whole text is new. Hooks still learn of it.
    for (auto* hook : std::vector<TSynLinesHook*>(hooks))
        hook->LinesInserted(1, 0);
    pendingChange = true;
    pendingStatus |= scAll;
    DoLinesCountChanged();
    InvalidateLines(1, -1);
}

bool TSynEditModel::LoadFromFile(const std::string& fileName, std::string* error) {
    // Read into a separate list, so a file that cannot be read leaves the present text, caret and
    // undo steps as they were.
    TSynEditStringList loaded;
    if (!loaded.LoadFromFile(fileName, error))
        return false;
    TakeLines(std::move(loaded));
    return true;
}

void TSynEditModel::TakeLines(TSynEditStringList&& loaded) {
    TUpdateGuard guard(*this);
    // Resets caret, undo, bookmarks and caches by way of an empty text before the loaded lines are
    // moved in. The serial is raised again and the widths are dropped again afterwards, because
    // whatever was worked out in between belongs to the empty text.
    SetText({});
    lines = std::move(loaded);
    ++textSerial;
    ForgetLineWidths();
    pendingChange = true;
    DoLinesCountChanged();
    InvalidateLines(1, -1);
}

// Writing the file leaves the modified flag and savePoint alone; SetModified(false) is what marks
// the present state as the saved one.
bool TSynEditModel::SaveToFile(const std::string& fileName, std::string* error) {
    return lines.SaveToFile(fileName, error);
}

// ---------------------------------------------------------------- offsets

void TSynEditModel::EnsureOffsets(int lineIndex) {
    // lineOffsets[i] is the character index at which line i (from 0) starts, with each line break
    // counted as two, as in CR LF text. The lines "ab", "c" and "" start at 0, 4 and 7. Only the
    // first offsetsValidTo entries are right; edits lower that number and this extends it as far
    // as asked. At least one line must be stored.
    const auto& raw = lines.Raw();
    const int count = lines.StoredCount();
    if (lineIndex >= count)
        lineIndex = count - 1;
    if (static_cast<int>(lineOffsets.size()) != count)
        lineOffsets.resize(static_cast<size_t>(count));
    if (offsetsValidTo == 0) {
        lineOffsets[0] = 0;
        offsetsValidTo = 1;
    }
    for (int i = offsetsValidTo; i <= lineIndex; ++i)
        lineOffsets[static_cast<size_t>(i)] =
            lineOffsets[static_cast<size_t>(i - 1)] +
            static_cast<long long>(SynUtf8::CharCount(raw[static_cast<size_t>(i - 1)].Text())) + 2;
    // The maximum keeps what was known already when the question is about an earlier line.
    offsetsValidTo = std::max(offsetsValidTo, lineIndex + 1);
}

// Each line counts with a two-character break, the last one too: a text of the single line "ab"
// has length 4.
int TSynEditModel::GetTextLen() {
    if (lines.Count() == 0)
        return 0;
    const int last = lines.StoredCount() - 1;
    EnsureOffsets(last);
    return static_cast<int>(lineOffsets[static_cast<size_t>(last)] + LineLength(last + 1) + 2);
}

// The index counts from 0 and the place is first brought into the text. With the lines "ab" and
// "c", {2, 2} gives 4 + 1 = 5, and so does {9, 2}, since the column stops at the line's end.
int TSynEditModel::RowColToCharIndex(TBufferCoord pos) {
    const int count = lines.StoredCount();
    pos.Line = std::clamp(pos.Line, 1, count);
    EnsureOffsets(pos.Line - 1);
    const int col = std::clamp(pos.Char - 1, 0, LineLength(pos.Line));
    return static_cast<int>(lineOffsets[static_cast<size_t>(pos.Line - 1)] + col);
}

TBufferCoord TSynEditModel::CharIndexToRowCol(int index) {
    const int count = lines.StoredCount();
    if (index < 0)
        index = 0;
    EnsureOffsets(0);
    // Extend the known offsets until the line holding the index is among them.
    while (offsetsValidTo < count && lineOffsets[static_cast<size_t>(offsetsValidTo - 1)] <= index)
        EnsureOffsets(std::min(count - 1, offsetsValidTo + 255));
    const auto begin = lineOffsets.begin();
    const auto end = begin + offsetsValidTo;
    const int line = static_cast<int>(std::upper_bound(begin, end, static_cast<long long>(index)) - begin);
    const int col = std::min(index - static_cast<int>(lineOffsets[static_cast<size_t>(line - 1)]), LineLength(line));
    return {col + 1, line};
}

// Without a selection both stand at the caret (a column caret is no selection).
int TSynEditModel::SelStart() {
    return RowColToCharIndex(SelAvail() ? BlockBegin() : caret) + 1;
}

int TSynEditModel::SelEnd() {
    return RowColToCharIndex(SelAvail() ? BlockEnd() : caret) + 1;
}

// value counts from 1. This also collapses the selection to that place, so to select a range set
// the start first and then the end with SetSelEnd, which keeps blockBegin.
void TSynEditModel::SetSelStart(int value) {
    TUpdateGuard guard(*this);
    const TBufferCoord pos = CharIndexToRowCol(value - 1);
    SetCaretAndSelection(pos, pos, pos);
}

void TSynEditModel::SetSelEnd(int value) {
    TUpdateGuard guard(*this);
    const TBufferCoord pos = CharIndexToRowCol(value - 1);
    SetCaretAndSelection(pos, blockBegin, pos);
}

// ---------------------------------------------------------------- caret and selection

TBufferCoord TSynEditModel::ClampToText(TBufferCoord pos, bool allowPastEol) const {
    // Brings a place into the text: without allowPastEol, column 9 on a line of five characters
    // becomes 6, just behind the last one. With it the column may go up to maxScrollWidth, or to
    // the line's end where that lies further right.
    pos.Line = std::clamp(pos.Line, 1, std::max(1, lines.StoredCount()));
    pos.Char = std::max(1, pos.Char);
    // A place within the scroll width, or near its line's start and inside the line, stays without the line's
    // characters being counted.
    if ((allowPastEol && pos.Char <= maxScrollWidth) ||
        (static_cast<size_t>(pos.Char) <= NearLineStart &&
         ByteOfChar(pos.Line, static_cast<size_t>(pos.Char - 1)) < LineText(pos.Line).size()))
        return pos;
    const int maxChar = allowPastEol ? std::max(maxScrollWidth, LineLength(pos.Line) + 1) : LineLength(pos.Line) + 1;
    pos.Char = std::clamp(pos.Char, 1, maxChar);
    return pos;
}

void TSynEditModel::SetCaretXY(TBufferCoord value) {
    value = ClampToText(value, HasOption(eoScrollPastEol) || selectionMode == TSynSelectionMode::smColumn);
    SetCaretAndSelection(value, value, value);
}

// The common path for moving the caret and the block. begin is the fixed end and end the moving
// one, so end may lie before begin. The caret is a separate place, and nothing here forces it onto
// one of the ends.
void TSynEditModel::SetCaretAndSelection(TBufferCoord caretPos, TBufferCoord begin, TBufferCoord end) {
    TUpdateGuard guard(*this);
    const bool pastEol = HasOption(eoScrollPastEol) || selectionMode == TSynSelectionMode::smColumn;
    caretPos = ClampToText(caretPos, pastEol);
    begin = ClampToText(begin, pastEol);
    end = ClampToText(end, pastEol);
    TSynStatusChanges changes = 0;
    if (caretPos.Char != caret.Char)
        changes |= scCaretX;
    if (caretPos.Line != caret.Line)
        changes |= scCaretY;
    // A column caret has no width but still spans lines that must be repainted.
    const bool hadSel = blockBegin != blockEnd || blockInOneTab;
    // Read before the fields are overwritten, and through CaretDisplayCol-free accessors that only
    // order the two ends; they are needed below to repaint the lines of the old block as well as
    // those of the new.
    const TBufferCoord oldBegin = BlockBegin(), oldEnd = BlockEnd();
    blockInOneTab = false;
    caret = caretPos;
    blockBegin = begin;
    blockEnd = end;
    // This makes the caret's own column the one kept for vertical moves. Whoever wants another
    // kept column, or blockInOneTab, has to set it after this call, as Undo does.
    lastCaretDisplayX = CharToDisplayCol(caret.Line, caret.Char);
    const bool hasSel = blockBegin != blockEnd;
    if (hadSel || hasSel) {
        if (oldBegin != BlockBegin() || oldEnd != BlockEnd() || hadSel != hasSel) {
            changes |= scSelection;
            const int first = std::min(oldBegin.Line, BlockBegin().Line);
            const int last = std::max(oldEnd.Line, BlockEnd().Line);
            InvalidateLines(first, last);
        }
    }
    if (changes & (scCaretX | scCaretY))
        InvalidateLines(caret.Line, caret.Line);
    EnsureCursorPosVisible();
    if (changes)
        StatusChanged(changes);
}

// blockBegin is where the selection started, so it may be the later of the two; this and BlockEnd
// give the ends in text order.
TBufferCoord TSynEditModel::BlockBegin() const {
    return blockEnd < blockBegin ? blockEnd : blockBegin;
}

TBufferCoord TSynEditModel::BlockEnd() const {
    return blockEnd < blockBegin ? blockBegin : blockEnd;
}

void TSynEditModel::SetBlockBegin(TBufferCoord value) {
    SetCaretAndSelection(caret, value, value);
}

void TSynEditModel::SetBlockEnd(TBufferCoord value) {
    SetCaretAndSelection(caret, blockBegin, value);
}

// In column mode the ends alone do not decide. Ends {4, 2} and {4, 5} on lines without tabs
// differ, yet both stand at display column 4: that is a column caret, not a selection. With
// blockInOneTab equal ends may still enclose some columns of a tab.
bool TSynEditModel::SelAvail() const {
    if (blockBegin == blockEnd && !(blockInOneTab && selectionMode == TSynSelectionMode::smColumn))
        return false;
    if (selectionMode == TSynSelectionMode::smColumn) {
        int left = 0, right = 0;
        ColumnEdges(left, right);
        return left != right;
    }
    return true;
}

// Normally the column of the caret's character. While the caret is the moving end of a column
// block the kept column counts instead, if it lies inside a neighbouring tab: on "\tx" with tabs
// of 8, a caret at character 1 with kept column 4 stands at 4, not 1.
int TSynEditModel::CaretDisplayCol() const {
    const int display = CharToDisplayCol(caret.Line, caret.Char);
    // The column kept through vertical moves names a column inside the tab at the caret or the one before it, at
    // whose edge the caret stands.
    if (selectionMode == TSynSelectionMode::smColumn && (blockBegin != blockEnd || blockInOneTab) &&
        caret == blockEnd && lastCaretDisplayX != display && KeptInTabBesideCaret(display))
        return lastCaretDisplayX;
    return display;
}

// Tells whether the kept column lies strictly between the edges of the tab at the caret (kept
// column further right) or of the one before it (further left). The edges are left out because a
// caret can stand there itself. With "\tx" and tabs of 8 the columns 2 to 8 qualify.
bool TSynEditModel::KeptInTabBesideCaret(int display) const {
    if (lastCaretDisplayX > display)
        return CharAt(caret.Line, caret.Char) == '\t' &&
               lastCaretDisplayX < CharToDisplayCol(caret.Line, caret.Char + 1);
    return lastCaretDisplayX < display && caret.Char > 1 && CharAt(caret.Line, caret.Char - 1) == '\t' &&
           lastCaretDisplayX > CharToDisplayCol(caret.Line, caret.Char - 1);
}

// The distance has a sign: on "\tx" with tabs of 8, kept column 4 at character 1 gives 3, and kept
// column 6 at character 2 (display 9) gives -3. 0 means that the kept column is not inside a tab.
int TSynEditModel::KeptColumnsIntoTab() const {
    const int display = CharToDisplayCol(caret.Line, caret.Char);
    return lastCaretDisplayX != display && KeptInTabBesideCaret(display) ? lastCaretDisplayX - display : 0;
}

// Sets the kept column from a distance that KeptColumnsIntoTab gave, under the present tab width.
// The limit stops one column short of the tab's far edge: a distance of 5 into a tab now 4 wide
// becomes 3. Where no tab stands on that side any more the distance becomes 0.
void TSynEditModel::KeepColumnsIntoTab(int columns) {
    const int display = CharToDisplayCol(caret.Line, caret.Char);
    // As far into the tab as it is wide now.
    if (columns > 0)
        columns = CharAt(caret.Line, caret.Char) == '\t'
                      ? std::min(columns, CharToDisplayCol(caret.Line, caret.Char + 1) - display - 1)
                      : 0;
    else if (columns < 0)
        columns = caret.Char > 1 && CharAt(caret.Line, caret.Char - 1) == '\t'
                      ? -std::min(-columns, display - CharToDisplayCol(caret.Line, caret.Char - 1) - 1)
                      : 0;
    lastCaretDisplayX = display + columns;
}

// For a column block that starts at a tab's edge and ends inside the same tab: both ends are then
// one character place, and only the kept column sets them apart. Call it after the caret, the
// block and the kept column are set, since SetCaretAndSelection clears the flag.
void TSynEditModel::HoldBlockInOneTab() {
    if (selectionMode != TSynSelectionMode::smColumn || blockBegin != blockEnd || caret != blockEnd)
        return;
    // The flag goes up before the test because SelAvail and CaretDisplayCol take it into account;
    // it comes down again if the edges turn out equal.
    blockInOneTab = true;
    if (!SelAvail()) {
        blockInOneTab = false;
        return;
    }
    InvalidateLines(caret.Line, caret.Line);
    StatusChanged(scSelection);
}

// Gives the display columns of a column block, left included and right excluded, equal for a
// column caret. They depend on the text, the caret and the kept column, so edits that go line by
// line read them once before the first change.
void TSynEditModel::ColumnEdges(int& left, int& right) const {
    const int c1 = CharToDisplayCol(blockBegin.Line, blockBegin.Char);
    const int c2 = blockEnd == caret ? CaretDisplayCol() : CharToDisplayCol(blockEnd.Line, blockEnd.Char);
    left = std::min(c1, c2);
    right = std::max(c1, c2);
}

// The end is excluded in normal and column mode, so a place right behind the selected text is
// outside. In line mode the columns do not matter.
bool TSynEditModel::IsPointInSelection(TBufferCoord pos) const {
    if (!SelAvail())
        return false;
    const TBufferCoord b = BlockBegin(), e = BlockEnd();
    if (pos.Line < b.Line || pos.Line > e.Line)
        return false;
    switch (selectionMode) {
    case TSynSelectionMode::smLine:
        return true;
    case TSynSelectionMode::smColumn: {
        int left = 0, right = 0;
        ColumnEdges(left, right);
        const int d = CharToDisplayCol(pos.Line, pos.Char);
        return d >= left && d < right;
    }
    case TSynSelectionMode::smNormal:
        break;
    }
    return b <= pos && pos < e;
}

std::string TSynEditModel::SelText() const {
    if (!SelAvail())
        return {};
    const TBufferCoord b = BlockBegin(), e = BlockEnd();
    switch (selectionMode) {
    case TSynSelectionMode::smNormal:
        return ToCrLf(GetRangeText(b, e));
    case TSynSelectionMode::smLine: {
        std::string text;
        for (int line = b.Line; line <= e.Line; ++line) {
            text += LineText(line);
            text += "\r\n";
        }
        return text;
    }
    case TSynSelectionMode::smColumn: {
        int left = 0, right = 0;
        ColumnEdges(left, right);
        std::string text;
        // Rows are not filled up to the right edge: a line that ends before the left edge gives an
        // empty row, so the number of rows still equals the number of lines.
        for (int line = b.Line; line <= e.Line; ++line) {
            // A tab that an edge cuts gives the blanks of its part inside the block.
            const TColumnSpan span = ColumnSpan(line, left, right);
            const int end = LineLength(line) + 1;
            // from and to bound the whole characters inside the block. They cross when one tab
            // covers both edges, as with the columns 3 to 6 inside a tab of 8, where the row is
            // three blanks.
            const int from = span.InsideFrom(), to = span.InsideTo();
            if (from > to) {
                text.append(static_cast<size_t>(right - left), ' '); // one tab holds the whole block
            } else {
                // On "\tx" with tabs of 8 and the edges 3 and 10, the tab is cut and "x" starts at
                // 9, so 9 - 3 = 6 blanks come before the "x": seven columns in all, as wide as the
                // block.
                text.append(static_cast<size_t>(span.Lead > 0 ? CharToDisplayCol(line, from) - left : 0), ' ');
                text += GetRangeText({std::min(from, end), line}, {std::min(to, end), line});
                text.append(static_cast<size_t>(span.Trail > 0 ? right - CharToDisplayCol(line, to) : 0), ' ');
            }
            // No break follows the last row, unlike line mode above, where each line ends with
            // one.
            if (line < e.Line)
                text += "\r\n";
        }
        return text;
    }
    }
    return {};
}

// Caret and selection keep their numbers and are not moved along with the text; a caller that
// needs them elsewhere sets them afterwards.
TBufferCoord TSynEditModel::ReplaceText(TBufferCoord start, TBufferCoord end, std::string_view text) {
    TUpdateGuard guard(*this);
    return ReplaceRange(start, end, text);
}

void TSynEditModel::SetSelText(std::string_view outside) {
    TUpdateGuard guard(*this);
    // Taking out the selection and putting in the new text are two edits; the block makes them one
    // undo step.
    BeginUndoBlock();
    // text is only a view into this string, which therefore has to live until the insertion below
    // is done.
    const std::string own = NormalizeBreaks(outside);
    std::string_view text = own;
    // The text goes along because in line mode the deletion may take the last break off it.
    const TBufferCoord pos = SelAvail() ? DeleteSelectionRaw(&text) : caret;
    const TBufferCoord after = ReplaceRange(pos, pos, text);
    caret = blockBegin = blockEnd = after;
    lastCaretDisplayX = CharToDisplayCol(caret.Line, caret.Char);
    // The last undo item is touched only if it belongs to this block; otherwise an older step
    // would get a wrong caret for its redo.
    if (!undoList.CanPop() || undoList.Peek().Block != currentBlock) {
        // Nothing was recorded (an empty replacement of nothing).
    } else {
        undoList.Peek().CaretAfter = after;
    }
    EndUndoBlock();
    EnsureCursorPosVisible();
    StatusChanged(scCaretX | scCaretY | scSelection);
}

// Deletes the selection according to its mode and returns where a replacement belongs. It neither
// scrolls nor reports the caret; that is left to the caller. replacement may be null, and is
// shortened in one case of line mode.
TBufferCoord TSynEditModel::DeleteSelectionRaw(std::string_view* replacement) {
    const TBufferCoord b = BlockBegin(), e = BlockEnd();
    const uint64_t serial = textSerial;
    TBufferCoord result = b;
    switch (selectionMode) {
    case TSynSelectionMode::smNormal:
        ReplaceRange(b, e, {});
        break;
    case TSynSelectionMode::smLine: {
        const int count = lines.StoredCount();
        const bool textFollows = replacement && !replacement->empty();
        if (e.Line < count) {
            // The range runs to the start of the following line, so the last selected line's break
            // goes too: of the lines a, b, c with b selected, a and c remain.
            ReplaceRange({1, b.Line}, {1, e.Line + 1}, {});
        } else if (b.Line > 1 && !textFollows) {
            ReplaceRange({LineLength(b.Line - 1) + 1, b.Line - 1}, {LineLength(e.Line) + 1, e.Line}, {});
        } else {
            // What follows gets a line of its own where the lines were; the last line's break ends it.
            ReplaceRange({1, b.Line}, {LineLength(e.Line) + 1, e.Line}, {});
            if (textFollows && replacement->back() == '\n')
                replacement->remove_suffix(1);
        }
        // The deletion at the end of the text may have removed line b.Line itself, and the place
        // then moves up to the last line left.
        result = ClampToText({1, b.Line}, false);
        break;
    }
    case TSynSelectionMode::smColumn: {
        int left = 0, right = 0;
        ColumnEdges(left, right);
        // The edges were taken before the loop. Each ReplaceRange clears blockInOneTab and changes
        // the text the edges are measured in, so asking again here could give other columns.
        for (int line = b.Line; line <= e.Line; ++line) {
            const int len = LineLength(line);
            const TColumnSpan span = ColumnSpan(line, left, right);
            // Lines that end before the left edge stay untouched. A tab cut by an edge becomes
            // blanks for its parts outside the block: the columns 3 to 6 taken out of a tab of 8
            // leave 2 + 3 = 5 blanks.
            if (span.From <= len)
                ReplaceRange({span.From, line}, {std::min(span.To, len + 1), line},
                             std::string(static_cast<size_t>(span.Lead + span.Trail), ' '));
        }
        result = {DisplayToCharCol(b.Line, left), b.Line};
        break;
    }
    }
    // An unchanged serial means that nothing was deleted, for instance when all lines are shorter
    // than the block's left edge; the selection then stays as it is.
    if (textSerial != serial)
        blockBegin = blockEnd = caret = result;
    return result;
}

// Translates display edges into the character columns From to To (To excluded) on one line. Lead
// is the width of a cut tab left of the block, Trail the width of a cut tab right of it. In "\tx"
// with tabs of 8, the edges 3 and 6 give From 1, To 2, Lead 2, Trail 3. Equal edges between two
// characters give an empty span without Lead or Trail.
TSynEditModel::TColumnSpan TSynEditModel::ColumnSpan(int line, int left, int right) const {
    // The character that holds a display column, and the column where it starts.
    auto charAt = [&](int display, int& start) {
        // DisplayToCharCol rounds to the nearer edge of a tab, so it may name the character behind
        // it; one step back then reaches the tab that covers the column.
        int col = DisplayToCharCol(line, display);
        start = CharToDisplayCol(line, col);
        if (start > display)
            start = CharToDisplayCol(line, --col);
        return col;
    };
    TColumnSpan span;
    int start = 0;
    span.From = charAt(left, start);
    span.Lead = left - start;
    span.To = charAt(right, start);
    // The right edge cuts a character, so that one is taken into the span and the part past the
    // edge is noted as Trail.
    if (start < right) {
        span.Trail = CharToDisplayCol(line, span.To + 1) - right;
        ++span.To;
    }
    return span;
}

void TSynEditModel::SelectAll() {
    const int last = std::max(1, lines.StoredCount());
    const TBufferCoord end{LineLength(last) + 1, last};
    SetCaretAndSelection(end, {1, 1}, end);
}

void TSynEditModel::CollapseSelection(bool toEnd) {
    const TBufferCoord pos = toEnd ? BlockEnd() : BlockBegin();
    SetCaretAndSelection(pos, pos, pos);
}

void TSynEditModel::SetSelectionMode(TSynSelectionMode value) {
    if (selectionMode == value)
        return;
    // A column caret has no meaning in the other modes: it becomes the plain caret.
    if (HasColumnCaret())
        blockBegin = blockEnd = caret;
    blockInOneTab = false;
    selectionMode = value;
    InvalidateLines(1, -1);
    StatusChanged(scSelection);
}

// A column caret is a column block over several lines whose edges are equal, so typing goes to
// each of its lines though nothing is selected. A block within one line does not count.
bool TSynEditModel::HasColumnCaret() const {
    if (selectionMode != TSynSelectionMode::smColumn || blockBegin.Line == blockEnd.Line)
        return false;
    int left = 0, right = 0;
    ColumnEdges(left, right);
    return left == right;
}

// Puts row i of the block at the same display column of line pos.Line + i and returns the place
// behind the last row's text. width, if given, receives the longest row in characters. Breaks must
// be plain "\n".
TBufferCoord TSynEditModel::InsertColumnRaw(TBufferCoord pos, std::string_view block, int* width) {
    // A block copied with a final line break does not gain an empty row for it.
    if (block.size() > 1 && block.back() == '\n')
        block.remove_suffix(1);
    pos.Line = std::clamp(pos.Line, 1, std::max(1, lines.StoredCount()));
    pos.Char = std::max(1, pos.Char);
    const int display = CharToDisplayCol(pos.Line, pos.Char);
    TBufferCoord after = pos;
    int line = pos.Line;
    if (width)
        *width = 0;
    for (size_t start = 0;; ++line) {
        const size_t next = block.find('\n', start);
        const std::string_view piece = block.substr(start, next == std::string_view::npos ? next : next - start);
        // The block has more rows than there are lines below pos, so a line is added at the end of
        // the text first.
        if (line > lines.StoredCount()) {
            const TBufferCoord end{LineLength(line - 1) + 1, line - 1};
            ReplaceRange(end, end, "\n");
        }
        // Equal edges select nothing unless a tab covers the column. That tab is replaced by
        // blanks around the row: at column 4 of a tab of 8, three before and five behind. On a
        // line that is too short, ReplaceRange fills the gap with blanks.
        const TColumnSpan span = ColumnSpan(line, display, display);
        ReplaceRange({span.From, line}, {span.To, line},
                     std::string(static_cast<size_t>(span.Lead), ' ') + std::string(piece) +
                         std::string(static_cast<size_t>(span.Trail), ' '));
        after = {span.From + span.Lead + static_cast<int>(SynUtf8::CharCount(piece)), line};
        if (width)
            *width = std::max(*width, static_cast<int>(SynUtf8::CharCount(piece)));
        if (next == std::string_view::npos)
            break;
        start = next + 1;
    }
    return after;
}

// May run inside an undo block that is already open, as PasteFromClipboard does: the numbers nest,
// so both edits are undone together.
void TSynEditModel::InsertColumnText(TBufferCoord pos, std::string_view text) {
    TUpdateGuard guard(*this);
    BeginUndoBlock();
    const TBufferCoord after = InsertColumnRaw(pos, NormalizeBreaks(text), nullptr);
    if (undoList.CanPop() && undoList.Peek().Block == currentBlock)
        undoList.Peek().CaretAfter = after;
    EndUndoBlock();
    SetCaretAndSelection(after, after, after);
}

// Makes a block of no width from line first to line last at one display column. The caret becomes
// the moving end, at the top if caretLine is first, otherwise at the bottom, so that the block can
// be extended from where it was.
void TSynEditModel::SetColumnCaret(int first, int last, int displayCol, int caretLine) {
    const TBufferCoord top{DisplayToCharCol(first, displayCol), first};
    const TBufferCoord bottom{DisplayToCharCol(last, displayCol), last};
    if (caretLine == first)
        SetCaretAndSelection(top, bottom, top);
    else
        SetCaretAndSelection(bottom, top, bottom);
}

void TSynEditModel::ColumnTypeChar(const std::string& text) {
    // Block ends and edges are read before the first edit, which changes what they would give.
    const TBufferCoord b = BlockBegin(), e = BlockEnd();
    int left = 0, right = 0;
    ColumnEdges(left, right);
    const int caretLine = std::clamp(caret.Line, b.Line, e.Line);
    int afterDisplay = left + 1;
    const int chars = static_cast<int>(SynUtf8::CharCount(text));
    for (int line = b.Line; line <= e.Line; ++line) {
        const int len = LineLength(line);
        TColumnSpan span = ColumnSpan(line, left, right);
        // A span may reach past the line's end, where there is nothing to replace.
        span.To = std::min(span.To, len + 1);
        // Overwrite mode on a column caret replaces the character behind it on every line (in a tab, one of its
        // blanks).
        if (left == right && !insertMode && span.From <= len) {
            if (span.Trail > 0)
                --span.Trail;
            else
                span.To = span.From + 1;
        }
        // On a line shorter than the block, From lies behind the shortened To. With From 8 and To
        // 4, ReplaceRange would swap the ends and insert at column 4 without the blanks up to 8;
        // the maximum keeps the range empty at From.
        ReplaceRange({span.From, line}, {std::max(span.From, span.To), line},
                     std::string(static_cast<size_t>(span.Lead), ' ') + text +
                         std::string(static_cast<size_t>(span.Trail), ' '));
        // Measured in the changed line rather than by counting characters, because a typed tab may
        // take more than one column. caretLine lies within the block, so this is reached once.
        if (line == caretLine)
            afterDisplay = CharToDisplayCol(line, span.From + span.Lead + chars);
    }
    SetColumnCaret(b.Line, e.Line, afterDisplay, caretLine);
}

// Deletes on each line of the block: the block itself if it has a width, else one character before
// or behind the column caret. Lines are not joined, and a line with no character at that place is
// left alone.
void TSynEditModel::ColumnDelete(bool backward) {
    const TBufferCoord b = BlockBegin(), e = BlockEnd();
    const int caretLine = std::clamp(caret.Line, b.Line, e.Line);
    int left = 0, right = 0;
    ColumnEdges(left, right);
    if (SelAvail()) {
        // The block goes; a column caret stays at its left edge so that typing goes on over all its lines.
        DeleteSelectionRaw();
        SetColumnCaret(b.Line, e.Line, left, caretLine);
        return;
    }
    const int display = left;
    // At the first column there is nothing before the caret.
    if (backward && display <= 1)
        return;
    int newDisplay = display;
    if (backward) {
        // In a tab the caret steps back over one of its blanks.
        const TColumnSpan span = ColumnSpan(caretLine, display, display);
        // Worked out before the edits, while the character to be deleted is still there. On "\tx"
        // with tabs of 8 a caret at 9 goes back to 1, the start of the tab.
        newDisplay = span.Lead > 0 ? display - 1 : CharToDisplayCol(caretLine, span.From - 1);
    }
    for (int line = b.Line; line <= e.Line; ++line) {
        const int len = LineLength(line);
        const TColumnSpan span = ColumnSpan(line, display, display);
        const int col = span.From;
        // The cut tab turns into blanks, one fewer than its width: at column 4 of a tab of 8 it is
        // 3 + 5 - 1 = 7.
        if (span.Lead > 0) {
            // A tab that the caret cuts loses one of its blanks.
            ReplaceRange({col, line}, {col + 1, line},
                         std::string(static_cast<size_t>(span.Lead + span.Trail - 1), ' '));
        } else if (backward && col - 1 <= len) {
            ReplaceRange({col - 1, line}, {col, line}, {});
        } else if (!backward && col <= len) {
            ReplaceRange({col, line}, {col + 1, line}, {});
        }
    }
    SetColumnCaret(b.Line, e.Line, newDisplay, caretLine);
}

bool TSynEditModel::MoveSelectionTo(TBufferCoord pos, bool copy) {
    if (!SelAvail() || readOnly)
        return false;
    const bool column = selectionMode == TSynSelectionMode::smColumn;
    pos = ClampToText(pos, column);
    // Moving text into itself or right behind itself would change nothing, so it is refused;
    // copying to such a place is allowed.
    if (!copy && (IsPointInSelection(pos) || pos == BlockEnd()))
        return false;
    TUpdateGuard guard(*this);
    // The document's own text: a CR inside a line stays a character.
    const std::string text = ReplaceAll(SelText(), "\r\n", "\n");
    BeginUndoBlock();
    if (column) {
        if (!copy) {
            // Taking the block out shortens only the lines it covers; a target right of it moves left.
            const TBufferCoord b = BlockBegin(), e = BlockEnd();
            int left = 0, right = 0;
            ColumnEdges(left, right);
            const bool rightOf =
                pos.Line >= b.Line && pos.Line <= e.Line && CharToDisplayCol(pos.Line, pos.Char) >= right;
            // Counted from the line's end, which the deletion does not disturb. In "abcdef" with
            // "bc" taken out and the target at column 5, two characters follow it; the line is
            // then 4 long, so the target becomes 4 - 2 + 1 = 3, still in front of "e".
            const int charsAfter = LineLength(pos.Line) - (pos.Char - 1);
            DeleteSelectionRaw();
            if (rightOf)
                pos.Char = std::max(1, LineLength(pos.Line) - charsAfter + 1);
        }
        int width = 0;
        const TBufferCoord after = InsertColumnRaw(pos, text, &width);
        // The new block's right edge is the target's display column plus the longest row,
        // translated to a character on the last row's line.
        const TBufferCoord end{DisplayToCharCol(after.Line, CharToDisplayCol(pos.Line, pos.Char) + width), after.Line};
        SetCaretAndSelection(end, pos, end);
        // Has to come after the caret and block are set: it copies them into the undo item so that
        // Redo selects the moved text again.
        KeepStateForRedo();
        EndUndoBlock();
        return true;
    }
    if (!copy) {
        // Deleting first moves a target behind the selection; measure it from the end of the text.
        const int linesAfter = lines.StoredCount() - pos.Line;
        const int charsAfter = LineLength(pos.Line) - (pos.Char - 1);
        const bool behind = BlockEnd() <= pos;
        DeleteSelectionRaw();
        if (behind) {
            pos.Line = lines.StoredCount() - linesAfter;
            pos.Char = LineLength(pos.Line) - charsAfter + 1;
        }
    }
    const TBufferCoord after = ReplaceRange(pos, pos, text);
    SetCaretAndSelection(after, pos, after);
    KeepStateForRedo();
    EndUndoBlock();
    return true;
}

// ---------------------------------------------------------------- flags

void TSynEditModel::SetModified(bool value) {
    // savePoint is the number of undo items at which the text equals the saved one, or -1 if no
    // such state can be reached. Saved with 5 items, one Undo makes the text modified, and Redo
    // back to 5 clears the flag again.
    if (value)
        savePoint = -1;
    else
        savePoint = undoList.ItemCount();
    if (modified != value) {
        modified = value;
        StatusChanged(scModified);
    }
}

void TSynEditModel::SetReadOnly(bool value) {
    if (readOnly != value) {
        readOnly = value;
        StatusChanged(scReadOnly);
    }
}

void TSynEditModel::SetInsertMode(bool value) {
    if (insertMode != value) {
        insertMode = value;
        InvalidateLines(caret.Line, caret.Line);
        StatusChanged(scInsertMode);
    }
}

void TSynEditModel::SetOptions(TSynEditorOptions value) {
    const bool pastEolOff = (options & eoScrollPastEol) && !(value & eoScrollPastEol);
    options = value;
    // The caret and the selection come back inside their lines; the selection stays.
    if (pastEolOff && selectionMode != TSynSelectionMode::smColumn)
        SetCaretAndSelection(caret, blockBegin, blockEnd);
    // Called with the present value on purpose: without eoScrollPastEof the greatest allowed top
    // line is smaller, and this brings the view back within it.
    SetTopLine(topLine);
    InvalidateLines(1, -1);
}

void TSynEditModel::SetTabWidth(int value) {
    value = std::clamp(value, 1, 256);
    if (tabWidth != value) {
        // The kept column stays as far from the caret's character, and a column block's end inside a tab keeps its
        // place in that tab: not the column number of the old width.
        const int display = CharToDisplayCol(caret.Line, caret.Char);
        // Read before the width changes, since both this distance and display are measured under
        // the old one. With "\tx", the caret at character 2 and kept column 12, tabs going from 8
        // to 4 move the caret's column from 9 to 5 and the kept one to 5 + 12 - 9 = 8.
        const int intoTab = KeptColumnsIntoTab();
        tabWidth = value;
        if (intoTab != 0)
            KeepColumnsIntoTab(intoTab);
        else
            lastCaretDisplayX = std::max(1, CharToDisplayCol(caret.Line, caret.Char) + lastCaretDisplayX - display);
        // In a narrower tab the two edges may fall together, which leaves nothing selected.
        if (blockInOneTab && !SelAvail())
            blockInOneTab = false;
        ForgetLineWidths();
        InvalidateLines(1, -1);
    }
}

// ---------------------------------------------------------------- the widest line

int TSynEditModel::LineWidth(int line) const {
    const std::string_view text = LineText(line);
    if (text.size() >= LongLineBytes)
        return CharToDisplayCol(line, LineLength(line) + 1) - 1;
    // The columns are walked up to the last tab; after it every character takes one.
    const size_t tab = text.rfind('\t');
    if (tab == std::string_view::npos)
        return static_cast<int>(SynUtf8::CharCount(text));
    // The column behind the last tab, which is also the first one after it. For "a\tbc" with tabs
    // of 8 this is character 3 at display column 9, so the width is 8 + 2 = 10.
    const int afterTab = static_cast<int>(SynUtf8::CharCount(text.substr(0, tab))) + 2;
    return CharToDisplayCol(line, afterTab) - 1 + static_cast<int>(SynUtf8::CharCount(text.substr(tab + 1)));
}

// Keeps, for each width, how many lines have it. An edit calls it with -1 for the old lines and
// with 1 for the new ones, and the first call has to come before the text changes, or other widths
// than those counted would be taken off.
void TSynEditModel::CountLineWidths(int first, int last, int sign) const {
    if (!lineWidthsKnown)
        return;
    for (int line = first; line <= last; ++line) {
        const auto at = lineWidths.try_emplace(LineWidth(line), 0).first;
        // A width no line has any more is removed, so that the last key of the map is the widest
        // line there is.
        at->second += sign;
        if (at->second <= 0)
            lineWidths.erase(at);
    }
}

void TSynEditModel::ForgetLineWidths() {
    lineWidths.clear();
    lineWidthsKnown = false;
}

int TSynEditModel::LongestLineWidth() const {
    if (!lineWidthsKnown) {
        // Set first, because CountLineWidths does nothing while it is false. All lines are
        // measured at the first question; after that the edits keep the counts up to date.
        lineWidthsKnown = true;
        CountLineWidths(1, lines.StoredCount(), 1);
    }
    return lineWidths.empty() ? 0 : lineWidths.rbegin()->first;
}

// ---------------------------------------------------------------- the edit primitive

std::string TSynEditModel::GetRangeText(TBufferCoord start, TBufferCoord end) const {
    // Ends in the wrong order or equal give an empty text. Breaks come out as "\n" whatever ends
    // the lines have, so the result can go straight back into ReplaceRange.
    if (end < start || start == end)
        return {};
    const std::string_view first = LineText(start.Line);
    const size_t sb = ByteOfChar(start.Line, static_cast<size_t>(start.Char - 1));
    if (start.Line == end.Line) {
        const size_t eb = ByteOfChar(start.Line, static_cast<size_t>(end.Char - 1));
        return std::string(first.substr(sb, eb - sb));
    }
    std::string text(first.substr(sb));
    for (int line = start.Line + 1; line < end.Line; ++line) {
        text += '\n';
        text += LineText(line);
    }
    const std::string_view last = LineText(end.Line);
    text += '\n';
    text += last.substr(0, ByteOfChar(end.Line, static_cast<size_t>(end.Char - 1)));
    return text;
}

// Works out where a text ends if it starts at start: from {3, 5}, "ab" ends at {5, 5} and
// "ab\ncde" at {4, 6}. Undo relies on this too: its items hold a start and two texts, and the end
// of the range to replace is derived from them.
TBufferCoord TSynEditModel::EndOfInserted(TBufferCoord start, std::string_view text) const {
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string_view::npos)
        return {start.Char + static_cast<int>(SynUtf8::CharCount(text)), start.Line};
    const int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return {static_cast<int>(SynUtf8::CharCount(text.substr(lastBreak + 1))) + 1, start.Line + breaks};
}

// Has to be called before anything changes: it keeps the state that Undo gives back with the text.
TSynEditUndoItem TSynEditModel::UndoItemBefore() const {
    TSynEditUndoItem item;
    item.CaretBefore = caret;
    item.BlockBeginBefore = blockBegin;
    item.BlockEndBefore = blockEnd;
    item.ModeBefore = selectionMode;
    item.CaretDisplayBefore = lastCaretDisplayX;
    item.TabWidthBefore = tabWidth;
    // A column block's end inside a tab, as Undo gives it back under whatever tab width holds then.
    if (selectionMode == TSynSelectionMode::smColumn && caret == blockEnd)
        item.CaretIntoTabBefore = KeptColumnsIntoTab();
    item.BlockInOneTabBefore = blockInOneTab;
    return item;
}

// Items of one block share its number, and Undo and Redo take all neighbouring items with the same
// number at once; an item pushed outside a block gets a number of its own. A new edit also ends
// what could be redone.
void TSynEditModel::PushUndoItem(TSynEditUndoItem item) {
    item.Block = undoBlockDepth > 0 ? currentBlock : ++blockCounter;
    UndoItemsDropped(undoList.Push(std::move(item)));
    redoList.Clear();
}

// The ends of the lines first to last - 1, one character each: these are the breaks a deletion
// removes, and Undo needs them to restore a mixture of line ends. If all are the default, the
// result is empty and the default is used again on the way back.
std::string TSynEditModel::LineEndsOf(int first, int last) const {
    const auto& raw = lines.Raw();
    const TSynLineEnd fallback = lines.DefaultLineEnd();
    int line = first;
    while (line < last && raw[static_cast<size_t>(line - 1)].lineEnd == fallback)
        ++line;
    if (line >= last)
        return {};
    std::string ends;
    ends.reserve(static_cast<size_t>(last - first));
    for (line = first; line < last; ++line)
        ends += static_cast<char>(raw[static_cast<size_t>(line - 1)].lineEnd);
    return ends;
}

void TSynEditModel::MoveBookmarks(TBufferCoord start, int removed, int added, bool wholeLinesBefore) {
    const int delta = added - removed;
    for (auto& mark : bookmarks) {
        if (!mark.Set)
            continue;
        if (wholeLinesBefore ? mark.Pos.Line >= start.Line : mark.Pos.Line > start.Line) {
            if (mark.Pos.Line <= start.Line + removed)
                mark.Pos.Line = start.Line;
            else
                mark.Pos.Line += delta;
        }
    }
}

// The basic edit: replaces start to end with text, whose breaks are "\n", and returns the place
// behind it. Caret and selection are not moved. typed allows the edit to be merged with the one
// before it; ends gives the line end of each break in text, with the default for those it does not
// cover.
TBufferCoord TSynEditModel::ReplaceRange(TBufferCoord start, TBufferCoord end, std::string_view text, bool typed,
                                         std::string_view ends) {
    TSynEditUndoItem item;
    if (recordUndo)
        item = UndoItemBefore();
    auto& raw = lines.Raw();
    const int count = lines.StoredCount();
    start.Line = std::clamp(start.Line, 1, count);
    end.Line = std::clamp(end.Line, 1, count);
    start.Char = std::max(1, start.Char);
    end.Char = std::max(1, end.Char);
    // Callers may give the ends in either order.
    if (end < start)
        std::swap(start, end);
    std::string inserted;
    // The byte offsets of both ends; only an end at or past its line's end needs the line's length in characters.
    const std::string_view firstText = raw[static_cast<size_t>(start.Line - 1)].Text();
    size_t sb = ByteOfChar(start.Line, static_cast<size_t>(start.Char - 1));
    if (sb == firstText.size()) {
        const int startLen = LineLength(start.Line);
        // For "abc" and an insertion of "x" at column 6, 6 - 3 - 1 = 2 blanks go in first and give
        // "abc  x". They become part of the recorded new text, so Undo takes them out as well.
        if (start.Char > startLen + 1) {
            // Text typed past the end of a line: the gap becomes blanks.
            if (!text.empty())
                inserted.assign(static_cast<size_t>(start.Char - startLen - 1), ' ');
            start.Char = startLen + 1;
        }
    }
    const std::string_view lastText = raw[static_cast<size_t>(end.Line - 1)].Text();
    size_t eb = ByteOfChar(end.Line, static_cast<size_t>(end.Char - 1));
    if (eb == lastText.size())
        end.Char = std::min(end.Char, LineLength(end.Line) + 1);
    // Happens when the end, once brought back to its line's end, lies before the start; the range
    // is then empty.
    if (end < start) {
        end = start;
        eb = sb;
    }
    inserted += text;
    std::string oldText =
        start.Line == end.Line ? std::string(firstText.substr(sb, eb - sb)) : GetRangeText(start, end);
    // Nothing to take out and nothing to put in: no undo item, no new serial and no notice.
    if (oldText.empty() && inserted.empty())
        return start;

    const int removed = end.Line - start.Line;
    const int added = static_cast<int>(std::count(inserted.begin(), inserted.end(), '\n'));
    if (recordUndo && removed > 0)
        item.OldEnds = LineEndsOf(start.Line, end.Line);
    // Before the lines change, since the widths are measured from the old text.
    CountLineWidths(start.Line, end.Line, -1);
    {
        // Both point into the lines' storage, which the new lines are made from before it goes.
        const std::string_view tail = lastText.substr(eb);
        const std::string_view head = firstText.substr(0, sb);
        // The text behind the range belongs to the end line, so the last line made keeps that
        // line's end.
        const TSynLineEnd lastEnd = raw[static_cast<size_t>(end.Line - 1)].lineEnd;
        if (added == 0) {
            // A line joined to the front of a longer one goes into the room before the longer one's text, rather than
            // the longer one being copied behind it.
            TSynEditStringList::TLine& endLine = raw[static_cast<size_t>(end.Line - 1)];
            size_t written = 0;
            // Only when the end line stays whole (eb is 0) and is at least as long as what goes in
            // front of it. A result of 0 means that it was not put there, and the line is written
            // in the ordinary way below.
            if (removed > 0 && eb == 0 && lastText.size() >= head.size() + inserted.size() &&
                (written = endLine.Prepend(head, inserted)) > 0) {
                raw[static_cast<size_t>(start.Line - 1)] = std::move(endLine);
            } else {
                // Kept now, because firstText is a view into the storage that SetText is about to
                // rewrite.
                const size_t firstSize = firstText.size();
                written = raw[static_cast<size_t>(start.Line - 1)].SetText(head, inserted, tail);
                raw[static_cast<size_t>(start.Line - 1)].lineEnd = lastEnd;
                // The index of a long line that the next one is joined to keeps up with the join, as with an edit
                // within it: Yes to each joining short lines to a long one does not walk it whole at each.
                if (removed > 0)
                    for (TColumnsEntry& entry : columnsCache)
                        if (entry.Line == start.Line && entry.Serial == textSerial && entry.TabWidth == tabWidth &&
                            entry.Columns.Edited(firstSize - sb, inserted) && entry.Columns.Edited(0, tail))
                            entry.Serial = textSerial + 1;
            }
            editSteps += static_cast<long long>(written);
            if (removed > 0) {
                const size_t moved = raw.Moved();
                raw.erase(raw.begin() + start.Line, raw.begin() + start.Line + removed);
                editSteps += static_cast<long long>(raw.Moved() - moved);
            }
        } else {
            // "x\ny" put between "ab" and "cd" makes the lines "abx" and "ycd": the first piece
            // takes the head, the last one the tail. They are built apart since head and tail
            // still point into the old lines.
            std::vector<TSynEditStringList::TLine> pieces;
            pieces.reserve(static_cast<size_t>(added) + 1);
            size_t pos = 0;
            for (int i = 0; i <= added; ++i) {
                const size_t next = i < added ? inserted.find('\n', pos) : inserted.size();
                std::string piece = inserted.substr(pos, next - pos);
                if (i == 0)
                    piece.insert(0, head);
                if (i == added)
                    piece += tail;
                // The last piece gets the old end line's end; the others take the one given for
                // their break or the default.
                const TSynLineEnd lineEnd = i == added ? lastEnd
                                            : static_cast<size_t>(i) < ends.size()
                                                ? static_cast<TSynLineEnd>(ends[static_cast<size_t>(i)])
                                                : lines.DefaultLineEnd();
                pieces.emplace_back(piece, lineEnd);
                editSteps += static_cast<long long>(piece.size());
                pos = next + 1;
            }
            const auto at = raw.begin() + (start.Line - 1);
            // Lines that exist before and after are overwritten in place, and only the difference
            // is inserted or erased. One break removed and three added means two old and four new
            // lines: two are overwritten and two inserted.
            const int common = std::min(removed + 1, added + 1);
            for (int i = 0; i < common; ++i)
                at[i] = std::move(pieces[static_cast<size_t>(i)]);
            const size_t moved = raw.Moved();
            if (added > removed)
                raw.insert(at + common, std::make_move_iterator(pieces.begin() + common),
                           std::make_move_iterator(pieces.end()));
            else if (removed > added)
                raw.erase(at + common, at + removed + 1);
            editSteps += static_cast<long long>(raw.Moved() - moved);
        }
    }
    // From here the cached indexes no longer match, except those given the new serial by hand:
    // above when lines were joined, below for an edit within one line.
    ++textSerial;
    // The index of a long line typed into keeps up with the edit where it can, rather than being made again.
    if (removed == 0 && added == 0)
        for (TColumnsEntry& entry : columnsCache)
            if (entry.Line == start.Line && entry.Serial == textSerial - 1 && entry.TabWidth == tabWidth &&
                entry.Columns.Edited(eb - sb, inserted))
                entry.Serial = textSerial;
    CountLineWidths(start.Line, start.Line + added, 1);
    const TBufferCoord after = EndOfInserted(start, inserted);

    if (recordUndo) {
        item.Start = start;
        item.OldText = std::move(oldText);
        item.NewText = inserted;
        item.CaretAfter = after;
        item.Typed = typed;
        // Saved at 5 items, undone to 3 and now edited: the saved state cannot be reached again,
        // as the steps leading to it are dropped from the redo list.
        if (savePoint > undoList.ItemCount())
            savePoint = -1;
        bool merged = false;
        // Typing "a", "b", "c" in a row becomes one item "abc". It works only if the last item is
        // plain typed text without a break that ends exactly where this one starts. At the save
        // point a new item is begun, or Undo would jump past the saved state without being able to
        // stop there.
        if (typed && HasOption(eoGroupUndo) && undoBlockDepth <= 1 && undoList.CanPop() &&
            savePoint != undoList.ItemCount()) {
            TSynEditUndoItem& last = undoList.Peek();
            if (last.Typed && last.Pieces.empty() && last.OldText.empty() && item.OldText.empty() && added == 0 &&
                last.NewText.find('\n') == std::string::npos && EndOfInserted(last.Start, last.NewText) == start) {
                last.NewText += inserted;
                last.CaretAfter = after;
                merged = true;
            }
        }
        // A merged edit bypasses PushUndoItem, so the redo list is cleared here.
        if (merged)
            redoList.Clear();
        else
            PushUndoItem(std::move(item));
    }

    const bool wholeLinesBefore =
        removed == 0 && added > 0 && start.Char == 1 && !inserted.empty() && inserted.back() == '\n' && after.Char == 1;
    MoveBookmarks(start, removed, added, wholeLinesBefore);

    // The start of the edited line itself does not move, so the offsets up to and including it
    // stay right.
    offsetsValidTo = std::min(offsetsValidTo, start.Line);
    RangesEdited(start.Line - 1, removed, added);

    if (added != removed) {
        InvalidateLines(start.Line, -1);
        DoLinesCountChanged();
    } else {
        InvalidateLines(start.Line, start.Line + added);
    }
    // A copy, so that a hook may add or remove hooks while it is being told. Deletions are
    // reported before insertions and the changed lines last, all in the numbering that holds after
    // that step.
    const auto hooksNow = hooks;
    if (removed > 0)
        for (auto* hook : hooksNow)
            hook->LinesDeleted(start.Line, removed);
    if (added > 0)
        for (auto* hook : hooksNow)
            hook->LinesInserted(wholeLinesBefore ? start.Line - 1 : start.Line, added);
    for (auto* hook : hooksNow)
        hook->LinesChanged(start.Line, start.Line + added);
    // Ends that met at one tab no longer stand for its columns once the text changed.
    blockInOneTab = false;
    // Comes last, when text, caches, undo and hooks agree, because outside an update it calls
    // OnChange directly.
    TextChanged();
    return after;
}

// Makes several replacements as one undo step and puts the caret behind the one numbered caretAt.
// The texts are moved out of replacements into the undo item, so do not read them afterwards;
// After holds where each one ended.
void TSynEditModel::ReplaceTexts(std::vector<TReplacement>& replacements, size_t caretAt) {
    if (replacements.empty())
        return;
    TUpdateGuard guard(*this);
    caretAt = std::min(caretAt, replacements.size() - 1);
    SpliceTexts(replacements, caretAt);
    const TBufferCoord after = replacements[caretAt].After;
    SetCaretAndSelection(after, after, after);
}

// Takes ranges in text order, all given in the coordinates of the text before any change. The
// affected lines are rebuilt in one pass, so many replacements do not shift the lines below again
// and again. It sets no caret; that is the caller's part.
void TSynEditModel::SpliceTexts(std::vector<TReplacement>& replacements, size_t caretAt) {
    if (replacements.empty())
        return;
    TSynEditUndoItem item;
    if (recordUndo)
        item = UndoItemBefore();
    auto& raw = lines.Raw();
    const int count = lines.StoredCount();
    const size_t n = replacements.size();
    // Every range's ends as byte offsets into their lines, found before anything changes (a long line's index serves
    // them all); an end past its line's end stands at it. A range that would reach back into the one before starts
    // where that one ends.
    struct TBytes {
        size_t Start = 0, End = 0;
    };
    std::vector<TBytes> bytes(n);
    auto place = [&](TBufferCoord& pos, size_t& byte) {
        pos.Line = std::clamp(pos.Line, 1, count);
        pos.Char = std::max(1, pos.Char);
        byte = ByteOfChar(pos.Line, static_cast<size_t>(pos.Char - 1));
        if (byte == raw[static_cast<size_t>(pos.Line - 1)].Text().size())
            pos.Char = std::min(pos.Char, LineLength(pos.Line) + 1);
    };
    int removed = 0, added = 0;
    bool changes = false;
    for (size_t k = 0; k < n; ++k) {
        TReplacement& r = replacements[k];
        place(r.Start, bytes[k].Start);
        // Ranges at columns 3 to 6 and 5 to 8 of one line become 3 to 6 and 6 to 8, so no
        // character is replaced twice.
        if (k > 0 && r.Start < replacements[k - 1].End) {
            r.Start = replacements[k - 1].End;
            bytes[k].Start = bytes[k - 1].End;
        }
        place(r.End, bytes[k].End);
        if (r.End < r.Start) {
            r.End = r.Start;
            bytes[k].End = bytes[k].Start;
        }
        removed += r.End.Line - r.Start.Line;
        added += static_cast<int>(std::count(r.Text.begin(), r.Text.end(), '\n'));
        changes = changes || !r.Text.empty() || r.End != r.Start;
    }
    // Leaves before the serial, the undo list or a hook is touched.
    if (!changes)
        return;
    // The text between two places of the lines as they are, line breaks as "\n".
    auto between = [&](int startLine, size_t startByte, int endLine, size_t endByte) {
        const std::string_view first = raw[static_cast<size_t>(startLine - 1)].Text();
        if (startLine == endLine)
            return std::string(first.substr(startByte, endByte - startByte));
        std::string text(first.substr(startByte));
        for (int line = startLine + 1; line < endLine; ++line) {
            text += '\n';
            text += raw[static_cast<size_t>(line - 1)].Text();
        }
        text += '\n';
        text += raw[static_cast<size_t>(endLine - 1)].Text().substr(0, endByte);
        return text;
    };
    // Old texts and line ends are copied now, since the lines are rewritten or moved away further
    // down.
    if (recordUndo) {
        item.Pieces.resize(n);
        for (size_t k = 0; k < n; ++k) {
            const TReplacement& r = replacements[k];
            TSynUndoPiece& piece = item.Pieces[k];
            piece.Start = r.Start;
            piece.OldText = between(r.Start.Line, bytes[k].Start, r.End.Line, bytes[k].End);
            if (r.End.Line > r.Start.Line)
                piece.OldEnds = LineEndsOf(r.Start.Line, r.End.Line);
        }
    }
    const int firstLine = replacements.front().Start.Line, lastLine = replacements.back().End.Line;
    // The widths of the lines the ranges touch go; those of the lines made come.
    if (lineWidthsKnown)
        for (size_t k = 0; k < n; ++k)
            CountLineWidths(k > 0 && replacements[k - 1].End.Line == replacements[k].Start.Line
                                ? replacements[k].Start.Line + 1
                                : replacements[k].Start.Line,
                            replacements[k].End.Line, -1);
    // Filled only while the widths are known; lines that are moved over untouched are left out
    // because their widths were never taken off.
    std::vector<int> madeLines; // the lines made, numbered as in the new text
    // Where each replacement starts in the new text, as if they were made one after another: the hooks and
    // bookmarks hear them so.
    std::vector<int> newStartLines(n);
    const TSynLineEnd fallback = lines.DefaultLineEnd();
    // i counts the breaks of one replacement's text. Ends is filled when Undo puts old breaks
    // back, and the rest get the default.
    auto endOfBreak = [&](const TReplacement& r, size_t i) {
        return i < r.Ends.size() ? static_cast<TSynLineEnd>(r.Ends[i]) : fallback;
    };
    if (removed == 0 && added == 0) {
        // Every replacement within a line and none with a line break: each line is changed where it stands, a line
        // with one replacement in its own storage where it has room, as a single edit changes it.
        std::string made;
        // Each round takes all replacements of one line, from k to last, so a line is written once
        // however many it has.
        for (size_t k = 0; k < n;) {
            const int line = replacements[k].Start.Line;
            size_t last = k;
            while (last + 1 < n && replacements[last + 1].Start.Line == line)
                ++last;
            TSynEditStringList::TLine& target = raw[static_cast<size_t>(line - 1)];
            const std::string_view text = target.Text();
            int shift = 0; // characters the replacements so far added to the line
            // Start is in old columns, and shift turns it into new ones. In "a b c" with "a" made
            // "xx" and "c" made "yy", the first ends at 1 + 2 = 3 and leaves a shift of 1; the
            // second starts at 5 and ends at 5 + 3 = 8, behind "xx b yy".
            for (size_t j = k; j <= last; ++j) {
                TReplacement& r = replacements[j];
                shift += static_cast<int>(SynUtf8::CharCount(r.Text));
                r.After = {r.Start.Char + shift, line};
                shift -= r.End.Char - r.Start.Char;
                newStartLines[j] = line;
            }
            if (k == last) {
                editSteps += static_cast<long long>(
                    target.SetText(text.substr(0, bytes[k].Start), replacements[k].Text, text.substr(bytes[k].End)));
            } else {
                // Put together in a separate string, as text is a view into the line that is going
                // to be overwritten.
                made.assign(text.substr(0, bytes[k].Start));
                for (size_t j = k; j <= last; ++j) {
                    made += replacements[j].Text;
                    const size_t to = j < last ? bytes[j + 1].Start : text.size();
                    made.append(text.substr(bytes[j].End, to - bytes[j].End));
                }
                editSteps += static_cast<long long>(target.SetText(made));
            }
            if (lineWidthsKnown)
                madeLines.push_back(line);
            k = last + 1;
        }
    } else {
        // The lines from the first range's to the last one's are made again in order: those no range touches move
        // over as they are, the others are put together from the pieces the ranges leave and their texts.
        std::vector<TSynEditStringList::TLine> built;
        built.reserve(static_cast<size_t>(lastLine - firstLine + 1 + std::max(0, added - removed)));
        std::string line;
        int lineChars = 0;    // characters of line
        int made = firstLine; // the number of the line being made, in the new text
        int previousEnd = 0;  // the line the previous range ended in, and its byte and character there
        size_t previousByte = 0;
        int previousChar = 1;
        // Finishes the line under construction with what is left of the old line behind the
        // previous range. Called when the next range starts on another line and once after the
        // last range.
        auto close = [&] {
            // The rest of the line the previous range ended in ends the line being made, with that line's end.
            const TSynEditStringList::TLine& source = raw[static_cast<size_t>(previousEnd - 1)];
            line.append(source.Text().substr(previousByte));
            built.emplace_back(line, source.lineEnd);
            editSteps += static_cast<long long>(line.size());
            if (lineWidthsKnown)
                madeLines.push_back(made);
            ++made;
        };
        for (size_t k = 0; k < n; ++k) {
            TReplacement& r = replacements[k];
            const std::string_view startText = raw[static_cast<size_t>(r.Start.Line - 1)].Text();
            // A range that starts on the line where the previous one ended goes on in the same new
            // line. Otherwise that line is closed, the untouched lines between are moved over, and
            // a new one begins with the text in front of this range.
            if (k == 0 || r.Start.Line != previousEnd) {
                if (k > 0) {
                    close();
                    for (int untouched = previousEnd + 1; untouched < r.Start.Line; ++untouched, ++made)
                        built.push_back(std::move(raw[static_cast<size_t>(untouched - 1)]));
                    editSteps += std::max(0, r.Start.Line - previousEnd - 1);
                }
                line.assign(startText.substr(0, bytes[k].Start));
                lineChars = r.Start.Char - 1;
            } else {
                // Adds the old text between the previous range and this one; its characters are
                // counted by the difference of the old columns.
                line.append(startText.substr(previousByte, bytes[k].Start - previousByte));
                lineChars += r.Start.Char - previousChar;
            }
            newStartLines[k] = made;
            size_t from = 0, breaks = 0;
            // Each break in the new text closes a line; what follows the last break stays open for
            // the text behind the range.
            for (size_t at; (at = r.Text.find('\n', from)) != std::string::npos; from = at + 1) {
                line.append(r.Text, from, at - from);
                built.emplace_back(line, endOfBreak(r, breaks++));
                editSteps += static_cast<long long>(line.size());
                if (lineWidthsKnown)
                    madeLines.push_back(made);
                ++made;
                line.clear();
                lineChars = 0;
            }
            const std::string_view rest = std::string_view(r.Text).substr(from);
            line.append(rest);
            lineChars += static_cast<int>(SynUtf8::CharCount(rest));
            // Needs lineChars rather than the length of line in bytes, since places count
            // characters.
            r.After = {lineChars + 1, made};
            previousEnd = r.End.Line;
            previousByte = bytes[k].End;
            previousChar = r.End.Char;
        }
        close();
        // The made lines take the place of the old ones: the lines after them move once.
        const auto at = raw.begin() + (firstLine - 1);
        // As in ReplaceRange, old places are reused as far as they go and only the difference is
        // inserted or erased, so the lines below move at most once.
        const size_t old = static_cast<size_t>(lastLine - firstLine + 1);
        const size_t common = std::min(old, built.size());
        std::move(built.begin(), built.begin() + static_cast<std::ptrdiff_t>(common), at);
        const size_t moved = raw.Moved();
        if (built.size() > old)
            raw.insert(at + static_cast<std::ptrdiff_t>(common),
                       std::make_move_iterator(built.begin() + static_cast<std::ptrdiff_t>(common)),
                       std::make_move_iterator(built.end()));
        else
            raw.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(old));
        editSteps += static_cast<long long>(common + raw.Moved() - moved);
    }
    ++textSerial;
    for (const int line : madeLines)
        CountLineWidths(line, line, 1);
    const int lastMadeLine = lastLine + added - removed;

    if (recordUndo) {
        // Only now, after the new lines have been built from these texts.
        for (size_t k = 0; k < n; ++k)
            item.Pieces[k].NewText = std::move(replacements[k].Text);
        item.CaretAfter = replacements[std::min(caretAt, n - 1)].After;
        if (savePoint > undoList.ItemCount())
            savePoint = -1;
        PushUndoItem(std::move(item));
    }

    // Bookmarks and hooks hear the replacements one after another, as single edits would tell them; deletions at one
    // line in a row (lines joined one after another) as one.
    const auto hooksNow = hooks;
    int deletedAt = 0, deleted = 0;
    auto tellDeleted = [&] {
        if (deleted > 0)
            for (auto* hook : hooksNow)
                hook->LinesDeleted(deletedAt, deleted);
        deleted = 0;
    };
    for (size_t k = 0; k < n; ++k) {
        const TReplacement& r = replacements[k];
        const int gone = r.End.Line - r.Start.Line;
        // The breaks this replacement brought in, from its first new line to the line where it
        // ended.
        const int come = r.After.Line - newStartLines[k];
        if (gone == 0 && come == 0)
            continue;
        const TBufferCoord start{r.Start.Char, newStartLines[k]};
        const bool wholeLinesBefore = gone == 0 && come > 0 && r.Start.Char == 1 && r.After.Char == 1;
        MoveBookmarks(start, gone, come, wholeLinesBefore);
        if (gone > 0) {
            if (deleted > 0 && deletedAt != start.Line)
                tellDeleted();
            deletedAt = start.Line;
            deleted += gone;
        }
        if (come > 0) {
            // Pending deletions go out before the insertion, so the hooks can follow the line
            // numbers in the order in which the text changed.
            tellDeleted();
            for (auto* hook : hooksNow)
                hook->LinesInserted(wholeLinesBefore ? start.Line - 1 : start.Line, come);
        }
    }
    tellDeleted();

    // The lines above the first range and that line's own start have not moved, so their offsets
    // stay known.
    offsetsValidTo = std::min(offsetsValidTo, firstLine);
    RangesEdited(firstLine - 1, lastLine - firstLine, lastMadeLine - firstLine);
    if (added != removed) {
        InvalidateLines(firstLine, -1);
        DoLinesCountChanged();
    } else {
        InvalidateLines(firstLine, lastMadeLine);
    }
    for (auto* hook : hooksNow)
        hook->LinesChanged(firstLine, lastMadeLine);
    blockInOneTab = false;
    TextChanged();
}

// ---------------------------------------------------------------- undo

void TSynEditModel::BeginUndoBlock() {
    // Only the outermost call takes a new number; nested blocks join it. Each call needs its
    // EndUndoBlock, or later edits would go on falling into the same step.
    if (undoBlockDepth++ == 0)
        currentBlock = ++blockCounter;
}

void TSynEditModel::EndUndoBlock() {
    if (undoBlockDepth > 0)
        --undoBlockDepth;
}

// Without steps the only state left is the present one: it is the saved state at depth 0 if the
// text is unmodified, and otherwise the saved state is out of reach.
void TSynEditModel::ClearUndo() {
    undoList.Clear();
    redoList.Clear();
    savePoint = modified ? -1 : 0;
}

void TSynEditModel::SetMaxUndo(int value) {
    UndoItemsDropped(undoList.SetMaxUndo(value));
}

// Steps dropped from the old end lower the depth of the saved state too: a save point of 5 becomes
// 3 when two are dropped, and one of 1 becomes -1, as Undo can no longer get back that far.
void TSynEditModel::UndoItemsDropped(int dropped) {
    if (savePoint >= 0) {
        savePoint -= dropped;
        if (savePoint < 0)
            savePoint = -1;
    }
}

// Undo puts the old text where the new one stands, with its own line ends; redo does the reverse.
// Call it with recordUndo off, or the replacement would be recorded as a fresh edit and clear the
// redo list.
void TSynEditModel::ApplyUndoItem(const TSynEditUndoItem& item, bool undo) {
    if (item.Pieces.empty()) {
        if (undo)
            ReplaceRange(item.Start, EndOfInserted(item.Start, item.NewText), item.OldText, false, item.OldEnds);
        else
            ReplaceRange(item.Start, EndOfInserted(item.Start, item.OldText), item.NewText);
        return;
    }
    // A change of several replacements goes back, or comes again, in one pass too.
    std::vector<TReplacement> replacements;
    replacements.reserve(item.Pieces.size());
    if (!undo) {
        for (const TSynUndoPiece& piece : item.Pieces)
            replacements.push_back({piece.Start, EndOfInserted(piece.Start, piece.OldText), piece.NewText, {}, {}});
    } else {
        // Each piece where the pieces before it moved it in the changed text: by their lines, and along the line where
        // the one before it ended.
        TBufferCoord oldEnd{0, 0}, newEnd{0, 0};
        // Starts are kept in the old text's columns and have to be moved to where the pieces stand
        // now. With "a b c" changed to "xx b yy", the first piece ended at 2 and now ends at 3, so
        // the second, once at 5, is found at 3 + (5 - 2) = 6.
        for (const TSynUndoPiece& piece : item.Pieces) {
            TBufferCoord start = piece.Start;
            if (start.Line == oldEnd.Line)
                start = {newEnd.Char + (start.Char - oldEnd.Char), newEnd.Line};
            else
                start.Line += newEnd.Line - oldEnd.Line;
            oldEnd = EndOfInserted(piece.Start, piece.OldText);
            newEnd = EndOfInserted(start, piece.NewText);
            replacements.push_back({start, newEnd, piece.OldText, piece.OldEnds, {}});
        }
    }
    // The caret index has no effect here, as it only serves recording; Undo and Redo set the caret
    // themselves.
    SpliceTexts(replacements, 0);
}

// Stores the selection a command leaves behind. Without it both block ends of the item are equal,
// and Redo would only place the caret.
void TSynEditModel::KeepStateForRedo() {
    if (!undoList.CanPop() || undoList.Peek().Block != currentBlock)
        return;
    TSynEditUndoItem& item = undoList.Peek();
    item.CaretAfter = caret;
    item.BlockBeginAfter = blockBegin;
    item.BlockEndAfter = blockEnd;
}

// Takes back all items of the newest block, latest first, and pushes each on the redo list, so
// that Redo meets them in their original order. last ends up as the block's oldest item, which
// holds the state before the whole step.
void TSynEditModel::Undo() {
    if (!CanUndo())
        return;
    TUpdateGuard guard(*this);
    const int block = undoList.Peek().Block;
    recordUndo = false;
    TSynEditUndoItem last;
    while (undoList.CanPop() && undoList.Peek().Block == block) {
        TSynEditUndoItem item = undoList.Pop();
        ApplyUndoItem(item, true);
        last = item;
        redoList.Push(std::move(item));
    }
    recordUndo = true;
    // The mode comes before the places, because it decides whether a place past a line's end may
    // stay there.
    selectionMode = last.ModeBefore;
    SetCaretAndSelection(last.CaretBefore, last.BlockBeginBefore, last.BlockEndBefore);
    if (last.TabWidthBefore == tabWidth) {
        lastCaretDisplayX = last.CaretDisplayBefore;
    } else {
        // Under another tab width the kept column's number would name another place (such as the inside of a tab whose
        // edge a block's end stood at): it stays as many columns from the caret's own as it was, counted in the text
        // given back under the width it was kept under. Only then is a display column counted for it.
        const int width = tabWidth;
        // The old width is set only for this one measurement. If the caret's column was 9 under it
        // and the kept one 12, then the kept column is set 3 to the right of the caret's present
        // column.
        tabWidth = last.TabWidthBefore;
        const int then = CharToDisplayCol(caret.Line, caret.Char);
        tabWidth = width;
        lastCaretDisplayX = std::max(1, lastCaretDisplayX + last.CaretDisplayBefore - then);
    }
    if (last.CaretIntoTabBefore != 0)
        KeepColumnsIntoTab(last.CaretIntoTabBefore);
    // Set after SetCaretAndSelection, which clears it, and dropped again if the edges now
    // coincide, as they may under another tab width.
    blockInOneTab = last.BlockInOneTabBefore;
    if (blockInOneTab && !SelAvail())
        blockInOneTab = false;
    // The replacements above have marked the text as modified; if the number of items is that of
    // the save point, it is the saved text again. The flag is wrong exactly when it equals atSave.
    const bool atSave = savePoint == undoList.ItemCount();
    if (modified == atSave) {
        modified = !atSave;
        StatusChanged(scModified);
    }
}

// Replays a whole block, oldest item first, and takes caret and selection from the last item
// replayed. The items go back to the undo list with their numbers unchanged, so the next Undo
// takes the same block together.
void TSynEditModel::Redo() {
    if (!CanRedo())
        return;
    TUpdateGuard guard(*this);
    const int block = redoList.Peek().Block;
    recordUndo = false;
    TBufferCoord after = caret, afterBegin = caret, afterEnd = caret;
    TSynSelectionMode mode = selectionMode;
    while (redoList.CanPop() && redoList.Peek().Block == block) {
        TSynEditUndoItem item = redoList.Pop();
        ApplyUndoItem(item, false);
        after = item.CaretAfter;
        afterBegin = item.BlockBeginAfter;
        afterEnd = item.BlockEndAfter;
        mode = item.ModeBefore;
        // Steps held beyond a limit that was set back go now.
        UndoItemsDropped(undoList.Push(std::move(item)));
    }
    recordUndo = true;
    // The change left the selection in the mode it was made in.
    selectionMode = mode;
    // No selection was kept with the step, so the block collapses to the caret instead of to the
    // places stored by default.
    if (afterBegin == afterEnd)
        afterBegin = afterEnd = after;
    SetCaretAndSelection(after, afterBegin, afterEnd);
    const bool atSave = savePoint == undoList.ItemCount();
    if (modified == atSave) {
        modified = !atSave;
        StatusChanged(scModified);
    }
}

// ---------------------------------------------------------------- hooks

void TSynEditModel::AddLinesHook(TSynLinesHook* hook) {
    // Null and a hook already in the list are ignored, so a hook is told once per event. Hooks are
    // not owned and must be removed before they are destroyed.
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

// Notices run over a copy of the list, so a removal made during a round takes effect from the next
// one.
void TSynEditModel::RemoveLinesHook(TSynLinesHook* hook) {
    std::erase(hooks, hook);
}

// ---------------------------------------------------------------- words

bool TSynEditModel::IsIdentChar(char32_t c) const {
    // ASCII characters go by the highlighter's set, the rest by Unicode. Marks count too, so a
    // letter followed by a combining accent does not break a word.
    if (c < 128)
        return identChars.test(c);
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// 0 is a blank or the line's end, 1 a word character and 2 anything else. The word moves stop
// where this number changes.
int TSynEditModel::CharClass(char32_t c) const {
    if (c == ' ' || c == '\t' || c == 0)
        return 0;
    return IsIdentChar(c) ? 1 : 2;
}

// The word walks go from character to character by their bytes: asking for each character by its index would walk
// the line from its start every time.
bool TSynEditModel::WordAround(TBufferCoord pos, int limit, int& start, int& end) const {
    // Finds the word that touches pos, with end excluded. A place right behind a word counts: in
    // "foo bar" column 4 gives 1 to 4, and column 6 gives 5 to 8. A limit above 0 stops long walks
    // and is tested on each side separately, so a word found may still be longer in all. After
    // false, start and end are not to be used.
    const std::string_view text = LineText(pos.Line);
    const int col = std::clamp(pos.Char, 1, LineLength(pos.Line) + 1);
    const size_t at = ByteOfChar(pos.Line, static_cast<size_t>(col - 1));
    size_t left = at, right = at;
    start = end = col;
    if (IsIdentChar(CharAtByte(text, at))) {
        size_t length = 0;
        for (char32_t c; (c = CharAtByte(text, right, &length)) != 0 && IsIdentChar(c); right += length)
            if (++end - col > limit && limit > 0)
                return false;
    } else if (!(at > 0 && IsIdentChar(CharAtByte(text, PrevCharStart(text, at))))) {
        return false;
    }
    while (left > 0) {
        const size_t previous = PrevCharStart(text, left);
        if (!IsIdentChar(CharAtByte(text, previous)))
            break;
        left = previous;
        if (col - --start > limit && limit > 0)
            return false;
    }
    return true;
}

TBufferCoord TSynEditModel::WordStartEx(TBufferCoord pos) const {
    int start = 0, end = 0;
    if (!WordAround(pos, 0, start, end))
        return pos;
    return {start, pos.Line};
}

TBufferCoord TSynEditModel::WordEndEx(TBufferCoord pos) const {
    int start = 0, end = 0;
    if (!WordAround(pos, 0, start, end))
        return pos;
    return {end, pos.Line};
}

std::string TSynEditModel::GetWordAtRowCol(TBufferCoord pos) const {
    return GetWordAtRowCol(pos, 0);
}

std::string TSynEditModel::GetWordAtRowCol(TBufferCoord pos, int maxLength) const {
    if (pos.Line < 1 || pos.Line > lines.StoredCount())
        return {};
    int start = 0, end = 0;
    // The walk limits only each side of the place, so the whole length is checked once more here.
    if (!WordAround(pos, maxLength, start, end) || start >= end || (maxLength > 0 && end - start > maxLength))
        return {};
    return GetRangeText({start, pos.Line}, {end, pos.Line});
}

// Without a word at the place both ends are the place itself, so only the caret moves there.
void TSynEditModel::SetWordBlock(TBufferCoord pos) {
    pos = ClampToText(pos, false);
    const TBufferCoord b = WordStartEx(pos), e = WordEndEx(pos);
    SetCaretAndSelection(e, b, e);
}

// Skips the rest of the current run of one class and then the blanks: in "foo  bar" column 1 leads
// to 6, and in "a+b" to 2. Behind the last character it goes to column 1 of the next line, and in
// the last line it stays at the end.
TBufferCoord TSynEditModel::NextWordPos(TBufferCoord pos) const {
    const int len = LineLength(pos.Line);
    if (pos.Char > len) {
        if (pos.Line < lines.StoredCount())
            return {1, pos.Line + 1};
        return {len + 1, pos.Line};
    }
    const std::string_view text = LineText(pos.Line);
    int col = pos.Char;
    size_t at = ByteOfChar(pos.Line, static_cast<size_t>(col - 1));
    size_t length = 0;
    const int cls = CharClass(CharAtByte(text, at));
    if (cls != 0)
        for (; col <= len && CharClass(CharAtByte(text, at, &length)) == cls; ++col)
            at += length;
    for (; col <= len && CharClass(CharAtByte(text, at, &length)) == 0; ++col)
        at += length;
    return {col, pos.Line};
}

// Mirrors NextWordPos, with blanks first and then one run: in "foo  bar" column 6 leads to 1. From
// the start of a line it goes to the end of the line before.
TBufferCoord TSynEditModel::PrevWordPos(TBufferCoord pos) const {
    int col = std::min(pos.Char, LineLength(pos.Line) + 1);
    if (col <= 1) {
        if (pos.Line > 1)
            return {LineLength(pos.Line - 1) + 1, pos.Line - 1};
        return {1, pos.Line};
    }
    const std::string_view text = LineText(pos.Line);
    size_t at = ByteOfChar(pos.Line, static_cast<size_t>(col - 1));
    while (col > 1 && CharClass(CharAtByte(text, PrevCharStart(text, at))) == 0) {
        at = PrevCharStart(text, at);
        --col;
    }
    if (col > 1) {
        const int cls = CharClass(CharAtByte(text, PrevCharStart(text, at)));
        while (col > 1 && CharClass(CharAtByte(text, PrevCharStart(text, at))) == cls) {
            at = PrevCharStart(text, at);
            --col;
        }
    }
    return {col, pos.Line};
}

// ---------------------------------------------------------------- bookmarks

void TSynEditModel::SetBookMark(int number, int x, int y) {
    if (number < 0 || number > 9 || y < 1 || y > std::max(1, lines.StoredCount()))
        return;
    // The line the bookmark leaves has to be repainted as well; 0 stands for no earlier place.
    const int old = bookmarks[static_cast<size_t>(number)].Set ? bookmarks[static_cast<size_t>(number)].Pos.Line : 0;
    bookmarks[static_cast<size_t>(number)] = {true, {std::max(1, x), y}};
    if (old)
        InvalidateLines(old, old);
    InvalidateLines(y, y);
}

void TSynEditModel::ClearBookMark(int number) {
    if (number < 0 || number > 9 || !bookmarks[static_cast<size_t>(number)].Set)
        return;
    bookmarks[static_cast<size_t>(number)].Set = false;
    const int line = bookmarks[static_cast<size_t>(number)].Pos.Line;
    InvalidateLines(line, line);
}

// x and y are left as they were when the bookmark is not set.
bool TSynEditModel::GetBookMark(int number, int& x, int& y) const {
    if (number < 0 || number > 9 || !bookmarks[static_cast<size_t>(number)].Set)
        return false;
    x = bookmarks[static_cast<size_t>(number)].Pos.Char;
    y = bookmarks[static_cast<size_t>(number)].Pos.Line;
    return true;
}

bool TSynEditModel::IsBookmark(int number) const {
    return number >= 0 && number <= 9 && bookmarks[static_cast<size_t>(number)].Set;
}

void TSynEditModel::GotoBookMark(int number) {
    int x = 0, y = 0;
    if (GetBookMark(number, x, y))
        SetCaretXY({x, y});
}

// ---------------------------------------------------------------- viewport and display columns

void TSynEditModel::SetTopLine(int value) {
    const int count = std::max(1, lines.StoredCount());
    // With 100 lines and a window of 30 the last top line is 71, which shows the text's end at the
    // bottom edge; eoScrollPastEof allows 100.
    const int maxTop = HasOption(eoScrollPastEof) ? count : std::max(1, count - linesInWindow + 1);
    value = std::clamp(value, 1, maxTop);
    if (value != topLine) {
        topLine = value;
        InvalidateLines(1, -1);
        StatusChanged(scTopLine);
    }
}

void TSynEditModel::SetLeftChar(int value) {
    // Lines longer than the scroll width still let the caret and their ends be seen.
    int most = std::max(maxScrollWidth, CharToDisplayCol(caret.Line, caret.Char));
    // The widest line is asked for only when the cheaper bounds are not enough, since the first
    // question measures every line. The extra column leaves room for the caret behind the last
    // character.
    if (value > most)
        most = std::max(most, LongestLineWidth() + 1);
    value = std::clamp(value, 1, most);
    if (value != leftChar) {
        leftChar = value;
        InvalidateLines(1, -1);
        StatusChanged(scLeftChar);
    }
}

// At least 1 each, so the sums that bring the caret into view never work with an empty window.
void TSynEditModel::SetWindowSize(int linesShown, int charsShown) {
    linesInWindow = std::max(1, linesShown);
    charsInWindow = std::max(1, charsShown);
}

void TSynEditModel::EnsureCursorPosVisible() {
    if (caret.Line < topLine)
        SetTopLine(caret.Line);
    else if (caret.Line > topLine + linesInWindow - 1)
        SetTopLine(caret.Line - linesInWindow + 1);
    const int x = CharToDisplayCol(caret.Line, caret.Char);
    if (x < leftChar)
        SetLeftChar(x);
    else if (x > leftChar + charsInWindow - 1)
        SetLeftChar(x - charsInWindow + 1);
}

// Walks the line and returns the display column where the character starts, counted from 1.
// Columns past the line's end count one each. For charCol 1 no index is asked for, because the
// answer is 1.
int TSynEditModel::CharToDisplayCol(int line, int charCol) const {
    const std::string_view text = LineText(line);
    int display = 1;
    int col = 1;
    size_t pos = 0;
    // A long line's walk starts at the nearest mark of its index.
    if (const TSynLineColumns* columns = charCol > 1 ? ColumnsOf(line, static_cast<size_t>(charCol)) : nullptr) {
        const TSynLineColumns::TMark mark = columns->AtChar(static_cast<size_t>(charCol - 1));
        display = static_cast<int>(mark.Display) + 1;
        col = static_cast<int>(mark.Char) + 1;
        pos = mark.Byte;
    }
    for (; pos < text.size() && col < charCol; ++col) {
        size_t len = 1;
        const char32_t c = SynUtf8::Decode(text, pos, &len);
        pos += len;
        // A tab goes to the next multiple of the width plus 1: with tabs of 8, from column 3 it is
        // (2 / 8 + 1) * 8 + 1 = 9.
        display = c == '\t' ? ((display - 1) / tabWidth + 1) * tabWidth + 1 : display + 1;
    }
    return display + std::max(0, charCol - col);
}

// The reverse of CharToDisplayCol, except inside a tab, where no character starts and one of its
// edges has to be chosen. A caller that needs the tab itself steps back from there, as ColumnSpan
// does.
int TSynEditModel::DisplayToCharCol(int line, int displayCol) const {
    const std::string_view text = LineText(line);
    int display = 1;
    int col = 1;
    size_t pos = 0;
    if (const TSynLineColumns* columns = displayCol > 1 ? ColumnsOf(line, static_cast<size_t>(displayCol)) : nullptr) {
        const TSynLineColumns::TMark mark = columns->AtDisplay(static_cast<size_t>(displayCol - 1));
        display = static_cast<int>(mark.Display) + 1;
        col = static_cast<int>(mark.Char) + 1;
        pos = mark.Byte;
    }
    for (; pos < text.size(); ++col) {
        size_t len = 1;
        const char32_t c = SynUtf8::Decode(text, pos, &len);
        pos += len;
        const int next = c == '\t' ? ((display - 1) / tabWidth + 1) * tabWidth + 1 : display + 1;
        // Inside a tab, the nearer edge wins.
        if (displayCol < next) {
            if (displayCol == display)
                return col;
            // A tie goes to the right edge: in a tab from column 1 to 9, column 4 gives the tab
            // itself, and column 5, four away from both, the character behind it.
            return displayCol - display < next - displayCol ? col : col + 1;
        }
        display = next;
    }
    return col + (displayCol - display);
}

// ---------------------------------------------------------------- highlighter driver

void TSynEditModel::SetHighlighter(TSynCustomHighlighter* value) {
    if (highlighter == value)
        return;
    // The listener belongs to the old highlighter, so it is removed there before the pointer
    // changes.
    if (highlighter && highlighterListener)
        highlighter->RemoveChangeListener(highlighterListener);
    highlighter = value;
    highlighterListener = 0;
    if (highlighter)
        highlighterListener = highlighter->AddChangeListener([this] { HighlighterChanged(); });
    identChars = highlighter ? highlighter->GetIdentChars() : TSynCustomHighlighter::DefaultIdentChars();
    HighlighterChanged();
}

void TSynEditModel::HighlighterChanged() {
    rangesValidTo = rangesDirtyEnd = rangesTail = 0;
    // The stored ranges came from the earlier state of the highlighter, perhaps from another one;
    // they must not be handed back to it as starting points or compared with new ones.
    for (auto& line : lines.Raw())
        line.range = nullptr;
    for (auto* hook : std::vector<TSynLinesHook*>(hooks))
        hook->LinesChanged(1, lines.StoredCount());
    InvalidateLines(1, -1);
}

// A line's range is the state at its end, so the start of a line takes that of the line above, at
// index line - 2. The first line has none and gives null.
const void* TSynEditModel::RangeAtLineStart(int line) {
    if (!highlighter || line <= 1 || line > lines.StoredCount())
        return nullptr;
    ScanTo(line - 1);
    return lines.Raw()[static_cast<size_t>(line - 2)].range;
}

// Lines below rangesValidTo have right ranges. rangesDirtyEnd marks the end of the edited lines,
// and rangesTail the end of those below them that were right before the edit. With 100 known lines
// and an edit in index 40 these become 40, 41 and 100.
void TSynEditModel::RangesEdited(int firstIndex, int removed, int inserted) {
    const int delta = inserted - removed;
    // Lines that were known right, past the edited ones, are right again once a scan agrees above them.
    const int knownEnd = std::max(rangesValidTo, rangesTail);
    rangesTail = knownEnd > firstIndex + removed ? knownEnd + delta : 0;
    if (rangesDirtyEnd > firstIndex + removed)
        rangesDirtyEnd += delta;
    rangesDirtyEnd = std::max(rangesDirtyEnd, firstIndex + inserted + 1);
    rangesValidTo = std::min(rangesValidTo, firstIndex);
}

// Makes the ranges of the first lineIndex lines right, continuing from the last one known. Each
// line starts from the range at the end of the one before, so none can be left out.
void TSynEditModel::ScanTo(int lineIndex) {
    auto& raw = lines.Raw();
    lineIndex = std::min(lineIndex, static_cast<int>(raw.size()));
    if (!highlighter)
        return;
    while (rangesValidTo < lineIndex) {
        const int i = rangesValidTo;
        if (i == 0)
            highlighter->ResetRange();
        else
            highlighter->SetRange(raw[static_cast<size_t>(i - 1)].range);
        // The highlighter gets its text from this copy, whose storage is reused from line to line.
        scanLine.assign(raw[static_cast<size_t>(i)].Text());
        highlighter->SetLine(scanLine, i);
        ++linesScanned;
        // A scanner that never reaches the end of a line must not hang the control.
        for (size_t guard = scanLine.size() + 16; !highlighter->GetEol() && guard > 0; --guard)
            highlighter->Next();
        void* range = highlighter->GetRange();
        const bool same = range == raw[static_cast<size_t>(i)].range;
        raw[static_cast<size_t>(i)].range = range;
        rangesValidTo = i + 1;
        // The lines below kept their text and their ranges were right: they are right again.
        if (same && i + 1 >= rangesDirtyEnd && rangesTail > rangesValidTo)
            rangesValidTo = rangesTail;
    }
    // All lines are known, so there is no edited area left to remember.
    if (rangesValidTo >= static_cast<int>(raw.size()))
        rangesTail = rangesDirtyEnd = 0;
}

// Fills tokens with the parts of a line for painting. Their texts are views into the line, good
// only until it changes. Existing elements of the vector are reused, so passing the same one each
// time saves memory requests.
void TSynEditModel::GetLineTokens(int line, std::vector<TSynToken>& tokens) {
    if (line < 1 || line > lines.StoredCount()) {
        tokens.clear();
        return;
    }
    const std::string_view view = LineText(line);
    if (!highlighter) {
        tokens.clear();
        if (!view.empty())
            tokens.push_back({1, LineLength(line), view, nullptr, 0});
        return;
    }
    // The line's colours depend on how the line above ends. This has to come before scanLine is
    // filled below, as it uses the same string.
    ScanTo(line - 1);
    // The line goes to the highlighter from storage kept for the next one. Of a line longer than HighlightedBytes only
    // that much goes (cut at a character's start), so that painting it costs the same wherever it is edited; the
    // rest is one token without attribute, drawn in the control's own colours.
    size_t scanned = view.size();
    if (scanned > HighlightedBytes) {
        scanned = HighlightedBytes;
        while (scanned > 0 && SynUtf8::IsContinuation(static_cast<unsigned char>(view[scanned])))
            --scanned;
    }
    scanLine.assign(view.substr(0, scanned));
    auto& raw = lines.Raw();
    if (line == 1)
        highlighter->ResetRange();
    else
        highlighter->SetRange(raw[static_cast<size_t>(line - 2)].range);
    highlighter->SetLine(scanLine, line - 1);
    ++linesScanned;
    // In a line of ASCII characters alone a token's byte position is its character position.
    const TSynLineColumns* columns = ColumnsOf(line);
    const bool ascii = columns ? columns->Ascii() : SynUtf8::CharCount(view) == view.size();
    size_t count = 0;
    size_t lastByte = 0;
    int lastChar = 0;
    const std::string_view part = view.substr(0, scanned);
    for (size_t guard = scanned + 16; !highlighter->GetEol() && guard > 0; --guard) {
        // Elements left from an earlier call are overwritten; the vector grows only when they run
        // out.
        if (count == tokens.size())
            tokens.emplace_back();
        TSynToken& token = tokens[count++];
        // Token positions are bytes. The token's text is the line's own, taken by position and length: a copy of
        // each token would cost a long line's length again.
        const size_t bytePos = std::min(static_cast<size_t>(std::max(0, highlighter->GetTokenPos())), part.size());
        // Position and length come from the highlighter and are cut to the part it was given, so
        // the view cannot reach past it.
        const size_t length =
            std::min(static_cast<size_t>(std::max(0, highlighter->GetTokenLength())), part.size() - bytePos);
        token.Text = part.substr(bytePos, length);
        // Count characters from the previous token on.
        if (ascii) {
            lastChar = static_cast<int>(bytePos);
        } else if (bytePos >= lastByte) {
            lastChar += static_cast<int>(SynUtf8::CharCount(view.substr(lastByte, bytePos - lastByte)));
        } else {
            lastChar = static_cast<int>(CharOfByte(line, bytePos));
        }
        lastByte = bytePos;
        token.Start = lastChar + 1;
        token.Length = ascii ? static_cast<int>(length) : static_cast<int>(SynUtf8::CharCount(token.Text));
        token.Attribute = highlighter->GetTokenAttribute();
        token.Kind = highlighter->GetTokenKind();
        highlighter->Next();
    }
    // What was not highlighted follows as a final token, so that the tokens still cover the whole
    // line.
    if (scanned < view.size()) {
        const int first = static_cast<int>(CharOfByte(line, scanned));
        if (count == tokens.size())
            tokens.emplace_back();
        tokens[count++] = {first + 1, LineLength(line) - first, view.substr(scanned), nullptr, 0};
    }
    // Drops the elements left over from an earlier, longer line.
    tokens.resize(count);
    // A line scanned here, whole, while it lies in the known area also confirms its own range.
    if (line - 1 == rangesValidTo && scanned == view.size()) {
        void* range = highlighter->GetRange();
        const bool same = range == raw[static_cast<size_t>(line - 1)].range;
        raw[static_cast<size_t>(line - 1)].range = range;
        rangesValidTo = line;
        if (same && line >= rangesDirtyEnd && rangesTail > rangesValidTo)
            rangesValidTo = rangesTail;
    }
}

bool TSynEditModel::GetHighlighterAttriAtRowCol(TBufferCoord pos, std::string& token,
                                                TSynHighlighterAttributes*& attribute) {
    token.clear();
    attribute = nullptr;
    if (pos.Line < 1 || pos.Line > lines.StoredCount() || pos.Char < 1 || pos.Char > LineLength(pos.Line))
        return false;
    std::vector<TSynToken> tokens;
    GetLineTokens(pos.Line, tokens);
    // A token without length is treated as one character wide, so it can still be hit.
    for (const auto& t : tokens)
        if (pos.Char >= t.Start && pos.Char < t.Start + std::max(1, t.Length)) {
            token = std::string(t.Text);
            attribute = t.Attribute;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- clipboard

void TSynEditModel::CopyToClipboard() {
    // Without a selection the clipboard keeps what it has. The column flag travels with the text,
    // so that pasting can put the rows back as a block.
    if (!SelAvail())
        return;
    // The system clipboard holds LF line ends here.
    clipboard->SetText(ReplaceAll(SelText(), "\r\n", "\n"), selectionMode == TSynSelectionMode::smColumn);
}

// On a read-only text this does nothing at all, not even the copy.
void TSynEditModel::CutToClipboard() {
    if (readOnly || !SelAvail())
        return;
    CopyToClipboard();
    SetSelText({});
}

void TSynEditModel::PasteFromClipboard() {
    if (!CanPaste())
        return;
    // Text that was not copied as a column block replaces the selection in the ordinary way,
    // whatever the present selection mode.
    if (!clipboard->IsColumn()) {
        SetSelText(clipboard->GetText());
        return;
    }
    TUpdateGuard guard(*this);
    BeginUndoBlock();
    // block is a view into this string, so it has to stay until the insertion is done.
    const std::string text = NormalizeBreaks(clipboard->GetText());
    std::string_view block = text;
    const TBufferCoord pos = SelAvail() ? DeleteSelectionRaw(&block) : caret;
    // Opens a nested undo block, so the deletion above and this insertion are undone as one step.
    InsertColumnText(pos, block);
    EndUndoBlock();
}
