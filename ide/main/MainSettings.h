#pragma once
// The main window's settings: one field per value of the main settings key, read by the constructor and
// written back by the destructor, in the stored order. Kinds: string REG_SZ; integer and flag REG_DWORD
// (flags written 0 or 1, read nonzero = true). An absent string reads as ""; an absent integer or flag, or a
// value of another kind, makes the read fail.
#include <cstdint>
#include <string>

class TRegistry;
class TRecent;

// Pipe size in KB for captured build commands; read at start, never written.
extern int MaxPipeBuffer;

struct TMainSettings {
    std::string InstallDir;
    bool MessageHidden = false; // stored as "MessageWindow"
    bool MessageDocked = false;
    bool StandardTB = false, SearchTB = false, BuildTB = false, HelpTB = false, FileTabsTB = false;
    bool LocalsDocked = false, WatchDocked = false, MemoryDocked = false;
    bool LocalsHided = false, WatchHided = false, MemoryHided = false, ConsoleHided = false;
    std::string Parameters, HostApplication, NewProjectDir, NewProjectDirHistory, OpenFileDir, OpenProjectDir;
    std::string FIFSearchText, FIFFileTypes, FIFSearchPath, FIFSearchTextHistory, FIFFileTypesHistory,
        FIFSearchPathHistory;
    int32_t FIFWhere = 0;
    bool FIFWholeWordsOnly = false, FIFCaseSensitive = false, FIFRegExpr = false, FIFSubDir = false;
    int32_t ActiveConfig = 0;
    int32_t MessageDockHeight = 0;
    int32_t DebugWindowDockHeight = 0;
    uint8_t WatchAlign = 0, LocalsAlign = 0, MemoryAlign = 0;
    int32_t WatchLeft = 0, WatchTop = 0, WatchWidth = 0, WatchHeight = 0;
    int32_t LocalsLeft = 0, LocalsTop = 0, LocalsWidth = 0, LocalsHeight = 0;
    int32_t MemoryLeft = 0, MemoryTop = 0, MemoryWidth = 0, MemoryHeight = 0;
    int32_t MessageLeft = 0, MessageTop = 0, MessageWidth = 0, MessageHeight = 0;
    int32_t FuncSortType = 0;
    std::string Language;
    bool DebugTBDocked = false;
    int32_t DebugTBLeft = 0, DebugTBTop = 0, DebugTBDockLeft = 0, DebugTBDockTop = 0;
    std::string FileBrowserDir;
    // The editor's shared search and replace texts; kept here until the editor's unit holds them.
    std::string SearchText, SearchTextHistory, ReplaceText, ReplaceTextHistory;
    std::string BuildConfigName;
    bool AllowMultiplyInstance = false;
    std::string NewFileType;
    int32_t MaxRecentFiles = 0, MaxRecentProjects = 0;
    bool BeepWhenDone = false, OutputAllBuild = false;
    bool AutoSave = false;
    int32_t AutoSaveType = 0, AutoSavePeriod = 0;
    std::string RecentProjects, RecentFiles; // the stored lists as read

    // Set after the read (not stored).
    int32_t AutoSaveSeconds = 0;
    int32_t AutoSaveCounter = 0;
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
// what was read. On success clamps AutoSavePeriod to 1..30 and sets AutoSaveSeconds and AutoSaveCounter.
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
