#pragma once
// The edit control's text model: lines, caret, selection, undo, search, commands and the highlighter driver.
// It knows nothing of painting; the view (TSynEdit) derives from it and repaints through the Do... hooks.
//
// Positions: lines and character columns count from 1. Text is every line followed by CR LF (the last one
// included); SelStart and SelEnd are 1-based offsets into it, CR LF counting two characters.
#include "SynEditHighlighter.h"
#include "SynEditKeyCmds.h"
#include "SynEditTextBuffer.h"
#include "SynEditTypes.h"
#include "SynEditUndo.h"
#include "SynLineColumns.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Told after lines were inserted or deleted. first is the line where the change took place (the line that
// was split or joined; 0 when whole lines went in before line 1); the lines after it moved by count. An insertion
// of 0 lines at line 1 tells that the whole text is new (set or loaded). LinesChanged follows every edit, in the
// lines' numbers after it: the text of lines first..last changed where it stands; it also tells that the
// highlighter changed, for all lines.
class TSynLinesHook {
public:
    virtual ~TSynLinesHook() = default;
    virtual void LinesInserted(int first, int count) = 0;
    virtual void LinesDeleted(int first, int count) = 0;
    virtual void LinesChanged(int /*first*/, int /*last*/) {}
};

// Text exchange with the system clipboard; the model uses a process-wide in-memory one until the view
// installs the real one.
class TSynClipboard {
public:
    virtual ~TSynClipboard() = default;
    virtual bool HasText() const = 0;
    virtual std::string GetText() const = 0;
    // True while the clipboard holds a column selection that a control copied (it pastes as a block).
    virtual bool IsColumn() const = 0;
    virtual void SetText(const std::string& text, bool column) = 0;
};
// A clipboard in memory: the process-wide one of controls without a system clipboard, and tests' own.
class TMemoryClipboard final : public TSynClipboard {
public:
    bool HasText() const override { return has; }
    std::string GetText() const override { return text; }
    bool IsColumn() const override { return column; }
    void SetText(const std::string& value, bool isColumn) override {
        text = value;
        has = true;
        column = isColumn;
    }

    std::string text;
    bool has = false;
    bool column = false;
};
TSynClipboard& MemoryClipboard();

class TSynEditModel {
public:
    TSynEditModel();
    virtual ~TSynEditModel();
    TSynEditModel(const TSynEditModel&) = delete;
    TSynEditModel& operator=(const TSynEditModel&) = delete;

    // --- Lines and files ---
    const TSynEditStringList& Lines() const { return lines; }
    int LineCount() const { return lines.Count(); }
    // The text of a 1-based line; "" outside the text.
    std::string_view LineText(int line) const;
    std::string Text() const { return lines.Text(); }
    // Replaces the whole text; clears undo, selection and the modified flag.
    void SetText(std::string_view text);
    void Clear() { SetText({}); }
    // Loads a file (line ends and encoding kept for saving); the caret goes to (1, 1). On failure nothing
    // changes and error says why.
    bool LoadFromFile(const std::string& fileName, std::string* error = nullptr);
    // Takes lines loaded elsewhere (with their line ends and encoding) as LoadFromFile takes a file's.
    void TakeLines(TSynEditStringList&& loaded);
    // Writes the text with the file's line ends and encoding; the modified flag is left to the caller.
    bool SaveToFile(const std::string& fileName, std::string* error = nullptr);
    // Characters of Text (line breaks count two).
    int GetTextLen();
    // Characters of a 1-based line; 0 outside the text. A long line's positions are kept in an index that the first
    // question after a change of the text makes, so that asking about any place in it costs little.
    int LineLength(int line) const;
    // The 1-based byte column of a character column and back; a column past the line's end counts one byte per
    // character beyond it.
    int ByteColumnOf(int line, int charColumn) const;
    int CharColumnOf(int line, int byteColumn) const;

    // --- Offsets into Text (0-based here; SelStart/SelEnd add 1) ---
    int RowColToCharIndex(TBufferCoord pos);
    TBufferCoord CharIndexToRowCol(int index);

    // --- Caret ---
    int CaretX() const { return caret.Char; }
    int CaretY() const { return caret.Line; }
    TBufferCoord CaretXY() const { return caret; }
    // Moving the caret collapses the selection at it.
    void SetCaretX(int value) { SetCaretXY({value, caret.Line}); }
    void SetCaretY(int value) { SetCaretXY({caret.Char, value}); }
    void SetCaretXY(TBufferCoord value);
    // Caret and selection in one step: the selection runs from blockBegin to blockEnd.
    void SetCaretAndSelection(TBufferCoord caretPos, TBufferCoord blockBegin, TBufferCoord blockEnd);

    // --- Selection ---
    // The ordered ends of the selection (equal when nothing is selected).
    TBufferCoord BlockBegin() const;
    TBufferCoord BlockEnd() const;
    // Both ends at the position (the caret stays).
    void SetBlockBegin(TBufferCoord value);
    // Moves the second end of the selection (the caret stays).
    void SetBlockEnd(TBufferCoord value);
    bool SelAvail() const;
    std::string SelText() const;
    // Replaces the selection (or inserts at the caret) as one undoable edit; the caret ends after the text. Its line
    // breaks may be CR LF, LF or a lone CR (typed, pasted or outside text).
    void SetSelText(std::string_view text);
    void SetSelTextExternal(std::string_view text) { SetSelText(text); }
    // Replaces [start, end) by text as one undoable edit and returns the position after it. The caret and the
    // selection stay as they are, so that a run of replacements places them once, at its end. The text is in the
    // control's own form: "\n" ends a line and a CR is a character of its line, as a loaded file may hold one.
    TBufferCoord ReplaceText(TBufferCoord start, TBufferCoord end, std::string_view text);
    // One replacement of ReplaceTexts: [Start, End) by Text, in the control's own form as ReplaceText takes it.
    struct TReplacement {
        TBufferCoord Start;
        TBufferCoord End;
        std::string Text;
        // The line end of each line break of Text (a TSynLineEnd a byte); empty: the text's default for every one.
        std::string Ends;
        // Set by ReplaceTexts: the position behind Text in the new text.
        TBufferCoord After;
    };
    // Replaces several ranges as one undoable edit made in one pass over the lines, so that replacements which join or
    // split lines cost what the text they pass over and put in costs, not a move of the line table or a copy of a
    // growing line each. The ranges come in order of position, none reaching into the next, all in the text as it is
    // before the call. Each one's After receives the position behind its text; the texts are taken. The caret goes
    // behind the text of replacements[caretAt], without a selection, and Redo puts it there again.
    void ReplaceTexts(std::vector<TReplacement>& replacements, size_t caretAt);
    // Text with line breaks of any kind (CR LF, LF and a lone CR each count as one) in the control's own form.
    static std::string NormalizeBreaks(std::string_view text);
    int SelStart();
    int SelEnd();
    int SelLength() { return SelEnd() - SelStart(); }
    // The caret and both ends go to the offset.
    void SetSelStart(int value);
    // The caret and the second end go to the offset; the first end stays.
    void SetSelEnd(int value);
    void SelectAll();
    // Collapses the selection to its end (or start); the caret goes there.
    void CollapseSelection(bool toEnd);
    TSynSelectionMode SelectionMode() const { return selectionMode; }
    void SetSelectionMode(TSynSelectionMode value);
    bool IsPointInSelection(TBufferCoord pos) const;
    // A column selection of no width over several lines: typing and deleting act on each of its lines.
    bool HasColumnCaret() const;
    // The display columns [left, right) of a column selection (equal for a column caret). Its end that the caret
    // moved up or down keeps the display column it came from where that falls inside a tab, though the end itself
    // stands at the tab's nearer edge: the block is as wide as it was drawn, and its edge cuts the tab.
    void ColumnEdges(int& left, int& right) const;
    // The display column of the caret: that of the moved end of a column selection, else that of its character.
    int CaretDisplayCol() const;
    // Inserts text as a block, one line of it per text line from pos on, at pos's display column (short lines
    // are padded with blanks, lines are added at the end as needed), as one undoable edit. The caret goes
    // after the block's last line. Line breaks as SetSelText takes them.
    void InsertColumnText(TBufferCoord pos, std::string_view text);
    // Moves the selected text to pos as one undoable edit (drag and drop within the control); copy keeps the
    // original. A column selection lands as a block. False when pos lies inside the selection or nothing is
    // selected.
    bool MoveSelectionTo(TBufferCoord pos, bool copy);

    // --- Drag and drop editing ---
    // A left press at pos arms a drag: the option is on, pos lies in the selection and no Shift or Alt extends it.
    bool CanStartDrag(TBufferCoord pos, TShiftState shift) const;
    // A press-and-move becomes a drag once the pointer went the system's start distance (Manhattan length).
    static bool DragDistanceReached(int dx, int dy, int startDistance);
    // What a drop at pos does with what the source offers: the dragged text moves unless copyKey is held or
    // the source only lets it be copied (a move out of another window takes it away there); this control's own
    // selection cannot move into itself. Refused while read-only.
    TSynDropEffect DropEffect(TBufferCoord pos, bool fromSelf, bool copyKey, TSynDropEffects offered) const;
    // What a drag out of this control may do: a read-only text is only copied.
    TSynDropEffects DragEffects() const;

    // --- Flags ---
    bool Modified() const { return modified; }
    void SetModified(bool value);
    bool ReadOnly() const { return readOnly; }
    void SetReadOnly(bool value);
    bool InsertMode() const { return insertMode; }
    void SetInsertMode(bool value);

    // --- Undo ---
    bool CanUndo() const { return undoList.CanPop(); }
    bool CanRedo() const { return redoList.CanPop(); }
    void Undo();
    void Redo();
    // Edits between BeginUndoBlock and EndUndoBlock (nested calls count) are undone as one.
    void BeginUndoBlock();
    void EndUndoBlock();
    void ClearUndo();
    int UndoItemCount() const { return undoList.ItemCount(); }
    // Undo steps: undo blocks, and edits outside one.
    int UndoStepCount() const { return undoList.StepCount(); }
    // Undo steps the undo list holds at most; the oldest go first, each whole. 0 means no limit.
    int MaxUndo() const { return undoList.MaxUndo(); }
    void SetMaxUndo(int value);
    // Sets the limit back after a run of edits that raised it: the steps held beyond it stay undoable until the next
    // edit.
    void RestoreMaxUndo(int value) { undoList.SetMaxUndoLater(value); }

    // --- Events ---
    // After every change of the text.
    std::function<void()> OnChange;
    std::function<void(TSynStatusChanges)> OnStatusChange;
    // Asked for each occurrence of a prompted replace (search is the occurrence's text; line and column are
    // where it starts).
    std::function<void(const std::string& search, const std::string& replace, int line, int column,
                       TSynReplaceAction& action)>
        OnReplaceText;
    // Several hooks per control, told in the order they were added.
    void AddLinesHook(TSynLinesHook* hook);
    void RemoveLinesHook(TSynLinesHook* hook);

    // --- Words ---
    bool IsIdentChar(char32_t c) const;
    // The word at or just before the position, "" when there is none.
    std::string GetWordAtRowCol(TBufferCoord pos) const;
    // The same when the word has at most maxLength characters, else "": no more of the line than that is looked at.
    std::string GetWordAtRowCol(TBufferCoord pos, int maxLength) const;
    std::string WordAtCursor() const { return GetWordAtRowCol(caret); }
    // Start and end (one past the last character) of the word around pos; pos itself when there is none.
    TBufferCoord WordStartEx(TBufferCoord pos) const;
    TBufferCoord WordEndEx(TBufferCoord pos) const;
    // Selects the word at pos (double click).
    void SetWordBlock(TBufferCoord pos);

    // --- Bookmarks 0-9 (each has a column and a line; placing one again moves it) ---
    void SetBookMark(int number, int x, int y);
    void ClearBookMark(int number);
    bool GetBookMark(int number, int& x, int& y) const;
    bool IsBookmark(int number) const;
    // Moves the caret to the bookmark; nothing when it is not set.
    void GotoBookMark(int number);

    // --- Search ---
    // Searches (and replaces) plain text line by line, never wrapping around. Returns the number of
    // occurrences found, skipped ones included.
    int SearchReplace(const std::string& search, const std::string& replace, TSynSearchOptions options);

    // --- Commands and keys ---
    TSynEditKeyStrokes& Keystrokes() { return keystrokes; }
    const TSynEditKeyStrokes& Keystrokes() const { return keystrokes; }
    // Runs an editor command; ch is the typed character of ecChar.
    virtual void ExecuteCommand(int command, char32_t ch = 0);
    // The command bound to a shortcut, or ecNone.
    int TranslateShortCut(TShortCut shortCut) const { return keystrokes.FindCommand(shortCut); }

    // --- Options ---
    TSynEditorOptions Options() const { return options; }
    void SetOptions(TSynEditorOptions value);
    bool HasOption(TSynEditorOption option) const { return options & option; }
    int TabWidth() const { return tabWidth; }
    void SetTabWidth(int value);
    // The Tab key inserts a tab (else it is left to the window to move the focus).
    bool WantTabs() const { return wantTabs; }
    void SetWantTabs(bool value) { wantTabs = value; }
    // How far the caret may go right with eoScrollPastEol.
    int MaxScrollWidth() const { return maxScrollWidth; }
    void SetMaxScrollWidth(int value) { maxScrollWidth = value < 1 ? 1 : value; }

    // --- Clipboard ---
    void SetClipboard(TSynClipboard* value) { clipboard = value ? value : &MemoryClipboard(); }
    TSynClipboard& Clipboard() const { return *clipboard; }
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    bool CanPaste() const { return !readOnly && clipboard->HasText(); }

    // --- Highlighter driver ---
    TSynCustomHighlighter* Highlighter() const { return highlighter; }
    // Not owned; the highlighter must outlive its use here (or be replaced first).
    void SetHighlighter(TSynCustomHighlighter* value);
    struct TSynToken {
        int Start = 1;  // 1-based character column
        int Length = 0; // characters
        // The token's bytes in the line's own text: valid until the text changes.
        std::string_view Text;
        TSynHighlighterAttributes* Attribute = nullptr;
        int Kind = 0;
    };
    // The tokens of a line (one plain token without a highlighter); scans the lines above as needed.
    void GetLineTokens(int line, std::vector<TSynToken>& tokens);
    // The token and attribute at a position; false outside the text or past the line's last token.
    bool GetHighlighterAttriAtRowCol(TBufferCoord pos, std::string& token, TSynHighlighterAttributes*& attribute);
    // The highlighter's state at the start of a line, which with the line's text decides its tokens: nullptr for
    // line 1, outside the text and without a highlighter. Scans the lines above as needed.
    const void* RangeAtLineStart(int line);
    // Lines (0-based) whose stored range is known right, for tests and benchmarks.
    int RangesValidTo() const { return rangesValidTo; }
    // Lines scanned since the model was made (each SetLine of the highlighter counts once).
    long long LinesScanned() const { return linesScanned; }
    // The work of the edits since the model was made, for tests and benchmarks: lines moved in the line table, bytes
    // written into lines, and bytes of long lines walked to index them, each a step. A run of edits whose work grows
    // faster than its text shows here on any machine.
    long long EditSteps() const { return editSteps; }

    // --- Viewport (kept here so that page and scroll commands work without a window) ---
    int TopLine() const { return topLine; }
    virtual void SetTopLine(int value);
    int LeftChar() const { return leftChar; }
    virtual void SetLeftChar(int value);
    int LinesInWindow() const { return linesInWindow; }
    int CharsInWindow() const { return charsInWindow; }
    void SetWindowSize(int lines, int chars);
    void EnsureCursorPosVisible();

    // --- Display columns (tabs expanded) ---
    int CharToDisplayCol(int line, int charCol) const;
    int DisplayToCharCol(int line, int displayCol) const;
    // The display columns of the widest line, which the horizontal scroll range covers. The first question measures
    // every line; from then on each edit measures only the lines it changes.
    int LongestLineWidth() const;

    // Painting and status notices are gathered while the count is above zero and given at the end.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return updateCount > 0; }

protected:
    // The view repaints lines first..last (last -1: to the end of the text).
    virtual void DoInvalidateLines(int /*first*/, int /*last*/) {}
    // The view updates its scroll bars, caret and status.
    virtual void DoStatusChanged(TSynStatusChanges /*changes*/) {}
    // The line count changed (gutter width, scroll range).
    virtual void DoLinesCountChanged() {}
    // The outermost EndUpdate ran (painting may resume).
    virtual void DoEndUpdate() {}
    void StatusChanged(TSynStatusChanges changes);
    void InvalidateLines(int first, int last);

private:
    struct TUpdateGuard {
        TSynEditModel& model;
        explicit TUpdateGuard(TSynEditModel& m) : model(m) { model.BeginUpdate(); }
        ~TUpdateGuard() { model.EndUpdate(); }
    };

    // The primitive of single edits: replaces [start, end) by text in the control's own form ("\n" line breaks; a CR
    // is a character), its line breaks given the line ends of ends where that is not empty (see TReplacement). Records
    // undo (unless recording is off), moves ranges, bookmarks, offsets, and tells the hooks. Returns the position after
    // the inserted text.
    TBufferCoord ReplaceRange(TBufferCoord start, TBufferCoord end, std::string_view text, bool typed = false,
                              std::string_view ends = {});
    // The primitive of ReplaceTexts, of Replace All and of their Undo and Redo: the same for every replacement at once
    // in one pass over the lines, recording one undo item (its caret after the change behind replacements[caretAt]'s
    // text) unless recording is off.
    void SpliceTexts(std::vector<TReplacement>& replacements, size_t caretAt);
    // The undo item of an edit about to be made: the caret and selection as they are now.
    TSynEditUndoItem UndoItemBefore() const;
    // Adds the item of an edit just made to the current undo block (or a step of its own); the redo list goes.
    void PushUndoItem(TSynEditUndoItem item);
    // The line ends of lines first..last - 1 (the breaks of a text from line first to line last), a TSynLineEnd a
    // byte; empty when every one is the default.
    std::string LineEndsOf(int first, int last) const;
    // Bookmarks follow an edit at start that took removed line breaks and put in added ones; wholeLinesBefore: it put
    // whole lines in before the line at start.
    void MoveBookmarks(TBufferCoord start, int removed, int added, bool wholeLinesBefore);
    std::string GetRangeText(TBufferCoord start, TBufferCoord end) const; // "\n" line breaks
    TBufferCoord EndOfInserted(TBufferCoord start, std::string_view text) const;
    // Deletes the selection (all modes) without touching the undo block; returns where text would go. Until something
    // is deleted the caret and selection stay, so that the edit that follows records them for undo. With replacement
    // (not empty), that text is to take the selection's place: selected lines that reach the last line leave an empty
    // line for it, and it loses a final line break there (the last line's own break stands for it).
    TBufferCoord DeleteSelectionRaw(std::string_view* replacement = nullptr);
    // The characters of a line that the display columns [left, right) of a column block cover. A tab that an edge
    // cuts is taken whole; Lead and Trail are its blanks outside the block, which an edit there puts back so that the
    // rest of the line keeps its display columns.
    struct TColumnSpan {
        int From = 1;
        int To = 1;
        int Lead = 0;
        int Trail = 0;
        // The characters wholly inside the block: [InsideFrom, InsideTo), empty when one tab holds all of it.
        int InsideFrom() const { return From + (Lead > 0 ? 1 : 0); }
        int InsideTo() const { return To - (Trail > 0 ? 1 : 0); }
    };
    TColumnSpan ColumnSpan(int line, int left, int right) const;
    // Inserts each line of text (own form) at the display column on consecutive lines; returns the end of the last
    // piece. width receives the widest line's characters.
    TBufferCoord InsertColumnRaw(TBufferCoord pos, std::string_view text, int* width);
    // Typing and deleting on every line of a column selection or column caret.
    void ColumnTypeChar(const std::string& text);
    void ColumnDelete(bool backward);
    // Leaves a column caret at the display column over lines first..last; the caret keeps its line.
    void SetColumnCaret(int first, int last, int displayCol, int caretLine);
    // Whether the kept display column lies inside the tab at the caret or the one before it (display: the caret's).
    bool KeptInTabBesideCaret(int display) const;
    // The kept column as columns from the caret into the tab beside it (negative: the tab before it), 0 when it lies
    // in none; and back, as far into that tab as the tab is wide now.
    int KeptColumnsIntoTab() const;
    void KeepColumnsIntoTab(int columns);
    // After a selecting move: a column block whose caret end came to the anchor's character, keeping a column inside
    // the tab there, stays the columns between them.
    void HoldBlockInOneTab();
    void ApplyUndoItem(const TSynEditUndoItem& item, bool undo);
    // The save point follows the oldest undo items the list dropped.
    void UndoItemsDropped(int dropped);
    // Display columns of a line, and the count of lines by width: sign 1 adds lines first..last, -1 takes them away
    // (nothing until LongestLineWidth was asked).
    int LineWidth(int line) const;
    void CountLineWidths(int first, int last, int sign) const;
    void ForgetLineWidths();
    // The newest edit of the current undo block keeps the caret and selection as they are now, for Redo.
    void KeepStateForRedo();
    void TextChanged();

    TBufferCoord ClampToText(TBufferCoord pos, bool allowPastEol) const;
    char32_t CharAt(int line, int charCol) const; // 0 outside the line
    // The index of a long line (nullptr for a short one), made again once the text changed; nullptr too where none of
    // the present text is at hand and the place asked about (near: its characters, bytes or display columns from the
    // line's start) is close enough to the start to be walked to.
    const TSynLineColumns* ColumnsOf(int line, size_t near = SIZE_MAX) const;
    // Byte offset of a 0-based character index in a line (its size at or past the end), and back.
    size_t ByteOfChar(int line, size_t charIndex) const;
    size_t CharOfByte(int line, size_t byteOffset) const;
    // The word around pos (as WordStartEx and WordEndEx find it) walking at most limit characters to either side
    // (no limit when below 1): false when there is none or it is longer.
    bool WordAround(TBufferCoord pos, int limit, int& start, int& end) const;
    int CharClass(char32_t c) const; // 0 blank, 1 identifier, 2 other
    TBufferCoord NextWordPos(TBufferCoord pos) const;
    TBufferCoord PrevWordPos(TBufferCoord pos) const;
    void EnsureOffsets(int lineIndex);

    // Caret moves used by the commands.
    void MoveCaretAndSelection(TBufferCoord from, TBufferCoord to, bool select);
    void MoveCaretVert(int delta, bool select);
    void DoLineBreak(bool moveCaret);
    void DoTab();
    void DoShiftTab();
    void DoBlockIndent();
    void DoBlockUnindent();
    void DoDeleteLastChar();
    void DoDeleteChar();
    void DoTypeChar(char32_t ch);
    void DoMatchBracket();
    bool LinesOfSelection(int& first, int& last) const;

    // Highlighter.
    void ScanTo(int lineIndex); // makes the ranges of lines [0, lineIndex) right
    void HighlighterChanged();
    void RangesEdited(int firstIndex, int removed, int inserted);

    // Search helpers.
    struct TSearchPattern;
    // Stands for a character beside a searched range that is read from the line itself.
    static constexpr char32_t FromLine = 0xFFFFFFFF;
    // The first (backward: the last) match lying wholly in the bytes [fromByte, toByte) of a line: its byte offset
    // and length. before and after stand for the characters beside the range when they are not the line's own (in a
    // run of replacements), else FromLine.
    bool FindInLine(std::string_view text, const TSearchPattern& pattern, bool backward, size_t fromByte, size_t toByte,
                    char32_t before, char32_t after, size_t& at, size_t& length) const;
    // A match in a line: where it starts, its bytes, and the bytes of the line that were searched.
    struct TLineMatch {
        TBufferCoord At;
        size_t Byte = 0, Length = 0;
        size_t FromByte = 0, ToByte = 0;
    };
    // The replacement of the match and every further one of its line within the bytes searched (backward: every
    // earlier one) as one range of the line, added to replacements. Returns how many; resume receives where the search
    // goes on in the unchanged text (the next line; backward the end of the line before, as column INT_MAX).
    int ReplaceAllInLine(const TSearchPattern& pattern, const std::string& replace, bool backward,
                         const TLineMatch& hit, std::vector<TReplacement>& replacements, TBufferCoord& resume);

    TSynEditStringList lines;
    TBufferCoord caret;
    TBufferCoord blockBegin; // the raw ends, in the order they were set
    TBufferCoord blockEnd;
    int lastCaretDisplayX = 1; // kept through vertical moves
    // A column block whose ends stand at one character, a tab, its caret end keeping a column inside it.
    bool blockInOneTab = false;
    TSynSelectionMode selectionMode = TSynSelectionMode::smNormal;
    bool modified = false;
    bool readOnly = false;
    bool insertMode = true;

    TSynEditUndoList undoList;
    TSynEditUndoList redoList;
    bool recordUndo = true;
    int undoBlockDepth = 0;
    int currentBlock = 0;
    int blockCounter = 0;
    // Undo-list size at the last save or load; -1 when that state can no longer be reached.
    int savePoint = 0;

    std::vector<TSynLinesHook*> hooks;
    struct TBookmark {
        bool Set = false;
        TBufferCoord Pos;
    };
    std::array<TBookmark, 10> bookmarks{};

    TSynEditKeyStrokes keystrokes;
    TSynEditorOptions options = eoAutoIndent | eoDragDropEditing | eoRightMouseMovesCursor | eoScrollPastEol |
                                eoShowScrollHint | eoSmartTabDelete | eoTabIndent;
    int tabWidth = 8;
    bool wantTabs = true;
    int maxScrollWidth = 1024;
    TSynClipboard* clipboard;

    TSynCustomHighlighter* highlighter = nullptr;
    int highlighterListener = 0;
    int rangesValidTo = 0;  // lines [0, rangesValidTo) hold right ranges
    int rangesDirtyEnd = 0; // lines from here on hold unchanged text
    int rangesTail = 0;     // lines [rangesDirtyEnd, rangesTail) were right before the edits
    long long linesScanned = 0;
    mutable long long editSteps = 0;
    std::string scanLine; // the line handed to the highlighter
    std::bitset<128> identChars;

    // Changes with every change of the text: the long lines' indexes hold the number they were made at.
    uint64_t textSerial = 1;
    struct TColumnsEntry {
        int Line = 0;
        uint64_t Serial = 0;
        int TabWidth = 0;
        uint64_t Used = 0;
        TSynLineColumns Columns;
    };
    // The last few long lines asked about (the caret's, those painted).
    mutable std::array<TColumnsEntry, 4> columnsCache;
    mutable uint64_t columnsUsed = 0;

    mutable std::map<int, int> lineWidths; // display width -> lines of that width
    mutable bool lineWidthsKnown = false;

    std::vector<long long> lineOffsets; // 0-based offset of each line in Text
    int offsetsValidTo = 0;

    int topLine = 1;
    int leftChar = 1;
    int linesInWindow = 30;
    int charsInWindow = 80;

    int updateCount = 0;
    TSynStatusChanges pendingStatus = 0;
    bool pendingChange = false;
};
