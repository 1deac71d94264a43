/*
 * Checks the steps from launch to usable settings: whether a process starts, hands its file over
 * or exits, which file an argument means, how a path is classed by extension, and how the first
 * start fills the settings store. The Installation tests lay out a small installation in a
 * temporary folder and run EnsureFirstStartSettings or AddMissingTemplates on a store file. They
 * then read that file through a separate TRegistry, so they see what was really saved and not what
 * the first object holds.
 */
#include "StartUp.h"
#include "Installation.h"
#include "MainSettings.h"
#include "Path.h"
#include "Registry.h"
#include "TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>

using TState = TInstanceLock::TState;

// The inputs count in order. A failed lock ends the start and an acquired one starts normally,
// whatever the rest says. Only when another instance holds the lock do the others matter:
// permission for several instances, a missing key or a handle of 0 each lead to a normal start,
// and otherwise an argument decides between HandOff and Exit.
TEST(StartUp, DecisionTable) {
    struct TCase {
        TState lock;
        bool keyOpened;
        int32_t handle;
        bool allow;
        bool args;
        TStartAction expected;
    } cases[] = {
        {TState::Failed, true, 5, false, true, TStartAction::StartUpFail},
        {TState::Acquired, true, 5, false, true, TStartAction::NormalStart},
        {TState::AlreadyExists, true, 5, false, true, TStartAction::HandOff},
        {TState::AlreadyExists, true, 5, false, false, TStartAction::Exit},
        {TState::AlreadyExists, true, 5, true, true, TStartAction::NormalStart},
        {TState::AlreadyExists, true, 5, true, false, TStartAction::NormalStart},
        {TState::AlreadyExists, true, 0, false, true, TStartAction::NormalStart},
        {TState::AlreadyExists, false, 0, false, true, TStartAction::NormalStart},
    };
    // On a failure the inputs are printed without gaps, in the order of the arguments.
    for (const TCase& c : cases)
        EXPECT_EQ(DecideStart(c.lock, c.keyOpened, c.handle, c.allow, c.args), c.expected)
            << static_cast<int>(c.lock) << c.keyOpened << c.handle << c.allow << c.args;
}

TEST(StartUp, HandOffPathIsMadeAbsoluteBySender) {
    EXPECT_EQ(HandOffPath("src/a.c", "/home/u/work"), "/home/u/work/src/a.c");
    // The ".." is folded into the result: it takes away "work" and leaves "/home/u/b.c".
    EXPECT_EQ(HandOffPath("../b.c", "/home/u/work"), "/home/u/b.c");
    EXPECT_EQ(HandOffPath("/abs/c.c", "/home/u/work"), "/abs/c.c");
    // A backslash is a letter of a name here.
    EXPECT_EQ(HandOffPath("src\\a.c", "/home/u/work"), "/home/u/work/src\\a.c");
}

TEST(StartUp, CommandLineArgumentKeepsItsOwnFolder) {
    TTempDir dir;
    // The same name exists in both folders, so a lookup in the wrong one gives a different path
    // and is noticed.
    dir.Write("work/x.c", "int x;\n");
    dir.Write("other/x.c", "int y;\n");
    // Written before a.c, so that the first match of the wildcard can't simply be the file made
    // first.
    dir.Write("other/b.c", "");
    dir.Write("other/a.c", "");
    dir.Write("other/sub/z.c", "");
    dir.Write("work/a\\b.c", "");
    std::string work = dir / "work";
    EXPECT_EQ(CommandLinePath("a\\b.c", work), dir / "work/a\\b.c");
    EXPECT_EQ(CommandLinePath(dir / "other/x.c", work), dir / "other/x.c");
    EXPECT_EQ(CommandLinePath("x.c", work), dir / "work/x.c");
    EXPECT_EQ(CommandLinePath("../other/b.c", work), dir / "other/b.c");
    // A wildcard gives its first match; a name that matches nothing, or a folder, is skipped.
    EXPECT_EQ(CommandLinePath("../other/*.c", work), dir / "other/a.c");
    EXPECT_EQ(CommandLinePath("*.h", work), "");
    EXPECT_EQ(CommandLinePath("missing.c", work), "");
    // The folder exists, so this shows that being found is not enough: the result has to be a
    // file.
    EXPECT_EQ(CommandLinePath("../other/sub", work), "");
    // An empty argument must not turn into the working folder itself.
    EXPECT_EQ(CommandLinePath("", work), "");
}

TEST(StartUp, OpenKindByExtensionWithoutCase) {
    EXPECT_EQ(OpenKindOf("/p/a.qvp"), TOpenKind::Project);
    EXPECT_EQ(OpenKindOf("/p/A.QVP"), TOpenKind::Project);
    EXPECT_EQ(OpenKindOf("/p/g.QvPg"), TOpenKind::ProjectGroup);
    // Only the last extension counts; a name without one, as below, is a source file too.
    EXPECT_EQ(OpenKindOf("/p/a.qvp.c"), TOpenKind::SourceFile);
    EXPECT_EQ(OpenKindOf("/p/Makefile"), TOpenKind::SourceFile);
}

namespace {
// Lays out the least an installation needs here: the default settings and a temp folder. The name
// may contain slashes, as missing parents are created. Use a name once per TTempDir, because
// copy_file throws when the target is already there.
std::string Installed(const TTempDir& dir, const std::string& name) {
    std::string folder = dir / name;
    std::filesystem::create_directories(folder + "/temp");
    std::filesystem::copy_file(std::string(QV_DATA_DIR) + "/settings.reg", folder + "/settings.reg");
    return folder;
}
// Reads InstallDir through a TRegistry of its own. The two texts in angle brackets keep a missing
// key apart from a missing or unreadable value, and neither can be taken for a folder.
std::string StoredInstallDir(const std::string& store) {
    TRegistry reg(store);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(SettingsKey, false))
        return "<no key>";
    return reg.ReadString("InstallDir").value_or("<unreadable>");
}
} // namespace

TEST(Installation, FirstStartImportsDefaultsAndRecordsTheFolder) {
    TTempDir dir;
    std::string install = Installed(dir, "share/quarvel");
    std::string store = dir / "registry.reg";
    TRegistry reg(store);
    TInstallResult r = EnsureFirstStartSettings(reg, install, dir / "user");
    EXPECT_TRUE(r.FirstStart);
    EXPECT_TRUE(r.Ok) << r.Error;
    // reg is still alive here, so the folder must have been saved by the time
    // EnsureFirstStartSettings returned.
    EXPECT_EQ(StoredInstallDir(store), install);
    TMainSettings s;
    TRegistry again(store);
    EXPECT_TRUE(ReadMainSettings(again, s).Ok);

    // Later starts leave the store alone, whatever the installation holds.
    std::string before = ReadAllBytes(store);
    TRegistry later(store);
    // This folder was never created: with the settings in place, the call must neither import from
    // it nor record it.
    TInstallResult second = EnsureFirstStartSettings(later, dir / "elsewhere", dir / "user");
    EXPECT_FALSE(second.FirstStart);
    EXPECT_EQ(ReadAllBytes(store), before);
}

TEST(Installation, ReadOnlyInstallationIsCopiedForTheUser) {
    TTempDir dir;
    std::string install = Installed(dir, "ro/quarvel");
    dir.Write("ro/quarvel/lang/English.ini", "[msg_info]\n");
    MakeReadOnly(install + "/temp");
    MakeReadOnly(install);
    std::string store = dir / "registry.reg";
    TRegistry reg(store);
    TInstallResult r = EnsureFirstStartSettings(reg, install, dir / "user/quarvel");
    // The rights come back before the first ASSERT, which could leave the test early with folders
    // that can't be removed. The outer folder goes first, since temp is reached through it.
    std::filesystem::permissions(install, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::permissions(install + "/temp", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(r.Ok) << r.Error;
    // The recorded folder is the user's copy and not the installation it was made from.
    EXPECT_EQ(StoredInstallDir(store), dir / "user/quarvel");
    EXPECT_TRUE(std::filesystem::exists(dir / "user/quarvel/lang/English.ini"));
    // The source folder was read-only, so the copy must not take over its rights.
    EXPECT_TRUE(IsWritablePath(dir / "user/quarvel/temp"));
}

TEST(Installation, MissingDefaultsFileIsReportedAndLeavesNoKey) {
    TTempDir dir;
    std::string store = dir / "registry.reg";
    TRegistry reg(store);
    TInstallResult r = EnsureFirstStartSettings(reg, dir / "nothing-installed", dir / "user");
    EXPECT_TRUE(r.FirstStart);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.empty());
    // A key left behind would make the store look set up although no defaults were imported.
    EXPECT_EQ(StoredInstallDir(store), "<no key>");
}

TEST(Installation, AnOlderUserCopyGainsTheTemplates) {
    TTempDir dir;
    std::string install = Installed(dir, "share/quarvel");
    dir.Write("share/quarvel/templates/a.cpt", "<ProjectType name=\"A\" tab=\"T\">\n");
    dir.Write("share/quarvel/libprintlink.so", "print library");
    dir.Write("user/quarvel/config/GCC.cfg", "mine");
    // Written by hand so that InstallDir already names the user's copy, which is where
    // AddMissingTemplates has to put the files; the installation passed to it is only the source.
    std::string store = dir.Write("registry.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\r\n"
                                                  "\"InstallDir\"=\"" +
                                                      dir / "user/quarvel" + "\"\r\n");
    TRegistry reg(store);
    AddMissingTemplates(reg, install);
    EXPECT_TRUE(std::filesystem::exists(dir / "user/quarvel/templates/a.cpt"));
    EXPECT_EQ(ReadAllBytes(dir / "user/quarvel/libprintlink.so"), "print library");
    EXPECT_EQ(ReadAllBytes(dir / "user/quarvel/config/GCC.cfg"), "mine");
    // A copy that has templates keeps its own.
    dir.Write("share/quarvel/templates/b.cpt", "<ProjectType name=\"B\" tab=\"T\">\n");
    // The first call has created the templates folder, so this one adds nothing: the choice is
    // made for the folder as a whole, not file by file.
    AddMissingTemplates(reg, install);
    EXPECT_FALSE(std::filesystem::exists(dir / "user/quarvel/templates/b.cpt"));
}
