#pragma once
// What one parse of one file yields: its symbols (entries), locals with the blocks they live in, its
// #include list and its text (kept for position queries, which tokenize it again).
//
// A tree of headers yields a million entries: each is sixteen bytes, and its positions, texts and index links
// are one record in a buffer of its unit, where a text met before in the unit is a reference to it and the
// declaration text refers to the entry's other texts for the parts it repeats.
#include "TextPack.h"
#include "Tokenizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where the "::" that ends a part of a qualified name stands, from from on; npos when none. A "::" inside a
// specialisation's template arguments ("hash<ns::Key>") ends no part.
size_t ScopeSeparator(std::string_view qualified, size_t from = 0);
// The last part of a qualified name: "hash<ns::Key>" of "std::hash<ns::Key>".
std::string_view LastScopePart(std::string_view qualified);

// The texts of an entry, as the scanner builds them.
struct TEntryTexts {
    std::string name;  // simple name ("f", "~A", "operator+")
    std::string host;  // enclosing qualified scope ("ns::A"), empty at file level
    std::string type;  // variable type, function return type, typedef target, class bases
    std::string args;  // "(int a, int b)" for functions and function-like macros
    std::string text;  // declaration text shown to the user
    std::string label; // name shown in the trees when it differs from name ("A::f" of an out-of-class body)
};

// The same texts as views, which the store takes.
struct TEntryTextViews {
    TEntryTextViews(std::string_view name, std::string_view host, std::string_view type, std::string_view args,
                    std::string_view text, std::string_view label)
        : name(name), host(host), type(type), args(args), text(text), label(label) {}
    TEntryTextViews(const TEntryTexts& t) : TEntryTextViews(t.name, t.host, t.type, t.args, t.text, t.label) {}
    std::string_view name, host, type, args, text, label;
};

// Where an entry stands.
struct TPositions {
    int line = 0, column = 0;                                       // where the name stands
    int startLine = 0, startColumn = 0, endLine = 0, endColumn = 0; // the whole declaration; end exclusive
};

// The index's lists that run through the entries (TIdLists): the entries of a simple name, of a host.
enum TIndexList : int { ListByName = 0, ListByHost = 1 };

struct TEntry {
    const char* texts = nullptr; // the record of the positions, texts and links in the unit's TTextStore
    int parent = -1;             // index of the enclosing entry in the unit, -1 none
    int kind : 8 = 0;
    int access : 3 = 0;
    bool definition : 1 = false; // a body (function, class) or a defining declaration (variable)
    bool local : 1 = false;      // local variable or parameter: visible from its start to the block's end
    bool hidden : 1 = false;     // kept for lookups only (anonymous types, locals)
    // Nesting level among the shown entries. Each level is a nested call of the scanner, whose stack ends long
    // before this field does.
    int depth : 18 = 0;

    TPositions Positions() const;
    int Line() const { return Positions().line; }
    int Column() const { return Positions().column; }
    int StartLine() const { return Start().first; }
    int StartColumn() const { return Start().second; }
    std::pair<int, int> Start() const; // line and column
    int EndLine() const;
    int EndColumn() const;
    // The end is the one position that changes once an entry is stored: a body closes after its head.
    void SetEnd(int line, int column);

    std::string_view Name() const { return Piece(0); }
    std::string_view Host() const { return Piece(1); }
    std::string_view Type() const { return Piece(2); }
    std::string_view Args() const { return Piece(3); }
    std::string Text() const;
    std::string_view Label() const { return Piece(5); }
    std::string_view Shown() const;
    std::string QualifiedName() const;
    TEntryTexts Texts() const;

    // The next id in one of the index's lists (0: the last), kept in the record: entries that are in no list
    // (locals; hosts for entries without one) have no room for it. Written under the index's writer lock.
    int NextId(int list) const;
    void SetNextId(int list, int id) const;

private:
    friend struct TTextOperations;
    std::string_view Piece(int k) const;
    const char* Fixed() const; // the links and the end
};
static_assert(sizeof(TEntry) == 16);

// The operations of a declaration text: literal bytes, and copies of the entry's name, host, type or args.
// Literals that many texts share ("#define ", "::", " const") are a code of one byte.
struct TTextOperations {
    static void Literal(std::string& ops, std::string_view bytes);
    static void Copy(std::string& ops, int piece); // 0 name, 1 host, 2 type, 3 args
    // Appends the text the operations make, with the entry's pieces.
    static void Apply(std::string_view ops, const TEntry& entry, std::string& text);
};

// The records of a unit's entries. A record starts with a byte telling which of its six pieces (name, host,
// type, args, text, label) are not empty (bit k for piece k) and which links it has (bit 6 the name list's,
// bit 7 the host list's); then the links (four bytes each), the end line and column (four bytes each, as they
// change), the name's line and column, the start line less the name's line and the start column (zigzag
// varints); then for each piece a varint header: an even header is twice the length of the bytes that follow,
// an odd one is twice the distance back to the header of an equal piece, plus one. The text piece is a list of
// operations: an even varint is twice the length of literal bytes that follow, an odd one twice a code, plus
// one: codes 0 to 3 copy a piece, higher ones a common literal (TTextOperations).
class TTextStore {
public:
    TTextStore() = default;
    TTextStore(TTextStore&& other) noexcept { *this = std::move(other); }
    TTextStore& operator=(TTextStore&& other) noexcept;

    // Writes the record of texts and returns where it starts; the records written before may move: moved
    // tells how far (0: they stayed), and the caller moves the pointers it holds. A caller that knows how its
    // declaration text is made of the other texts gives it as operations (see below); text is then unused.
    // links: the bits 6 and 7 of the record's first byte.
    const char* Put(const TPositions& at, const TEntryTextViews& texts, unsigned links, std::ptrdiff_t& moved,
                    const std::string* operations = nullptr);
    size_t Size() const { return size; }
    const char* Base() const { return buffer.get(); }
    // Empties the store, keeping its room (the table of pieces met is made small again when it grew large).
    void Clear();
    // Drops the records from offset size on, as if they had never been put.
    void Truncate(size_t size);
    // The records alone, in room of their size; Shrink gives the room back in place (the records may move as
    // Put tells).
    TTextStore ExactCopy() const;
    std::ptrdiff_t Shrink();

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
    void EncodeText(const TEntryTextViews& texts);

    std::unique_ptr<char, TFree> buffer; // size bytes used of capacity
    size_t size = 0, capacity = 0;
    // Pieces of four bytes or more met before, by hash; and the last one written of each kind, which the next
    // record most often repeats (the host and type of a class's members).
    std::vector<TSeen> seen;
    size_t seenCount = 0;
    uint32_t last[6] = {};
    std::string operations; // the text piece being encoded
};

// The entries of a unit, one after another. A parse builds them in room used again from file to file, and the
// unit keeps an exact copy.
class TEntryList {
public:
    TEntryList() = default;
    TEntryList(TEntryList&& other) noexcept { *this = std::move(other); }
    TEntryList& operator=(TEntryList&& other) noexcept;
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    TEntry& operator[](size_t i) { return data.get()[i]; }
    const TEntry& operator[](size_t i) const { return data.get()[i]; }
    TEntry& back() { return data.get()[count - 1]; }
    void push_back(const TEntry& entry);
    // Empties the list, keeping its room.
    void clear() { count = 0; }
    // Drops the entries from the given count on (their texts stay in the store, unreferenced).
    void Truncate(size_t size) { count = std::min(count, size); }
    TEntryList ExactCopy() const;
    void Shrink(); // to room for the entries it holds

    TEntry* begin() { return data.get(); }
    TEntry* end() { return data.get() + count; }
    const TEntry* begin() const { return data.get(); }
    const TEntry* end() const { return data.get() + count; }

private:
    struct TFree {
        void operator()(TEntry* p) const { std::free(p); }
    };
    std::unique_ptr<TEntry, TFree> data;
    size_t count = 0, capacity = 0;
};

struct TUnitRoom;

// A unit's text: as read until it is packed, which may happen on another thread (TTextPacker).
class TUnitText {
public:
    void SetRaw(std::string text) { raw = std::move(text); }
    void SetPacked(TPackedText text) {
        packed = std::move(text);
        std::string().swap(raw);
        isPacked = true;
    }
    std::string_view Raw() const { return raw; }
    std::string Get() const { return isPacked ? packed.Unpack() : raw; }

private:
    std::string raw;
    TPackedText packed;
    bool isPacked = false;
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
    TUnitText text;                          // the text parsed
    long long stamp = 0;                     // modification time of the text parsed (header caching)
    uint64_t serial = 0; // tells this parse's text from any other's, for the tokens made again from it
    int EntryId(int index) const { return firstId + index; }
    // Stores the positions and texts of an entry, which may be in entries or not yet (operations: see
    // TTextStore::Put); the entry's local flag is set.
    void SetTexts(TEntry& entry, const TPositions& at, const TEntryTextViews& texts,
                  const std::string* operations = nullptr);
    // A parse builds the entries and their texts in the room of earlier parses, and when the scan has made them
    // all, keeps exact copies and gives the room back; the room of a large file is made exact and kept instead
    // (room then stays empty), so that its parse holds no second copy.
    void BuildIn(TUnitRoom& room);
    void Seal(TUnitRoom& room, bool keepRoom);

private:
    void MoveTexts(std::ptrdiff_t moved);
};

// Room for building a unit's entries and texts, used again from parse to parse.
struct TUnitRoom {
    TEntryList entries;
    TTextStore texts;
};
