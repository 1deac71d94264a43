#pragma once
// The quoted includes of the files the dependency checks have read, each kept with the stamp its file had, so
// that a file unchanged since is not read again. Only the names are kept: where a name is found is looked up by
// each check, so a changed include folder or a removed header counts at once. Shared by the builds of a session
// and safe from any thread.
#include "BuildFileFacts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class TScannedIncludes {
public:
    using TNames = std::shared_ptr<const std::vector<std::string>>;
    // now: the wall clock in nanoseconds since the epoch (tests set it).
    explicit TScannedIncludes(std::function<int64_t()> now = {});

    // The quoted includes of the regular file path whose stamp the caller has just taken; null when it cannot
    // be read. Read only when no names were kept for this stamp.
    TNames Of(const std::string& path, const TFileStamp& stamp);
    // How many files were read (for the checks that an unchanged file is not).
    size_t Reads() const;

private:
    struct TEntry {
        TFileStamp stamp;
        TNames names;
    };
    std::function<int64_t()> now;
    mutable std::mutex mutex;
    std::unordered_map<std::string, TEntry> entries;
    size_t reads = 0;
};

// The quoted includes of a source text: lines (ending at a line feed) that, with every blank and tab
// removed, start with #include" and hold a closing quote; the names in order.
std::vector<std::string> ScanQuotedIncludes(const std::string& text);
