#include "BuildDependency.h"

#include "AsciiText.h"
#include "BuildMacros.h"
#include "BuilderFile.h"
#include "Helperfunctions.h"
#include "Path.h"
#include "TextFile.h"

#include <sys/stat.h>

namespace {

// Files that are built, not written: never read for includes.
bool IsBinaryExt(const std::string& ext) {
    for (const char* binary : {".O", ".OBJ", ".A", ".LIB", ".EXE", ".DLL", ".SO"})
        if (SameText(ext, binary))
            return true;
    return false;
}

bool IsNewer(const TFileTime& file, const TFileTime& target) {
    return file.exists && (!target.exists || file.nanoseconds > target.nanoseconds);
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

// ---- TFileDependency ----

TFileDependency::TFileDependency(std::string target, const std::vector<std::string>& sources,
                                 const std::vector<std::string>& includeFolders, TBuildDependency* owner)
    : target(std::move(target)), queue(sources), owner(owner), searchList(includeFolders) {
    searchKeys.reserve(searchList.size());
    for (const std::string& folder : searchList)
        searchKeys.push_back(owner->KeyOf(folder));
    Check();
}

void TFileDependency::Check() {
    targetTime = owner->Facts(target).time;
    if (!targetTime.exists) {
        stale = true;
        return;
    }
    while (queueHead < queue.size()) {
        std::string file = queue[queueHead++];
        if (owner->IsTargetStale(file)) {
            stale = true;
            return;
        }
        AddSearchDir(ExtractFileDir(file));
        if (!IsScanned(file) && ScanFile(file)) {
            stale = true;
            return;
        }
    }
}

bool TFileDependency::ScanFile(const std::string& file) {
    if (IsNewer(owner->Facts(file).time, targetTime))
        return true;
    scanned.insert(owner->KeyOf(file));
    if (IsBinaryExt(ExtractFileExt(file)))
        return false;
    const std::vector<std::string>* names = owner->IncludesOf(file);
    if (!names)
        return false; // unreadable: examined, with no includes
    for (const std::string& name : *names)
        for (const std::string& folder : searchList) {
            if (folder.empty())
                continue; // would name the root folder
            std::string candidate = NormalizePath(folder + "/" + name);
            if (owner->Facts(candidate).isFile) {
                queue.push_back(std::move(candidate));
                break;
            }
        }
    return false;
}

bool TFileDependency::IsScanned(const std::string& file) const {
    return scanned.count(owner->KeyOf(file)) != 0;
}

void TFileDependency::AddSearchDir(const std::string& folder) {
    const std::string& key = owner->KeyOf(folder);
    for (const std::string& known : searchKeys)
        if (known == key)
            return;
    searchList.insert(searchList.begin(), folder);
    searchKeys.insert(searchKeys.begin(), key);
}

// ---- TBuildDependency ----

TBuildDependency::TBuildDependency(std::vector<std::string> includeFolders)
    : includeFolders(std::move(includeFolders)) {}

TBuildDependency::~TBuildDependency() {
    Clear();
}

std::vector<std::string> TBuildDependency::IncludeFolders(const TBuilderFile& config, const std::string& installDir) {
    std::vector<std::string> folders;
    const TBuilderPaths& paths = config.GetIncPaths();
    for (int i = 0; i < paths.GetPathCount(); ++i)
        folders.push_back(GetExpandedPath(paths, i, installDir));
    return folders;
}

void TBuildDependency::Clear() {
    targets.clear();
    firstTarget.clear();
}

const TFileDependency& TBuildDependency::AddTarget(const std::string& target, const std::vector<std::string>& sources) {
    if (passDepth == 0)
        facts.clear();
    targets.push_back(std::make_unique<TFileDependency>(target, sources, includeFolders, this));
    firstTarget.emplace(KeyOf(target), targets.size() - 1); // a later record of the same target is not asked
    return *targets.back();
}

bool TBuildDependency::IsTargetStale(const std::string& file) const {
    auto found = firstTarget.find(KeyOf(file));
    return found != firstTarget.end() && targets[found->second]->IsStale();
}

const std::string& TBuildDependency::KeyOf(const std::string& path) const {
    auto found = keys.find(path);
    if (found == keys.end())
        found = keys.emplace(path, folderKeys.Key(path, Facts(path).isLink)).first;
    return found->second;
}

TBuildDependency::TFileFacts& TBuildDependency::Facts(const std::string& path) const {
    auto [found, added] = facts.try_emplace(path);
    TFileFacts& f = found->second;
    if (added) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            f.isLink = S_ISLNK(st.st_mode);
            if (!f.isLink || ::stat(path.c_str(), &st) == 0) {
                f.isFile = S_ISREG(st.st_mode);
                if (f.isFile)
                    f.time = {true, FileModifiedNs(st)};
            }
        }
    }
    return f;
}

const std::vector<std::string>* TBuildDependency::IncludesOf(const std::string& file) {
    TFileFacts& f = Facts(file);
    if (!f.includesRead) {
        f.includesRead = true;
        std::string text;
        f.readable = f.isFile && ReadFileBytes(file, text) == TFileReadResult::Ok;
        if (f.readable)
            f.includes = ScanQuotedIncludes(text);
    }
    return f.readable ? &f.includes : nullptr;
}

// ---- the pass ----

void TBuildDependency::CheckDependencies(TBuildMacros& macros, const TBuilderFile& config, const TBuilderAction& action,
                                         bool projectMode, const TPassHooks& hooks) {
    if (passDepth++ == 0)
        facts.clear(); // files may have changed since the last pass
    auto stopped = [&hooks] { return hooks.terminated && hooks.terminated(); };
    int steps = projectMode ? action.GetProjectStepCount() : action.GetFileStepCount();
    for (int step = 0; step < steps && !stopped(); ++step) {
        macros.ClearDoneMarks();
        int count = projectMode ? action.GetProjectStepItemCount(step) : action.GetFileStepItemCount(step);
        for (int i = 0; i < count && !stopped(); ++i) {
            TCommandObject* item = projectMode ? action.GetProjectStepItem(step, i) : action.GetFileStepItem(step, i);
            if (!item)
                continue;
            if (item->GetKind() != 0)
                CheckDependencies(macros, config, static_cast<const TBuilderAction&>(*item), projectMode, hooks);
            else
                RegisterCommandTargets(macros, config, static_cast<const TBuilderCommand&>(*item), hooks);
        }
    }
    --passDepth;
}

void TBuildDependency::RegisterCommandTargets(TBuildMacros& macros, const TBuilderFile& config,
                                              const TBuilderCommand& command, const TPassHooks& hooks) {
    auto log = [&hooks](const std::string& line) {
        if (hooks.log)
            hooks.log(line);
    };
    auto setFile = [&](const std::string& file) {
        macros.SetCurrentFile(file, config.GetInterimDir());
        macros.SetTarget(&command, config.GetTargetDir(), config.GetTargetName(), config.GetTargetType());
        return macros.IsTargetTypeAllowed(command.GetTargetType());
    };
    const std::string& filter = command.GetFileExt();
    if (UsesFileMacro(&command)) {
        // The entries as they stand now: the targets added below go to the front and are not this command's.
        TBuildFileList entries = macros.GetFiles();
        for (const TBuildFileEntry& entry : entries) {
            if (hooks.terminated && hooks.terminated())
                break;
            if (macros.IsDone(entry.Path) || !MatchFileFilter(entry.Path, filter) || !setFile(entry.Path))
                continue;
            std::string target = macros.GetTarget();
            const TFileDependency& record = AddTarget(target, {entry.Path});
            log(target + ": " + entry.Path + " - " + (record.IsStale() ? "1" : "0"));
            macros.MarkDone(entry.Path, true);
            macros.AddFile(target);
        }
        return;
    }
    const TBuildFileList& files = macros.GetFiles();
    if (files.empty() || files.front().Done || !MatchFileFilter(files.front().Path, filter))
        return;
    if (!setFile(files.front().Path))
        return;
    std::vector<std::string> sources;
    std::string joined;
    for (const TBuildFileEntry& entry : macros.GetFiles())
        if (MatchFileFilter(entry.Path, filter)) {
            sources.push_back(entry.Path);
            joined += entry.Path;
        }
    std::string target = macros.GetTarget();
    const TFileDependency& record = AddTarget(target, sources);
    log(target + ": " + joined + " - " + (record.IsStale() ? "1" : "0"));
    macros.AddFile(target);
}
