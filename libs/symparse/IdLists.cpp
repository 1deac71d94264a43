#include "IdLists.h"

#include <cstring>

uint32_t TIdLists::Hash(std::string_view text) {
    // Eight bytes at a time: names are short, and this runs for every entry a parse makes.
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ text.size();
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    if (n > 0) {
        // The last one to seven bytes, read as two overlapping halves or, below four, as three single bytes.
        uint64_t word;
        if (n >= 4) {
            uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + n - 4, 4);
            word = (static_cast<uint64_t>(high) << 32) | low;
        } else {
            word = static_cast<unsigned char>(p[0]) |
                   (static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
                   (static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16);
        }
        h = (h ^ word) * 0x94D049BB133111EBULL;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// Any table length: the hash scaled to it, so that the table can grow by half and stay fuller than one of a
// power of two.
size_t TIdLists::Home(uint32_t hash) const {
    return static_cast<size_t>((static_cast<uint64_t>(hash) * slots.size()) >> 32);
}

size_t TIdLists::Find(std::string_view text, uint32_t hash) const {
    for (size_t at = Home(hash);; at = at + 1 == slots.size() ? 0 : at + 1) {
        const TSlot& slot = slots[at];
        if (slot.head == 0 || (slot.hash == hash && source.Text(slot.head) == text))
            return at;
    }
}

void TIdLists::Grow() {
    std::vector<TSlot> old(slots.empty() ? 1024 : slots.size() + slots.size() / 2);
    old.swap(slots);
    for (const TSlot& slot : old) {
        if (slot.head == 0)
            continue;
        size_t at = Home(slot.hash);
        while (slots[at].head != 0)
            at = at + 1 == slots.size() ? 0 : at + 1;
        slots[at] = slot;
    }
}

void TIdLists::Add(std::string_view text, int id) {
    if ((used + 1) * 5 > slots.size() * 4)
        Grow();
    const uint32_t hash = Hash(text);
    TSlot& slot = slots[Find(text, hash)];
    // The newest id comes first: only the new entry is written, never the last one of a long list.
    source.SetNext(id, slot.head);
    if (slot.head == 0)
        ++used;
    slot = {hash, id};
}

void TIdLists::Remove(std::string_view text, int first, int last, int count) {
    if (slots.empty())
        return;
    const size_t at = Find(text, Hash(text));
    TSlot& slot = slots[at];
    if (slot.head == 0)
        return;
    // The walk ends with the last of the ids: a file parsed again soon has few entries of its names before its
    // own, however long the lists.
    int kept = 0; // the last id before id that stays
    for (int id = slot.head; id != 0 && count > 0;) {
        int next = source.Next(id);
        if (id >= first && id < last) {
            if (kept == 0)
                slot.head = next;
            else
                source.SetNext(kept, next);
            --count;
        } else {
            kept = id;
        }
        id = next;
    }
    if (slot.head == 0)
        Erase(at);
}

// Closes the gap a freed slot leaves, so that every later slot of a probe run stays reachable.
void TIdLists::Erase(size_t at) {
    slots[at] = TSlot();
    --used;
    for (size_t next = at + 1 == slots.size() ? 0 : at + 1; slots[next].head != 0;
         next = next + 1 == slots.size() ? 0 : next + 1) {
        const size_t home = Home(slots[next].hash);
        // The slot may move into the gap when its home does not lie in the stretch after the gap.
        const bool movable = at <= next ? (home <= at || home > next) : (home <= at && home > next);
        if (movable) {
            slots[at] = slots[next];
            slots[next] = TSlot();
            at = next;
        }
    }
}

int TIdLists::First(std::string_view text) const {
    if (slots.empty())
        return 0;
    return slots[Find(text, Hash(text))].head;
}

void TIdLists::Clear() {
    std::vector<TSlot>().swap(slots);
    used = 0;
}
