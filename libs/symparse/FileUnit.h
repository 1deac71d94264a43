#pragma once
// What one parse of one file yields: its symbols (entries), locals with the blocks they live in, its
// #include list and its text (kept for position queries, which tokenize it again).
//
// A large file yields tens of thousands of entries: they and their texts live in storage of the unit's own
// that grows in blocks and never moves what it holds, so that a parse makes no allocation per text and never
// copies the entries it has made.
#include "Tokenizer.h"

#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Texts that live as long as their unit: copied in once, never moved.
class TTextArena {
public:
    std::string_view Keep(std::string_view text);
    // Room for size bytes, kept like a text.
    char* Allocate(size_t size);

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free = nullptr;
    size_t room = 0;
    size_t nextBlock = 1024;
};

// The texts of an entry, as the scanner builds them.
struct TEntryTexts {
    std::string name;  // simple name ("f", "~A", "operator+")
    std::string host;  // enclosing qualified scope ("ns::A"), empty at file level
    std::string type;  // variable type, function return type, typedef target, class bases
    std::string args;  // "(int a, int b)" for functions and function-like macros
    std::string text;  // declaration text shown to the user
    std::string label; // name shown in the trees when it differs from name ("A::f" of an out-of-class body)
};

struct TEntry {
    int kind = 0;
    int access = 0;
    int parent = -1;                                                // index of the enclosing entry in the unit, -1 none
    int depth = 0;                                                  // nesting level among the shown entries
    int line = 0, column = 0;                                       // where the name stands
    int startLine = 0, startColumn = 0, endLine = 0, endColumn = 0; // the whole declaration; end exclusive
    bool definition = false; // a body (function, class) or a defining declaration (variable)
    bool local = false;      // local variable or parameter: visible from startLine/Column to the block's end
    bool hidden = false;     // kept for lookups only (anonymous types, locals)

    // The texts (see TEntryTexts), in the arena of the entry's unit.
    std::string_view Name() const { return Piece(0); }
    std::string_view Host() const { return Piece(1); }
    std::string_view Type() const { return Piece(2); }
    std::string_view Args() const { return Piece(3); }
    std::string_view Text() const { return Piece(4); }
    std::string_view Label() const { return Piece(5); }
    std::string_view Shown() const { return Label().empty() ? Name() : Label(); }
    std::string QualifiedName() const;

    // Copies the texts into the arena, one after another.
    void SetTexts(TTextArena& arena, const TEntryTexts& texts);
    TEntryTexts Texts() const;

private:
    std::string_view Piece(size_t k) const {
        size_t begin = k == 0 ? 0 : ends[k - 1];
        return std::string_view(texts + begin, ends[k] - begin);
    }

    const char* texts = "";
    std::array<uint32_t, 6> ends{}; // where each text ends after the start of the first
};

// The entries of a unit in blocks of doubling size: an entry stays where it was put, and a growing list
// never holds two copies of itself.
class TEntryList {
public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    TEntry& operator[](size_t i) { return At(i); }
    const TEntry& operator[](size_t i) const { return const_cast<TEntryList*>(this)->At(i); }
    TEntry& back() { return At(count - 1); }
    void push_back(const TEntry& entry);
    void clear() {
        blocks.clear();
        count = 0;
    }

    template <typename List, typename Item> class TIterator {
    public:
        TIterator(List* list, size_t i) : list(list), i(i) {}
        Item& operator*() const { return (*list)[i]; }
        TIterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const TIterator& other) const { return i != other.i; }

    private:
        List* list;
        size_t i;
    };
    TIterator<TEntryList, TEntry> begin() { return {this, 0}; }
    TIterator<TEntryList, TEntry> end() { return {this, count}; }
    TIterator<const TEntryList, const TEntry> begin() const { return {this, 0}; }
    TIterator<const TEntryList, const TEntry> end() const { return {this, count}; }

private:
    static constexpr size_t FirstBlock = 64; // entries in block 0; block b holds FirstBlock << b
    TEntry& At(size_t i) {
        size_t j = i + FirstBlock;
        size_t b = static_cast<size_t>(std::bit_width(j)) - std::bit_width(FirstBlock);
        return blocks[b].get()[j - (FirstBlock << b)];
    }

    // Raw storage: an entry is made when it is put in, so that the untouched end of a block costs no memory.
    struct TFreeBlock {
        void operator()(TEntry* block) const { ::operator delete(block); }
    };
    std::vector<std::unique_ptr<TEntry, TFreeBlock>> blocks;
    size_t count = 0;
};

struct TIncludeRef {
    std::string name;     // as written
    std::string resolved; // full path, empty when not found
    bool angle = false;
    int line = 0;
};

struct TFileUnit {
    int handle = 0;
    std::string path;
    int firstId = 0; // entry ids are firstId + index
    TEntryList entries;
    TTextArena texts; // the entries' texts
    std::vector<TIncludeRef> includes;
    std::vector<std::string> includeFolders; // the folders its last parse searched
    std::string text;
    long long stamp = 0;  // modification time of the text parsed (header caching)
    uint64_t serial = 0; // tells this parse's text from any other's, for the tokens made again from it
    // The index's lists run through the unit: per entry the next id of the same name, then of the same host.
    // Written by the index under its writer lock.
    mutable std::vector<int> nextIds;
    int EntryId(int index) const { return firstId + index; }
};
