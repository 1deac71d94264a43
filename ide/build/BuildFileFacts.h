#pragma once
// What a build has seen of its files since it last started a program: one lstat a file (and a stat for a link),
// and the folders it has made sure of. A program the build starts may change any file, so the build forgets it
// all before each one; between two programs the build itself changes nothing but the folders it makes.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "FileStamp.h"

// A file's modification time at full resolution; exists false for a missing file.
struct TFileTime {
    bool exists = false;
    int64_t nanoseconds = 0;
};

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
