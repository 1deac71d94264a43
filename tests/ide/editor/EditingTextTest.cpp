// The editing commands' text work, without a display: comments, templates, the outdent of "}", the bracket
// pair's searches, the selection test of the bracket painting and the user's key map.
#include "EditingText.h"
#include "SynDllSyn.h"
#include "SynEditKeyCmds.h"
#include "SynEditModel.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

// The rows hold function pointers, so one loop runs four converters and compares whole results,
// line breaks included.
TEST(EditingTextTest, CommentsAndTheirRemoval) {
    struct TCase {
        const char* name;
        std::string (*convert)(std::string_view);
        const char* in;
        const char* out;
    };
    // The last row feeds back what CommentLines makes of "a\nb\n", closing "//" included. In "  //
    // b" just the two slashes go: the two blanks before them and the one behind stay, which gives
    // three.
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
    // Columns and lines count from 1. "if (|)" put in at column 3 has four characters before its
    // marker, so the caret lands at 3 + 4 = 7. After a line break the column starts over behind
    // the indentation: two blanks give column 3, one line further down.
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
    // The text has seven characters, so column 8 is behind the last. The run of blanks is taken
    // backwards from the caret and ends at the "x"; the tab and blanks before it do not count.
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
    // The start cell belongs to the selection, the end cell does not. Columns matter just on the
    // first and last line: (1, 3) is in, although column 1 is left of both ends.
    const TCase cases[] = {{3, 1, false}, {2, 2, false}, {3, 2, true}, {1, 3, true},
                           {4, 4, true},  {5, 4, false}, {1, 5, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(IsInSelection(c.column, c.line, 3, 2, 5, 4), c.in) << c.column << "," << c.line;
    EXPECT_TRUE(IsInSelection(3, 2, 3, 2, 5, 2));
    EXPECT_FALSE(IsInSelection(5, 2, 3, 2, 5, 2));
    // With equal ends nothing is selected, not even the start cell.
    EXPECT_FALSE(IsInSelection(3, 2, 3, 2, 3, 2));
}

TEST(EditingTextTest, KeyMapKeepsFortyThreePlusFurtherShortcuts) {
    TSynEditKeyStrokes keys;
    keys.ResetEditorDefaults();
    ASSERT_EQ(keys.Count(), 45);
    // Row k starts at 5 * k and belongs to key item k: its first value replaces the item's
    // shortcut, and the values behind it, up to the first 0, add further ones.
    std::vector<int32_t> table(43 * 5, 0);
    table[0] = 38;                   // ecUp on Up
    table[5 * 3] = 0x10000 | 40;     // only the low 16 bits count
    table[5 * 3 + 1] = scCtrl | 'J'; // a second shortcut of ecDown
    table[5 * 3 + 2] = scCtrl | 'K';
    table[5 * 3 + 4] = scCtrl | 'Q'; // behind the first 0: not read
    ApplyKeyMap(keys, table.data());
    // The same number as before, but made up differently: 43 items with a row plus the two
    // shortcuts added for ecDown. Had the other two defaults stayed, it would be 47.
    EXPECT_EQ(keys.Count(), 45);
    EXPECT_EQ(keys.Items(0).ShortCut, 38);
    EXPECT_EQ(keys.Items(3).ShortCut, 40);
    // A row of zeros leaves its item in the list without a shortcut, so the positions of the items
    // behind it hold.
    EXPECT_EQ(keys.Items(1).ShortCut, 0);
    EXPECT_EQ(keys.FindCommand(scCtrl | 'J'), ecDown);
    EXPECT_EQ(keys.FindCommand(scCtrl | 'K'), ecDown);
    EXPECT_EQ(keys.FindCommand(scCtrl | 'Q'), ecNone);
    // Shift+Enter of the form's table is gone.
    EXPECT_EQ(keys.FindCommand(scShift | 13), ecNone);
}

// A model highlighted by the C/C++ highlighter library, as an editor of a C source is.
class BracketIndexTest : public ::testing::Test {
protected:
    // The highlighter is given just the path of cpp.hgl, so the library is laid beside it under
    // the same base name. If the load fails, the assertion keeps the test body from running.
    void SetUp() override {
        std::filesystem::create_directories(dir / "hgl");
        std::filesystem::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", dir / "hgl/cpp.hgl");
        std::filesystem::copy_file(QV_CPPHGL, dir / "hgl/cpp.so");
        highlighter = std::make_unique<TSynDllSyn>(dir / "hgl/cpp.hgl", nullptr);
        ASSERT_NE(highlighter->EnsureLoaded(), nullptr);
        model.SetHighlighter(highlighter.get());
    }
    // The test's index is a local of its body and already gone here; the model lets go of the
    // highlighter while both still exist.
    void TearDown() override { model.SetHighlighter(nullptr); }

    // The code brackets of the text in order, read token by token (columns of an ASCII text).
    std::vector<TBracketPos> CodeBrackets() {
        std::vector<TBracketPos> found;
        std::vector<TSynEditModel::TSynToken> tokens;
        for (int line = 1; line <= model.LineCount(); ++line) {
            model.GetLineTokens(line, tokens);
            // Brackets in comments and strings carry another attribute and are left out. A token
            // can hold several brackets: "([" starting at column 5 gives columns 5 and 6.
            for (const TSynEditModel::TSynToken& t : tokens)
                if (t.Attribute && t.Attribute->Name() == "Default13")
                    for (size_t k = 0; k < t.Text.size(); ++k)
                        if (std::string_view("{[()]}").find(t.Text[k]) != std::string_view::npos)
                            found.push_back({t.Start + static_cast<int>(k), line, t.Text[k]});
        }
        return found;
    }
    // The searches as plain counts over that list.
    static TBracketPos PlainOpening(const std::vector<TBracketPos>& all, int column, int line) {
        // The depth starts at 1 for the pair around the position, and a bracket exactly at the
        // column counts. Kinds are not told apart. For "{ ( )" from column 6, ")" makes 2, "("
        // makes 1 and "{" makes 0, so "{" is the answer.
        int depth = 1;
        for (auto b = all.rbegin(); b != all.rend(); ++b) {
            if (b->Line > line || (b->Line == line && b->Column > column))
                continue;
            if (std::string_view("}])").find(b->Char) != std::string_view::npos)
                ++depth;
            else if (--depth == 0)
                return *b;
        }
        return {};
    }
    static TBracketPos PlainClosing(const std::vector<TBracketPos>& all, int column, int line) {
        int depth = 1;
        for (const TBracketPos& b : all) {
            if (b.Line < line || (b.Line == line && b.Column < column))
                continue;
            if (std::string_view("{[(").find(b.Char) != std::string_view::npos)
                ++depth;
            else if (--depth == 0)
                return b;
        }
        return {};
    }

    // Members are destroyed in reverse order: the model first, then the highlighter, the folder
    // last.
    TTempDir dir;
    std::unique_ptr<TSynDllSyn> highlighter;
    TSynEditModel model;
};

// Comparing these strings checks line, column and character at once and shows them in a failure. A
// position without a character leaves it out.
std::string Describe(const TBracketPos& p) {
    return std::to_string(p.Line) + ":" + std::to_string(p.Column) + (p.Char ? std::string(1, p.Char) : "");
}

// Edits of every kind, among them ones that open and close comments and strings over the lines below, checked
// against the plain count after each: the runs' sums never give another pair than counting every bracket.
TEST_F(BracketIndexTest, FindsThePairsOfThePlainCountThroughEdits) {
    // One index lives through all edits, so a sum it failed to renew would show in a later search.
    TBracketIndex index(model, 4);
    // A fixed seed and a plain remainder give the same edits on each run, so a failing step can be
    // repeated.
    std::mt19937 random(66);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* pieces[] = {
        "{",   "}",    "(",  ")",     "[",     "]",      "f(a, b[1]);", "/*",    "*/", "\"",
        "'('", "// (", "\n", "\n{\n", "\n}\n", "x = g(", " ",           "\"{\"", "\\", "\n\n\n\n\n\n\n\n\n"};
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += std::string(pieces[pick(std::size(pieces))]) + (i % 3 == 0 ? "\n" : " ");
    model.SetText(text);
    int found = 0;
    for (int step = 0; step < 400; ++step) {
        // Deletions can leave no lines at all, and pick(0) would divide by zero.
        const int lines = std::max(1, model.LineCount());
        const int line = 1 + pick(lines), column = 1 + pick(model.LineLength(line) + 1);
        switch (pick(8)) {
        case 0:
        case 1:
        case 2:
            model.ReplaceText({column, line}, {column, line}, pieces[pick(std::size(pieces))]);
            break;
        case 3: {
            const int toLine = std::min(lines, line + pick(12));
            model.ReplaceText({column, line}, {1 + pick(model.LineLength(toLine) + 1), toLine}, "");
            break;
        }
        case 4:
            if (model.CanUndo())
                model.Undo();
            break;
        case 5:
            if (model.CanRedo())
                model.Redo();
            break;
        case 6:
            model.ReplaceText({column, line}, {column + 1, line}, pieces[pick(std::size(pieces))]);
            break;
        default:
            // A new text, or the highlighter set again.
            if (step % 2 == 0) {
                model.SetText(model.Text());
            } else {
                // No search comes between the two calls, so the index has to learn of the change
                // from the model.
                model.SetHighlighter(nullptr);
                model.SetHighlighter(highlighter.get());
            }
            break;
        }
        const std::vector<TBracketPos> all = CodeBrackets();
        for (int probe = 0; probe < 6; ++probe) {
            // The column runs from 0, before the first character, to one behind the last.
            const int l = 1 + pick(std::max(1, model.LineCount())), c = pick(model.LineLength(l) + 2);
            const std::string at = "step " + std::to_string(step) + " at " + std::to_string(l) + ":" +
                                   std::to_string(c) + "\n" + model.Text();
            const TBracketPos open = index.FindOpening(c, l), close = index.FindClosing(c, l);
            EXPECT_EQ(Describe(open), Describe(PlainOpening(all, c, l))) << at;
            EXPECT_EQ(Describe(close), Describe(PlainClosing(all, c, l))) << at;
            // A column of -1 means that no bracket was found.
            found += (open.Column != -1) + (close.Column != -1);
        }
        if (HasFailure())
            return;
    }
    // 400 steps of 6 probes with 2 searches make the 4,800. Without this bound the test would also
    // pass if both sides found nothing, as when no token is highlighted as code.
    EXPECT_GT(found, 1000) << "of 4,800 searches";
}

} // namespace
