/*
 * Holds a list of cursor positions and an index into it: Record inserts and moves on, Back and
 * Forward step, and RemoveEditor recomputes the index after dropping entries. With an empty list
 * the index is 0, which equals Count().
 */
#include "RecentCursorPositions.h"

// With A, B, C and A current, recording X gives A, X, B, C with X current. An empty list takes its
// first entry at 0.
void TRecentCursorPositions::Record(const TCursorPosition& position) {
    if (current < Count())
        ++current;
    entries.insert(entries.begin() + current, position);
}

TCursorPosition TRecentCursorPositions::Back() {
    if (current > 0)
        --current;
    return current < Count() ? entries[static_cast<size_t>(current)] : TCursorPosition{};
}

TCursorPosition TRecentCursorPositions::Forward() {
    if (current + 1 < Count())
        ++current;
    return current < Count() ? entries[static_cast<size_t>(current)] : TCursorPosition{};
}

void TRecentCursorPositions::RemoveEditor(const TEditorForm* editor) {
    bool currentRemoved = false;
    int kept = 0;
    std::vector<TCursorPosition> rest;
    for (int i = 0; i < Count(); ++i) {
        const TCursorPosition& e = entries[static_cast<size_t>(i)];
        if (e.Editor == editor) {
            // The entry before a removed current one becomes current; the first one's place is settled below.
            if (i == current)
                currentRemoved = true;
            continue;
        }
        if (i < current)
            ++kept;
        rest.push_back(e);
    }
    entries = std::move(rest);
    // From A, X, B with X current and removed, kept is 1 and A at 0 becomes current; from X, B it
    // is 0 and B does.
    if (currentRemoved)
        current = kept > 0 ? kept - 1 : 0;
    else
        current = kept;
    if (current > Count())
        current = Count();
}

void TRecentCursorPositions::NameEditor(const TEditorForm* editor, const std::string& fileName) {
    for (TCursorPosition& e : entries)
        if (e.Editor == editor && e.FileName.empty())
            e.FileName = fileName;
}
