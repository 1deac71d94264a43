#include "FileStamp.h"

#include <sys/stat.h>

#include "Path.h"

TFileStamp StampOf(const struct stat& st) {
    return {true,       st.st_dev,          st.st_ino,
            st.st_size, FileModifiedNs(st), static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

TFileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    return StampOf(st);
}
