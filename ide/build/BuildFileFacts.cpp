/*
 * Answers questions about files from a cache filled on first request, so asking again about the
 * same path costs no system call until Forget empties it.
 */
#include "BuildFileFacts.h"

#include <filesystem>

#include <sys/stat.h>

const TFileFacts& TBuildFileFacts::Of(const std::string& path) {
    auto [found, added] = facts.try_emplace(path);
    TFileFacts& f = found->second;
    if (added) {
        struct stat st {};
        // A failed lstat leaves the default facts in the cache, so a missing file is remembered as
        // missing too.
        if (::lstat(path.c_str(), &st) == 0) {
            f.isLink = S_ISLNK(st.st_mode);
            if (!f.isLink || ::stat(path.c_str(), &st) == 0) {
                f.isFile = S_ISREG(st.st_mode);
                if (f.isFile) {
                    f.stamp = StampOf(st);
                    f.time = {true, f.stamp.ModifiedNs};
                }
            }
        }
    }
    return f;
}

void TBuildFileFacts::EnsureFolder(const std::string& folder) {
    if (folder.empty() || !folders.insert(folder).second)
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

void TBuildFileFacts::Forget() {
    facts.clear();
    folders.clear();
}
