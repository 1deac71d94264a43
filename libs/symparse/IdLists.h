#pragma once
// Entry ids by a text of theirs (a simple name, a host), each text's ids from the last added to the first. The
// list of a text runs through its entries, each of which knows the next id with the same text, so the table
// keeps one small slot per distinct text and no copy of the text: a tree of headers has hundreds of thousands
// of names, which a map of strings to vectors kept at several times the size.
#include <cstdint>
#include <string_view>
#include <vector>

class TIdLists {
public:
    // What the lists ask of an id: its text, and its link to the next id of the same text (0: none).
    class TSource {
    public:
        virtual std::string_view Text(int id) const = 0;
        virtual int Next(int id) const = 0;
        virtual void SetNext(int id, int next) const = 0;

    protected:
        ~TSource() = default;
    };

    explicit TIdLists(const TSource& source) : source(source) {}

    // Puts id at the front of the list of text.
    void Add(std::string_view text, int id);
    // Takes the count ids that lie from first to last (exclusive) out of the list of text.
    void Remove(std::string_view text, int first, int last, int count);
    // The first id of the list of text (the last added), 0 when there is none.
    int First(std::string_view text) const;
    void Clear();
    // visit(text, first id) for every text that has ids.
    template <typename Visit> void ForEach(Visit visit) const {
        for (const TSlot& slot : slots)
            if (slot.head != 0)
                visit(source.Text(slot.head), slot.head);
    }

    static uint32_t Hash(std::string_view text);

private:
    struct TSlot {
        uint32_t hash = 0;
        int head = 0; // 0: a free slot
    };

    size_t Home(uint32_t hash) const;
    // The slot holding text, or the free slot where it would go.
    size_t Find(std::string_view text, uint32_t hash) const;
    void Grow();
    void Erase(size_t at);

    const TSource& source;
    std::vector<TSlot> slots; // open addressing, at most four fifths used
    size_t used = 0;
};
