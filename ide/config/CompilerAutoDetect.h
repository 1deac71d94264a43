#pragma once
// Compiler auto-detection without windows: the installation folders a configuration's rules name, and the
// folders below chosen installations that the include, library and program patterns pick.
#include <atomic>
#include <string>
#include <vector>

class TBuilderAutoDetect;
class TBuilderFile;
class TBuilderPaths;

// The existing folders of the <Path> entries, then of the <Reg> entries ("KEY|VALUE" read below
// HKEY_LOCAL_MACHINE of the settings store in storeFile), each without one trailing separator and listed once
// (letter case ignored). A missing key or value, a value that is no text and an entry without '|' give none.
std::vector<std::string> AutoDetectCandidates(const TBuilderAutoDetect& rules, const std::string& storeFile);

// Walks each root and every folder below it (links followed, each folder once) and appends every folder whose
// full path a pattern of a list matches (letter case ignored) to that list: include, library, then program
// patterns, in pattern order, without a duplicate test. Returns the number of folders appended.
int AppendMatchingFolders(const std::vector<std::string>& roots, TBuilderPaths& incPaths, TBuilderPaths& libPaths,
                          TBuilderPaths& exePaths, const std::atomic<bool>* stop = nullptr);

// A configuration with include patterns and auto-detect rules but no include folder (a shipped one, which cannot
// know this machine's compiler) gets what Auto-detect finds below the existing candidates of its rules, in each
// of its include, library and program lists that holds no folder yet. Returns the number of folders added.
int DetectMissingFolders(TBuilderFile& config, const std::string& storeFile);

// DetectMissingFolders for every configuration file of folder, each completed one written back. Returns the files
// written.
std::vector<std::string> CompleteConfigurationFiles(const std::string& folder, const std::string& storeFile);
