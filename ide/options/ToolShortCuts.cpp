/*
 * Searches and clears shortcuts in the tool and help lists, with one pair of templates serving
 * both list types. Tools are searched before help entries, so a tool wins when both hold the key.
 */
#include "ToolShortCuts.h"

#include "Help.h"
#include "Tools.h"

#include <algorithm>

namespace {

// The result points at the name inside the entry, so it must be copied before the list changes;
// null means that nobody holds the key.
template <typename TList> const std::string* HolderOf(const TList* list, int shortCut) {
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (list->Get(i)->GetShortcut() == shortCut)
            return &list->Get(i)->GetName();
    return nullptr;
}

// Entries cleared before a failure stay cleared, because keep already succeeded for them. With two
// entries of the same name and a failure on the second, the first has lost its key and only the
// second gets its key back.
template <typename TList>
bool ClearNamed(TList* list, int kind, const std::string& name, const std::function<bool(int)>& keep) {
    for (int i = 0; list && i < list->GetCount(); ++i) {
        auto* entry = list->Get(i);
        if (entry->GetName() != name)
            continue;
        const int previous = entry->GetShortcut();
        entry->SetShortcut(0);
        if (keep && !keep(kind)) {
            // What the file still holds.
            entry->SetShortcut(previous);
            return false;
        }
    }
    return true;
}

} // namespace

bool IsShortCutUsed(int shortCut, const std::vector<int32_t>* keyMap, const TTools* tools, const THelps* helps) {
    if (keyMap && std::find(keyMap->begin(), keyMap->end(), shortCut) != keyMap->end())
        return true;
    return HolderOf(tools, shortCut) || HolderOf(helps, shortCut);
}

int FindToolShortCut(int shortCut, const TTools* tools, const THelps* helps, std::string& name) {
    if (const std::string* tool = HolderOf(tools, shortCut)) {
        name = *tool;
        return ToolShortCutHolder;
    }
    if (const std::string* help = HolderOf(helps, shortCut)) {
        name = *help;
        return HelpShortCutHolder;
    }
    return NoShortCutHolder;
}

bool ClearToolShortCut(int kind, const std::string& name, TTools* tools, THelps* helps,
                       const std::function<bool(int kind)>& keep) {
    if (kind == ToolShortCutHolder)
        return ClearNamed(tools, kind, name, keep);
    if (kind == HelpShortCutHolder)
        return ClearNamed(helps, kind, name, keep);
    return true;
}
