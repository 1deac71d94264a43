// keys.dat and the Shortcuts page's rules: sizes, groups, conflicts with scripted answers.
#include "KeyMap.h"
#include "CommandTable.h"
#include "EnvOptions.h"
#include "Help.h"
#include "KeyAssign.h"
#include "TempDir.h"
#include "ToolShortCuts.h"
#include "Tools.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

// Writes each entry as four bytes, lowest first, as keys.dat holds them: 16462 (0x404E) becomes 4E
// 40 00 00. The unsigned cast makes -1 four bytes of FF.
std::string Bytes(const std::vector<int32_t>& v) {
    std::string s;
    for (int32_t x : v)
        for (int b = 0; b < 4; ++b)
            s += static_cast<char>((static_cast<uint32_t>(x) >> (8 * b)) & 0xFF);
    return s;
}

TEST(KeysDat, SizesAndRoundTrip) {
    TTempDir dir;
    const int actions = 3;
    // Five entries for each action and each of the 43 editor commands: 3 * 5 + 215 = 230 entries,
    // or the 60 + 860 bytes checked below.
    std::vector<int32_t> full(KeyMapEntries(actions));
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<int32_t>(i * 7919 % 65536);
    full[1] = -1; // every bit survives
    auto loaded = LoadKeyMapFile(dir.Write("full.dat", Bytes(full)), actions);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, full);
    ASSERT_TRUE(SaveKeyMapFile(dir / "out.dat", *loaded));
    EXPECT_EQ(ReadAllBytes(dir / "out.dat"), Bytes(full));
    EXPECT_EQ(ReadAllBytes(dir / "out.dat").size(), actions * 20u + 860u);

    // 22 bytes are five whole entries and the low half of the sixth. What the file lacks reads as
    // zero, so a short file loads instead of failing.
    auto shorter = LoadKeyMapFile(dir.Write("short.dat", Bytes({16462, 0, 0, 0, 0, 1}).substr(0, 22)), actions);
    ASSERT_TRUE(shorter);
    EXPECT_EQ((*shorter)[0], 16462);
    EXPECT_EQ((*shorter)[5], 1 & 0xFFFF); // two bytes of the sixth entry
    EXPECT_EQ((*shorter)[6], 0);
    // Bytes beyond the table are ignored.
    auto longer = LoadKeyMapFile(dir.Write("long.dat", Bytes(full) + "trailing"), actions);
    ASSERT_TRUE(longer);
    EXPECT_EQ(*longer, full);
    // An empty file is a table without keys, whereas a missing file gives no table at all.
    auto empty = LoadKeyMapFile(dir.Write("empty.dat", ""), actions);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, std::vector<int32_t>(KeyMapEntries(actions), 0));
    EXPECT_FALSE(LoadKeyMapFile(dir / "missing.dat", actions));
    // Saving does not create the folders of its path.
    EXPECT_FALSE(SaveKeyMapFile(dir / "no/such/keys.dat", full));
}

// The key files the installation ships: default_keys.dat, and keys.dat, which a first start finds and which then
// decides every command's keys in place of the command table.
TEST(KeysDat, TheShippedFilesHoldTheDesignedShortcuts) {
    const std::vector<TCommandSpec>& specs = CommandSpecs();
    const struct {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"act_AllSymbolsMenu", {"Shift+Ctrl+A"}},
        {"act_ColumnSelection", {"Ctrl+H", "Shift+Ctrl+L"}},
        {"act_SaveasMenu", {}},
    };
    for (const char* file : {"default_keys.dat", "keys.dat"}) {
        auto table = LoadKeyMapFile(std::string(QV_KEYS_DIR) + "/" + file, static_cast<int>(specs.size()));
        ASSERT_TRUE(table) << file;
        for (const auto& c : cases) {
            const TCommandSpec* spec = FindCommandSpec(c.name);
            ASSERT_NE(spec, nullptr) << c.name;
            // A command's place in the spec table is also its place in the file: its group begins
            // at that index times KeyGroupSize. Reordering the specs would therefore shift the
            // shipped keys to other commands.
            const TKeyGroup group = ApplicableGroup(&(*table)[static_cast<size_t>(spec - specs.data()) * KeyGroupSize]);
            std::vector<std::string> keys;
            // Zero means no key, so act_SaveasMenu has to end with an empty list.
            if (group.Primary != 0)
                keys.push_back(ShortCutToText(group.Primary));
            for (int key : group.Secondary)
                keys.push_back(ShortCutToText(key));
            EXPECT_EQ(keys, c.keys) << file << ": " << c.name;
        }
    }
}

TEST(KeysDat, GroupsStopAtTheFirstZero) {
    // The sixth number lies outside the group of five and must not be read into it.
    const int32_t five[] = {1, 2, 3, 4, 5, 99};
    TKeyGroup g = ApplicableGroup(five);
    EXPECT_EQ(g.Primary, 1);
    EXPECT_EQ(g.Secondary, (std::vector<int>{2, 3, 4, 5}));
    // Only the low 16 bits of an entry make the key, so 0x10041 is read as 0x41. The zero in the
    // third place ends the group, and 9 and 10 are lost although they are set.
    const int32_t gap[] = {0x10041, 7, 0, 9, 10};
    g = ApplicableGroup(gap);
    EXPECT_EQ(g.Primary, 0x41);
    EXPECT_EQ(g.Secondary, (std::vector<int>{7}));
}

TEST(KeyCommandList, SortedTaggedActionsThenEditorCommands) {
    // The last field tells whether the action is listed; "StatusBar" has 0 and is left out, which
    // leaves 2 + 43 items.
    std::vector<TKeyAction> actions = {{"File", "New", 1}, {"View", "StatusBar", 0}, {"Edit", "Undo", 1}};
    std::vector<std::string> names;
    for (int c = 0; c < EditorKeyCommandCount; ++c)
        names.push_back(EditorKeyCommands()[c].Name);
    auto items = MakeCommandList(actions, names);
    ASSERT_EQ(items.size(), 2u + 43u);
    EXPECT_EQ(items[0].Text, "Edit. ecBlockIndent");
    // Group is the place in the key table, not in the sorted list: the editor commands follow all
    // 3 actions, the unlisted one included, so the command with index 37 has group 40.
    EXPECT_EQ(items[0].Group, 3 + 37);
    auto undo = std::find_if(items.begin(), items.end(), [](auto& i) { return i.Text == "Edit. Undo"; });
    ASSERT_NE(undo, items.end());
    EXPECT_EQ(undo->Group, 2);
    EXPECT_EQ(items.back().Text, "File. New");
    // 24642 is 0x6042: Shift (0x2000), Ctrl (0x4000) and the letter B (0x42).
    EXPECT_EQ(EditorKeyCommands()[42].Designed, 24642);
    EXPECT_EQ(ShortCutToText(EditorKeyCommands()[42].Designed), "Shift+Ctrl+B");
}

// Scripted answers to the page's questions; records what it was asked.
struct ScriptHost : TKeyAssignHost {
    // Answer 1 removes the key from its holder and 2 cancels the whole Add.
    std::vector<int> answers;
    std::vector<std::string> asked;
    int tooMany = 0;
    int toolKind = 0;
    std::string toolName;
    std::vector<std::pair<int, std::string>> cleared;
    int AskRemoveShortcut(const std::string& text) override {
        asked.push_back(text);
        // A question beyond the script is answered with cancel, so an unexpected one makes the Add
        // fail visibly.
        int a = answers.empty() ? 2 : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    }
    void TooManyShortcuts() override { ++tooMany; }
    // The key is not looked at: whichever key is added, the holder set by the test is reported.
    int FindToolShortCut(int, std::string& name) override {
        name = toolName;
        return toolKind;
    }
    bool ClearToolShortCut(int kind, const std::string& name) override {
        cleared.emplace_back(kind, name);
        // The key is free from now on, so a further look-up finds no holder.
        toolKind = 0;
        return true;
    }
};

struct KeyAssignFixture : ::testing::Test {
    // Three commands: A (Ctrl+A, F2), B (F2, Ctrl+B), C (nothing).
    std::vector<int32_t> table = {
        0x4041, 113, 0, 0, 0, 113, 0x4042, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    TKeyAssignModel page;
    ScriptHost host;
    // The page works on its own copy of the table in Keys; each command is paired with its group
    // number.
    void SetUp() override { page.LoadKeys(table.data(), 3, {{"A", 0}, {"B", 1}, {"C", 2}}); }
    std::vector<int32_t> GroupOf(int g) { return {page.Keys.begin() + 5 * g, page.Keys.begin() + 5 * g + 5}; }
};

TEST_F(KeyAssignFixture, AddAsksEveryHolderAndPutsTheKeyFirst) {
    page.Select(2);
    host.answers = {1, 1};
    EXPECT_EQ(page.Add("F2", host), TKeyAssignModel::TAddResult::Added);
    EXPECT_EQ(host.asked, (std::vector<std::string>{"A", "B"}));
    // Removing a key closes the gap behind it, since a zero ends a group: in B, Ctrl+B moves from
    // the second place to the first.
    EXPECT_EQ(GroupOf(0), (std::vector<int32_t>{0x4041, 0, 0, 0, 0}));
    EXPECT_EQ(GroupOf(1), (std::vector<int32_t>{0x4042, 0, 0, 0, 0}));
    EXPECT_EQ(GroupOf(2), (std::vector<int32_t>{113, 0, 0, 0, 0}));
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(table[1], 113); // the main table is untouched until applied
}

TEST_F(KeyAssignFixture, CancelKeepsEarlierRemovals) {
    page.Select(2);
    host.answers = {1, 2};
    EXPECT_EQ(page.Add("F2", host), TKeyAssignModel::TAddResult::Cancelled);
    // The removal from A was agreed to before the second question and is not undone; B keeps F2
    // and C gets nothing.
    EXPECT_EQ(GroupOf(0), (std::vector<int32_t>{0x4041, 0, 0, 0, 0}));
    EXPECT_EQ(GroupOf(1), (std::vector<int32_t>{113, 0x4042, 0, 0, 0}));
    EXPECT_EQ(GroupOf(2), (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

TEST_F(KeyAssignFixture, AKeyTheCommandHasMovesFirstOnce) {
    page.Select(1);
    host.answers = {1, 1};
    EXPECT_EQ(page.Add("Ctrl+B", host), TKeyAssignModel::TAddResult::Added);
    // The selected command counts as a holder as well, so it is asked about itself. Its old entry
    // goes before the key is put first, which keeps the key from standing twice; the second answer
    // stays unused.
    EXPECT_EQ(host.asked, (std::vector<std::string>{"B"}));
    EXPECT_EQ(page.ShortcutTexts(), (std::vector<std::string>{"Ctrl+B", "F2"}));
}

TEST_F(KeyAssignFixture, ToolShortcutIsClearedAtOnce) {
    page.Select(2);
    host.toolKind = 1;
    host.toolName = "lint";
    host.answers = {1};
    EXPECT_EQ(page.Add("Ctrl+F9", host), TKeyAssignModel::TAddResult::Added);
    // Unlike the page's own keys, which wait until they are applied, a tool's key is cleared
    // through the host during Add.
    EXPECT_EQ(host.cleared, (std::vector<std::pair<int, std::string>>{{1, "lint"}}));
    host.toolKind = 2;
    host.toolName = "man";
    host.answers = {2};
    EXPECT_EQ(page.Add("Ctrl+F8", host), TKeyAssignModel::TAddResult::Cancelled);
    // Cancelling leaves the help entry alone: the one clearing is still the tool's.
    EXPECT_EQ(host.cleared.size(), 1u);
}

TEST_F(KeyAssignFixture, FiveAtMostDeleteAndDefault) {
    page.Select(2);
    for (const char* k : {"F5", "F6", "F7", "F8", "F9"})
        EXPECT_EQ(page.Add(k, host), TKeyAssignModel::TAddResult::Added);
    // Each new key goes to the front, so the list runs backwards from the order of adding.
    EXPECT_EQ(page.ShortcutTexts(), (std::vector<std::string>{"F9", "F8", "F7", "F6", "F5"}));
    EXPECT_EQ(page.Add("F10", host), TKeyAssignModel::TAddResult::TooMany);
    EXPECT_EQ(host.tooMany, 1);
    // The full group is noticed before the text is read, so even a text that is no key gives
    // TooMany; with room again, the same text gives Nothing.
    EXPECT_EQ(page.Add("no such key", host), TKeyAssignModel::TAddResult::TooMany);
    page.Delete(1);
    EXPECT_EQ(page.ShortcutTexts(), (std::vector<std::string>{"F9", "F7", "F6", "F5"}));
    EXPECT_EQ(page.Add("no such key", host), TKeyAssignModel::TAddResult::Nothing);
    // Without a default table there is nothing to load, and the keys stay as they are.
    EXPECT_FALSE(page.LoadDefault(std::nullopt));
    EXPECT_TRUE(page.LoadDefault(std::vector<int32_t>(15, 0)));
    // Loading the defaults replaces the keys but keeps the selected command.
    EXPECT_EQ(page.Selected(), 2);
    EXPECT_TRUE(page.ShortcutTexts().empty());
}

TEST(KeyAssign, NoTableDisablesThePage) {
    TKeyAssignModel page;
    ScriptHost host;
    page.LoadKeys(nullptr, 3, {{"A", 0}});
    EXPECT_FALSE(page.IsEnabled());
    // With no table there is no group to write to, so Add returns before it asks the host
    // anything.
    EXPECT_EQ(page.Add("F2", host), TKeyAssignModel::TAddResult::Nothing);
    EXPECT_TRUE(page.Commands().empty());
}

// The delay is held to 100..1000 and the pipe size to 10..1024. Numbers outside, even one of
// twenty digits or a negative one, are clamped; text that is no number is refused, with bad set to
// 1 for the delay and 2 for the pipe. Blanks around a number are allowed.
TEST(DebugOptions, ClampsAndRefusesTextThatIsNoNumber) {
    struct Row {
        std::string delay, pipe;
        int storedDelay, storedPipe, bad;
    } rows[] = {
        {"50", "5", 100, 10, 0},     {"100", "2048", 100, 1024, 0},
        {"5000", "10", 1000, 10, 0}, {" 300 ", "64", 300, 64, 0},
        {"abc", "64", 0, 0, 1},      {"300", "12k", 0, 0, 2},
        {"", "64", 0, 0, 1},         {"99999999999999999999", "-3", 1000, 10, 0},
    };
    for (const Row& r : rows) {
        int bad = 0;
        auto v = ParseDebugOptions(true, r.delay, r.pipe, &bad);
        EXPECT_EQ(bad, r.bad) << r.delay << "/" << r.pipe;
        if (r.bad == 0) {
            ASSERT_TRUE(v);
            EXPECT_EQ(v->CaptureOutputDelay, r.storedDelay);
            EXPECT_EQ(v->PipeBufferSize, r.storedPipe);
            EXPECT_TRUE(v->ShowDetailInfo);
        } else {
            EXPECT_FALSE(v);
        }
    }
}

TEST(LanguageList, DisplayNamesSortedAndPairedWithTheirFiles) {
    TTempDir dir;
    // The file names sort the other way round from the display names, so the order below can only
    // come from the latter.
    dir.Write("lang/zz.ini", "[language]\nname=Alpha\n");
    // The extension is matched without regard to case. The next two files are left out, one for
    // lacking a name under [language], the other for its extension.
    dir.Write("lang/aa.INI", "[language]\nname=Zulu\n");
    dir.Write("lang/none.ini", "[other]\nname=x\n");
    dir.Write("lang/readme.txt", "[language]\nname=Text\n");
    auto langs = ListLanguages(dir / "lang");
    ASSERT_EQ(langs.size(), 3u);
    EXPECT_EQ(langs[0].Name, "Alpha");
    EXPECT_EQ(langs[0].BaseName, "zz");
    // The built-in English, among the files by its name; without a folder it is the only one.
    EXPECT_EQ(langs[1].Name, "English");
    EXPECT_EQ(langs[1].BaseName, "English");
    EXPECT_EQ(langs[2].BaseName, "aa");
    const auto builtIn = ListLanguages(dir / "missing");
    ASSERT_EQ(builtIn.size(), 1u);
    EXPECT_EQ(builtIn[0].BaseName, "English");
}

// Two tools named "lint" (Ctrl+F9, F12), a tool "Lint" (Ctrl+F9) and a help entry "man" (Ctrl+F9 too).
struct ShortCutHolders : ::testing::Test {
    TTools tools{"Tools.dat"};
    THelps helps{"Helps.dat"};
    std::vector<int32_t> keyMap = {0x4041, 113, 0, 0, 0};
    std::vector<int> kept;
    // The order of adding counts, since look-ups take the first holder: "Lint" comes before the
    // "lint" with the same key.
    void SetUp() override {
        tools.AddTool("Lint")->SetShortcut(0x4078);
        tools.AddTool("lint")->SetShortcut(0x4078);
        tools.AddTool("lint")->SetShortcut(123);
        helps.AddHelp("man", 1)->SetShortcut(0x4078);
        helps.AddHelp("web", 2)->SetShortcut(0x4077);
    }
    // Stands in for saving a list: it notes which kind was to be kept and reports success or
    // failure as told. It writes to the fixture's kept, so it must not outlive the fixture.
    std::function<bool(int)> Keep(bool ok = true) {
        return [this, ok](int kind) {
            kept.push_back(kind);
            return ok;
        };
    }
};

TEST_F(ShortCutHolders, UsedByTheKeyMapToolsOrHelpEntries) {
    struct Row {
        int key;
        bool used;
    } rows[] = {{0x4041, true},
                {113, true},
                {123, true},
                {0x4077, true},
                {0x4078, true},
                {0x4042, false},
                // An empty entry of the key map: 0 counts as used where a group has room.
                {0, true}};
    for (const Row& r : rows)
        EXPECT_EQ(IsShortCutUsed(r.key, &keyMap, &tools, &helps), r.used) << r.key;
    // A group with five keys has no zero in it, so 0 is not found. Null lists are skipped.
    const std::vector<int32_t> full = {1, 2, 3, 4, 5};
    EXPECT_FALSE(IsShortCutUsed(0, &full, nullptr, nullptr));
    EXPECT_FALSE(IsShortCutUsed(0x4041, nullptr, nullptr, nullptr));
}

TEST_F(ShortCutHolders, FindsTheFirstToolThenTheFirstHelpEntry) {
    std::string name = "unchanged";
    EXPECT_EQ(FindToolShortCut(0x4078, &tools, &helps, name), ToolShortCutHolder);
    EXPECT_EQ(name, "Lint");
    EXPECT_EQ(FindToolShortCut(0x4077, &tools, &helps, name), HelpShortCutHolder);
    EXPECT_EQ(name, "web");
    // The name is written only when a holder is found.
    name = "unchanged";
    EXPECT_EQ(FindToolShortCut(0x4041, &tools, &helps, name), NoShortCutHolder);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(FindToolShortCut(0x4078, nullptr, &helps, name), HelpShortCutHolder);
    EXPECT_EQ(name, "man");
}

TEST_F(ShortCutHolders, ClearingTakesEveryEntryOfThatExactNameAndKeepsAfterEach) {
    // The name decides, not the key: the second "lint" loses F12 although the first one held
    // Ctrl+F9. Keep runs once for each entry cleared, hence two 1s.
    EXPECT_TRUE(ClearToolShortCut(ToolShortCutHolder, "lint", &tools, &helps, Keep()));
    EXPECT_EQ(kept, (std::vector<int>{1, 1}));
    EXPECT_EQ(tools.GetTool(0)->GetShortcut(), 0x4078); // "Lint" differs in case
    EXPECT_EQ(tools.GetTool(1)->GetShortcut(), 0);
    EXPECT_EQ(tools.GetTool(2)->GetShortcut(), 0);
    EXPECT_EQ(helps.GetHelp(0)->GetShortcut(), 0x4078);
    kept.clear();
    EXPECT_TRUE(ClearToolShortCut(HelpShortCutHolder, "man", &tools, &helps, Keep()));
    EXPECT_EQ(kept, (std::vector<int>{2}));
    EXPECT_EQ(helps.GetHelp(0)->GetShortcut(), 0);
    EXPECT_EQ(helps.GetHelp(1)->GetShortcut(), 0x4077);
}

TEST_F(ShortCutHolders, AListThatCannotBeKeptGetsTheKeyBack) {
    EXPECT_FALSE(ClearToolShortCut(ToolShortCutHolder, "lint", &tools, &helps, Keep(false)));
    // The first entry is given back and the second is not touched.
    EXPECT_EQ(kept, (std::vector<int>{1}));
    // Memory has to agree with what is stored: as the change could not be kept, the key is put
    // back and the clearing stops there.
    EXPECT_EQ(tools.GetTool(1)->GetShortcut(), 0x4078);
    EXPECT_EQ(tools.GetTool(2)->GetShortcut(), 123);
    std::string name;
    EXPECT_EQ(FindToolShortCut(0x4078, &tools, &helps, name), ToolShortCutHolder);
}

} // namespace
