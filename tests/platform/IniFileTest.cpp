#include "IniFile.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

std::string FixtureFile(const std::string& name) {
    return std::string(QV_FIXTURES_DIR) + "/ini/" + name;
}

// A scratch copy of a fixture.
std::string CopyOf(const TTempDir& dir, const std::string& name) {
    return dir.Write(name, ReadAllBytes(FixtureFile(name)));
}

} // namespace

TEST(IniFileTest, ProfileLookups) {
    struct TCase {
        const char* section;
        const char* key;
        size_t maxLength;
        const char* expected;
    };
    const TCase cases[] = {
        {"File", "Filter", SIZE_MAX, "C/C++ Files|*.c;*.h"}, // key and value trimmed
        {"FILE", "fileext", SIZE_MAX, "*.c;*.h"},            // names without regard to case; first key wins
        {"File", "Quoted", SIZE_MAX, "  padded  "},          // outer quotes dropped, the inside kept
        {"File", "Single", SIZE_MAX, "single"},
        {"File", "Mixed", SIZE_MAX, "\"mixed'"}, // quotes that do not match stay
        {"File", "Lone", SIZE_MAX, "\""},
        {"File", "Empty", SIZE_MAX, ""},                // an empty value, not the default
        {"File", "NoEquals", SIZE_MAX, "<default>"},    // a line without '=' is never found
        {"File", "; Commented", SIZE_MAX, "<default>"}, // comment lines are no keys
        {"File", "Equals", SIZE_MAX, "a=b"},            // the first '=' splits
        {"File", "Orphan", SIZE_MAX, "<default>"},      // lines before the first section are ignored
        {"Colors", "Foreground", SIZE_MAX, "255"},      // section name trimmed
        {"Tail", "Key", SIZE_MAX, "value"},             // '[' up to the last ']'
        {"Nowhere", "Key", SIZE_MAX, "<default>"},
        {"File", "Long", 10, "0123456789"}, // at most maxLength characters
        {"File", "Long", 0, ""},
        {"File", "Long", 16, "0123456789abcdef"},
        {"File", "Quoted", 4, "  pa"},
        {"File", "Missing", 3, "<de"}, // the default is cut the same way
    };
    TIniFile ini(FixtureFile("profile.ini"));
    ASSERT_TRUE(ini.LoadOk());
    for (const TCase& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>", c.maxLength), c.expected) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.ValueExists("file", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("File", "NoEquals"));
    EXPECT_TRUE(ini.SectionExists("colors"));
    EXPECT_FALSE(ini.SectionExists("Orphan"));
    EXPECT_THAT(ini.ReadSections(), testing::ElementsAre("File", "Colors", "Tail"));
    EXPECT_THAT(ini.ReadSection("file"), testing::ElementsAre("Filter", "FileExt", "Quoted", "Single", "Mixed", "Lone",
                                                              "Empty", "Equals", "Long"));
}

TEST(IniFileTest, Integers) {
    struct TCase {
        const char* key;
        int32_t expected;
    };
    const TCase cases[] = {
        {"Foreground", 255}, {"Hex", 255},     {"Hex2", 16}, {"Neg", -5},
        {"Bad", -1},         {"QuotedNum", 7}, {"Huge", -1}, {"Missing", -1},
    };
    TIniFile ini(FixtureFile("profile.ini"));
    for (const TCase& c : cases)
        EXPECT_EQ(ini.ReadInteger("Colors", c.key, -1), c.expected) << c.key;
    EXPECT_TRUE(ini.ReadBool("Colors", "Foreground", false));
    EXPECT_FALSE(ini.ReadBool("Colors", "Bad", false));
    EXPECT_TRUE(ini.ReadBool("Colors", "Bad", true));
}

TEST(IniFileTest, LanguageFileRules) {
    TIniFile lang(FixtureFile("language.ini"), TIniRules::LanguageFile);
    ASSERT_TRUE(lang.LoadOk());
    EXPECT_EQ(lang.ReadString("msg_info", "76001", ""), "Cannot open \"%s\".\\nTry again.");
    EXPECT_EQ(lang.ReadString("msg_info", "76002", ""), "'quoted'"); // quotes kept
    EXPECT_EQ(lang.ReadString("MSG_INFO", "76003", "dflt"), "");
    EXPECT_EQ(lang.ReadString("msg_info", "76004", "dflt"), "dflt"); // only the first section counts
    EXPECT_EQ(lang.ReadString("cmd_general", "20101", ""), "OK");    // the first key counts
    EXPECT_EQ(lang.ReadString("language", "name", "none_lang"), "English");
    // A section line must end with ']': "[form_about] x" is an ordinary line of the section before.
    EXPECT_FALSE(lang.SectionExists("form_about"));
    EXPECT_EQ(lang.ReadString("msg_info", "1", ""), "not a section");

    TIniFile profile(FixtureFile("language.ini"));
    EXPECT_TRUE(profile.SectionExists("form_about"));
    EXPECT_EQ(profile.ReadString("msg_info", "76002", ""), "quoted");
}

TEST(IniFileTest, MissingAndUnreadableFiles) {
    TTempDir dir;
    TIniFile missing(dir / "none.ini");
    EXPECT_TRUE(missing.LoadOk());
    EXPECT_EQ(missing.ReadString("a", "b", "d"), "d");
    EXPECT_TRUE(missing.ReadSections().empty());

    // A path that is no regular file cannot be read: a load error, and never written over.
    std::string folder = dir / "folder.ini";
    std::filesystem::create_directory(folder);
    TIniFile unreadable(folder);
    EXPECT_FALSE(unreadable.LoadOk());
    EXPECT_THAT(unreadable.LastError(), testing::HasSubstr(folder));
    EXPECT_EQ(unreadable.ReadString("a", "b", "d"), "d");
    EXPECT_FALSE(unreadable.WriteString("a", "b", "c"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(IniFileTest, WritesKeepEveryOtherLine) {
    TTempDir dir;
    std::string file = dir.Write("test.hgl", "; definition\r\n"
                                             "[File]\r\n"
                                             "  FileExt = *.c \r\n"
                                             "fileext=duplicate\r\n"
                                             "; a comment inside\r\n"
                                             "\r\n"
                                             "[Default0]\r\n"
                                             "Foreground=1\r\n"
                                             "\r\n"
                                             "\r\n"
                                             "[file]\r\n"
                                             "Filter=never read\r\n");
    TIniFile ini(file);
    ASSERT_TRUE(ini.WriteString("file", "FILEEXT", "*.cpp;*.h"));             // first key of the first section
    ASSERT_TRUE(ini.WriteInteger("Default0", "Style", 3));                    // appended before the blank lines
    ASSERT_TRUE(ini.WriteInteger("Default1", "Foreground", -2147483647 - 1)); // a new section at the end
    ASSERT_TRUE(ini.WriteBool("Default1", "Bold", true));
    EXPECT_EQ(ReadAllBytes(file), "; definition\r\n"
                                  "[File]\r\n"
                                  "FileExt=*.cpp;*.h\r\n"
                                  "fileext=duplicate\r\n"
                                  "; a comment inside\r\n"
                                  "\r\n"
                                  "[Default0]\r\n"
                                  "Foreground=1\r\n"
                                  "Style=3\r\n"
                                  "\r\n"
                                  "\r\n"
                                  "[file]\r\n"
                                  "Filter=never read\r\n"
                                  "[Default1]\r\n"
                                  "Foreground=-2147483648\r\n"
                                  "Bold=1\r\n");
    EXPECT_EQ(ini.ReadString("File", "FileExt", ""), "*.cpp;*.h");
    EXPECT_EQ(ini.ReadInteger("Default1", "Foreground", 0), -2147483647 - 1);
}

// A value that reading would trim or unquote is written in quotes; every other one as it is.
TEST(IniFileTest, ValuesReadBackAsWritten) {
    const struct {
        std::string value;
        const char* line; // as the file holds it
    } cases[] = {
        {"plain value", "Key=plain value"},
        {"", "Key="},
        {"  padded  ", "Key=\"  padded  \""},
        {"trailing\t", "Key=\"trailing\t\""},
        {"\"quoted\"", "Key=\"\"quoted\"\""},
        {"'single'", "Key=\"'single'\""},
        {"\"\"", "Key=\"\"\"\""},
        {"\"mixed'", "Key=\"mixed'"},
        {"\"", "Key=\""},
        {"say \"hi\"", "Key=say \"hi\""},
        {std::string("\t\0\0\0Courier New", 15), nullptr}, // a fuzzer's Consoler.ini font name
    };
    TTempDir dir;
    for (const auto& c : cases) {
        const std::string file = dir / "values.ini";
        std::filesystem::remove(file);
        ASSERT_TRUE(TIniFile(file).WriteString("Section", "Key", c.value));
        if (c.line) {
            EXPECT_EQ(ReadAllBytes(file), "[Section]\r\n" + std::string(c.line) + "\r\n");
        }
        EXPECT_EQ(TIniFile(file).ReadString("Section", "Key", "<default>"), c.value) << ReadAllBytes(file);
    }
}

TEST(IniFileTest, LineEnds) {
    TTempDir dir;
    std::string lf = dir.Write("lf.ini", "[A]\nx=1"); // no line end after the last line
    ASSERT_TRUE(TIniFile(lf).WriteString("A", "y", "2"));
    EXPECT_EQ(ReadAllBytes(lf), "[A]\nx=1\ny=2\n");

    std::string created = dir / "Consoler.ini";
    TIniFile ini(created);
    ASSERT_TRUE(ini.WriteString("Console", "FontName", "Terminal"));
    ASSERT_TRUE(ini.WriteInteger("Window", "Top", 200));
    EXPECT_EQ(ReadAllBytes(created), "[Console]\r\nFontName=Terminal\r\n[Window]\r\nTop=200\r\n");
}

TEST(IniFileTest, EraseSectionAndDeleteKey) {
    TTempDir dir;
    std::string file = dir.Write("a.ini", "[A]\nx=1\nX=2\ny=3\n[B]\nz=1\n[a]\nx=4\n");
    TIniFile ini(file);
    ASSERT_TRUE(ini.DeleteKey("a", "x")); // every line of it in the section that lookups read
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_EQ(ReadAllBytes(file), "[A]\ny=3\n[B]\nz=1\n[a]\nx=4\n");
    ASSERT_TRUE(ini.EraseSection("A")); // every section of the name
    EXPECT_FALSE(ini.SectionExists("a"));
    EXPECT_EQ(ReadAllBytes(file), "[B]\nz=1\n");
    EXPECT_TRUE(ini.DeleteKey("Nowhere", "x"));
    EXPECT_TRUE(ini.EraseSection("Nowhere"));
    EXPECT_EQ(ReadAllBytes(file), "[B]\nz=1\n");

    TIniFile absent(dir / "absent.ini");
    EXPECT_TRUE(absent.EraseSection("A"));
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.ini"));
}

TEST(IniFileTest, WritesRereadTheFile) {
    TTempDir dir;
    std::string file = CopyOf(dir, "profile.ini");
    TIniFile first(file), second(file);
    ASSERT_TRUE(first.WriteString("File", "FileExt", "*.c"));
    ASSERT_TRUE(second.WriteInteger("Colors", "Foreground", 1));
    TIniFile reader(file);
    EXPECT_EQ(reader.ReadString("File", "FileExt", ""), "*.c");
    EXPECT_EQ(reader.ReadInteger("Colors", "Foreground", 0), 1);
}

TEST(IniFileTest, RefusedWrites) {
    TTempDir dir;
    std::string file = CopyOf(dir, "profile.ini");
    const std::string before = ReadAllBytes(file);
    TIniFile ini(file);
    EXPECT_FALSE(ini.WriteString("File", "Key", "two\r\nlines"));
    EXPECT_FALSE(ini.WriteString("File", "a=b", "x"));
    EXPECT_FALSE(ini.WriteString("File", "", "x"));
    EXPECT_FALSE(ini.WriteString("File", ";x", "x"));
    EXPECT_FALSE(ini.WriteString("File", "[x]", "x"));
    EXPECT_FALSE(ini.WriteString("a]b", "Key", "x"));
    EXPECT_FALSE(ini.WriteString("", "Key", "x"));
    EXPECT_EQ(ReadAllBytes(file), before);

    // The read-only attribute is the write permission: such a file is left as it is.
    MakeReadOnly(file);
    EXPECT_FALSE(ini.WriteString("File", "FileExt", "*.x"));
    EXPECT_FALSE(ini.EraseSection("File"));
    EXPECT_THAT(ini.LastError(), testing::HasSubstr(file));
    EXPECT_EQ(ini.ReadString("File", "FileExt", ""), "*.c;*.h");
    EXPECT_EQ(ReadAllBytes(file), before);

    // The file turned unreadable after it was loaded: the write fails and changes nothing.
    std::string gone = dir.Write("gone.ini", "[A]\nx=1\n");
    TIniFile later(gone);
    std::filesystem::remove(gone);
    std::filesystem::create_directory(gone);
    EXPECT_FALSE(later.WriteString("A", "x", "2"));
    EXPECT_TRUE(std::filesystem::is_directory(gone));
}
