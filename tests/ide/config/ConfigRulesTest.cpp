// The rules of the configuration pages without widgets: wildcards, option ticks, names and entries, templates.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigNames.h"
#include "OptionTicks.h"
#include "ProjectFolders.h"
#include "TempDir.h"
#include "Wildcard.h"

// Runs the string and path rules behind the configuration pages as tables: each row holds an input
// and the result wanted, and one loop feeds the rows to the function under test. Wildcards and
// option ticks work on text alone. The name and folder rules also look at the disk, so those tests
// build what they need in a scratch folder first. Some results feed each other: an entry marked
// for a build mode is what the splitting and name checks later take apart.
TEST(Wildcard, MatchTable) {
    struct TCase {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool want;
    } cases[] = {
        {"", "*", false, true},
        {"anything", "*", false, true},
        {"", "", false, true},
        {"a", "", false, false},
        {"abc", "a?c", false, true},
        {"ac", "a?c", false, false},
        {"abbc", "a?c", false, false},
        {"/opt/GCC/Include", "*/include", false, true},
        {"/opt/gcc/include", "*/INCLUDE", true, false},
        {"/opt/gcc/include/sys", "*/include", false, false},
        {"/usr/include/c++/12", "*/usr/include/c++/??", false, true},
        {"/usr/include/c++/v1", "*/usr/include/c++/??", false, true},
        {"/usr/include/c++/123", "*/usr/include/c++/??", false, false},
        {"/usr/bin", "/usr/bin", false, true},
        {"/usr/bin", "/USR/BIN", false, true},
        {"/usr/bin/x", "/usr/bin", false, false},
        {"xaYbz", "x*a*b*z", false, true},
        {"xaaab", "*a?b", false, true},
        {"abcab", "a*b", false, true},
        {"ab", "a***b", false, true},
        {"ab", "*abc", false, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.caseSensitive), c.want) << c.text << " ~ " << c.pattern;
    // Null does not match even "*", although the empty text does.
    EXPECT_FALSE(WildcardMatch(nullptr, "*", false));
    EXPECT_FALSE(WildcardMatch("a", nullptr, false));
}

TEST(Wildcard, FindTable) {
    // The result counts from the start of the text, not from the start index: "abc" sought in
    // "abcabc" from 1 is found at 3. An empty segment is found at the start index itself, and a
    // negative start finds nothing.
    struct TCase {
        const char* text;
        const char* segment;
        int start;
        int want;
    } cases[] = {
        {"aaab", "a?b", 0, 1}, // a failure table would miss this one
        {"abcabc", "cab", 0, 2}, {"abcabc", "abc", 1, 3}, {"abc", "", 2, 2},   {"abc", "abcd", 0, -1},
        {"abc", "b", -1, -1},    {"abc", "x", 0, -1},     {"abc", "c", 3, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WildcardFind(c.text, c.segment, c.start), c.want) << c.text << " / " << c.segment;
    EXPECT_EQ(WildcardFind(nullptr, "a", 0), -1);
}

TEST(OptionTicks, TickedTable) {
    // Only whole tokens between blanks or line breaks count. In "-ggdb -g" the hit at 0 is just a
    // prefix, so the search must go on to index 6; a comma, as in "-Wl,-s", does not end a token.
    struct TCase {
        const char* raw;
        const char* value;
        bool want;
    } cases[] = {
        {"-Wall -g", "-g", true}, {"-g", "-g", true},      {"-ggdb -g", "-g", true}, // a whole token further on counts
        {"-ggdb", "-g", false},   {"-Wl,-s", "-s", false}, {"-O2\n-g", "-g", true},
        {"-Wall", "", false},     {"", "-g", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsOptionTicked(c.raw, c.value), c.want) << c.raw << " / " << c.value;
}

TEST(OptionTicks, TickAndUntickTable) {
    // A ticked option goes to the front with a blank after it, which stays behind when there was
    // no other text.
    EXPECT_EQ(TickOption("", "-g"), "-g ");
    EXPECT_EQ(TickOption("-Wall  -O2", "-g"), "-g -Wall -O2");
    // Every whole occurrence goes, and the blanks around what is left are not trimmed.
    EXPECT_EQ(UntickOption("-O2 -Wall -O2", "-O2"), " -Wall ");
    EXPECT_EQ(UntickOption("-Wl,-s -s", "-s"), "-Wl,-s ");
    EXPECT_EQ(UntickOption("-ggdb -g", "-g"), "-ggdb ");
    EXPECT_EQ(UntickOption("-Wall", ""), "-Wall");
    // A run that ends in a line break shrinks to that break, so options typed on separate lines
    // stay on separate lines.
    EXPECT_EQ(ReduceBlankRuns("a \t\nb  c"), "a\nb c");
}

TEST(ConfigNames, CheckTable) {
    // The name to compare is the part before the bracket, or the whole entry when there is none.
    // Case counts, so "gcc" is free beside "GCC".
    const std::vector<std::string> entries = {"GCC(GNU GCC)<--D", "Other(GNU GCC)", "Bare"};
    struct TCase {
        const char* name;
        int want;
    } cases[] = {
        {"New", 0},      {"new cfg.1", 0}, {"gcc", 0},      {"GCC", 76081}, {"Other", 76081}, {"Bare", 76081},
        {"a(b", 76062},  {"a/b", 76062},   {"a\\b", 76062}, {"a:b", 76062}, {"a*b", 76062},   {"a?b", 76062},
        {"a\"b", 76062}, {"a<b", 76062},   {"a>b", 76062},  {"a|b", 76062}, {"a)b", 76062},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CheckConfigName(c.name, entries, 76081), c.want) << c.name;
    TTempDir dir;
    dir.Write("Taken.cfg", "x");
    // The third argument is the code to return for a name in use. With a folder given, an existing
    // "Taken.cfg" counts as in use although no entry has that name.
    EXPECT_EQ(CheckConfigName("Taken", entries, 76063, dir.path.string()), 76063);
    EXPECT_EQ(CheckConfigName("taken", entries, 76063, dir.path.string()), 0);
}

TEST(ConfigNames, EntrySplit) {
    // Without an opening bracket the split leaves name and type empty, while ConfigNameOfEntry
    // falls back to the whole entry, marker included. A missing closing bracket is tolerated.
    struct TCase {
        const char* entry;
        const char* name;
        const char* type;
        const char* tag;
        const char* nameOf;
    } cases[] = {
        {"GCC(GNU GCC)<--D", "GCC", "GNU GCC", " Debug ", "GCC"},
        {"GCC(GNU GCC)<--R", "GCC", "GNU GCC", " Release ", "GCC"},
        {"GCC(GNU GCC", "GCC", "GNU GCC", "", "GCC"},
        {"Bare", "", "", "", "Bare"},
        {"Bare<--D", "", "", " Debug ", "Bare<--D"},
    };
    for (const TCase& c : cases) {
        TConfigEntryParts parts = SplitConfigEntry(c.entry);
        EXPECT_EQ(parts.Name, c.name) << c.entry;
        EXPECT_EQ(parts.Type, c.type) << c.entry;
        EXPECT_EQ(parts.Tag, c.tag) << c.entry;
        EXPECT_EQ(ConfigNameOfEntry(c.entry), c.nameOf) << c.entry;
    }
    EXPECT_EQ(MarkedConfigEntry("A(T)", 0), "A(T)<--D");
    EXPECT_EQ(MarkedConfigEntry("A(T)", 1), "A(T)<--R");
}

TEST(ConfigNames, ReadBuilderType) {
    TTempDir dir;
    EXPECT_EQ(ReadBuilderType(dir.Write("a.bdr", "<Builder name=\"x\" type=\"GNU GCC\" version=\"1.0\">\n")),
              "GNU GCC");
    // A declaration ahead of the Builder line is enough to get an empty type, the same answer as
    // for a broken or missing file.
    EXPECT_EQ(ReadBuilderType(dir.Write("b.bdr", "<?xml version=\"1.0\"?>\n<Builder type=\"T\">\n")), "");
    EXPECT_EQ(ReadBuilderType(dir.Write("c.bdr", "<Builder type=\"open\n")), "");
    EXPECT_EQ(ReadBuilderType(dir / "missing.bdr"), "");
    EXPECT_EQ(ReadBuilderType(std::string(QV_DATA_DIR) + "/gcc.bdr"), "GNU GCC");
}

TEST(ProjectFolders, StartAndChoiceTable) {
    TTempDir dir;
    const std::string project = dir / "prj";
    std::filesystem::create_directories(project + "/bin/Debug");
    // A relative folder is resolved against the project and normalised; one that is empty or does
    // not exist falls back to the project folder.
    EXPECT_EQ(ProjectFolderStart(project, "bin/Debug"), project + "/bin/Debug");
    EXPECT_EQ(ProjectFolderStart(project, "./bin/../bin"), project + "/bin");
    EXPECT_EQ(ProjectFolderStart(project, "missing"), project);
    EXPECT_EQ(ProjectFolderStart(project, ""), project);
    EXPECT_EQ(ProjectFolderStart(project, dir.path.string()), dir.path.string());
    // The way back: a chosen folder becomes relative to the project, and the project itself
    // becomes the empty text. "other" is never created, so the choice need not exist.
    struct TCase {
        std::string chosen;
        std::string want;
    } cases[] = {
        {project, ""},
        {project + "/", ""},
        {project + "/bin/Debug/", "bin/Debug"},
        {dir / "other", "../other"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProjectFolderChoice(project, c.chosen), c.want) << c.chosen;
    // Another root: far above the project the path climbs with ".." steps to the root.
    const std::string fromRoot = ProjectFolderChoice(project, "/");
    // The number of steps depends on how deep the scratch folder lies, so only the characters are
    // checked.
    EXPECT_EQ(fromRoot.find_first_not_of("./"), std::string::npos) << fromRoot;
}
