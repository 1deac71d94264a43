#pragma once
// Which targets of a Make-like action are stale. A target is stale when it is missing, when one of its
// sources, or a file they include with a quoted #include (found next to an examined file or in the include
// folders), is newer than it, or when one of those files is itself a recorded target that is stale. Each
// target is decided once, when it is recorded; the first decision for a target holds for the whole build.
#include "BuildFileFacts.h"
#include "BuildMacros.h"
#include "ScannedIncludes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TBuilderAction;
class TBuilderCommand;
class TBuilderFile;
class TFileDependency;

class TBuildDependency {
public:
    // includeFolders: the configuration's include folders as IncludeFolders gives them. facts: what the build
    // has seen of its files, which the build forgets whenever it starts a program; null: the set's own, looked at
    // afresh by each pass and by each record made outside a pass. includes: the session's scanned includes;
    // null: the set's own.
    explicit TBuildDependency(std::vector<std::string> includeFolders, TBuildFileFacts* facts = nullptr,
                              std::shared_ptr<TScannedIncludes> includes = nullptr);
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

private:
    friend class TFileDependency;
    static constexpr size_t NoTarget = static_cast<size_t>(-1);

    // A file or folder as SameFileKey names it: every path that names the same place shares one.
    struct TPlace {
        size_t examinedBy = 0;         // the number of the last decision that examined it (they count from 1)
        size_t firstTarget = NoTarget; // index in targets of the first record naming it
    };
    struct TFolder;
    // A path as written, with what the decisions keep of it for the whole build.
    struct TPath {
        TPlace* place = nullptr;
        TFolder* folder = nullptr; // its folder, once asked
        // The names read from it, with the stamp it had then: a file whose names the session does not keep (one
        // written just before) is read once a build, not once a target.
        TFileStamp readStamp;
        TScannedIncludes::TNames names;
    };
    // A folder of search lists, with the path each include name gives in it.
    struct TFolder {
        const std::string* path = nullptr;
        TPlace* place = nullptr;
        std::unordered_map<std::string, std::string> candidates; // name -> NormalizePath(folder + "/" + name)
    };
    // The decision being made. Its lists keep their room from target to target.
    struct TWork {
        size_t decision = 0;
        std::vector<const std::string*> queue; // files still to examine, first in first out
        std::vector<TFolder*> searchList;      // the most recently examined file's folder first
        TFileTime targetTime;
    };

    std::vector<std::unique_ptr<TFileDependency>> targets;
    std::vector<std::string> includeFolders;
    std::vector<TFolder*> includeFolderRecords;             // includeFolders' records, made by the first decision
    mutable std::unordered_map<std::string, TPlace> places; // by SameFileKey
    mutable std::unordered_map<std::string, TPath> paths;
    std::unordered_map<std::string, TFolder> folders;
    TWork work;
    TBuildFileFacts ownFacts;
    TBuildFileFacts* facts;
    std::shared_ptr<TScannedIncludes> includes;
    TSameFileKeys folderKeys;
    int passDepth = 0;

    const TFileFacts& Facts(const std::string& path) const { return facts->Of(path); }
    // The record of path; its place is found once for the whole build.
    TPath& PathOf(const std::string& path) const;
    TFolder& FolderOf(const std::string& folder);
    // The quoted includes of file (path's record); null when it cannot be read.
    TScannedIncludes::TNames IncludesOf(const std::string& file, TPath& path);
    bool IsStale(const TPlace& place) const;
};

// One recorded target with its decision.
class TFileDependency {
public:
    // Decides at once (Check).
    TFileDependency(std::string target, const std::vector<std::string>& sources, TBuildDependency* owner);

    bool IsStale() const { return stale; }
    const std::string& GetTarget() const { return target; }

private:
    std::string target;
    bool stale = false;
    TBuildDependency* owner;

    void Check(const std::vector<std::string>& sources);
    bool ScanFile(const std::string& file, TBuildDependency::TPath& path); // true: the file is newer than the target
    bool IsScanned(const TBuildDependency::TPath& path) const;
    void AddSearchDir(const TBuildDependency::TPath& path); // the folder of the file path names
};
