#pragma once
// The texts of parsed files, kept packed: a tree of headers is a hundred megabytes of text that only position
// queries read again. A fast LZ77 form (byte-aligned literal runs and copies from up to 64 KiB back) packs
// source text to about a third and unpacks at memory speed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Room a text is packed in before the packed form is kept in room of its own size, used again from text to
// text. Without room (a large text) the packed form is made in room of its own, then shrunk.
class TPackRoom {
public:
    static constexpr int TableBits = 14;

    char* Reserve(size_t bytes);
    // The table of where each hashed six bytes last stood, and in base the place of the text's first byte:
    // places run on from text to text, so that one of an earlier text (below base) needs no clearing.
    uint32_t* Table(size_t textSize, uint32_t& base);

private:
    struct TFree {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, TFree> bytes;
    size_t capacity = 0;
    std::vector<uint32_t> table;
    uint32_t next = 1;
};

class TPackedText {
public:
    TPackedText() = default;
    TPackedText(std::string_view text, TPackRoom* room);

    size_t Size() const { return size; }
    // The text as it was given.
    std::string Unpack() const;

private:
    struct TFree {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, TFree> packed;
    size_t packedSize = 0;
    size_t size = 0;
};
