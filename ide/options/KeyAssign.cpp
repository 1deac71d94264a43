/*
 * Edits a private copy of a key table in which each command points to a group of KeyGroupSize
 * entries, zero marking an empty one. LoadKeys has to run first: it fills the table and the
 * command list, and Add, Delete and ShortcutTexts then work on the selected command's group. Add
 * puts its questions to the host before it takes a key from another holder. Changes stay in Keys,
 * flagged by Modified, until the caller fetches them.
 */
#include "KeyAssign.h"

#include "VirtualKeys.h"

// The caller must pass a table of at least count * KeyGroupSize entries, since that many are
// copied.
void TKeyAssignModel::LoadKeys(const int32_t* table, int count, std::vector<TKeyCommandItem> items) {
    Modified = false;
    enabled = table != nullptr;
    commands.clear();
    selected = -1;
    Keys.clear();
    KeyCount = 0;
    if (!table)
        return;
    KeyCount = count * KeyGroupSize;
    Keys.assign(table, table + KeyCount);
    // Items whose group lies outside the table would point past it.
    for (TKeyCommandItem& item : items)
        if (item.Group >= 0 && item.Group < count)
            commands.push_back(std::move(item));
    selected = commands.empty() ? -1 : 0;
}

void TKeyAssignModel::Select(int index) {
    if (index >= 0 && index < static_cast<int>(commands.size()))
        selected = index;
}

std::vector<std::string> TKeyAssignModel::ShortcutTexts() const {
    std::vector<std::string> texts;
    if (selected < 0)
        return texts;
    const int32_t* g = Group(selected);
    for (int j = 0; j < KeyGroupSize; ++j)
        if (g[j] != 0)
            texts.push_back(ShortCutToText(static_cast<TShortCut>(g[j] & 0xFFFF)));
    return texts;
}

TKeyAssignModel::TAddResult TKeyAssignModel::Add(const std::string& text, TKeyAssignHost& host) {
    if (!enabled || selected < 0)
        return TAddResult::Nothing;
    if (ShortcutTexts().size() >= KeyGroupSize) {
        host.TooManyShortcuts();
        return TAddResult::TooMany;
    }
    const int shortCut = TextToShortCut(text) & 0xFFFF;
    if (shortCut == 0)
        return TAddResult::Nothing;
    // Commands, in list order; at most one entry per command goes, and earlier removals stay on Cancel.
    for (int item = 0; item < static_cast<int>(commands.size()); ++item) {
        // The selected command is visited too, so a key it already holds is asked about and then
        // moves to the front.
        int32_t* g = Group(item);
        for (int j = 0; j < KeyGroupSize; ++j) {
            if (g[j] != shortCut)
                continue;
            if (host.AskRemoveShortcut(commands[static_cast<size_t>(item)].Text) != 1)
                return TAddResult::Cancelled;
            for (int k = j; k + 1 < KeyGroupSize; ++k)
                g[k] = g[k + 1];
            g[KeyGroupSize - 1] = 0;
            Modified = true;
            break;
        }
    }
    std::string name;
    if (int kind = host.FindToolShortCut(shortCut, name); kind != 0) {
        if (host.AskRemoveShortcut(name) != 1 || !host.ClearToolShortCut(kind, name))
            return TAddResult::Cancelled;
    }
    // The new one first, the others behind it in their order (without gaps).
    int32_t* g = Group(selected);
    std::vector<int32_t> rest;
    for (int j = 0; j < KeyGroupSize; ++j)
        if (g[j] != 0)
            rest.push_back(g[j]);
    // Adding N to {A, B, 0, 0, 0} gives {N, A, B, 0, 0}.
    g[0] = shortCut;
    for (int j = 1; j < KeyGroupSize; ++j)
        g[j] = static_cast<size_t>(j - 1) < rest.size() ? rest[static_cast<size_t>(j - 1)] : 0;
    Modified = true;
    return TAddResult::Added;
}

void TKeyAssignModel::Delete(int line) {
    if (!enabled || selected < 0)
        return;
    std::vector<int32_t> rest;
    int32_t* g = Group(selected);
    int index = 0;
    for (int j = 0; j < KeyGroupSize; ++j) {
        if (g[j] == 0)
            continue;
        if (index++ != line)
            rest.push_back(g[j]);
    }
    if (line < 0 || line >= index)
        return;
    for (int j = 0; j < KeyGroupSize; ++j)
        g[j] = static_cast<size_t>(j) < rest.size() ? rest[static_cast<size_t>(j)] : 0;
    Modified = true;
}

bool TKeyAssignModel::LoadDefault(const std::optional<std::vector<int32_t>>& table) {
    if (!table)
        return false;
    Keys = *table;
    // Keeps the loaded length, so the group numbers accepted by LoadKeys still lie inside the
    // table.
    Keys.resize(static_cast<size_t>(KeyCount), 0);
    Modified = true;
    return true;
}
