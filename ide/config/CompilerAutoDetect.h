#pragma once
// Compiler auto-detection without windows: the installation folders a configuration's rules name, and the
// folders below chosen installations that the include, library and program patterns pick.
#include <atomic>
#include <string>
#include <vector>

class TBuilderAutoDetect;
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
