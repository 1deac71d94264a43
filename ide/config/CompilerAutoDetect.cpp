/*
 * Finds compiler folders on this machine and adds them to configurations that have none.
 * AutoDetectCandidates gathers existing root folders from fixed paths and registry values,
 * AppendMatchingFolders walks the folders under them and matches each against the include, library
 * and program patterns, and DetectMissingFolders applies both to one configuration.
 * CompleteConfigurationFiles does this for a whole folder of configuration files and rewrites
 * those that gained something.
 */
#include "CompilerAutoDetect.h"

#include "AsciiText.h"
#include "BuilderFile.h"
#include "BuilderPaths.h"
#include "Helperfunctions.h"
#include "Path.h"
#include "Registry.h"
#include "TextFile.h"
#include "Wildcard.h"

namespace {

// Takes off a single separator, "C:/gcc/" giving "C:/gcc"; a lone "/" stays, as it would otherwise
// become empty.
std::string WithoutTrailingSeparator(std::string folder) {
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

// Keeps the order of discovery: a folder already known is not added again, so fixed paths stay
// ahead of registry ones.
void AddCandidate(std::vector<std::string>& candidates, const std::string& entry) {
    const std::string folder = WithoutTrailingSeparator(entry);
    if (folder.empty() || !DirectoryExists(folder))
        return;
    for (const std::string& known : candidates)
        if (SameText(known, folder))
            return;
    candidates.push_back(folder);
}

// Stored patterns may use either separator; folders here are written with '/'.
std::vector<std::string> Patterns(const TBuilderPaths& paths) {
    std::vector<std::string> patterns;
    for (int i = 0; i < paths.GetPatternCount(); ++i)
        patterns.push_back(ReplaceAll(paths.GetPattern(i), "\\", "/"));
    return patterns;
}

// Counts matches, not folders: one folder that fits two patterns of the list adds 2.
int AppendMatches(const std::string& folder, const std::vector<std::string>& patterns, TBuilderPaths& paths) {
    int added = 0;
    for (const std::string& pattern : patterns)
        if (WildcardMatch(folder.c_str(), pattern.c_str(), false)) {
            paths.AddPath(folder);
            ++added;
        }
    return added;
}

} // namespace

std::vector<std::string> AutoDetectCandidates(const TBuilderAutoDetect& rules, const std::string& storeFile) {
    std::vector<std::string> candidates;
    for (int i = 0; i < rules.GetPathCount(); ++i)
        AddCandidate(candidates, rules.GetPath(i));
    if (rules.GetRegCount() == 0)
        return candidates;
    TRegistry registry(storeFile);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    for (int i = 0; i < rules.GetRegCount(); ++i) {
        // An entry is a key and a value name split at the first bar: "SOFTWARE\Tool|Path" opens
        // "\SOFTWARE\Tool" and reads "Path". Entries without a bar, keys that do not open and
        // values that cannot be read are passed over.
        const std::string entry = rules.GetReg(i);
        const size_t bar = entry.find('|');
        if (bar == std::string::npos)
            continue;
        std::string key = entry.substr(0, bar);
        if (key.empty() || key.front() != '\\')
            key = "\\" + key;
        if (!registry.OpenKeyReadOnly(key))
            continue;
        const std::optional<std::string> value = registry.ReadString(entry.substr(bar + 1));
        registry.CloseKey();
        if (value)
            AddCandidate(candidates, *value);
    }
    return candidates;
}

int AppendMatchingFolders(const std::vector<std::string>& roots, TBuilderPaths& incPaths, TBuilderPaths& libPaths,
                          TBuilderPaths& exePaths, const std::atomic<bool>* stop) {
    // The patterns are converted once, before the walk, rather than again for each folder.
    const std::vector<std::string> inc = Patterns(incPaths), lib = Patterns(libPaths), exe = Patterns(exePaths);
    int added = 0;
    for (const std::string& root : roots) {
        if (!DirectoryExists(root))
            continue;
        std::vector<std::string> folders;
        ListFolders(folders, root, true, stop);
        for (const std::string& folder : folders) {
            added += AppendMatches(folder, inc, incPaths);
            added += AppendMatches(folder, lib, libPaths);
            added += AppendMatches(folder, exe, exePaths);
        }
    }
    return added;
}

int DetectMissingFolders(TBuilderFile& config, const std::string& storeFile) {
    TBuilderPaths& inc = config.GetIncPaths();
    // Include folders decide: if there are some already, or no patterns to find them with, the
    // library and program lists are not searched either.
    if (inc.GetPathCount() > 0 || inc.GetPatternCount() == 0)
        return 0;
    const std::vector<std::string> roots = AutoDetectCandidates(config.GetAutoDetect(), storeFile);
    if (roots.empty())
        return 0;
    // A list that holds folders already is left as it is: matches go into a stand-in without patterns.
    TBuilderPaths none;
    TBuilderPaths& lib = config.GetLibPaths().GetPathCount() == 0 ? config.GetLibPaths() : none;
    TBuilderPaths& exe = config.GetExePaths().GetPathCount() == 0 ? config.GetExePaths() : none;
    return AppendMatchingFolders(roots, inc, lib, exe);
}

std::vector<std::string> CompleteConfigurationFiles(const std::string& folder, const std::string& storeFile) {
    std::vector<std::string> written;
    for (const TConfigFileEntry& entry : ScanConfigEntries(folder)) {
        // A fresh object for each file, so nothing found for one configuration carries over into
        // the next.
        TBuilderFile config;
        // The order matters: detection runs only on a file that loaded, and a result of 0 leaves
        // the file on disk untouched.
        if (config.LoadFromFile(entry.Path) != 1 || DetectMissingFolders(config, storeFile) == 0)
            continue;
        std::string text;
        config.ToXml(text);
        // A file that could not be written is left out of the result, which names only the files
        // really changed.
        if (WriteFileAtomic(entry.Path, text))
            written.push_back(entry.Path);
    }
    return written;
}
