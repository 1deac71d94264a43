#pragma once
// The key map: five shortcuts for every command of the main window's action list and for the 43 cursor and
// editing commands of the editors, in one table of 32-bit integers that keys.dat and default_keys.dat hold byte
// for byte (little-endian, no header). A group lists its shortcuts without gaps; readers stop at its first 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int KeyGroupSize = 5;
constexpr int EditorKeyCommandCount = 43;

// The table of an action list of actionCount actions: actionCount x 5 + 215 entries.
inline size_t KeyMapEntries(int actionCount) {
    return static_cast<size_t>(actionCount + EditorKeyCommandCount) * KeyGroupSize;
}

// One of the 43 editor commands: its language id in section "cmd_edit", its name and its designed shortcut.
struct TEditorKeyCommand {
    int Id;
    const char* Name;
    int Designed;
};
const TEditorKeyCommand* EditorKeyCommands(); // EditorKeyCommandCount rows in table order

// Reads a key-map file for actionCount actions. A short file leaves the tail 0, a longer one is read up to the
// table's size. No table when the file cannot be opened or read.
std::optional<std::vector<int32_t>> LoadKeyMapFile(const std::string& path, int actionCount);
// Writes the table (little-endian) through a temporary file; false and error set when that fails.
bool SaveKeyMapFile(const std::string& path, const std::vector<int32_t>& table, std::string* error = nullptr);

// The shortcuts of one group as applied: the primary (may be 0) and the further ones up to the first 0.
struct TKeyGroup {
    int Primary = 0;
    std::vector<int> Secondary;
};
TKeyGroup ApplicableGroup(const int32_t* group);

// A command the Shortcuts page lists: its text and the index of its group in the table.
struct TKeyCommandItem {
    std::string Text;
    int Group = 0;
};
// An action of the action list as the command list reads it.
struct TKeyAction {
    std::string Category;
    std::string Caption;
    int Tag = 1;
};
// FillCommandList's items, sorted by text: every action whose Tag is not 0 ("Category. Caption"), then
// "Edit. " and each editor command's name (editorNames, 43 texts), each with its group.
std::vector<TKeyCommandItem> MakeCommandList(const std::vector<TKeyAction>& actions,
                                             const std::vector<std::string>& editorNames);

// The table of the designed shortcuts: each action's texts (primary first, at most five) and the editor
// commands' designed keys; what default_keys.dat and the first keys.dat hold.
std::vector<int32_t> DesignedKeyMap(const std::vector<std::vector<std::string>>& actionShortcuts);
