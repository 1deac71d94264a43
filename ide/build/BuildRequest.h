#pragma once
// Everything a build reads, taken on the main thread when the build starts: the worker works on this value
// alone, so nothing the main thread does meanwhile can change a running build.
#include <memory>
#include <string>

#include "BuildMacros.h"
#include "BuilderFile.h"

class TLanguage;
class TScannedIncludes;

struct TBuildRequest {
    std::string ActionName;               // "Compile", "Make", "Build", "Run", "Debug", "Clean" or another
    std::unique_ptr<TBuilderFile> Config; // the build's own copy of the configuration
    TBuildProjectInfo Project;            // the current project (Open false for none)
    std::string ActiveFile;               // the active editor's file, "" when none
    std::string InstallDir;               // the installation folder ("$(QVRoot)")
    std::string Parameters;               // run arguments of the global configuration
    std::string HostApplication;          // host program of a library built with it
    bool BeepWhenDone = false;
    bool OutputAllBuild = false;                // show every captured output besides the handler's lines
    const TLanguage* Language = nullptr;        // the texts' language; null: the English defaults
    std::shared_ptr<TScannedIncludes> Includes; // the session's scanned includes; null: the build's own
};
