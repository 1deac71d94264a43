#include "TextPack.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// The packed form is a list of steps, each a head byte (high four bits: literal count, low four: copy length
// less six; 15 in either continues in bytes of 255 and a last one below) followed by the literal bytes, then
// the two bytes (low first) of the distance back to the copy. The last step has literals only.

namespace {

constexpr size_t MinCopy = 6; // shorter copies cost more steps than they save in source text
constexpr size_t MaxDistance = 65535;

uint64_t Read64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// How many bytes at a equal those at b (b before a), up to end.
size_t SameBytes(const char* a, const char* b, const char* end) {
    const char* start = a;
    while (a + 8 <= end) {
        const uint64_t x = Read64(a) ^ Read64(b);
        if (x != 0)
            return static_cast<size_t>(a - start) + static_cast<size_t>(std::countr_zero(x)) / 8;
        a += 8;
        b += 8;
    }
    while (a < end && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<size_t>(a - start);
}

char* PutCount(char* out, size_t rest) {
    for (; rest >= 255; rest -= 255)
        *out++ = static_cast<char>(255);
    *out++ = static_cast<char>(rest);
    return out;
}

bool GetCount(const unsigned char*& p, const unsigned char* end, size_t& count) {
    for (;;) {
        if (p == end)
            return false;
        const unsigned char byte = *p++;
        count += byte;
        if (byte != 255)
            return true;
    }
}

// Literals are mostly a few bytes: sixteen are copied at once when the text and the room have that many left
// (the room is made sixteen bytes larger for it).
constexpr size_t WideCopy = 16;

char* PutLiterals(char* out, const char* literals, size_t count, size_t more, const char* textEnd) {
    *out++ = static_cast<char>((std::min<size_t>(count, 15) << 4) | std::min<size_t>(more, 15));
    if (count >= 15)
        out = PutCount(out, count - 15);
    if (count <= WideCopy && static_cast<size_t>(textEnd - literals) >= WideCopy)
        std::memcpy(out, literals, WideCopy);
    else
        std::memcpy(out, literals, count);
    return out + count;
}

char* PutStep(char* out, const char* literals, size_t count, size_t distance, size_t copy, const char* textEnd) {
    const size_t more = copy - MinCopy;
    out = PutLiterals(out, literals, count, more, textEnd);
    *out++ = static_cast<char>(distance & 0xFF);
    *out++ = static_cast<char>(distance >> 8);
    if (more >= 15)
        out = PutCount(out, more - 15);
    return out;
}

} // namespace

char* TPackRoom::Reserve(size_t size) {
    if (size > capacity) {
        bytes.reset(static_cast<char*>(std::malloc(size)));
        if (!bytes) {
            capacity = 0;
            throw std::bad_alloc();
        }
        capacity = size;
    }
    return bytes.get();
}

uint32_t* TPackRoom::Table(size_t textSize, uint32_t& base) {
    if (table.empty() || next > UINT32_MAX - textSize - 1) {
        table.assign(size_t{1} << TableBits, 0);
        next = 1;
    }
    base = next;
    next += static_cast<uint32_t>(textSize) + 1;
    return table.data();
}

TPackedText::TPackedText(std::string_view text, TPackRoom* pack) : size(text.size()) {
    const char* s = text.data();
    const size_t n = text.size();
    std::vector<uint32_t> ownTable;
    uint32_t base = 1;
    uint32_t* last;
    if (pack) {
        last = pack->Table(n, base);
    } else {
        ownTable.assign(size_t{1} << TPackRoom::TableBits, 0);
        last = ownTable.data();
    }
    auto six = [&](size_t at) { return Read64(s + at) << 16; }; // the six bytes at at, as the high ones
    auto slot = [&](size_t at) -> uint32_t& {
        return last[(six(at) * 0x9E3779B97F4A7C15ULL) >> (64 - TPackRoom::TableBits)];
    };
    // Room for the worst case, text that does not repeat at all (one count byte per 255 literals).
    const size_t most = n + n / 255 + 16 + WideCopy;
    char* room = pack ? pack->Reserve(most) : static_cast<char*>(std::malloc(most));
    if (!room)
        throw std::bad_alloc();
    char* out = room;
    size_t anchor = 0, at = 0, misses = 0;
    const size_t limit = n > 12 ? n - 12 : 0; // every read of four or eight bytes stays inside the text
    while (at < limit) {
        uint32_t& seen = slot(at);
        size_t from = seen >= base ? seen - base : at; // at: nothing of this text
        seen = base + static_cast<uint32_t>(at);
        if (from >= at || at - from > MaxDistance || six(from) != six(at)) {
            at += 1 + (misses++ >> 5); // text that does not repeat is passed over ever faster
            continue;
        }
        while (at > anchor && from > 0 && s[at - 1] == s[from - 1]) {
            --at;
            --from;
        }
        const size_t copy = MinCopy + SameBytes(s + at + MinCopy, s + from + MinCopy, s + n);
        out = PutStep(out, s + anchor, at - anchor, at - from, copy, s + n);
        at += copy;
        anchor = at;
        misses = 0;
        if (at - 2 < limit)
            slot(at - 2) = base + static_cast<uint32_t>(at - 2);
    }
    out = PutLiterals(out, s + anchor, n - anchor, 0, s + n);
    packedSize = static_cast<size_t>(out - room);
    if (!pack) {
        packed.reset(room);
        // A shrink that fails leaves the room as it was.
        if (char* exact = static_cast<char*>(std::realloc(packed.get(), packedSize))) {
            (void)packed.release();
            packed.reset(exact);
        }
        return;
    }
    packed.reset(static_cast<char*>(std::malloc(packedSize)));
    if (!packed)
        throw std::bad_alloc();
    std::memcpy(packed.get(), room, packedSize);
}

std::string TPackedText::Unpack() const {
    std::string out(size, '\0');
    char* o = out.data();
    size_t done = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(packed.get());
    const auto* end = p + packedSize;
    // The checks keep a damaged form from writing outside the text; ours is never damaged.
    while (p < end) {
        const unsigned char head = *p++;
        size_t count = head >> 4;
        if (count == 15 && !GetCount(p, end, count))
            break;
        if (count > static_cast<size_t>(end - p) || count > size - done)
            break;
        std::memcpy(o + done, p, count);
        p += count;
        done += count;
        if (end - p < 2)
            break;
        const size_t distance = p[0] | (static_cast<size_t>(p[1]) << 8);
        p += 2;
        size_t copy = head & 15;
        if (copy == 15 && !GetCount(p, end, copy))
            break;
        copy += MinCopy;
        if (distance == 0 || distance > done || copy > size - done)
            break;
        if (distance >= copy) {
            std::memcpy(o + done, o + done - distance, copy);
        } else {
            for (size_t k = 0; k < copy; ++k)
                o[done + k] = o[done + k - distance];
        }
        done += copy;
    }
    return out;
}
