/*
 * Checks the builder configuration model in memory, with no file or XML involved. Each case builds
 * its own TBuilderFile, TBuilderOptions or TBuilderPaths, so no state passes from one to the next.
 * A recurring rule is that an index outside a list has no effect: getters give nullptr, an empty
 * text or 0, and moves and removals leave the order as it was. Steps look up commands and actions
 * by name when they are added, so those must be in the configuration first.
 */
#include "BuilderFile.h"

#include <gtest/gtest.h>

namespace {

// Sets the kind to 0 after adding, because a new command starts with kind 1.
TBuilderCommand* AddTestCommand(TBuilderFile& config, const std::string& name, const std::string& fileExt) {
    TBuilderCommand* c =
        config.GetCommands().AddCommand(name, "prog", "param", fileExt, "target", true, true, true, "", true, "", "");
    c->SetKind(0);
    return c;
}

TEST(BuilderModel, NewConfigurationHoldsStartValues) {
    TBuilderFile config;
    EXPECT_EQ(config.GetVersion(), "1.0");
    EXPECT_EQ(config.GetName(), "");
    EXPECT_EQ(config.GetType(), "");
    EXPECT_EQ(config.GetTargetName(), "");
    EXPECT_EQ(config.GetParameters(), "");
    for (const TBuilderOptions* options : {&config.GetCompilerOptions(), &config.GetLinkerOptions()}) {
        EXPECT_EQ(options->GetBuildMode(), 0);
        EXPECT_EQ(options->GetCategoryCount(), 0);
        for (int list = 0; list < 4; ++list)
            EXPECT_EQ(options->GetLibCount(list), 0);
    }
    EXPECT_EQ(config.GetCommands().GetCount(), 0);
    EXPECT_EQ(config.GetCommands().GetMsgHandler(), "");
    EXPECT_EQ(config.GetActions().GetCount(), 0);
    // A sum of 0 stands for each count being 0, given that no count is negative.
    EXPECT_EQ(config.GetIncPaths().GetPathCount() + config.GetLibPaths().GetPathCount() +
                  config.GetExePaths().GetPathCount() + config.GetIncPaths().GetPatternCount(),
              0);
    EXPECT_EQ(config.GetAutoDetect().GetPathCount() + config.GetAutoDetect().GetRegCount(), 0);
    EXPECT_FALSE(config.IsBuildLogEnabled());
    EXPECT_EQ(config.GetLastError(), 0);
}

TEST(BuilderModel, ConfigKindsSelectTheirText) {
    TBuilderFile config;
    config.SetConfig(ConfigBuildLog, "log");
    config.SetConfig(ConfigLibExt, "a");
    config.SetConfig(ConfigObjExt, "o");
    config.SetConfig(ConfigResExt, "res");
    // Only 5, 6 and 7 have a text of their own; each other number tried, -1 and 8 included, falls
    // back to the build log.
    struct {
        int kind;
        const char* text;
    } cases[] = {{0, "log"}, {1, "log"}, {2, "log"}, {3, "log"}, {4, "log"},
                 {5, "a"},   {6, "o"},   {7, "res"}, {8, "log"}, {-1, "log"}};
    for (const auto& c : cases)
        EXPECT_EQ(config.GetConfig(c.kind), c.text) << "kind " << c.kind;
    // Writing follows the same fallback as reading: kind 3 replaces the build log text and leaves
    // the library extension alone.
    config.SetConfig(3, "other.log");
    EXPECT_EQ(config.GetConfig(ConfigBuildLog), "other.log");
    EXPECT_EQ(config.GetConfig(ConfigLibExt), "a");
}

TEST(BuilderModel, OptionQueriesOutsideTheirRangeGiveNothing) {
    TBuilderOptions options;
    options.AddCategory("Warnings")->AddOption("-Wall", "All");
    EXPECT_EQ(options.GetCategory(-1), nullptr);
    EXPECT_EQ(options.GetCategory(1), nullptr);
    EXPECT_EQ(options.GetCategory(0)->GetOption(1), nullptr);
    EXPECT_EQ(options.GetCategory(0)->GetOption(0)->GetDesc(), "All");
    // Lists are numbered 0 to 3, so 4 and -1 are the nearest misses. The loop below shows that
    // neither library ended up in a valid list instead.
    options.AddLib("m", 4);
    options.AddLib("m", -1);
    EXPECT_EQ(options.GetLibCount(4), 0);
    EXPECT_EQ(options.GetLib(4, 0), "");
    for (int list = 0; list < 4; ++list)
        EXPECT_EQ(options.GetLibCount(list), 0);
    // Two categories of one name: the first is found.
    TBuilderOptionCategory* first = options.FindCategory("Warnings");
    options.AddCategory("Warnings");
    // Comparing pointers also shows that adding a category does not move the ones already there,
    // so a held pointer stays usable.
    EXPECT_EQ(options.FindCategory("Warnings"), first);
    EXPECT_EQ(options.FindCategory("warnings"), nullptr);
}

// Joins a list with a comma after each entry, so one comparison checks order and count together;
// an empty list gives "".
std::string Libs(const TBuilderOptions& options, int list) {
    std::string s;
    for (int i = 0; i < options.GetLibCount(list); ++i)
        s += options.GetLib(list, i) + ",";
    return s;
}

TEST(BuilderModel, LibraryListMovesStayInRange) {
    TBuilderOptions options;
    // On an empty list even index 0 is out of range.
    options.MoveLibUp(LibDebugUser, 0);
    options.MoveLibDown(LibDebugUser, 0);
    options.MoveLibDown(LibDebugUser, -1);
    EXPECT_EQ(options.GetLibCount(LibDebugUser), 0);
    for (const char* lib : {"a", "b", "c"})
        options.AddLib(lib, LibDebugUser);
    // The first entry cannot go up nor the last one down, and 3 is one past the end of three
    // entries.
    options.MoveLibUp(LibDebugUser, 0);
    options.MoveLibDown(LibDebugUser, 2);
    options.RemoveLib(LibDebugUser, 3);
    options.RemoveLib(LibDebugUser, -1);
    EXPECT_EQ(Libs(options, LibDebugUser), "a,b,c,");
    // From a,b,c, moving index 2 up swaps it with b and gives a,c,b; moving index 0 down then
    // swaps a with c and gives c,a,b.
    options.MoveLibUp(LibDebugUser, 2);
    EXPECT_EQ(Libs(options, LibDebugUser), "a,c,b,");
    options.MoveLibDown(LibDebugUser, 0);
    EXPECT_EQ(Libs(options, LibDebugUser), "c,a,b,");
    options.RemoveLib(LibDebugUser, 1);
    EXPECT_EQ(Libs(options, LibDebugUser), "c,b,");
    EXPECT_EQ(Libs(options, LibReleaseUser), "");
    options.ClearLibs(LibDebugUser);
    EXPECT_EQ(options.GetLibCount(LibDebugUser), 0);
}

TEST(BuilderModel, FolderMovesStayInRange) {
    TBuilderPaths paths;
    for (const char* p : {"/a", "/b", "/c"})
        paths.AddPath(p);
    paths.MovePathUp(0);
    paths.MovePathDown(2);
    paths.RemovePath(-1);
    paths.RemovePath(3);
    EXPECT_EQ(paths.GetPath(0) + paths.GetPath(1) + paths.GetPath(2), "/a/b/c");
    // /a/b/c becomes /b/a/c when index 0 moves down, then /b/c/a when index 2 moves up.
    paths.MovePathDown(0);
    paths.MovePathUp(2);
    EXPECT_EQ(paths.GetPath(0) + paths.GetPath(1) + paths.GetPath(2), "/b/c/a");
    EXPECT_EQ(paths.GetPath(3), "");
    EXPECT_EQ(paths.GetPattern(0), "");
}

TEST(BuilderModel, StepItemsCountSlotsAndGatherExtensions) {
    TBuilderFile config;
    AddTestCommand(config, "C Compiler", "c");
    AddTestCommand(config, "C++ Compiler", "cpp;cxx");
    TBuilderAction* empty = config.GetActions().AddAction("Empty", false);
    TBuilderAction* compile = config.GetActions().AddAction("Compile", true);
    const TBuilderCommands& commands = config.GetCommands();
    const TBuilderActions& actions = config.GetActions();

    // Slots run from 0 to 15. A refused call must leave the extension list alone too, or the text
    // compared below would begin with an extra "c;".
    compile->AddFileStepItem(16, commands, actions, "C Compiler", 0);
    compile->AddFileStepItem(-1, commands, actions, "C Compiler", 0);
    EXPECT_EQ(compile->GetFileStepCount(), 0);

    // Both commands go into slot 0, which makes one step with two items. The last argument selects
    // the list searched for the name: 0 the commands, 1 the actions.
    compile->AddFileStepItem(0, commands, actions, "C Compiler", 0);
    compile->AddFileStepItem(0, commands, actions, "C++ Compiler", 0);
    EXPECT_EQ(compile->GetExtList(), "c;cpp;cxx;");
    EXPECT_EQ(compile->GetFileStepCount(), 1);
    EXPECT_EQ(compile->GetFileStepItemCount(0), 2);
    EXPECT_EQ(compile->GetFileStepItem(0, 1)->GetName(), "C++ Compiler");
    EXPECT_EQ(compile->GetFileStepItem(0, 2), nullptr);
    EXPECT_EQ(compile->GetFileStepItem(16, 0), nullptr);
    EXPECT_EQ(compile->GetFileStepItemCount(5), 0);

    // An action without extensions still adds its separator; a name matching nothing still takes a slot.
    compile->AddFileStepItem(1, commands, actions, "Empty", 1);
    EXPECT_EQ(compile->GetExtList(), "c;cpp;cxx;;");
    // The wrong case finds nothing, so the step count rises to 3 while the slot stays without
    // items. The later check of the extension list shows that such a name adds no separator
    // either.
    compile->AddFileStepItem(2, commands, actions, "c compiler", 0);
    EXPECT_EQ(compile->GetFileStepCount(), 3);
    EXPECT_EQ(compile->GetFileStepItemCount(2), 0);
    // Project steps leave the extension list alone.
    compile->AddProjectStepItem(0, commands, actions, "C Compiler", 0);
    EXPECT_EQ(compile->GetExtList(), "c;cpp;cxx;;");
    EXPECT_EQ(compile->GetProjectStepItem(0, 0)->GetKind(), 0);
    EXPECT_EQ(empty->GetFileStepCount(), 0);
}

TEST(BuilderModel, LookupsAreCaseSensitiveAndKindsFollowTheLists) {
    TBuilderFile config;
    TBuilderCommand* c =
        config.GetCommands().AddCommand("C Compiler", "", "", "", "", false, false, false, "", false, "", "");
    // Kind 1 is the starting value for commands and, further down, for actions as well.
    EXPECT_EQ(c->GetKind(), 1);
    c->SetKind(0);
    EXPECT_EQ(config.GetCommands().FindCommand("C Compiler"), c);
    EXPECT_EQ(config.GetCommands().FindCommand("c compiler"), nullptr);
    EXPECT_EQ(config.GetCommands().GetCommand(1), nullptr);
    EXPECT_EQ(config.GetActions().AddAction("Run", false)->GetKind(), 1);
    EXPECT_EQ(config.GetActions().FindAction("run"), nullptr);
    EXPECT_EQ(config.GetActions().GetAction(-1), nullptr);
}

TEST(BuilderModel, QueryActionReportsExtensionsAndProjectSteps) {
    TBuilderFile config;
    AddTestCommand(config, "C Compiler", "c");
    TBuilderAction* compile = config.GetActions().AddAction("Compile", true);
    compile->AddFileStepItem(0, config.GetCommands(), config.GetActions(), "C Compiler", 0);
    // Values that a query would overwrite, so that an unknown action can be seen to leave both
    // outputs untouched.
    std::string ext = "untouched";
    bool project = true;
    EXPECT_FALSE(config.QueryAction("Build", ext, project));
    EXPECT_EQ(ext, "untouched");
    EXPECT_TRUE(project);
    ASSERT_TRUE(config.QueryAction("Compile", ext, project));
    EXPECT_EQ(ext, "c;");
    EXPECT_FALSE(project);
    // "nothing" matches no command, yet the slot it takes is enough for the action to count as
    // having project steps.
    compile->AddProjectStepItem(0, config.GetCommands(), config.GetActions(), "nothing", 0);
    ASSERT_TRUE(config.QueryAction("Compile", ext, project));
    EXPECT_TRUE(project);
}

} // namespace
