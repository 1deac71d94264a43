/*
 * Tells whether a file still holds known bytes, from its stat fields where they suffice and from a
 * hash of its contents where they do not. Stamps can also be written as text and parsed back. The
 * hash consumes eight-byte words and carries an unfinished word from one Add to the next, so the
 * way the input is cut does not matter.
 */
#include "FileStamp.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Path.h"

TFileStamp StampOf(const struct stat& st) {
    // The values follow the member order of TFileStamp, so reordering the members there needs the
    // same change here.
    return {true,       st.st_dev,          st.st_ino,
            st.st_size, FileModifiedNs(st), static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

TFileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    return StampOf(st);
}

std::string StampText(const TFileStamp& stamp) {
    if (!stamp.Exists)
        return "-";
    return std::to_string(static_cast<unsigned long long>(stamp.Device)) + ":" +
           std::to_string(static_cast<unsigned long long>(stamp.Inode)) + ":" +
           std::to_string(static_cast<long long>(stamp.Size)) + ":" + std::to_string(stamp.ModifiedNs) + ":" +
           std::to_string(stamp.ChangedNs);
}

namespace {

// The next number up to ':' or the end; false when there is none.
template <typename T> bool TakeNumber(std::string_view& text, T& value) {
    // "12:34" yields 12 and leaves "34" in text. The number must fill its whole word, so "12x"
    // fails although value has been set by then.
    const size_t end = text.find(':');
    const std::string_view word = text.substr(0, end);
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size() || word.empty())
        return false;
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return true;
}

} // namespace

std::optional<TFileStamp> StampFromText(std::string_view text) {
    TFileStamp stamp;
    if (text == "-")
        return stamp;
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    // The fields are taken in the order StampText writes them, and the chain stops at the first
    // that fails. A sixth number leaves text over and is refused.
    if (!TakeNumber(text, device) || !TakeNumber(text, inode) || !TakeNumber(text, size) ||
        !TakeNumber(text, stamp.ModifiedNs) || !TakeNumber(text, stamp.ChangedNs) || !text.empty())
        return std::nullopt;
    stamp.Exists = true;
    stamp.Device = static_cast<dev_t>(device);
    stamp.Inode = static_cast<ino_t>(inode);
    stamp.Size = static_cast<off_t>(size);
    return stamp;
}

void TContentHash::Mix(uint64_t word) {
    // The state is rotated and multiplied after each word, so the order of the words counts as
    // well as their values.
    state ^= word * 0xbf58476d1ce4e5b9ull;
    state = (state << 31 | state >> 33) * 0x94d049bb133111ebull;
}

// A word left unfinished is filled up first, then whole words are read straight from the input,
// and the tail is stored. After pieces of 5 and 6 bytes, three bytes of the second complete a word
// and the other three wait.
void TContentHash::Add(std::string_view bytes) {
    total += bytes.size();
    const char* p = bytes.data();
    size_t left = bytes.size();
    // Whole words only: a piece's tail waits for the next piece.
    while (pendingSize > 0 && left > 0) {
        pending[pendingSize++] = static_cast<unsigned char>(*p++);
        --left;
        if (pendingSize == 8) {
            uint64_t word;
            std::memcpy(&word, pending, 8);
            Mix(word);
            pendingSize = 0;
        }
    }
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        // Copying avoids a misaligned read, as p may point anywhere. The word has the machine's
        // byte order, so hashes compare only between machines that share it.
        std::memcpy(&word, p, 8);
        Mix(word);
    }
    // Either pendingSize is 0 and fewer than eight bytes remain, or nothing remains, so the copy
    // fits into pending.
    std::memcpy(pending + pendingSize, p, left);
    pendingSize += left;
}

uint64_t TContentHash::Value() const {
    uint64_t word = 0;
    std::memcpy(&word, pending, pendingSize);
    // The tail is padded with zeros, so a lone "a" and "a" with a zero byte after it give the same
    // word; the total length tells them apart. The members stay unchanged, and more bytes may be
    // added later.
    uint64_t h = state ^ (word * 0xbf58476d1ce4e5b9ull) ^ total;
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

uint64_t HashBytes(std::string_view bytes) {
    TContentHash hash;
    hash.Add(bytes);
    return hash.Value();
}

std::optional<uint64_t> HashFileContents(int fd) {
    TContentHash hash;
    std::vector<char> buffer(256 * 1024);
    for (off_t at = 0;;) {
        // Reading at an explicit offset starts at the first byte wherever the descriptor's
        // position is, and leaves that position alone.
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        hash.Add(std::string_view(buffer.data(), static_cast<size_t>(n)));
        at += n;
    }
    return hash.Value();
}

std::optional<uint64_t> HashFileContents(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    const std::optional<uint64_t> hash = HashFileContents(fd);
    ::close(fd);
    return hash;
}

TFileCheck CheckKnownFile(const std::string& path, const TKnownFile& known, TFileStamp* now) {
    struct stat st {};
    const bool isFile = !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    const TFileStamp stamp = isFile ? StampOf(st) : TFileStamp{};
    if (now)
        *now = stamp;
    if (!isFile)
        return TFileCheck::Gone;
    if (stamp == known.Stamp)
        return TFileCheck::Same;
    // A different size, modification time or inode counts as a change without reading, even if the
    // bytes happen to be equal.
    if (!stamp.SameContents(known.Stamp) || !known.Hash)
        return TFileCheck::Changed;
    // A file that cannot be read gives no hash, which never equals the known one, so it counts as
    // Changed.
    return HashFileContents(path) == known.Hash ? TFileCheck::Same : TFileCheck::Changed;
}
