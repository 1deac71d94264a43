/*
 * Keeps a list of texts, the last accepted first, and the position in it that Down and Up step
 * from, where -1 means none; loading a list resets that position and accepting a text moves it to
 * the top.
 */
#include "HistoryList.h"

#include "AsciiText.h"

void THistoryList::SetText(const std::string& text) {
    entries.clear();
    chosen = -1;
    if (text.empty())
        return;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        // The last piece has no line break after it: npos as the length takes the rest, so "a\r\n"
        // gives "a" and an empty entry.
        entries.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

std::string THistoryList::GetText() const {
    std::string text;
    // Entries past the tenth stay in memory but are not written.
    for (size_t i = 0; i < entries.size() && i < 10; ++i) {
        if (i)
            text += "\r\n";
        text += entries[i];
    }
    return text;
}

void THistoryList::Accept(const std::string& text) {
    if (text.empty())
        return;
    for (size_t i = 0; i < entries.size(); ++i)
        if (SameText(entries[i], text)) {
            entries.erase(entries.begin() + static_cast<long>(i));
            break;
        }
    entries.insert(entries.begin(), text);
    // The next Down then offers entry 1, the one below the accepted text.
    chosen = 0;
}

int THistoryList::FindPrefix(const std::string& typed) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].size() >= typed.size() && SameText(std::string_view(entries[i]).substr(0, typed.size()), typed))
            return static_cast<int>(i);
    return -1;
}

int THistoryList::Down(const std::string& current, bool skipEqual) {
    // With nothing chosen and entry 0 equal to current, next goes from 0 to 1; one equal entry at
    // most is passed over.
    int next = chosen + 1;
    if (skipEqual && next < static_cast<int>(entries.size()) && entries[static_cast<size_t>(next)] == current)
        ++next;
    // Past the last entry nothing is chosen; the field keeps its text.
    chosen = next < static_cast<int>(entries.size()) ? next : -1;
    return chosen;
}

int THistoryList::Up() {
    if (chosen <= 0)
        return -1;
    return --chosen;
}
