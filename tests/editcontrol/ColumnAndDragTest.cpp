// Column blocks (copy, paste, typing and deleting over them) and the decisions of drag-and-drop editing.
#include "SynEditModel.h"

#include <gtest/gtest.h>

namespace {

void SelectColumn(TSynEditModel& m, TBufferCoord from, TBufferCoord to) {
    m.SetSelectionMode(TSynSelectionMode::smColumn);
    m.SetCaretAndSelection(to, from, to);
}

} // namespace

TEST(ColumnBlock, CopyMarksTheTextAndPasteInsertsItLineByLine) {
    TMemoryClipboard clipboard;
    TSynEditModel source;
    source.SetClipboard(&clipboard);
    source.SetText("abcdef\nghijkl\nmnopqr");
    source.SetCaretAndSelection({4, 3}, {2, 1}, {4, 3});
    source.CopyToClipboard();
    EXPECT_FALSE(clipboard.column); // a normal selection is plain text
    SelectColumn(source, {2, 1}, {4, 3});
    source.CopyToClipboard();
    EXPECT_TRUE(clipboard.column);
    EXPECT_EQ(clipboard.text, "bc\nhi\nno");

    struct TCase {
        const char* name;
        const char* text;
        TBufferCoord caret;
        const char* expected;
        TBufferCoord caretAfter;
    };
    const std::vector<TCase> cases = {
        {"inside lines", "123456\n123456\n123456\n", {3, 1}, "12bc3456\r\n12hi3456\r\n12no3456\r\n", {5, 3}},
        {"short lines are padded, lines added at the end", "12345\n1", {4, 1}, "123bc45\r\n1  hi\r\n   no\r\n", {6, 3}},
        {"past the last line", "x", {3, 1}, "x bc\r\n  hi\r\n  no\r\n", {5, 3}},
    };
    for (const auto& c : cases) {
        TSynEditModel m;
        m.SetClipboard(&clipboard);
        m.SetText(c.text);
        m.SetCaretXY(c.caret);
        const std::string before = m.Text();
        int changes = 0;
        m.OnChange = [&] { ++changes; };
        m.PasteFromClipboard();
        EXPECT_EQ(m.Text(), c.expected) << c.name;
        EXPECT_EQ(m.CaretXY(), c.caretAfter) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
        m.Undo(); // the whole block is one edit
        EXPECT_EQ(m.Text(), before) << c.name;
        EXPECT_EQ(m.CaretXY(), c.caret) << c.name;
        m.Redo();
        EXPECT_EQ(m.Text(), c.expected) << c.name;
    }
}

TEST(ColumnBlock, PasteAlignsOnDisplayColumnsAndReplacesTheSelection) {
    TMemoryClipboard clipboard;
    clipboard.SetText("XY\nZW", true);
    TSynEditModel m;
    m.SetClipboard(&clipboard);
    m.SetTabWidth(4);
    // "a<tab>b" ends at display column 6, which is character 6 of the line below.
    m.SetText("a\tb\nabcdefgh");
    m.SetCaretXY({4, 1});
    m.PasteFromClipboard();
    EXPECT_EQ(m.Text(), "a\tbXY\r\nabcdeZWfgh\r\n");
    // A normal selection goes first; the block then stands where it began.
    m.SetText("one two\nthree four");
    m.SetCaretAndSelection({5, 1}, {1, 1}, {5, 1});
    m.PasteFromClipboard();
    EXPECT_EQ(m.Text(), "XYtwo\r\nZWthree four\r\n");
    m.Undo();
    EXPECT_EQ(m.Text(), "one two\r\nthree four\r\n");
    EXPECT_EQ(m.SelText(), "one ");
    // Plain text on the clipboard pastes as before.
    clipboard.SetText("p\nq", false);
    m.SetCaretXY({4, 1});
    m.PasteFromClipboard();
    EXPECT_EQ(m.Text(), "onep\r\nq two\r\nthree four\r\n");
}

TEST(ColumnBlock, TypingAndDeletingActOnEveryLineOfTheBlock) {
    TSynEditModel m;
    m.SetText("abcdef\nab\nmnopqr");
    SelectColumn(m, {2, 1}, {4, 3});
    EXPECT_EQ(m.SelText(), "bc\r\nb\r\nno");
    int changes = 0;
    m.OnChange = [&] { ++changes; };
    m.ExecuteCommand(ecChar, 'X');
    EXPECT_EQ(m.Text(), "aXdef\r\naX\r\nmXpqr\r\n");
    EXPECT_EQ(changes, 1);
    // The block became a column caret: typing goes on over all its lines.
    EXPECT_FALSE(m.SelAvail());
    EXPECT_TRUE(m.HasColumnCaret());
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{3, 3}));
    EXPECT_EQ(m.SelStart(), m.RowColToCharIndex(m.CaretXY()) + 1); // no selection: the caret's offset
    EXPECT_EQ(m.SelEnd(), m.SelStart());
    m.ExecuteCommand(ecChar, 'Y');
    EXPECT_EQ(m.Text(), "aXYdef\r\naXY\r\nmXYpqr\r\n");
    m.ExecuteCommand(ecDeleteLastChar);
    EXPECT_EQ(m.Text(), "aXdef\r\naX\r\nmXpqr\r\n");
    m.ExecuteCommand(ecDeleteChar); // the short line has nothing behind the caret
    EXPECT_EQ(m.Text(), "aXef\r\naX\r\nmXqr\r\n");
    // Each command is one undo step; the first one brings the block back.
    m.Undo();
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.Text(), "aXdef\r\naX\r\nmXpqr\r\n");
    m.Undo();
    EXPECT_EQ(m.Text(), "abcdef\r\nab\r\nmnopqr\r\n");
    EXPECT_EQ(m.SelText(), "bc\r\nb\r\nno");
    // Deleting a block leaves a column caret at its left edge.
    m.ExecuteCommand(ecDeleteLastChar);
    EXPECT_EQ(m.Text(), "adef\r\na\r\nmpqr\r\n");
    EXPECT_TRUE(m.HasColumnCaret());
    m.ExecuteCommand(ecDeleteLastChar);
    EXPECT_EQ(m.Text(), "def\r\n\r\npqr\r\n");
    m.ExecuteCommand(ecDeleteLastChar); // at column 1 nothing joins
    EXPECT_EQ(m.Text(), "def\r\n\r\npqr\r\n");
    // Typing pads lines that are too short; any caret move ends the column caret.
    SelectColumn(m, {3, 1}, {3, 3});
    m.ExecuteCommand(ecChar, '|');
    EXPECT_EQ(m.Text(), "de|f\r\n  |\r\npq|r\r\n");
    // Leaving column mode turns a column caret into the plain caret, not into a selection.
    m.SetSelectionMode(TSynSelectionMode::smNormal);
    EXPECT_FALSE(m.SelAvail());
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{4, 3}));
    SelectColumn(m, {4, 1}, {4, 3});
    m.ExecuteCommand(ecLeft);
    EXPECT_FALSE(m.HasColumnCaret());
    m.ExecuteCommand(ecChar, '!');
    EXPECT_EQ(m.Text(), "de|f\r\n  |\r\npq!|r\r\n");
}

TEST(ColumnBlock, OverwriteModeReplacesOneCharacterPerLine) {
    TSynEditModel m;
    m.SetText("abc\nabc");
    SelectColumn(m, {2, 1}, {2, 2});
    m.SetInsertMode(false);
    m.ExecuteCommand(ecChar, 'Z');
    EXPECT_EQ(m.Text(), "aZc\r\naZc\r\n");
}

TEST(ColumnBlock, DraggingABlockMovesItAsABlock) {
    TSynEditModel m;
    m.SetText("abcdef\nghijkl\nmnopqr");
    SelectColumn(m, {2, 1}, {4, 3});
    ASSERT_TRUE(m.MoveSelectionTo({6, 1}, false)); // to the right of the block on its own line
    EXPECT_EQ(m.Text(), "adebcf\r\ngjkhil\r\nmpqnor\r\n");
    EXPECT_EQ(m.SelText(), "bc\r\nhi\r\nno");
    m.Undo();
    EXPECT_EQ(m.Text(), "abcdef\r\nghijkl\r\nmnopqr\r\n");
    SelectColumn(m, {5, 1}, {7, 2});
    ASSERT_TRUE(m.MoveSelectionTo({1, 2}, true)); // a copy below and to the left
    EXPECT_EQ(m.Text(), "abcdef\r\nefghijkl\r\nklmnopqr\r\n");
}

TEST(DragDrop, DecisionsOfPressMoveAndDrop) {
    TSynEditModel m;
    m.SetText("hello world");
    m.SetCaretAndSelection({12, 1}, {7, 1}, {12, 1}); // "world"
    // When a left press arms a drag.
    struct TStartCase {
        TSynEditorOptions options;
        TBufferCoord pos;
        TShiftState shift;
        bool drag;
    };
    const TSynEditorOptions on = eoDragDropEditing, off = 0;
    const std::vector<TStartCase> starts = {
        {on, {8, 1}, 0, true},        {on, {8, 1}, ssCtrl, true}, {on, {3, 1}, 0, false},  {on, {12, 1}, 0, false},
        {on, {8, 1}, ssShift, false}, {on, {8, 1}, ssAlt, false}, {off, {8, 1}, 0, false},
    };
    for (const auto& c : starts) {
        m.SetOptions(c.options);
        EXPECT_EQ(m.CanStartDrag(c.pos, c.shift), c.drag) << c.pos.Char << " " << c.shift << " " << c.options;
    }
    // When the pointer has gone far enough.
    EXPECT_FALSE(TSynEditModel::DragDistanceReached(3, 0, 10));
    EXPECT_FALSE(TSynEditModel::DragDistanceReached(-4, 5, 10));
    EXPECT_TRUE(TSynEditModel::DragDistanceReached(-6, 4, 10));
    EXPECT_TRUE(TSynEditModel::DragDistanceReached(0, -10, 10));
    // What a drop does.
    struct TDropCase {
        TBufferCoord pos;
        bool fromSelf;
        bool copyKey;
        TSynDropEffects offered;
        bool readOnly;
        TSynDropEffect effect;
    };
    const TSynDropEffects both = deCopy | deMove;
    const std::vector<TDropCase> drops = {
        {{1, 1}, true, false, both, false, deMove},    {{1, 1}, true, true, both, false, deCopy},
        {{9, 1}, true, false, both, false, deNone},    {{9, 1}, true, true, both, false, deCopy},
        {{9, 1}, false, false, both, false, deMove},   {{1, 1}, false, true, both, false, deCopy},
        {{1, 1}, false, false, deCopy, false, deCopy}, {{1, 1}, false, true, deMove, false, deNone},
        {{1, 1}, false, false, both, true, deNone},    {{1, 1}, true, true, both, true, deNone},
    };
    for (const auto& c : drops) {
        m.SetReadOnly(c.readOnly);
        EXPECT_EQ(m.DropEffect(c.pos, c.fromSelf, c.copyKey, c.offered), c.effect)
            << c.pos.Char << " self " << c.fromSelf << " copy " << c.copyKey << " offered " << c.offered << " ro "
            << c.readOnly;
    }
    // A read-only text may only be copied out.
    m.SetReadOnly(true);
    EXPECT_EQ(m.DragEffects(), static_cast<TSynDropEffects>(deCopy));
    m.SetReadOnly(false);
    EXPECT_EQ(m.DragEffects(), static_cast<TSynDropEffects>(deCopy | deMove));
}

// A tab that an edge of the block cuts is split into blanks: the block stays a rectangle of display columns, so
// every line is edited at the same columns and the text right of the block moves by the same amount on each line.
TEST(ColumnBlock, ATabThatAnEdgeCutsIsSplitIntoBlanks) {
    TMemoryClipboard clipboard;
    struct TCase {
        const char* name;
        const char* text;
        TBufferCoord from, to;
        // Keys: Q and R typed, < Backspace, > Delete, O overwrite mode, P a column paste of XY / ZW.
        const char* keys;
        const char* selText; // nullptr: not checked
        const char* expected;
    };
    const std::vector<TCase> cases = {
        {"left edge: selected", "\tAB\nabcdef", {2, 1}, {2, 2}, "", "   \r\nbcd", "\tAB\r\nabcdef\r\n"},
        {"left edge: paste", "\tAB\nabcdef", {2, 1}, {2, 2}, "P", nullptr, " XYAB\r\naZWef\r\n"},
        {"left edge: typing", "\tAB\nabcdef", {2, 1}, {2, 2}, "QR", nullptr, " QRAB\r\naQRef\r\n"},
        {"left edge: Backspace, typing", "\tAB\nabcdef", {2, 1}, {2, 2}, "<QR", nullptr, " QRAB\r\naQRef\r\n"},
        {"left edge: Delete", "\tAB\nabcdef", {2, 1}, {2, 2}, ">", nullptr, " AB\r\naef\r\n"},
        {"right edge: selected", "ab\tX\nabcdef", {1, 1}, {4, 2}, "", "ab \r\nabc", "ab\tX\r\nabcdef\r\n"},
        {"right edge: typing", "ab\tX\nabcdef", {1, 1}, {4, 2}, "Q", nullptr, "Q X\r\nQdef\r\n"},
        {"right edge: paste", "ab\tX\nabcdef", {1, 1}, {4, 2}, "P", nullptr, "XY X\r\nZWdef\r\n"},
        {"both edges in one tab: selected",
         "abcdefgh\n\tX\nabcdefgh",
         {2, 1},
         {4, 3},
         "",
         "bc\r\n  \r\nbc",
         "abcdefgh\r\n\tX\r\nabcdefgh\r\n"},
        {"both edges in one tab: Delete",
         "abcdefgh\n\tX\nabcdefgh",
         {2, 1},
         {4, 3},
         ">",
         nullptr,
         "adefgh\r\n  X\r\nadefgh\r\n"},
        {"both edges in one tab: typing",
         "abcdefgh\n\tX\nabcdefgh",
         {2, 1},
         {4, 3},
         "Q",
         nullptr,
         "aQdefgh\r\n Q X\r\naQdefgh\r\n"},
        {"column caret in a tab: typing",
         "abc\n\tX\nabc",
         {2, 1},
         {2, 3},
         "QR",
         nullptr,
         "aQRbc\r\n QR   X\r\naQRbc\r\n"},
        {"column caret in a tab: Backspace", "abc\n\tX\nabc", {2, 1}, {2, 3}, "<", nullptr, "bc\r\n   X\r\nbc\r\n"},
        {"column caret in a tab: Delete", "abc\n\tX\nabc", {2, 1}, {2, 3}, ">", nullptr, "ac\r\n   X\r\nac\r\n"},
        {"column caret in a tab: overwrite", "abc\n\tX\nabc", {2, 1}, {2, 3}, "OQ", nullptr, "aQc\r\n Q  X\r\naQc\r\n"},
        {"whole tabs stay tabs", "a\tb\nabcdef", {2, 1}, {5, 2}, "Q", nullptr, "aQb\r\naQef\r\n"},
    };
    for (const auto& c : cases) {
        TSynEditModel m;
        m.SetClipboard(&clipboard);
        m.SetTabWidth(4);
        m.SetText(c.text);
        const std::string original = m.Text();
        SelectColumn(m, c.from, c.to);
        if (c.selText) {
            EXPECT_EQ(m.SelText(), c.selText) << c.name;
        }
        int commands = 0;
        for (const char* k = c.keys; *k; ++k) {
            ++commands;
            if (*k == '<') {
                m.ExecuteCommand(ecDeleteLastChar);
            } else if (*k == '>') {
                m.ExecuteCommand(ecDeleteChar);
            } else if (*k == 'O') {
                m.SetInsertMode(false);
                --commands;
            } else if (*k == 'P') {
                clipboard.SetText("XY\nZW", true);
                m.ExecuteCommand(ecPaste);
            } else {
                m.ExecuteCommand(ecChar, static_cast<char32_t>(*k));
            }
        }
        EXPECT_EQ(m.Text(), c.expected) << c.name;
        // Each command is one undo step, and the blanks go back into their tab.
        for (int i = 0; i < commands; ++i)
            m.Undo();
        EXPECT_EQ(m.Text(), original) << c.name;
    }
    // A column paste at a plain caret splits a tab that a later line has at the block's column.
    TSynEditModel m;
    m.SetClipboard(&clipboard);
    m.SetTabWidth(4);
    m.SetText("abc\n\tX");
    m.SetCaretXY({2, 1});
    clipboard.SetText("XY\nZW", true);
    m.PasteFromClipboard();
    EXPECT_EQ(m.Text(), "aXYbc\r\n ZW   X\r\n");
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{4, 2}));
}

// Shift and the arrow keys grow a block from the caret in any order: a column caret (a block of no width over
// several lines) keeps its anchor like any selection. Moved up or down onto a line where its display column falls
// inside a tab, the caret's end keeps that column, and steps from it column by column (tab width 4): the block is as
// wide as drawn, and its edge cuts the tab.
TEST(ColumnBlock, ShiftArrowsGrowABlockInAnyOrder) {
    const std::string plain = "abcdef\nabcdef\nabcdef";
    const std::string tabBelow = "abcdefgh\nabcdefgh\n\tabcdefgh";
    struct {
        const char* what;
        std::string text;
        TBufferCoord caret;
        std::vector<int> keys;
        std::string selected, afterDelete;
    } cases[] = {
        {"down first",
         plain,
         {2, 1},
         {ecSelDown, ecSelDown, ecSelRight, ecSelRight},
         "bc\r\nbc\r\nbc",
         "adef\r\nadef\r\nadef\r\n"},
        {"right first",
         plain,
         {2, 1},
         {ecSelRight, ecSelRight, ecSelDown, ecSelDown},
         "bc\r\nbc\r\nbc",
         "adef\r\nadef\r\nadef\r\n"},
        {"down, then up past the anchor",
         plain,
         {2, 2},
         {ecSelDown, ecSelUp, ecSelUp, ecSelRight},
         "b\r\nb",
         "acdef\r\nacdef\r\nabcdef\r\n"},
        {"a column caret down onto a tab",
         tabBelow,
         {3, 1},
         {ecSelDown, ecSelDown},
         "",
         "abdefgh\r\nabdefgh\r\n   abcdefgh\r\n"},
        {"a block down onto a tab",
         tabBelow,
         {3, 1},
         {ecSelRight, ecSelDown, ecSelDown},
         "c\r\nc\r\n ",
         "abdefgh\r\nabdefgh\r\n   abcdefgh\r\n"},
        {"a column caret down onto a tab, then right",
         tabBelow,
         {3, 1},
         {ecSelDown, ecSelDown, ecSelRight},
         "c\r\nc\r\n ",
         "abdefgh\r\nabdefgh\r\n   abcdefgh\r\n"},
        {"a column caret up onto a tab", "\tabcdefgh\nabcdefgh", {3, 2}, {ecSelUp}, "", "   abcdefgh\r\nabdefgh\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditModel m;
        m.SetTabWidth(4);
        m.SetText(c.text);
        m.SetSelectionMode(TSynSelectionMode::smColumn);
        m.SetCaretXY(c.caret);
        for (int key : c.keys)
            m.ExecuteCommand(key);
        EXPECT_EQ(m.SelText(), c.selected);
        m.ExecuteCommand(ecDeleteChar);
        EXPECT_EQ(m.Text(), c.afterDelete);
        // Undo gives the block back as it was.
        m.Undo();
        EXPECT_EQ(m.SelText(), c.selected);
        m.ExecuteCommand(ecDeleteChar);
        EXPECT_EQ(m.Text(), c.afterDelete);
    }
}

// The caret's end of a block moved onto a tab keeps its place in that tab (tab width 4). Where it comes to the
// anchor's own character the block is the columns between them, not lost; Shift and Left or Right step through them.
TEST(ColumnBlock, AnEndInsideTheAnchorsTabKeepsTheBlock) {
    TSynEditModel m;
    m.SetTabWidth(4);
    m.SetText("\tabc\nabcdefgh");
    m.SetSelectionMode(TSynSelectionMode::smColumn);
    m.SetCaretXY({1, 1});
    m.ExecuteCommand(ecSelDown);
    m.ExecuteCommand(ecSelRight);
    EXPECT_EQ(m.SelText(), " \r\na");
    struct {
        int key;
        std::string selected;
    } steps[] = {{ecSelUp, " "}, {ecSelDown, " \r\na"}, {ecSelUp, " "}, {ecSelRight, "  "}, {ecSelLeft, " "}};
    for (const auto& step : steps) {
        m.ExecuteCommand(step.key);
        EXPECT_EQ(m.SelText(), step.selected) << m.CaretY() << ":" << m.CaretX();
        EXPECT_EQ(m.SelAvail(), !step.selected.empty());
    }
    // Deleted as the block it is, and given back by Undo.
    m.ExecuteCommand(ecDeleteChar);
    EXPECT_EQ(m.Text(), "   abc\r\nabcdefgh\r\n");
    m.Undo();
    EXPECT_EQ(m.Text(), "\tabc\r\nabcdefgh\r\n");
    EXPECT_EQ(m.SelText(), " ");
    // Back at the anchor's column, nothing is selected.
    m.ExecuteCommand(ecSelLeft);
    EXPECT_FALSE(m.SelAvail());
}

// A change of the tab width, and an Undo made after one, leave a block whose end lies inside a tab over the same
// characters and the same part of that tab, not at the column numbers of the old width.
TEST(ColumnBlock, AnEndInsideATabFollowsTheTabWidth) {
    TSynEditModel m;
    m.SetTabWidth(4);
    m.SetText("\tabcd\n\t\tx");
    m.SetSelectionMode(TSynSelectionMode::smColumn);
    m.SetCaretXY({2, 1});
    m.ExecuteCommand(ecSelRight);
    m.ExecuteCommand(ecSelDown);
    ASSERT_EQ(m.SelText(), "a\r\n ");
    for (int width : {8, 2, 4}) {
        m.SetTabWidth(width);
        EXPECT_EQ(m.SelText(), "a\r\n ") << width;
        int left = 0, right = 0;
        m.ColumnEdges(left, right);
        EXPECT_EQ(right - left, 1) << width;
    }
    m.ExecuteCommand(ecDeleteChar);
    EXPECT_EQ(m.Text(), "\tbcd\r\n\t   x\r\n");
    m.SetTabWidth(8);
    m.Undo();
    EXPECT_EQ(m.Text(), "\tabcd\r\n\t\tx\r\n");
    EXPECT_EQ(m.SelText(), "a\r\n ");
    // A tab of one column has no place inside it: the end stands at its edge.
    m.SetTabWidth(1);
    EXPECT_FALSE(m.SelAvail());
}

// Undo after a change of the tab width gives the block back over the same characters: an end at a tab's edge stays
// at that edge under the new width (as the change of width alone keeps it), not at the column number of the old
// width, which would now lie inside the tab. Each block is drawn under tab width 6 and typed over; the width then
// changes and Undo brings the block back, which a second character types over as over a block drawn afresh.
TEST(ColumnBlock, UndoAfterATabWidthChangeGivesTheBlockItsColumns) {
    struct {
        const char* name;
        const char* text;
        TBufferCoord anchor, caret;
        int newWidth;
    } cases[] = {
        {"end behind the tab, past a short line", "e\n\t", {6, 1}, {2, 2}, 7},
        {"end behind the tab, narrower", "e\n\t", {2, 1}, {2, 2}, 3},
        {"end between two tabs, narrower", "e\n\t\tx", {2, 1}, {2, 2}, 4},
        {"anchor behind a tab, end past the line", "\tab\nx", {2, 1}, {9, 2}, 8},
        {"both ends at tab edges", "\t\tq\n\tx", {2, 1}, {2, 2}, 4},
    };
    for (const auto& c : cases) {
        TSynEditModel m;
        m.SetTabWidth(6);
        m.SetText(c.text);
        const std::string before = m.Text();
        SelectColumn(m, c.anchor, c.caret);
        m.ExecuteCommand(ecChar, 'Z');
        m.SetTabWidth(c.newWidth);
        m.Undo();
        ASSERT_EQ(m.Text(), before) << c.name;
        int left = 0, right = 0;
        m.ColumnEdges(left, right);
        // The same block drawn under the new width.
        TSynEditModel fresh;
        fresh.SetTabWidth(c.newWidth);
        fresh.SetText(c.text);
        SelectColumn(fresh, c.anchor, c.caret);
        int freshLeft = 0, freshRight = 0;
        fresh.ColumnEdges(freshLeft, freshRight);
        EXPECT_EQ(left, freshLeft) << c.name;
        EXPECT_EQ(right, freshRight) << c.name;
        EXPECT_EQ(m.SelText(), fresh.SelText()) << c.name;
        m.ExecuteCommand(ecChar, 'Z');
        fresh.ExecuteCommand(ecChar, 'Z');
        EXPECT_EQ(m.Text(), fresh.Text()) << c.name;
    }
}
