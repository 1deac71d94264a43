#pragma once
// A bounded most-recent-first list of paths (recent files, recent projects). Paths are compared byte for
// byte. A capacity below 1 keeps no entry at all.
#include <string>
#include <vector>

class TRecent {
public:
    explicit TRecent(int capacity);

    bool Contains(const std::string& path) const;
    void Add(const std::string& path);
    // Appends the entries, most recent first; returns how many.
    int CopyTo(std::vector<std::string>& list) const;

    const std::vector<std::string>& Entries() const { return entries; }
    int Capacity() const { return capacity; }

    // Rebuilds the list from its stored form (entries joined with "|", most recent first).
    void Restore(const std::string& stored);
    // The stored form; "" for an empty list.
    std::string Stored() const;

private:
    std::vector<std::string> entries;
    int count = 0;
    int capacity;
};
