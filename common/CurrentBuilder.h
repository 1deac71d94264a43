#pragma once
// The build configuration in force and its include folders, as the parser and Open Relative File read them.
#include <string>

class TBuilderFile;
class TBuilderPaths;
class TProject;

// A version "2.0" project with configurations builds with the one its DefConfig names (null when it has none of
// that name), or with its first one when DefConfig is empty; anything else builds with the global configuration.
TBuilderFile* GetCurrentBuilder(const TProject* current, TBuilderFile* global);
// The include folder at index (empty out of range), its first "$(QVRoot)" replaced by the installation folder.
std::string GetIncludePath(const TBuilderPaths& paths, int index, const std::string& installDir);
