// The rules of the tool and help dialogs on their own copy of a list: the shortcut field, the name field,
// selection, Delete, Up and Down, and when Apply has something to hand back.
#include "UserListEditor.h"
#include "Help.h"
#include "Tools.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TTools TwoTools() {
    TTools tools("Tools.dat");
    tools.AddTool("first")->SetShortcut(TextToShortCut("Ctrl+F5"));
    tools.AddTool("second")->SetProgram("gcc");
    return tools;
}

TEST(UserListEditor, ShortcutFieldRules) {
    const std::set<int> mainWindow{TextToShortCut("F9"), TextToShortCut("Ctrl+S")};
    struct Row {
        int selected;
        std::string text;
        TShortcutChange result;
        std::string firstAfter, secondAfter; // the two tools' shortcuts afterwards
        bool apply;
    } rows[] = {
        {0, "", TShortcutChange::Stored, "", "", true},                 // Clear: no shortcut
        {0, "Ctrl+F5", TShortcutChange::Nothing, "Ctrl+F5", "", false}, // its own shortcut again
        {0, "F9", TShortcutChange::Refused, "Ctrl+F5", "", false},      // a command of the key map
        {0, "Ctrl+S", TShortcutChange::Refused, "Ctrl+F5", "", false},  // another command
        {0, "Shift+Ctrl+F6", TShortcutChange::Stored, "Shift+Ctrl+F6", "", true},
        {1, "Ctrl+F5", TShortcutChange::Refused, "Ctrl+F5", "", false}, // held by another tool of the copy
        {1, "BkSp", TShortcutChange::Stored, "Ctrl+F5", "BkSp", true},  // Backspace is a key like any other
        {-1, "F7", TShortcutChange::Nothing, "Ctrl+F5", "", false},     // nothing selected
    };
    for (const Row& r : rows) {
        TTools main = TwoTools();
        TUserListEditor<TTools> editor(main, [&](int key) { return mainWindow.count(key) > 0; });
        editor.Select(r.selected);
        EXPECT_EQ(editor.SetShortcutText(r.text), r.result) << r.selected << " " << r.text;
        EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(editor.List.GetTool(0)->GetShortcut())), r.firstAfter)
            << r.text;
        EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(editor.List.GetTool(1)->GetShortcut())), r.secondAfter)
            << r.text;
        EXPECT_EQ(editor.ApplyEnabled, r.apply) << r.text;
        // The main list changes only when applied.
        EXPECT_EQ(main.GetTool(0)->GetShortcut(), TextToShortCut("Ctrl+F5"));
    }
}

TEST(UserListEditor, SelectionAfterDelete) {
    struct Row {
        int deleted, remaining, selected;
    } rows[] = {{0, 2, 0}, {2, 2, 1}, {1, 3, 0}, {0, 0, -1}, {3, 0, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(SelectionAfterDelete(r.deleted, r.remaining), r.selected) << r.deleted << " of " << r.remaining;
}

TEST(UserListEditor, NameSelectionAndApply) {
    TTools main("Tools.dat");
    main.AddTool("Lint#7");
    TUserListEditor<TTools> editor(main, nullptr);
    // Showing an entry changes nothing: a "#digits" name stays as stored until the user edits it.
    editor.Select(0);
    EXPECT_FALSE(editor.ApplyEnabled);
    EXPECT_EQ(editor.List.GetTool(0)->GetName(), "Lint#7");
    EXPECT_FALSE(editor.SetName(""));
    EXPECT_FALSE(editor.ApplyEnabled);
    EXPECT_TRUE(editor.SetName("Lint"));
    EXPECT_TRUE(editor.ApplyEnabled);
    EXPECT_EQ(editor.List.GetTool(0)->GetName(), "Lint");
    EXPECT_EQ(main.GetTool(0)->GetName(), "Lint#7");
    editor.Applied();
    EXPECT_FALSE(editor.ApplyEnabled);
    editor.Select(5);
    EXPECT_EQ(editor.Current, -1);
    EXPECT_FALSE(editor.SetName("x"));
    editor.Changed();
    EXPECT_FALSE(editor.ApplyEnabled);
}

TEST(UserListEditor, MoveAndDeleteKeepTheSelectionOnTheEntry) {
    THelps main("Helps.dat");
    main.AddHelp("a", THelp::HtmlHelp);
    main.AddHelp("b", THelp::WebHelp);
    main.AddHelp("c", THelp::WindowsHelp);
    TUserListEditor<THelps> editor(main, nullptr);
    editor.Select(0);
    EXPECT_FALSE(editor.MoveUp());
    EXPECT_FALSE(editor.ApplyEnabled);
    EXPECT_TRUE(editor.MoveDown());
    EXPECT_EQ(editor.Current, 1);
    EXPECT_EQ(editor.CurrentEntry()->GetName(), "a");
    EXPECT_EQ(editor.List.GetHelp(0)->GetName(), "b");
    EXPECT_TRUE(editor.ApplyEnabled);
    editor.Select(2);
    EXPECT_FALSE(editor.MoveDown());
    EXPECT_TRUE(editor.MoveUp());
    EXPECT_EQ(editor.Current, 1);
    EXPECT_EQ(editor.CurrentEntry()->GetName(), "c");
    // b c a: deleting c selects b; deleting the first selects the new first; the last leaves nothing.
    EXPECT_TRUE(editor.Delete());
    EXPECT_EQ(editor.CurrentEntry()->GetName(), "b");
    EXPECT_TRUE(editor.Delete());
    EXPECT_EQ(editor.CurrentEntry()->GetName(), "a");
    EXPECT_TRUE(editor.Delete());
    EXPECT_EQ(editor.Current, -1);
    EXPECT_FALSE(editor.Delete());
    EXPECT_EQ(main.GetCount(), 3);
    editor.List.AddHelp("d", THelp::WebHelp);
    editor.Added();
    EXPECT_EQ(editor.CurrentEntry()->GetName(), "d");
}

} // namespace
