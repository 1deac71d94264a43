/*
 * Pins the contents of the static command table, so that a changed, lost or repeated entry shows
 * up as a failed test. The specs are checked for order, tags and shortcuts. The text groups are
 * then checked against the names of commands, menu items and menu bar buttons together. The counts
 * are exact, so adding or removing a command or text means changing them here too.
 */
#include "CommandTable.h"

#include <set>

#include <gtest/gtest.h>

TEST(CommandTable, ActionListOrderAndAssignableCommands) {
    const std::vector<TCommandSpec>& specs = CommandSpecs();
    ASSERT_EQ(specs.size(), 128u);
    EXPECT_EQ(specs.front().Name, "act_NewFileMenu");
    // Spot checks at fixed positions catch an entry inserted or moved in between, which the size
    // and the two ends might miss.
    EXPECT_EQ(specs[5].Name, "act_StatusBar");
    EXPECT_EQ(specs[29].Name, "act_SetMarker0");
    EXPECT_EQ(specs.back().Name, "act_Clean");
    std::set<std::string> names, tagZero;
    for (const TCommandSpec& s : specs) {
        // The insertion fails for a repeated name, and the message then tells which one.
        EXPECT_TRUE(names.insert(s.Name).second) << s.Name;
        if (s.Tag == 0)
            tagZero.insert(s.Name);
    }
    EXPECT_EQ(tagZero, (std::set<std::string>{"act_StatusBar", "act_GotoBookmark", "act_CloseChildButton",
                                              "act_WindowMenu", "act_StandardTB", "act_SearchTB", "act_ExecuteTB",
                                              "act_HelpTB", "act_FileTabTB", "act_DebugTB"}));
}

// The keys are compared as lists, so their order counts too, and a command without a shortcut has
// an empty list.
TEST(CommandTable, ShortcutsAsDesigned) {
    struct TCase {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"act_NewFileMenu", {"Ctrl+N"}},
        {"act_Exit", {"Alt+F4"}},
        {"act_ColumnSelection", {"Ctrl+H", "Shift+Ctrl+L"}},
        {"act_SetMarker7", {"Ctrl+Shift+7"}},
        {"act_GotoMarker0", {"Ctrl+0"}},
        {"act_GotoReference", {"Ctrl+Shift+F12"}},
        {"act_AllSymbolsMenu", {"Ctrl+Shift+A"}},
        {"act_StepOut", {"Shift+F7"}},
        {"act_Console", {"Alt+6"}},
        {"act_SaveasMenu", {}},
    };
    for (const TCase& c : cases) {
        const TCommandSpec* s = FindCommandSpec(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->Shortcuts, c.keys) << c.name;
    }
    EXPECT_EQ(FindCommandSpec("act_CopyAsHtml")->Category, "Edit");
    EXPECT_EQ(FindCommandSpec("act_Print")->Category, "File");
}

TEST(CommandTable, TextTableHasAllItsLookups) {
    int buttons = 0, captions = 0, numbered = 0, hints = 0, total = 0;
    // A text may name a command, a menu item or a menu bar button, so all three are gathered
    // before any row is looked up.
    std::set<std::string> targets;
    for (const TCommandSpec& s : CommandSpecs())
        targets.insert(s.Name);
    for (const TMenuItemSpec& m : MenuItemSpecs())
        targets.insert(m.Name);
    for (const TMenuItemSpec& b : MenuBarButtonSpecs())
        targets.insert(b.Name);
    const std::vector<TTextGroup>& groups = CommandTextGroups();
    ASSERT_EQ(groups.size(), 11u);
    EXPECT_EQ(groups.front().Section, "cmd_file");
    EXPECT_EQ(groups.back().Section, "cmd_app");
    for (const TTextGroup& g : groups) {
        bool seenHint = false;
        for (const TTextRow& r : g.Rows) {
            ++total;
            EXPECT_TRUE(targets.count(r.Target)) << r.Target;
            bool hint = r.Kind == TTextKind::ActionHint || r.Kind == TTextKind::MenuHint;
            // Within a group captions come first; once a hint is seen, any other kind fails.
            EXPECT_FALSE(seenHint && !hint) << "caption after a hint in " << g.Name;
            seenHint = seenHint || hint;
            // Hints are looked up in a section of their own: "cmd_file_hint" beside "cmd_file".
            EXPECT_EQ(SectionOf(g, r), hint ? g.Section + "_hint" : g.Section);
            switch (r.Kind) {
            case TTextKind::ToolButton:
                ++buttons;
                break;
            case TTextKind::ActionNumbered:
                ++numbered;
                break;
            case TTextKind::ActionHint:
            case TTextKind::MenuHint:
                ++hints;
                break;
            // Every kind not named above counts as a caption.
            default:
                ++captions;
            }
        }
    }
    // The four counts below add up to this: 10 + 110 + 20 + 123 = 263.
    EXPECT_EQ(total, 263);
    EXPECT_EQ(buttons, 10);
    EXPECT_EQ(captions, 110);
    EXPECT_EQ(numbered, 20);
    EXPECT_EQ(hints, 123);
}
