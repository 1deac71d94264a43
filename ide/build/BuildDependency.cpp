/*
 * Decides whether targets must be rebuilt by comparing file times across their sources and the
 * files those include. CheckDependencies walks an action's steps; RegisterCommandTargets turns
 * each command's files into targets, and AddTarget makes a record whose constructor decides at
 * once. The decisions share the owner's work lists and its cached paths, folders and include
 * names. Later decisions look up earlier ones through TPlace::firstTarget, so a target must be
 * recorded before whatever is built from it; a finished decision is not revised.
 */
#include "BuildDependency.h"

#include "AsciiText.h"
#include "BuildMacros.h"
#include "BuilderFile.h"
#include "Helperfunctions.h"
#include "Path.h"

namespace {

// Files that are built, not written: never read for includes.
bool IsBinaryExt(const std::string& ext) {
    for (const char* binary : {".O", ".OBJ", ".A", ".LIB", ".EXE", ".DLL", ".SO"})
        if (SameText(ext, binary))
            return true;
    return false;
}

// A missing file is not newer, and neither is one with an equal time: 200 against 100 is newer,
// 100 against 100 is not.
bool IsNewer(const TFileTime& file, const TFileTime& target) {
    return file.exists && (!target.exists || file.nanoseconds > target.nanoseconds);
}

} // namespace

// ---- TFileDependency ----

TFileDependency::TFileDependency(std::string target, const std::vector<std::string>& sources, TBuildDependency* owner)
    : target(std::move(target)), owner(owner) {
    // The owner links the record to its place only after this constructor returns, so the decision
    // cannot consult itself.
    Check(sources);
}

// Walks breadth first from the sources through their includes and stops at the first reason to be
// stale. A missing target is stale before any source is looked at.
void TFileDependency::Check(const std::vector<std::string>& sources) {
    TBuildDependency::TWork& work = owner->work;
    work.targetTime = owner->Facts(target).time;
    if (!work.targetTime.exists) {
        stale = true;
        return;
    }
    // A new number outdates all examined marks at once: a place marked 4 counts as unexamined in
    // decision 5.
    ++work.decision;
    work.queue.clear();
    for (const std::string& source : sources)
        work.queue.push_back(&source);
    // Done once; the records stay valid because they are pointers into a node-based map.
    if (owner->includeFolderRecords.size() != owner->includeFolders.size())
        for (const std::string& folder : owner->includeFolders)
            owner->includeFolderRecords.push_back(&owner->FolderOf(folder));
    work.searchList = owner->includeFolderRecords;
    // The queue holds sources and the candidates of folders, which stay where they are while it grows.
    for (size_t head = 0; head < work.queue.size(); ++head) {
        const std::string& file = *work.queue[head];
        TBuildDependency::TPath& path = owner->PathOf(file);
        // Asked before any time is compared: if a.o is recorded as stale, app.exe is stale too,
        // even while the old a.o on disk is older than app.exe.
        if (owner->IsStale(*path.place)) {
            stale = true;
            return;
        }
        if (!path.folder)
            path.folder = &owner->FolderOf(ExtractFileDir(file));
        // Must come before ScanFile, which looks for the file's includes in this list.
        AddSearchDir(path);
        // The mark also ends cycles: when a.h and b.h include each other, each is read once per
        // decision.
        if (!IsScanned(path) && ScanFile(file, path)) {
            stale = true;
            return;
        }
    }
}

bool TFileDependency::ScanFile(const std::string& file, TBuildDependency::TPath& path) {
    TBuildDependency::TWork& work = owner->work;
    if (IsNewer(owner->Facts(file).time, work.targetTime))
        return true;
    path.place->examinedBy = work.decision;
    // Tested after the time, so a newer object or library still makes the target stale although it
    // is not read.
    if (IsBinaryExt(ExtractFileExt(file)))
        return false;
    const TScannedIncludes::TNames names = owner->IncludesOf(file, path);
    if (!names)
        return false; // unreadable: examined, with no includes
    for (const std::string& name : *names)
        for (TBuildDependency::TFolder* folder : work.searchList) {
            if (folder->path->empty())
                continue; // would name the root folder
            // The queue keeps a pointer to this cached string; map nodes do not move when others
            // are added.
            auto [found, added] = folder->candidates.try_emplace(name);
            if (added)
                found->second = NormalizePath(*folder->path + "/" + name);
            // The first folder holding the file wins and later folders are not tried. A name found
            // in no folder is ignored.
            if (owner->Facts(found->second).isFile) {
                work.queue.push_back(&found->second);
                break;
            }
        }
    return false;
}

bool TFileDependency::IsScanned(const TBuildDependency::TPath& path) const {
    return path.place->examinedBy == owner->work.decision;
}

// Compares places, not spellings, so two paths to one folder give one entry. A folder already
// listed keeps its position.
void TFileDependency::AddSearchDir(const TBuildDependency::TPath& path) {
    std::vector<TBuildDependency::TFolder*>& list = owner->work.searchList;
    for (const TBuildDependency::TFolder* known : list)
        if (known->place == path.folder->place)
            return;
    list.insert(list.begin(), path.folder);
}

// ---- TBuildDependency ----

TBuildDependency::TBuildDependency(std::vector<std::string> includeFolders, TBuildFileFacts* facts,
                                   std::shared_ptr<TScannedIncludes> includes)
    : includeFolders(std::move(includeFolders)), facts(facts ? facts : &ownFacts),
      includes(includes ? std::move(includes) : std::make_shared<TScannedIncludes>()) {}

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

// The indices in places must go together with the records, or IsStale would index an emptied
// vector. References returned by AddTarget end here; the path and folder caches stay.
void TBuildDependency::Clear() {
    targets.clear();
    for (auto& [key, place] : places)
        place.firstTarget = NoTarget;
}

const TFileDependency& TBuildDependency::AddTarget(const std::string& target, const std::vector<std::string>& sources) {
    if (passDepth == 0 && facts == &ownFacts)
        ownFacts.Forget();
    // Held by pointer, so the returned reference survives growth of the vector.
    targets.push_back(std::make_unique<TFileDependency>(target, sources, this));
    TPlace& place = *PathOf(target).place;
    if (place.firstTarget == NoTarget) // a later record of the same target is not asked
        place.firstTarget = targets.size() - 1;
    return *targets.back();
}

bool TBuildDependency::IsTargetStale(const std::string& file) const {
    return IsStale(*PathOf(file).place);
}

bool TBuildDependency::IsStale(const TPlace& place) const {
    return place.firstTarget != NoTarget && targets[place.firstTarget]->IsStale();
}

// The key is worked out at the first lookup only. Other records keep pointers into places and
// paths, so both maps need stable element addresses.
TBuildDependency::TPath& TBuildDependency::PathOf(const std::string& path) const {
    auto [found, added] = paths.try_emplace(path);
    if (added)
        found->second.place = &places[folderKeys.Key(path, Facts(path).isLink)];
    return found->second;
}

TBuildDependency::TFolder& TBuildDependency::FolderOf(const std::string& folder) {
    auto [found, added] = folders.try_emplace(folder);
    if (added) {
        found->second.path = &found->first;
        found->second.place = PathOf(folder).place;
    }
    return found->second;
}

TScannedIncludes::TNames TBuildDependency::IncludesOf(const std::string& file, TPath& path) {
    const TFileFacts& f = Facts(file);
    if (!f.isFile)
        return nullptr;
    // Names are asked for again when the stamp changed or the last attempt gave none.
    if (!path.names || !(path.readStamp == f.stamp)) {
        path.names = includes->Of(file, f.stamp);
        path.readStamp = f.stamp;
    }
    return path.names;
}

// ---- the pass ----

void TBuildDependency::CheckDependencies(TBuildMacros& macros, const TBuilderFile& config, const TBuilderAction& action,
                                         bool projectMode, const TPassHooks& hooks) {
    // Only the outermost call forgets; nested actions and the AddTarget calls within the pass
    // share one view of the files.
    if (passDepth++ == 0 && facts == &ownFacts)
        ownFacts.Forget(); // files may have changed since the last pass
    auto stopped = [&hooks] { return hooks.terminated && hooks.terminated(); };
    int steps = projectMode ? action.GetProjectStepCount() : action.GetFileStepCount();
    for (int step = 0; step < steps && !stopped(); ++step) {
        // Done marks last for one step, so a file used up in one step is on offer again in the
        // next.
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
    // The loops end by their conditions rather than by a return, so the depth gets back to 0 and
    // the next pass starts afresh.
    --passDepth;
}

// A command with a file macro gets one target per matching file, such as a.o and b.o; any other
// gets a single target from all matching files.
void TBuildDependency::RegisterCommandTargets(TBuildMacros& macros, const TBuilderFile& config,
                                              const TBuilderCommand& command, const TPassHooks& hooks) {
    auto setFile = [&](const std::string& file) {
        macros.SetCurrentFile(file, config.GetInterimDir());
        macros.SetTarget(&command, config.GetTargetDir(), config.GetTargetName(), config.GetTargetType());
        return macros.IsTargetTypeAllowed(command.GetTargetType());
    };
    const std::string& filter = command.GetFileExt();
    if (UsesFileMacro(&command)) {
        // The entries as they stand now: the targets added below go to the front and are not this command's, so
        // the entry at index i when the loop began is at i + (what was added since).
        const size_t initial = macros.GetFiles().size();
        for (size_t i = 0; i < initial; ++i) {
            if (hooks.terminated && hooks.terminated())
                break;
            const TBuildFileList& files = macros.GetFiles();
            // With a.cpp and b.cpp, adding a.o makes three entries, so i = 1 reads index 1 + (3 -
            // 2) = 2, still b.cpp.
            const std::string& path = files[i + (files.size() - initial)].Path; // entries stay where they are
            if (macros.IsDone(path) || !MatchFileFilter(path, filter) || !setFile(path))
                continue;
            std::string target = macros.GetTarget();
            const TFileDependency& record = AddTarget(target, {path});
            if (hooks.log)
                hooks.log(target + ": " + path + " - " + (record.IsStale() ? "1" : "0"));
            macros.MarkDone(path, true);
            macros.AddFile(target);
        }
        return;
    }
    // The front entry alone decides whether the command applies, and it serves as the current file
    // for the macros.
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
    if (hooks.log)
        hooks.log(target + ": " + joined + " - " + (record.IsStale() ? "1" : "0"));
    // Puts the result on offer to later commands. Unlike the branch above, the sources are not
    // marked done.
    macros.AddFile(target);
}
