#pragma once
// The rules of the dialogs that edit the user tools and the help entries, without widgets: the dialog's own copy
// of the list, the selected entry, whether Apply has something to hand back, and what the name and shortcut
// fields, Add, Delete, Up and Down do to them.
#include <functional>
#include <string>
#include <utility>

#include "VirtualKeys.h"

// What the shortcut field's text did to the selected entry.
enum class TShortcutChange {
    Nothing, // no entry selected, or the entry holds that shortcut already
    Stored,  // the entry took the shortcut (0 for an empty field)
    Refused, // another command holds it: message 76061, and the field shows the entry's shortcut again
};

// The item to select after deleting item deleted, when count items remain: the one before it, the first
// one when the first was deleted, none (-1) when the list is empty.
inline int SelectionAfterDelete(int deleted, int count) {
    if (count <= 0)
        return -1;
    return deleted > 0 ? deleted - 1 : 0;
}

template <typename TList> class TUserListEditor {
public:
    // inUse: whether the main window answers the shortcut already (its key map, tools or help entries).
    TUserListEditor(const TList& list, std::function<bool(int)> inUse) : List(list), isShortCutUsed(std::move(inUse)) {}

    // The dialog's own copy; the main list changes only when it is applied.
    TList List;
    // The selected entry's index, or -1.
    int Current = -1;
    // Whether Apply is enabled: something changed since the dialog opened or the last Apply.
    bool ApplyEnabled = false;

    auto* CurrentEntry() const { return Current >= 0 && Current < List.GetCount() ? List.Get(Current) : nullptr; }
    int GetCount() const { return List.GetCount(); }
    // Selecting only shows an entry: it changes nothing and keeps Apply as it was.
    void Select(int index) { Current = index >= 0 && index < List.GetCount() ? index : -1; }
    // A field other than the name and the shortcut was stored into the selected entry.
    void Changed() {
        if (CurrentEntry())
            ApplyEnabled = true;
    }
    // The name field: a non-empty text becomes the name; an empty one changes nothing. True when stored.
    bool SetName(const std::string& text) {
        auto* entry = CurrentEntry();
        if (!entry || text.empty())
            return false;
        entry->SetName(text);
        ApplyEnabled = true;
        return true;
    }
    // The shortcut field's text (ShortCutToText's form; empty: no shortcut).
    TShortcutChange SetShortcutText(const std::string& text) {
        auto* entry = CurrentEntry();
        if (!entry)
            return TShortcutChange::Nothing;
        if (text.empty()) {
            entry->SetShortcut(0);
            ApplyEnabled = true;
            return TShortcutChange::Stored;
        }
        const int value = TextToShortCut(text) & 0xFFFF;
        if (value == entry->GetShortcut())
            return TShortcutChange::Nothing;
        if (HeldElsewhere(value))
            return TShortcutChange::Refused;
        entry->SetShortcut(value);
        ApplyEnabled = true;
        return TShortcutChange::Stored;
    }
    // An entry was appended (by the caller, through the list's own Add): it becomes the selected one.
    void Added() {
        Current = List.GetCount() - 1;
        ApplyEnabled = true;
    }
    // Deletes the selected entry and selects the one SelectionAfterDelete names. False without a selection.
    bool Delete() {
        if (!CurrentEntry())
            return false;
        const int deleted = Current;
        List.Delete(deleted);
        Current = SelectionAfterDelete(deleted, List.GetCount());
        ApplyEnabled = true;
        return true;
    }
    // Moves the selected entry one place; it stays selected. False when it cannot move.
    bool MoveUp() {
        if (!CurrentEntry() || Current == 0)
            return false;
        List.MoveUp(Current--);
        ApplyEnabled = true;
        return true;
    }
    bool MoveDown() {
        if (!CurrentEntry() || Current + 1 >= List.GetCount())
            return false;
        List.MoveDown(Current++);
        ApplyEnabled = true;
        return true;
    }
    void Applied() { ApplyEnabled = false; }

private:
    // The main window's commands, and the other entries of this copy: two entries given one key here would
    // both be saved, and only the first would ever answer it.
    bool HeldElsewhere(int value) const {
        if (isShortCutUsed && isShortCutUsed(value))
            return true;
        for (int i = 0; i < List.GetCount(); ++i)
            if (i != Current && (List.Get(i)->GetShortcut() & 0xFFFF) == value)
                return true;
        return false;
    }

    std::function<bool(int)> isShortCutUsed;
};
