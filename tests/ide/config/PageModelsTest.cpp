// The option pages' models over a real configuration: what each edit writes into it and when a page is marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "BuilderFile.h"
#include "CommandsPageModel.h"
#include "CompilerAutoDetect.h"
#include "CompilerPageModel.h"
#include "DirectoriesPageModel.h"
#include "LinkerPageModel.h"
#include "OthersPageModel.h"
#include "Registry.h"
#include "TempDir.h"

namespace {

// Checks the option pages' models against a configuration parsed from text or read from a file. A
// test loads the configuration, binds a page model to parts of it, edits through the model and
// reads the result back from the configuration, since edits are stored at once. The models work on
// the configuration's own objects, so it has to outlive the page. Modified tells whether a page
// counts as changed, and some tests clear it by hand to see what a single step does. The
// auto-detection tests do without a page and work on scratch folder trees.
std::unique_ptr<TBuilderFile> LoadConfig(const std::string& xml) {
    auto config = std::make_unique<TBuilderFile>();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(config->LoadFromText(xml), 1);
    return config;
}

// The double blank in the user text is there to show when an edit tidies it. One include folder
// depends on the installation folder and the other does not exist, which gives the directories
// test one of each kind.
const char* const SmallConfig = R"(<Builder name="Small" type="T" version="1.0">
	<IncPaths>
		<Path>$(QVRoot)/inc</Path>
		<Path>/no/such/folder</Path>
	</IncPaths>
	<CompilerOptions>
		<Category name="Warnings">
			<Option value="-Wall" desc="Most"/>
			<Option value="-w" desc="None"/>
		</Category>
		<Category name="Debugging">
			<Option value="-g" desc="Debug info"/>
		</Category>
		<RawOptionsDebug enabled="1">
			<Default>-g</Default>
			<User>-Wall  -O0</User>
		</RawOptionsDebug>
	</CompilerOptions>
</Builder>
)";

} // namespace

TEST(CompilerPageModel, BindingTicksAndStores) {
    auto config = LoadConfig(SmallConfig);
    TCompilerPageModel page;
    // Binding selects the first category and derives the ticks from the user text: "-Wall" is a
    // token in it, "-w" is not.
    page.SetOptions(&config->GetCompilerOptions());
    EXPECT_EQ(page.Categories, (std::vector<std::string>{"Warnings", "Debugging"}));
    ASSERT_EQ(page.Items.size(), 2u);
    EXPECT_TRUE(page.Items[0].Ticked);
    EXPECT_FALSE(page.Items[1].Ticked);
    EXPECT_EQ(page.RawOptions, "-Wall  -O0");
    // Binding alone marks the page here, because the options text is not empty; the linker test
    // shows the opposite case.
    EXPECT_TRUE(page.Modified);

    // Ticking puts "-w" in front and reduces the double blank, so "-Wall  -O0" becomes "-w -Wall
    // -O0".
    page.ClickItem(1, true);
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugUser(), "-w -Wall -O0");
    page.ClickItem(0, false);
    EXPECT_EQ(page.RawOptions, "-w -O0");
    EXPECT_FALSE(page.Items[0].Ticked);

    page.ChooseCategory(1);
    ASSERT_EQ(page.Items.size(), 1u);
    // "-g" stands only in the default text, and ticks follow the user text, which is "-w -O0" by
    // now.
    EXPECT_FALSE(page.Items[0].Ticked);
    // The default replaces the whole user text rather than being added to it, and the ticks are
    // worked out again.
    page.LoadDefault();
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugUser(), "-g");
    EXPECT_TRUE(page.Items[0].Ticked);
    page.SetRawOptions("-O3");
    page.SaveAsDefault();
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugDefault(), "-O3");

    // Release mode edits the Release texts.
    config->GetCompilerOptions().SetBuildMode(1);
    // The page is bound again after the mode change so that it shows and edits the texts of the
    // new mode.
    page.SetOptions(&config->GetCompilerOptions());
    page.SetRawOptions("-O2");
    EXPECT_EQ(config->GetCompilerOptions().GetRawReleaseUser(), "-O2");
    // Still the text typed before the switch: the edit in Release mode has not touched it.
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugUser(), "-O3");
}

TEST(CompilerPageModel, WithoutCategories) {
    auto config = LoadConfig("<Builder name=\"N\" type=\"T\" version=\"1.0\">\n</Builder>\n");
    TCompilerPageModel page;
    page.SetOptions(&config->GetCompilerOptions());
    EXPECT_TRUE(page.Categories.empty());
    EXPECT_TRUE(page.Items.empty());
    // The options exist even when the file has no such section, so typed text still has somewhere
    // to go.
    page.SetRawOptions("-x");
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugUser(), "-x");
}

TEST(LinkerPageModel, ListButtonsAndDefaults) {
    auto config = LoadConfig("<Builder name=\"N\" type=\"T\" version=\"1.0\">\n</Builder>\n");
    TBuilderOptions& options = config->GetLinkerOptions();
    // The second argument picks the list: 2 holds the defaults, 0 is the one the page edits here.
    options.AddLib("d1", 2);
    options.AddLib("d2", 2);
    TLinkerPageModel page;
    page.SetOptions(&options);
    EXPECT_FALSE(page.Modified); // an empty options text is no change of the box
    page.Add("m");
    page.Add("/opt/lib/libx.a");
    page.Add("");
    EXPECT_EQ(page.Libraries, (std::vector<std::string>{"m", "/opt/lib/libx.a"}));
    // Cleared by hand, so that the next check shows whether the move itself marks the page. Add
    // has left the new item selected, which makes this a move past the end.
    page.Modified = false;
    page.MoveDown(); // the last item
    EXPECT_FALSE(page.Modified);
    page.MoveUp();
    EXPECT_EQ(options.GetLib(0, 0), "/opt/lib/libx.a");
    // The selection moves with the item, so repeated moves act on the same library.
    EXPECT_EQ(page.Selected, 0);
    page.Modified = false;
    page.MoveUp(); // the first item
    EXPECT_FALSE(page.Modified);
    page.Delete();
    // The selection stays at 0, which is now "m", the item that followed the deleted one.
    EXPECT_EQ(page.Selected, 0);
    EXPECT_EQ(options.GetLibCount(0), 1);
    page.SaveAsDefault();
    // Saving replaces the old defaults: "d1" and "d2" are gone and only "m" is left.
    EXPECT_EQ(options.GetLibCount(2), 1);
    EXPECT_EQ(options.GetLib(2, 0), "m");
    options.AddLib("d3", 2);
    page.LoadDefault();
    // Loading replaces the page's list as well. Appending would have given "m" twice and a count
    // of 3.
    EXPECT_EQ(page.Libraries, (std::vector<std::string>{"m", "d3"}));
    EXPECT_EQ(options.GetLibCount(0), 2);
    page.SetRawOptions("-s\n-static");
    EXPECT_EQ(options.GetRawDebugUser(), "-s\n-static");
}

TEST(OthersPageModel, BindingMarksAndStores) {
    auto config = LoadConfig("<Builder name=\"N\" type=\"T\" version=\"1.0\">\n</Builder>\n");
    config->SetConfig(ConfigObjExt, ".o");
    TOthersPageModel page;
    page.SetConfig(config.get());
    // Binding this page marks it as modified before any edit is made.
    EXPECT_TRUE(page.Modified);
    EXPECT_EQ(page.ObjExt, ".o");
    page.SetExtension(ConfigLibExt, ".a");
    page.SetBuildLogFile("$(PrjDir)/b.log");
    page.SetSaveBuildLog(true);
    page.SetSaveBuildLog(false);
    EXPECT_EQ(config->GetConfig(ConfigLibExt), ".a");
    EXPECT_EQ(config->GetConfig(ConfigBuildLog), "$(PrjDir)/b.log"); // unticking keeps the name
    EXPECT_FALSE(config->IsBuildLogEnabled());
    // The ending is appended, not exchanged, and an existing one is recognised in any case.
    EXPECT_EQ(LogFileChoice("/x/a.txt"), "/x/a.txt.log");
    EXPECT_EQ(LogFileChoice("/x/a.LOG"), "/x/a.LOG");
}

TEST(CommandsPageModel, ShowingAndEditing) {
    auto config = LoadConfig(R"(<Builder name="N" type="T" version="1.0">
	<Commands>
		<Command name="C Compiler">
			<Program enabled="1">gcc</Program>
			<Parameter enabled="1">-c $(FileName)</Parameter>
			<FileExt enabled="0">*.c</FileExt>
		</Command>
		<Command name="Linker">
			<Program enabled="0">gcc</Program>
			<Parameter enabled="1">-o $(Target)</Parameter>
			<FileExt enabled="1">*.o</FileExt>
		</Command>
	</Commands>
	<Actions>
		<Action name="Build">
			<PreAction>echo a</PreAction>
			<PostAction con="1"></PostAction>
		</Action>
	</Actions>
</Builder>
)");
    TCommandsPageModel page;
    // Binding selects the first command and the first action, whose values the page then shows.
    page.SetCommands(&config->GetCommands(), &config->GetActions());
    EXPECT_EQ(page.CommandNames, (std::vector<std::string>{"C Compiler", "Linker"}));
    EXPECT_EQ(page.ProgramFile, "gcc");
    EXPECT_TRUE(page.PostActionCondition);
    // Whether the condition can be edited depends on the post-action text alone; the flag itself
    // stays true as loaded.
    EXPECT_FALSE(page.ConditionEnabled()); // empty post-action
    EXPECT_TRUE(page.Modified);

    // Line breaks are taken out with nothing put in their place, so "$(PATH)" and "$(NAME)" join
    // up. The blank before the second break is what keeps "$(CompilerOptions)" apart.
    page.SetCommandLine("-c $(PATH)\n$(NAME).o \r\n$(CompilerOptions)");
    EXPECT_EQ(config->GetCommands().GetCommand(0)->GetParameter(), "-c $(PATH)$(NAME).o $(CompilerOptions)");
    // An empty program is not stored and the command keeps "gcc", whereas an empty parameter line
    // below is accepted.
    page.SetProgramFile("");
    EXPECT_EQ(config->GetCommands().GetCommand(0)->GetProgram(), "gcc");
    page.SetCommandLine("");
    EXPECT_EQ(config->GetCommands().GetCommand(0)->GetParameter(), "");
    page.SelectCommand(1);
    EXPECT_EQ(page.CurrentCommand->GetName(), "Linker");
    EXPECT_EQ(page.FileExt, "*.o");

    page.SetPostAction("strip $(Target)");
    EXPECT_TRUE(page.ConditionEnabled());
    page.SetPostActionCondition(false);
    EXPECT_EQ(config->GetActions().GetAction(0)->GetPostActionCon(), 0);
    page.SetPostAction("");
    EXPECT_FALSE(page.ConditionEnabled());
    // Emptying the post-action only disables the condition; the stored value stays as set before.
    EXPECT_EQ(config->GetActions().GetAction(0)->GetPostActionCon(), 0);
}

TEST(CommandsPageModel, EmptyConfiguration) {
    auto config = LoadConfig("<Builder name=\"N\" type=\"T\" version=\"1.0\">\n</Builder>\n");
    TCommandsPageModel page;
    page.SetCommands(&config->GetCommands(), &config->GetActions());
    EXPECT_EQ(page.CurrentCommand, nullptr);
    EXPECT_EQ(page.CurrentAction, nullptr);
    // With no action to write to, the edit is dropped, and the page must not be marked for it.
    page.SetPreAction("x");
    EXPECT_FALSE(page.Modified);
}

TEST(DirectoriesPageModel, ListsAndFlags) {
    TTempDir dir;
    std::filesystem::create_directories(dir / "inc");
    auto config = LoadConfig(SmallConfig);
    TDirectoriesPageModel page;
    // Has to be set before SetPaths, which uses it to look up "$(QVRoot)/inc" on the disk. The
    // item's text keeps the variable.
    page.InstallDir = dir.path.string();
    page.SetPaths(&config->GetIncPaths(), &config->GetLibPaths(), &config->GetExePaths(), &config->GetAutoDetect(),
                  config->GetType());
    ASSERT_EQ(page.Items.size(), 2u);
    EXPECT_EQ(page.Items[0].Text, "$(QVRoot)/inc");
    EXPECT_TRUE(page.Items[0].Exists);
    EXPECT_FALSE(page.Items[1].Exists);
    EXPECT_FALSE(page.AutoDetectEnabled); // no <Path> and no <Reg>
    EXPECT_FALSE(page.Modified);

    // The slash at the end is removed, both in the stored path and in the folder remembered for
    // the next time.
    page.Add(dir / "new/");
    EXPECT_EQ(config->GetIncPaths().GetPath(2), dir / "new");
    EXPECT_EQ(page.LastDir, dir / "new");
    page.DeleteInvalid();
    // Three paths were listed and only "/no/such/folder" goes.
    EXPECT_EQ(config->GetIncPaths().GetPathCount(), 2); // the added one counts as existing
    page.Selected = 0;
    page.Remove();
    // The selection stays at 0, where the added folder has moved up.
    EXPECT_EQ(page.Selected, 0);
    EXPECT_EQ(page.AddStartFolder(), dir / "new");
    page.ShowList(1);
    EXPECT_TRUE(page.Items.empty());

    config->GetAutoDetect().AddPath("/usr");
    // A rule added later is noticed only when the paths are bound again.
    page.SetPaths(&config->GetIncPaths(), &config->GetLibPaths(), &config->GetExePaths(), &config->GetAutoDetect(),
                  config->GetType());
    EXPECT_TRUE(page.AutoDetectEnabled);
    page.Clear();
    EXPECT_FALSE(page.AutoDetectEnabled);
    EXPECT_EQ(page.AutoDetect, nullptr);
}

TEST(CompilerAutoDetect, CandidatesFromPathsAndStore) {
    TTempDir dir;
    std::filesystem::create_directories(dir / "gcc");
    std::filesystem::create_directories(dir / "sdk");
    TBuilderAutoDetect rules;
    // This and the third path name the same folder once the slash at the end is dropped, so it may
    // come out only once; a folder that does not exist is left out.
    rules.AddPath(dir / "gcc/");
    rules.AddPath(dir / "GCC-missing");
    rules.AddPath(dir / "gcc");
    // A registry rule is a key and a value name with a bar between them. Only this one yields a
    // new folder: the others lead to a number, a folder already found, a missing key, or have no
    // bar.
    rules.AddReg("\\SOFTWARE\\Tools|Root");
    rules.AddReg("\\SOFTWARE\\Tools|Number");
    rules.AddReg("\\SOFTWARE\\Tools|Same");
    rules.AddReg("\\SOFTWARE\\Missing|Root");
    rules.AddReg("no bar");
    const std::string store = dir / "registry.reg";
    {
        // The inner block ends this object's life before the store file is read by the call under
        // test.
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Tools", true));
        reg.WriteString("Root", dir / "sdk/");
        reg.WriteInteger("Number", 5);
        reg.WriteString("Same", dir / "gcc");
        ASSERT_TRUE(reg.CloseKey());
    }
    // Folders from path rules come first, then those from the store.
    EXPECT_EQ(AutoDetectCandidates(rules, store), (std::vector<std::string>{dir / "gcc", dir / "sdk"}));
}

TEST(CompilerAutoDetect, AConfigurationWithoutIncludeFoldersIsCompletedOnce) {
    TTempDir dir;
    // Parent folders are created along the way, which is why "usr/include" is expected below
    // without being named here. "usr/share/doc" is there to be passed over.
    for (const char* sub : {"usr/include/c++/12", "usr/include/x86_64-linux-gnu/c++/12", "usr/lib/x86_64-linux-gnu",
                            "usr/lib/gcc/x86_64-linux-gnu/12/include", "usr/local/include", "usr/share/doc"})
        std::filesystem::create_directories(dir / sub);
    // The shipped configuration with its rule pointed at the scratch tree; a copy that names a folder of its own;
    // one without rules.
    std::string shipped = ReadAllBytes(std::string(QV_DATA_DIR) + "/config/GCC.cfg");
    const std::string rule = "<AutoDetect>\n\t\t<Path>/usr</Path>";
    // Stops the test if the rule's text is absent; replace would otherwise throw on a position
    // that was not found.
    ASSERT_NE(shipped.find(rule), std::string::npos);
    shipped.replace(shipped.find(rule), rule.size(), "<AutoDetect>\n\t\t<Path>" + (dir / "usr") + "</Path>");
    const std::string gcc = dir.Write("config/GCC.cfg", shipped);
    std::string own = shipped;
    // The 10 is the length of "<IncPaths>", and also of the name attribute replaced next. The
    // added folder makes the include list non-empty, which is what keeps this file from being
    // completed.
    own.replace(own.find("<IncPaths>"), 10, "<IncPaths>\n\t\t<Path>/opt/mine/include</Path>");
    own.replace(own.find("name=\"GCC\""), 10, "name=\"Own\"");
    const std::string mine = dir.Write("config/Own.cfg", own);
    std::string bare = shipped;
    // Cuts from the opening tag to the end of the closing one; 13 is the length of
    // "</AutoDetect>".
    bare.erase(bare.find("<AutoDetect>"), bare.find("</AutoDetect>") + 13 - bare.find("<AutoDetect>"));
    bare.replace(bare.find("name=\"GCC\""), 10, "name=\"Bare\"");
    const std::string noRules = dir.Write("config/Bare.cfg", bare);

    // Only files that were changed are returned. The other two must keep their exact bytes, which
    // the next lines check.
    EXPECT_EQ(CompleteConfigurationFiles(dir / "config", dir / "registry.reg"), std::vector<std::string>{gcc});
    EXPECT_EQ(ReadAllBytes(mine), own);
    EXPECT_EQ(ReadAllBytes(noRules), bare);
    TBuilderFile completed;
    ASSERT_EQ(completed.LoadFromFile(gcc), 1);
    std::vector<std::string> inc;
    for (int i = 0; i < completed.GetIncPaths().GetPathCount(); ++i)
        inc.push_back(completed.GetIncPaths().GetPath(i));
    // Sorted so that the comparison does not depend on the order in which the folders were found.
    std::sort(inc.begin(), inc.end());
    EXPECT_EQ(inc, (std::vector<std::string>{
                       dir / "usr/include", dir / "usr/include/c++/12", dir / "usr/include/x86_64-linux-gnu",
                       dir / "usr/include/x86_64-linux-gnu/c++/12", dir / "usr/lib/gcc/x86_64-linux-gnu/12/include",
                       dir / "usr/local/include"}));
    EXPECT_EQ(completed.GetLibPaths().GetPathCount(), 2);
    // The program list named folders already: it stays as shipped.
    EXPECT_EQ(completed.GetExePaths().GetPathCount(), 3);
    EXPECT_EQ(completed.GetExePaths().GetPath(0), "/usr/local/bin");
    // The patterns stay in the file next to the folders they found.
    EXPECT_EQ(completed.GetIncPaths().GetPatternCount(), 6);

    // Completed once: the next time finds nothing to do.
    const std::string first = ReadAllBytes(gcc);
    // The include list is filled now, so the same file no longer qualifies and its bytes stay the
    // same.
    EXPECT_TRUE(CompleteConfigurationFiles(dir / "config", dir / "registry.reg").empty());
    EXPECT_EQ(ReadAllBytes(gcc), first);
}

TEST(CompilerAutoDetect, PatternsPickFoldersOnce) {
    TTempDir dir;
    for (const char* sub : {"usr/include/c++/12", "usr/lib/x86_64-linux-gnu", "usr/bin", "usr/share/doc"})
        std::filesystem::create_directories(dir / sub);
    // A link back up the tree is walked once.
    std::filesystem::create_directory_symlink(dir / "usr", dir / "usr/share/loop");
    TBuilderPaths inc, lib, exe;
    inc.AddPattern("*/usr/include");
    inc.AddPattern("*\\usr\\include\\c++\\??");
    lib.AddPattern("*/usr/lib/x86_64-linux-gnu");
    exe.AddPattern("*/usr/bin");
    exe.AddPattern("*/BIN");
    // The missing root is skipped without failing the call. The count adds up all three lists: 2
    // include, 1 library and 2 program folders.
    const int added = AppendMatchingFolders({dir / "usr", dir / "missing"}, inc, lib, exe);
    EXPECT_EQ(added, 5);
    EXPECT_EQ(inc.GetPathCount(), 2);
    EXPECT_EQ(inc.GetPath(1), dir / "usr/include/c++/12");
    EXPECT_EQ(lib.GetPath(0), dir / "usr/lib/x86_64-linux-gnu");
    EXPECT_EQ(exe.GetPathCount(), 2); // two patterns, one folder: appended twice
}
