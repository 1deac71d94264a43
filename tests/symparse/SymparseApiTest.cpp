// The parser library through its C interface, loaded the way the IDE loads it: snapshots, handles and entry
// ids, bounded buffers, the ranking, the include depth option, the stop word and the two threads.
#include "SymparseApi.h"
#include "Path.h"
#include "Scanner.h"
#include "SymbolIndex.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Tokenizer.h"
#include "symparse.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

class SymparseApi : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(lib.Load(QV_SYMPARSE_LIB)) << lib.Error();
        ASSERT_TRUE(BindAll(lib, api, error)) << error;
        api.InitSymParseDll(&stop, 0);
    }
    void TearDown() override {
        if (api.DestroySymParseDll)
            api.DestroySymParseDll();
    }

    int ParseFile(const std::string& path, int depth = 4) {
        int option = api.NewOption();
        api.SetOption(option, 0, depth);
        int h = api.Parse(path.c_str(), option, 1);
        api.DeleteOption(option);
        return h;
    }
    std::string Tree(int handle) {
        const char* text = api.GetSerializedEntries(handle, 0);
        return text ? text : "(null)";
    }
    // The entry number of the first tree line whose name is name.
    int EntryOf(int handle, const std::string& name) {
        std::string tree = Tree(handle);
        size_t at = tree.find(name + "$");
        while (at != std::string::npos && at > 0 && tree[at - 1] != '\n' && tree[at - 1] != '\t')
            at = tree.find(name + "$", at + 1);
        return at == std::string::npos ? 0 : std::atoi(tree.c_str() + at + name.size() + 1);
    }

    TDynamicLibrary lib;
    TApi api{};
    int stop = 0;
    TTempDir dir;
};

// A struct of count members (member i on line i + 2) and "big." on line count + 5, column 5.
std::string ManyMembers(int count) {
    std::string s = "struct Big {\n";
    for (int i = 0; i < count; ++i)
        s += "    int member" + std::to_string(i) + ";\n";
    s += "};\nint main() {\n    Big big;\n    big.member0 = 1;\n}\n";
    return s;
}

// The records of a find text, each without its closing "$`".
std::vector<std::string> SplitRecords(std::string_view text) {
    std::vector<std::string> records;
    for (size_t end; (end = text.find("$`")) != std::string_view::npos; text.remove_prefix(end + 2))
        records.emplace_back(text.substr(0, end));
    return records;
}

} // namespace

TEST_F(SymparseApi, ParsesTheSnapshotAndKeepsOneHandlePerFile) {
    std::string file = dir.Write("a.cpp", "int fromFile;\n");
    dir.Write("a.cpp~", "int fromSnapshot;\n");
    int h = ParseFile(file);
    ASSERT_GT(h, 0);
    EXPECT_NE(Tree(h).find("fromSnapshot$"), std::string::npos);
    EXPECT_EQ(Tree(h).find("fromFile"), std::string::npos);

    // Without a snapshot the file itself is read; the handle stays, the old entry ids die.
    int old = EntryOf(h, "fromSnapshot");
    std::remove((dir / "a.cpp~").c_str());
    EXPECT_EQ(ParseFile(file), h);
    EXPECT_NE(Tree(h).find("fromFile$"), std::string::npos);
    int line = 0, column = 0;
    EXPECT_EQ(api.GetLineColumn(old, &line, &column, 1), nullptr);
    EXPECT_EQ(line, -1);
    int sl = 0, sc = 0, el = 0, ec = 0;
    api.GetEntryScope(h, old, &sl, &sc, &el, &ec);
    EXPECT_EQ(sl, -1);
    EXPECT_EQ(api.GetEntryText(old, 0), nullptr);
    EXPECT_EQ(api.GetDisplayType(old), -1);
}

TEST_F(SymparseApi, BadInputGivesNoHandleOrAnEmptyTreeWithoutFailing) {
    EXPECT_EQ(ParseFile((dir / "missing.cpp")), 0);
    EXPECT_EQ(api.Parse(nullptr, 0, 1), 0);
    static const char head[] = "\x7f"
                               "ELF\0\0\xff\xfe{{{((([[[\"'/*";
    std::string binary(head, sizeof head - 1);
    for (int i = 0; i < 2000; ++i)
        binary.push_back(static_cast<char>(i * 37));
    int h = ParseFile(dir.Write("bin.cpp", binary));
    EXPECT_GT(h, 0);
    // A file beyond the input bound is not parsed (the IDE makes no snapshot of it either).
    EXPECT_EQ(ParseFile(dir.Write("huge.cpp", std::string(SYMPARSE_MAX_FILE_BYTES + 1, ' '))), 0);
    EXPECT_NE(api.GetSerializedEntries(h, 0), nullptr);
    // Unknown handles and entries answer null or "nothing" rather than touching anything.
    EXPECT_EQ(api.GetSerializedEntries(12345, 0), nullptr);
    EXPECT_EQ(api.GetScopeEntries(0), nullptr);
    EXPECT_EQ(api.GetProjectEntriesOfFile(-3), nullptr);
    EXPECT_EQ(api.FindSymbol(0, 1, 1, 1), 0);
    char buffer[64] = "x";
    EXPECT_EQ(api.GetMembersByHostName(0, "nothing;", 1, 1, buffer, 64), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(api.GetMembersByHostName(0, nullptr, 1, 1, buffer, 64), 0);
    EXPECT_EQ(api.GetRecentTokens(0, nullptr, 1, 1, 5, buffer, 64), 0);
}

// A file (or a header it includes) of any nesting is parsed in the IDE's process: each kind, tens of thousands of
// levels deep, parses and answers without exhausting a stack, and what stands before and after the nest is
// indexed. Names qualified by hundreds of thousands of parts likewise.
TEST_F(SymparseApi, DeepNestingOfEveryKindParsesAndIndexesTheRest) {
    const struct {
        const char* what;
        const char* head;
        const char* open; // repeated, then the middle, then close repeated
        const char* middle;
        const char* close;
        const char* tail;
        int levels;
    } cases[] = {
        {"classes", "", "struct a{", "int m;", "};", "", 30000},
        {"namespaces", "", "namespace a{", "int m;", "}", "", 30000},
        {"extern blocks", "", "extern \"C\" {", "int m;", "}", "", 30000},
        {"anonymous unions", "", "union{", "int m;", "};", "", 30000},
        {"typedef structs", "", "typedef struct{", "int m;", "}t;", "", 30000},
        {"blocks in a function", "void f(){", "{", "int x;", "}", "}", 30000},
        {"lambdas in a function", "void f(){", "auto l=[](){", "", "};", "}", 30000},
        {"parentheses", "int x = ", "(", "1", ")", ";", 30000},
        {"template arguments", "", "A<", "int", ">", " x;", 30000},
        {"brace initialisers", "int x[] = ", "{", "1", "}", ";", 30000},
        {"conditional groups", "", "#if 1\n", "int m;\n", "#endif\n", "", 30000},
        {"a qualified class name", "struct ", "a::", "b{int m;};", "", "", 300000},
        {"a qualified namespace name", "namespace ", "a::", "b{int m;}", "", "", 300000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "int before;\n";
        text += c.head;
        for (int i = 0; i < c.levels; ++i)
            text += c.open;
        text += c.middle;
        for (int i = 0; i < c.levels; ++i)
            text += c.close;
        text += c.tail;
        text += "\nint after;\n";
        int h = ParseFile(dir.Write("deep.cpp", text));
        ASSERT_GT(h, 0);
        const std::string tree = Tree(h);
        EXPECT_TRUE(tree.starts_with("before$")) << tree.substr(0, 200);
        EXPECT_NE(tree.find("\nafter$"), std::string::npos);
        ASSERT_NE(api.GetScopeEntries(h), nullptr);
        const char* project = api.GetProjectEntriesOfFile(h);
        ASSERT_NE(project, nullptr);
        EXPECT_NE(std::string(project).find("after$"), std::string::npos);
        char buffer[256];
        api.GetMembersByHostName(h, "a;", 2, 5, buffer, sizeof buffer);
    }

    // Never closed: the nest takes the rest of the file. The scopes real code has are kept, the deeper ones cut.
    std::string open = "int before;\n";
    for (int i = 0; i < 30000; ++i)
        open += "struct a{";
    int h = ParseFile(dir.Write("open.cpp", open));
    ASSERT_GT(h, 0);
    const std::string tree = Tree(h);
    EXPECT_TRUE(tree.starts_with("before$"));
    EXPECT_NE(tree.find("\n" + std::string(MaxScopeDepth, '\t') + "a$"), std::string::npos);
    EXPECT_EQ(tree.find("\n" + std::string(MaxScopeDepth + 1, '\t')), std::string::npos);
}

TEST_F(SymparseApi, AnswersNeverWritePastTheCallersBuffer) {
    int h = ParseFile(dir.Write("big.cpp", ManyMembers(300)));
    ASSERT_GT(h, 0);
    std::vector<char> full(61440);
    int all = api.GetMembersByHostName(h, "big;", 305, 5, full.data(), 61440);
    EXPECT_EQ(all, 300);

    // A small buffer takes the whole records that fit, NUL-terminated, and the count says how many.
    std::vector<char> small(120, '#');
    int some = api.GetMembersByHostName(h, "big;", 305, 5, small.data(), 100);
    EXPECT_GT(some, 0);
    EXPECT_LT(some, 300);
    EXPECT_EQ(small[100], '#');
    std::string got(small.data());
    EXPECT_LT(got.size(), 100u);
    EXPECT_TRUE(got.ends_with("$`"));
    EXPECT_EQ(got, std::string(full.data(), got.size()));
    EXPECT_EQ(api.GetMembersByHostName(h, "big;", 305, 5, small.data(), 0), 0);
    EXPECT_EQ(small[100], '#');
    EXPECT_EQ(api.GetMembersByHostName(h, "big;", 305, 5, nullptr, 100), 0);

    // The declaration text is cut to the buffer.
    char tiny[8];
    int entry = 0, kind = 0;
    api.GetRecentEntryText(h, "big", 304, 9, tiny, 8, &entry, &kind);
    EXPECT_EQ(std::strlen(tiny), 7u);
    EXPECT_GT(entry, 0);

    // A file name that does not fit is no answer, not a cut name.
    std::string header = dir.Write("a_rather_long_header_name.h", "int x;\n");
    int m = ParseFile(dir.Write("m.cpp", "#include \"a_rather_long_header_name.h\"\n"));
    api.GetRecentEntryText(m, "a_rather_long_header_name", 1, 12, tiny, 8, &entry, &kind);
    ASSERT_GT(entry, 0);
    char name[16];
    EXPECT_EQ(api.FindDefinition(0, entry, "a_rather_long_header_name", name, 16), 0);
    std::vector<char> big(10240);
    EXPECT_EQ(api.FindDefinition(0, entry, "a_rather_long_header_name", big.data(), 10240), 65535);
    EXPECT_EQ(std::string(big.data()), header);
    EXPECT_EQ(api.FindDefinition(0, entry, "x", nullptr, 10240), -1);
}

// A large file's entries and texts are kept in blocks: every entry, on either side of a block's end, keeps its
// own place and text, and a text longer than a block comes back whole.
TEST_F(SymparseApi, EveryEntryOfALargeFileKeepsItsPlaceAndText) {
    const int count = 5000;
    const std::string longName = "parameter_with_a_name_as_long_as_a_sentence_";
    std::string params = "(int " + longName + "0";
    for (int i = 1; params.size() < 70000; ++i)
        params += ", int " + longName + std::to_string(i);
    params += ")";
    std::string text = ManyMembers(count) + "void wide" + params + ";\n";
    int h = ParseFile(dir.Write("large.cpp", text));
    ASSERT_GT(h, 0);

    int seen = 0;
    for (const std::string& line : SplitLines(Tree(h))) {
        if (!line.starts_with("\tmember"))
            continue;
        int number = std::atoi(line.c_str() + 7);
        int entry = std::atoi(line.c_str() + line.find('$') + 1);
        int at = 0, column = 0;
        api.GetLineColumn(entry, &at, &column, 0);
        ASSERT_EQ(at, number + 2) << line;
        ASSERT_EQ(std::string(api.GetEntryText(entry, 0)), "int member" + std::to_string(number));
        ++seen;
    }
    EXPECT_EQ(seen, count);

    std::vector<char> lists(131072);
    ASSERT_EQ(api.GetParametersByFuncName(h, "", "wide", count + 8, 1, lists.data(), 131072), 1);
    EXPECT_TRUE(std::string(lists.data()) == params + "$`");
}

TEST_F(SymparseApi, TheChosenTokenRanksFirst) {
    int h = ParseFile(dir.Write("r.cpp", "int DrawA();\nint DrawB();\nint DrawCircle();\nint drawLower;\n"
                                         "void f() {\n    int Drawn = 0;\n}\n"));
    char buffer[1024];
    ASSERT_EQ(api.GetRecentTokens(h, "Dra", 6, 20, 10, buffer, 1024), 5);
    // A local of the block comes first, names in the typed case before the others.
    EXPECT_TRUE(std::string(buffer).starts_with("15$Drawn$")) << buffer;
    EXPECT_NE(std::string(buffer).find("15$drawLower$"), std::string::npos);
    api.ResortRecentToken(EntryOf(h, "DrawCircle"), "DrawCircle");
    ASSERT_EQ(api.GetRecentTokens(h, "Dra", 6, 20, 2, buffer, 1024), 2);
    EXPECT_TRUE(std::string(buffer).starts_with("13$DrawCircle$")) << buffer;
    api.ResortRecentToken(0, "DrawB");
    ASSERT_EQ(api.GetRecentTokens(h, "Dra", 6, 20, 1, buffer, 1024), 1);
    EXPECT_TRUE(std::string(buffer).starts_with("13$DrawB$")) << buffer;
    EXPECT_EQ(api.GetRecentTokens(h, "Dra", 6, 20, 0, buffer, 1024), 0);
}

TEST_F(SymparseApi, IncludeDepthDecidesWhetherHeaderTypesAreKnown) {
    dir.Write("inc/types.h", "struct Pair { int first; int second; };\n");
    std::string file = dir.Write("use.cpp", "#include <types.h>\nvoid f() {\n    Pair p;\n    p.first = 1;\n}\n");
    char buffer[1024];
    // Without the folder (or with depth 0) the header stays unknown.
    int h = ParseFile(file, 0);
    EXPECT_EQ(api.GetMembersByHostName(h, "p;", 4, 5, buffer, 1024), 0);
    int option = api.NewOption();
    api.SetOption(option, 0, 1);
    api.AddPath(option, (dir / "inc\\").c_str());
    ASSERT_EQ(api.Parse(file.c_str(), option, 1), h);
    api.DeleteOption(option);
    EXPECT_EQ(api.GetMembersByHostName(h, "p;", 4, 5, buffer, 1024), 2);
    EXPECT_NE(std::string(buffer).find("$first$"), std::string::npos);
    std::vector<char> deps(10240);
    api.GetFileDependency(file.c_str(), deps.data(), 10240);
    EXPECT_EQ(std::string(deps.data()), dir / "inc/types.h" + "$`");
}

TEST_F(SymparseApi, ClearAllSymbolsForgetsEverythingButTheHandles) {
    std::string file = dir.Write("c.cpp", "int value;\n");
    int h = ParseFile(file);
    int entry = EntryOf(h, "value");
    ASSERT_GT(entry, 0);
    api.ClearAllSymbols();
    EXPECT_EQ(api.GetSerializedEntries(h, 0), nullptr);
    EXPECT_EQ(api.GetAllScopeEntries(1), nullptr);
    EXPECT_EQ(api.GetDisplayType(entry), -1);
    EXPECT_EQ(ParseFile(file), h);
    EXPECT_NE(EntryOf(h, "value"), 0);
}

TEST_F(SymparseApi, TheStopWordEndsAParseWithoutTouchingWhatIsKnown) {
    std::string file = dir.Write("s.cpp", ManyMembers(2000));
    int h = ParseFile(file);
    ASSERT_GT(h, 0);
    std::string before = Tree(h);
    dir.Write("s.cpp~", "int replaced;\n" + ManyMembers(2000));
    stop = 1;
    EXPECT_EQ(ParseFile(file), 0);
    EXPECT_EQ(Tree(h), before);
    stop = 0;
    EXPECT_EQ(ParseFile(file), h);
    EXPECT_NE(Tree(h).find("replaced$"), std::string::npos);
}

// The parser thread parses (and makes options) while the main thread queries the same file, as the IDE does;
// the stop word then ends the parser thread's loop. Run under the sanitizers in CI.
TEST_F(SymparseApi, MainThreadQueriesWhileTheParserThreadParses) {
    std::string file = dir.Write("t.cpp", ManyMembers(400));
    int h = ParseFile(file);
    ASSERT_GT(h, 0);
    std::atomic<int> parses{0};
    std::thread parser([&] {
        while (__atomic_load_n(&stop, __ATOMIC_RELAXED) == 0) {
            int option = api.NewOption();
            api.SetOption(option, 0, 4);
            api.AddPath(option, "/nonexistent/");
            if (api.Parse(file.c_str(), option, 1) == h)
                ++parses;
            api.DeleteOption(option);
        }
    });
    std::vector<char> buffer(61440);
    int rounds = 0;
    while (parses.load() < 5 || rounds < 50) {
        ++rounds;
        const char* tree = api.GetSerializedEntries(h, rounds % 3);
        ASSERT_NE(tree, nullptr);
        std::string copy = tree;
        ASSERT_NE(copy.find("Big$"), std::string::npos);
        int entry = EntryOf(h, "member7");
        int line = 0, column = 0;
        api.GetLineColumn(entry, &line, &column, 1); // may have died meanwhile: -1 then
        EXPECT_TRUE(line == -1 || line == 9);
        EXPECT_EQ(api.GetMembersByHostName(h, "big;", 405, 5, buffer.data(), 61440), 400);
        int option = api.NewOption();
        api.AddPath(option, file.c_str());
        const char* project = api.GetProjectEntries(1, option);
        if (project) {
            EXPECT_NE(std::string(project).find("Big$"), std::string::npos);
        }
        api.GetProjectEntries(0, option);
        api.DeleteOption(option);
    }
    __atomic_store_n(&stop, 1, __ATOMIC_RELAXED);
    parser.join();
    EXPECT_GE(parses.load(), 5);
}

TEST_F(SymparseApi, ProjectEntriesWaitUntilEveryProjectSourceWasParsed) {
    std::string a = dir.Write("a.cpp", "int alpha();\n");
    std::string b = dir.Write("b.cpp", "int beta();\n");
    std::string notes = dir.Write("notes.txt", "not a source\n");
    std::string gone = dir / "gone.cpp";
    int option = api.NewOption();
    for (const std::string& f : {a, b, notes, gone})
        api.AddPath(option, f.c_str());
    ParseFile(a);
    EXPECT_EQ(api.GetProjectEntries(1, option), nullptr); // b.cpp not parsed yet
    api.GetProjectEntries(0, option);
    ParseFile(b);
    const char* text = api.GetProjectEntries(1, option);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text).find("alpha$") != std::string::npos, true);
    EXPECT_EQ(std::string(text).find("beta$") != std::string::npos, true);
    api.GetProjectEntries(0, option);
    EXPECT_EQ(api.IsProjectFile(b.c_str(), option), 1);
    EXPECT_EQ(api.IsProjectFile((dir / "other.cpp").c_str(), option), 0);
    api.DeleteOption(option);
}

// Places far into a large file are kept exactly: lines and columns beyond what two bytes hold, a declaration
// whose start lies lines before its name, and a local whose end is set when its block closes.
TEST_F(SymparseApi, EntriesKeepTheirPlacesFarIntoALargeFile) {
    std::string text;
    for (int i = 0; i < 70000; ++i)
        text += "//\n";
    text += "int" + std::string(70000, ' ') + "far_away;\n"; // line 70001
    text += "static\nint\nspread(int a,\n       int b)\n{\n    int local = a;\n}\n";
    int h = ParseFile(dir.Write("far.cpp", text));
    ASSERT_GT(h, 0);

    struct TPlace {
        const char* name;
        int line, column, startLine, startColumn, endLine, endColumn;
    };
    const TPlace places[] = {
        {"far_away", 70001, 70004, 70001, 1, 70001, 70013},
        {"spread", 70004, 1, 70002, 1, 70008, 2},
    };
    for (const TPlace& p : places) {
        int entry = EntryOf(h, p.name);
        ASSERT_GT(entry, 0) << p.name;
        int line = 0, column = 0, sl = 0, sc = 0, el = 0, ec = 0;
        api.GetLineColumn(entry, &line, &column, 0);
        api.GetEntryScope(h, entry, &sl, &sc, &el, &ec);
        EXPECT_EQ((std::vector<int>{line, column, sl, sc, el, ec}),
                  (std::vector<int>{p.line, p.column, p.startLine, p.startColumn, p.endLine, p.endColumn}))
            << p.name;
    }
    char buffer[1024];
    int local = 0, kind = 0;
    api.GetRecentEntryText(h, "local", 70007, 10, buffer, 1024, &local, &kind);
    ASSERT_GT(local, 0);
    EXPECT_STREQ(buffer, "int local");
    int sl = 0, sc = 0, el = 0, ec = 0;
    api.GetEntryScope(h, local, &sl, &sc, &el, &ec);
    EXPECT_EQ((std::vector<int>{sl, sc, el, ec}), (std::vector<int>{70007, 9, 70008, 2}));
}

// The entries of one name answer in the order their files were parsed: a file parsed again puts its own last,
// and after ClearAllSymbols only what is parsed again is known, in the new order.
TEST_F(SymparseApi, EntriesOfOneNameAnswerInTheOrderTheirFilesWereParsed) {
    std::map<std::string, std::string> files;
    for (const char* name : {"a.cpp", "b.cpp", "c.cpp"})
        files[name] = dir.Write(name, "int shared;\n");
    auto order = [&]() {
        int option = api.NewOption();
        std::vector<char> buffer(10240);
        int count = api.FindProjectDefinition("shared", 0, nullptr, buffer.data(), 10240, option);
        api.DeleteOption(option);
        std::string names;
        for (const std::string& record : SplitRecords(buffer.data()))
            names += ExtractFileName(record.substr(3, record.find('$', 3) - 3));
        return std::to_string(count) + " " + names;
    };
    for (const char* name : {"a.cpp", "b.cpp", "c.cpp"})
        ASSERT_GT(ParseFile(files[name]), 0);
    EXPECT_EQ(order(), "3 a.cppb.cppc.cpp");
    dir.Write("b.cpp", "\nint shared;\n");
    ASSERT_GT(ParseFile(files["b.cpp"]), 0);
    EXPECT_EQ(order(), "3 a.cppc.cppb.cpp");
    api.ClearAllSymbols();
    ASSERT_GT(ParseFile(files["c.cpp"]), 0);
    ASSERT_GT(ParseFile(files["a.cpp"]), 0);
    EXPECT_EQ(order(), "2 c.cppa.cpp");
}

// Queries about places read the text of the file's last parse (the library keeps it packed), and Find References
// reads every file's: a large one, one with a character of two bytes before the word, one without the word.
TEST_F(SymparseApi, QueriesReadTheTextOfTheLastParse) {
    std::string file = dir.Write("f.cpp", "int alpha;\nint beta;\n");
    int h = ParseFile(file);
    ASSERT_GT(h, 0);
    EXPECT_EQ(api.FindSymbol(h, 1, 5, 5), SYMPARSE_CLASS_VARIABLE);
    dir.Write("f.cpp", "struct alpha {};\nint gamma;\n");
    ASSERT_EQ(ParseFile(file), h);
    EXPECT_EQ(api.FindSymbol(h, 1, 8, 5), SYMPARSE_CLASS_TYPE);
    EXPECT_EQ(api.FindSymbol(h, 1, 5, 5), SYMPARSE_CLASS_NONE);
    EXPECT_EQ(api.FindSymbol(h, 2, 5, 5), SYMPARSE_CLASS_VARIABLE);

    int u = ParseFile(dir.Write("u.cpp", "/* \xc3\xa9 */ int alpha_ref = 1;\n"));
    std::string big(100000, '\n');
    ParseFile(dir.Write("big.cpp", big + "int x = alpha_ref;\n"));
    ParseFile(dir.Write("none.cpp", "int other;\n"));
    int entry = EntryOf(u, "alpha_ref");
    ASSERT_GT(entry, 0);
    std::vector<char> buffer(10240);
    ASSERT_EQ(api.FindReference(0, entry, "alpha_ref", buffer.data(), 10240), 2);
    EXPECT_EQ(std::string(buffer.data()), "15$" + dir / "u.cpp" + "$1$13$/* \xc3\xa9 */ int alpha_ref = 1;$`15$" +
                                              dir / "big.cpp" + "$100001$9$int x = alpha_ref;$`");
}

// The tokens kept for queries about a file's places go when the file is parsed again, so that a large file's never
// stand beside its new text's during the parse; a parse of another file keeps them, and the queries still answer.
TEST(SymparseIndex, AFilesKeptTokensGoWhenItIsParsedAgain) {
    TTempDir dir;
    const std::string a = dir.Write("a.c", "int counter;\nint main(void) {\n    return counter;\n}\n");
    const std::string b = dir.Write("b.c", "int other;\n");
    TSymbolIndex& index = TSymbolIndex::Instance();
    int stop = 0;
    index.Init(&stop);
    const int option = index.NewOption();
    const int h = index.Parse(a, option);
    ASSERT_GT(h, 0);
    EXPECT_EQ(index.KeptTokenBytes(), 0u);
    EXPECT_EQ(index.FindSymbolClass(h, 3, 12, 7), SYMPARSE_CLASS_VARIABLE);
    const size_t kept = index.KeptTokenBytes();
    EXPECT_GT(kept, 0u);
    ASSERT_GT(index.Parse(b, option), 0);
    EXPECT_EQ(index.KeptTokenBytes(), kept);
    dir.Write("a.c", "int counter;\nint main(void) {\n    return  counter;\n}\n");
    ASSERT_EQ(index.Parse(a, option), h);
    EXPECT_EQ(index.KeptTokenBytes(), 0u);
    EXPECT_EQ(index.FindSymbolClass(h, 3, 13, 7), SYMPARSE_CLASS_VARIABLE);
    EXPECT_EQ(index.FindSymbolClass(h, 3, 12, 7), SYMPARSE_CLASS_NONE);
    EXPECT_GT(index.KeptTokenBytes(), 0u);
    index.DeleteOption(option);
    index.Destroy();
}

// A name that many project files hold (a method of every file's class, an enum constant of every file's enum)
// is found under its host only, follows its file's new parse, and is not found in a file outside the project.
TEST_F(SymparseApi, ProjectDefinitionsOfACommonNameFollowHostsAndNewParses) {
    auto unit = [&](int i, const std::string& lead) {
        const std::string n = std::to_string(i);
        return dir.Write("unit" + n + ".cpp", lead + "struct Box" + n + " { int Area(); };\nint Box" + n +
                                                  "::Area() { return " + n + "; }\nenum Color" + n + " { Red };\n");
    };
    int option = api.NewOption();
    for (int i = 0; i < 100; ++i)
        api.AddPath(option, unit(i, "").c_str());
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(ParseFile(dir / ("unit" + std::to_string(i) + ".cpp")), 0);
    const std::string outside =
        dir.Write("outside.cpp", "struct Box7 { int Area(); };\nint Box7::Area() { return 0; }\n");
    ASSERT_NE(ParseFile(outside), 0);
    // "file:line" of each record.
    auto find = [&](const char* name, const char* host) {
        std::vector<char> buffer(10240);
        std::vector<std::string> places;
        if (api.FindProjectDefinition(name, 0, host, buffer.data(), 10240, option) > 0)
            for (std::string_view rest = buffer.data(); rest.find("$`") != std::string_view::npos;) {
                const std::string_view record = rest.substr(0, rest.find("$`"));
                rest.remove_prefix(record.size() + 2);
                const size_t file = record.find('$') + 1, line = record.find('$', file) + 1;
                places.push_back(
                    std::filesystem::path(std::string(record.substr(file, line - 1 - file))).filename().string() + ":" +
                    std::string(record.substr(line, record.find('$', line) - line)));
            }
        return places;
    };
    for (int round = 0; round < 2; ++round) { // the second round asks what the first one grouped
        EXPECT_EQ(find("Area", "Box7"), std::vector<std::string>{"unit7.cpp:2"});
        EXPECT_EQ(find("Area", "Box42"), std::vector<std::string>{"unit42.cpp:2"});
        EXPECT_EQ(find("Red", "Color9"), std::vector<std::string>{"unit9.cpp:3"});
    }
    EXPECT_TRUE(find("Area", "Box100").empty());
    unit(42, "\n\n");
    ASSERT_NE(ParseFile(dir / "unit42.cpp"), 0);
    EXPECT_EQ(find("Area", "Box42"), std::vector<std::string>{"unit42.cpp:4"});
    dir.Write("unit9.cpp", "int nothing;\n");
    ASSERT_NE(ParseFile(dir / "unit9.cpp"), 0);
    EXPECT_TRUE(find("Red", "Color9").empty());
    EXPECT_TRUE(find("Area", "Box9").empty());
    api.DeleteOption(option);
}

// Preprocessor and literal edge cases reach the scanner as the right tokens.

TEST(SymparseTokenizer, ConditionalGroupsAndLiterals) {
    struct TCase {
        const char* text;
        const char* tokens; // joined with single blanks
    };
    const TCase cases[] = {
        {"#if 0\nint a;\n#else\nint b;\n#endif\n", "int b ;"},
        {"#if 0\n#if 1\nint a;\n#endif\nint c;\n#endif\nint d;", "int d ;"},
        {"#ifdef X\nint a;\n#elif Y\nint b;\n#else\nint c;\n#endif\n", "int a ;"},
        {"#if 0\nint a;\n#elif 1\nint b;\n#else\nint c;\n#endif\n", "int b ;"},
        {"#endif\n#else\nint stray;\n", "int stray ;"},
        {"auto s = R\"x(a)\" \n )x\"; int after;", "auto s = R\"x(a)\" \n )x\" ; int after ;"},
        {"char c = 'unterminated\nint next;", "char c = 'unterminated int next ;"},
        {"int a; /* never closed\nint b;", "int a ;"},
        {"#define LONG 1 \\\n  + 2\nint x;", "int x ;"},
        {"a->b::c...d<<=e>>f", "a -> b :: c ... d <<= e > > f"},
        {"x = .5e+3f + 0x1p-2;", "x = .5e+3f + 0x1p-2 ;"},
    };
    for (const TCase& c : cases) {
        TTokenizedText out;
        std::string text = c.text;
        Tokenize(text, out, nullptr);
        std::string joined;
        for (const TToken& t : out.tokens)
            joined += (joined.empty() ? "" : " ") + std::string(TokenText(text, t));
        EXPECT_EQ(joined, c.tokens) << c.text;
    }
    TTokenizedText out;
    std::string text = "#define LONG(a,  b) a + \\\n  b // note\n\tint x;";
    Tokenize(text, out, nullptr);
    ASSERT_EQ(out.directives.size(), 1u);
    EXPECT_EQ(out.directives[0].name, "LONG");
    EXPECT_EQ(out.directives[0].params, "(a, b)");
    EXPECT_EQ(out.directives[0].body, "a +    b"); // the continuation becomes one blank
    ASSERT_EQ(out.tokens.size(), 3u);
    EXPECT_EQ(out.tokens[0].line, 3u);
    EXPECT_EQ(out.tokens[0].column, 2u); // a tab counts one column

    // Columns count characters: the two bytes of "\xc3\xa9" are one column.
    text = "/* \xc3\xa9 */ int x; s = \"\xc3\xa9\xc3\xa9\"; y";
    Tokenize(text, out, nullptr);
    ASSERT_EQ(out.tokens.size(), 8u);
    EXPECT_EQ(out.tokens[0].column, 9u);
    EXPECT_EQ(out.tokens[7].column, 26u);
}

// The IDE frees the library at the end; a library that stayed mapped would keep its state into a reload.
TEST(SymparseLibrary, UnloadsCompletelyAndReloadsClean) {
    TTempDir dir;
    std::string file = dir.Write("u.cpp", "struct Kept { int a; };\n");
    for (int round = 0; round < 2; ++round) {
        TDynamicLibrary lib;
        TApi api{};
        std::string error;
        ASSERT_TRUE(lib.Load(QV_SYMPARSE_LIB)) << lib.Error();
        ASSERT_TRUE(BindAll(lib, api, error)) << error;
        int stop = 0;
        api.InitSymParseDll(&stop, 0);
        // A fresh library knows no file yet: the first handle is 1 in both rounds.
        EXPECT_EQ(api.GetSerializedEntries(1, 0), nullptr);
        int option = api.NewOption();
        EXPECT_EQ(api.Parse(file.c_str(), option, 1), 1);
        api.DeleteOption(option);
        EXPECT_NE(std::string(api.GetSerializedEntries(1, 0)).find("Kept$"), std::string::npos);
        api.DestroySymParseDll();
        ASSERT_TRUE(lib.Free()) << lib.Error();
        EXPECT_EQ(dlopen(QV_SYMPARSE_LIB, RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}
