#pragma once
// Which file a path named at one moment, and whether it may have been written since, told from one stat.
#include <sys/types.h>

#include <cstdint>
#include <string>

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
