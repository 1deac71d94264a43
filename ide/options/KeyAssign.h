#pragma once
// The Shortcuts page's logic without widgets: its own copy of the key map, the command list, and the Add,
// Delete and Load Default rules with their questions about commands, tools and help entries that hold a key.
#include "KeyMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the page asks of its surroundings.
class TKeyAssignHost {
public:
    virtual ~TKeyAssignHost() = default;
    // Question 76078 about the command, tool or help entry named text; the pressed button's id (IDOK 1).
    virtual int AskRemoveShortcut(const std::string& text) = 0;
    // Message 76077 (five shortcuts already).
    virtual void TooManyShortcuts() = 0;
    // 1 a user tool, 2 a help entry holds the shortcut (name set), else 0.
    virtual int FindToolShortCut(int shortCut, std::string& name) = 0;
    // Clears and saves at once; false when the user kept a list that could not be rewritten.
    virtual bool ClearToolShortCut(int kind, const std::string& name) = 0;
};

class TKeyAssignModel {
public:
    // With a table: copies count entries-groups (count x 5 entries) and selects the first command. Without one
    // the page is disabled. Clears Modified.
    void LoadKeys(const int32_t* table, int count, std::vector<TKeyCommandItem> commands);
    bool IsEnabled() const { return enabled; }
    bool IsModified() const { return Modified; }

    const std::vector<TKeyCommandItem>& Commands() const { return commands; }
    int Selected() const { return selected; }
    void Select(int index);
    // The texts of the selected command's non-zero entries, in group order.
    std::vector<std::string> ShortcutTexts() const;

    enum class TAddResult { Nothing, TooMany, Cancelled, Added };
    // Adds the shortcut of text (ShortCutToText's form) as the selected command's first one, after asking
    // about every command, tool and help entry that holds it.
    TAddResult Add(const std::string& text, TKeyAssignHost& host);
    // Removes line (of ShortcutTexts) from the selected command.
    void Delete(int line);
    // Load Default: a table replaces Keys, the selection stays; none: false (message 76079 is the caller's).
    bool LoadDefault(const std::optional<std::vector<int32_t>>& table);

    std::vector<int32_t> Keys;
    int KeyCount = 0;
    bool Modified = false;

private:
    int32_t* Group(int item) { return &Keys[static_cast<size_t>(commands[static_cast<size_t>(item)].Group) * 5]; }
    const int32_t* Group(int item) const {
        return &Keys[static_cast<size_t>(commands[static_cast<size_t>(item)].Group) * 5];
    }

    std::vector<TKeyCommandItem> commands;
    int selected = -1;
    bool enabled = false;
};
