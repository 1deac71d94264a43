#pragma once
// The key map of the main window: read from keys.dat in the create handler, applied to the actions and to
// every editor (those made later too), written back when the window goes. Without keys.dat the designed
// shortcuts stay, the Shortcuts page is disabled and nothing is written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TKeyCommandItem;
class TActionList;
class TEditorForm;

class TKeyMapCommands {
public:
    TKeyMapCommands(TActionList& actions, std::string installDir);

    // factory: default_keys.dat, else keys.dat; sets ActionCount when the file opens.
    std::optional<std::vector<int32_t>> LoadKeyMap(bool factory);
    // Copies the table into KeyMap and applies it to the actions and the given editors.
    void SetKeyMap(const std::vector<int32_t>& table, const std::vector<TEditorForm*>& editors);
    // Writes KeyMap to keys.dat when there is one; false (error set) when that failed.
    bool SaveKeyMap(std::string* error = nullptr) const;
    // The editor keys of the table, for an editor made now.
    void ApplyToEditor(TEditorForm* editor) const;
    // Whether a main action answers the key (entries of the applied key map, or designed keys without one).
    bool KeyTaken(int shortCut) const;
    // The Shortcuts page's commands over table: every action offered for assignment ("Category. Caption") and
    // each editor command ("Edit. " and its name in section "cmd_edit", by default the text of its first key in
    // table), sorted by text.
    std::vector<TKeyCommandItem> FillCommandList(const std::vector<int32_t>& table) const;

    std::optional<std::vector<int32_t>> KeyMap;
    int ActionCount = 0;

private:
    TActionList& actions;
    std::string installDir;
};
