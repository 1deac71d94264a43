#pragma once
// Which targets of a Make-like action are stale. A target is stale when it is missing, when one of its
// sources, or a file they include with a quoted #include (found next to an examined file or in the include
// folders), is newer than it, or when one of those files is itself a recorded target that is stale. Each
// target is decided once, when it is recorded; the first decision for a target holds for the whole build.
#include "BuildMacros.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TBuildDependency;
class TBuilderAction;
class TBuilderCommand;
class TBuilderFile;

// A file's modification time at full resolution; exists false for a missing file.
struct TFileTime {
    bool exists = false;
    int64_t nanoseconds = 0;
};

// One recorded target with its decision.
class TFileDependency {
public:
    // Decides at once (Check).
    TFileDependency(std::string target, const std::vector<std::string>& sources,
                    const std::vector<std::string>& includeFolders, TBuildDependency* owner);

    bool IsStale() const { return stale; }
    const std::string& GetTarget() const { return target; }

private:
    std::string target;
    std::vector<std::string> queue; // files still to examine, first in first out
    size_t queueHead = 0;
    bool stale = false;
    TBuildDependency* owner;
    std::unordered_set<std::string> scanned; // SameFileKey of every examined file
    std::vector<std::string> searchList;     // folders, the most recently examined file's folder first
    std::vector<std::string> searchKeys;     // SameFileKey of each folder of searchList
    TFileTime targetTime;

    void Check();
    bool ScanFile(const std::string& file); // true: the file is newer than the target
    bool IsScanned(const std::string& file) const;
    void AddSearchDir(const std::string& folder);
};

class TBuildDependency {
public:
    // includeFolders: the configuration's include folders as IncludeFolders gives them.
    explicit TBuildDependency(std::vector<std::string> includeFolders);
    ~TBuildDependency();
    TBuildDependency(const TBuildDependency&) = delete;
    TBuildDependency& operator=(const TBuildDependency&) = delete;

    // The configuration's include folders, each with its first "$(QVRoot)" replaced by installDir.
    static std::vector<std::string> IncludeFolders(const TBuilderFile& config, const std::string& installDir);

    void Clear();
    // Records target built from sources (decided now) and returns the record.
    const TFileDependency& AddTarget(const std::string& target, const std::vector<std::string>& sources);
    // The decision of the first recorded target naming the same file; false for a file never recorded.
    bool IsTargetStale(const std::string& file) const;
    int GetTargetCount() const { return static_cast<int>(targets.size()); }
    const std::vector<std::string>& GetIncludeFolders() const { return includeFolders; }

    // What the pass asks of the build: whether it was told to stop, and where its log lines go.
    struct TPassHooks {
        std::function<bool()> terminated;            // empty: never
        std::function<void(const std::string&)> log; // one build-log line; empty: none
    };
    // The dependency pass of action: walks its steps (Project steps in project mode, else File steps), nested
    // actions and commands as the real run will, on macros' live file list, recording every target. The caller
    // saves the file list before and restores it after.
    void CheckDependencies(TBuildMacros& macros, const TBuilderFile& config, const TBuilderAction& action,
                           bool projectMode, const TPassHooks& hooks);
    void RegisterCommandTargets(TBuildMacros& macros, const TBuilderFile& config, const TBuilderCommand& command,
                                const TPassHooks& hooks);

    // What the decisions read of a file. Read once per pass (no command runs during a pass, so no file
    // changes) and read afresh by a record made outside a pass.
    struct TFileFacts {
        bool isFile = false; // a regular file is there (links followed)
        bool isLink = false;
        TFileTime time;
        bool includesRead = false;
        bool readable = false;
        std::vector<std::string> includes; // its quoted includes, when read
    };
    const TFileFacts& FactsOf(const std::string& path) const;
    // The file's quoted includes; null when it cannot be read.
    const std::vector<std::string>* IncludesOf(const std::string& file);
    // SameFileKey of path, remembered for the whole build.
    const std::string& KeyOf(const std::string& path) const;

private:
    std::vector<std::unique_ptr<TFileDependency>> targets;
    std::vector<std::string> includeFolders;
    std::unordered_map<std::string, size_t> firstTarget; // SameFileKey -> index in targets
    mutable std::unordered_map<std::string, std::string> keys;
    mutable std::unordered_map<std::string, TFileFacts> facts;
    TFileFacts& Facts(const std::string& path) const;
    TSameFileKeys folderKeys;
    int passDepth = 0;
};

// The quoted includes of a source text: lines (ending at a line feed) that, with every blank and tab
// removed, start with #include" and hold a closing quote; the names in order.
std::vector<std::string> ScanQuotedIncludes(const std::string& text);
