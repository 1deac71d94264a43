/*
 * Connects the key-map table with the running actions and editors. LoadKeyMap reads a table and
 * fixes ActionCount, which the later steps use to find the editor groups, so it has to succeed
 * before SetKeyMap is called. SetKeyMap keeps the table and pushes it out, ApplyToEditor hands the
 * stored tail to a single editor, and SaveKeyMap writes the stored table back.
 */
#include "KeyMapCommands.h"

#include <QSet>

#include "Action.h"
#include "EditorForm.h"
#include "KeyMap.h"
#include "Language.h"
#include "Path.h"
#include "VirtualKeys.h"

TKeyMapCommands::TKeyMapCommands(TActionList& a, std::string dir) : actions(a), installDir(std::move(dir)) {}

std::optional<std::vector<int32_t>> TKeyMapCommands::LoadKeyMap(bool factory) {
    const std::string path = JoinPath(installDir, factory ? "default_keys.dat" : "keys.dat");
    auto table = LoadKeyMapFile(path, actions.Count());
    // A failed load leaves ActionCount as it was, so it still fits a table already held in KeyMap.
    if (table)
        ActionCount = actions.Count();
    return table;
}

void TKeyMapCommands::SetKeyMap(const std::vector<int32_t>& table, const std::vector<TEditorForm*>& editors) {
    KeyMap = table;
    // Padding or cutting to the full size makes the group pointers below valid for a table of any
    // length.
    KeyMap->resize(KeyMapEntries(ActionCount), 0);
    QSet<int> used;
    // Both limits are needed: ActionCount bounds the table's groups, and Count() bounds the
    // actions that exist now.
    for (int i = 0; i < ActionCount && i < actions.Count(); ++i) {
        TKeyGroup group = ApplicableGroup(&(*KeyMap)[static_cast<size_t>(i * KeyGroupSize)]);
        QList<QKeySequence> keys;
        std::vector<int> all;
        if (group.Primary != 0)
            all.push_back(group.Primary);
        all.insert(all.end(), group.Secondary.begin(), group.Secondary.end());
        bool shared = false;
        for (int key : all) {
            keys << QKeySequence(ShortCutToQtKey(static_cast<TShortCut>(key)));
            shared = shared || used.contains(key);
        }
        TAction* action = actions.Items()[static_cast<size_t>(i)];
        action->setShortcuts(keys);
        // Two enabled actions on one key fire neither: only the first holder answers it.
        action->setShortcutContext(shared ? Qt::WidgetShortcut : Qt::ApplicationShortcut);
        // The keys are recorded only after the whole action was checked, so a key repeated within
        // one action does not mark that action as shared.
        for (int key : all)
            used.insert(key);
    }
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        ApplyToEditor(*it);
}

bool TKeyMapCommands::SaveKeyMap(std::string* error) const {
    if (!KeyMap)
        return true;
    return SaveKeyMapFile(JoinPath(installDir, "keys.dat"), *KeyMap, error);
}

// The editor receives a pointer to the first editor group, behind the ActionCount action groups;
// without a key map it is left alone.
void TKeyMapCommands::ApplyToEditor(TEditorForm* editor) const {
    if (KeyMap && editor)
        editor->ApplyKeyMap(&(*KeyMap)[static_cast<size_t>(ActionCount * KeyGroupSize)]);
}

bool TKeyMapCommands::KeyTaken(int shortCut) const {
    const QKeySequence key(ShortCutToQtKey(static_cast<TShortCut>(shortCut)));
    // Asks the actions themselves rather than KeyMap, so the answer also holds before a table was
    // applied.
    for (TAction* action : actions.Items())
        if (action->shortcuts().contains(key))
            return true;
    return false;
}

std::vector<TKeyCommandItem> TKeyMapCommands::FillCommandList(const std::vector<int32_t>& table) const {
    std::vector<TKeyAction> list;
    for (const TAction* action : actions.Items())
        list.push_back({action->Category, action->text().toStdString(), action->Tag});
    std::vector<std::string> names;
    const size_t tail = static_cast<size_t>(ActionCount) * KeyGroupSize;
    for (int c = 0; c < EditorKeyCommandCount; ++c) {
        const size_t at = tail + static_cast<size_t>(c) * KeyGroupSize;
        // A table too short to reach this group counts as having no key here.
        int first = at < table.size() ? table[at] & 0xFFFF : 0;
        // A command whose keys were all taken away keeps a name: its designed key's.
        if (first == 0)
            first = EditorKeyCommands()[c].Designed;
        names.push_back(
            LanguageText("cmd_edit", EditorKeyCommands()[c].Id, ShortCutToText(static_cast<TShortCut>(first))));
    }
    // The groups follow the table's action count, which is the list's when the table was loaded.
    list.resize(static_cast<size_t>(ActionCount));
    return MakeCommandList(list, names);
}
