/*
 * Counts, finds, decodes and checks characters in UTF-8 text, taking a character to start at each
 * byte that is not a continuation byte. Long runs are handled eight bytes at a time where
 * possible. CharCount and CharToByte add the bytes they cover to one process-wide counter. Decode
 * takes a character's length from its lead byte alone; IsValid is what rejects malformed
 * sequences.
 */
#include "SynUtf8.h"

#include "AsciiText.h"

#include <atomic>
#include <cstring>

namespace SynUtf8 {

namespace {

constexpr uint64_t highBits = 0x8080808080808080ull;

// Relaxed atomic operations suffice, as this total orders no other data.
std::atomic<uint64_t> looked{0};

uint64_t Word(const char* p) {
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

} // namespace

uint64_t BytesLookedAt() {
    return looked.load(std::memory_order_relaxed);
}

size_t CharCount(std::string_view s) {
    looked.fetch_add(s.size(), std::memory_order_relaxed);
    // Every byte starts a character but a continuation byte (10xxxxxx). Those of eight bytes at a time are summed
    // byte by byte, for as many words as a byte can count, then across the word.
    size_t count = s.size();
    const char* p = s.data();
    const char* end = p + s.size();
    while (end - p >= 8) {
        uint64_t sums = 0;
        // Each word adds at most 1 to a byte of sums, so 255 words are the most before a byte
        // could overflow into its neighbour.
        for (int n = 0; n < 255 && end - p >= 8; ++n, p += 8) {
            const uint64_t word = Word(p);
            // Shifting left by one brings bit 6 of each byte to bit 7, so a 1 is left just for
            // bytes of the form 10xxxxxx.
            sums += (word & ~(word << 1) & highBits) >> 7;
        }
        // Neighbouring bytes are added into four 16-bit lanes, and the multiplication gathers the
        // lanes in the top 16 bits; the largest sum, 255 * 8 = 2040, fits.
        const uint64_t pairs = (sums & 0x00FF00FF00FF00FFull) + ((sums >> 8) & 0x00FF00FF00FF00FFull);
        count -= static_cast<size_t>((pairs * 0x0001000100010001ull) >> 48);
    }
    for (; p < end; ++p)
        count -= IsContinuation(static_cast<unsigned char>(*p));
    return count;
}

size_t CharToByte(std::string_view s, size_t charIndex) {
    size_t pos = 0;
    // Plain ASCII goes eight characters at a time.
    while (charIndex >= 8 && pos + 8 <= s.size() && !(Word(s.data() + pos) & highBits)) {
        pos += 8;
        charIndex -= 8;
        while (pos < s.size() && IsContinuation(static_cast<unsigned char>(s[pos])))
            ++pos;
    }
    while (charIndex > 0 && pos < s.size()) {
        ++pos;
        while (pos < s.size() && IsContinuation(static_cast<unsigned char>(s[pos])))
            ++pos;
        --charIndex;
    }
    looked.fetch_add(pos, std::memory_order_relaxed);
    return pos;
}

size_t ByteToChar(std::string_view s, size_t byteOffset) {
    if (byteOffset > s.size())
        byteOffset = s.size();
    // The result is the number of characters that start before the offset.
    return CharCount(s.substr(0, byteOffset));
}

// pos must lie inside s. For the bytes C3 A9 the lead gives 3 and the result is (3 << 6) | 0x29 =
// 0xE9. A sequence cut off by the end of s yields its lead byte as a one-byte character.
char32_t Decode(std::string_view s, size_t pos, size_t* length) {
    const auto c = static_cast<unsigned char>(s[pos]);
    size_t n = 1;
    char32_t value = c;
    if (c >= 0xF0)
        n = 4, value = c & 0x07;
    else if (c >= 0xE0)
        n = 3, value = c & 0x0F;
    else if (c >= 0xC0)
        n = 2, value = c & 0x1F;
    if (pos + n > s.size())
        n = 1, value = c;
    for (size_t i = 1; i < n; ++i)
        value = (value << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    if (length)
        *length = n;
    return value;
}

void Append(std::string& out, char32_t c) {
    AppendUtf8(out, c);
}

bool IsValid(std::string_view s, size_t* characters) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    size_t continuations = 0;
    while (i < n) {
        // Plain ASCII runs go eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            __builtin_memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        char32_t min;
        char32_t value;
        if ((c & 0xE0) == 0xC0)
            len = 2, min = 0x80, value = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            len = 3, min = 0x800, value = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            len = 4, min = 0x10000, value = c & 0x07;
        else
            return false;
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if (!IsContinuation(p[i + k]))
                return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        // A value below min was written with more bytes than it needs, such as C0 80 for 0.
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += len;
        continuations += len - 1;
    }
    if (characters)
        *characters = n - continuations;
    return true;
}

std::string Latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (unsigned char c : s)
        Append(out, c);
    return out;
}

// On failure out keeps the characters converted before the one that did not fit.
bool Utf8ToLatin1(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        size_t len = 1;
        const char32_t c = Decode(s, pos, &len);
        if (c > 0xFF)
            return false;
        out += static_cast<char>(c);
        pos += len;
    }
    return true;
}

} // namespace SynUtf8
