#include "FileUnit.h"

#include "IdLists.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr size_t MaxVarint = 10;
constexpr size_t SharedPiece = 4; // shorter pieces are cheaper written again than referred to

char* PutVarint(char* out, uint64_t v) {
    while (v >= 0x80) {
        *out++ = static_cast<char>(v | 0x80);
        v >>= 7;
    }
    *out++ = static_cast<char>(v);
    return out;
}

void PutVarint(std::string& out, uint64_t v) {
    char bytes[MaxVarint];
    out.append(bytes, static_cast<size_t>(PutVarint(bytes, v) - bytes));
}

uint64_t GetVarint(const char*& p) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        v |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return v;
    }
}

// The bytes of the piece whose header is at p, following a reference to the piece it repeats.
std::string_view ReadPiece(const char* p) {
    const char* header = p;
    uint64_t h = GetVarint(p);
    if (h & 1) {
        p = header - (h >> 1);
        h = GetVarint(p);
    }
    return std::string_view(p, h >> 1);
}

void SkipPiece(const char*& p) {
    const uint64_t h = GetVarint(p);
    if (!(h & 1))
        p += h >> 1;
}

} // namespace

std::string_view TEntry::Piece(int k) const {
    if (!texts)
        return {};
    const char* p = texts;
    for (int i = 0; i < k; ++i)
        SkipPiece(p);
    return ReadPiece(p);
}

std::string TEntry::Text() const {
    std::string_view ops = Piece(4);
    std::string text;
    for (const char* p = ops.data(); p < ops.data() + ops.size();) {
        const uint64_t op = GetVarint(p);
        if (op & 1) {
            text += Piece(static_cast<int>(op >> 1));
        } else {
            text.append(p, op >> 1);
            p += op >> 1;
        }
    }
    return text;
}

std::string TEntry::QualifiedName() const {
    std::string_view host = Host();
    std::string qualified(host);
    if (!host.empty())
        qualified += "::";
    qualified += Name();
    return qualified;
}

TEntryTexts TEntry::Texts() const {
    return {std::string(Name()), std::string(Host()), std::string(Type()),
            std::string(Args()), Text(),             std::string(Label())};
}

// The declaration text mostly repeats the other texts ("int f(int a)" of type "int", name "f", args "(int a)"):
// it is written as literal runs and copies of them, taking at each step the earliest piece that occurs, the
// longest at one place.
namespace {

// Where piece first occurs in text from on, npos when it does not: its first byte looked for with memchr.
size_t Find(std::string_view text, std::string_view piece, size_t from) {
    const char* end = text.data() + text.size();
    for (const char* p = text.data() + from; static_cast<size_t>(end - p) >= piece.size(); ++p) {
        p = static_cast<const char*>(std::memchr(p, piece[0], static_cast<size_t>(end - p) - piece.size() + 1));
        if (!p)
            break;
        if (std::memcmp(p + 1, piece.data() + 1, piece.size() - 1) == 0)
            return static_cast<size_t>(p - text.data());
    }
    return std::string_view::npos;
}

} // namespace

void TTextStore::EncodeText(const TEntryTexts& t) {
    const std::string_view text = t.text;
    const std::string_view pieces[] = {t.name, t.host, t.type, t.args};
    size_t next[4]; // where each piece occurs next; npos: no more
    for (size_t k = 0; k < 4; ++k)
        next[k] = pieces[k].size() < 2 ? std::string_view::npos : Find(text, pieces[k], 0);
    operations.clear();
    auto literal = [&](size_t from, size_t to) { TTextOperations::Literal(operations, text.substr(from, to - from)); };
    size_t at = 0;
    while (at < text.size()) {
        size_t best = std::string_view::npos, bestK = 0;
        for (size_t k = 0; k < 4; ++k) {
            if (next[k] != std::string_view::npos && next[k] < at)
                next[k] = Find(text, pieces[k], at);
            if (next[k] < best || (next[k] == best && next[k] != std::string_view::npos &&
                                   pieces[k].size() > pieces[bestK].size())) {
                best = next[k];
                bestK = k;
            }
        }
        if (best == std::string_view::npos)
            break;
        literal(at, best);
        TTextOperations::Copy(operations, static_cast<int>(bestK));
        at = best + pieces[bestK].size();
    }
    literal(at, text.size());
}

char* TTextStore::Piece(char* out, size_t k, std::string_view piece) {
    const char* base = buffer.get();
    const size_t header = static_cast<size_t>(out - base);
    auto inline_ = [&]() {
        out = PutVarint(out, piece.size() << 1);
        std::memcpy(out, piece.data(), piece.size());
        return out + piece.size();
    };
    auto refer = [&](size_t earlier) {
        last[k] = static_cast<uint32_t>(earlier + 1);
        return PutVarint(out, ((header - earlier) << 1) | 1);
    };
    if (piece.size() < SharedPiece)
        return inline_();
    if (last[k] != 0 && ReadPiece(base + last[k] - 1) == piece)
        return refer(last[k] - 1);
    if ((seenCount + 1) * 2 > seen.size()) {
        std::vector<TSeen> old(std::max<size_t>(seen.size() * 2, 256));
        old.swap(seen);
        for (const TSeen& s : old) {
            if (s.at == 0)
                continue;
            size_t at = s.hash & (seen.size() - 1);
            while (seen[at].at != 0)
                at = (at + 1) & (seen.size() - 1);
            seen[at] = s;
        }
    }
    const uint32_t hash = TIdLists::Hash(piece);
    const size_t mask = seen.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        if (seen[at].at == 0) {
            // Offsets are kept plus one, so that the piece at the start of the buffer is not a free slot.
            seen[at] = {hash, static_cast<uint32_t>(header + 1)};
            ++seenCount;
            last[k] = static_cast<uint32_t>(header + 1);
            return inline_();
        }
        if (seen[at].hash == hash && ReadPiece(base + seen[at].at - 1) == piece)
            return refer(seen[at].at - 1);
    }
}

void TTextStore::Reserve(size_t more, std::ptrdiff_t& moved) {
    moved = 0;
    if (size + more <= capacity)
        return;
    const size_t grown = std::max(size + more, capacity + capacity / 2 + 4096);
    const auto old = reinterpret_cast<uintptr_t>(buffer.get());
    char* bigger = static_cast<char*>(std::realloc(buffer.get(), grown));
    if (!bigger)
        throw std::bad_alloc();
    (void)buffer.release();
    buffer.reset(bigger);
    capacity = grown;
    moved = static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(bigger) - old);
}

void TTextOperations::Literal(std::string& ops, std::string_view bytes) {
    if (!bytes.empty()) {
        PutVarint(ops, bytes.size() << 1);
        ops.append(bytes);
    }
}

void TTextOperations::Copy(std::string& ops, int piece) {
    PutVarint(ops, (static_cast<uint64_t>(piece) << 1) | 1);
}

const char* TTextStore::Put(const TEntryTexts& t, std::ptrdiff_t& moved, const std::string* given) {
    if (!given)
        EncodeText(t);
    const std::string_view pieces[] = {t.name, t.host, t.type, t.args, given ? *given : operations, t.label};
    size_t most = 0;
    for (std::string_view piece : pieces)
        most += MaxVarint + piece.size();
    Reserve(most, moved);
    char* record = buffer.get() + size;
    char* out = record;
    for (size_t k = 0; k < 6; ++k)
        out = Piece(out, k, pieces[k]);
    size = static_cast<size_t>(out - buffer.get());
    return record;
}

std::ptrdiff_t TTextStore::Seal() {
    std::vector<TSeen>().swap(seen);
    seenCount = 0;
    std::string().swap(operations);
    std::ptrdiff_t moved = 0;
    if (size < capacity && size > 0) {
        // A shrink that fails leaves the buffer as it was.
        const auto old = reinterpret_cast<uintptr_t>(buffer.get());
        if (char* exact = static_cast<char*>(std::realloc(buffer.get(), size))) {
            (void)buffer.release();
            buffer.reset(exact);
            capacity = size;
            moved = static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(exact) - old);
        }
    }
    return moved;
}

void TFileUnit::MoveTexts(std::ptrdiff_t moved) {
    if (moved == 0)
        return;
    for (TEntry& e : entries)
        if (e.texts)
            e.texts = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(e.texts) + static_cast<uintptr_t>(moved));
}

void TFileUnit::SetTexts(TEntry& entry, const TEntryTexts& t, const std::string* operations) {
    std::ptrdiff_t moved = 0;
    const char* record = texts.Put(t, moved, operations);
    MoveTexts(moved);
    entry.texts = record;
}

void TFileUnit::Seal() {
    entries.Seal();
    MoveTexts(texts.Seal());
}

namespace {

TEntry* Reallocate(TEntry* block, size_t entries) {
    auto* r = static_cast<TEntry*>(std::realloc(block, entries * sizeof(TEntry)));
    if (!r)
        throw std::bad_alloc();
    return r;
}

} // namespace

void TEntryList::push_back(const TEntry& entry) {
    static_assert(std::is_trivially_copyable_v<TEntry>, "blocks are moved and freed as bytes");
    size_t capacity = FirstBlock * ((size_t{1} << blocks.size()) - 1);
    if (count == capacity)
        blocks.emplace_back(Reallocate(nullptr, FirstBlock << blocks.size()));
    new (&At(count)) TEntry(entry);
    ++count;
}

void TEntryList::Seal() {
    if (blocks.empty())
        return;
    const size_t before = FirstBlock * ((size_t{1} << (blocks.size() - 1)) - 1); // in the blocks before the last
    if (count == before) {
        blocks.pop_back();
        return;
    }
    // A shrink that fails leaves the block as it was.
    if (auto* shrunk = static_cast<TEntry*>(std::realloc(blocks.back().get(), (count - before) * sizeof(TEntry)))) {
        (void)blocks.back().release();
        blocks.back().reset(shrunk);
    }
}
