/*
 * Packs the entries of a parsed file into compact byte records and reads them back. SetTexts
 * passes an entry's positions and texts to TTextStore::Put, which encodes the declaration text,
 * makes room and appends a record in which repeated pieces become distances back to earlier ones;
 * the TEntry readers walk that record from its first byte. Growing the buffer can move the
 * records, so the distance moved travels back through Put to MoveTexts, which shifts the pointers
 * held by the entries. Put, Positions, Start and Piece share one layout and must change together.
 * BuildIn empties the lists before a parse fills them, and Seal then trades the roomy buffers for
 * exact ones.
 */
#include "FileUnit.h"

#include "IdLists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// A 64-bit value cut into groups of seven bits takes at most ten bytes.
constexpr size_t MaxVarint = 10;
constexpr size_t SharedPiece = 4; // shorter pieces are cheaper written again than referred to

// Writes the low seven bits first and sets the high bit on every byte but the last: 300 becomes
// 0xAC 0x02. Returns the place after the last byte; the caller must have left room for up to
// MaxVarint bytes.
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

// Leaves p after the varint. Nothing bounds the read except a byte below 0x80, so p must stand at
// the start of a varint that was written whole.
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
    // The distance in a reference counts from the start of its own header, so that place is kept
    // before GetVarint moves p. A header at offset 50 holding 61 is odd and leads back 30 bytes,
    // to offset 20. One hop is enough, as TTextStore::Piece refers to headers that have their
    // bytes behind them, not to other references.
    const char* header = p;
    uint64_t h = GetVarint(p);
    if (h & 1) {
        p = header - (h >> 1);
        h = GetVarint(p);
    }
    return std::string_view(p, h >> 1);
}

// A reference is nothing but its header, so there are bytes to step over only after an even one.
void SkipPiece(const char*& p) {
    const uint64_t h = GetVarint(p);
    if (!(h & 1))
        p += h >> 1;
}

// Keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. Converted plainly to 64
// bits, a negative number would fill all ten bytes of a varint.
uint64_t Zigzag(int v) {
    return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}

int Unzigzag(uint64_t v) {
    return static_cast<int>(static_cast<uint32_t>(v >> 1) ^ (0u - static_cast<uint32_t>(v & 1)));
}

constexpr unsigned NameLink = 1u << 6, HostLink = 1u << 7;

int LinkCount(const char* record) {
    const auto present = static_cast<unsigned char>(record[0]);
    return ((present & NameLink) ? 1 : 0) + ((present & HostLink) ? 1 : 0);
}

// Records follow one another without padding and begin with a single byte, so an int in them may
// stand at any address; memcpy reads it without needing alignment.
int ReadInt(const char* p) {
    int v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

const char* TEntry::Fixed() const {
    return texts + 1;
}

// Reads the fields in the order Put writes them; an entry without a record gives all zeros.
TPositions TEntry::Positions() const {
    TPositions at;
    if (!texts)
        return at;
    const char* p = Fixed() + 4 * LinkCount(texts);
    at.endLine = ReadInt(p);
    at.endColumn = ReadInt(p + 4);
    p += 8;
    at.line = Unzigzag(GetVarint(p));
    at.column = Unzigzag(GetVarint(p));
    at.startLine = at.line + Unzigzag(GetVarint(p));
    at.startColumn = Unzigzag(GetVarint(p));
    return at;
}

// The name's line has to be decoded, as the start line is a difference from it, but its column is
// just stepped over up to the byte below 0x80.
std::pair<int, int> TEntry::Start() const {
    if (!texts)
        return {0, 0};
    const char* p = Fixed() + 4 * LinkCount(texts) + 8;
    const int line = Unzigzag(GetVarint(p));
    while (static_cast<unsigned char>(*p++) >= 0x80) { // the column
    }
    const int startLine = line + Unzigzag(GetVarint(p));
    return {startLine, Unzigzag(GetVarint(p))};
}

// Bit 5 tells that the record has a label, which then stands in for the name.
std::string_view TEntry::Shown() const {
    return texts && (static_cast<unsigned char>(texts[0]) & (1u << 5)) ? Label() : Name();
}

int TEntry::EndLine() const {
    return texts ? ReadInt(Fixed() + 4 * LinkCount(texts)) : 0;
}

int TEntry::EndColumn() const {
    return texts ? ReadInt(Fixed() + 4 * LinkCount(texts) + 4) : 0;
}

// The end has a fixed width, so it can be overwritten in place without shifting the varints and
// pieces after it. The entry must already have its record.
void TEntry::SetEnd(int line, int column) {
    // The record is the unit's, written as the entry is: its bytes are not const.
    char* p = const_cast<char*>(Fixed()) + 4 * LinkCount(texts);
    std::memcpy(p, &line, 4);
    std::memcpy(p + 4, &column, 4);
}

// The host link follows the name link when both are there, hence the offset of four. A link the
// record lacks reads as 0, the end of a list; the record itself must exist.
int TEntry::NextId(int list) const {
    const auto present = static_cast<unsigned char>(texts[0]);
    const unsigned bit = list == ListByName ? NameLink : HostLink;
    if (!(present & bit))
        return 0;
    return ReadInt(Fixed() + (list == ListByHost && (present & NameLink) ? 4 : 0));
}

// Does not test whether the record has the link, so the caller must know it does: for a local
// entry, which has no links, the write would land on the end line.
void TEntry::SetNextId(int list, int id) const {
    const auto present = static_cast<unsigned char>(texts[0]);
    char* p = const_cast<char*>(Fixed()) + (list == ListByHost && (present & NameLink) ? 4 : 0);
    std::memcpy(p, &id, 4);
}

// Pieces have no stored offsets, so those before k are skipped one by one. With name, type and
// args present (bits 0, 2 and 3), asking for args (k = 3) masks out bits 0 and 2 and skips two
// pieces. The view points into the unit's buffer and is good only until that buffer moves or is
// freed.
std::string_view TEntry::Piece(int k) const {
    if (!texts)
        return {};
    const auto present = static_cast<unsigned char>(texts[0]);
    if (!(present & (1u << k)))
        return {};
    const char* p = Fixed() + 4 * LinkCount(texts) + 8;
    for (int i = 0; i < 4; ++i) // the positions
        while (static_cast<unsigned char>(*p++) >= 0x80) {
        }
    // The pieces before k: a count of bits without a popcount instruction, which the build does not assume.
    for (unsigned before = present & ((1u << k) - 1); before != 0; before &= before - 1)
        SkipPiece(p);
    return ReadPiece(p);
}

// Piece 4 holds operations, not readable text, so it has to be expanded with the entry's other
// pieces.
std::string TEntry::Text() const {
    std::string text;
    TTextOperations::Apply(Piece(4), *this, text);
    return text;
}

// Counts open angle brackets from from on, so from must itself lie outside any template arguments.
// In "std::hash<ns::Key>" a search from 0 finds 3, and one from 5 finds nothing, as the second
// "::" is at depth 1. A '>' with no '<' open, as in "operator->", leaves the depth at zero.
size_t ScopeSeparator(std::string_view qualified, size_t from) {
    int depth = 0;
    for (size_t i = from; i + 1 < qualified.size(); ++i) {
        const char c = qualified[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == ':' && qualified[i + 1] == ':' && depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// Each search starts two characters after the last separator found; a name without any is returned
// whole.
std::string_view LastScopePart(std::string_view qualified) {
    size_t start = 0;
    for (size_t sep = ScopeSeparator(qualified); sep != std::string_view::npos; sep = ScopeSeparator(qualified, start))
        start = sep + 2;
    return qualified.substr(start);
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
    return {std::string(Name()), std::string(Host()), std::string(Type()), std::string(Args()), Text(),
            std::string(Label())};
}

// The declaration text mostly repeats the other texts ("int f(int a)" of type "int", name "f", args "(int a)"):
// it is written as literal runs and copies of them, taking at each step the earliest piece that occurs, the
// longest at one place.
namespace {

// Where piece first occurs in text from on, npos when it does not: its first byte looked for with memchr.
size_t Find(std::string_view text, std::string_view piece, size_t from) {
    const char* end = text.data() + text.size();
    for (const char* p = text.data() + from; static_cast<size_t>(end - p) >= piece.size(); ++p) {
        // The length given to memchr stops at the last place where the whole piece still fits,
        // which keeps the memcmp below inside text. The piece must not be empty, as its first byte
        // is read.
        p = static_cast<const char*>(std::memchr(p, piece[0], static_cast<size_t>(end - p) - piece.size() + 1));
        if (!p)
            break;
        if (std::memcmp(p + 1, piece.data() + 1, piece.size() - 1) == 0)
            return static_cast<size_t>(p - text.data());
    }
    return std::string_view::npos;
}

} // namespace

// For "int f(int a)" with type "int", name "f" and args "(int a)", this writes a copy of the type,
// the literal " f" and a copy of the args: 1 + 3 + 1 bytes instead of 12. The result is left in
// operations, replacing what was there.
void TTextStore::EncodeText(const TEntryTextViews& t) {
    const std::string_view text = t.text;
    const std::string_view pieces[] = {t.name, t.host, t.type, t.args};
    size_t next[4]; // where each piece occurs next; npos: no more
    // A copy takes one byte, so a piece of one byte would gain nothing by it, and an empty one
    // cannot be searched for.
    for (size_t k = 0; k < 4; ++k)
        next[k] = pieces[k].size() < 2 ? std::string_view::npos : Find(text, pieces[k], 0);
    operations.clear();
    auto literal = [&](size_t from, size_t to) { TTextOperations::Literal(operations, text.substr(from, to - from)); };
    size_t at = 0;
    while (at < text.size()) {
        size_t best = std::string_view::npos, bestK = 0;
        for (size_t k = 0; k < 4; ++k) {
            // A place found earlier stays good until a copy has passed over it; only then is the
            // piece searched for again. Once it is npos it stays so.
            if (next[k] != std::string_view::npos && next[k] < at)
                next[k] = Find(text, pieces[k], at);
            // npos is the largest size_t, so a piece that no longer occurs loses to any real place
            // without a test of its own.
            if (next[k] < best ||
                (next[k] == best && next[k] != std::string_view::npos && pieces[k].size() > pieces[bestK].size())) {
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

// Writes one piece at out, either whole or as a reference, and returns the place after it. Put has
// reserved the room beforehand, so the buffer cannot move here and base stays good.
char* TTextStore::Piece(char* out, size_t k, std::string_view piece) {
    const char* base = buffer.get();
    const size_t header = static_cast<size_t>(out - base);
    auto inline_ = [&]() {
        out = PutVarint(out, piece.size() << 1);
        std::memcpy(out, piece.data(), piece.size());
        return out + piece.size();
    };
    // earlier is the header of a piece written whole, and last[k] is set to it rather than to the
    // new reference. This keeps references from forming chains, which ReadPiece would not follow.
    auto refer = [&](size_t earlier) {
        last[k] = static_cast<uint32_t>(earlier + 1);
        return PutVarint(out, ((header - earlier) << 1) | 1);
    };
    if (piece.size() < SharedPiece)
        return inline_();
    // Tried first because it spares hashing the piece and probing the table.
    if (last[k] != 0 && ReadPiece(base + last[k] - 1) == piece)
        return refer(last[k] - 1);
    // The table is kept at most half full, so a probe is sure to meet a free slot and end. Its
    // size starts at 256 and doubles, staying a power of two as the masks require; with 256 slots
    // it grows once 128 are taken.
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
        // Equal hashes do not prove equal pieces, so the bytes are compared too before a reference
        // is made.
        if (seen[at].hash == hash && ReadPiece(base + seen[at].at - 1) == piece)
            return refer(seen[at].at - 1);
    }
}

// Makes room for more bytes beyond size. Growing by half the capacity each time keeps the number
// of moves low while records are added one by one.
void TTextStore::Reserve(size_t more, std::ptrdiff_t& moved) {
    moved = 0;
    if (size + more <= capacity)
        return;
    const size_t grown = std::max(size + more, capacity + capacity / 2 + 4096);
    const auto old = reinterpret_cast<uintptr_t>(buffer.get());
    char* bigger = static_cast<char*>(std::realloc(buffer.get(), grown));
    // A realloc that fails leaves the old block alive and still owned by buffer. One that succeeds
    // has already disposed of the old block, so buffer must release that pointer before taking the
    // new one, or it would be freed twice.
    if (!bigger)
        throw std::bad_alloc();
    (void)buffer.release();
    buffer.reset(bigger);
    capacity = grown;
    moved = static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(bigger) - old);
}

namespace {

// The common literals, codes 4 on: the prefixes, keys and separators the scanner puts into texts.
constexpr std::string_view CommonLiterals[] = {
    " ",
    "::",
    " const",
    "{.",
    "#define ",
    "#include <",
    "#include \"",
    ">",
    "\"",
    "typedef ",
    "class ",
    "struct ",
    "union ",
    "enum ",
    "using ",
    "namespace ",
    " = ",
    " : ",
    "extern ",
    "static ",
    "typedef struct ",
    "typedef enum ",
    "using namespace ",
    "enum class ",
    " volatile",
    " const volatile",
};
// Codes 0 to 3 mean copies of pieces. A stored code is a place in CommonLiterals, so reordering
// the table changes what existing operations mean. Codes up to 63 fit in one byte.
constexpr int FirstCommon = 4;

} // namespace

// The common literals of each length, as bits of their places in CommonLiterals.
constexpr size_t LongestCommon = 16;
// Lets Literal compare only with candidates of the right length: for length 2 the bits are 1 and
// 3, for "::" and "{.". A place must be below 32 to have a bit.
constexpr std::array<uint32_t, LongestCommon + 1> CommonBySize = [] {
    std::array<uint32_t, LongestCommon + 1> bits{};
    for (size_t k = 0; k < std::size(CommonLiterals); ++k)
        bits[CommonLiterals[k].size()] |= 1u << k;
    return bits;
}();

// "::" is at place 1, so its code is 5 and it is written as the single byte 11; as plain bytes it
// would take three. An empty run writes nothing, which lets EncodeText call this without checking
// for gaps.
void TTextOperations::Literal(std::string& ops, std::string_view bytes) {
    if (bytes.empty())
        return;
    if (bytes.size() <= LongestCommon) {
        for (uint32_t bits = CommonBySize[bytes.size()]; bits != 0; bits &= bits - 1) {
            const auto k = static_cast<size_t>(std::countr_zero(bits));
            if (CommonLiterals[k] == bytes) {
                PutVarint(ops, ((FirstCommon + k) << 1) | 1);
                return;
            }
        }
    }
    PutVarint(ops, bytes.size() << 1);
    ops.append(bytes);
}

// Copies are taken from entry, so the operations make the right text only with the pieces they
// were encoded against. A piece the entry lacks adds nothing.
void TTextOperations::Apply(std::string_view ops, const TEntry& entry, std::string& text) {
    for (const char* p = ops.data(); p < ops.data() + ops.size();) {
        const uint64_t op = GetVarint(p);
        if (!(op & 1)) {
            text.append(p, op >> 1);
            p += op >> 1;
        } else if ((op >> 1) < FirstCommon) {
            text += entry.Piece(static_cast<int>(op >> 1));
        } else if ((op >> 1) - FirstCommon < std::size(CommonLiterals)) {
            text += CommonLiterals[(op >> 1) - FirstCommon];
        }
    }
}

void TTextOperations::Copy(std::string& ops, int piece) {
    PutVarint(ops, (static_cast<uint64_t>(piece) << 1) | 1);
}

// The views in t must not point into this store's own buffer, since Reserve may move it before
// they are copied.
const char* TTextStore::Put(const TPositions& at, const TEntryTextViews& t, unsigned links, std::ptrdiff_t& moved,
                            const std::string* given) {
    if (!given)
        EncodeText(t);
    const std::string_view pieces[] = {t.name, t.host, t.type, t.args, given ? *given : operations, t.label};
    // An upper bound: the first byte, two links, the end, four varints, then a header and the full
    // bytes for each piece. What references save is not lost, as size is set from out at the end.
    size_t most = 1 + 8 + 8 + 4 * MaxVarint;
    unsigned present = links;
    for (size_t k = 0; k < 6; ++k) {
        most += MaxVarint + pieces[k].size();
        present |= pieces[k].empty() ? 0u : 1u << k;
    }
    Reserve(most, moved);
    // Taken after Reserve, which may have changed the buffer's address.
    char* record = buffer.get() + size;
    char* out = record;
    *out++ = static_cast<char>(present);
    // A new record is in no list yet, so its links start as 0.
    const int zero = 0;
    for (unsigned bit : {NameLink, HostLink})
        if (present & bit)
            std::memcpy(out, &zero, 4), out += 4;
    std::memcpy(out, &at.endLine, 4);
    std::memcpy(out + 4, &at.endColumn, 4);
    out += 8;
    out = PutVarint(out, Zigzag(at.line));
    out = PutVarint(out, Zigzag(at.column));
    out = PutVarint(out, Zigzag(at.startLine - at.line));
    out = PutVarint(out, Zigzag(at.startColumn));
    // TEntry::Piece counts on this order, and on empty pieces leaving no header at all.
    for (size_t k = 0; k < 6; ++k)
        if (!pieces[k].empty())
            out = Piece(out, k, pieces[k]);
    size = static_cast<size_t>(out - buffer.get());
    return record;
}

// The counts are zeroed along with the pointers moved, so that other is left as an empty store
// that can be filled again.
TTextStore& TTextStore::operator=(TTextStore&& other) noexcept {
    buffer = std::move(other.buffer);
    size = std::exchange(other.size, 0);
    capacity = std::exchange(other.capacity, 0);
    seen = std::move(other.seen);
    seenCount = std::exchange(other.seenCount, 0);
    std::copy(std::begin(other.last), std::end(other.last), std::begin(last));
    std::fill(std::begin(other.last), std::end(other.last), 0);
    operations = std::move(other.operations);
    return *this;
}

// The table and last hold offsets into bytes that the next records will overwrite, so they must be
// forgotten together with the records.
void TTextStore::Clear() {
    size = 0;
    if (seen.size() > 4096)
        std::vector<TSeen>(256).swap(seen);
    else
        std::fill(seen.begin(), seen.end(), TSeen());
    seenCount = 0;
    std::fill(std::begin(last), std::end(last), 0);
}

// The records kept stay readable because references point backwards, never into what is dropped.
// to must be the end of a record, such as a value Size gave earlier.
void TTextStore::Truncate(size_t to) {
    if (to >= size)
        return;
    size = to;
    // The pieces met in the records dropped are forgotten; the rest are placed anew, as a probe stops at a free slot.
    std::vector<TSeen> kept(seen.size());
    kept.swap(seen);
    seenCount = 0;
    for (const TSeen& s : kept) {
        if (s.at == 0 || s.at - 1 >= to)
            continue;
        size_t at = s.hash & (seen.size() - 1);
        while (seen[at].at != 0)
            at = (at + 1) & (seen.size() - 1);
        seen[at] = s;
        ++seenCount;
    }
    for (uint32_t& l : last)
        if (l != 0 && l - 1 >= to)
            l = 0;
}

// Records put later are still correct, but find fewer earlier pieces to refer to, as the table is
// gone. The caller must shift its record pointers by the result.
std::ptrdiff_t TTextStore::Shrink() {
    std::vector<TSeen>().swap(seen);
    seenCount = 0;
    std::string().swap(operations);
    if (size == 0 || size == capacity)
        return 0;
    // A shrink that fails leaves the buffer as it was.
    const auto old = reinterpret_cast<uintptr_t>(buffer.get());
    char* exact = static_cast<char*>(std::realloc(buffer.get(), size));
    if (!exact)
        return 0;
    (void)buffer.release();
    buffer.reset(exact);
    capacity = size;
    return static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(exact) - old);
}

// References are distances within the buffer, so the bytes can be copied to another address
// unchanged. The copy starts without a table of pieces met.
TTextStore TTextStore::ExactCopy() const {
    TTextStore copy;
    if (size > 0) {
        copy.buffer.reset(static_cast<char*>(std::malloc(size)));
        if (!copy.buffer)
            throw std::bad_alloc();
        std::memcpy(copy.buffer.get(), buffer.get(), size);
        copy.size = copy.capacity = size;
    }
    return copy;
}

// Goes through integers because the old and new buffers are separate blocks; a negative distance
// works by unsigned wrap-around. Entries without a record keep their null.
void TFileUnit::MoveTexts(std::ptrdiff_t moved) {
    if (moved == 0)
        return;
    for (TEntry& e : entries)
        if (e.texts)
            e.texts =
                reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(e.texts) + static_cast<uintptr_t>(moved));
}

void TFileUnit::SetTexts(TEntry& entry, const TPositions& at, const TEntryTextViews& t, const std::string* operations) {
    // Only what the index lists has room for the lists' links.
    const unsigned links = entry.local ? 0u : t.host.empty() ? NameLink : NameLink | HostLink;
    std::ptrdiff_t moved = 0;
    const char* record = texts.Put(at, t, links, moved, operations);
    // Must come before entry takes its record: Put returned an address in the new buffer, and if
    // entry is already in entries, a later shift would move that pointer a second time.
    MoveTexts(moved);
    entry.texts = record;
}

// Any entries and texts the unit held are given up here. Clearing after the move keeps the
// allocated room while dropping what an earlier parse left in it.
void TFileUnit::BuildIn(TUnitRoom& room) {
    entries = std::move(room.entries);
    entries.clear();
    texts = std::move(room.texts);
    texts.Clear();
}

void TFileUnit::Seal(TUnitRoom& room, bool keepRoom) {
    if (!keepRoom) {
        entries.Shrink();
        MoveTexts(texts.Shrink());
        return;
    }
    // Both copies are made before anything is moved, so if memory runs out the unit and the room
    // are still as they were.
    TEntryList keptEntries = entries.ExactCopy();
    TTextStore keptTexts = texts.ExactCopy();
    // Measured while texts still owns the old buffer. The copied entries point into that buffer
    // until MoveTexts shifts them to the copy.
    const auto moved = static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(keptTexts.Base()) -
                                                   reinterpret_cast<uintptr_t>(texts.Base()));
    room.entries = std::move(entries);
    room.texts = std::move(texts);
    entries = std::move(keptEntries);
    texts = std::move(keptTexts);
    MoveTexts(moved);
}

TEntryList& TEntryList::operator=(TEntryList&& other) noexcept {
    data = std::move(other.data);
    count = std::exchange(other.count, 0);
    capacity = std::exchange(other.capacity, 0);
    return *this;
}

// entry must not be an element of this list, as growing may free the block it lies in before it is
// copied.
void TEntryList::push_back(const TEntry& entry) {
    static_assert(std::is_trivially_copyable_v<TEntry>, "the list is moved and freed as bytes");
    if (count == capacity) {
        const size_t grown = std::max<size_t>(capacity * 2, 64);
        auto* bigger = static_cast<TEntry*>(std::realloc(data.get(), grown * sizeof(TEntry)));
        if (!bigger)
            throw std::bad_alloc();
        (void)data.release();
        data.reset(bigger);
        capacity = grown;
    }
    data.get()[count++] = entry;
}

void TEntryList::Shrink() {
    // An empty list keeps its room, which also avoids a realloc to size zero.
    if (count == 0 || count == capacity)
        return;
    // A shrink that fails leaves the list as it was.
    if (auto* exact = static_cast<TEntry*>(std::realloc(data.get(), count * sizeof(TEntry)))) {
        (void)data.release();
        data.reset(exact);
        capacity = count;
    }
}

// Copies the entries' record pointers as they are, so they still lead to the store they were built
// in; Seal corrects them afterwards.
TEntryList TEntryList::ExactCopy() const {
    TEntryList copy;
    if (count > 0) {
        copy.data.reset(static_cast<TEntry*>(std::malloc(count * sizeof(TEntry))));
        if (!copy.data)
            throw std::bad_alloc();
        std::memcpy(static_cast<void*>(copy.data.get()), data.get(), count * sizeof(TEntry));
        copy.count = copy.capacity = count;
    }
    return copy;
}
