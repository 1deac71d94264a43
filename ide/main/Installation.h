#pragma once
// The installer's part, done by the first start for a user: when the settings store has no settings key at
// all, import the installation's default settings file and record the installation folder as InstallDir.
// The IDE writes into its installation folder, so a read-only installation is first copied to a per-user
// folder, which then becomes InstallDir.
#include <string>

class TRegistry;

// The default settings file inside the installation folder.
inline constexpr const char* DefaultSettingsFileName = "settings.reg";

// The installation folder of a program installed in <prefix>/bin: <prefix>/share/quarvel.
std::string InstallDirBesideProgram(const std::string& programDir);
// $XDG_DATA_HOME/quarvel (default ~/.local/share/quarvel): where a read-only installation is copied.
std::string UserInstallCopyDir();

struct TInstallResult {
    bool FirstStart = false; // the key was missing and has been set up
    bool Ok = true;
    std::string InstallDir; // the folder recorded (first start)
    std::string Error;
};

// Sets the store up on the first start; does nothing when the settings key exists.
TInstallResult EnsureFirstStartSettings(TRegistry& reg, const std::string& installDir, const std::string& userCopyDir);

// A per-user copy made by an older installation lacks the project templates: when InstallDir (as the store names
// it) is not the installed folder and holds no "templates" folder with anything in it, the installed one is
// copied in. Nothing else of the copy changes.
void AddMissingTemplates(TRegistry& reg, const std::string& installedDir);
