#include "FixedTextFinder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsLower(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

unsigned char Upper(unsigned char c) {
    return IsLower(c) ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

} // namespace

TFixedTextFinder::TFixedTextFinder(std::string value, bool sensitive)
    : text(std::move(value)), caseSensitive(sensitive) {
    if (!caseSensitive)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return static_cast<char>(Upper(static_cast<unsigned char>(c))); });
}

// Compared here rather than by memcmp: a call in Find's loop would move its vectors out of registers.
inline bool TFixedTextFinder::SameAt(const char* at) const {
    for (size_t i = 0; i < text.size(); ++i)
        if (at[i] != text[i] &&
            (caseSensitive || static_cast<char>(Upper(static_cast<unsigned char>(at[i]))) != text[i]))
            return false;
    return true;
}

size_t TFixedTextFinder::Find(std::string_view haystack, size_t from) const {
    const size_t size = text.size();
    if (size == 0 || from > haystack.size() || haystack.size() - from < size)
        return std::string_view::npos;
    const char* data = haystack.data();
    const size_t last = haystack.size() - size; // the last place an occurrence can start
    size_t at = from;
#if defined(__SSE2__)
    // Without case, a letter's two cases are the only bytes that equal its lower case once bit 0x20 is set in
    // them; any other byte is compared as it is.
    auto want = [this](unsigned char c, __m128i& fold) {
        const bool letter = !caseSensitive && IsLower(static_cast<unsigned char>(c | 0x20));
        fold = _mm_set1_epi8(letter ? 0x20 : 0);
        return _mm_set1_epi8(static_cast<char>(letter ? c | 0x20 : c));
    };
    __m128i foldFirst, foldLast;
    const __m128i first = want(static_cast<unsigned char>(text.front()), foldFirst);
    const __m128i lastByte = want(static_cast<unsigned char>(text.back()), foldLast);
    // The places at .. at+15 whose first and last bytes agree, as bits.
    auto places = [&](size_t block) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block + size - 1));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, foldFirst), first),
                                            _mm_cmpeq_epi8(_mm_or_si128(tails, foldLast), lastByte))));
    };
    // 32 places at a time, each ending at most at the haystack's end.
    for (; at <= last && last - at >= 31; at += 32)
        for (uint32_t found = places(at) | places(at + 16) << 16; found != 0; found &= found - 1) {
            const size_t place = at + static_cast<size_t>(std::countr_zero(found));
            if (SameAt(data + place))
                return place;
        }
#endif
    for (; at <= last; ++at)
        if (SameAt(data + at))
            return at;
    return std::string_view::npos;
}

size_t CountLineFeeds(const char* begin, const char* end) {
    size_t count = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    auto feeds = [&](const char* at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), lineFeed);
    };
    while (end - begin >= 64) {
        // Each byte lane counts down by one per line feed, at most 4 per round: 63 rounds stay within 255.
        __m128i lanes = zero;
        for (int round = 0; round < 63 && end - begin >= 64; ++round, begin += 64)
            lanes = _mm_add_epi8(lanes, _mm_add_epi8(_mm_add_epi8(feeds(begin), feeds(begin + 16)),
                                                     _mm_add_epi8(feeds(begin + 32), feeds(begin + 48))));
        const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, lanes), zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    return count + static_cast<size_t>(std::count(begin, end, '\n'));
}
