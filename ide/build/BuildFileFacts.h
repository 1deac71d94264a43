#pragma once
// What a build has seen of its files since it last started a program: one lstat a file (and a stat for a link),
// and the folders it has made sure of. A program the build starts may change any file, so the build forgets it
// all before each one; between two programs the build itself changes nothing but the folders it makes.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct stat;

// A file's modification time at full resolution; exists false for a missing file.
struct TFileTime {
    bool exists = false;
    int64_t nanoseconds = 0;
};

// Which file a path named at one moment, and whether it may have been written since. The modification time alone
// cannot tell: it comes from the kernel's coarse clock, which may lag a clock reading taken just before a command
// started, and a copy may set it back; a rewrite changes the change time even when it keeps the size.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};
TFileStamp StampOf(const struct stat& st);
// The stamp of the file path names (links followed); Exists false when it cannot be stat'ed.
TFileStamp StampOf(const std::string& path);

struct TFileFacts {
    bool isLink = false; // the path's last part is a symbolic link
    bool isFile = false; // a regular file is there (links followed)
    TFileTime time;      // of that regular file
    TFileStamp stamp;    // of that regular file
};

class TBuildFileFacts {
public:
    const TFileFacts& Of(const std::string& path);
    // Makes folder with every missing parent (a folder that cannot be made shows up as the program's own error),
    // once until the next Forget.
    void EnsureFolder(const std::string& folder);
    // Files may have changed: everything is looked at again.
    void Forget();

private:
    std::unordered_map<std::string, TFileFacts> facts;
    std::unordered_set<std::string> folders;
};
