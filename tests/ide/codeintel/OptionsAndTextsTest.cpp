// The plain pieces around the parser: the binding of the library, the include folders of a request, the
// dependency list, the find-result text and the kind mask of the symbol-window options.
#include "CodeIntel.h"
#include "EditorOptions.h"
#include "FindResult.h"
#include "ProjectOption.h"
#include "SourceParser.h"
#include "SymbolTypeMask.h"

#include <gtest/gtest.h>

namespace {

// Load has three outcomes: 1 when all is bound, 0 when the file cannot be opened, and a negative
// number when an export is missing. In the last case the pointers found before the gap must be
// cleared too, so that no caller takes a half-bound parser for a usable one.
TEST(SourceParserBinding, RealLibraryMissingFileAndMissingExport) {
    TSourceParser real;
    EXPECT_EQ(real.Load(QV_SYMPARSE_LIB), 1);
    EXPECT_TRUE(real.Bound());
    EXPECT_NE(real.ClearAllSymbols, nullptr);
    real.Free();
    EXPECT_FALSE(real.Bound());

    TSourceParser none;
    EXPECT_EQ(none.Load("/nonexistent/symparse.so"), 0);
    EXPECT_FALSE(none.Bound());

    TSourceParser partial;
    EXPECT_EQ(partial.Load(QV_PARTIAL_PARSER), -29);
    EXPECT_FALSE(partial.Bound());
    EXPECT_EQ(partial.InitSymParseDll, nullptr) << "after a failed binding nothing counts as bound";
    EXPECT_EQ(partial.Parse, nullptr);
}

// The project's files go to the parser once while the project's stamp and the parser's binding stay.
TEST(ProjectOption, MadeAgainOnlyForANewFileListOrBinding) {
    TSourceParser parser;
    int stop = 0;
    auto load = [&] {
        ASSERT_EQ(parser.Load(QV_SYMPARSE_LIB), 1);
        parser.InitSymParseDll(&stop, 0);
    };
    load();
    // Counts how often the file list is fetched. The lambda below holds it by reference, so it has
    // to outlive the TProjectFiles object.
    int reads = 0;
    TProjectFiles files{1, [&reads] {
                            ++reads;
                            return std::vector<std::string>{"/p/a.c", "/p/b.c"};
                        }};
    TProjectOption kept;
    const int first = kept.Get(parser, files);
    EXPECT_EQ(kept.Get(parser, files), first);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(parser.IsProjectFile("/p/b.c", first), 1);
    // The stamp alone decides: the list is the same as before, but the new number makes Get read
    // it again and replace the option.
    files.Stamp = 2;
    const int second = kept.Get(parser, files);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(parser.IsProjectFile("/p/a.c", first), 0) << "the old option is deleted";
    EXPECT_EQ(parser.IsProjectFile("/p/a.c", second), 1);
    // The stamp stays at 2 here. What makes the kept option invalid is the new binding, since
    // option numbers from before Free mean nothing to the library loaded afterwards.
    parser.Free();
    load();
    const int third = kept.Get(parser, files);
    EXPECT_EQ(reads, 3) << "the options went with the library";
    EXPECT_EQ(parser.IsProjectFile("/p/a.c", third), 1);
    // Release calls into the parser to delete the option, so it comes before Free.
    kept.Release(parser);
    EXPECT_EQ(parser.IsProjectFile("/p/a.c", third), 0);
    parser.Free();
}

TEST(IncludeFolders, LastFirstAndEachEndsInASeparator) {
    // A folder that already ends in a slash or a backslash gets no second separator, and the empty
    // one is dropped instead of turning into "/".
    EXPECT_EQ(TCodeIntel::OptionFolders({"/usr/include", "/opt/inc/", "C:\\mingw\\include\\", "", "rel"}),
              (std::vector<std::string>{"rel/", "C:\\mingw\\include\\", "/opt/inc/", "/usr/include/"}));
    EXPECT_TRUE(TCodeIntel::OptionFolders({}).empty());
}

// Names are compared with case, so A.H stays beside a.h while the second a.h goes. A path outside
// the file's folder climbs up first: from /src, /usr/include/stdio.h becomes
// ../usr/include/stdio.h. The stray.h at the end has no end mark and is left out.
TEST(FileDependencies, RelativeToTheFileWithoutRepeatsAndWithoutAStrayTail) {
    const std::string text = "/src/a.h$`/src/b.h$`/src/A.H$`/src/a.h$`/usr/include/stdio.h$`rel.h$`stray.h";
    EXPECT_EQ(TCodeIntel::DependencyNames(text, "/src/main.c"),
              (std::vector<std::string>{"a.h", "b.h", "A.H", "../usr/include/stdio.h", "rel.h"}));
    EXPECT_TRUE(TCodeIntel::DependencyNames("", "/src/main.c").empty());
}

TEST(FindResultText, RecordsUntilTheFirstMalformedOne) {
    // Reading stops at the first bad record and does not skip it: in the third case a good record
    // follows the broken one, yet the count is 0. Records read before the bad one are kept, as the
    // fourth case shows.
    struct TCase {
        const char* text;
        int count;
    } cases[] = {
        {"19$$12$5$int main()$`", 1},
        {"19$$12$5$int main()$`19$/x.c$3$1$int f()$`", 2},
        {"19$$12$5$$`19$/x.c$3$1$int f()$`", 0}, // an empty text stops the reading
        {"19$/x.c$3$1$int f()$`19$/y.c$4$", 1},
        {"", 0},
        {"no end mark", 0},
    };
    for (const TCase& c : cases) {
        std::vector<TFindResult> list;
        EXPECT_EQ(ParseFindResultText(c.text, list, "/active.c"), c.count) << c.text;
        EXPECT_EQ(list.size(), static_cast<size_t>(c.count));
    }
    std::vector<TFindResult> list;
    // Numbers are read leniently: " -3x" gives -3, with the blank before and the letter after
    // ignored, and an empty column gives 0. Neither makes the record malformed.
    ParseFindResultText("19$$12$5$int main()$`99$/b.c$ -3x$$t$`", list, "/active.c");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Image, 15);
    EXPECT_EQ(list[0].File, "/active.c");
    EXPECT_EQ(list[0].Line, 12);
    EXPECT_EQ(list[0].Column, 5);
    EXPECT_EQ(list[0].Text, "int main()");
    EXPECT_EQ(list[1].Image, -1);
    EXPECT_EQ(list[1].Line, -3);
    EXPECT_EQ(list[1].Column, 0);
}

// State 1 is ticked and 2 is unticked. The 23 rows fill bits 0 to 22, which is 0x7FFFFF.
TEST(SymbolTypeMask, TheDefaultTicksEveryKindAndAStoredMaskItsOwn) {
    TSymbolTypeMask mask;
    mask.SetTypeMask(static_cast<uint32_t>(TEditorOptions().SymbolType));
    for (int node = 0; node < 23; ++node)
        EXPECT_EQ(mask.State(node), 1) << SymbolTypeRows[static_cast<size_t>(node)].Text;
    EXPECT_EQ(mask.GetTypeMask(), 0x7FFFFFu);
    mask.SetTypeMask(0xFFFF);
    for (int node = 0; node < 23; ++node) {
        // A row's bit is its image number, not its position in the list, so 0xFFFF ticks the rows
        // with images 0 to 15 wherever they stand.
        const bool ticked = SymbolTypeRows[static_cast<size_t>(node)].Image < 16;
        EXPECT_EQ(mask.State(node), ticked ? 1 : 2) << SymbolTypeRows[static_cast<size_t>(node)].Text;
    }
    EXPECT_EQ(mask.GetTypeMask(), 0xFFFFu);
}

TEST(SymbolTypeMask, UntickingClassUnticksItsMembersButTickingLeavesThem) {
    TSymbolTypeMask mask;
    mask.SetAllTypes(true);
    // Row 3 is the parent of rows 4 to 7. Unticking it takes them along, but ticking it again
    // restores only itself, so two toggles do not bring back the first state.
    mask.Toggle(3);
    for (int child : {4, 5, 6, 7})
        EXPECT_EQ(mask.State(child), 2);
    mask.Toggle(3);
    EXPECT_EQ(mask.State(3), 1);
    EXPECT_EQ(mask.State(4), 2);
}

TEST(SymbolTypeMask, SelectAllAndHighBits) {
    TSymbolTypeMask mask;
    mask.SetAllTypes(true);
    EXPECT_EQ(mask.GetTypeMask(), 0x7FFFFFu);
    // 0xFF800001 is bits 23 to 31 plus bit 0. No row stands for the high ones, so only bit 0 may
    // come back.
    mask.SetTypeMask(0xFF800001u);
    EXPECT_EQ(mask.GetTypeMask(), 1u) << "bits 23 to 31 are dropped";
    EXPECT_EQ(SymbolFontStyleBits(true, false), 1);
    EXPECT_EQ(SymbolFontStyleBits(false, true), 2);
    EXPECT_EQ(SymbolFontStyleBits(true, true), 3);
}

} // namespace
