// Lines, Text offsets, selection modes, undo, hooks, bookmarks and files of the text model.
#include "SynEditModel.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <tuple>

#include <sys/stat.h>

namespace {

// Keeps the calls in the order they arrive, as tuples of kind, first line and count, so a test can
// compare a whole run of edits with one expected list.
struct THookLog : TSynLinesHook {
    std::vector<std::tuple<char, int, int>> calls;
    void LinesInserted(int first, int count) override { calls.emplace_back('I', first, count); }
    void LinesDeleted(int first, int count) override { calls.emplace_back('D', first, count); }
};

} // namespace

TEST(TextModel, TextHasCrLfAfterEveryLineAndOffsetsAreOneBased) {
    TSynEditModel m;
    m.SetText("ab\ncd\n\nx");
    EXPECT_EQ(m.LineCount(), 4);
    EXPECT_EQ(m.Text(), "ab\r\ncd\r\n\r\nx\r\n");
    // Every line counts its characters plus two for CR LF, the last one included: (2+2) + (2+2) +
    // (0+2) + (1+2) = 13.
    EXPECT_EQ(m.GetTextLen(), 13);
    // Offset table: 0-based index -> (column, line).
    const std::vector<std::tuple<int, int, int>> cases = {
        {0, 1, 1},  {2, 3, 1},  {3, 3, 1} /* LF of a CR LF stays at the line end */, {4, 1, 2}, {8, 1, 3}, {10, 1, 4},
        {11, 2, 4}, {500, 2, 4}};
    // The CR of a line maps to the column just after its last character, so index 2 gives (3, 1).
    // An index past the text, such as 500, is clamped to the end of the last line.
    for (auto [index, col, line] : cases) {
        const TBufferCoord pos = m.CharIndexToRowCol(index);
        EXPECT_EQ(pos.Char, col) << index;
        EXPECT_EQ(pos.Line, line) << index;
    }
    EXPECT_EQ(m.RowColToCharIndex({2, 2}), 5);
    m.SetSelStart(6); // offset 5 = (2, 2)
    m.SetSelEnd(11);  // offset 10 = (1, 4)
    EXPECT_EQ(m.BlockBegin(), (TBufferCoord{2, 2}));
    EXPECT_EQ(m.BlockEnd(), (TBufferCoord{1, 4}));
    // The end is exclusive: offsets 5 to 9 are d, CR, LF, CR, LF, and the x at offset 10 stays
    // out. The length equals SelEnd - SelStart, 11 - 6 = 5.
    EXPECT_EQ(m.SelText(), "d\r\n\r\n");
    EXPECT_EQ(m.SelStart(), 6);
    EXPECT_EQ(m.SelEnd(), 11);
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{1, 4}));
    // Collapsing forward by SelStart := SelEnd.
    m.SetSelStart(m.SelEnd());
    EXPECT_FALSE(m.SelAvail());
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{1, 4}));
}

TEST(TextModel, ColumnsCountCharactersNotBytes) {
    TSynEditModel m;
    m.SetText("\xC3\xA4x\xE2\x82\xAC\n"); // "äx€"
    // Three characters and the CR LF make 5, although the line alone takes 2 + 1 + 3 = 6 bytes.
    EXPECT_EQ(m.GetTextLen(), 5);
    // Column 3 lies between x and the euro sign. Were it taken as a byte position, the insertion
    // would land right after the two bytes of the first character, before the x.
    m.SetCaretXY({3, 1});
    m.ExecuteCommand(ecChar, U'\u00DF');
    EXPECT_EQ(m.LineText(1), "\xC3\xA4x\xC3\x9F\xE2\x82\xAC");
    EXPECT_EQ(m.CaretX(), 4);
    // One-based offsets 2 and 4 are indexes 1 and 3, which enclose x and the character just typed.
    // Selection offsets therefore count characters as columns do.
    m.SetSelStart(2);
    m.SetSelEnd(4);
    EXPECT_EQ(m.SelText(), "x\xC3\x9F");
}

TEST(TextModel, EmptyTextHasNoLines) {
    TSynEditModel m;
    EXPECT_EQ(m.LineCount(), 0);
    EXPECT_EQ(m.Text(), "");
    // SelStart is one-based even with no line to stand on, so its lowest value is 1 and not 0.
    EXPECT_EQ(m.SelStart(), 1);
    // Typing has to create the first line itself; from then on Text adds the CR LF that every line
    // gets.
    m.ExecuteCommand(ecChar, 'a');
    EXPECT_EQ(m.LineCount(), 1);
    EXPECT_EQ(m.Text(), "a\r\n");
}

TEST(TextModel, SelectionModes) {
    TSynEditModel m;
    m.SetText("abcdef\nghijkl\nmnopqr");
    // The arguments are caret, begin and end. The mode can change afterwards without a new
    // selection: the same two corners are read in three ways below.
    m.SetCaretAndSelection({4, 3}, {2, 1}, {4, 3});
    EXPECT_EQ(m.SelText(), "bcdef\r\nghijkl\r\nmno");
    m.SetSelectionMode(TSynSelectionMode::smColumn);
    // In column mode the corners (2, 1) and (4, 3) span columns 2 and 3 of every line, as the end
    // column is exclusive.
    EXPECT_EQ(m.SelText(), "bc\r\nhi\r\nno");
    m.SetSelectionMode(TSynSelectionMode::smLine);
    // Line mode ignores the columns and includes the break of the last line, which the normal
    // selection above does not reach.
    EXPECT_EQ(m.SelText(), "abcdef\r\nghijkl\r\nmnopqr\r\n");
    m.SetSelectionMode(TSynSelectionMode::smColumn);
    m.SetSelText("");
    EXPECT_EQ(m.Text(), "adef\r\ngjkl\r\nmpqr\r\n");
    // The deletion touched three lines, yet one Undo brings all of them back.
    m.Undo();
    EXPECT_EQ(m.Text(), "abcdef\r\nghijkl\r\nmnopqr\r\n");
    m.SetSelectionMode(TSynSelectionMode::smLine);
    m.SetCaretAndSelection({2, 2}, {1, 2}, {2, 2});
    m.SetSelText("");
    EXPECT_EQ(m.Text(), "abcdef\r\nmnopqr\r\n");
    m.SetSelectionMode(TSynSelectionMode::smNormal);
    m.SelectAll();
    // In normal mode the selection ends after the last character, so the final CR LF that Text
    // reports is not part of it.
    EXPECT_EQ(m.SelText(), "abcdef\r\nmnopqr");
    // With false the caret goes to the beginning of the selection.
    m.CollapseSelection(false);
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{1, 1}));
}

// Text typed or pasted over a line selection takes the place of the selected lines and their line breaks; the
// last line's break is the text's own, so a pasted line that ends in one replaces it without an empty line after.
TEST(TextModel, TextOverSelectedLinesTakesTheirPlace) {
    // Declared outside the loop because each model is handed its address; it has to outlive them
    // all.
    TMemoryClipboard clipboard;
    struct TCase {
        const char* name;
        const char* text;
        // One-based numbers of the first and last selected line, both inclusive.
        int first, last;
        int command;
        const char* input; // typed character, or clipboard text
        // Marks the clipboard text as a column block, whose lines go in below one another at the
        // same column.
        bool column;
        const char* expected;
        TBufferCoord caret;
    };
    const char* three = "one\ntwo\nthree";
    // The expected caret tells the cases apart as well. A line pasted with its break over a middle
    // line leaves the caret at the start of the next line, (1, 3), while over the last line it
    // stays after the X, (2, 3), since no further line follows.
    const std::vector<TCase> cases = {
        {"paste over the last line", three, 3, 3, ecPaste, "P", false, "one\r\ntwo\r\nP\r\n", {2, 3}},
        {"typing over the last line", "abcdef\nxyz", 2, 2, ecChar, "Q", false, "abcdef\r\nQ\r\n", {2, 2}},
        {"typing over the last two lines", three, 2, 3, ecChar, "Q", false, "one\r\nQ\r\n", {2, 2}},
        {"a copied line over the last line", three, 3, 3, ecPaste, "X\r\n", false, "one\r\ntwo\r\nX\r\n", {2, 3}},
        {"a copied line over every line", three, 1, 3, ecPaste, "X\n", false, "X\r\n", {2, 1}},
        {"a copied line over a middle line", three, 2, 2, ecPaste, "X\n", false, "one\r\nX\r\nthree\r\n", {1, 3}},
        {"typing over a middle line joins the next", three, 2, 2, ecChar, "Q", false, "one\r\nQthree\r\n", {2, 2}},
        {"a block over the last line", three, 3, 3, ecPaste, "XY\nZW", true, "one\r\ntwo\r\nXY\r\nZW\r\n", {3, 4}},
        {"line break over the last line", three, 3, 3, ecLineBreak, "", false, "one\r\ntwo\r\n\r\n", {1, 3}},
    };
    for (const auto& c : cases) {
        TSynEditModel m;
        m.SetClipboard(&clipboard);
        m.SetText(c.text);
        const std::string original = m.Text();
        m.SetSelectionMode(TSynSelectionMode::smLine);
        // One past the last character is the end column of a line, so "three" gives column 6.
        const TBufferCoord end{m.LineLength(c.last) + 1, c.last};
        m.SetCaretAndSelection(end, {1, c.first}, end);
        clipboard.SetText(c.input, c.column);
        // Only ecChar takes its character from the argument; ecPaste reads the clipboard filled
        // just above, and ecLineBreak needs neither.
        m.ExecuteCommand(c.command, c.command == ecChar ? static_cast<char32_t>(c.input[0]) : 0);
        EXPECT_EQ(m.Text(), c.expected) << c.name;
        EXPECT_EQ(m.CaretXY(), c.caret) << c.name << " caret " << m.CaretX() << "," << m.CaretY();
        // Removing the lines and inserting the new text must form one undo step, or a single Undo
        // would stop at a text between the two.
        m.Undo();
        EXPECT_EQ(m.Text(), original) << c.name;
    }
}

TEST(TextModel, UndoBlocksRedoAndTheSavePoint) {
    TSynEditModel m;
    m.SetText("one\ntwo");
    // Loading text is not an edit: it leaves nothing to undo and the model unmodified.
    EXPECT_FALSE(m.CanUndo());
    EXPECT_FALSE(m.Modified());
    m.SetCaretXY({4, 1});
    m.ExecuteCommand(ecChar, '!');
    EXPECT_TRUE(m.Modified());
    // The caret move, both insertions and the line break below belong to this block. Each
    // BeginUndoBlock needs its EndUndoBlock; the inner end does not close the step, as the line
    // break after it is still undone together with the letters.
    m.BeginUndoBlock();
    m.SetCaretXY({1, 2});
    m.SetSelText("a");
    m.BeginUndoBlock(); // nested blocks join the outer one
    m.SetSelText("b");
    m.EndUndoBlock();
    m.ExecuteCommand(ecLineBreak);
    m.EndUndoBlock();
    EXPECT_EQ(m.Text(), "one!\r\nab\r\ntwo\r\n");
    m.Undo();
    EXPECT_EQ(m.Text(), "one!\r\ntwo\r\n");
    // Undo also puts the caret back to where the block's first insertion began.
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{1, 2}));
    EXPECT_TRUE(m.CanRedo());
    m.Undo();
    EXPECT_EQ(m.Text(), "one\r\ntwo\r\n");
    EXPECT_FALSE(m.CanUndo());  // the "nothing left to undo" state
    EXPECT_FALSE(m.Modified()); // back at the loaded text
    m.Redo();
    m.Redo();
    EXPECT_EQ(m.Text(), "one!\r\nab\r\ntwo\r\n");
    EXPECT_TRUE(m.Modified());
    // Moves the save point to the current text without touching the undo list, so Undo leaves the
    // saved state and Redo comes back to it.
    m.SetModified(false); // saved here
    m.Undo();
    EXPECT_TRUE(m.Modified());
    m.Redo();
    EXPECT_FALSE(m.Modified());
    // A new edit after undo drops the redo list.
    m.Undo();
    m.ExecuteCommand(ecChar, 'z');
    EXPECT_FALSE(m.CanRedo());
    // The saved text was in the redo list that the new edit dropped, so no undo or redo can reach
    // it and the model stays modified.
    EXPECT_TRUE(m.Modified());
}

TEST(TextModel, MaxUndoDropsTheOldestItems) {
    TSynEditModel m;
    m.SetMaxUndo(5);
    for (char c = 'a'; c <= 'h'; ++c)
        m.ExecuteCommand(ecChar, static_cast<char32_t>(c));
    // Eight letters are typed and only the last five, d to h, can be undone; the three oldest
    // items are gone, which is why "abc" remains below.
    EXPECT_EQ(m.UndoItemCount(), 5);
    while (m.CanUndo())
        m.Undo();
    EXPECT_EQ(m.Text(), "abc\r\n");
    EXPECT_TRUE(m.Modified()); // the loaded state is out of reach
    // Raising the limit keeps long runs undoable (what a replace-all relies on).
    m.SetText("");
    m.SetMaxUndo(4);
    for (int i = 0; i < 20; ++i) {
        // Doubles the limit two items before it is reached, so no item is dropped: 4 becomes 8 at
        // 2 items, 16 at 6 and 32 at 14, enough for all 20 letters.
        if (m.UndoItemCount() >= m.MaxUndo() - 2)
            m.SetMaxUndo(m.MaxUndo() * 2);
        m.ExecuteCommand(ecChar, 'x');
    }
    while (m.CanUndo())
        m.Undo();
    EXPECT_EQ(m.Text(), "");
}

TEST(TextModel, GroupUndoJoinsTypedCharacters) {
    TSynEditModel m;
    m.SetOptions(m.Options() | eoGroupUndo);
    // Ranging over a string literal also visits its terminating zero, which the test inside the
    // loop skips.
    for (char32_t c : U"word")
        if (c)
            m.ExecuteCommand(ecChar, c);
    // The line break ends the group of letters. The first two undos take the x and the break
    // separately, and the third removes "word" as a whole.
    m.ExecuteCommand(ecLineBreak);
    m.ExecuteCommand(ecChar, 'x');
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.Text(), "word\r\n");
    m.Undo();
    EXPECT_EQ(m.Text(), "");
}

TEST(TextModel, OnChangeRunsOncePerChange) {
    TSynEditModel m;
    int changes = 0;
    m.OnChange = [&] { ++changes; };
    m.SetText("abc");
    EXPECT_EQ(changes, 1);
    m.ExecuteCommand(ecChar, 'x');
    m.SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
    // Replacing a selection deletes and inserts, yet it has to be reported once; the count of 3 is
    // the load, the typed letter and this call.
    m.SetSelTextExternal("long\ntext");
    EXPECT_EQ(changes, 3);
    m.Undo();
    m.Redo();
    EXPECT_EQ(changes, 5);
    m.SetCaretXY({1, 1}); // a caret move is no change
    EXPECT_EQ(changes, 5);
    TSynStatusChanges seen = 0;
    // Status changes arrive as bits and possibly in several calls, so they are gathered with OR
    // and only the bit of interest is tested.
    m.OnStatusChange = [&](TSynStatusChanges c) { seen |= c; };
    m.ExecuteCommand(ecToggleMode);
    EXPECT_TRUE(seen & scInsertMode);
}

TEST(TextModel, HooksHearInsertedAndDeletedLines) {
    TSynEditModel m;
    THookLog a, b;
    m.AddLinesHook(&a);
    m.AddLinesHook(&b);
    m.SetText("l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10");
    // Only a is cleared of what loading may have reported, so its list can be compared exactly,
    // while b is merely checked for a minimum number of calls.
    a.calls.clear();
    m.SetCaretXY({2, 8});
    m.SetSelText("x\ny\nz");                         // splits line 8: two lines more after it
    m.SetCaretAndSelection({1, 8}, {1, 8}, {1, 11}); // removes three whole lines
    m.SetSelText("");
    m.SetCaretXY({1, 3});
    m.SetSelText("new\n"); // a whole line before line 3: line 3 moves too
    m.SetCaretXY({1, 3});
    m.ExecuteCommand(ecDeleteLastChar); // joins line 3 to line 2
    const std::vector<std::tuple<char, int, int>> expected = {{'I', 8, 2}, {'D', 8, 3}, {'I', 2, 1}, {'D', 2, 1}};
    EXPECT_EQ(a.calls, expected);
    EXPECT_EQ(b.calls.size() >= 4, true);
    m.RemoveLinesHook(&b);
    // Cleared after the removal, so any entry found later would come from a hook that is no longer
    // registered.
    b.calls.clear();
    m.ExecuteCommand(ecLineBreak);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(a.calls.back(), (std::tuple<char, int, int>{'I', 2, 1}));
}

TEST(TextModel, BookmarksFollowTheirLines) {
    TSynEditModel m;
    m.SetText("a\nb\nc\nd\ne");
    // The arguments are the bookmark's number, its column and its line.
    m.SetBookMark(0, 1, 4);
    m.SetBookMark(9, 2, 2);
    m.SetCaretXY({1, 1});
    m.ExecuteCommand(ecLineBreak);
    int x = 0, y = 0;
    // The position is written to x and y, so a failed lookup must stop the test before they are
    // compared.
    ASSERT_TRUE(m.GetBookMark(0, x, y));
    EXPECT_EQ(y, 5);
    m.SetCaretAndSelection({1, 6}, {1, 4}, {1, 6});
    m.SetSelText(""); // lines 4 and 5 go: the mark of line 5 stays on line 4
    ASSERT_TRUE(m.GetBookMark(0, x, y));
    EXPECT_EQ(y, 4);
    m.GotoBookMark(9);
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{2, 3}));
    m.ClearBookMark(9);
    EXPECT_FALSE(m.IsBookmark(9));
    m.SetCaretXY({1, 1});
    m.GotoBookMark(9); // not set: nothing happens
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{1, 1}));
}

TEST(TextModel, WordsUseTheIdentifierCharacters) {
    TSynEditModel m;
    m.SetText("  foo_bar(x1, y);");
    EXPECT_EQ(m.GetWordAtRowCol({3, 1}), "foo_bar");
    // Column 10 holds the parenthesis, but a position that touches the end of a word still finds
    // it.
    EXPECT_EQ(m.GetWordAtRowCol({10, 1}), "foo_bar"); // just after the word
    EXPECT_EQ(m.GetWordAtRowCol({1, 1}), "");
    EXPECT_EQ(m.WordStartEx({6, 1}), (TBufferCoord{3, 1}));
    // The end is exclusive: foo_bar fills columns 3 to 9, so its end is column 10.
    EXPECT_EQ(m.WordEndEx({6, 1}), (TBufferCoord{10, 1}));
    m.SetWordBlock({11, 1});
    EXPECT_EQ(m.SelText(), "x1");
}

TEST(TextModel, FilesKeepLineEndsAndEncodingByteForByte) {
    TTempDir dir;
    const std::vector<std::string> files = {
        "",
        "plain\n",
        "no final line end",
        "dos\r\nline ends\r\n",
        "mixed\r\nends\nhere\r\n",
        "lone\rcarriage return\n",
        "\xEF\xBB\xBFwith a byte-order mark\n",
        "utf-8 \xC3\xA4\xE2\x82\xAC\n",
        "latin-1 \xE4\xF6\xFC\r\n",
        std::string("nul\0byte\n", 9),
        "\n\n\n",
        // Saved a piece at a time: lines across the pieces' ends, and one longer than a piece.
        [] {
            // Starts with a byte-order mark, then numbered lines beyond 3 MiB in which every third
            // break is a plain LF and the others CR LF, then one line of 3 MiB and an end without
            // a break.
            std::string large = "\xEF\xBB\xBF";
            for (int i = 0; large.size() < (3u << 20); ++i)
                large += std::to_string(i) + (i % 3 ? "\r\n" : "\n");
            return large + std::string(3u << 20, 'w') + "\nend";
        }(),
    };
    for (const auto& bytes : files) {
        const std::string in = dir.Write("in.txt", bytes);
        TSynEditModel m;
        std::string error;
        ASSERT_TRUE(m.LoadFromFile(in, &error)) << error;
        // Saved under another name, so the bytes compared below were written by the model and
        // cannot be the untouched input.
        ASSERT_TRUE(m.SaveToFile(dir / "out.txt", &error)) << error;
        EXPECT_EQ(ReadAllBytes(dir / "out.txt"), bytes);
    }
}

TEST(TextModel, EditsKeepTheFileFormat) {
    TTempDir dir;
    TSynEditModel m;
    ASSERT_TRUE(m.LoadFromFile(dir.Write("a.c", "caf\xE9\r\nend\r\n")));
    // A lone E9 byte before CR is not valid UTF-8, so the file is read as Latin-1. The model holds
    // the line as UTF-8, where the same character takes two bytes.
    EXPECT_EQ(m.Lines().Encoding(), TSynEncoding::Latin1);
    EXPECT_EQ(m.LineText(1), "caf\xC3\xA9");
    m.SetCaretXY({4, 2});
    m.ExecuteCommand(ecLineBreak);
    m.ExecuteCommand(ecChar, U'\u00E8');
    ASSERT_TRUE(m.SaveToFile(dir / "a.c"));
    // The new character goes back to the single byte E8, and the added line gets CR LF like the
    // rest of the file.
    EXPECT_EQ(ReadAllBytes(dir / "a.c"), "caf\xE9\r\nend\r\n\xE8\r\n");
    // A character Latin-1 cannot hold: the file becomes UTF-8 rather than losing it.
    m.ExecuteCommand(ecChar, U'\u20AC');
    ASSERT_TRUE(m.SaveToFile(dir / "a.c"));
    // The change of encoding covers the whole file: the characters that were single bytes, E9 and
    // E8, are now written as two bytes each.
    EXPECT_EQ(ReadAllBytes(dir / "a.c"), "caf\xC3\xA9\r\nend\r\n\xC3\xA8\xE2\x82\xAC\r\n");
    EXPECT_EQ(m.Lines().Encoding(), TSynEncoding::UTF8);
}

TEST(TextModel, FailedLoadChangesNothing) {
    TTempDir dir;
    TSynEditModel m;
    m.SetText("kept");
    std::string error;
    EXPECT_FALSE(m.LoadFromFile(dir / "missing.c", &error));
    // The exact wording is checked, and it differs from the message for a path that exists but
    // cannot be read.
    EXPECT_EQ(error, "File \"" + dir / "missing.c" + "\" does not exist.");
    EXPECT_EQ(m.Text(), "kept\r\n");
    // A FIFO is refused at once, not waited for until something writes to it.
    ASSERT_EQ(::mkfifo((dir / "pipe.c").c_str(), 0600), 0);
    EXPECT_FALSE(m.LoadFromFile(dir / "pipe.c", &error));
    EXPECT_EQ(error, "File \"" + dir / "pipe.c" + "\" cannot be read.");
    EXPECT_EQ(m.Text(), "kept\r\n");
    // Saving does not create a missing directory; it reports failure through the return value.
    EXPECT_FALSE(m.SaveToFile(dir / "no-such-dir/x.c", &error));
}

TEST(TextModel, ClipboardAndDragMove) {
    TSynEditModel m;
    m.SetText("hello world");
    m.SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
    // This test sets no clipboard, so cut and paste work through the one the model has by default.
    m.CutToClipboard();
    EXPECT_EQ(m.Text(), " world\r\n");
    EXPECT_TRUE(m.CanPaste());
    m.ExecuteCommand(ecLineEnd);
    m.PasteFromClipboard();
    EXPECT_EQ(m.Text(), " worldhello\r\n");
    m.SetReadOnly(true);
    // The clipboard still holds "hello"; being read-only is enough to refuse, and a paste called
    // anyway leaves the text as it was.
    EXPECT_FALSE(m.CanPaste());
    m.PasteFromClipboard();
    EXPECT_EQ(m.Text(), " worldhello\r\n");
    m.SetReadOnly(false);
    // Drag "world" to the end, then to the front; each move is one undo step.
    m.SetCaretAndSelection({7, 1}, {2, 1}, {7, 1});
    // The target is a position in the text before the move: column 12 is the end of the 11
    // characters, although the line is shorter once "world" is taken out.
    ASSERT_TRUE(m.MoveSelectionTo({12, 1}, false));
    EXPECT_EQ(m.Text(), " helloworld\r\n");
    // The moved text stays selected at its new place, columns 7 to 11, so the next move can start
    // from it. That is also why a drop at column 9 is refused.
    EXPECT_EQ(m.SelText(), "world");
    EXPECT_FALSE(m.MoveSelectionTo({9, 1}, false)); // into itself
    // With true the selection is copied: "world" appears at the front and remains at the end.
    ASSERT_TRUE(m.MoveSelectionTo({1, 1}, true));
    EXPECT_EQ(m.Text(), "world helloworld\r\n");
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.Text(), " worldhello\r\n");
}
