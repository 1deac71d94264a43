// The editor commands: caret moves and their selecting forms, deletions, line breaks, tabs and indents.
#include "SynEditModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Runs editor commands on a fresh TSynEditModel and checks the text, caret and selection they
// leave. Command tables go through RunCases, which sets options, text, mode and selection, runs
// one command and compares the outcome; tests that need several commands in a row drive a model
// directly. The last test takes a TEditState snapshot before and after a change and expects Undo
// and Redo to return to exactly those two. Positions are {column, line}, both counted from 1, and
// a caret stands before the character of its column.
struct TCommandCase {
    const char* name;
    const char* text;
    TBufferCoord caret;
    int command;
    const char* expectedText; // nullptr: unchanged
    TBufferCoord expectedCaret;
    // A selection from anchor to the caret, in that mode (none while the anchor is line 0).
    TBufferCoord anchor{1, 0};
    TSynSelectionMode mode = TSynSelectionMode::smNormal;
};

void RunCases(const std::vector<TCommandCase>& cases, TSynEditorOptions options) {
    for (const auto& c : cases) {
        TSynEditModel m;
        m.SetOptions(options);
        m.SetTabWidth(4);
        m.SetText(c.text);
        m.SetSelectionMode(c.mode);
        m.SetCaretAndSelection(c.caret, c.anchor.Line > 0 ? c.anchor : c.caret, c.caret);
        m.ExecuteCommand(c.command);
        TSynEditModel expected;
        expected.SetText(c.expectedText ? c.expectedText : c.text);
        EXPECT_EQ(m.Text(), expected.Text()) << c.name;
        EXPECT_EQ(m.CaretXY(), c.expectedCaret) << c.name << " caret " << m.CaretX() << "," << m.CaretY();
    }
}

} // namespace

TEST(EditCommands, CaretMoves) {
    const char* text = "int main(void)\n{\n    return 0;\n}";
    RunCases(
        {
            {"left wraps to the previous line end", text, {1, 2}, ecLeft, nullptr, {15, 1}},
            {"right wraps without past-eol", text, {15, 1}, ecRight, nullptr, {1, 2}},
            {"word right skips the word and blanks", text, {1, 1}, ecWordRight, nullptr, {5, 1}},
            {"word right stops at punctuation", text, {5, 1}, ecWordRight, nullptr, {9, 1}},
            {"word left", text, {9, 1}, ecWordLeft, nullptr, {5, 1}},
            {"word left at line start goes up", text, {1, 3}, ecWordLeft, nullptr, {2, 2}},
            {"line end", text, {1, 3}, ecLineEnd, nullptr, {14, 3}},
            {"line start", text, {6, 3}, ecLineStart, nullptr, {1, 3}},
            {"editor bottom", text, {1, 1}, ecEditorBottom, nullptr, {2, 4}},
            {"editor top", text, {3, 3}, ecEditorTop, nullptr, {1, 1}},
            {"down clamps to the short line", text, {10, 1}, ecDown, nullptr, {2, 2}},
        },
        eoAutoIndent);
}

// The column aimed at outlives a short line: from column 7 the caret is cut to 3 on "ab", then
// returns to 7 on the third line. The two selecting moves up cross the short line in the same way,
// so the block starts in column 7 again and not in column 3.
TEST(EditCommands, VerticalMovesKeepTheColumn) {
    TSynEditModel m;
    // Without eoScrollPastEol the caret can't stand past the end of "ab", which is what forces the
    // cut to column 3.
    m.SetOptions(0);
    m.SetText("abcdefgh\nab\nabcdefgh");
    m.SetCaretXY({7, 1});
    m.ExecuteCommand(ecDown);
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{3, 2}));
    m.ExecuteCommand(ecDown);
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{7, 3}));
    m.ExecuteCommand(ecSelUp);
    m.ExecuteCommand(ecSelUp);
    // The caret is now above the anchor, yet BlockBegin is the earlier position: the two ends come
    // back in text order, not in the order they were set.
    EXPECT_EQ(m.BlockBegin(), (TBufferCoord{7, 1}));
    EXPECT_EQ(m.BlockEnd(), (TBufferCoord{7, 3}));
    m.ExecuteCommand(ecRight); // a plain move drops the selection
    EXPECT_FALSE(m.SelAvail());
}

// The anchor stays at column 7 through all the selecting commands, so each result is measured from
// there and not from the last selection. Going to the line start flips the block to the other side
// of the anchor, giving "alpha "; going to the bottom flips it back, and one step left then drops
// the last "a".
TEST(EditCommands, SelectingFormsExtendFromTheAnchor) {
    TSynEditModel m;
    m.SetText("alpha beta gamma");
    m.SetCaretXY({7, 1});
    m.ExecuteCommand(ecSelWordRight);
    EXPECT_EQ(m.SelText(), "beta ");
    m.ExecuteCommand(ecSelLineEnd);
    EXPECT_EQ(m.SelText(), "beta gamma");
    m.ExecuteCommand(ecSelLineStart);
    EXPECT_EQ(m.SelText(), "alpha ");
    m.ExecuteCommand(ecSelEditorBottom);
    m.ExecuteCommand(ecSelLeft);
    EXPECT_EQ(m.SelText(), "beta gamm");
}

TEST(EditCommands, PagesAndScrolling) {
    TSynEditModel m;
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    m.SetText(text);
    m.SetWindowSize(10, 40);
    m.ExecuteCommand(ecPageDown);
    EXPECT_EQ(m.CaretY(), 11);
    EXPECT_EQ(m.TopLine(), 11);
    m.ExecuteCommand(ecPageBottom);
    EXPECT_EQ(m.CaretY(), 20);
    m.ExecuteCommand(ecPageTop);
    EXPECT_EQ(m.CaretY(), 11);
    m.ExecuteCommand(ecScrollDown);
    EXPECT_EQ(m.TopLine(), 12);
    EXPECT_EQ(m.CaretY(), 12); // the caret stays in the window
    m.ExecuteCommand(ecPageUp);
    EXPECT_EQ(m.TopLine(), 2);
    EXPECT_EQ(m.CaretY(), 2);
    m.ExecuteCommand(ecSelEditorBottom);
    EXPECT_EQ(m.TopLine(), 91);
    EXPECT_EQ(m.BlockBegin(), (TBufferCoord{1, 2}));
}

// None of these cases has a selection, so each command works from the caret alone. With tab width
// 4 the stops are columns 1, 5, 9: Shift+Tab at column 7 removes two blanks to reach 5. Tab
// inserts one real tab and moves the caret by one column, since columns count characters and not
// screen width. Deleting "bar" forward also takes the blank after it, while deleting it backward
// leaves both blanks. The backward bracket case has its caret just behind the brace, so the
// character before the caret counts too.
TEST(EditCommands, Editing) {
    RunCases(
        {
            {"delete takes the character at the caret", "ab", {2, 1}, ecDeleteChar, "a", {2, 1}},
            {"delete joins lines", "ab\ncd", {3, 1}, ecDeleteChar, "abcd", {3, 1}},
            {"backspace joins lines", "ab\ncd", {1, 2}, ecDeleteLastChar, "abcd", {3, 1}},
            {"backspace at the start does nothing", "ab", {1, 1}, ecDeleteLastChar, nullptr, {1, 1}},
            {"auto indent", "    if (x)", {11, 1}, ecLineBreak, "    if (x)\n    ", {5, 2}},
            {"auto indent only takes blanks before the caret", "  ab", {2, 1}, ecLineBreak, " \n  ab", {2, 2}},
            {"insert line leaves the caret", "abcd", {3, 1}, ecInsertLine, "ab\ncd", {3, 1}},
            {"delete word", "foo bar baz", {5, 1}, ecDeleteWord, "foo baz", {5, 1}},
            {"delete last word", "foo bar baz", {8, 1}, ecDeleteLastWord, "foo  baz", {5, 1}},
            {"delete line", "a\nb\nc", {1, 2}, ecDeleteLine, "a\nc", {1, 2}},
            {"delete last line", "a\nb\nc", {1, 3}, ecDeleteLine, "a\nb", {1, 2}},
            {"smart tab delete", "    x\n        ", {9, 2}, ecDeleteLastChar, "    x\n    ", {5, 2}},
            {"tab inserts a tab", "ab", {2, 1}, ecTab, "a\tb", {3, 1}},
            {"shift tab takes back blanks", "      x", {7, 1}, ecShiftTab, "    x", {5, 1}},
            {"match bracket forward", "f(a, (b)) + c", {2, 1}, ecMatchBracket, nullptr, {9, 1}},
            {"match bracket backward", "{\n  x;\n}", {2, 3}, ecMatchBracket, nullptr, {1, 1}},
        },
        eoAutoIndent | eoSmartTabDelete | eoTabIndent);
}

TEST(EditCommands, OverwriteModeAndPastEol) {
    TSynEditModel m;
    m.SetText("abc");
    m.SetCaretXY({2, 1});
    m.ExecuteCommand(ecToggleMode);
    EXPECT_FALSE(m.InsertMode());
    // X and Y replace "b" and "c"; Z finds the line at its end and is appended, so overwriting
    // lengthens a line when it runs out of characters.
    m.ExecuteCommand(ecChar, 'X');
    m.ExecuteCommand(ecChar, 'Y');
    m.ExecuteCommand(ecChar, 'Z');
    EXPECT_EQ(m.Text(), "aXYZ\r\n");
    m.ExecuteCommand(ecToggleMode);
    m.SetOptions(m.Options() | eoScrollPastEol);
    m.SetCaretXY({8, 1});
    EXPECT_EQ(m.CaretX(), 8);
    // The line "aXYZ" ends at column 5, so typing at column 8 first fills columns 5 to 7 with
    // three blanks. The line then has 8 characters, which makes column 9 the limit in the checks
    // below.
    m.ExecuteCommand(ecChar, '!');
    EXPECT_EQ(m.Text(), "aXYZ   !\r\n");
    m.SetOptions(m.Options() & ~eoScrollPastEol);
    m.SetCaretXY({20, 1});
    EXPECT_EQ(m.CaretX(), 9);
    // Switching the option back off pulls a caret past the end in, and keeps the selection.
    m.SetOptions(m.Options() | eoScrollPastEol);
    m.SetCaretAndSelection({12, 1}, {2, 1}, {12, 1});
    m.SetOptions(m.Options() & ~eoScrollPastEol);
    EXPECT_EQ(m.CaretX(), 9);
    EXPECT_EQ(m.SelText(), "XYZ   !");
}

// Starts with tab characters, then repeats the indent with blanks. A selection turns Tab and
// Shift+Tab into indent and unindent under eoTabIndent, with the same effect as the block
// commands.
TEST(EditCommands, BlockIndentAndUnindent) {
    TSynEditModel m;
    m.SetOptions(eoTabIndent);
    m.SetText("a\nb\nc\n");
    m.SetCaretAndSelection({1, 3}, {1, 1}, {1, 3}); // ends at the start of line 3: two lines
    m.ExecuteCommand(ecTab);
    EXPECT_EQ(m.Text(), "\ta\r\n\tb\r\nc\r\n");
    m.ExecuteCommand(ecBlockIndent);
    EXPECT_EQ(m.Text(), "\t\ta\r\n\t\tb\r\nc\r\n");
    m.ExecuteCommand(ecShiftTab);
    m.ExecuteCommand(ecBlockUnindent);
    EXPECT_EQ(m.Text(), "a\r\nb\r\nc\r\n");
    // One Undo takes back the block unindent for both lines, but not the Shift+Tab before it, so
    // one of the two tabs returns on each line.
    m.Undo();
    EXPECT_EQ(m.Text(), "\ta\r\n\tb\r\nc\r\n");
    m.SetOptions(eoTabIndent | eoTabsToSpaces);
    m.SetTabWidth(2);
    m.SetText("x\ny");
    m.SelectAll();
    m.ExecuteCommand(ecBlockIndent);
    EXPECT_EQ(m.Text(), "  x\r\n  y\r\n");
    // Placing the caret drops the selection left by SelectAll; otherwise Tab would indent both
    // lines again. With width 2 the stops are columns 1, 3, 5, so one blank is enough from column
    // 2.
    m.SetCaretXY({2, 1});
    m.ExecuteCommand(ecTab);
    EXPECT_EQ(m.Text(), "   x\r\n  y\r\n"); // blanks up to the next tab stop
}

// Covers deletions, a line break, a tab, the clipboard edits, undo and typing: the text has to
// stay as it was and Modified() false. Caret moves have to go on working, so Line End still
// reaches column 4.
TEST(EditCommands, ReadOnlyRefusesEditsButMoves) {
    TSynEditModel m;
    m.SetText("abc");
    m.SetReadOnly(true);
    for (int command : {ecDeleteChar, ecDeleteLastChar, ecLineBreak, ecTab, ecDeleteLine, ecPaste, ecCut, ecUndo})
        m.ExecuteCommand(command);
    m.ExecuteCommand(ecChar, 'x');
    EXPECT_EQ(m.Text(), "abc\r\n");
    EXPECT_FALSE(m.Modified());
    m.ExecuteCommand(ecLineEnd);
    EXPECT_EQ(m.CaretX(), 4);
}

TEST(EditCommands, BookmarkCommandsToggle) {
    TSynEditModel m;
    m.SetText("a\nb\nc");
    m.SetCaretXY({1, 2});
    // The marker commands are numbered in a row, so the offset added to the first one is the
    // bookmark number.
    m.ExecuteCommand(ecSetMarker0 + 3);
    EXPECT_TRUE(m.IsBookmark(3));
    m.SetCaretXY({1, 3});
    m.ExecuteCommand(ecGotoMarker0 + 3);
    EXPECT_EQ(m.CaretY(), 2);
    m.ExecuteCommand(ecSetMarker0 + 3);
    EXPECT_FALSE(m.IsBookmark(3));
}

// The blanks are counted from where they are inserted, not from where the caret stood. In the
// first case the caret is at column 4, but deleting "bc" moves the insertion to column 2, so three
// blanks reach the stop at 5 where counting from the caret would give one. A column block loses
// its columns on both lines but gets blanks only on its first, and a selected line is replaced by
// four blanks from column 1.
TEST(EditCommands, TabsToSpacesReachATabStopWhereTheBlanksGo) {
    using enum TSynSelectionMode;
    RunCases(
        {
            {"normal selection", "abcdef", {4, 1}, ecTab, "a   def", {5, 1}, {2, 1}, smNormal},
            {"selected line", "abcdef", {4, 1}, ecTab, "    ", {5, 1}, {2, 1}, smLine},
            {"column block", "abcdefgh\nabcdefgh", {2, 2}, ecTab, "a   gh\nagh", {5, 1}, {7, 1}, smColumn},
            {"column block past the line ends", "ab\nab", {4, 2}, ecTab, "ab  \nab", {5, 1}, {6, 1}, smColumn},
        },
        eoTabsToSpaces);
}

namespace {

// What Undo and Redo give back.
struct TEditState {
    std::string text;
    // The block ends come in text order, so they don't tell which way the selection was made; the
    // caret, kept beside them, does.
    TBufferCoord caret, begin, end;
    TSynSelectionMode mode;
    bool selection;

    // Counts HasColumnCaret() as a selection as well, so that a column state which SelAvail()
    // alone doesn't report still takes part in the comparison.
    explicit TEditState(const TSynEditModel& m)
        : text(m.Text()), caret(m.CaretXY()), begin(m.BlockBegin()), end(m.BlockEnd()), mode(m.SelectionMode()),
          selection(m.SelAvail() || m.HasColumnCaret()) {}
    bool operator==(const TEditState&) const = default;
};

// GoogleTest prints a state with this when a comparison fails. It has to be in the namespace of
// TEditState to be found there, and the mode needs a cast because a scoped enum has no stream
// output. The text is left out of the line.
std::ostream& operator<<(std::ostream& out, const TEditState& s) {
    return out << "caret " << s.caret.Char << "," << s.caret.Line << " block " << s.begin.Char << "," << s.begin.Line
               << "-" << s.end.Char << "," << s.end.Line << " mode " << static_cast<int>(s.mode) << " selection "
               << s.selection;
}

} // namespace

TEST(EditCommands, UndoAndRedoGiveBackTheCaretAndSelectionAroundAChange) {
    // Declared before the cases and the models because both refer to it: the paste changes by
    // reference, each model by pointer.
    TMemoryClipboard clipboard;
    struct TCase {
        const char* name;
        TSynSelectionMode mode;
        const char* text;
        TBufferCoord caret, anchor;
        std::function<void(TSynEditModel&)> change;
    };
    using enum TSynSelectionMode;
    // The code and the character are captured by value, since the returned function runs in the
    // loop below, long after these parameters are gone.
    auto command = [](int c, char32_t ch = 0) { return [c, ch](TSynEditModel& m) { m.ExecuteCommand(c, ch); }; };
    auto paste = [&](const char* text, bool column) {
        return [&clipboard, text, column](TSynEditModel& m) {
            // The clipboard is filled when the change runs, not when the table is built: all cases
            // share it, and the second paste case would otherwise overwrite the content meant for
            // the first.
            clipboard.SetText(text, column);
            m.ExecuteCommand(ecPaste);
        };
    };
    auto drag = [](TBufferCoord to) { return [to](TSynEditModel& m) { m.MoveSelectionTo(to, false); }; };
    const std::vector<TCase> cases = {
        {"block indent", smNormal, "ab\ncd", {2, 2}, {1, 1}, command(ecBlockIndent)},
        {"block indent, caret at the begin", smNormal, "ab\ncd", {2, 1}, {2, 2}, command(ecBlockIndent)},
        {"block unindent", smNormal, "\tab\n\tcd", {4, 2}, {2, 1}, command(ecBlockUnindent)},
        {"tab over lines", smNormal, "ab\ncd\nef", {1, 3}, {1, 1}, command(ecTab)},
        {"column typing", smColumn, "abcdef\nabcdef", {4, 2}, {2, 1}, command(ecChar, 'X')},
        {"column Backspace", smColumn, "abcdef\nabcdef", {4, 2}, {4, 1}, command(ecDeleteLastChar)},
        {"column Delete", smColumn, "abcdef\nabcdef", {4, 2}, {2, 1}, command(ecDeleteChar)},
        {"plain paste over an empty block", smColumn, "ab", {6, 1}, {4, 1}, paste("X", false)},
        {"column paste over an empty block", smColumn, "ab\nab", {6, 2}, {4, 1}, paste("X\nY", true)},
        {"typing over a line", smLine, "ab\ncd", {2, 1}, {1, 1}, command(ecChar, 'X')},
        {"dragging text", smNormal, "abcdef", {3, 1}, {1, 1}, drag({5, 1})},
        {"dragging a block", smColumn, "abcdef\nabcdef", {3, 2}, {1, 1}, drag({5, 1})},
    };
    for (const auto& c : cases) {
        // A new model for each case keeps the undo history of one case out of the next.
        TSynEditModel m;
        m.SetClipboard(&clipboard);
        m.SetOptions(eoTabIndent);
        m.SetText(c.text);
        m.SetSelectionMode(c.mode);
        m.SetCaretAndSelection(c.caret, c.anchor, c.caret);
        // Taken after the selection is set and before the change, because this is the state that
        // Undo has to restore, down to the selection mode.
        const TEditState before(m);
        c.change(m);
        const TEditState after(m);
        // A change that did nothing would let the Undo check pass without proving anything.
        ASSERT_NE(after.text, before.text) << c.name;
        // A single Undo has to cover the whole change, even where it edits several lines or, as in
        // a drag, removes text in one place and inserts it in another.
        m.Undo();
        EXPECT_EQ(TEditState(m), before) << c.name;
        m.Redo();
        EXPECT_EQ(TEditState(m), after) << c.name;
    }
}
