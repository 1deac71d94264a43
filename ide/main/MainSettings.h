#pragma once
// The main settings key, read by the main window's constructor and written back by its destructor in the stored
// order. Each subsystem's part is its own structure, which the wiring hands to it; what stays directly in
// TMainSettings is the main window's and the few values several subsystems read. Kinds: string REG_SZ; integer
// and flag REG_DWORD (flags written 0 or 1, read nonzero = true). An absent string reads as ""; an absent integer
// or flag, or a value of another kind, makes the read fail.
#include <cstdint>
#include <string>

#include "AutoSave.h"
#include "DebugWindowPlaces.h"
#include "FindInFilesSettings.h"
#include "ProjectFolders.h"
#include "SearchTexts.h"

class TRegistry;
class TRecent;

// The most entries a recent list holds (Environment Options offers 0 to 20).
constexpr int32_t MaxRecentEntries = 20;
// Pipe size in KB for captured build commands; read at start, never written.
extern int MaxPipeBuffer;

// Which tool bars the user hid (true: hidden).
struct TToolBarFlags {
    bool StandardTB = false, SearchTB = false, BuildTB = false, HelpTB = false, FileTabsTB = false;
};

struct TMainSettings {
    std::string InstallDir;
    bool MessageHidden = false; // stored as "MessageWindow"
    bool MessageDocked = false;
    TToolBarFlags ToolBars;
    TDebugWindowPlaces DebugWindows;
    std::string Parameters, HostApplication;
    TProjectFolders Folders;
    TFindInFilesSettings FindInFiles;
    int32_t ActiveConfig = 0;
    int32_t MessageDockHeight = 0;
    int32_t MessageLeft = 0, MessageTop = 0, MessageWidth = 0, MessageHeight = 0;
    int32_t FuncSortType = 0;
    std::string Language;
    bool DebugTBDocked = false;
    int32_t DebugTBLeft = 0, DebugTBTop = 0, DebugTBDockLeft = 0, DebugTBDockTop = 0;
    std::string FileBrowserDir;
    TSearchTexts SearchTexts;
    std::string BuildConfigName;
    bool AllowMultiplyInstance = false;
    std::string NewFileType;
    int32_t MaxRecentFiles = 0, MaxRecentProjects = 0; // 0..MaxRecentEntries once read
    bool BeepWhenDone = false, OutputAllBuild = false;
    TAutoSaveSettings AutoSave;
    std::string RecentProjects, RecentFiles; // the stored lists as read
};

struct TSettingsReadResult {
    bool Ok = false;
    bool KeyOpened = false;
    std::string FailedValue; // the value whose read failed; "" when the key did not open
    // Why the store could not be read at all ("<file>:<line>: <what>" for a damaged one); "" when it could.
    std::string StoreError;
};

// Opens SettingsKey (without creating it) and reads every value in the stored order, with the presets of
// the recent capacities and automatic saving just before their place; stops at the first failure, keeping
// what was read. On success clamps the automatic saving's period to 1..30 and restarts its count.
// The key stays open on reg for the caller (MainWndHandle is written next).
TSettingsReadResult ReadMainSettings(TRegistry& reg, TMainSettings& settings);

// Opens SettingsKey (creating it), writes RecentProjects and RecentFiles when they hold entries, then every
// read-write value in the stored order, and closes the key. False when the key could not be opened or the
// store not be written.
bool WriteMainSettings(TRegistry& reg, const TMainSettings& settings, const TRecent& recentProjects,
                       const TRecent& recentFiles);

// Number of values of the key that the settings read knows (for the default settings file's check).
int MainSettingsValueCount();
// Name and whether it is a number (integer or flag) of the index-th value in stored order.
std::string MainSettingsValueName(int index, bool* isNumber = nullptr);
