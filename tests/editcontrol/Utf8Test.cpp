// Character counting in UTF-8 line texts, against a byte-by-byte count over texts of every length near the eight
// bytes that are counted at once: ASCII runs, characters of two to four bytes, and stray bytes.
#include "SynUtf8.h"

#include <iterator>

#include <gtest/gtest.h>

namespace {

size_t CountedByteByByte(std::string_view s) {
    size_t count = 0;
    for (unsigned char c : s)
        count += !SynUtf8::IsContinuation(c);
    return count;
}

size_t ByteOfByteByByte(std::string_view s, size_t charIndex) {
    size_t pos = 0;
    while (charIndex > 0 && pos < s.size()) {
        ++pos;
        while (pos < s.size() && SynUtf8::IsContinuation(static_cast<unsigned char>(s[pos])))
            ++pos;
        --charIndex;
    }
    return pos;
}

TEST(Utf8, CountsAndPositionsAgreeWithAByteByByteCount) {
    const std::string pieces[] = {"a", "bcdefghij", "\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x80", "\xff"};
    uint32_t seed = 7;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int parts = round % 40;
        for (int i = 0; i < parts; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        ASSERT_EQ(SynUtf8::CharCount(text), CountedByteByByte(text)) << round;
        for (size_t index = 0; index <= CountedByteByByte(text) + 1; ++index)
            ASSERT_EQ(SynUtf8::CharToByte(text, index), ByteOfByteByByte(text, index)) << round << " " << index;
    }
    // A count past 255 words, where the byte sums are carried over.
    const std::string plain(8 * 300 + 5, 'x');
    EXPECT_EQ(SynUtf8::CharCount(plain + "\xc3\xa4"), plain.size() + 1);
}

} // namespace
