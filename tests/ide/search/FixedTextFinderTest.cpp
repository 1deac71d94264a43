// The fixed-text finder of Find in Files against a byte-by-byte search, at every place of haystacks that cross its
// blocks of 16 and 32 bytes, with and without case; the line-feed count against std::count.
#include <algorithm>
#include <random>
#include <string>

#include "FixedTextFinder.h"

#include <gtest/gtest.h>

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

size_t FindByBytes(std::string_view haystack, std::string_view text, bool caseSensitive, size_t from) {
    if (text.empty())
        return std::string_view::npos;
    for (size_t at = from; at + text.size() <= haystack.size(); ++at)
        if (std::equal(text.begin(), text.end(), haystack.begin() + static_cast<std::ptrdiff_t>(at),
                       [&](char a, char b) { return caseSensitive ? a == b : Upper(a) == Upper(b); }))
            return at;
    return std::string_view::npos;
}

TEST(FixedTextFinderTest, AgreesWithTheByteSearchEverywhere) {
    // Letters of both cases, the bytes that differ from them only in bit 0x20 ('@' '`' '[' '{', and 0xC1/0xE1 beyond
    // ASCII), line ends and a zero byte.
    const std::string alphabet = std::string("aAbBzZ@`[{_1 \r\n\t\xc1\xe1\xff") + '\0';
    std::mt19937 random(7);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 1500; ++round) {
        std::string haystack(pick(100), ' ');
        for (char& c : haystack)
            c = alphabet[pick(alphabet.size())];
        // A text taken from the haystack (so that it is found), or made up.
        std::string text;
        if (!haystack.empty() && pick(3) != 0) {
            const size_t at = pick(haystack.size());
            text = haystack.substr(at, 1 + pick(std::min<size_t>(40, haystack.size() - at)));
        } else {
            text.resize(1 + pick(4));
            for (char& c : text)
                c = alphabet[pick(alphabet.size())];
        }
        for (const bool caseSensitive : {true, false}) {
            const TFixedTextFinder finder(text, caseSensitive);
            for (size_t from = 0; from <= haystack.size() + 1; ++from)
                ASSERT_EQ(finder.Find(haystack, from), FindByBytes(haystack, text, caseSensitive, from))
                    << "haystack size " << haystack.size() << ", text size " << text.size() << ", from " << from
                    << (caseSensitive ? "" : ", without case");
        }
    }
}

TEST(FixedTextFinderTest, EdgesAndCase) {
    struct TCase {
        std::string haystack, text;
        bool caseSensitive;
        size_t found;
    };
    const size_t none = std::string_view::npos;
    const std::string x32(32, 'x'), x63(63, 'x');
    const TCase cases[] = {
        // The last place of haystacks around the block sizes, and one byte short of it.
        {std::string(31, 'x') + "key", "key", true, 31},
        {x32 + "key", "key", true, 32},
        {x63 + "key", "KEY", false, 63},
        {x63 + "ke", "key", true, none},
        {"key", "keys", true, none},
        {"", "k", true, none},
        {"key", "", true, none},
        // Only a-z and A-Z have two cases.
        {x32 + "[@]", "{`}", false, none},
        {x32 + "\xc1", "\xe1", false, none},
        {x32 + "KeY\r\n", "kEy\r", false, 32},
        {x32 + "caf\xc3\xa9", "CAF\xc3\xa9", false, 32},
        {x32 + "caf\xc3\x89", "CAF\xc3\xa9", false, none},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TFixedTextFinder(c.text, c.caseSensitive).Find(c.haystack, 0), c.found)
            << c.haystack << " / " << c.text;
    EXPECT_EQ(TFixedTextFinder("a", true).Find("aaa", 4), none);
}

TEST(FixedTextFinderTest, CountLineFeeds) {
    std::mt19937 random(11);
    std::string text(20000, 'x');
    for (char& c : text)
        c = random() % 3 == 0 ? '\n' : static_cast<char>('a' + random() % 26);
    // Lengths and starts around the blocks of 16 and 64 bytes; a run of line feeds longer than a byte can count.
    for (size_t start : {0, 1, 15, 17}) {
        for (size_t size = 0; size < 300; ++size)
            ASSERT_EQ(CountLineFeeds(text.data() + start, text.data() + start + size),
                      static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                     text.begin() + static_cast<std::ptrdiff_t>(start + size), '\n')))
                << start << " " << size;
        EXPECT_EQ(CountLineFeeds(text.data() + start, text.data() + text.size()),
                  static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '\n')));
    }
    const std::string feeds(20001, '\n');
    EXPECT_EQ(CountLineFeeds(feeds.data(), feeds.data() + feeds.size()), feeds.size());
}

} // namespace
