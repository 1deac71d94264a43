// The highlighter-library bridge through real shared libraries: lazy loading with retry, the token kinds and
// symbol lookups of our C/C++ library, the definition file (names, lengths, colours, saving), misbehaving
// libraries, and the main window's lookups over an "hgl" folder.
#include "DynamicLibrary.h"
#include "HighlighterList.h"
#include "IniFile.h"
#include "Path.h"
#include "Process.h"
#include "Registry.h"
#include "SynDllSyn.h"
#include "SynEditModel.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

void CopyFile(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::remove(to);
    fs::copy_file(from, to);
}

// A definition and the real library side by side, as installed.
std::string InstallCpp(const TTempDir& dir, const std::string& name = "cpp") {
    CopyFile(QV_CPPHGL_DEFINITION, dir / ("hgl/" + name + ".hgl"));
    CopyFile(QV_CPPHGL_LIBRARY, dir / ("hgl/" + name + ".so"));
    return dir / ("hgl/" + name + ".hgl");
}

struct TToken {
    std::string text;
    int kind;
    int pos;
    bool operator==(const TToken&) const = default;
};

// Scans one line from the start state, or from the range set before when reset is false.
std::vector<TToken> LineTokens(TSynDllSyn& hl, const std::string& line, int index = 0, bool reset = true) {
    std::vector<TToken> out;
    if (reset)
        hl.ResetRange();
    hl.SetLine(line, index);
    for (int guard = 0; !hl.GetEol() && guard < 1000; ++guard) {
        out.push_back({hl.GetToken(), hl.GetTokenKind(), hl.GetTokenPos()});
        hl.Next();
    }
    return out;
}

std::string Kinds(TSynDllSyn& hl, const std::string& line, int index = 0, bool reset = true) {
    std::string out;
    for (const auto& t : LineTokens(hl, line, index, reset))
        out += (out.empty() ? "" : " ") + t.text + ":" + std::to_string(t.kind);
    return out;
}

// The symbol-lookup answers of a fake code-intelligence service: by the word's length.
std::vector<std::tuple<int, int, int>> lookups;
std::atomic<bool> recordLookups{true};
int FakeLookup(int line, int column, int length) {
    if (recordLookups)
        lookups.emplace_back(line, column, length);
    return length == 4 ? 1 : length == 5 ? 2 : length == 6 ? 3 : length == 7 ? 4 : 5;
}

} // namespace

TEST(DllHighlighter, MissingLibraryLoadsOnceItAppears) {
    TTempDir dir;
    const std::string hgl = dir.Write("hgl/cpp.hgl", "[File]\nFileExt=*.c\n");
    TSynDllSyn hl(hgl, nullptr);
    EXPECT_EQ(hl.DllFile(), dir / "hgl/cpp.so");
    EXPECT_EQ(hl.GetHighlighterName(), "");
    EXPECT_EQ(hl.EnsureLoaded(), nullptr);
    std::vector<std::string> names{"x"};
    EXPECT_EQ(hl.GetTokenKindNames(names), 0);
    EXPECT_TRUE(names.empty());
    // Unloaded, it scans nothing and hands out nothing.
    hl.SetLine("int x;", 0);
    EXPECT_TRUE(hl.GetEol());
    EXPECT_EQ(hl.GetTokenAttribute(), nullptr);
    EXPECT_EQ(hl.GetSampleSource(), "");
    EXPECT_EQ(hl.GetVersion(), 0);
    EXPECT_EQ(hl.AttrCount(), 0);

    CopyFile(QV_CPPHGL_LIBRARY, dir / "hgl/cpp.so");
    EXPECT_EQ(hl.EnsureLoaded(), &hl);
    EXPECT_EQ(hl.GetHighlighterName(), "C/C++");
    EXPECT_EQ(hl.GetVersion(), 0x0100);
    EXPECT_FALSE(hl.GetAuthor().empty());
    EXPECT_FALSE(hl.GetDescription().empty());
    // Loaded once: later uses make no second set of attributes.
    const int count = hl.AttrCount();
    hl.LoadDll();
    EXPECT_EQ(hl.AttrCount(), count);
}

TEST(DllHighlighter, BrokenLibrariesStayUnloadedAndAreTriedAgain) {
    for (const char* broken : {QV_ODD_NOEXPORT_LIB, QV_ODD_NULL_LIB, QV_ODD_SLOT_LIB}) {
        TTempDir dir;
        const std::string hgl = dir.Write("hgl/lang.hgl", "");
        CopyFile(broken, dir / "hgl/lang.so");
        TSynDllSyn hl(hgl, nullptr);
        EXPECT_EQ(hl.EnsureLoaded(), nullptr) << broken;
        EXPECT_EQ(hl.GetHighlighterName(), "");
        EXPECT_EQ(hl.EnsureLoaded(), nullptr);
        // The failed library was let go, so the one put in its place is really loaded.
        CopyFile(QV_CPPHGL_LIBRARY, dir / "hgl/lang.so");
        EXPECT_EQ(hl.GetHighlighterName(), "C/C++") << broken;
    }
}

TEST(DllHighlighter, ZeroKindsAndKindsOutOfRangeCannotCrash) {
    TTempDir dir;
    const std::string hgl = dir.Write("hgl/odd.hgl", "[Default0]\nForeground=255\n");
    CopyFile(QV_ODD_ZERO_LIB, dir / "hgl/odd.so");
    TSynDllSyn hl(hgl, nullptr);
    ASSERT_EQ(hl.EnsureLoaded(), &hl);
    EXPECT_EQ(hl.KindCount(), 0);
    ASSERT_EQ(hl.AttrCount(), 1); // only the extra attribute
    EXPECT_EQ(hl.Attribute(0)->Name(), "Default0");
    EXPECT_EQ(hl.Attribute(0)->Foreground(), 255);
    EXPECT_EQ(hl.Attribute(0)->Style(), fsItalic);
    EXPECT_EQ(hl.GetTokenKindAttribute(0), nullptr);
    // 'a' reports kind 0, 'z' 25, 'A' -32: all are painted with the one attribute there is.
    hl.SetLine("azA", 0);
    for (int i = 0; i < 3; ++i, hl.Next()) {
        ASSERT_FALSE(hl.GetEol());
        EXPECT_EQ(hl.GetTokenKind(), 0);
        EXPECT_EQ(hl.GetTokenAttribute(), hl.Attribute(0));
    }
    EXPECT_TRUE(hl.GetEol()); // only the low 8 bits of the answer count

    // An empty line reaches the library as an empty string, not as a null pointer.
    TDynamicLibrary same;
    ASSERT_TRUE(same.Load(hl.DllFile()));
    auto lastLine = same.Function<const char* (*)()>("OddLastLine");
    ASSERT_NE(lastLine, nullptr);
    hl.SetLine("", 3);
    EXPECT_STREQ(lastLine(), "");
    EXPECT_TRUE(hl.GetEol());
    // A zero byte inside a line does not cut the line short.
    hl.SetLine(std::string("a\0b", 3), 4);
    EXPECT_STREQ(lastLine(), "a\x01"
                             "b");
    EXPECT_EQ(hl.GetLanguageName(), "Odd");
}

TEST(DllHighlighter, TheControlTakesEachTokensTextFromItsOwnLine) {
    // A token's text is the line's own bytes at the token's position: the library is asked for the length alone, so
    // that a long token (a comment of megabytes) is never copied out of it.
    TTempDir dir;
    const std::string hgl = dir.Write("hgl/odd.hgl", "[Default0]\nForeground=255\n");
    CopyFile(QV_ODD_ZERO_LIB, dir / "hgl/odd.so");
    TSynDllSyn hl(hgl, nullptr);
    ASSERT_EQ(hl.EnsureLoaded(), &hl);
    TDynamicLibrary same;
    ASSERT_TRUE(same.Load(hl.DllFile()));
    auto copies = same.Function<int (*)()>("OddTokenCopies");
    ASSERT_NE(copies, nullptr);
    TSynEditModel model;
    model.SetHighlighter(&hl);
    model.SetText("abc\nxyz");
    const int before = copies();
    std::vector<TSynEditModel::TSynToken> tokens;
    model.GetLineTokens(2, tokens);
    EXPECT_EQ(copies(), before);
    const std::string_view line = model.LineText(2);
    ASSERT_EQ(tokens.size(), 3u);
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].Text, line.substr(i, 1));
        EXPECT_EQ(tokens[i].Text.data(), line.data() + i);
        EXPECT_EQ(tokens[i].Start, static_cast<int>(i) + 1);
        EXPECT_EQ(tokens[i].Length, 1);
    }
    model.SetHighlighter(nullptr);
}

TEST(DllHighlighter, OurLibraryTokenKinds) {
    TTempDir dir;
    TSynDllSyn hl(InstallCpp(dir), nullptr);
    ASSERT_NE(hl.EnsureLoaded(), nullptr);
    ASSERT_EQ(hl.KindCount(), 18);
    // Kind 13 is code: brackets in code carry it, brackets in comments, strings and characters do not. Kinds 0
    // to 3 (comment, string, character, number) are where code intelligence offers no help; "#inc" is not.
    EXPECT_EQ(Kinds(hl, "if (a[1]) f(\"(\", ')'); // (x)"),
              "if:4  :5 (:13 a:9 [:13 1:3 ]:13 ):13  :5 f:9 (:13 \"(\":1 ,:13  :5 ')':2 ):13 ;:13  :5 // (x):0");
    EXPECT_EQ(Kinds(hl, "#include <x.h> /* c"), "#include <x.h> :10 /* c:0");
    EXPECT_EQ(Kinds(hl, "#inc"), "#inc:10");
    EXPECT_EQ(Kinds(hl, "0x1F 017 1.5 42 @ printf nullptr"),
              "0x1F:7  :5 017:8  :5 1.5:6  :5 42:3  :5 @:11  :5 printf:14  :5 nullptr:4");
    // A UTF-8 name is an identifier; a byte that is no UTF-8 character stays illegal.
    EXPECT_EQ(Kinds(hl, "int größe = 1\xFF;"), "int:4  :5 größe:9  :5 =:13  :5 1:3 \xFF:11 ;:13");
    EXPECT_EQ(Kinds(hl, "asm { mov ax, 1 }"), "asm:4  :5 {:13  :5 mov:12  :5 ax:12 ,:12  :5 1:12  :5 }:13");
    // Ranges carry block comments from line to line.
    hl.ResetRange();
    hl.SetLine("a /* b", 0);
    while (!hl.GetEol())
        hl.Next();
    void* range = hl.GetRange();
    hl.SetRange(range);
    EXPECT_EQ(Kinds(hl, "c */ d", 1, false), "c */:0  :5 d:9");
    // Token positions are bytes.
    const auto tokens = LineTokens(hl, "\xC3\xA9 x");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2], (TToken{"x", 9, 3}));
    EXPECT_NE(hl.GetSampleSource().find("int main"), std::string::npos);
}

TEST(DllHighlighter, SymbolLookupThroughTheCell) {
    TTempDir dir;
    TSymbolLookupCell cell{nullptr};
    TSynDllSyn hl(InstallCpp(dir), &cell);
    ASSERT_NE(hl.EnsureLoaded(), nullptr);
    lookups.clear();
    // An empty cell: nobody is asked.
    EXPECT_EQ(Kinds(hl, "Type"), "Type:9");
    EXPECT_TRUE(lookups.empty());
    cell.store(FakeLookup);
    EXPECT_EQ(Kinds(hl, "  Type Funcs Macros Constan Plain int", 6),
              "  :5 Type:15  :5 Funcs:16  :5 Macros:18  :5 Constan:17  :5 Plain:16  :5 int:4");
    // Identifiers only, with line and column from 1 and the length; each token is asked once.
    ASSERT_EQ(lookups.size(), 5u);
    EXPECT_EQ(lookups[0], std::make_tuple(7, 3, 4));
    EXPECT_EQ(lookups[1], std::make_tuple(7, 8, 5));
    EXPECT_EQ(Kinds(hl, "Unknown_"), "Unknown_:9"); // the service's "cannot say" (5)
    // Macros are the extra kind: italic after the load, whatever the definition says.
    hl.SetLine("Macros", 0);
    EXPECT_EQ(hl.GetTokenAttribute(), hl.Attribute(18));
    EXPECT_TRUE(hl.GetTokenAttribute()->Style() & fsItalic);
    cell.store(nullptr);
    EXPECT_EQ(Kinds(hl, "Macros"), "Macros:9");
    // Nothing of a language goes to the settings store.
    EXPECT_TRUE(hl.SaveToRegistry(HKEY_CURRENT_USER, "\\Software\\X"));
    EXPECT_TRUE(hl.LoadFromRegistry(HKEY_CURRENT_USER, "\\Software\\X"));
}

TEST(DllHighlighter, TheCellMayChangeWhilePainting) {
    TTempDir dir;
    TSymbolLookupCell cell{nullptr};
    TSynDllSyn hl(InstallCpp(dir), &cell);
    ASSERT_NE(hl.EnsureLoaded(), nullptr);
    std::atomic<bool> stop{false};
    recordLookups = false;
    // The parser thread empties the cell before every parse and sets it after.
    std::thread parser([&] {
        while (!stop.load())
            cell.store(cell.load() ? nullptr : &FakeLookup);
    });
    int asked = 0, plain = 0;
    for (int i = 0; i < 20000; ++i) {
        hl.ResetRange();
        hl.SetLine("Type", i);
        const int kind = hl.GetTokenKind();
        asked += kind == 15;
        plain += kind == 9;
    }
    stop = true;
    parser.join();
    recordLookups = true;
    EXPECT_EQ(asked + plain, 20000);
}

TEST(DllHighlighter, DefinitionFileNamesLimitsAndColours) {
    TTempDir dir;
    const std::string longName(40, 'n');
    const std::string longExt = "*.a1;*.a2;*.a3;*.a4;*.a5;*.a6;*.a7;*.a8;*.a9;*.b1;*.b2;*.b3;*.b4;*.b5";
    std::string longFilter = "Many|";
    while (longFilter.size() < 600)
        longFilter += "*.x;";
    const std::string hgl = dir.Write("hgl/cpp.hgl", "[File]\nFilter=" + longFilter + "\nFileExt=" + longExt +
                                                         "\n[TokenString]\nDefault1=Comment\nDefault2=" + longName +
                                                         "\nDefault3=Name#43001\n"
                                                         "[Default4]\nForeground=0x0000FF\nBackground=$FF\nStyle=15\n"
                                                         "[Default5]\nForeground=red\nBackground=?\nStyle=bold\n"
                                                         "[Default6]\n"
                                                         "[Default7]\nForeground=-2147483643\n");
    CopyFile(QV_CPPHGL_LIBRARY, dir / "hgl/cpp.so");
    TSynDllSyn hl(hgl, nullptr);
    std::vector<std::string> names;
    ASSERT_EQ(hl.GetTokenKindNames(names), 18);
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names[0], "Default0"); // no key: the key name
    EXPECT_EQ(names[1], "Comment");
    EXPECT_EQ(names[2], std::string(31, 'n'));
    EXPECT_EQ(names[3], "Name#43001"); // translated by the dialog, not here
    EXPECT_EQ(names[17], "Default17");
    EXPECT_EQ(hl.GetFileExtensions(), longExt.substr(0, 63));
    EXPECT_EQ(hl.GetFileFilter(), longFilter.substr(0, 511));

    ASSERT_EQ(hl.AttrCount(), 19);
    EXPECT_EQ(hl.GetTokenKindAttribute(4)->Foreground(), 0x0000FF);
    EXPECT_EQ(hl.GetTokenKindAttribute(4)->Background(), 0xFF);
    EXPECT_EQ(hl.GetTokenKindAttribute(4)->Style(), fsBold | fsItalic | fsUnderline | fsStrikeOut);
    EXPECT_EQ(hl.GetTokenKindAttribute(5)->Foreground(), clWindowText);
    EXPECT_EQ(hl.GetTokenKindAttribute(5)->Background(), clWindow);
    EXPECT_EQ(hl.GetTokenKindAttribute(5)->Style(), 0);
    EXPECT_EQ(hl.GetTokenKindAttribute(6)->Foreground(), clNone); // empty section: the control's own colours
    EXPECT_EQ(hl.GetTokenKindAttribute(7)->Foreground(), clWindow);
    EXPECT_EQ(hl.GetTokenKindAttribute(0)->Foreground(), clNone); // no section
    EXPECT_EQ(hl.GetTokenKindAttribute(18), nullptr);             // the extra one is not listed
    EXPECT_EQ(hl.GetTokenKindAttribute(-1), nullptr);
    EXPECT_EQ(hl.Attribute(18)->Name(), "Default18");
    EXPECT_EQ(hl.Attribute(18)->Style(), fsItalic);
}

TEST(DllHighlighter, SavingWritesEverySectionAndKeepsTheRest) {
    TTempDir dir;
    const std::string hgl =
        dir.Write("hgl/cpp.hgl", "; mine\n[File]\nFileExt=*.c\nOther=keep\n[Default1]\nForeground=32768\nStyle=2\n"
                                 "[Default18]\nStyle=1\n[Extra]\nx=1\n");
    CopyFile(QV_CPPHGL_LIBRARY, dir / "hgl/cpp.so");
    TSynDllSyn hl(hgl, nullptr);
    ASSERT_NE(hl.EnsureLoaded(), nullptr);
    int changes = 0;
    hl.AddChangeListener([&] { ++changes; });
    hl.GetTokenKindAttribute(3)->SetForeground(0x123456);
    EXPECT_EQ(changes, 1);
    std::string error;
    ASSERT_TRUE(hl.SaveColors(&error)) << error;

    const TIniFile ini(hgl);
    for (int i = 0; i <= 18; ++i) {
        const std::string section = "Default" + std::to_string(i);
        EXPECT_EQ(ini.ReadSection(section).size(), 3u) << section;
    }
    EXPECT_FALSE(ini.SectionExists("Default19"));
    EXPECT_EQ(ini.ReadString("Default0", "Foreground", ""), "536870911");
    EXPECT_EQ(ini.ReadString("Default0", "Background", ""), "536870911");
    EXPECT_EQ(ini.ReadString("Default1", "Foreground", ""), "32768");
    EXPECT_EQ(ini.ReadString("Default3", "Foreground", ""), std::to_string(0x123456));
    EXPECT_EQ(ini.ReadString("Default18", "Style", ""), "3"); // bold from the file, italic from the load
    EXPECT_EQ(ini.ReadString("File", "Other", ""), "keep");
    EXPECT_EQ(ini.ReadString("Extra", "x", ""), "1");
    EXPECT_EQ(ReadAllBytes(hgl).rfind("; mine", 0), 0u);

    // Loading again gives the same colours.
    TSynDllSyn again(hgl, nullptr);
    ASSERT_NE(again.EnsureLoaded(), nullptr);
    EXPECT_EQ(again.GetTokenKindAttribute(3)->Foreground(), 0x123456);

    // A definition that cannot be written: the failure names the file.
    MakeReadOnly(hgl);
    MakeReadOnly(dir / "hgl");
    if (!IsWritablePath(hgl)) {
        hl.GetTokenKindAttribute(3)->SetForeground(1);
        EXPECT_FALSE(hl.SaveColors(&error));
        EXPECT_NE(error.find(hgl), std::string::npos);
        hl.SetFileExtensions("*.q"); // ignored failure
        EXPECT_EQ(hl.GetFileExtensions(), "*.q");
    }
    fs::permissions(dir / "hgl", fs::perms::owner_all, fs::perm_options::add);
}

TEST(DllHighlighter, FileExtensionsAreCachedAndWrittenBack) {
    TTempDir dir;
    const std::string hgl = dir.Write("hgl/cpp.hgl", "[File]\nFileExt=*.c\n");
    TSynDllSyn hl(hgl, nullptr);
    EXPECT_EQ(hl.GetFileExtensions(), "*.c");
    dir.Write("hgl/cpp.hgl", "[File]\nFileExt=*.changed\nFilter=F|*.f\n");
    EXPECT_EQ(hl.GetFileExtensions(), "*.c"); // kept once read
    EXPECT_EQ(hl.GetFileFilter(), "F|*.f");
    hl.SetFileExtensions("*.cc;*.hh");
    EXPECT_EQ(hl.GetFileExtensions(), "*.cc;*.hh");
    EXPECT_EQ(TIniFile(hgl).ReadString("File", "FileExt", ""), "*.cc;*.hh");
    // An empty value is read again next time.
    TTempDir other;
    TSynDllSyn empty(other.Write("e.hgl", "[File]\n"), nullptr);
    EXPECT_EQ(empty.GetFileExtensions(), "");
    other.Write("e.hgl", "[File]\nFileExt=*.e\n");
    EXPECT_EQ(empty.GetFileExtensions(), "*.e");
}

TEST(HighlighterList, ListsDefinitionsOfTheHglFolderOnly) {
    TTempDir dir;
    InstallCpp(dir, "cpp");
    dir.Write("hgl/PASCAL.HGL", "[File]\nFileExt=*.pas\nFilter=Pascal (*.pas)|*.pas\n");
    dir.Write("hgl/notes.txt", "");
    dir.Write("hgl/sub/deep.hgl", "[File]\nFileExt=*.deep\n");
    THighlighterList list;
    list.LoadHighlighters(dir.path.string(), nullptr);
    ASSERT_EQ(list.Count(), 2);
    std::vector<std::string> files;
    for (const auto& item : list.Items())
        files.push_back(fs::path(item->HglFile()).filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"PASCAL.HGL", "cpp.hgl"}));
    EXPECT_EQ(list.FindHighlighter("x.deep"), nullptr);
    // Nothing is loaded by listing.
    for (const auto& item : list.Items())
        EXPECT_FALSE(item->Loaded());

    THighlighterList none;
    none.LoadHighlighters(dir / "missing", nullptr);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.GetFileFilter("Base|*.b", "All Files"), "Base|*.b|All Files (*.*)|*.*");
}

TEST(HighlighterList, FirstMatchWinsAndCppMarking) {
    TTempDir dir;
    InstallCpp(dir, "a");
    InstallCpp(dir, "b");
    // Both claim ".h"; b's library is replaced by one without the "C/C++" name.
    TIniFile(dir / "hgl/a.hgl").WriteString("File", "FileExt", "*.c;*.h");
    TIniFile(dir / "hgl/b.hgl").WriteString("File", "FileExt", "*.H;*.txt");
    TIniFile(dir / "hgl/b.hgl").WriteString("File", "Filter", "");
    CopyFile(QV_ODD_ZERO_LIB, dir / "hgl/b.so");
    THighlighterList list;
    list.LoadHighlighters(dir.path.string(), nullptr);
    ASSERT_EQ(list.Count(), 2);
    const TSynDllSyn* first = list.Items()[0].get();
    const bool aFirst = fs::path(first->HglFile()).filename() == "a.hgl";
    int found = 0;
    list.OnHighlighterFound = [&] { ++found; };
    EXPECT_EQ(list.FindHighlighter("dir/x.h"), first);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(list.FindHighlighter("x.unknown"), nullptr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(list.FindHighlighter("X.TXT"), list.Items()[aFirst ? 1 : 0].get());
    EXPECT_TRUE(list.IsCppFile("x.c"));
    EXPECT_TRUE(list.IsCppFile("x.h")); // whichever is first, a matching C/C++ one is found
    EXPECT_FALSE(list.IsCppFile("x.txt"));
    EXPECT_FALSE(list.IsCppFile("x.pas"));

    // Only definitions with a filter add to the open dialogs' filter, in list order.
    EXPECT_EQ(list.GetFileFilter("Projects|*.qvp", "All Files"),
              "Projects|*.qvp|C/C++ Files (*.c,*.cpp,*.cc,*.cxx,*.h,*.hpp)|*.c;*.cpp;*.cc;*.cxx;*.h;*.hpp|All Files "
              "(*.*)|*.*");

    // The first match decides even when its library cannot be loaded: the later match is not tried.
    fs::remove(dir / "hgl/a.so");
    THighlighterList again;
    again.LoadHighlighters(dir.path.string(), nullptr);
    auto* aItem = again.Items()[aFirst ? 0 : 1].get();
    auto* bItem = again.Items()[aFirst ? 1 : 0].get();
    EXPECT_EQ(again.FindHighlighter("x.c"), nullptr);
    EXPECT_EQ(again.FindHighlighter("x.h"), aFirst ? nullptr : bItem);
    EXPECT_FALSE(aItem->Loaded());
    EXPECT_FALSE(again.IsCppFile("x.c"));
}

TEST(DllHighlighter, OurLibraryExportsOnlyCreateHighlighterAndReloads) {
    TRunCapturedResult nm = RunCaptured({"nm", "-D", "--defined-only", QV_CPPHGL_LIBRARY});
    if (!nm.started)
        GTEST_SKIP() << "nm missing: " << nm.error;
    ASSERT_EQ(nm.exitCode, 0) << nm.output;
    std::vector<std::string> names;
    std::istringstream lines(nm.output);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(names, std::vector<std::string>{"CreateHighlighter"}) << nm.output;

    // Each highlighter object takes the library and lets it go again; a new one starts from a fresh scanner.
    TTempDir dir;
    const std::string hgl = InstallCpp(dir);
    {
        TSynDllSyn hl(hgl, nullptr);
        ASSERT_NE(hl.EnsureLoaded(), nullptr);
        EXPECT_EQ(Kinds(hl, "/* open"), "/* open:0"); // the scanner is left inside a comment
    }
    TSynDllSyn hl(hgl, nullptr);
    ASSERT_NE(hl.EnsureLoaded(), nullptr);
    EXPECT_EQ(Kinds(hl, "x", 0, false), "x:9");
}
