#include "KeyMapCommands.h"

#include <QSet>

#include "Action.h"
#include "EditorForm.h"
#include "KeyMap.h"
#include "Path.h"
#include "VirtualKeys.h"

TKeyMapCommands::TKeyMapCommands(TActionList& a, std::string dir) : actions(a), installDir(std::move(dir)) {}

std::optional<std::vector<int32_t>> TKeyMapCommands::LoadKeyMap(bool factory) {
    const std::string path = JoinPath(installDir, factory ? "default_keys.dat" : "keys.dat");
    auto table = LoadKeyMapFile(path, actions.Count());
    if (table)
        ActionCount = actions.Count();
    return table;
}

void TKeyMapCommands::SetKeyMap(const std::vector<int32_t>& table, const std::vector<TEditorForm*>& editors) {
    KeyMap = table;
    KeyMap->resize(KeyMapEntries(ActionCount), 0);
    QSet<int> used;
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

void TKeyMapCommands::ApplyToEditor(TEditorForm* editor) const {
    if (KeyMap && editor)
        editor->ApplyKeyMap(&(*KeyMap)[static_cast<size_t>(ActionCount * KeyGroupSize)]);
}

bool TKeyMapCommands::KeyTaken(int shortCut) const {
    const QKeySequence key(ShortCutToQtKey(static_cast<TShortCut>(shortCut)));
    for (TAction* action : actions.Items())
        if (action->shortcuts().contains(key))
            return true;
    return false;
}
