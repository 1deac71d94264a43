/*
 * Keeps a text as a table of lines and moves it between that table and the bytes of a file.
 * Loading reads into one buffer, settles the encoding and makes the lines views into that buffer,
 * which fileText keeps alive. Edits go through SetText and Prepend, which give a viewed line
 * storage of its own and then work in place while there is room. Saving passes the lines through
 * WriteFileBytes into an atomic file write and hashes the pieces on the way. Construction, a load
 * and SetTextRaw each leave at least one stored line, so Count has to tell an empty text from a
 * real line.
 */
#include "SynEditTextBuffer.h"

#include "FileStamp.h"
#include "Path.h"
#include "SynUtf8.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
// Larger files are refused with a message rather than exhausting memory.
constexpr size_t maxFileBytes = size_t{1} << 31;

// Large buffers ask for huge pages: a 40 MB file then costs a few page faults instead of ten thousand.
constexpr size_t hugePage = size_t{2} << 20;

// The result of madvise is ignored on purpose: the advice is a hint, and without it the memory
// works the same with ordinary pages.
void AdviseHugePages(void* data, size_t size) {
    if (size >= hugePage)
        ::madvise(data, size, MADV_HUGEPAGE);
}

// The bytes are left uninitialised, so callers must track how many they filled. The two paths need
// different deleters: new[] pairs with the delete[] of shared_ptr<char[]>, aligned_alloc with
// free.
std::shared_ptr<char[]> AllocateBuffer(size_t size) {
    if (size < hugePage)
        return std::shared_ptr<char[]>(new char[size]);
    // aligned_alloc wants a size that is a multiple of the alignment, so 5 MB becomes 6 MB with
    // pages of 2 MB.
    const size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
    void* data = std::aligned_alloc(hugePage, rounded);
    if (!data)
        throw std::bad_alloc();
    AdviseHugePages(data, rounded);
    return std::shared_ptr<char[]>(static_cast<char*>(data), [](char* p) { std::free(p); });
}
} // namespace

// ---------------------------------------------------------------- lines

TSynEditStringList::TLine TSynEditStringList::TLine::View(const char* data, size_t size, TSynLineEnd end) {
    TLine line;
    line.data = data;
    line.size = static_cast<uint32_t>(size);
    line.lineEnd = end;
    return line;
}

TSynEditStringList::TLine& TSynEditStringList::TLine::operator=(TLine&& other) noexcept {
    // Without this test a self-assignment would release the text and then take over the emptied
    // fields.
    if (this != &other) {
        Release();
        data = other.data;
        size = other.size;
        capacity = other.capacity;
        front = other.front;
        owned = other.owned;
        range = other.range;
        lineEnd = other.lineEnd;
        // The source becomes an empty line that owns nothing; otherwise both destructors would
        // delete the same storage.
        other.data = "";
        other.size = other.capacity = other.front = 0;
        other.owned = false;
    }
    return *this;
}

void TSynEditStringList::TLine::Release() {
    // The allocation begins front bytes before data, and delete[] must get that first address.
    // Range and lineEnd are left alone, so SetText can call this without losing them.
    if (owned)
        delete[](data - front);
    data = "";
    size = capacity = front = 0;
    owned = false;
}

size_t TSynEditStringList::TLine::Prepend(std::string_view head, std::string_view middle) {
    const size_t added = head.size() + middle.size();
    if (added == 0)
        return 0;
    size_t written = added;
    // With enough room in front, the block below is skipped and only the added bytes are written.
    // Otherwise the line moves to new storage with an eighth of its new length free on either
    // side.
    if (!owned || added > front) {
        // Room before the text only for a long line: a short one is copied at little cost.
        const size_t total = added + size;
        // The upper bound keeps text and both margins together within the 32-bit fields. Returning
        // 0 leaves the line untouched, so the caller has to join the text another way, such as
        // with SetText.
        if (total < 4096 || total > UINT32_MAX / 2)
            return 0;
        written += size;
        const size_t room = std::min<size_t>(total / 8, UINT32_MAX - total);
        const size_t after = std::min<size_t>(total / 8, UINT32_MAX - total - room);
        char* storage = new char[room + total + after];
        // The old text goes straight to its final place, with the gap for the added bytes before
        // it. For 192 bytes before 8000, total is 8192 and both margins are 1024: the text lands
        // at offset 1216, and after the steps below data is at 1024, with capacity 9216 and front
        // 1024.
        std::memcpy(storage + room + added, data, size);
        // Must follow the copy, since data may point into the storage freed here. It is also why
        // head and middle may not lie in this line's storage: they are read only afterwards.
        Release();
        data = storage + room + added;
        size = static_cast<uint32_t>(total - added);
        capacity = static_cast<uint32_t>(total - added + after);
        front = static_cast<uint32_t>(room + added);
        owned = true;
    }
    char* start = const_cast<char*>(data) - added;
    if (!head.empty())
        std::memcpy(start, head.data(), head.size());
    if (!middle.empty())
        std::memcpy(start + head.size(), middle.data(), middle.size());
    // Data moves back by the added bytes, so size and capacity grow by what front loses, and front
    // plus capacity still equals the allocation.
    data = start;
    size += static_cast<uint32_t>(added);
    capacity += static_cast<uint32_t>(added);
    front -= static_cast<uint32_t>(added);
    return written;
}

size_t TSynEditStringList::TLine::SetText(std::string_view head, std::string_view middle, std::string_view tail) {
    const size_t total = head.size() + middle.size() + tail.size();
    const auto inside = [this](std::string_view piece) {
        return piece.empty() || (piece.data() >= data && piece.data() + piece.size() <= data + size);
    };
    const auto outside = [this](std::string_view piece) {
        return piece.empty() || piece.data() >= data + capacity || piece.data() + piece.size() <= data;
    };
    // The tail may also come from elsewhere, as another line's text does when two lines are joined.
    if (owned && total > 0 && total <= capacity && (head.empty() || (head.data() == data && head.size() <= size)) &&
        (inside(tail) || outside(tail)) && outside(middle)) {
        char* storage = const_cast<char*>(data);
        // The tail moves first, because middle may land on its old bytes, and by memmove, because
        // old and new place can overlap. Putting X into "abcdef" after "abc" shifts "def" from 3
        // to 4, writes X at 3 and returns 4.
        if (!tail.empty())
            std::memmove(storage + head.size() + middle.size(), tail.data(), tail.size());
        if (!middle.empty())
            std::memcpy(storage + head.size(), middle.data(), middle.size());
        size = static_cast<uint32_t>(total);
        return middle.size() + tail.size();
    }
    char* copy = nullptr;
    // A long line gets room to grow, for the keys typed into it next.
    const size_t room = total >= 4096 ? std::min<size_t>(total + total / 8, UINT32_MAX) : total;
    if (total > 0) {
        copy = new char[room];
        char* out = copy;
        for (const std::string_view piece : {head, middle, tail})
            if (!piece.empty()) {
                std::memcpy(out, piece.data(), piece.size());
                out += piece.size();
            }
    }
    // Only now can the old storage go, since the pieces may have pointed into it. Release also
    // sets front to 0, which fits the new storage, where the text starts at the first byte.
    Release();
    if (copy) {
        data = copy;
        size = static_cast<uint32_t>(total);
        capacity = static_cast<uint32_t>(room);
        owned = true;
    }
    return total;
}

// ---------------------------------------------------------------- the list

TSynEditStringList::TSynEditStringList() {
    lines.emplace_back(std::string_view(), TSynLineEnd::None);
}

int TSynEditStringList::Count() const {
    // The line end matters: a file holding just a line feed also stores one empty line, but with
    // LF, and counts as 1.
    if (lines.size() == 1 && lines[0].Text().empty() && lines[0].lineEnd == TSynLineEnd::None)
        return 0;
    return static_cast<int>(lines.size());
}

std::string TSynEditStringList::Text() const {
    if (Count() == 0)
        return {};
    size_t size = 0;
    for (const auto& line : lines)
        size += line.Text().size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line.Text();
        text += "\r\n";
    }
    return text;
}

// Two bytes are counted for every line end, even for LF or None, so the result is an upper bound
// fit for reserving, not the exact file size.
size_t TSynEditStringList::Utf8Size() const {
    size_t size = bom ? utf8Bom.size() : 0;
    for (const auto& line : lines)
        size += line.Text().size() + 2;
    return size;
}

bool TSynEditStringList::WriteFileBytes(const std::function<bool(std::string_view)>& write, std::string* error) const {
    auto lineEnd = [](const TLine& line) {
        return line.lineEnd == TSynLineEnd::CRLF ? std::string_view("\r\n")
               : line.lineEnd == TSynLineEnd::LF ? std::string_view("\n")
                                                 : std::string_view();
    };
    if (encoding == TSynEncoding::Latin1) {
        // Converted whole: it stays UTF-8 when any character does not fit.
        std::string utf8;
        utf8.reserve(Utf8Size());
        if (bom)
            utf8 += utf8Bom;
        for (const auto& line : lines) {
            utf8 += line.Text();
            utf8 += lineEnd(line);
        }
        std::string latin1;
        if (SynUtf8::Utf8ToLatin1(utf8, latin1))
            return write(latin1);
        // This reports the change of encoding, not a failure: the return value still comes from
        // write. SaveToFile relies on the text being set to switch its encoding.
        if (error)
            *error = "latin1";
        return write(utf8);
    }
    constexpr size_t pieceBytes = size_t{1} << 20;
    const std::unique_ptr<char[]> piece(new char[pieceBytes]);
    size_t used = 0;
    // Appends a line and its end; a line longer than a piece goes alone.
    auto put = [&](std::string_view text, std::string_view end) {
        const size_t size = text.size() + end.size();
        // What is buffered goes out first, so the order of bytes holds even when a long line
        // bypasses the buffer. The buffer is then reused, so write must be done with the view it
        // got before it returns.
        if (used + size > pieceBytes) {
            if (used > 0 && !write(std::string_view(piece.get(), used)))
                return false;
            used = 0;
            if (size > pieceBytes)
                return write(text) && (end.empty() || write(end));
        }
        std::memcpy(piece.get() + used, text.data(), text.size());
        used += text.size();
        for (const char c : end)
            piece[used++] = c;
        return true;
    };
    if (bom && !put(utf8Bom, {}))
        return false;
    for (const auto& line : lines)
        if (!put(line.Text(), lineEnd(line)))
            return false;
    // Hands over the remainder. An empty text without a byte-order mark never calls write and
    // still succeeds.
    return used == 0 || write(std::string_view(piece.get(), used));
}

// Copies the bytes, because the lines will point into the buffer long after the call. Only Latin1
// forces a decoding; passing UTF8 does the same as passing nothing, and validity decides.
void TSynEditStringList::LoadFromBytes(std::string_view bytes, std::optional<TSynEncoding> encodingOf) {
    std::shared_ptr<char[]> data = AllocateBuffer(bytes.size() + 1);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    LoadFromBuffer(std::move(data), bytes.size(), encodingOf == TSynEncoding::Latin1);
}

void TSynEditStringList::LoadFromBuffer(std::shared_ptr<char[]> data, size_t size, bool latin1) {
    size_t skip = 0;
    std::string_view text(data.get(), size);
    // Hashed before any conversion and with the byte-order mark, so the value matches the bytes on
    // disk.
    fileBytesHash = HashBytes(text);
    bom = !latin1 && text.substr(0, utf8Bom.size()) == utf8Bom;
    // The characters of the text, less its line ends below.
    size_t characters = size;
    if (!latin1 && SynUtf8::IsValid(text, &characters)) {
        encoding = TSynEncoding::UTF8;
        skip = bom ? utf8Bom.size() : 0;
        characters -= bom ? 1 : 0;
        // Moving the pointer does not move the bytes, so text stays a valid view.
        fileText = std::move(data);
    } else {
        encoding = TSynEncoding::Latin1;
        // Bytes that look like a mark in front of invalid UTF-8 are kept as ordinary Latin-1
        // characters, so skip stays 0.
        bom = false;
        const std::string utf8 = SynUtf8::Latin1ToUtf8(text);
        fileText = AllocateBuffer(utf8.size() + 1);
        std::memcpy(fileText.get(), utf8.data(), utf8.size());
        text = std::string_view(fileText.get(), utf8.size());
    }
    text = text.substr(skip);
    lines.clear();
    // One pass to count the lines, so the table is allocated once.
    size_t breaks = 0;
    for (const char* p = text.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', text.size() - static_cast<size_t>(p - text.data())))); ++p)
        ++breaks;
    lines.reserve(breaks + 1);
    AdviseHugePages(lines.Storage(), lines.capacity() * sizeof(TLine));
    defaultLineEnd = TSynLineEnd::LF;
    bool firstEnd = true;
    size_t pos = 0;
    while (pos < text.size()) {
        const void* hit = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (!hit) {
            lines.push_back(TLine::View(text.data() + pos, text.size() - pos, TSynLineEnd::None));
            break;
        }
        const size_t end = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        TSynLineEnd lineEnd = TSynLineEnd::LF;
        size_t textEnd = end;
        // The test end > pos keeps the look back inside this line, and inside the buffer for a
        // break at the very start. A CR without LF stays in the text of the line, whereas
        // SetTextRaw splits there.
        if (end > pos && text[end - 1] == '\r') {
            lineEnd = TSynLineEnd::CRLF;
            --textEnd;
        }
        // Takes off 2 for CR LF and 1 for LF: "ab\r\nc" starts with 5 characters and ends with 3.
        characters -= end + 1 - textEnd;
        if (firstEnd) {
            defaultLineEnd = lineEnd;
            firstEnd = false;
        }
        lines.push_back(TLine::View(text.data() + pos, textEnd - pos, lineEnd));
        pos = end + 1;
    }
    // Reached for an empty file or one with only a byte-order mark; Count then gives 0.
    if (lines.empty())
        lines.emplace_back(std::string_view(), TSynLineEnd::None);
    loadedChars = characters;
}

bool TSynEditStringList::LoadFromFile(const std::string& fileName, std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = "File \"" + fileName + "\" " + why;
        return false;
    };
    // Read straight into a buffer that is not cleared first: large files load at the speed of the disk.
    // A FIFO or a device cannot be read, and is not waited for at the open.
    struct stat st {};
    const int fd = OpenRegularFile(fileName, &st);
    if (fd < 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? "does not exist." : "cannot be read.");
    if (static_cast<unsigned long long>(st.st_size) > maxFileBytes) {
        ::close(fd);
        return fail("is too large to edit.");
    }
    // The extra byte lets the last read report the end without growing the buffer: a file of 100
    // bytes fills 100 of 101, and the next read returns 0.
    size_t capacity = static_cast<size_t>(st.st_size) + 1;
    std::shared_ptr<char[]> data = AllocateBuffer(capacity);
    size_t used = 0;
    for (;;) {
        if (used == capacity) {
            // The file grew while it was read: follow it, within the limit.
            if (capacity > maxFileBytes) {
                ::close(fd);
                return fail("is too large to edit.");
            }
            std::shared_ptr<char[]> bigger = AllocateBuffer(capacity * 2);
            std::memcpy(bigger.get(), data.get(), used);
            data = std::move(bigger);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, data.get() + used, capacity - used);
        if (n < 0) {
            // A signal interrupted the read before it got any bytes, so it is simply tried again.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return fail("cannot be read.");
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    // The first step that touches the lines, which is why each failure above leaves the old text
    // in place.
    LoadFromBuffer(std::move(data), used);
    return true;
}

bool TSynEditStringList::SaveToFile(const std::string& fileName, std::string* error) {
    std::string why;
    TContentHash hash;
    const auto source = [&](const TBytesWriter& write) {
        // Should the write start again, the hash does too.
        hash = TContentHash();
        return WriteFileBytes(
            [&](std::string_view piece) {
                hash.Add(piece);
                return write(piece);
            },
            &why);
    };
    if (!WriteFileAtomic(fileName, source, error))
        return false;
    // Hash and encoding change only once the file is written, so after a failed save they still
    // describe the earlier state.
    fileBytesHash = hash.Value();
    if (!why.empty())
        encoding = TSynEncoding::UTF8;
    return true;
}

// Each line gets a copy of its part, so text may go away afterwards, but it must not point into
// this list, whose storage is freed first. Encoding, byte-order mark and file hash stay as they
// were.
void TSynEditStringList::SetTextRaw(std::string_view text) {
    lines.clear();
    fileText.reset();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos), TSynLineEnd::None);
            break;
        }
        // Every break becomes the default line end, whichever it was in text.
        lines.emplace_back(text.substr(pos, end - pos), defaultLineEnd);
        // CR LF counts as one break: in "a\r\nb\rc" the first break is at 1 and pos goes to 3, the
        // second at 4 and pos goes to 5.
        pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    if (lines.empty())
        lines.emplace_back(std::string_view(), TSynLineEnd::None);
}
