// The plain models behind the scope bar, the popup list and the hints: scope texts and prefixes, the scope
// around the caret (on a real parse), the jump-command table, filtering, placements, the call scans, the
// parameter lists as painted and the hover rules.
#include "HintText.h"
#include "JumpModel.h"
#include "PopupPlacement.h"
#include "ScopeModel.h"
#include "SourceParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Each line reads as name, dollar sign, entry number, grave accent, kind. Eight lines go in and
// four come out: dropped are the one without a dollar, the one without a grave, and the two whose
// entry or kind is no number. The kind becomes an image number put before the name, so 19 gives
// "15main" and 10 gives "11\t\tinner", the tabs staying in place. A carriage return before the
// newline does no harm, and the last line needs no newline.
TEST(ScopeEntries, ReadsNameEntryAndImageAndPassesOverOddLines) {
    const auto items = ReadScopeEntries("main$1234`19\n\t\tinner$7`10\nnodollar`3\nno grave$5\nbad$x`19\n"
                                        "badkind$5`y\nodd$9`99\r\nlast$3`0");
    // ASSERT and not EXPECT, since the lines below index the list and would read past its end if
    // fewer items came back.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].Text, "15main");
    EXPECT_EQ(items[0].Entry, 1234);
    EXPECT_EQ(items[1].Text, "11\t\tinner");
    EXPECT_EQ(items[2].Text, "-1odd") << "a kind outside the table keeps the prefix -1";
    EXPECT_EQ(items[3].Text, "0last");
    EXPECT_TRUE(ReadScopeEntries("").empty());
    const auto wide = ReadScopeEntries("gr\u00f6\u00dfe$2`19\n"); // UTF-8 beyond ASCII
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].Text, QString::fromUtf8("15gr\u00f6\u00dfe"));
}

// The reverse of the prefixing above: an optional signed number, then tabs counted as indent, then
// the name. The number ends at the first character that is no digit, so "7-x" is image 7 with the
// name "-x", and a minus without digits belongs to the name. When nothing is left for a name, as
// in "123" or "3\t\t", the whole text becomes the name, with image and indent 0.
TEST(ScopeEntries, PrefixGivesImageIndentAndName) {
    struct {
        const char* text;
        int image;
        int indent;
        const char* name;
    } cases[] = {
        {"15main", 15, 0, "main"}, {"11\t\tinner", 11, 2, "inner"},
        {"-1odd", -1, 0, "odd"},   {"123", 0, 0, "123"},
        {"\tx", 0, 1, "x"},        {"", 0, 0, ""},
        {"7-x", 7, 0, "-x"},       {"-main", 0, 0, "-main"},
        {"3\t\t", 0, 0, "3\t\t"},  {"4operator-", 4, 0, "operator-"},
    };
    for (const auto& c : cases) {
        const TScopeItemParts parts = SplitScopeItem(c.text);
        EXPECT_EQ(parts.Image, c.image) << c.text;
        EXPECT_EQ(parts.Indent, c.indent) << c.text;
        EXPECT_EQ(parts.Name, c.name) << c.text;
    }
}

TEST(ScopeEntries, InnermostRangeWinsAndTheLaterOfTwoEqualOnes) {
    // A class over lines 1-10 holding methods on 2-4 and 6-9; a top-level function 12-15 with a twin range.
    const std::vector<TScopeRange> ranges = {{1, 1, 10, 2}, {2, 5, 4, 5},   {6, 5, 9, 5},
                                             {-1, 0, 0, 0}, {12, 1, 15, 1}, {12, 1, 15, 1}};
    // The caret is given as column, then line, while the ranges above list the line first;
    // swapping the two still compiles.
    auto at = [&](int column, int line) {
        return FindScopeAt(
            static_cast<int>(ranges.size()), [&](int i) { return ranges[size_t(i)]; }, column, line, 20);
    };
    EXPECT_EQ(at(8, 3), 1);
    EXPECT_EQ(at(1, 5), 0);
    EXPECT_EQ(at(5, 6), 2);
    EXPECT_EQ(at(4, 6), 0) << "left of the start column";
    EXPECT_EQ(at(6, 9), 0) << "right of the end column";
    EXPECT_EQ(at(3, 13), 5) << "the later of two equal ranges";
    EXPECT_EQ(at(1, 11), -1);
    EXPECT_EQ(at(1, 17), -1);
    // With a count of 0 the search has to return -1 before it calls the range callback, which is
    // null here.
    EXPECT_EQ(FindScopeAt(0, nullptr, 1, 1, 5), -1);
}

TEST(ScopeEntries, RealParseFindsTheMethodInsideItsClass) {
    TSourceParser parser;
    // Parser functions are reached through pointers bound by Load, so the test stops here if the
    // binding fails instead of calling through null ones.
    ASSERT_EQ(parser.Load(QV_SYMPARSE_LIB), 1);
    int stop = 0;
    parser.InitSymParseDll(&stop, 0);
    // The process id in the folder name keeps test processes running at the same time from
    // sharing, and removing, each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("qv_scope_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "shape.cpp").string();
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before Parse opens it; a named stream would still hold the text in its buffer.
    std::ofstream(file) << "class Shape {\npublic:\n    int Area() {\n        return 1;\n    }\n};\n"
                           "int main() {\n    return 0;\n}\n";
    const int option = parser.NewOption();
    const int handle = parser.Parse(file.c_str(), option, 1);
    ASSERT_NE(handle, 0);
    const char* text = parser.GetScopeEntries(handle);
    ASSERT_TRUE(text);
    const auto items = ReadScopeEntries(text);
    ASSERT_GE(items.size(), 3u);
    // Turns a list index into a place: the entry number read from the text is handed back to the
    // parser, which fills in the four fields. The search can therefore work by index without
    // knowing about the parser.
    auto range = [&](int i) {
        TScopeRange r;
        parser.GetEntryScope(handle, static_cast<int>(items[size_t(i)].Entry), &r.StartLine, &r.StartColumn, &r.EndLine,
                             &r.EndColumn);
        return r;
    };
    // An index of -1 becomes an empty name, so a missed scope shows up as a failed comparison and
    // not as a read before the list. The 9 is the number of lines in the file written above.
    auto nameAt = [&](int column, int line) {
        const int i = FindScopeAt(static_cast<int>(items.size()), range, column, line, 9);
        return i < 0 ? QString() : SplitScopeItem(items[size_t(i)].Text).Name;
    };
    EXPECT_EQ(nameAt(9, 4), "Area");
    EXPECT_EQ(nameAt(1, 2), "Shape");
    EXPECT_EQ(nameAt(5, 8), "main");
    // The option is deleted through a library function, so this has to come before Free.
    parser.DeleteOption(option);
    parser.Free();
    std::filesystem::remove_all(dir);
}

// State -1 enables nothing, 0 only the two reference commands, and 1 all five. The Go button
// follows the definition commands, not the reference ones.
TEST(JumpCommands, StateTable) {
    struct {
        int state;
        bool scopeDefinition, scopeReference, go, menuDefinition, menuReference;
    } cases[] = {{-1, false, false, false, false, false},
                 {0, false, true, false, false, true},
                 {1, true, true, true, true, true}};
    for (const auto& c : cases) {
        const TJumpEnables e = JumpCommandEnables(c.state);
        EXPECT_EQ(e.ScopeDefinition, c.scopeDefinition) << c.state;
        EXPECT_EQ(e.ScopeReference, c.scopeReference) << c.state;
        EXPECT_EQ(e.GoButton, c.go) << c.state;
        EXPECT_EQ(e.MenuDefinition, c.menuDefinition) << c.state;
        EXPECT_EQ(e.MenuReference, c.menuReference) << c.state;
    }
}

// The result holds indexes into the source list, not texts, so the caller can get back to the
// original entry. "int" is found inside "Point" (0) and "print" (2) but not in "float"; an empty
// filter keeps everything.
TEST(PopupList, FilterKeepsCaseInsensitiveContainmentInSourceOrder) {
    const QStringList source = {"Point", "float", "print", "15\tmain"};
    EXPECT_EQ(FilterEntries(source, "int"), (std::vector<int>{0, 2}));
    EXPECT_EQ(FilterEntries(source, ""), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(FilterEntries(source, "MAIN"), (std::vector<int>{3}));
    EXPECT_TRUE(FilterEntries(source, "zz").empty());
    // Only the first run of tabs is widened, four blanks for each tab: two tabs become eight
    // blanks, while the tab before the x stays.
    EXPECT_EQ(ExpandFirstTabRun("11\t\tinner\tx"), "11        inner\tx");
    EXPECT_EQ(ExpandFirstTabRun("plain"), "plain");
}

// The caret is given twice, first in the parent's coordinates and then in the control's. Room is
// judged with the control's values, but the rectangle comes out in the parent's. For the caret at
// height 50, 50 + 15 + 200 = 265 fits into 300, and the list starts at 74 + 15 = 89.
TEST(PopupList, MemberListPlacement) {
    // Control 400 x 300, line height 15, caret at (100, c); the parent is offset by 24 pixels.
    auto at = [](int caretX, int caretY) { return TCaretPlace{caretX, caretY + 24, caretX, caretY, 400, 300, 15}; };
    EXPECT_EQ(PlaceMemberList(at(100, 50), 300, 200), QRect(100, 74 + 15, 300, 200)) << "room below";
    EXPECT_EQ(PlaceMemberList(at(10, 250), 300, 200), QRect(10, 274 - 200, 300, 200)) << "room above";
    EXPECT_EQ(PlaceMemberList(at(10, 100), 300, 250), QRect(10, 124 + 15, 300, 300 - 100 - 15))
        << "no room either way, more below: shortened below";
    EXPECT_EQ(PlaceMemberList(at(10, 200), 300, 250), QRect(10, 224 - 200, 300, 200))
        << "no room either way, more above: shortened above";
    EXPECT_EQ(PlaceMemberList(at(10, 50), 500, 200), QRect(5, 89, 390, 200)) << "wider than the control";
    // The list is 300 wide but only 400 - 200 = 200 remain, so it moves left by the missing 100
    // and 10 more: x becomes 90 and the right edge 390.
    EXPECT_EQ(PlaceMemberList(at(200, 50), 300, 200), QRect(200 - (300 - 200 + 10), 89, 300, 200));
}

// Height is the number of rows times the row height plus 10, but from ten rows on it stays at ten:
// 3 rows give 3 * 16 + 10 = 58, 12 rows give 160. Width is the sum of the last two numbers, 80 +
// 40 = 120. An empty list still gets a height of 10.
TEST(PopupList, WordAndTemplateListPlacement) {
    const TCaretPlace at{100, 74, 100, 50, 400, 300, 15};
    EXPECT_EQ(PlaceShortList(at, 12, 16, 80, 40), QRect(100, 89, 120, 160)) << "12 templates: 10 rows";
    EXPECT_EQ(PlaceShortList(at, 3, 16, 80, 40), QRect(100, 89, 120, 58)) << "3 templates: 3 rows + 10";
    EXPECT_EQ(PlaceShortList(at, 0, 16, 0, 40), QRect(100, 89, 40, 10));
    // The width is 50 + 24 = 74 with only 10 pixels left to the right, so x moves back by 74 - 10
    // + 22 = 86 to 304 and the list ends 22 before the edge. Downwards 276 + 15 + 58 = 349 passes
    // 300, so it goes above the caret.
    EXPECT_EQ(PlaceShortList({390, 300, 390, 276, 400, 300, 15}, 3, 16, 50, 24),
              QRect(390 - (74 - 10 + 22), 276 - 58 - 4, 74, 58))
        << "past the right edge and the bottom";
    // The optional last size is a minimum for each direction by itself: the width grows from 54 to
    // 70, while the height stays at 16 + 10 = 26 because 24 is less.
    EXPECT_EQ(PlaceShortList(at, 1, 16, 30, 24, {70, 24}), QRect(100, 89, 70, 26))
        << "wider where its rows need it, never lower than the rule";
    EXPECT_EQ(PlaceShortList(at, 12, 16, 80, 40, {100, 166}), QRect(100, 89, 120, 166)) << "ten rows and the frame";
}

// The column is the zero-based index of the parenthesis, and the returned one is where the name
// starts. Blanks and a whole template argument list before the parenthesis are passed over, nested
// brackets included, so the vector line leads back from 33 to 5. Without a name the text is empty,
// and a column past the end of the line comes back unchanged.
TEST(Hints, FunctionNameBeforeTheParenthesis) {
    struct {
        const char* line;
        int column;
        const char* name;
        int stop;
    } cases[] = {
        {"x = f(", 5, "f", 4},
        {"  obj.Area (", 11, "Area", 6},
        {"max<int, long>(", 14, "max", 0},
        {"std::vector<std::pair<int, int> >(", 33, "vector", 5},
        {"(", 0, "", 0},
        {"ab", 5, "", 5},
        {"a + (", 4, "", 3},
    };
    for (const auto& c : cases) {
        const TFunctionName found = GetFunctionNameBefore(c.line, c.column);
        EXPECT_EQ(found.Name, c.name) << c.line;
        EXPECT_EQ(found.Column, c.stop) << c.line;
    }
}

TEST(Hints, CurrentArgumentCountsCommasAtDepthZero) {
    const QStringList lines = {"f(a, g(b, c), ", "  d, (e)", "x) y"};
    // The call opens with x = 3 on line 1.
    struct {
        int column, line, index;
    } cases[] = {{3, 1, 0}, {5, 1, 1}, {9, 1, 0}, {15, 1, 2}, {5, 2, 3}, {9, 2, 3}, {2, 3, 3}, {3, 3, -1}, {5, 3, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CurrentArgumentIndex(lines, 3, 1, c.column, c.line), c.index) << c.line << ":" << c.column;
    // The inner call g opened at column 8: after "b, " its second argument.
    EXPECT_EQ(CurrentArgumentIndex(lines, 8, 1, 11, 1), 1);
    // Column 13 is just after g's closing parenthesis at 12, so that call is over, although f
    // around it is still open.
    EXPECT_EQ(CurrentArgumentIndex(lines, 8, 1, 13, 1), -1);
}

// Only the call's own commas and parentheses count: none in comments or string and character literals.
TEST(Hints, CurrentArgumentSkipsCommentsAndLiterals) {
    // Some endings are easily missed: the raw string R"x(a", b)x" runs to its )x" and not to the
    // first quote, a backslash at the end of a line carries a string on to the next, and the marks
    // in 1'000 and 0x1'F separate digits and open no character literal.
    struct {
        QStringList lines;
        int index;
    } cases[] = {
        {{"add(\"a,b\", "}, 1},          {{"add('a', ',', "}, 2},
        {{"add(\"(\", ')', "}, 2},       {{"add(\"a\\\",b\\\\\", "}, 1},
        {{"add(a /* b, c) */, "}, 1},    {{"add(a /* b,", "c) */, "}, 1},
        {{"add(a, // b, c)", "d, "}, 2}, {{"add(R\"x(a\", b)x\", "}, 1},
        {{"add(u8R\"(,)\", "}, 1},       {{"add(1'000, 0x1'F, "}, 2},
        {{"add(\"a,\\", "b,\", "}, 1},   {{"add(\"open, ", "x, "}, 1}, // an unended string ends with its line
    };
    // The 5 is the column right after "add(", and the caret is set behind the last character of
    // the last line, so the whole text is scanned.
    for (const auto& c : cases)
        EXPECT_EQ(CurrentArgumentIndex(c.lines, 5, 1, static_cast<int>(c.lines.back().size()) + 1,
                                       static_cast<int>(c.lines.size())),
                  c.index)
            << c.lines.join(u'|').toStdString();
}

// Replaces real font metrics with fixed ones, 10 pixels for a bold character and 7 for a plain
// one, so that expected widths can be worked out by hand on any machine.
int Width(const QString& text, bool bold) {
    return static_cast<int>(text.size()) * (bold ? 10 : 7);
}

TEST(Hints, MeasuringMarksTheCurrentArgument) {
    TParameterLine line = MeasureParameterRecord("(int a, int b)", 0, Width);
    EXPECT_EQ(line.Text, "int a, int b");
    EXPECT_EQ(MarkedParameterLine(line), "*int a, *int b");
    // The bold part takes in the comma and the blank after the current parameter: "int a, " is 7
    // characters at 10 and "int b" 5 at 7, 105 together.
    EXPECT_EQ(line.Width, 7 * 10 + 5 * 7);
    line = MeasureParameterRecord("(int a, int b)", 1, Width);
    EXPECT_EQ(MarkedParameterLine(line), "int a, *int b*");
    EXPECT_EQ(MeasureParameterRecord("(int a, int b)", 2, Width).Width, 0);
    line = MeasureParameterRecord("()", 0, Width);
    EXPECT_EQ(MarkedParameterLine(line), "*<none>*");
    EXPECT_EQ(MeasureParameterRecord("()", 1, Width).Width, 0);
}

// A comma separates parameters only outside round, square and angle brackets and outside literals.
// The hard part is the > sign: it closes a template list, twice in ">>", but in "p->n" and "x > 1"
// it closes nothing and must not upset the depth.
TEST(Hints, AParametersOwnBracketsHoldItsCommas) {
    struct {
        const char* list;
        int k;
        const char* marked;
    } cases[] = {
        {"(int x, int(* cb)(void*, int, char**), long y)", 2, "int x, int(* cb)(void*, int, char**), *long y*"},
        {"(int x, int(* cb)(void*, int, char**), long y)", 1, "int x, *int(* cb)(void*, int, char**), *long y"},
        {"(pair<int, int> m, int k)", 1, "pair<int, int> m, *int k*"},
        {"(map<int, vector<int>> m, int k)", 1, "map<int, vector<int>> m, *int k*"},
        {"(int a[2][3], int z = g(1, 2), int w)", 2, "int a[2][3], int z = g(1, 2), *int w*"},
        {"(const char* sep = \", \", char c = ',', int n)", 2, "const char* sep = \", \", char c = ',', *int n*"},
        {"(int z = p->n, int w)", 1, "int z = p->n, *int w*"},
        {"(bool b = x > 1, int n = 1'000, int w)", 2, "bool b = x > 1, int n = 1'000, *int w*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkedParameterLine(MeasureParameterRecord(c.list, c.k, Width)), c.marked) << c.list;
    // Splitting at every comma would give five pieces and so a piece with index 3; the two commas
    // inside the callback's own list must not count.
    EXPECT_EQ(MeasureParameterRecord("(int x, int(* cb)(void*, int, char**), long y)", 3, Width).Width, 0)
        << "three parameters";
}

TEST(Hints, ListsOfTheAnswer) {
    // Carries an answer through the whole path: it is cut into records at each end mark, every
    // record is measured, and lists too short for index k fall out. That is why index 1 leaves
    // just one of the two lists.
    auto shown = [](std::string_view answer, int k) {
        QStringList out;
        for (const auto& line : TakeParameterLists(answer, k, Width))
            out << MarkedParameterLine(line);
        return out;
    };
    const char* two = "(int a, int b)$`(int a)$`";
    EXPECT_EQ(shown(two, 0), (QStringList{"*int a, *int b", "*int a*"}));
    EXPECT_EQ(shown(two, 1), (QStringList{"int a, *int b*"}));
    EXPECT_EQ(shown("(int a)$`(int a)$`", 0), (QStringList{"*int a*"})) << "repeats shown once";
    EXPECT_EQ(shown("$`(int a)$`", 0), (QStringList{"*int a*"})) << "an empty record is dropped";
    EXPECT_EQ(shown("(int a)$`(long b", 0), (QStringList{"*int a*"})) << "an unended tail is not read";
    EXPECT_TRUE(shown("()$`", 1).isEmpty());
    // Each record gets its own number because repeats are merged; 300 equal ones would leave a
    // single line and never reach the limit of 256.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "(int a" + std::to_string(i) + ")$`";
    EXPECT_EQ(TakeParameterLists(many, 0, Width).size(), 256u);
}

TEST(Hints, Placement) {
    // The hint stands 5 pixels above the caret, 200 - 30 - 5 = 165. From 20 that would be
    // negative, so it goes under the line at 20 + 15 + 4 = 39.
    EXPECT_EQ(ParameterHintOrigin(100, 200, 150, 30, 400, 15), QPoint(100, 165));
    EXPECT_EQ(ParameterHintOrigin(300, 200, 150, 30, 400, 15), QPoint(400 - 150 - 22, 165)) << "right edge";
    EXPECT_EQ(ParameterHintOrigin(100, 20, 150, 30, 400, 15), QPoint(100, 39)) << "no room above";

    // The text size grows by 6 and 4 for the frame, and the box starts 8 pixels below the mouse.
    EXPECT_EQ(HoverHintRect({50, 50}, 100, 12, 400, 300, 15), QRect(50, 58, 106, 16));
    EXPECT_EQ(HoverHintRect({320, 50}, 100, 12, 400, 300, 15), QRect(400 - 106 - 20, 58, 106, 16))
        << "shifted to end 20 pixels before the edge";
    // The box goes above although 270 + 8 + 16 = 294 is still less than 300, so the limit is
    // stricter than the box's own height.
    EXPECT_EQ(HoverHintRect({50, 270}, 100, 12, 400, 300, 15), QRect(50, 270 - 16 - 8, 106, 16)) << "above";

    // Small moves keep the hover going: 3 pixels on both axes do not restart it, 6 on either axis
    // alone do, in both directions.
    EXPECT_FALSE(HoverMoveRestarts({10, 10}, {13, 7}));
    EXPECT_TRUE(HoverMoveRestarts({10, 10}, {16, 10}));
    EXPECT_TRUE(HoverMoveRestarts({10, 10}, {10, 4}));
}

TEST(Hints, OnlyIdentifiersAndMemberPathsAreEvaluated) {
    for (const char* yes : {"x", "p->next", "a.b.c", "ns::value", "_v2"})
        EXPECT_TRUE(IsEvaluableExpression(yes)) << yes;
    // "a-b" and "a:b" are here because - and : are allowed only as parts of -> and ::. Calls and
    // assignments are refused too; evaluating them could change the program's state.
    for (const char* no : {"", "a b", "f()", "x=1", "a-b", "a:b", "a\nb", "*p", "a;b", "$(rm)"})
        EXPECT_FALSE(IsEvaluableExpression(no)) << no;
}

// The hover's word: the selection when the mouse lies on it (taken to lie on the caret line, after the caret when
// the line holds it there, else before it), the word at the mouse anywhere else.
TEST(Hints, TheHoveredWordIsTheSelectionUnderTheMouse) {
    // The last argument, "word", plays the word at the mouse, so getting it back means the
    // selection was not used. In the first line p.x fills columns 11 to 13, and column 14 still
    // counts as on it. With the caret at 14 the text after it is not p.x, so the selection is
    // taken to run backwards from there.
    struct {
        const char* line;
        QPoint caret;
        const char* selection;
        QPoint mouse;
        const char* expected;
    } cases[] = {
        {"  total = p.x + 1;", {3, 1}, "", {4, 1}, "word"},      // nothing selected
        {"  total = p.x + 1;", {11, 1}, "p.x", {12, 1}, "p.x"},  // selected from the caret on
        {"  total = p.x + 1;", {11, 1}, "p.x", {14, 1}, "p.x"},  // its end included
        {"  total = p.x + 1;", {11, 1}, "p.x", {15, 1}, "word"}, // past it
        {"  total = p.x + 1;", {14, 1}, "p.x", {11, 1}, "p.x"},  // selected up to the caret
        {"  total = p.x + 1;", {14, 1}, "p.x", {10, 1}, "word"}, // before it
        {"  total = p.x + 1;", {11, 1}, "p.x", {12, 2}, "word"}, // another line
        {"a = f(1) + b;", {5, 1}, "f(1)", {6, 1}, "f(1)"},       // shown, but not evaluated
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoverWord(c.line, c.caret, c.selection, c.mouse, "word"), c.expected)
            << c.line << " caret " << c.caret.x() << " mouse " << c.mouse.x() << "," << c.mouse.y();
}

// The declaration text is compared with the word after skipping its first two characters, so "#
// Area" adds nothing to "Area" and gives an empty hint. The value text is joined to the name with
// a blank, unless what follows "= " is the name itself.
TEST(Hints, HoverTextsThatOnlyRepeatTheWordShowNothing) {
    EXPECT_EQ(DeclarationHintText("Area", "int Area(int w)"), "int Area(int w)");
    EXPECT_EQ(DeclarationHintText("Area", ""), "");
    EXPECT_EQ(DeclarationHintText("Area", "# Area"), "") << "the text from its third character is the word";
    EXPECT_EQ(DeclarationHintText("A", "A"), "A") << "shorter than two characters past the start";
    EXPECT_EQ(ValueHintText("t", "= 41"), "t = 41");
    EXPECT_EQ(ValueHintText("p", "= {x = 1, y = 2}"), "p = {x = 1, y = 2}");
    EXPECT_EQ(ValueHintText("RED", "= RED"), "") << "an enumerator's value is its own name";
}

TEST(Hints, WhatAParameterHintAsks) {
    // The x is one past the parenthesis, counted from 1. The host is everything before the ., ->
    // or ::, blanks included, closed with a semicolon. A single colon makes no host, and in "p.x +
    // Scale(" the p belongs to another operand, so the host stays empty.
    struct {
        const char* line;
        int x;
        const char* name;
        const char* host;
    } cases[] = {
        {"x = f(", 7, "f", ""},
        {"  obj.Area(", 12, "Area", "  obj;"},
        {"p->Get(", 8, "Get", "p;"},
        {"ns::Make(", 10, "Make", "ns;"},
        {"a ? b : c(", 11, "c", ""},
        {"g(1, h(", 8, "h", ""},
        {"  (", 4, "", ""},
        {"p.x + Scale(", 13, "Scale", ""},
        {"obj . Area(", 12, "Area", "obj ;"},
        {"max<int>(", 10, "max", ""},
    };
    for (const auto& c : cases) {
        const TParameterQuery query = ParameterQueryAt({c.line}, c.x, 1);
        EXPECT_EQ(query.Name, c.name) << c.line;
        EXPECT_EQ(query.Host, c.host) << c.line;
    }
}

// A definition jump asks query 0 and then 1, a declaration jump 1 and then 0, a reference jump
// only 2. Just an answer of 0 leads to the second query; -1 is final and returned as it is.
TEST(Jumps, QueriesInOrderAndTheSecondOnlyAfterNothing) {
    struct {
        int kind;
        std::vector<int> answers; // by query: definition, declaration, reference
        std::vector<int> asked;
        int result;
    } cases[] = {
        {JumpDefinition, {5, 7, 9}, {0}, 5},   {JumpDefinition, {0, 7, 9}, {0, 1}, 7},
        {JumpDefinition, {-1, 7, 9}, {0}, -1}, {JumpDeclaration, {5, 0, 9}, {1, 0}, 5},
        {JumpDeclaration, {5, 3, 9}, {1}, 3},  {JumpReference, {5, 3, 0}, {2}, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> asked;
        std::vector<char> buffer;
        // The buffer goes in empty and must already have its 10240 bytes when the callback sees
        // it, since a query needs room to write its answer.
        const int r = RunJumpQueries(
            c.kind,
            [&](int which, std::vector<char>& b) {
                asked.push_back(which);
                EXPECT_EQ(b.size(), 10240u);
                return c.answers[size_t(which)];
            },
            buffer);
        EXPECT_EQ(r, c.result) << c.kind;
        EXPECT_EQ(asked, c.asked) << c.kind;
    }
}

TEST(Jumps, AnswerLeadsToMessageFilePlaceOrDialog) {
    // A made-up disk with a single file, so the outcome does not depend on the machine.
    auto exists = [](const std::string& f) { return f == "/src/there.h"; };
    EXPECT_EQ(ResolveJumpAnswer(0, "", "/a.c", exists).Action, TJumpAction::NotFound);
    EXPECT_EQ(ResolveJumpAnswer(-1, "", "/a.c", exists).Action, TJumpAction::NotFound);
    EXPECT_EQ(ResolveJumpAnswer(-2, "", "/a.c", exists).Action, TJumpAction::None);
    EXPECT_EQ(ResolveJumpAnswer(65535, "/src/there.h", "/a.c", exists).Action, TJumpAction::OpenFile);
    const TJumpResolution missing = ResolveJumpAnswer(65535, "/src/gone.h", "/a.c", exists);
    EXPECT_EQ(missing.Action, TJumpAction::MissingFile);
    EXPECT_EQ(missing.File, "/src/gone.h");
    const TJumpResolution one = ResolveJumpAnswer(1, "19$$12$5$int main()$`", "/a.c", exists);
    EXPECT_EQ(one.Action, TJumpAction::OpenPlace);
    ASSERT_EQ(one.Places.size(), 1u);
    EXPECT_EQ(one.Places[0].File, "/a.c");
    EXPECT_EQ(one.Places[0].Line, 12);
    EXPECT_EQ(one.Places[0].Image, 15);
    // A single record whose line is -1 has no place to open, so nothing happens and no message is
    // asked for.
    EXPECT_EQ(ResolveJumpAnswer(1, "19$$-1$5$x$`", "/a.c", exists).Action, TJumpAction::None);
    const TJumpResolution two = ResolveJumpAnswer(2, "19$/b.c$1$1$f()$`99$/c.c$2$0$g$`", "/a.c", exists);
    EXPECT_EQ(two.Action, TJumpAction::Choose);
    ASSERT_EQ(two.Places.size(), 2u);
    EXPECT_EQ(two.Places[1].Image, -1);
    const TJumpResolution broken = ResolveJumpAnswer(1, "19$$12$5$$`", "/a.c", exists);
    EXPECT_EQ(broken.Action, TJumpAction::Choose) << "no record still shows the dialog, empty";
    EXPECT_TRUE(broken.Places.empty());
}

// Down and up are not mirror images. Down from the last row leaves no row selected (-1) and from
// there goes to row 0, so it cycles; up stops at row 0. An empty list stays at -1 on the way down.
TEST(AllSymbols, RowKeys) {
    EXPECT_EQ(RowAfterDown(0, 3), 1);
    EXPECT_EQ(RowAfterDown(2, 3), -1) << "below the last row none";
    EXPECT_EQ(RowAfterDown(-1, 3), 0);
    EXPECT_EQ(RowAfterDown(-1, 0), -1);
    EXPECT_EQ(RowAfterUp(0), 0);
    EXPECT_EQ(RowAfterUp(2), 1);
    EXPECT_EQ(RowAfterUp(-1), 0);
}

} // namespace
