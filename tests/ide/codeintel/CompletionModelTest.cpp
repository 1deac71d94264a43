// Completion without widgets: the record readers, the kind and access mask, the member list's order and exact
// match, the host expression scan, the operator rule, the completion word and the accept texts; and member and
// parameter answers of the real parser for a small file.
#include "CompletionModel.h"
#include "HintText.h"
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

TEST(CompletionRecords, MembersAreReadUpToTheFirstFault) {
    // Parser kinds 42 public data, 39 public method, 3 class; the fourth field is not used.
    auto results = ReadMemberRecords("42$x$int x$0$`39$Move$void Move(int dx)$1$`3$Inner$class Inner$2$`");
    // The check has to be fatal: the next lines index results[0] to results[2] and would read past
    // the end of a shorter vector. Parser kinds are turned into the kinds the mask and the list
    // work with, here 42 to 8, 39 to 11 and 3 to 2.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].Kind, 8);
    EXPECT_EQ(results[0].Name, "x");
    EXPECT_EQ(results[1].Kind, 11);
    EXPECT_EQ(results[1].Text, "void Move(int dx)");
    EXPECT_EQ(results[2].Kind, 2);
    // The second record has three fields instead of four. Reading stops there rather than skipping
    // it, so the well-formed z record is lost as well.
    EXPECT_EQ(ReadMemberRecords("42$x$int x$0$`42$y$int y$`42$z$int z$0$`").size(), 1u) << "a short record ends it";
    // The y record has all its fields but no closing backtick, so it is left out.
    EXPECT_EQ(ReadMemberRecords("42$x$int x$0$`42$y$int y$0$").size(), 1u) << "nothing past the answer's end";
    // An unknown kind does not end the reading: the record stays and carries -1.
    EXPECT_EQ(ReadMemberRecords("999$odd$odd$0$`")[0].Kind, -1);
    EXPECT_TRUE(ReadMemberRecords("").empty());
}

TEST(CompletionRecords, WordsCarryImageAndEntry) {
    // A word's text is its name, a backtick and an image number derived from the parser kind: 19
    // gives 15 and 15 gives 18. The third field becomes Entry. The last record has only two fields
    // and is dropped.
    auto words = ReadWordRecords("19$main$12$`15$mainCount$7$`1$M$`");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].Text, "main`15");
    EXPECT_EQ(words[0].Entry, 12);
    EXPECT_EQ(words[1].Text, "mainCount`18");
    EXPECT_EQ(SplitWordItem("main`15").Name, "main");
    EXPECT_EQ(SplitWordItem("main`15").Image, 15);
    EXPECT_EQ(SplitWordItem("stored`").Image, 0);
    EXPECT_EQ(SplitWordItem("plain").Name, "plain");
    // True needs a single item whose whole name equals the typed word; a longer name or a second
    // item makes it false.
    EXPECT_TRUE(IsOnlyTypedWord({"main`15"}, "main"));
    EXPECT_FALSE(IsOnlyTypedWord({"mainCount`15"}, "main"));
    EXPECT_FALSE(IsOnlyTypedWord({"main`15", "mainX`1"}, "main"));
}

// Kinds 8 to 13 need two bits, one for the group and one for the access: kind 9 is refused with 8
// | 1 but shown with 8 | 4. Kinds 6 and 7 need only a group bit, and kind 5 shows even with an
// empty mask.
TEST(MemberList, MaskByKindAndAccess) {
    struct {
        int kind, content;
        bool shown;
    } cases[] = {
        {8, -1, true},
        {8, MemberVariables, false},
        {8, MemberVariables | MemberPublic, true},
        {9, 8 | 1, false},
        {9, 8 | 4, true},
        {10, 8 | 2, true},
        {11, 16 | 1, true},
        {11, 1, false},
        {12, 16 | 4, true},
        {13, 16 | 4, false},
        {6, 16, true},
        {7, 8, true},
        {7, 16, false},
        {2, 64, true},
        {3, 32, false},
        {-1, 32, true},
        {-1, 64, false},
        {5, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemberShown(c.kind, c.content), c.shown) << c.kind << " " << c.content;
}

// Sets bits 0 to 6, which leaves MemberFullText out, so entries show bare names.
constexpr int AllButFullText = 127;

QStringList Texts(const std::vector<TMemberEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.Text;
    return out;
}

TEST(MemberList, SortedByKeyExactMatchFirstAndOverloads) {
    const std::vector<TCodeCompletionResult> results = {
        {11, "Size", "int Size() const"},      {8, "_count", "int _count"},     {11, "Add", "void Add(int a)"},
        {11, "Add", "void Add(int a, int b)"}, {8, "add_x", "int add_x"},       {8, "Zed", "int Zed"},
        {13, "Hidden", "void Hidden()"},       {2, "Node", "class Node {...}"},
    };
    // The order ignores case and a leading underscore, so _count stands between add_x and Hidden.
    // Both Add overloads share one entry.
    EXPECT_EQ(Texts(FillMemberEntries(results, "", AllButFullText)),
              (QStringList{"Add", "add_x", "_count", "Hidden", "Node", "Size", "Zed"}));
    EXPECT_EQ(Texts(FillMemberEntries(results, "", AllButFullText & ~MemberProtected)),
              (QStringList{"Add", "add_x", "_count", "Node", "Size", "Zed"}));
    EXPECT_EQ(Texts(FillMemberEntries(results, "add", AllButFullText)), (QStringList{"Add", "add_x"}));
    EXPECT_EQ(Texts(FillMemberEntries(results, "zed", AllButFullText)), (QStringList{"Zed"}));
    // The filter matches anywhere in the name, not just at its start.
    EXPECT_EQ(Texts(FillMemberEntries(results, "E", AllButFullText)), (QStringList{"Hidden", "Node", "Size", "Zed"}));
    // A member named like the filter stands first even when it sorts later.
    const std::vector<TCodeCompletionResult> exact = {{8, "ab", "int ab"}, {8, "aab", "int aab"}};
    EXPECT_EQ(Texts(FillMemberEntries(exact, "AB", AllButFullText)), (QStringList{"ab", "aab"}));
    // The full text lists both overloads and drops a body's last four characters.
    auto full = FillMemberEntries(results, "Add", -1);
    // Result is the index into the unsorted input, which leads from an entry back to its record:
    // the first Add is at 2.
    EXPECT_EQ(full[0].Result, 2);
    // Full texts are still ordered by member name, not by the return type they begin with. Hidden
    // is missing because the mask lacks its access bit.
    EXPECT_EQ(Texts(FillMemberEntries(
                  results, "", MemberVariables | MemberFunctions | MemberPublic | MemberFullText | MemberClasses)),
              (QStringList{"void Add(int a)", "void Add(int a, int b)", "int add_x", "int _count", "class Node {",
                           "int Size() const", "int Zed"}));
}

// The result is the zero-based index of the two-character separator, so the name starts two
// further on: "::" at 9, Area at 11. Kind 18 looks for "{." instead, which is why "E::Red" gives
// -1.
TEST(MemberList, NameDrawnAfterItsSeparator) {
    EXPECT_EQ(MemberNamePosition("int Point::Area()", "Area", 11), 9);
    EXPECT_EQ(MemberNamePosition("enum E{.Red", "Red", 18), 6);
    EXPECT_EQ(MemberNamePosition("int Area()", "Area", 11), -1);
    EXPECT_EQ(MemberNamePosition("E::Red", "Red", 18), -1);
}

// The caret is a 1-based column, and the result is the column of the last character before the
// operator: "p->" with the caret at 4 gives 1. A lone "." gives 0, an empty host, while -1 means
// that no operator was found.
TEST(MemberCompletion, OperatorsThatOpenTheList) {
    struct {
        const char* line;
        int caret;
        int hostEnd;
    } cases[] = {
        {"p.", 3, 1},  {"p->", 4, 1}, {"ns::", 5, 2}, {"a-", 3, -1},
        {"a:", 3, -1}, {"a>", 3, -1}, {".", 2, 0},    {"", 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemberHostEnd(c.line, c.caret), c.hostEnd) << c.line;
}

// The scan runs backwards from the given column and stops at a delimiter such as "=", "," or ";".
// Keywords, conditions and comments become blanks of equal length, so "return obj" keeps obj at
// column 8; template arguments are cut out instead. Lines are joined with "\r\n", and the start
// may lie on an earlier line than the caret.
TEST(MemberCompletion, HostExpressionScan) {
    struct {
        QStringList lines;
        int column, line;
        const char* text;
        int startColumn, startLine;
    } cases[] = {
        {{"    obj"}, 7, 1, "    obj", 1, 1},
        {{"x = obj"}, 7, 1, " obj", 4, 1},
        {{"f(a, obj"}, 8, 1, " obj", 5, 1},
        {{"g(obj"}, 5, 1, " obj", 3, 1},
        {{"items[i + 1]"}, 12, 1, "items[i + 1]", 1, 1},
        {{"if (ready) obj"}, 14, 1, "           obj", 1, 1},
        {{"while (n) obj"}, 13, 1, "          obj", 1, 1},
        {{"return obj"}, 10, 1, "       obj", 1, 1},
        {{"(*ptr)"}, 6, 1, " *ptr)", 1, 1},
        {{"vec<int> v"}, 10, 1, "vec v", 1, 1},
        {{"a; // c.", "  b"}, 3, 2, "      \r\n  b", 3, 1},
        {{"first", "  second"}, 8, 2, "first\r\n  second", 1, 1},
    };
    for (const auto& c : cases) {
        const THostExpression host = GetHostExpression(c.lines, c.column, c.line);
        EXPECT_EQ(host.Text, c.text) << c.lines.join("|").toStdString();
        EXPECT_EQ(host.Column, c.startColumn) << c.lines.join("|").toStdString();
        EXPECT_EQ(host.Line, c.startLine) << c.lines.join("|").toStdString();
    }
}

// Columns are 1-based and the end is exclusive. A "#" just before the word is taken in, so start 2
// becomes 1, while a start on "<" moves right past it. An empty range or a start of 0 gives no
// word.
TEST(WordCompletion, WordAndSelectionTakeTheHash) {
    EXPECT_EQ(CompletionWordOf("#inc", 2, 5), "#inc");
    EXPECT_EQ(CompletionWordOf("  prin", 3, 7), "prin");
    EXPECT_EQ(CompletionWordOf("ab", 2, 2), "");
    EXPECT_EQ(CompletionWordOf("ab", 0, 2), "");
    EXPECT_EQ(AcceptSelectionStart("#inc", 2), 1);
    EXPECT_EQ(AcceptSelectionStart("<vec", 1), 2);
    EXPECT_EQ(AcceptSelectionStart("  prin", 3), 3);
}

TEST(MemberCompletion, AcceptTextsAndCaret) {
    const TCodeCompletionResult withArgs{11, "Move", "void Move(int dx)"};
    const TCodeCompletionResult noArgs{11, "Size", "int Size()"};
    const TCodeCompletionResult data{8, "x", "int x"};
    // BackStep is how far the caret goes back from the end of the inserted text. With parameters
    // it lands between the parentheses: 1 for "Move()", 2 for "Move();". Without parameters it
    // stays at the end. A typed "(" is not doubled.
    struct {
        const TCodeCompletionResult* r;
        QChar k;
        const char* text;
        int back;
    } cases[] = {
        {&withArgs, QChar(), "Move()", 1}, {&withArgs, u';', "Move();", 2}, {&withArgs, u'(', "Move()", 1},
        {&noArgs, u';', "Size();", 0},     {&noArgs, QChar(), "Size()", 0}, {&data, u';', "x;", 0},
        {&data, QChar(), "x", 0},
    };
    for (const auto& c : cases) {
        const TMemberAccept accept = MemberAcceptText(*c.r, c.k);
        EXPECT_EQ(accept.Text, c.text);
        EXPECT_EQ(accept.BackStep, c.back) << c.text;
    }
}

// A small file through the real library: its member answer and its parameter lists.
class RealParse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(parser.Load(QV_SYMPARSE_LIB), 1);
        parser.InitSymParseDll(&stop, 0);
        // The process id keeps test processes running at the same time from sharing a directory.
        dir = std::filesystem::temp_directory_path() / ("qv_complete_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "point.cpp").string();
        std::ofstream(file) << "struct Point {\n    int x;\n    int y;\n    void Move(int dx, int dy);\n"
                               "    void Move(int d);\n};\nint Add(int a, int b);\nint Add(int a);\n"
                               "int main() {\n    Point p;\n    p.\n    Add(\n}\n";
        option = parser.NewOption();
        handle = parser.Parse(file.c_str(), option, 1);
        ASSERT_NE(handle, 0);
    }
    void TearDown() override {
        parser.DeleteOption(option);
        parser.Free();
        std::filesystem::remove_all(dir);
    }

    QStringList Lines() const {
        std::ifstream in(file);
        QStringList lines;
        for (std::string line; std::getline(in, line);)
            lines << QString::fromStdString(line);
        return lines;
    }

    TSourceParser parser;
    int stop = 0;
    std::filesystem::path dir;
    std::string file;
    int option = 0;
    int handle = 0;
};

TEST_F(RealParse, MembersOfAVariable) {
    // The caret after "p." on line 11, through the operator rule and the host scan.
    const QStringList lines = Lines();
    const int end = MemberHostEnd(lines[10], 7);
    ASSERT_EQ(end, 5);
    const THostExpression host = GetHostExpression(lines, end, 11);
    std::vector<char> buffer(61440);
    // The host's own start position goes along with its text, since the scan may have begun on an
    // earlier line. The temporary byte array lives until the call returns, so its pointer stays
    // valid.
    const int count = parser.GetMembersByHostName(handle, (host.Text + ";").toUtf8().constData(), host.Line,
                                                  host.Column, buffer.data(), int(buffer.size()));
    ASSERT_GT(count, 0);
    const auto results = ReadMemberRecords(buffer.data());
    EXPECT_EQ(Texts(FillMemberEntries(results, "", AllButFullText)), (QStringList{"Move", "x", "y"}));
    // The same records are filtered again without another parser call.
    EXPECT_EQ(Texts(FillMemberEntries(results, "", AllButFullText & ~MemberFunctions)), (QStringList{"x", "y"}));
}

TEST_F(RealParse, ParameterListsOfAnOverloadedFunction) {
    const TParameterQuery query = ParameterQueryAt(Lines(), 9, 12);
    ASSERT_EQ(query.Name, "Add");
    EXPECT_EQ(query.Host, "");
    std::vector<char> buffer(10240);
    ASSERT_GT(parser.GetParametersByFuncName(handle, query.Host.toUtf8().constData(), "Add", query.Line, query.Column,
                                             buffer.data(), int(buffer.size())),
              0);
    QStringList lines;
    // The 1 selects the second parameter, which is marked with asterisks. Add(int a) has no second
    // parameter, so one list remains. The callback measures width in characters, which keeps fonts
    // out of the test.
    for (const auto& line : TakeParameterLists(buffer.data(), 1, [](const QString&t, bool) { return int(t.size()); }))
        lines << MarkedParameterLine(line);
    EXPECT_EQ(lines, (QStringList{"int a, *int b*"}));
}

} // namespace
