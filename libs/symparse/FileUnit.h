#pragma once
// What one parse of one file yields: its symbols (entries), locals with the blocks they live in, its
// #include list and its text (kept for position queries, which tokenize it again).
//
// A tree of headers yields a million entries: each is forty bytes, and its texts are one record in a buffer of
// its unit, where a text met before in the unit is a reference to it and the declaration text refers to the
// entry's other texts for the parts it repeats, so that the texts take about half the room of the file.
#include "TextPack.h"
#include "Tokenizer.h"

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    const char* texts = nullptr; // the record of the texts in the unit's TTextStore
    int parent = -1;             // index of the enclosing entry in the unit, -1 none
    int line = 0, column = 0;    // where the name stands
    int startLine = 0, startColumn = 0, endLine = 0, endColumn = 0; // the whole declaration; end exclusive
    int kind : 8 = 0;
    int access : 3 = 0;
    bool definition : 1 = false; // a body (function, class) or a defining declaration (variable)
    bool local : 1 = false;      // local variable or parameter: visible from startLine/Column to the block's end
    bool hidden : 1 = false;     // kept for lookups only (anonymous types, locals)
    // Nesting level among the shown entries. Each level is a nested call of the scanner, whose stack ends long
    // before this field does.
    int depth : 18 = 0;

    std::string_view Name() const { return Piece(0); }
    std::string_view Host() const { return Piece(1); }
    std::string_view Type() const { return Piece(2); }
    std::string_view Args() const { return Piece(3); }
    std::string Text() const;
    std::string_view Label() const { return Piece(5); }
    std::string_view Shown() const { return Label().empty() ? Name() : Label(); }
    std::string QualifiedName() const;
    TEntryTexts Texts() const;

private:
    std::string_view Piece(int k) const;
};
static_assert(sizeof(TEntry) == 40);

// The operations of a declaration text: literal bytes, and copies of the entry's name, host, type or args.
struct TTextOperations {
    static void Literal(std::string& ops, std::string_view bytes);
    static void Copy(std::string& ops, int piece); // 0 name, 1 host, 2 type, 3 args
};

// The records of a unit's entry texts. A record holds six pieces (name, host, type, args, text, label), each a
// varint header: an even header is twice the length of the bytes that follow, an odd one is twice the distance
// back to the header of an equal piece, plus one. The text piece is a list of operations: an even varint is
// twice the length of literal bytes that follow, an odd one twice the number of a piece (0 to 3) it copies,
// plus one.
class TTextStore {
public:
    // Writes the record of texts and returns where it starts; the records written before may move: moved
    // tells how far (0: they stayed), and the caller moves the pointers it holds. A caller that knows how its
    // declaration text is made of the other texts gives it as operations (see below); text is then unused.
    const char* Put(const TEntryTexts& texts, std::ptrdiff_t& moved, const std::string* operations = nullptr);
    // Gives back the room kept for more records and the table of pieces met; the records move as Put tells.
    std::ptrdiff_t Seal();
    size_t Size() const { return size; }

private:
    struct TFree {
        void operator()(char* p) const { std::free(p); }
    };
    struct TSeen {
        uint32_t hash = 0;
        uint32_t at = 0; // header offset plus one; 0: a free slot
    };

    void Reserve(size_t more, std::ptrdiff_t& moved);
    char* Piece(char* out, size_t k, std::string_view piece);
    void EncodeText(const TEntryTexts& texts);

    std::unique_ptr<char, TFree> buffer; // size bytes used of capacity
    size_t size = 0, capacity = 0;
    // Pieces of four bytes or more met before, by hash; and the last one written of each kind, which the next
    // record most often repeats (the host and type of a class's members).
    std::vector<TSeen> seen;
    size_t seenCount = 0;
    uint32_t last[6] = {};
    std::string operations; // the text piece being encoded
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
    // Gives back the room of the last block that no entry uses; the entries of that block may move.
    void Seal();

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
        void operator()(TEntry* block) const { std::free(block); }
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
    TTextStore texts; // the entries' texts
    std::vector<TIncludeRef> includes;
    std::vector<std::string> includeFolders; // the folders its last parse searched
    TPackedText text;     // the text parsed
    long long stamp = 0;  // modification time of the text parsed (header caching)
    uint64_t serial = 0; // tells this parse's text from any other's, for the tokens made again from it
    // The index's lists run through the unit: per entry the next id of the same name, then of the same host.
    // Written by the index under its writer lock.
    mutable std::vector<int> nextIds;
    int EntryId(int index) const { return firstId + index; }
    // Stores the texts of an entry, which may be in entries or not yet (operations: see TTextStore::Put).
    void SetTexts(TEntry& entry, const TEntryTexts& texts, const std::string* operations = nullptr);
    // Called when the scan has made every entry: the room kept for more entries and texts is given back.
    void Seal();

private:
    void MoveTexts(std::ptrdiff_t moved);
};
