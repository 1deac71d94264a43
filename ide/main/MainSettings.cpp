/*
 * Moves the IDE's settings between a registry-like store and TMainSettings, driven by one table
 * that pairs value names with the fields they fill. Reading walks the table in order, stops at the
 * first value it cannot get, and brings a few numbers into range once all are in. Writing takes
 * the two recent lists from their live objects first, then walks the same table past the read-only
 * and list entries. The table's order therefore matters to both, and to the defaults that reading
 * sets on the way.
 */
#include "MainSettings.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "Recent.h"
#include "Registry.h"

// Filled by ReadMainSettings through the table's only global entry; it stays 0 until that value
// has been read.
int MaxPipeBuffer = 0;

namespace {

using TS = TMainSettings;

// ReadOnly values are loaded but skipped when the settings are written, so saving leaves the
// stored ones as they are.
enum class TAccess { ReadOnly, ReadWrite };

// A value's field: the part and the member in it, as a function of the settings.
template <typename T> using TFieldOf = T& (*)(TS&);

// One stored value. The alternative held in the variant decides which typed call of the registry
// reads and writes it, so no separate type tag has to be kept in step.
struct TValueSpec {
    const char* name;     // as written
    const char* readName; // as the reader asks for it (value names are matched without regard to case)
    std::variant<TFieldOf<std::string>, TFieldOf<int32_t>, TFieldOf<bool>, TFieldOf<uint8_t>, int*> field;
    TAccess access = TAccess::ReadWrite;
};

// The unary plus turns the lambda into a plain function pointer, and the deduced return type
// carries the member's exact type. That selects the variant's alternative; a member of a type the
// variant does not list fails to compile.
#define QV_FIELD(member)                                                                                               \
    +[](TS & s) -> auto& {                                                                                             \
        return s.member;                                                                                               \
    }
// For values with one spelling for reading and writing; the access stays at its default,
// ReadWrite.
#define QV_RW(name, member)                                                                                            \
    { name, name, QV_FIELD(member) }

// The order of the key's values: reading follows it, and writing too (after the two lists).
const std::vector<TValueSpec>& ValueTable() {
    // Built once, on the first call. Keep AllowMultiplyInstance ahead of the two MaxRecent values
    // and AutoSave ahead of its type and period: reading sets defaults on reaching those names,
    // and would overwrite values already loaded. A new entry also makes reading fail on a store
    // that yields nothing for it.
    static const std::vector<TValueSpec> table = {
        {"InstallDir", "InstallDir", QV_FIELD(InstallDir), TAccess::ReadOnly},
        {"MaxPipeBuffer", "MaxPipeBuffer", &MaxPipeBuffer, TAccess::ReadOnly},
        QV_RW("MessageWindow", MessageHidden),
        QV_RW("MessageDocked", MessageDocked),
        QV_RW("StandardTB", ToolBars.StandardTB),
        QV_RW("SearchTB", ToolBars.SearchTB),
        QV_RW("BuildTB", ToolBars.BuildTB),
        QV_RW("HelpTB", ToolBars.HelpTB),
        QV_RW("FileTabsTB", ToolBars.FileTabsTB),
        QV_RW("LocalsDocked", DebugWindows.Locals.Docked),
        QV_RW("WatchDocked", DebugWindows.Watch.Docked),
        QV_RW("MemoryDocked", DebugWindows.Memory.Docked),
        QV_RW("LocalsHided", DebugWindows.Locals.Hided),
        QV_RW("WatchHided", DebugWindows.Watch.Hided),
        QV_RW("MemoryHided", DebugWindows.Memory.Hided),
        QV_RW("ConsoleHided", DebugWindows.ConsoleHided),
        QV_RW("Parameters", Parameters),
        QV_RW("HostApplication", HostApplication),
        QV_RW("NewProjectDir", Folders.NewProjectDir),
        QV_RW("NewProjectDirHistory", Folders.NewProjectDirHistory),
        QV_RW("OpenFileDir", Folders.OpenFileDir),
        QV_RW("OpenProjectDir", Folders.OpenProjectDir),
        QV_RW("FIFSearchText", FindInFiles.SearchText),
        {"FIFFileTypes", "FIFFiletypes", QV_FIELD(FindInFiles.FileTypes)},
        QV_RW("FIFSearchPath", FindInFiles.SearchPath),
        QV_RW("FIFSearchTextHistory", FindInFiles.SearchTextHistory),
        QV_RW("FIFFileTypesHistory", FindInFiles.FileTypesHistory),
        QV_RW("FIFSearchPathHistory", FindInFiles.SearchPathHistory),
        QV_RW("FIFWhere", FindInFiles.Where),
        QV_RW("FIFWholeWordsOnly", FindInFiles.WholeWordsOnly),
        QV_RW("FIFCaseSensitive", FindInFiles.CaseSensitive),
        QV_RW("FIFRegExpr", FindInFiles.RegExpr),
        QV_RW("FIFSubDir", FindInFiles.SubDir),
        QV_RW("ActiveConfig", ActiveConfig),
        QV_RW("MessageDockHeight", MessageDockHeight),
        QV_RW("DebugWindowDockHeight", DebugWindows.DockHeight),
        QV_RW("WatchAlign", DebugWindows.Watch.Align),
        QV_RW("LocalsAlign", DebugWindows.Locals.Align),
        QV_RW("MemoryAlign", DebugWindows.Memory.Align),
        QV_RW("WatchLeft", DebugWindows.Watch.Left),
        QV_RW("WatchTop", DebugWindows.Watch.Top),
        QV_RW("WatchWidth", DebugWindows.Watch.Width),
        QV_RW("WatchHeight", DebugWindows.Watch.Height),
        QV_RW("LocalsLeft", DebugWindows.Locals.Left),
        QV_RW("LocalsTop", DebugWindows.Locals.Top),
        QV_RW("LocalsWidth", DebugWindows.Locals.Width),
        QV_RW("LocalsHeight", DebugWindows.Locals.Height),
        QV_RW("MemoryLeft", DebugWindows.Memory.Left),
        QV_RW("MemoryTop", DebugWindows.Memory.Top),
        QV_RW("MemoryWidth", DebugWindows.Memory.Width),
        QV_RW("MemoryHeight", DebugWindows.Memory.Height),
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
        QV_RW("SearchText", SearchTexts.SearchText),
        QV_RW("SearchTextHistory", SearchTexts.SearchTextHistory),
        QV_RW("ReplaceText", SearchTexts.ReplaceText),
        QV_RW("ReplaceTextHistory", SearchTexts.ReplaceTextHistory),
        QV_RW("BuildConfigName", BuildConfigName),
        QV_RW("AllowMultiplyInstance", AllowMultiplyInstance),
        QV_RW("NewFileType", NewFileType),
        QV_RW("MaxRecentFiles", MaxRecentFiles),
        QV_RW("MaxRecentProjects", MaxRecentProjects),
        QV_RW("BeepWhenDone", BeepWhenDone),
        QV_RW("OutputAllBuild", OutputAllBuild),
        QV_RW("AutoSave", AutoSave.Enabled),
        QV_RW("AutoSaveType", AutoSave.Type),
        QV_RW("AutoSavePeriod", AutoSave.Period),
        QV_RW("RecentProjects", RecentProjects),
        QV_RW("RecentFiles", RecentFiles),
    };
    return table;
}

#undef QV_RW
#undef QV_FIELD

// These two are read as plain strings like the rest, but the writer must skip them in its loop, or
// the strings loaded at the start would replace the lists it has just written.
bool IsListValue(const TValueSpec& spec) {
    std::string_view n = spec.name;
    return n == "RecentProjects" || n == "RecentFiles";
}

// Returns false, with the field untouched, when the registry yields no value; the visitor's
// overload is chosen by the field's type.
bool ReadValue(TRegistry& reg, TMainSettings& s, const TValueSpec& spec) {
    struct TReader {
        TRegistry& reg;
        TMainSettings& s;
        const char* name;
        bool operator()(TFieldOf<std::string> field) const {
            auto v = reg.ReadString(name);
            // The comma expression assigns first and then yields true, so an empty string that was
            // read still counts as success.
            return v ? (field(s) = *v, true) : false;
        }
        bool operator()(TFieldOf<int32_t> field) const {
            auto v = reg.ReadInteger(name);
            return v ? (field(s) = *v, true) : false;
        }
        bool operator()(TFieldOf<bool> field) const {
            auto v = reg.ReadBool(name);
            return v ? (field(s) = *v, true) : false;
        }
        bool operator()(TFieldOf<uint8_t> field) const {
            // The alignment fields are one byte wide: the stored integer is cut to its low byte.
            auto v = reg.ReadInteger(name);
            // For example, a stored 259 becomes 3 and -1 becomes 255.
            return v ? (field(s) = static_cast<uint8_t>(*v), true) : false;
        }
        bool operator()(int* global) const {
            auto v = reg.ReadInteger(name);
            return v ? (*global = *v, true) : false;
        }
    };
    return std::visit(TReader{reg, s, spec.readName}, spec.field);
}

// The mirror of ReadValue, but it uses the written spelling of the name; the result is the
// registry's own success flag.
bool WriteValue(TRegistry& reg, const TMainSettings& settings, const TValueSpec& spec) {
    struct TWriter {
        TRegistry& reg;
        TMainSettings& s; // only read: the fields are reached by the functions the reader uses
        const char* name;
        bool operator()(TFieldOf<std::string> field) const { return reg.WriteString(name, field(s)); }
        bool operator()(TFieldOf<int32_t> field) const { return reg.WriteInteger(name, field(s)); }
        bool operator()(TFieldOf<bool> field) const { return reg.WriteBool(name, field(s)); }
        bool operator()(TFieldOf<uint8_t> field) const { return reg.WriteInteger(name, field(s)); }
        // std::visit needs an overload for every alternative. The one global entry is ReadOnly, so
        // the write loop does not get here; nothing is written and success is reported.
        bool operator()(int*) const { return true; }
    };
    return std::visit(TWriter{reg, const_cast<TMainSettings&>(settings), spec.name}, spec.field);
}

} // namespace

// The result tells the outcomes apart: StoreError for an unreadable store, KeyOpened false when
// the key did not open, FailedValue for the value that stopped the reading, and Ok for a full
// read. After a stop midway, s keeps what was loaded before it.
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
        // Defaults for two values further down the table. A full read replaces them; if reading
        // stops before they are reached, the limits are 10 and 5.
        if (name == "AllowMultiplyInstance") {
            s.MaxRecentFiles = 10;
            s.MaxRecentProjects = 5;
        } else if (name == "AutoSave") {
            // Set before AutoSave itself is read, so a stop within this group leaves the rest of
            // it at off, type 1 and period 1.
            s.AutoSave.Enabled = false;
            s.AutoSave.Type = 1;
            s.AutoSave.Period = 1;
        }
        if (!ReadValue(reg, s, spec)) {
            // Reports the written spelling, so a failed look-up of FIFFiletypes is named
            // FIFFileTypes. Returning here also skips the range limits and the auto-save restart
            // below.
            result.FailedValue = spec.name;
            return result;
        }
    }
    // The recent lists hold as many entries as Environment Options offers; a larger stored number (or a negative
    // one) means nothing more.
    s.MaxRecentFiles = std::clamp(s.MaxRecentFiles, 0, MaxRecentEntries);
    s.MaxRecentProjects = std::clamp(s.MaxRecentProjects, 0, MaxRecentEntries);
    // The period ends up within 1 to 30: a stored 45 becomes 30, and 0 or a negative number
    // becomes 1.
    if (s.AutoSave.Period > 30)
        s.AutoSave.Period = 30;
    if (s.AutoSave.Period < 1)
        s.AutoSave.Period = 1;
    // Comes after the limits, so the restart finds a period that is in range.
    s.AutoSave.Restart();
    result.Ok = true;
    return result;
}

// The recent lists come from the two TRecent objects; the strings of the same names in s are not
// written.
bool WriteMainSettings(TRegistry& reg, const TMainSettings& s, const TRecent& recentProjects,
                       const TRecent& recentFiles) {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(SettingsKey, true))
        return false;
    // Each write stands to the left of "&& ok", so it runs even after an earlier one failed: one
    // bad value does not keep the others from being stored, yet the result is false.
    bool ok = true;
    // An empty list leaves the stored value of the previous run.
    if (!recentProjects.Entries().empty())
        ok = reg.WriteString("RecentProjects", recentProjects.Stored()) && ok;
    if (!recentFiles.Entries().empty())
        ok = reg.WriteString("RecentFiles", recentFiles.Stored()) && ok;
    for (const TValueSpec& spec : ValueTable())
        if (spec.access == TAccess::ReadWrite && !IsListValue(spec))
            ok = WriteValue(reg, s, spec) && ok;
    // CloseKey is called first, so the key is closed after failed writes too, and a failure to
    // close also makes the result false.
    return reg.CloseKey() && ok;
}

// Counts the whole table, read-only and list values included; valid indexes for
// MainSettingsValueName run from 0 to one less.
int MainSettingsValueCount() {
    return static_cast<int>(ValueTable().size());
}

// An index outside the table throws std::out_of_range, a negative one too, since it converts to a
// huge unsigned number. isNumber may be null; everything not held as a string counts as a number,
// booleans included.
std::string MainSettingsValueName(int index, bool* isNumber) {
    const TValueSpec& spec = ValueTable().at(index);
    if (isNumber)
        *isNumber = !std::holds_alternative<TFieldOf<std::string>>(spec.field);
    return spec.name;
}
