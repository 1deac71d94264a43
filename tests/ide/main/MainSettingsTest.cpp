/*
 * Checks how the settings record is read from a registry store kept in a temporary file, and how
 * it is written back. Most tests build a store from the default settings, change single values
 * through one TRegistry and read the file through another, so a change has to reach the file
 * before the next object opens it. The read tests fix where a failing read ends and what the
 * fields hold by then. The write tests compare single fields and finally whole files after a round
 * trip.
 */
#include "MainSettings.h"

#include "Recent.h"
#include "Registry.h"
#include "TempDir.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

const std::string defaults = std::string(QV_DATA_DIR) + "/settings.reg";

// A store holding the installation's default settings, with InstallDir set.
std::string DefaultStore(const TTempDir& dir) {
    std::string file = dir / "registry.reg";
    TRegistry reg(file);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void and
    // this one returns the path.
    EXPECT_TRUE(reg.ImportRegFile(defaults)) << reg.LastError();
    EXPECT_TRUE(reg.OpenKey(SettingsKey, false));
    // Later checks look for exactly this folder, also after a write whose record holds another
    // InstallDir.
    reg.WriteString("InstallDir", "/opt/quarvel");
    EXPECT_TRUE(reg.CloseKey());
    return file;
}

// Runs one edit on the open settings key and closes it, so that a following Read sees the result.
// A failed ASSERT leaves only this function: the calling test is marked as failed but goes on.
void Change(const std::string& file, const std::function<void(TRegistry&)>& edit) {
    TRegistry reg(file);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
    edit(reg);
    ASSERT_TRUE(reg.CloseKey());
}

// Sets no root key and opens nothing itself: ReadMainSettings gets a bare TRegistry and has to
// find the settings key on its own, which KeyOpened then reports.
TSettingsReadResult Read(const std::string& file, TMainSettings& s) {
    TRegistry reg(file);
    return ReadMainSettings(reg, s);
}

} // namespace

TEST(MainSettings, DefaultSettingsFileHoldsEveryNumberTheReadNeeds) {
    TTempDir dir;
    std::string file = DefaultStore(dir);
    TRegistry reg(file);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
    // Walks the table of values by index. The flag is reset on each turn, so a name can't inherit
    // the kind of the one before it.
    for (int i = 0; i < MainSettingsValueCount(); ++i) {
        bool number = false;
        std::string name = MainSettingsValueName(i, &number);
        if (number) {
            EXPECT_EQ(reg.GetDataType(name), TRegDataType::DWord) << name;
        }
    }
    EXPECT_TRUE(reg.ReadInteger("MainWndHandle").has_value());
    TMainSettings s;
    // Opens the same file through a second TRegistry while reg still has the key open.
    EXPECT_TRUE(Read(file, s).Ok);
    EXPECT_EQ(s.InstallDir, "/opt/quarvel");
    EXPECT_EQ(s.MaxRecentFiles, 10);
}

TEST(MainSettings, ReadRules) {
    // A failing case names the value at which the read ended; a successful one expects that name
    // to be empty. The values were picked to show the rule: 0x104 has the low byte 4, so an
    // alignment of 4 proves that the higher bits are dropped, and a flag of 7 must still read as
    // true.
    struct TCase {
        const char* what;
        std::function<void(TRegistry&)> edit;
        bool ok;
        std::string failedValue;
        std::function<void(const TMainSettings&)> check;
    } cases[] = {
        {"absent integer ends the read there", [](TRegistry& r) { r.DeleteValue("MaxRecentFiles"); }, false,
         "MaxRecentFiles",
         [](const TMainSettings& s) {
             EXPECT_EQ(s.NewFileType, ".cpp");  // read before it
             // In the MessageDocked case below this field is still 0, because that read ends
             // before the preset is applied.
             EXPECT_EQ(s.MaxRecentFiles, 10);   // the preset stays
             EXPECT_EQ(s.MaxRecentProjects, 5); // not read yet: preset
             EXPECT_EQ(s.AutoSave.Period, 0);   // its preset comes later
         }},
        {"flag of another kind", [](TRegistry& r) { r.WriteString("MessageDocked", "1"); }, false, "MessageDocked",
         [](const TMainSettings& s) { EXPECT_EQ(s.MaxRecentFiles, 0); }},
        {"string of another kind", [](TRegistry& r) { r.WriteInteger("Language", 3); }, false, "Language", nullptr},
        {"absent flag late in the table", [](TRegistry& r) { r.DeleteValue("AutoSave"); }, false, "AutoSave",
         [](const TMainSettings& s) {
             EXPECT_EQ(s.AutoSave.Type, 1);
             // Period was still 0 when the read ended at MaxRecentFiles; ending at AutoSave comes
             // later, after Period has got its value.
             EXPECT_EQ(s.AutoSave.Period, 1);
         }},
        {"absent string reads empty", [](TRegistry& r) { r.DeleteValue("Parameters"); }, true, "",
         [](const TMainSettings& s) { EXPECT_EQ(s.Parameters, ""); }},
        {"period 0 clamps to 1", [](TRegistry& r) { r.WriteInteger("AutoSavePeriod", 0); }, true, "",
         [](const TMainSettings& s) {
             EXPECT_EQ(s.AutoSave.Period, 1);
             // Seconds follows the clamped period, not the stored one: 1 * 60 = 60 here, and 30 *
             // 60 = 1800 for the stored 45 of the next case.
             EXPECT_EQ(s.AutoSave.Seconds, 60);
         }},
        {"period 45 clamps to 30", [](TRegistry& r) { r.WriteInteger("AutoSavePeriod", 45); }, true, "",
         [](const TMainSettings& s) { EXPECT_EQ(s.AutoSave.Seconds, 1800); }},
        {"FIFFiletypes reads FIFFileTypes", [](TRegistry& r) { r.WriteString("FIFFileTypes", "*.c;*.h"); }, true, "",
         [](const TMainSettings& s) { EXPECT_EQ(s.FindInFiles.FileTypes, "*.c;*.h"); }},
        {"nonzero flag is true", [](TRegistry& r) { r.WriteInteger("AllowMultiplyInstance", 7); }, true, "",
         [](const TMainSettings& s) { EXPECT_TRUE(s.AllowMultiplyInstance); }},
        {"alignment is one byte", [](TRegistry& r) { r.WriteInteger("WatchAlign", 0x104); }, true, "",
         [](const TMainSettings& s) { EXPECT_EQ(s.DebugWindows.Watch.Align, 4); }},
        {"lists are read as stored", [](TRegistry& r) { r.WriteString("RecentFiles", "/a.c|/b.c"); }, true, "",
         [](const TMainSettings& s) { EXPECT_EQ(s.RecentFiles, "/a.c|/b.c"); }},
        {"recent list sizes past the twenty offered clamp to 20",
         [](TRegistry& r) {
             // The largest positive 32-bit value and, below, 21 as the first one past the limit:
             // both must end at 20.
             r.WriteInteger("MaxRecentFiles", 0x7fffffff);
             r.WriteInteger("MaxRecentProjects", 21);
         },
         true, "",
         [](const TMainSettings& s) {
             EXPECT_EQ(s.MaxRecentFiles, 20);
             EXPECT_EQ(s.MaxRecentProjects, 20);
         }},
        {"negative recent list sizes keep none", [](TRegistry& r) { r.WriteInteger("MaxRecentFiles", -5); }, true, "",
         [](const TMainSettings& s) { EXPECT_EQ(s.MaxRecentFiles, 0); }},
        {"MaxPipeBuffer is read", [](TRegistry& r) { r.WriteInteger("MaxPipeBuffer", 128); }, true, "",
         [](const TMainSettings&) { EXPECT_EQ(MaxPipeBuffer, 128); }},
    };
    for (const TCase& c : cases) {
        // Adds the case's name to each failure in this turn, also to those raised inside Change
        // and check.
        SCOPED_TRACE(c.what);
        // A new folder and store for each case, so that no edit reaches the next one.
        TTempDir dir;
        std::string file = DefaultStore(dir);
        Change(file, c.edit);
        TMainSettings s;
        TSettingsReadResult r = Read(file, s);
        // The key is there even in the failing cases, which sets a bad value apart from a missing
        // key.
        EXPECT_TRUE(r.KeyOpened);
        EXPECT_EQ(r.Ok, c.ok);
        EXPECT_EQ(r.FailedValue, c.failedValue);
        // Empty for the Language case, which looks only at the result. The MaxPipeBuffer case
        // checks a global instead of a field of s, so its 128 outlives the record.
        if (c.check)
            c.check(s);
    }
}

TEST(MainSettings, MissingKeyFailsWithoutTouchingTheStore) {
    TTempDir dir;
    std::string file = dir.Write("registry.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"x\"=\"y\"\n");
    TMainSettings s;
    TSettingsReadResult r = Read(file, s);
    EXPECT_FALSE(r.KeyOpened);
    EXPECT_FALSE(r.Ok);
    // The TRegistry inside Read is gone by now, so a write at its destruction would show here as
    // well as one during the read.
    EXPECT_EQ(ReadAllBytes(file), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"x\"=\"y\"\n");
}

TEST(MainSettings, WriteThenReadGivesTheSameFields) {
    TTempDir dir;
    std::string file = DefaultStore(dir);
    TMainSettings s;
    ASSERT_TRUE(Read(file, s).Ok);
    s.MessageHidden = true;
    s.FindInFiles.FileTypes = "*.cpp";
    s.DebugWindows.Locals.Align = 5;
    // As a 32-bit number -20 is stored as 0xffffffec, so the read has to bring the sign back.
    s.MessageTop = -20;
    s.Folders.OpenFileDir = "/home/u/src";
    s.Language = "German";
    // Lies within 1 to 30, so the clamp of the read leaves it alone.
    s.AutoSave.Period = 12;
    s.InstallDir = "/somewhere/else"; // never written
    // The recent lists are handed to the write beside the record. Adding b and then a puts a
    // first, hence the order "/p/a.qvp|/p/b.qvp" expected below.
    TRecent projects(5), files(10);
    projects.Add("/p/b.qvp");
    projects.Add("/p/a.qvp");
    {
        TRegistry reg(file);
        ASSERT_TRUE(WriteMainSettings(reg, s, projects, files));
    }
    TMainSettings again;
    ASSERT_TRUE(Read(file, again).Ok);
    EXPECT_TRUE(again.MessageHidden);
    EXPECT_EQ(again.FindInFiles.FileTypes, "*.cpp");
    EXPECT_EQ(again.DebugWindows.Locals.Align, 5);
    EXPECT_EQ(again.MessageTop, -20);
    EXPECT_EQ(again.Folders.OpenFileDir, "/home/u/src");
    EXPECT_EQ(again.Language, "German");
    EXPECT_EQ(again.AutoSave.Period, 12);
    EXPECT_EQ(again.InstallDir, "/opt/quarvel");
    EXPECT_EQ(again.RecentProjects, "/p/a.qvp|/p/b.qvp");
    // "MessageHidden" is stored under the name "MessageWindow".
    TRegistry reg(file);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
    EXPECT_EQ(reg.ReadBool("MessageWindow"), true);
    EXPECT_FALSE(reg.ValueExists("MessageHidden"));
}

TEST(MainSettings, EmptyRecentListLeavesTheStoredValue) {
    TTempDir dir;
    std::string file = DefaultStore(dir);
    Change(file, [](TRegistry& r) { r.WriteString("RecentFiles", "/old.c"); });
    TMainSettings s;
    ASSERT_TRUE(Read(file, s).Ok);
    // Both lists stay empty and are not restored from s, so the write has no entries to store and
    // must keep the old value instead of replacing it with an empty string.
    TRecent projects(5), files(10);
    {
        TRegistry reg(file);
        ASSERT_TRUE(WriteMainSettings(reg, s, projects, files));
    }
    TMainSettings again;
    ASSERT_TRUE(Read(file, again).Ok);
    EXPECT_EQ(again.RecentFiles, "/old.c");
}

// A store as the program writes it, each value set apart from its neighbours: read and written back it comes out
// byte for byte, in place and into an empty store (where only the written values stand, in their order).
TEST(MainSettings, WrittenFileRoundTripsByteForByte) {
    const std::string stored = std::string(QV_FIXTURES_DIR) + "/registry/main-settings.reg";
    const std::string written = std::string(QV_FIXTURES_DIR) + "/registry/main-settings-fresh.reg";
    TTempDir dir;
    const std::string file = dir.Write("registry.reg", ReadAllBytes(stored));
    const std::string fresh = dir / "fresh.reg";
    TMainSettings s;
    ASSERT_TRUE(Read(file, s).Ok);
    // The lists take their capacities from the record just read and are then filled from its
    // stored strings; left empty, they would give the fresh store no recent entries.
    TRecent projects(s.MaxRecentProjects), files(s.MaxRecentFiles);
    projects.Restore(s.RecentProjects);
    files.Restore(s.RecentFiles);
    // The first target already holds every value, while the second starts without a file, so the
    // write has to create the key there. InstallDir is not among the written values, one reason
    // why the fresh store is compared with a file of its own.
    for (const std::string& target : {file, fresh}) {
        TRegistry reg(target);
        ASSERT_TRUE(WriteMainSettings(reg, s, projects, files));
    }
    EXPECT_EQ(ReadAllBytes(file), ReadAllBytes(stored));
    EXPECT_EQ(ReadAllBytes(fresh), ReadAllBytes(written));
}
