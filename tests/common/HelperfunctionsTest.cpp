/*
 * Checks the helpers for file filters, paths, folder listings, text scanning and dialogs, mostly
 * with tables of inputs and results. Tests that need real files write them into a TTempDir first
 * and then call the helper on that folder. Dialog tests queue their answers in a
 * TScriptedPromptService, which a TPromptServiceScope puts in force, and afterwards read what the
 * helper asked for. The text helpers count positions from 1, so 0 is free to mean that nothing was
 * found.
 */
#include "Helperfunctions.h"

#include "Language.h"
#include "PromptService.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Takes a copy, so the caller's list keeps its order. The listings are compared sorted because a
// file system promises no order for a folder's entries.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// Case is ignored on both sides, and only the part after the last dot counts: a.tar.gz has the
// extension gz, which is not the word targz. The pieces * and *.* also take names that have no
// extension.
TEST(MatchFileFilter, Table) {
    struct TCase {
        const char* name;
        const char* filter;
        bool match;
    } cases[] = {
        {"main.CPP", "*.c;*.cpp", true},
        {"main.h", "*.c; *.h", false}, // the second piece keeps its blank
        {"notes.md", "*.txt;*", true},
        {"Makefile", "*.c;*.h", false},
        {"Makefile", "*", true},
        {"Makefile", "*.*", true},
        {"a.tar.gz", "*.tar.gz", false}, // the piece gives the word "targz"
        {"a.targz", "*.tar.gz", true},
        {"dir.d/file", "*.d", false}, // the extension is the file name's, not the folder's
        {"x.c", "", false},
        {"x.c", ";;", false},
        {"x.C", "c", true}, // a bare word is an extension too
        {"/src/prog.cxx", "*.cc;*.cxx", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MatchFileFilter(c.name, c.filter), c.match) << c.name << " / " << c.filter;
}

// A ".." too many is dropped at a root, which has no parent, but kept in a relative path:
// /a/../../b gives /b, while a/../../b gives ../b.
TEST(NormalizePath, KeepsRootAndCleans) {
    struct TCase {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:/x/./y//../z/", "C:/x/z"},
        {"C:\\a\\.\\b\\..\\c\\", "C:/a/c"},
        {"/dir/file", "/dir/file"},
        {"//server/share", "/server/share"},
        {"/a/../../b", "/b"},
        {"a/../../b", "../b"},
        {"./", ""},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
}

TEST(PathsDiffer, ResolvesBeforeComparing) {
    TTempDir dir;
    std::string file = dir.Write("sub/x.txt", "x");
    EXPECT_FALSE(PathsDiffer(file, dir / "sub/../sub/./x.txt"));
    // The same file reached through a link must count as equal, which comparing the cleaned texts
    // alone would miss.
    std::filesystem::create_symlink(dir.path / "sub", dir.path / "link");
    EXPECT_FALSE(PathsDiffer(file, dir / "link/x.txt"));
    EXPECT_TRUE(PathsDiffer(file, dir / "sub/X.txt"));        // names are case-sensitive here
    EXPECT_FALSE(PathsDiffer(dir / "a/../b.c", dir / "b.c")); // missing files compare cleaned
}

TEST(ListFiles, RecursesAndStops) {
    TTempDir dir;
    dir.Write("a.c", "");
    dir.Write(".hidden", "");
    dir.Write("sub/b.c", "");
    dir.Write("sub/deeper/c.c", "");
    // The link leads back to a folder above it. Following it would list b.c again under loop, so
    // the expected list below holds b.c just once.
    std::filesystem::create_directory_symlink(dir.path / "sub", dir.path / "sub/deeper/loop");

    std::vector<std::string> flat;
    ListFiles(flat, dir.path.string(), false);
    EXPECT_EQ(Sorted(flat), (std::vector<std::string>{dir / ".hidden", dir / "a.c"}));

    // The entry already in the list shows that ListFiles appends and does not clear.
    std::vector<std::string> all{"kept"};
    ListFiles(all, dir.path.string(), true);
    EXPECT_EQ(Sorted(all), (std::vector<std::string>{dir / ".hidden", dir / "a.c", dir / "sub/b.c",
                                                     dir / "sub/deeper/c.c", "kept"}));

    // The flag is set before the call; the check leaves room for one file added before the flag is
    // looked at.
    std::atomic<bool> stop{true};
    std::vector<std::string> stopped;
    ListFiles(stopped, dir.path.string(), true, &stop);
    EXPECT_LE(stopped.size(), 1u);

    std::vector<std::string> none;
    ListFiles(none, dir / "missing", true);
    EXPECT_TRUE(none.empty());
}

TEST(ListFolders, SelfFirstThenSubfolders) {
    TTempDir dir;
    dir.Write("one/two/f", "");
    dir.Write("three/f", "");
    std::vector<std::string> flat;
    ListFolders(flat, dir.path.string(), false);
    EXPECT_EQ(flat, (std::vector<std::string>{dir.path.string()}));
    std::vector<std::string> all;
    ListFolders(all, dir.path.string(), true);
    ASSERT_FALSE(all.empty());
    // Checked before sorting, since the folder itself must come first; the order of the subfolders
    // is left open.
    EXPECT_EQ(all.front(), dir.path.string());
    EXPECT_EQ(Sorted(all), Sorted({dir.path.string(), dir / "one", dir / "one/two", dir / "three"}));
}

TEST(ReadTextUpToNul, StopsAtNulAndKeepsOutOnFailure) {
    TTempDir dir;
    std::string out = "old";
    // The length 5 is needed: without it the std::string would end at the NUL and the file would
    // hold only "ab".
    EXPECT_TRUE(ReadTextUpToNul(out, dir.Write("f", std::string("ab\0cd", 5))));
    EXPECT_EQ(out, "ab");
    out = "old";
    EXPECT_FALSE(ReadTextUpToNul(out, dir / "missing"));
    // A folder cannot be read as text, so it fails like a missing file, and neither failure may
    // touch out.
    EXPECT_FALSE(ReadTextUpToNul(out, dir.path.string()));
    EXPECT_EQ(out, "old");
}

TEST(ContainsAnyChar, RefusedNameCharacters) {
    const char* fileChars = "/\\:*?<>|()\"";
    EXPECT_TRUE(ContainsAnyChar("a(b", fileChars));
    EXPECT_TRUE(ContainsAnyChar("x\"", fileChars));
    EXPECT_FALSE(ContainsAnyChar("plain_name.c", fileChars));
    EXPECT_FALSE(ContainsAnyChar("", fileChars));
}

TEST(ScanConfigFiles, ListsOnlyCompleteFirstLines) {
    TTempDir dir;
    dir.Write("gcc.cfg", "<Builder name=\"GCC\" type=\"MinGW\" version=\"1.0\">\r\n</Builder>\r\n");
    dir.Write("deep.CFG", "<Builder name=\"Deep\" type=\"VC\">\n");
    // Only the folder itself: a listed name is exactly folder/<name>.cfg.
    dir.Write("sub/below.cfg", "<Builder name=\"Below\" type=\"VC\">\n");
    // The type stands on the second line here, and only the first line is looked at.
    dir.Write("notype.cfg", "<Builder name=\"NoType\">\n<x type=\"late\"/>\n");
    dir.Write("unclosed.cfg", "<Builder name=\"Open type=\"x\n");
    dir.Write("empty.cfg", "");
    dir.Write("emptyname.cfg", "<Builder name=\"\" type=\"x\">\n");
    dir.Write("other.txt", "<Builder name=\"Txt\" type=\"x\">\n");

    // Both lists start with an old entry to show that ScanConfigFiles replaces their contents,
    // unlike ListFiles.
    std::vector<std::string> display{"stale"}, paths{"stale"};
    ScanConfigFiles(display, paths, dir.path.string(), false);
    ASSERT_EQ(paths.size(), 2u);
    // The two lists belong together by index. They are paired before sorting, because sorting each
    // alone could match a path with another file's name.
    std::vector<std::pair<std::string, std::string>> got;
    for (size_t i = 0; i < paths.size(); ++i)
        got.emplace_back(paths[i], display[i]);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got[0], std::make_pair(dir / "deep.CFG", std::string("Deep(VC)")));
    EXPECT_EQ(got[1], std::make_pair(dir / "gcc.cfg", std::string("GCC(MinGW)")));

    // With the last argument true the display name comes without the type in parentheses.
    ScanConfigFiles(display, paths, dir.path.string(), true);
    EXPECT_EQ(Sorted(display), (std::vector<std::string>{"Deep", "GCC"}));
}

TEST(GetFileStats, CountsLineFeedsAndFormatsSize) {
    TTempDir dir;
    std::string size = "keep", date = "keep";
    EXPECT_EQ(GetFileStats(dir / "missing", size, date), -1);
    EXPECT_EQ(size, "keep");

    EXPECT_EQ(GetFileStats(dir.Write("empty", ""), size, date), 0);
    EXPECT_EQ(size, "0");
    EXPECT_FALSE(date.empty());
    EXPECT_EQ(GetFileStats(dir.Write("three", "a\nb\nc\n"), size, date), 3);
    // Line feeds are counted, not lines, so a last line without one adds nothing.
    EXPECT_EQ(GetFileStats(dir.Write("two", "a\nb\nc"), size, date), 2);
    // Counting ends at the NUL: of the three line feeds in these five bytes only the first is
    // counted.
    EXPECT_EQ(GetFileStats(dir.Write("nul", std::string("a\n\0\n\n", 5)), size, date), 1);

    EXPECT_EQ(GetFileStats(dir.Write("big", std::string(1234567, 'x')), size, date), 0);
    // Seven digits and two separators make 9. The checks below step over index 1, where the first
    // separator stands, so any one-byte separator passes.
    EXPECT_EQ(size.size(), 9u); // 1,234,567 with the locale's separator
    EXPECT_EQ(size.substr(0, 1), "1");
    EXPECT_EQ(size.substr(2, 3), "234");
}

TEST(FillStringChars, FillsInsideTheTextOnly) {
    std::string text = "abcdef";
    // The start counts from 1: start 2 and length 3 cover b, c and d.
    FillStringChars(text, 2, 3, ' ');
    EXPECT_EQ(text, "a   ef");
    // The length is cut at the end of the text: from position 5 only two characters are left to
    // fill.
    FillStringChars(text, 5, 10, '-');
    EXPECT_EQ(text, "a   --");
    // Position 0 lies before the text but still uses up one of the two, so only the first
    // character changes.
    FillStringChars(text, 0, 2, '*');
    EXPECT_EQ(text, "*   --");
}

TEST(IdentChars, AsciiOnly) {
    EXPECT_FALSE(IsIdentStart('7'));
    EXPECT_TRUE(IsIdentChar('7'));
    EXPECT_TRUE(IsIdentStart('_'));
    // Where char is signed this value is negative, so it must not be used directly as a table
    // index or passed to the <cctype> functions.
    EXPECT_FALSE(IsIdentChar(static_cast<char>(0xE9)));
    EXPECT_FALSE(IsIdentChar('$'));
}

TEST(FindWholeWord, OnlyTheFirstOccurrenceCounts) {
    struct TCase {
        const char* text;
        const char* word;
        int result;
    } cases[] = {
        {"int2x = x;", "x", 5}, // a digit before the word does not reject it
        {"max(x)", "x", 0},     // the first x is inside max; the later one is not looked at
        {"x", "x", 1},          {"a x", "x", 3}, {"xy", "x", 0}, {"x1", "x", 0},
        {"(x)", "x", 2},        {"abc", "", 0},  {"", "x", 0},   {"Count", "count", 0}, // case counts
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FindWholeWord(c.text, c.word), c.result) << c.text << " / " << c.word;
}

TEST(FindMatchingParen, FromStart) {
    int start = 1;
    // The result is the length of the bracketed part with both parentheses, here the 8 characters
    // of "(a, (b))", and start moves to the opening one, counted from 1.
    EXPECT_EQ(FindMatchingParen("f(a, (b)) + c", start), 8);
    EXPECT_EQ(start, 2);
    start = 1;
    // With no match the result is 0, yet start has already moved to the parenthesis.
    EXPECT_EQ(FindMatchingParen("f(a, (b) + c", start), 0);
    EXPECT_EQ(start, 2);
    start = 1;
    EXPECT_EQ(FindMatchingParen(") f(x)", start), 0); // the early ')' spoils the count
    // Starts outside the text, 0 and 9 for three characters, give 0.
    start = 0;
    EXPECT_EQ(FindMatchingParen("(x)", start), 0);
    start = 9;
    EXPECT_EQ(FindMatchingParen("(x)", start), 0);
    start = 4;
    EXPECT_EQ(FindMatchingParen("(a)(bc)", start), 4);
    EXPECT_EQ(start, 4);
}

TEST(Pickers, GoThroughThePromptService) {
    TScriptedPromptService prompts;
    TPromptServiceScope scope(prompts);
    SetApplicationTitle("Quarvel 4.0");

    std::string folder = "/work/";
    // Answers are used up in the order they are queued; nullopt stands for a cancelled dialog,
    // which leaves folder as it was.
    prompts.AnswerFolder(std::nullopt).AnswerFolder("/chosen");
    EXPECT_FALSE(BrowseForFolder(folder));
    EXPECT_EQ(folder, "/work/");
    EXPECT_TRUE(BrowseForFolder(folder));
    EXPECT_EQ(folder, "/chosen");
    folder = "/";
    prompts.AnswerFolder(std::nullopt);
    BrowseForFolder(folder);
    // The dialog gets the folder without its trailing slash, except for the root, which would
    // otherwise become empty.
    EXPECT_EQ(prompts.folderStarts, (std::vector<std::string>{"/work", "/work", "/"}));

    std::string program = "gcc";
    prompts.AnswerFile("/usr/bin/gcc");
    EXPECT_TRUE(SelectExecutable(program, "/usr/bin"));
    EXPECT_EQ(program, "/usr/bin/gcc");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filter, "Executable files|*");
    EXPECT_EQ(prompts.fileRequests[0].initialFolder, "/usr/bin");

    prompts.Answer(IDNO);
    EXPECT_EQ(ShowMessageBox("Save?", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Quarvel 4.0");
    EXPECT_EQ(prompts.unexpected, 0);
}

TEST(ShowInfoMessage, TranslatedWhenALanguageIsLoaded) {
    TScriptedPromptService prompts;
    TPromptServiceScope scope(prompts);
    prompts.Answer(IDOK).Answer(IDCANCEL);
    EXPECT_EQ(ShowInfoMessage("Can't find it.", 76002, MB_OK), IDOK);
    TLanguage language(std::string(QV_FIXTURES_DIR) + "/lang/test.ini");
    CurrentLanguage = &language;
    EXPECT_EQ(ShowInfoMessage("Can't find it.", 76002, MB_OKCANCEL), IDCANCEL);
    // The global must be reset before language goes out of scope, or it would point to a destroyed
    // object in later tests.
    CurrentLanguage = nullptr;
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Can't find it.");
    // The entry's written backslash-n has become a line break, while %s stays because this call
    // formats nothing.
    EXPECT_EQ(prompts.shown[1].text, "Cannot open %s.\nPlease check it.");
    EXPECT_EQ(prompts.shown[1].flags, MB_OKCANCEL);
}
