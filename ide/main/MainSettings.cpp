#include "MainSettings.h"

#include <variant>
#include <vector>

#include "Recent.h"
#include "Registry.h"

int MaxPipeBuffer = 0;

namespace {

using TS = TMainSettings;

enum class TAccess { ReadOnly, ReadWrite };

struct TValueSpec {
    const char* name;     // as written
    const char* readName; // as the reader asks for it (value names are matched without regard to case)
    std::variant<std::string TS::*, int32_t TS::*, bool TS::*, uint8_t TS::*, int*> field;
    TAccess access = TAccess::ReadWrite;
};

#define QV_RW(name, member)                                                                                            \
    { name, name, &TS::member }

// The order of the key's values: reading follows it, and writing too (after the two lists).
const std::vector<TValueSpec>& ValueTable() {
    static const std::vector<TValueSpec> table = {
        {"InstallDir", "InstallDir", &TS::InstallDir, TAccess::ReadOnly},
        {"MaxPipeBuffer", "MaxPipeBuffer", &MaxPipeBuffer, TAccess::ReadOnly},
        QV_RW("MessageWindow", MessageHidden),
        QV_RW("MessageDocked", MessageDocked),
        QV_RW("StandardTB", StandardTB),
        QV_RW("SearchTB", SearchTB),
        QV_RW("BuildTB", BuildTB),
        QV_RW("HelpTB", HelpTB),
        QV_RW("FileTabsTB", FileTabsTB),
        QV_RW("LocalsDocked", LocalsDocked),
        QV_RW("WatchDocked", WatchDocked),
        QV_RW("MemoryDocked", MemoryDocked),
        QV_RW("LocalsHided", LocalsHided),
        QV_RW("WatchHided", WatchHided),
        QV_RW("MemoryHided", MemoryHided),
        QV_RW("ConsoleHided", ConsoleHided),
        QV_RW("Parameters", Parameters),
        QV_RW("HostApplication", HostApplication),
        QV_RW("NewProjectDir", NewProjectDir),
        QV_RW("NewProjectDirHistory", NewProjectDirHistory),
        QV_RW("OpenFileDir", OpenFileDir),
        QV_RW("OpenProjectDir", OpenProjectDir),
        QV_RW("FIFSearchText", FIFSearchText),
        {"FIFFileTypes", "FIFFiletypes", &TS::FIFFileTypes},
        QV_RW("FIFSearchPath", FIFSearchPath),
        QV_RW("FIFSearchTextHistory", FIFSearchTextHistory),
        QV_RW("FIFFileTypesHistory", FIFFileTypesHistory),
        QV_RW("FIFSearchPathHistory", FIFSearchPathHistory),
        QV_RW("FIFWhere", FIFWhere),
        QV_RW("FIFWholeWordsOnly", FIFWholeWordsOnly),
        QV_RW("FIFCaseSensitive", FIFCaseSensitive),
        QV_RW("FIFRegExpr", FIFRegExpr),
        QV_RW("FIFSubDir", FIFSubDir),
        QV_RW("ActiveConfig", ActiveConfig),
        QV_RW("MessageDockHeight", MessageDockHeight),
        QV_RW("DebugWindowDockHeight", DebugWindowDockHeight),
        QV_RW("WatchAlign", WatchAlign),
        QV_RW("LocalsAlign", LocalsAlign),
        QV_RW("MemoryAlign", MemoryAlign),
        QV_RW("WatchLeft", WatchLeft),
        QV_RW("WatchTop", WatchTop),
        QV_RW("WatchWidth", WatchWidth),
        QV_RW("WatchHeight", WatchHeight),
        QV_RW("LocalsLeft", LocalsLeft),
        QV_RW("LocalsTop", LocalsTop),
        QV_RW("LocalsWidth", LocalsWidth),
        QV_RW("LocalsHeight", LocalsHeight),
        QV_RW("MemoryLeft", MemoryLeft),
        QV_RW("MemoryTop", MemoryTop),
        QV_RW("MemoryWidth", MemoryWidth),
        QV_RW("MemoryHeight", MemoryHeight),
        QV_RW("MessageLeft", MessageLeft),
        QV_RW("MessageTop", MessageTop),
        QV_RW("MessageWidth", MessageWidth),
        QV_RW("MessageHeight", MessageHeight),
        QV_RW("FuncSortType", FuncSortType),
        QV_RW("Language", Language),
        QV_RW("DebugTBDocked", DebugTBDocked),
        QV_RW("DebugTBLeft", DebugTBLeft),
        QV_RW("DebugTBTop", DebugTBTop),
        QV_RW("DebugTBDockLeft", DebugTBDockLeft),
        QV_RW("DebugTBDockTop", DebugTBDockTop),
        QV_RW("FileBrowserDir", FileBrowserDir),
        QV_RW("SearchText", SearchText),
        QV_RW("SearchTextHistory", SearchTextHistory),
        QV_RW("ReplaceText", ReplaceText),
        QV_RW("ReplaceTextHistory", ReplaceTextHistory),
        QV_RW("BuildConfigName", BuildConfigName),
        QV_RW("AllowMultiplyInstance", AllowMultiplyInstance),
        QV_RW("NewFileType", NewFileType),
        QV_RW("MaxRecentFiles", MaxRecentFiles),
        QV_RW("MaxRecentProjects", MaxRecentProjects),
        QV_RW("BeepWhenDone", BeepWhenDone),
        QV_RW("OutputAllBuild", OutputAllBuild),
        QV_RW("AutoSave", AutoSave),
        QV_RW("AutoSaveType", AutoSaveType),
        QV_RW("AutoSavePeriod", AutoSavePeriod),
        QV_RW("RecentProjects", RecentProjects),
        QV_RW("RecentFiles", RecentFiles),
    };
    return table;
}

#undef QV_RW

bool IsListValue(const TValueSpec& spec) {
    std::string_view n = spec.name;
    return n == "RecentProjects" || n == "RecentFiles";
}

bool ReadValue(TRegistry& reg, TMainSettings& s, const TValueSpec& spec) {
    struct TReader {
        TRegistry& reg;
        TMainSettings& s;
        const char* name;
        bool operator()(std::string TS::*m) const {
            auto v = reg.ReadString(name);
            return v ? (s.*m = *v, true) : false;
        }
        bool operator()(int32_t TS::*m) const {
            auto v = reg.ReadInteger(name);
            return v ? (s.*m = *v, true) : false;
        }
        bool operator()(bool TS::*m) const {
            auto v = reg.ReadBool(name);
            return v ? (s.*m = *v, true) : false;
        }
        bool operator()(uint8_t TS::*m) const {
            // The alignment fields are one byte wide: the stored integer is cut to its low byte.
            auto v = reg.ReadInteger(name);
            return v ? (s.*m = static_cast<uint8_t>(*v), true) : false;
        }
        bool operator()(int* global) const {
            auto v = reg.ReadInteger(name);
            return v ? (*global = *v, true) : false;
        }
    };
    return std::visit(TReader{reg, s, spec.readName}, spec.field);
}

bool WriteValue(TRegistry& reg, const TMainSettings& s, const TValueSpec& spec) {
    struct TWriter {
        TRegistry& reg;
        const TMainSettings& s;
        const char* name;
        bool operator()(std::string TS::*m) const { return reg.WriteString(name, s.*m); }
        bool operator()(int32_t TS::*m) const { return reg.WriteInteger(name, s.*m); }
        bool operator()(bool TS::*m) const { return reg.WriteBool(name, s.*m); }
        bool operator()(uint8_t TS::*m) const { return reg.WriteInteger(name, s.*m); }
        bool operator()(int*) const { return true; }
    };
    return std::visit(TWriter{reg, s, spec.name}, spec.field);
}

} // namespace

TSettingsReadResult ReadMainSettings(TRegistry& reg, TMainSettings& s) {
    TSettingsReadResult result;
    // A store that cannot be read is told apart from one that lacks the key: the user can mend or move it.
    if (!reg.Refresh()) {
        result.StoreError = reg.LastError();
        return result;
    }
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(SettingsKey, false))
        return result;
    result.KeyOpened = true;
    for (const TValueSpec& spec : ValueTable()) {
        std::string_view name = spec.name;
        if (name == "AllowMultiplyInstance") {
            s.MaxRecentFiles = 10;
            s.MaxRecentProjects = 5;
        } else if (name == "AutoSave") {
            s.AutoSave = false;
            s.AutoSaveType = 1;
            s.AutoSavePeriod = 1;
        }
        if (!ReadValue(reg, s, spec)) {
            result.FailedValue = spec.name;
            return result;
        }
    }
    if (s.AutoSavePeriod > 30)
        s.AutoSavePeriod = 30;
    if (s.AutoSavePeriod < 1)
        s.AutoSavePeriod = 1;
    s.AutoSaveSeconds = s.AutoSavePeriod * 60;
    s.AutoSaveCounter = 0;
    result.Ok = true;
    return result;
}

bool WriteMainSettings(TRegistry& reg, const TMainSettings& s, const TRecent& recentProjects,
                       const TRecent& recentFiles) {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(SettingsKey, true))
        return false;
    bool ok = true;
    // An empty list leaves the stored value of the previous run.
    if (!recentProjects.Entries().empty())
        ok = reg.WriteString("RecentProjects", recentProjects.Stored()) && ok;
    if (!recentFiles.Entries().empty())
        ok = reg.WriteString("RecentFiles", recentFiles.Stored()) && ok;
    for (const TValueSpec& spec : ValueTable())
        if (spec.access == TAccess::ReadWrite && !IsListValue(spec))
            ok = WriteValue(reg, s, spec) && ok;
    return reg.CloseKey() && ok;
}

int MainSettingsValueCount() {
    return static_cast<int>(ValueTable().size());
}

std::string MainSettingsValueName(int index, bool* isNumber) {
    const TValueSpec& spec = ValueTable().at(index);
    if (isNumber)
        *isNumber = !std::holds_alternative<std::string TS::*>(spec.field);
    return spec.name;
}
