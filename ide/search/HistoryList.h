#pragma once
// The history of a search field: entries newest first, completion of a typed beginning and stepping with the
// arrow keys. The widgets show it; this class decides.
#include <string>
#include <vector>

class THistoryList {
public:
    // Entries from a text of lines separated by CR LF (newest first); the field's text is not touched.
    void SetText(const std::string& text);
    // The first at most 10 entries joined by CR LF.
    std::string GetText() const;
    const std::vector<std::string>& Entries() const { return entries; }
    // An accepted text goes to the top; an entry equal to it without regard to case is removed first.
    void Accept(const std::string& text);
    // The first entry that begins with the typed text, letter case ignored; -1 when none does.
    int FindPrefix(const std::string& typed) const;
    // Down: the next entry (one further when it equals current and skipEqual). Up: the previous one; nothing on
    // the first or with none chosen. -1 when nothing is chosen.
    int Down(const std::string& current, bool skipEqual);
    int Up();
    int Chosen() const { return chosen; }
    void Choose(int index) { chosen = index; }

private:
    std::vector<std::string> entries;
    int chosen = -1;
};
