/*
 * Keeps paths with the newest in front and without duplicates. Restore feeds the stored entries
 * through Add, so a restored list obeys the same capacity and duplicate rules as one built by use.
 */
#include "Recent.h"

#include <algorithm>

#include "AsciiText.h"

TRecent::TRecent(int capacity) : capacity(capacity) {}

bool TRecent::Contains(const std::string& path) const {
    return std::find(entries.begin(), entries.end(), path) != entries.end();
}

void TRecent::Add(const std::string& path) {
    if (capacity < 1)
        return;
    // A known path only moves to the front; count stays because the length does. Adding c to a, b,
    // c gives c, a, b.
    if (Contains(path)) {
        std::erase(entries, path);
        entries.insert(entries.begin(), path);
        return;
    }
    // count only grows; once it reached the capacity every new path pushes the oldest out.
    if (count >= capacity && !entries.empty())
        entries.pop_back();
    entries.insert(entries.begin(), path);
    ++count;
}

int TRecent::CopyTo(std::vector<std::string>& list) const {
    list.insert(list.end(), entries.begin(), entries.end());
    return static_cast<int>(entries.size());
}

void TRecent::Restore(const std::string& stored) {
    if (stored.empty())
        return;
    std::vector<std::string> pieces = SplitText(stored, '|');
    // A trailing "|" adds no empty entry.
    if (!pieces.empty() && pieces.back().empty() && stored.back() == '|')
        pieces.pop_back();
    // Oldest first, since Add puts each path in front. At capacity 2, "a|b|c" adds c, then b, then
    // a, which pushes c out and leaves a, b.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        Add(*it);
}

std::string TRecent::Stored() const {
    std::vector<std::string> list;
    CopyTo(list);
    return JoinText(list, "|");
}
