#include "ScannedIncludes.h"

#include "TextFile.h"

#include <algorithm>
#include <chrono>

namespace {

// A file whose times are this close to its read may be written again within the same step of the file system's
// clock (two seconds on FAT), keeping its stamp: its names are used for this read but not kept.
constexpr int64_t UnsettledNs = 3'000'000'000;
// Past this many files the names are all let go, so that a long session's memory stays bounded.
constexpr size_t MaxEntries = 200'000;

int64_t WallClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::vector<std::string> ScanQuotedIncludes(const std::string& text) {
    std::vector<std::string> names;
    size_t lineStart = 0;
    std::string line;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        line.clear();
        for (size_t i = lineStart; i < lineEnd; ++i)
            if (text[i] != ' ' && text[i] != '\t')
                line += text[i];
        lineStart = lineEnd + 1;
        // "#include" then the opening quote as the ninth character.
        if (line.size() < 9 || line.compare(0, 8, "#include") != 0 || line[8] != '"')
            continue;
        size_t close = line.find('"', 9);
        if (close != std::string::npos)
            names.push_back(line.substr(9, close - 9));
    }
    return names;
}

TScannedIncludes::TScannedIncludes(std::function<int64_t()> now) : now(now ? std::move(now) : WallClockNs) {}

TScannedIncludes::TNames TScannedIncludes::Of(const std::string& path, const TFileStamp& stamp) {
    {
        std::lock_guard lock(mutex);
        auto found = entries.find(path);
        if (found != entries.end() && found->second.stamp == stamp)
            return found->second.names;
    }
    const int64_t readAt = now();
    std::string text;
    if (ReadFileBytes(path, text) != TFileReadResult::Ok)
        return nullptr;
    auto names = std::make_shared<const std::vector<std::string>>(ScanQuotedIncludes(text));
    std::lock_guard lock(mutex);
    ++reads;
    if (std::max(stamp.ModifiedNs, stamp.ChangedNs) < readAt - UnsettledNs) {
        if (entries.size() >= MaxEntries)
            entries.clear();
        entries[path] = {stamp, names};
    } else {
        entries.erase(path);
    }
    return names;
}

size_t TScannedIncludes::Reads() const {
    std::lock_guard lock(mutex);
    return reads;
}
