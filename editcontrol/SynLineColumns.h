#pragma once
// The positions of one long line without a walk from its start: the byte offset and the display column (tabs
// expanded) of every Step-th character, made in one pass over the line. A line of ASCII characters without tabs
// keeps nothing: there a character's index is its byte offset and its display column.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TSynLineColumns {
public:
    static constexpr size_t Step = 256;

    // A character at which a walk may start: its 0-based index, byte offset and 0-based display column.
    struct TMark {
        size_t Char = 0;
        size_t Byte = 0;
        size_t Display = 0;
    };

    void Build(std::string_view text, int tabWidth);
    // After removed bytes went and inserted came at one place of the line: true when the index holds the line as it is
    // now without being built again (a line of ASCII characters without tabs that got no other character).
    bool Edited(size_t removed, std::string_view inserted);

    size_t Chars() const { return chars; }
    // Every character is one byte.
    bool Ascii() const { return ascii; }
    // The nearest mark at or before a character, a byte offset, a display column.
    TMark AtChar(size_t charIndex) const;
    TMark AtByte(size_t byteOffset) const;
    TMark AtDisplay(size_t display) const;

private:
    struct TStored {
        uint32_t Byte;
        uint64_t Display;
    };
    // Whether a character's index, byte offset and display column are one and the same number.
    bool Plain() const { return ascii && !tabs; }

    size_t size = 0;
    size_t chars = 0;
    bool ascii = true;
    bool tabs = false;
    std::vector<TStored> marks; // of the characters 0, Step, 2 Step ...
};
