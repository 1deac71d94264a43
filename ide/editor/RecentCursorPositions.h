#pragma once
// The navigation history: the places the user clicked in the editors, with a current position that is one of
// them or the end of the list. Previous and Next Cursor Position walk it; an editor that closes mends it.
#include <string>
#include <vector>

class TEditorForm;

struct TCursorPosition {
    int Column = 1;
    int Line = 1;
    // The editor's full path; empty for an untitled (or temporary) editor.
    std::string FileName;
    // Where it was recorded; used only while FileName is empty.
    TEditorForm* Editor = nullptr;
};

class TRecentCursorPositions {
public:
    // The new entry follows the current one and becomes current; entries ahead of it stay ahead.
    void Record(const TCursorPosition& position);
    // The current position is an entry after the first / an entry before the last.
    bool CanGoBack() const { return current > 0; }
    bool CanGoForward() const { return current + 1 < Count(); }
    // Moves the current position one entry back (forward) and returns it; callers check CanGo... first.
    TCursorPosition Back();
    TCursorPosition Forward();
    // An untitled editor closes: its entries go.
    void RemoveEditor(const TEditorForm* editor);
    // An editor with a file closes: the entries recorded while it was untitled take the name.
    void NameEditor(const TEditorForm* editor, const std::string& fileName);

    int Count() const { return static_cast<int>(entries.size()); }
    // The index of the current entry; Count() at the end.
    int Current() const { return current; }
    const TCursorPosition& Entry(int index) const { return entries[static_cast<size_t>(index)]; }

private:
    std::vector<TCursorPosition> entries;
    int current = 0;
};
