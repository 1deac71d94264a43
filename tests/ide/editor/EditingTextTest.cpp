// The editing commands' text work, without a display: comments, templates, the outdent of "}", the selection
// test of the bracket painting and the user's key map.
#include "EditingText.h"
#include "SynEditKeyCmds.h"
#include "SynEditModel.h"

#include <gtest/gtest.h>

namespace {

TEST(EditingTextTest, CommentsAndTheirRemoval) {
    struct TCase {
        const char* name;
        std::string (*convert)(std::string_view);
        const char* in;
        const char* out;
    };
    const TCase cases[] = {
        {"block", CommentBlock, "a\nb", "/*\na\nb*/"},
        {"lines, ending with a line break comments the next line's start", CommentLines, "a\nb\nc\n",
         "//a\n//b\n//c\n//"},
        {"one line", CommentLines, "x", "//x"},
        {"uncomment block removes the first open and the last close", UncommentBlock, "/*a /*b*/ c*/", "a /*b*/ c"},
        {"uncomment block keeps a url", UncommentBlock, "/*\ns = \"http://x\";*/", "\ns = \"http://x\";"},
        {"uncomment lines only at a line's start", UncommentLines, "//a\n  // b\nx = 1; // c\n//",
         "a\n   b\nx = 1; // c\n"},
        {"uncomment lines keeps a url", UncommentLines, "url = \"http://x\";", "url = \"http://x\";"},
        {"uncomment lines of commented lines gives them back", UncommentLines, "//a\n//b\n//", "a\nb\n"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.convert(c.in), c.out) << c.name;
}

TEST(EditingTextTest, TemplatesIndentAndPlaceTheCaret) {
    struct TCase {
        const char* name;
        const char* body;
        const char* indentation;
        int column, line;
        const char* text;
        int caretColumn, caretLine;
    };
    const TCase cases[] = {
        {"no marker: the caret stays at the start", "for (;;)", "\t", 2, 5, "for (;;)", 2, 5},
        {"marker on the first line", "if (|)", "", 3, 1, "if ()", 7, 1},
        {"indentation after each line break", "{\n|\n}", "  ", 3, 4, "{\n  \n  }", 3, 5},
        {"line break right after the marker", "a|\nb", "\t", 2, 1, "a\n\tb", 3, 1},
        {"several markers: the first wins, all go", "x|y|z", "", 1, 1, "xyz", 2, 1},
        {"CR LF bodies give plain breaks", "a\r\n|b", " ", 2, 1, "a\n b", 2, 2},
    };
    for (const TCase& c : cases) {
        TTemplateInsertion r = ExpandCodeTemplate(c.body, c.indentation, c.column, c.line);
        EXPECT_EQ(r.Text, c.text) << c.name;
        EXPECT_EQ(r.CaretColumn, c.caretColumn) << c.name;
        EXPECT_EQ(r.CaretLine, c.caretLine) << c.name;
    }
    EXPECT_EQ(IndentationBeforeCaret("\t  x  \t", 8), "  \t");
    EXPECT_EQ(IndentationBeforeCaret("\t  ", 3), "\t ");
    EXPECT_EQ(IndentationBeforeCaret("ab", 1), "");
}

TEST(EditingTextTest, OutdentFindsTheOpenBrace) {
    TSynEditModel model;
    model.SetText("void f()\n\t{\n\tif (x) { y(); }\n   \n");
    std::string indentation;
    ASSERT_TRUE(FindOutdent(model, 4, 4, indentation));
    EXPECT_EQ(indentation, "\t");
    model.SetText("int x;\n  \n");
    EXPECT_FALSE(FindOutdent(model, 2, 3, indentation));
}

TEST(EditingTextTest, SelectionCells) {
    // A selection from (3, 2) to (5, 4).
    struct TCase {
        int column, line;
        bool in;
    };
    const TCase cases[] = {{3, 1, false}, {2, 2, false}, {3, 2, true}, {1, 3, true},
                           {4, 4, true},  {5, 4, false}, {1, 5, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(IsInSelection(c.column, c.line, 3, 2, 5, 4), c.in) << c.column << "," << c.line;
    EXPECT_TRUE(IsInSelection(3, 2, 3, 2, 5, 2));
    EXPECT_FALSE(IsInSelection(5, 2, 3, 2, 5, 2));
    EXPECT_FALSE(IsInSelection(3, 2, 3, 2, 3, 2));
}

TEST(EditingTextTest, KeyMapKeepsFortyThreePlusFurtherShortcuts) {
    TSynEditKeyStrokes keys;
    keys.ResetEditorDefaults();
    ASSERT_EQ(keys.Count(), 45);
    std::vector<int32_t> table(43 * 5, 0);
    table[0] = 38;                   // ecUp on Up
    table[5 * 3] = 0x10000 | 40;     // only the low 16 bits count
    table[5 * 3 + 1] = scCtrl | 'J'; // a second shortcut of ecDown
    table[5 * 3 + 2] = scCtrl | 'K';
    table[5 * 3 + 4] = scCtrl | 'Q'; // behind the first 0: not read
    ApplyKeyMap(keys, table.data());
    EXPECT_EQ(keys.Count(), 45);
    EXPECT_EQ(keys.Items(0).ShortCut, 38);
    EXPECT_EQ(keys.Items(3).ShortCut, 40);
    EXPECT_EQ(keys.Items(1).ShortCut, 0);
    EXPECT_EQ(keys.FindCommand(scCtrl | 'J'), ecDown);
    EXPECT_EQ(keys.FindCommand(scCtrl | 'K'), ecDown);
    EXPECT_EQ(keys.FindCommand(scCtrl | 'Q'), ecNone);
    // Shift+Enter of the form's table is gone.
    EXPECT_EQ(keys.FindCommand(scShift | 13), ecNone);
}

} // namespace
