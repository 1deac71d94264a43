/*
 * Checks a registry kept in a REGEDIT4 text file, from parsing and writing the text up to several
 * handles sharing one file. A handle reads the file when it opens a key, holds its own changes in
 * memory and merges them into the file on Flush, CloseKey or destruction. Tests therefore write
 * through one handle, close it, and then read through a second one or compare the raw bytes. The
 * last tests count file reads and depend on file times, so their order of writing a file, waiting
 * and opening handles matters.
 */
#include "Registry.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// The leading backslash makes the path start at the root key. Without it OpenKey would look below
// the key that is already open, and the tests that open this path again on the same handle would
// land somewhere else.
const char* const settingsKey = "\\SOFTWARE\\Quarvel\\4";

// The tests use these files as read-only stores and as import sources. Anything a test writes goes
// into a TTempDir instead, so the fixtures stay the same from run to run.
std::string FixtureFile(const std::string& name) {
    return std::string(QV_FIXTURES_DIR) + "/registry/" + name;
}

// A handle on HKEY_LOCAL_MACHINE over a store file.
struct TMachineRegistry : TRegistry {
    // The root is chosen once here, so that paths such as "\\A" resolve below HKEY_LOCAL_MACHINE.
    // The files name that root in full inside their brackets, while CurrentPath leaves it out.
    explicit TMachineRegistry(const std::string& file) : TRegistry(file) { SetRootKey(HKEY_LOCAL_MACHINE); }
};

} // namespace

TEST(RegistryTest, ReadsEveryFormOfTheFileFormat) {
    TMachineRegistry reg(FixtureFile("settings.reg"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(settingsKey)) << reg.LastError();
    EXPECT_EQ(reg.ReadString("InstallDir"), "/usr/share/quarvel");
    // The backslashes here belong to the C++ literal: the value itself is -x "quoted arg" C:\dir\,
    // with a backslash as its last character, right before the closing quote in the file.
    EXPECT_EQ(reg.ReadString("Parameters"), "-x \"quoted arg\" C:\\dir\\");
    EXPECT_EQ(reg.ReadString("Greeting"), "Hi\tthere, \xc3\xa9t\xc3\xa9"); // hex(1) over two lines
    EXPECT_EQ(reg.ReadString(""), "default text");                         // "@="
    EXPECT_EQ(reg.ReadInteger("MaxRecentFiles"), 10);
    EXPECT_EQ(reg.ReadInteger("MainWndHandle"), -1);
    // ElementsAre also checks the order, so names must come back in a fixed order and not sorted.
    // The default value is listed like the others, under an empty name.
    EXPECT_THAT(reg.GetValueNames(),
                testing::ElementsAre("InstallDir", "MaxRecentFiles", "MainWndHandle", "Parameters", "Greeting", ""));
    EXPECT_THAT(reg.GetKeyNames(), testing::ElementsAre("Docking"));
    EXPECT_TRUE(reg.KeyExists("Docking")); // only implied by its sub-key
    EXPECT_TRUE(reg.KeyExists("Docking\\Watch"));
    // "Dock" is the beginning of "Docking". A search that compared plain text prefixes instead of
    // whole path parts would wrongly find it.
    EXPECT_FALSE(reg.KeyExists("Dock"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Other")); // under the other root
}

TEST(RegistryTest, ValueKindsAndAbsentValues) {
    TTempDir dir;
    TMachineRegistry reg(dir / "registry.reg");
    ASSERT_TRUE(reg.OpenKey(settingsKey, true)) << reg.LastError();
    ASSERT_TRUE(reg.WriteString("Language", "English"));
    ASSERT_TRUE(reg.WriteInteger("MaxRecentFiles", 10));
    ASSERT_TRUE(reg.WriteBool("AutoSave", true));
    // A value that is neither 0 nor 1, for the check below that ReadBool takes it as true.
    ASSERT_TRUE(reg.WriteInteger("Flags", -2));

    // An absent string reads as empty; an absent integer or flag fails.
    EXPECT_EQ(reg.ReadString("Parameters"), "");
    EXPECT_EQ(reg.ReadInteger("MaxRecentProjects"), std::nullopt);
    // The message must name the value that was asked for, since the nullopt result alone does not
    // say which read failed.
    EXPECT_THAT(reg.LastError(), testing::HasSubstr("MaxRecentProjects"));
    EXPECT_EQ(reg.ReadBool("BeepWhenDone"), std::nullopt);
    // A value of the other kind fails, whichever way round.
    EXPECT_EQ(reg.ReadString("MaxRecentFiles"), std::nullopt);
    EXPECT_EQ(reg.ReadInteger("Language"), std::nullopt);
    EXPECT_EQ(reg.ReadBool("Language"), std::nullopt);
    // Flags: nonzero is true.
    EXPECT_EQ(reg.ReadBool("AutoSave"), true);
    EXPECT_EQ(reg.ReadBool("Flags"), true);
    ASSERT_TRUE(reg.WriteBool("AutoSave", false));
    EXPECT_EQ(reg.ReadBool("AutoSave"), false);
    // A flag is stored as an integer, so false reads back as 0 through ReadInteger.
    EXPECT_EQ(reg.ReadInteger("AutoSave"), 0);
    // Rewriting a value with another kind replaces it.
    ASSERT_TRUE(reg.WriteString("MaxRecentFiles", "ten"));
    // The name now holds a string, so the integer 10 written earlier is gone and ReadInteger fails
    // as for any value of the other kind.
    EXPECT_EQ(reg.GetDataType("MaxRecentFiles"), TRegDataType::String);
    EXPECT_EQ(reg.ReadInteger("MaxRecentFiles"), std::nullopt);

    // The value was written as "Language", so deletion ignores case too. The second deletion
    // further down fails because nothing is left to delete.
    EXPECT_TRUE(reg.DeleteValue("language"));
    EXPECT_FALSE(reg.ValueExists("Language"));
    EXPECT_FALSE(reg.DeleteValue("Language"));
    EXPECT_TRUE(reg.CloseKey()) << reg.LastError();

    // Without an open key every value operation fails.
    EXPECT_EQ(reg.ReadString("Language"), std::nullopt);
    EXPECT_FALSE(reg.WriteString("Language", "x"));
}

TEST(RegistryTest, StringsRoundTripThroughTheFile) {
    // Each text is stored under "Text" plus its index, and the byte checks below name Text2, Text3
    // and Text5. New texts belong at the end, or those checks would look at other entries.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "say \"hi\"",
        "C:\\dir\\",
        "\\\"",
        "line one\r\nline two\r\n",
        "tab\there",
        "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
        std::string(300, 'x') + "\n", // a long hex(1) value, wrapped over lines
        "  blanks kept  ",
        "; not a comment",
        "[not a key]",
    };
    TTempDir dir;
    std::string file = dir / "registry.reg";
    {
        // The writer lives in a block of its own, so that the reader gets everything from the file
        // and nothing from the memory of the handle that wrote it.
        TMachineRegistry writer(file);
        ASSERT_TRUE(writer.OpenKey(settingsKey, true));
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(writer.WriteString("Text" + std::to_string(i), texts[i]));
        // Names are quoted in the file just as texts are, so a quote or a backslash inside a name
        // needs the same escaping.
        ASSERT_TRUE(writer.WriteString("Quote\"and\\slash", "name escapes"));
        ASSERT_TRUE(writer.CloseKey()) << writer.LastError();
    }
    TMachineRegistry reader(file);
    ASSERT_TRUE(reader.OpenKeyReadOnly(settingsKey)) << reader.LastError();
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reader.ReadString("Text" + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(reader.ReadString("Quote\"and\\slash"), "name escapes");

    std::string bytes = ReadAllBytes(file);
    // Reading back correctly could hide a matching error in writer and reader, so the bytes are
    // checked as well. In the file this line is "Text2"="say \"hi\"", with each inner quote
    // escaped by a backslash.
    EXPECT_THAT(bytes, testing::HasSubstr("\"Text2\"=\"say \\\"hi\\\"\"\n"));
    EXPECT_THAT(bytes, testing::HasSubstr("\"Text3\"=\"C:\\\\dir\\\\\"\n"));
    // A text with line breaks cannot stand between quotes on one line, so it is written as bytes:
    // the 0d,0a at the end of this piece is the first \r\n of the text.
    EXPECT_THAT(bytes, testing::HasSubstr("\"Text5\"=hex(1):6c,69,6e,65,20,6f,6e,65,0d,0a,"));
    // The carriage returns of Text5 are held as hex digits, and the lines of the file end in \n
    // alone, so no raw \r may occur.
    EXPECT_THAT(bytes, testing::Not(testing::HasSubstr("\r")));
}

TEST(RegistryTest, WritesTheRegFormat) {
    TTempDir dir;
    std::string file = dir / "registry.reg";
    TMachineRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(settingsKey, true));
    ASSERT_TRUE(reg.WriteString("InstallDir", "/usr/share/quarvel"));
    ASSERT_TRUE(reg.WriteInteger("MaxRecentFiles", 10));
    // A dword is the 32-bit two's complement pattern of the signed integer, so -1 must come out as
    // ffffffff.
    ASSERT_TRUE(reg.WriteInteger("MainWndHandle", -1));
    ASSERT_TRUE(reg.WriteString("", "default"));
    // The line break forces the hex form. "a\nb" becomes 61,0a,62 and a closing 00, which ends the
    // string and is not part of the text.
    ASSERT_TRUE(reg.WriteString("Two", "a\nb"));
    // This creates two levels in one call and moves the handle to the new key. The values written
    // before under the settings key stay pending and must still reach the file at CloseKey.
    ASSERT_TRUE(reg.OpenKey("Docking\\Watch", true));
    ASSERT_TRUE(reg.CloseKey());
    // Compares the whole file: the header and a blank line, then each key with its values in the
    // order of writing and a blank line after it. Docking gets no section of its own because the
    // path of Watch already implies it.
    EXPECT_EQ(ReadAllBytes(file), "REGEDIT4\n"
                                  "\n"
                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n"
                                  "\"InstallDir\"=\"/usr/share/quarvel\"\n"
                                  "\"MaxRecentFiles\"=dword:0000000a\n"
                                  "\"MainWndHandle\"=dword:ffffffff\n"
                                  "@=\"default\"\n"
                                  "\"Two\"=hex(1):61,0a,62,00\n"
                                  "\n"
                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4\\Docking\\Watch]\n"
                                  "\n");
}

TEST(RegistryTest, NamesAndPathsIgnoreCaseAndKeepTheFirstSpelling) {
    TTempDir dir;
    std::string file = dir / "registry.reg";
    TMachineRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(settingsKey, true));
    ASSERT_TRUE(reg.WriteString("FIFFileTypes", "*.c"));
    EXPECT_EQ(reg.ReadString("FIFFiletypes"), "*.c");
    // Another spelling of the same name replaces the text but leaves the name as it was first
    // written, so the list still holds a single entry.
    ASSERT_TRUE(reg.WriteString("fiffiletypes", "*.h"));
    EXPECT_THAT(reg.GetValueNames(), testing::ElementsAre("FIFFileTypes"));
    ASSERT_TRUE(reg.OpenKey("\\software\\QUARVEL\\4\\Editor", true));
    // Parts that exist already are reported in their stored spelling, not the one passed to
    // OpenKey. Editor is new and keeps the spelling given here.
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Quarvel\\4\\Editor");
    ASSERT_TRUE(reg.CloseKey());

    std::string bytes = ReadAllBytes(file);
    EXPECT_THAT(bytes, testing::HasSubstr("\"FIFFileTypes\"=\"*.h\""));
    EXPECT_THAT(bytes, testing::HasSubstr("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4\\Editor]"));

    // A file whose keys disagree in case reads as one key, spelt as first written.
    TTempDir other;
    // Both the root name and the path of the second section differ in case from the first, and so
    // does the value name. Loading must fold sections and values together just as writing does.
    std::string mixed = other.Write("mixed.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\A]\n\"x\"=\"1\"\n"
                                                 "[hkey_local_machine\\SOFTWARE\\a]\n\"X\"=\"2\"\n");
    TMachineRegistry readMixed(mixed);
    ASSERT_TRUE(readMixed.OpenKeyReadOnly("\\SOFTWARE\\A"));
    EXPECT_EQ(readMixed.CurrentPath(), "Software\\A");
    // The two sections are read in order, so "X"="2" replaces "x"="1" under the first name, and
    // the count below is 1.
    EXPECT_EQ(readMixed.ReadString("x"), "2");
    EXPECT_EQ(readMixed.GetValueNames().size(), 1u);
}

TEST(RegistryTest, OpenKeyPathsAndCreation) {
    TTempDir dir;
    TMachineRegistry reg(dir / "registry.reg");
    // With false as its second argument OpenKey does not create the key. It fails and leaves the
    // handle without an open key.
    EXPECT_FALSE(reg.OpenKey(settingsKey, false)); // empty store: absent
    EXPECT_THAT(reg.LastError(), testing::HasSubstr("does not exist"));
    EXPECT_FALSE(reg.HasCurrentKey());
    ASSERT_TRUE(reg.OpenKey(settingsKey, true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Quarvel\\4");
    ASSERT_TRUE(reg.OpenKey("Debug", true)); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Quarvel\\4\\Debug");
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Quarvel\\4\\Debug"); // a failed open keeps the open key
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Quarvel\\4\\", false)); // from the root; a trailing '\' is dropped
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Quarvel\\4");
    // The C++ literal stands for a\\b, which has nothing between its two backslashes. It is
    // refused even though creating was allowed.
    EXPECT_FALSE(reg.OpenKey("a\\\\b", true)); // an empty part
    // A lone backslash names the root itself, which cannot be opened as a key here.
    EXPECT_FALSE(reg.OpenKey("\\", true));
    EXPECT_FALSE(reg.SetRootKey("HKEY_NOWHERE"));
    // Changing the root drops the open key, since its path belonged to the old root. An unknown
    // root name, as in the line before, is refused.
    EXPECT_TRUE(reg.SetRootKey(HKEY_CURRENT_USER));
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_FALSE(reg.KeyExists(settingsKey)); // another root
}

TEST(RegistryTest, DeleteKeyRemovesSubKeysAndKeepsTheParent) {
    TTempDir dir;
    std::string file = dir.Write("registry.reg", "REGEDIT4\n\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4\\Docking\\Watch]\n"
                                                 "\"Visible\"=dword:00000001\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4\\Docking\\Watch\\Deep]\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4\\Docking\\Locals]\n");
    TMachineRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Quarvel\\4\\Docking", false));
    // The sub-keys come in the order of the file, not sorted. Deep is missing from the list
    // because it lies one level further down, below Watch.
    EXPECT_THAT(reg.GetKeyNames(), testing::ElementsAre("Watch", "Locals"));
    // The lower-case name finds Watch, and Deep goes with it. If Deep stayed in the store, its
    // path would bring Watch back.
    ASSERT_TRUE(reg.DeleteKey("watch"));
    EXPECT_FALSE(reg.KeyExists("Watch\\Deep"));
    EXPECT_THAT(reg.GetKeyNames(), testing::ElementsAre("Locals"));
    ASSERT_TRUE(reg.DeleteKey("Locals"));
    EXPECT_FALSE(reg.DeleteKey("Locals"));
    ASSERT_TRUE(reg.CloseKey());
    // Docking existed only through its sub-keys; deleting them leaves it in place.
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Quarvel\\4\\Docking"));
    // Docking now has a line of its own. Without that line nothing in the file would mention the
    // key any more, and it would be gone at the next load.
    EXPECT_EQ(ReadAllBytes(file), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4\\Docking]\n\n");
}

TEST(RegistryTest, DamagedFilesAreReportedWithFileAndLine) {
    struct TCase {
        const char* text;
        int line;
        const char* what;
    };
    // Each text is sound up to one fault, so the reported line can belong to nothing else. The
    // dword rows have nine digits, none, and a character that is not a hex digit. The last two
    // rows hold the deletion forms "[-key]" and "name=-", which have a meaning in an import but
    // not in a store.
    const TCase cases[] = {
        {"[HKEY_LOCAL_MACHINE\\A]\n", 1, "REGEDIT4"},
        {"REGEDIT4\n\"x\"=\"1\"\n", 2, "outside a key"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", 2, "closing ']'"},
        {"REGEDIT4\n[HKEY_NOWHERE\\A]\n", 2, "invalid key path"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE]\n", 2, "invalid key path"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 2, "invalid key path"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"open\n", 3, "closing quote"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\\tb\"\n", 3, "invalid escape"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\" b\n", 3, "after the closing quote"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"\n", 3, "without '='"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n", 3, "dword"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:\n", 3, "dword"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:12g4\n", 3, "dword"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(2):41,00\n", 3, "unsupported value kind"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(1):41,4g,00\n", 3, "invalid byte"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(1):41,\\\n", 3, "past the end"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\nx=1\n", 3, "neither a key nor a value"},
        {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n", 2, "only an imported file"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=-\n", 3, "only an imported file"},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        // The same file name is written over for every row, and a new handle reads it, so no state
        // is carried from one row to the next.
        std::string file = dir.Write("damaged.reg", c.text);
        TMachineRegistry reg(file);
        // Refresh loads the file without opening a key, so the result depends on parsing alone.
        EXPECT_FALSE(reg.Refresh()) << c.text;
        // The prefix is the file name, the line and a blank. For the value outside a key, for
        // example, the message starts with the path followed by ":2: ".
        EXPECT_THAT(reg.LastError(), testing::StartsWith(file + ":" + std::to_string(c.line) + ": ")) << c.text;
        EXPECT_THAT(reg.LastError(), testing::HasSubstr(c.what)) << c.text;
    }
}

TEST(RegistryTest, AcceptedOddities) {
    TTempDir dir;
    // The store also accepts Windows line ends, blanks around the header, keys and values, and
    // comment lines. "DWORD:A" has its kind in capitals and a single digit, and gives 10;
    // "hex(1):" without any bytes gives an empty string.
    std::string file = dir.Write("registry.reg", "\r\n  REGEDIT4  \r\n; comment\r\n\r\n"
                                                 "[HKEY_LOCAL_MACHINE\\A]  \r\n"
                                                 "  \"x\" = \"1\"  \r\n"
                                                 "\"n\"=DWORD:A\r\n"
                                                 "\"h\"=hex(1):\r\n"
                                                 "\"z\"=hex(1):41,00,42,00\r\n");
    TMachineRegistry reg(file);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\A")) << reg.LastError();
    EXPECT_EQ(reg.ReadString("x"), "1");
    EXPECT_EQ(reg.ReadInteger("n"), 10);
    EXPECT_EQ(reg.ReadString("h"), "");
    EXPECT_EQ(reg.ReadString("z"), "A");     // a string ends at its first NUL
    // The file itself can be written here. The refusal comes from the way the key was opened, and
    // the message must say so.
    EXPECT_FALSE(reg.WriteString("x", "2")); // opened for reading
    EXPECT_THAT(reg.LastError(), testing::HasSubstr("reading only"));

    // A store file without any line is an empty store.
    std::string empty = dir.Write("empty.reg", "");
    TMachineRegistry emptyReg(empty);
    EXPECT_TRUE(emptyReg.Refresh());
    EXPECT_FALSE(emptyReg.KeyExists("\\A"));
}

TEST(RegistryTest, ADamagedStoreIsNeverWrittenOver) {
    TTempDir dir;
    const std::string damaged = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n\"x\"=junk\n";
    std::string file = dir / "registry.reg";

    // A handle that opened the key while the file was sound, flushing after it was damaged.
    TMachineRegistry early(file);
    // Opening and closing first puts a sound file on disk. The key is then opened again and a
    // change left pending, so that the damage below falls between the open and the flush.
    ASSERT_TRUE(early.OpenKey(settingsKey, true));
    ASSERT_TRUE(early.CloseKey());
    ASSERT_TRUE(early.OpenKey(settingsKey, false));
    ASSERT_TRUE(early.WriteString("Language", "English"));
    dir.Write("registry.reg", damaged);
    // The flush must notice the new content and load it before merging. Writing from the copy in
    // memory would replace a file that somebody could still repair by hand.
    EXPECT_FALSE(early.Flush());
    EXPECT_THAT(early.LastError(), testing::StartsWith(file + ":3: "));

    // A handle that meets the damage at its first look must refuse as well: opening with creation,
    // creating a key, writing and importing all fail, and none may start over from an empty store.
    TMachineRegistry late(file);
    EXPECT_FALSE(late.OpenKey(settingsKey, true));
    EXPECT_THAT(late.LastError(), testing::StartsWith(file + ":3: "));
    EXPECT_FALSE(late.CreateKey(settingsKey));
    EXPECT_FALSE(late.WriteString("Language", "English"));
    EXPECT_FALSE(late.ImportRegFile(FixtureFile("settings.reg")));
    // The change to "Language" is still pending after the failed flush, so closing tries to write
    // it again and fails too.
    EXPECT_FALSE(early.CloseKey());
    // The comparison is by bytes, so even a rewrite with the same meaning would be noticed.
    EXPECT_EQ(ReadAllBytes(file), damaged);

    // An unreadable store (here a folder) is refused the same way.
    std::string folder = dir / "folder.reg";
    // The path exists but cannot be read as a file. That must not be taken for a missing store,
    // which would count as empty and be created.
    std::filesystem::create_directory(folder);
    TMachineRegistry unreadable(folder);
    EXPECT_FALSE(unreadable.OpenKey(settingsKey, true));
    EXPECT_THAT(unreadable.LastError(), testing::HasSubstr("cannot read"));
}

TEST(RegistryTest, FullAccessNeedsAWritableStore) {
    TTempDir dir;
    std::string file = dir.Write("registry.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n\"a\"=\"1\"\n");
    MakeReadOnly(file);
    const std::string before = ReadAllBytes(file);
    TMachineRegistry reg(file);
    // Full access is checked when the key is opened, so the caller learns at once that nothing can
    // be saved, not at a later flush. Opening for reading still works below.
    EXPECT_FALSE(reg.OpenKey(settingsKey, false));
    EXPECT_THAT(reg.LastError(), testing::HasSubstr("cannot be written"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(settingsKey));
    EXPECT_EQ(reg.ReadString("a"), "1");
    // An import writes to the store file, so it is refused as well, and the file must keep its
    // bytes.
    EXPECT_FALSE(reg.ImportRegFile(FixtureFile("settings.reg")));
    EXPECT_EQ(ReadAllBytes(file), before);
}

TEST(RegistryTest, TwoHandlesKeepEachOthersChanges) {
    TTempDir dir;
    std::string file = dir / "registry.reg";
    // Both handles read the store before either has written to it, so neither sees the other's
    // values in memory. What survives depends on how each flush merges.
    TMachineRegistry first(file), second(file);
    ASSERT_TRUE(first.OpenKey(settingsKey, true));
    ASSERT_TRUE(second.OpenKey(settingsKey, true));
    ASSERT_TRUE(first.WriteString("Language", "English"));
    ASSERT_TRUE(first.WriteInteger("Shared", 1));
    ASSERT_TRUE(second.WriteInteger("MaxRecentFiles", 10));
    ASSERT_TRUE(second.WriteInteger("Shared", 2));
    // The first flush writes Language and Shared=1. The second loads that result and puts its own
    // MaxRecentFiles and Shared=2 on top. If it wrote out its own older copy instead, Language
    // would be lost.
    ASSERT_TRUE(first.CloseKey()) << first.LastError();
    ASSERT_TRUE(second.CloseKey()) << second.LastError();
    {
        TMachineRegistry reader(file);
        ASSERT_TRUE(reader.OpenKeyReadOnly(settingsKey));
        EXPECT_EQ(reader.ReadString("Language"), "English");
        EXPECT_EQ(reader.ReadInteger("MaxRecentFiles"), 10);
        EXPECT_EQ(reader.ReadInteger("Shared"), 2); // the later flush wins
    }
    {
        // A third handle deletes a value and a key the others never touched again.
        TMachineRegistry third(file);
        ASSERT_TRUE(third.OpenKey(settingsKey, false));
        ASSERT_TRUE(third.OpenKey("Editor", true));
        // Opening Editor moved the handle there, so it has to return to the settings key before it
        // can delete a value of that key.
        ASSERT_TRUE(third.OpenKey(settingsKey, false));
        ASSERT_TRUE(third.DeleteValue("Language"));
    } // flushed by the destructor

    TMachineRegistry reader(file);
    ASSERT_TRUE(reader.OpenKeyReadOnly(settingsKey));
    EXPECT_EQ(reader.ReadString("Language"), "");
    EXPECT_FALSE(reader.ValueExists("Language"));
    EXPECT_EQ(reader.ReadInteger("MaxRecentFiles"), 10);
    EXPECT_TRUE(reader.KeyExists("Editor"));

    // Refresh shows another handle's flushed change under this handle's own pending one.
    ASSERT_TRUE(first.OpenKey(settingsKey, false));
    ASSERT_TRUE(first.WriteInteger("Mine", 7));
    {
        TMachineRegistry other(file);
        ASSERT_TRUE(other.OpenKey(settingsKey, false));
        ASSERT_TRUE(other.WriteInteger("Theirs", 8));
    }
    // Refresh loads the file again and then puts the pending changes back on top, so Mine is kept
    // though no flush has written it yet.
    ASSERT_TRUE(first.Refresh());
    EXPECT_EQ(first.ReadInteger("Mine"), 7);
    EXPECT_EQ(first.ReadInteger("Theirs"), 8);
}

TEST(RegistryTest, FlushCreatesTheStoreFolder) {
    TTempDir dir;
    // Neither "config" nor "quarvel" exists yet, so the flush has to create both levels before it
    // can write the file.
    std::string file = dir / "config/quarvel/registry.reg";
    TMachineRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(settingsKey, true)) << reg.LastError();
    ASSERT_TRUE(reg.WriteString("InstallDir", "/opt/q"));
    ASSERT_TRUE(reg.Flush()) << reg.LastError();
    EXPECT_TRUE(std::filesystem::is_regular_file(file));

    // A store below a read-only folder cannot be opened with full access.
    std::string locked = dir / "locked";
    std::filesystem::create_directory(locked);
    MakeReadOnly(locked);
    // The folder "sub" does not exist and could not be created inside the locked one. OpenKey must
    // find that out by itself, before any flush is tried.
    TMachineRegistry refused(locked + "/sub/registry.reg");
    EXPECT_FALSE(refused.OpenKey(settingsKey, true));
}

TEST(RegistryTest, ImportMergesAWholeFile) {
    TTempDir dir;
    std::string file = dir.Write("registry.reg", "REGEDIT4\n\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n"
                                                 "\"Language\"=\"German\"\n"
                                                 "\"Keep\"=\"me\"\n"
                                                 "\"Drop\"=\"me\"\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n"
                                                 "\"x\"=\"1\"\n");
    // The import deletes a whole key, deletes one value, replaces another and adds new ones, with
    // Windows line ends. "Keep" is not mentioned, so it must survive the merge.
    std::string import = dir.Write("import.reg", "REGEDIT4\r\n\r\n"
                                                 "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\r\n"
                                                 "\"Language\"=\"English\"\r\n"
                                                 "\"Drop\"=-\r\n"
                                                 "\"MaxRecentFiles\"=dword:0000000a\r\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4\\Docking\\Watch]\r\n");
    TMachineRegistry reg(file);
    ASSERT_TRUE(reg.ImportRegFile(import)) << reg.LastError();
    // The importing handle is still alive and no Flush or CloseKey was called. This second handle
    // finds the changes, so the import itself wrote them to the file.
    TMachineRegistry reader(file);
    ASSERT_TRUE(reader.OpenKeyReadOnly(settingsKey));
    EXPECT_EQ(reader.ReadString("Language"), "English");
    EXPECT_EQ(reader.ReadString("Keep"), "me");
    EXPECT_FALSE(reader.ValueExists("Drop"));
    EXPECT_EQ(reader.ReadInteger("MaxRecentFiles"), 10);
    EXPECT_TRUE(reader.KeyExists("Docking\\Watch"));
    EXPECT_FALSE(reader.KeyExists("\\SOFTWARE\\Old"));

    // A damaged or missing import changes nothing.
    const std::string before = ReadAllBytes(file);
    EXPECT_FALSE(reg.ImportRegFile(FixtureFile("damaged.reg")));
    EXPECT_THAT(reg.LastError(), testing::EndsWith("damaged.reg:5: an unsupported value kind \"hex\""));
    EXPECT_FALSE(reg.ImportRegFile(dir / "missing.reg"));
    // The flush has nothing to write. If the failed import had left its first lines pending in the
    // handle, they would reach the file here.
    EXPECT_TRUE(reg.Flush());
    EXPECT_EQ(ReadAllBytes(file), before);
}

TEST(RegistryTest, RefusesWhatTheFileCannotHold) {
    TTempDir dir;
    TMachineRegistry reg(dir / "registry.reg");
    ASSERT_TRUE(reg.OpenKey(settingsKey, true));
    // A text with a line break can be written as bytes, but a name has no such form. The handle
    // therefore refuses names, and key paths, with control characters.
    EXPECT_FALSE(reg.WriteString("two\nlines", "x"));
    EXPECT_FALSE(reg.WriteInteger("tab\tname", 1));
    // The length 3 is needed, because a plain literal would end at the NUL and pass just "a". A
    // string ends at its first NUL when read, so this text would come back shortened.
    EXPECT_FALSE(reg.WriteString("nul", std::string("a\0b", 3)));
    EXPECT_FALSE(reg.OpenKey("bad\rkey", true));
    // The failed OpenKey left the settings key open, so this lists the values of that key and
    // shows that the refused writes left nothing behind.
    EXPECT_TRUE(reg.GetValueNames().empty());
}

TEST(RegistryTest, StorePathFollowsTheEnvironment) {
    // Restores one environment variable at the end of the test, also after a failed check, so that
    // later tests in the same process see their own environment. "had" keeps a variable that was
    // set but empty apart from one that was not set.
    struct TEnv {
        const char* name;
        std::string saved;
        bool had;
        explicit TEnv(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had)
                saved = std::getenv(n);
        }
        ~TEnv() {
            if (had)
                setenv(name, saved.c_str(), 1);
            else
                unsetenv(name);
        }
    } store("QUARVEL_REGISTRY"), config("XDG_CONFIG_HOME"), home("HOME");

    // This variable names the file itself and goes before the other two, so it has to be unset
    // before the folder rules below can be seen.
    setenv("QUARVEL_REGISTRY", "/tmp/x/store.reg", 1);
    EXPECT_EQ(RegistryStorePath(), "/tmp/x/store.reg");
    unsetenv("QUARVEL_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(RegistryStorePath(), "/cfg/quarvel/registry.reg");
    // HOME gets a known value before XDG_CONFIG_HOME is removed. The path expected next is built
    // from it.
    setenv("HOME", "/home/u", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryStorePath(), "/home/u/.config/quarvel/registry.reg");
    // A relative XDG_CONFIG_HOME is passed over, so the path falls back to HOME. Otherwise the
    // store would depend on the current folder.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(RegistryStorePath(), "/home/u/.config/quarvel/registry.reg");
}

TEST(RegistryTest, EachReadSeesTheFileAsItIsNow) {
    // Every handle reads the store file afresh, though a file read before is not parsed again: two files of the
    // same size read in turn, one changed in place behind a handle, and the same text under two names.
    TTempDir dir;
    // The values used are one character long, so the size of a file never tells one text from
    // another.
    auto text = [](const char* value) {
        return std::string("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n\"a\"=\"") + value + "\"\n";
    };
    const std::string one = dir.Write("one.reg", text("1")), two = dir.Write("two.reg", text("2"));
    auto read = [](const std::string& file) {
        TMachineRegistry reg(file);
        // An absent string reads as empty, so "?" stands for a failed read and "no key:" for a
        // failed open, and a failed comparison shows which of the two it was.
        return reg.OpenKeyReadOnly(settingsKey) ? reg.ReadString("a").value_or("?") : "no key: " + reg.LastError();
    };
    // The files are read in turn, twice. If the text of one were kept and wrongly used for the
    // other, the second round would show it even if the first did not.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(read(one), "1");
        EXPECT_EQ(read(two), "2");
    }
    TMachineRegistry held(one);
    ASSERT_TRUE(held.OpenKeyReadOnly(settingsKey));
    dir.Write("one.reg", text("3"));
    EXPECT_EQ(held.ReadString("a"), "1"); // what it read when it opened the key
    ASSERT_TRUE(held.Refresh());
    EXPECT_EQ(held.ReadString("a"), "3");
    EXPECT_EQ(read(one), "3");
    // A damaged file is reported with its own name, also when another file had its text.
    const std::string damaged = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n\"x\"=junk\n";
    // Both files hold the same text, so a remembered parse result could serve for both. Its error
    // must still carry the name of the file being read.
    const std::string first = dir.Write("first.reg", damaged), second = dir.Write("second.reg", damaged);
    EXPECT_THAT(read(first), testing::HasSubstr(first + ":3: "));
    EXPECT_THAT(read(second), testing::HasSubstr(second + ":3: "));
}

namespace {

// A store file holding one string value "a" under the settings key; the values used are all one character, so the
// files have one size.
std::string OneValueText(const std::string& value) {
    // The blank lines match what a flush writes, because a later test compares a flushed file with
    // this text byte for byte.
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n\"a\"=\"" + value + "\"\n\n";
}

uint64_t InodeOf(const std::string& file) {
    struct stat st {};
    // A failed stat gives 0, so comparing the inode before and after a change also notices a file
    // that has gone.
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Longer than the margin within which a handle does not trust a store file's times (a change in the same clock
// tick could leave them as they were): a file older than this is read once and then judged by its stamp alone.
void WaitUntilTimesAreTrusted() {
    // The read counts checked below hold only while this wait is longer than the margin. If the
    // margin is made larger, this must grow with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

} // namespace

TEST(RegistryTest, AnOpenSeesEveryChangeOfTheFile) {
    // Each case starts from a file (or none) that two handles read with changes of their own pending; then the
    // file changes behind them. Opening a key shows the new file under the opener's change; a flush writes the
    // flusher's change over the new file. Both look only after the file's new times are old enough to be trusted,
    // so that the stamp alone tells the change.
    struct TCase {
        const char* name;
        bool startsMissing;
        // An ASSERT inside one of these functions leaves that function alone and the test goes on,
        // so a failed change also shows up in the checks that follow.
        std::function<void(const std::string& file)> change;
        const char* expected; // "a" as read afterwards ("" when absent)
    };
    const TCase cases[] = {
        {"another handle writes", false,
         [](const std::string& file) {
             TMachineRegistry other(file);
             ASSERT_TRUE(other.OpenKey(settingsKey, false));
             ASSERT_TRUE(other.WriteString("a", "2"));
         },
         "2"},
        {"written in place, same size", false,
         [](const std::string& file) {
             // The same inode afterwards proves that the file was truncated and written in place.
             // A new file under the old name would be a different case, tested further down.
             const uint64_t inode = InodeOf(file);
             std::ofstream(file, std::ios::binary | std::ios::trunc) << OneValueText("2");
             EXPECT_EQ(InodeOf(file), inode);
         },
         "2"},
        {"written in place, same size, modification time put back", false,
         [](const std::string& file) {
             // Putting the modification time back leaves size, inode and that time as before. What
             // still moves in the file system is the status change time, which setting the times
             // updates as well.
             const auto modified = std::filesystem::last_write_time(file);
             std::ofstream(file, std::ios::binary | std::ios::trunc) << OneValueText("2");
             std::filesystem::last_write_time(file, modified);
         },
         "2"},
        {"replaced by a file of the same size and modification time", false,
         [](const std::string& file) {
             // The new file gets the old modification time before it is renamed over the store.
             // Size and modification time then agree, but the name leads to another inode.
             const std::string other = file + ".new";
             std::ofstream(other, std::ios::binary) << OneValueText("2");
             std::filesystem::last_write_time(other, std::filesystem::last_write_time(file));
             std::filesystem::rename(other, file);
         },
         "2"},
        {"removed", false, [](const std::string& file) { std::filesystem::remove(file); }, ""},
        {"created where none was", true,
         [](const std::string& file) { std::ofstream(file, std::ios::binary) << OneValueText("2"); }, "2"},
    };
    // The order of the members matters: "file" is built from "dir", and the handles come last so
    // that they are destroyed first, before the folder object, as a handle may flush in its
    // destructor.
    struct TRun {
        std::unique_ptr<TTempDir> dir = std::make_unique<TTempDir>();
        std::string file = *dir / "registry.reg";
        std::unique_ptr<TMachineRegistry> opener, flusher;
    };
    // The cases run side by side, not one after the other, so that two waits serve them all
    // instead of two waits for each case.
    std::vector<TRun> runs(std::size(cases));
    for (size_t i = 0; i < runs.size(); ++i)
        if (!cases[i].startsMissing)
            runs[i].dir->Write("registry.reg", OneValueText("1"));
    // The starting files must be old enough before the handles first read them. Otherwise opening
    // again would read a file again, and the count below would not hold.
    WaitUntilTimesAreTrusted();
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        TRun& run = runs[i];
        run.opener = std::make_unique<TMachineRegistry>(run.file);
        run.flusher = std::make_unique<TMachineRegistry>(run.file);
        // The key is opened with creation because one case starts without a file. In that case the
        // key exists at first in the memory of each handle and not on disk.
        ASSERT_TRUE(run.opener->OpenKey(settingsKey, true)) << run.opener->LastError();
        ASSERT_TRUE(run.opener->WriteInteger("Opener", 1));
        ASSERT_TRUE(run.flusher->OpenKey(settingsKey, true)) << run.flusher->LastError();
        ASSERT_TRUE(run.flusher->WriteInteger("Flusher", 2));
        // Unchanged: opening again reads nothing.
        const uint64_t reads = TRegistry::StoreFileReads();
        // The counter belongs to the class and not to one handle, so the value just before the
        // call is compared and not an absolute number.
        ASSERT_TRUE(run.opener->OpenKey(settingsKey, false));
        EXPECT_EQ(TRegistry::StoreFileReads(), reads);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].change(runs[i].file);
    }
    WaitUntilTimesAreTrusted();
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        TRun& run = runs[i];
        // In the case where the file was removed, the key is no longer on disk. The open still
        // succeeds without creation, because the opener's own pending changes supply the key.
        ASSERT_TRUE(run.opener->OpenKey(settingsKey, false)) << run.opener->LastError();
        EXPECT_EQ(run.opener->ReadString("a"), cases[i].expected);
        EXPECT_EQ(run.opener->ReadInteger("Opener"), 1);
        // The flusher has not written yet, and the pending changes of one handle must not show up
        // in another.
        EXPECT_FALSE(run.opener->ValueExists("Flusher"));
        ASSERT_TRUE(run.flusher->Flush()) << run.flusher->LastError();
        {
            TMachineRegistry reader(run.file);
            ASSERT_TRUE(reader.OpenKeyReadOnly(settingsKey)) << reader.LastError();
            EXPECT_EQ(reader.ReadString("a"), cases[i].expected);
            EXPECT_EQ(reader.ReadInteger("Flusher"), 2);
            // The flush wrote the changes of one handle. Those of the opener are still held in its
            // memory and must not have gone along.
            EXPECT_FALSE(reader.ValueExists("Opener"));
        }
        // The opener now merges over the file the flusher has just written. The last reader must
        // therefore find the changed "a" and the values of both handles.
        ASSERT_TRUE(run.opener->CloseKey()) << run.opener->LastError();
        TMachineRegistry reader(run.file);
        ASSERT_TRUE(reader.OpenKeyReadOnly(settingsKey)) << reader.LastError();
        EXPECT_EQ(reader.ReadString("a"), cases[i].expected);
        EXPECT_EQ(reader.ReadInteger("Flusher"), 2);
        EXPECT_EQ(reader.ReadInteger("Opener"), 1);
    }
}

TEST(RegistryTest, AnUnchangedFileIsNotReadAgain) {
    TTempDir dir;
    const std::string old = dir.Write("old.reg", OneValueText("1"));
    const std::string future = dir.Write("future.reg", OneValueText("1"));
    // The time is set before the wait, and an hour ahead, so the file is still too recent by its
    // stamp when it is read below.
    std::filesystem::last_write_time(future, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    const std::string readOnly = dir.Write("read-only.reg", OneValueText("1"));
    MakeReadOnly(readOnly);
    WaitUntilTimesAreTrusted();
    struct TCase {
        const char* name;
        std::string file;
        uint64_t reads; // by four looks at the file
    };
    const TCase cases[] = {
        {"a file older than the margin", old, 1},
        {"a missing file", dir / "missing.reg", 1},
        // Times that are not yet past cannot tell a later change: such a file is read at every look.
        {"a file with a future modification time", future, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMachineRegistry reg(c.file);
        const uint64_t before = TRegistry::StoreFileReads();
        // These are the four looks: two opens for reading, a Refresh and an open with full access.
        // The results of the opens are not checked, because the missing file has no key to open
        // for reading.
        reg.OpenKeyReadOnly(settingsKey);
        reg.OpenKeyReadOnly(settingsKey);
        EXPECT_TRUE(reg.Refresh());
        reg.OpenKey(settingsKey, true);
        // The difference is taken while the handle still lives, so nothing its destructor may do
        // enters the count.
        EXPECT_EQ(TRegistry::StoreFileReads() - before, c.reads);
    }

    // A flush of an unchanged file does not read it under the lock; the file it wrote is read at the next look,
    // its times being too recent to judge by.
    TMachineRegistry reg(old);
    ASSERT_TRUE(reg.OpenKey(settingsKey, false));
    const uint64_t before = TRegistry::StoreFileReads();
    ASSERT_TRUE(reg.WriteString("a", "2"));
    ASSERT_TRUE(reg.CloseKey()) << reg.LastError();
    // The stamp from the open still fits the file, so the flush merges into the copy in memory.
    // The bytes checked next show that the result is complete all the same.
    EXPECT_EQ(TRegistry::StoreFileReads(), before);
    EXPECT_EQ(ReadAllBytes(old), OneValueText("2"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(settingsKey));
    EXPECT_EQ(TRegistry::StoreFileReads(), before + 1);
    EXPECT_EQ(reg.ReadString("a"), "2");

    // An import that cannot be written leaves the handle as the file is, though the file did not change.
    TMachineRegistry refused(readOnly);
    ASSERT_TRUE(refused.OpenKeyReadOnly(settingsKey));
    EXPECT_FALSE(refused.ImportRegFile(FixtureFile("settings.reg")));
    // The file has the same stamp as before the failed import. If the handle had kept the imported
    // values in memory and gone by the stamp, InstallDir would turn up below.
    ASSERT_TRUE(refused.OpenKeyReadOnly(settingsKey));
    EXPECT_EQ(refused.ReadString("a"), "1");
    EXPECT_FALSE(refused.ValueExists("InstallDir"));
}

TEST(RegistryTest, AStoreReadsBackAsItWasWritten) {
    // A handle keeps the store it wrote instead of reading the file back, so the text of any store that edits can
    // make must load as that same store.
    auto set = [](const char* key, const char* name, const char* text) {
        // Edits are applied to the store directly here, so a key is given in full with its root
        // name, and there is no open key that a path could be relative to.
        TRegEdit edit{TRegEdit::TKind::SetValue, key, {}};
        edit.value.name = name;
        edit.value.text = text;
        return edit;
    };
    auto remove = [](const char* key, const char* name) {
        TRegEdit edit{TRegEdit::TKind::DeleteValue, key, {}};
        edit.value.name = name;
        return edit;
    };
    auto create = [](const char* key) { return TRegEdit{TRegEdit::TKind::CreateKey, key, {}}; };
    auto erase = [](const char* key) { return TRegEdit{TRegEdit::TKind::DeleteKey, key, {}}; };
    struct TCase {
        const char* name;
        std::vector<TRegEdit> edits;
    };
    // In the first case A\B is at first implied by A\B\C, then gets a value and loses it again, so
    // it ends as an empty key that still exists. In the case of the spellings the first and third
    // edits meet in one value, which ends as "3", while the second goes to the sub-key.
    const TCase cases[] = {
        {"a key emptied after its sub-key was stored",
         {set("HKEY_LOCAL_MACHINE\\A\\B\\C", "x", "1"), set("HKEY_LOCAL_MACHINE\\A\\B", "y", "2"),
          remove("HKEY_LOCAL_MACHINE\\A\\B", "y")}},
        {"a parent kept by the deletion of its only sub-key",
         {create("HKEY_LOCAL_MACHINE\\A\\B\\C"), set("HKEY_LOCAL_MACHINE\\D", "", "default"),
          erase("HKEY_LOCAL_MACHINE\\A\\B\\C")}},
        {"spellings that differ in case",
         {set("HKEY_LOCAL_MACHINE\\Software\\A", "Name", "1"), set("HKEY_LOCAL_MACHINE\\SOFTWARE\\a\\Sub", "NAME", "2"),
          set("HKEY_LOCAL_MACHINE\\software\\A", "name", "3")}},
        {"texts that need the hex form or escapes",
         {set("HKEY_LOCAL_MACHINE\\A", "two", "a\r\nb"), set("HKEY_LOCAL_MACHINE\\A", "q\"\\", "\"\\"),
          set("HKEY_LOCAL_MACHINE\\A", "tab\tname", "x\ty")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRegistryStore made;
        for (const TRegEdit& edit : c.edits)
            made.Apply(edit);
        TRegistryStore read;
        std::string error;
        // No file is involved: "made.reg" is just the name used in an error message.
        ASSERT_TRUE(read.Load(made.Text(), "made.reg", error)) << error;
        // The text lists keys and values with their order and spelling, so comparing texts also
        // finds a key that moved or changed its case on the way.
        EXPECT_EQ(read.Text(), made.Text());
    }
}
