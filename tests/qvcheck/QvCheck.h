#pragma once
// The test driver's sub-commands register themselves here; each lives in its own file.
#include <string>
#include <vector>

using TCheckCommand = int (*)(const std::vector<std::string>& args);

struct TCheckRegistration {
    TCheckRegistration(const char* name, const char* usage, TCheckCommand command);
};

#define QV_CHECK_COMMAND(name, usage, function)                                                                        \
    static const TCheckRegistration registration_##function(name, usage, function)

// The installation folder and the chosen global configuration, as the settings store names them; false without
// an InstallDir.
bool ReadInstallSettings(std::string& installDir, std::string& configName);
// The version the main window would open a project file with, by its first character; empty when it is none.
// unreadable is set when the file cannot be opened.
std::string VersionOfFile(const std::string& path, bool& unreadable);
