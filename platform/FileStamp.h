#pragma once
// Which file a path named at one moment, and whether it may have been written since, told from one stat; and, where
// a stat cannot tell, from a hash of the file's bytes.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct stat;

// The modification time alone cannot tell a rewrite: it comes from the kernel's coarse clock, which may lag a clock
// reading taken just before a program started, and a copy may set it back; a rewrite changes the change time even
// when it keeps the size.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const TFileStamp&) const = default;
    // The same file (device and inode) with the same size and modification time: nothing wrote or replaced it
    // that a reader can tell without reading it again. The change time is left out, as a new mode, owner or link
    // changes it without touching the contents.
    bool SameContents(const TFileStamp& other) const {
        return Exists == other.Exists && Device == other.Device && Inode == other.Inode && Size == other.Size &&
               ModifiedNs == other.ModifiedNs;
    }
};
TFileStamp StampOf(const struct stat& st);
// The stamp of the file path names (links followed); Exists false when it cannot be stat'ed.
TFileStamp StampOf(const std::string& path);
// A stamp as one word of text ("device:inode:size:modified:changed"), and back; none for text that is not one.
std::string StampText(const TFileStamp& stamp);
std::optional<TFileStamp> StampFromText(std::string_view text);

// A 64-bit hash of bytes handed over in pieces of any size: the same bytes give the same value however they are cut.
// Not for security: it tells whether a file's bytes are still the ones read or written.
class TContentHash {
public:
    void Add(std::string_view bytes);
    uint64_t Value() const;

private:
    void Mix(uint64_t word);
    uint64_t state = 0x9e3779b97f4a7c15ull;
    uint64_t total = 0;
    unsigned char pending[8] = {};
    size_t pendingSize = 0;
};
uint64_t HashBytes(std::string_view bytes);
// The hash of the file's bytes; none when it cannot be read or is no regular file (a FIFO is never opened for it).
std::optional<uint64_t> HashFileContents(const std::string& path);
// The same of an open file's bytes from its start.
std::optional<uint64_t> HashFileContents(int fd);

// What a reader knew of a file: its stamp when it read or wrote it, and the hash of those bytes when known.
struct TKnownFile {
    TFileStamp Stamp;
    std::optional<uint64_t> Hash;
};
enum class TFileCheck { Same, Changed, Gone };
// Whether the file path names still holds what known says: Same when its stamp is known's, or differs only in the
// change time and its bytes still give the known hash (a new mode, owner, attribute, ACL or link changes that time
// alone, and so does a rewrite in place that puts the old time back: only reading tells them apart). now receives the
// file's stamp. A file that is no file any more is Gone.
TFileCheck CheckKnownFile(const std::string& path, const TKnownFile& known, TFileStamp* now = nullptr);
