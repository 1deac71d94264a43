// The plain rules behind the project commands: recognising a project file, the sources the program-kind scan
// looks at, and the names given to new projects and saved groups.
#include <filesystem>

#include "ProjectCommands.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectFileRules, FirstLineDecidesTheKind) {
    TTempDir dir;
    struct TCase {
        const char* bytes;
        TProjectFileKind kind;
    };
    const TCase cases[] = {
        {"[Project]\r\nProjectName=a\r\n", TProjectFileKind::OldFormat},
        {"[Project]", TProjectFileKind::OldFormat}, // no line end at all
        {"<?xml version=\"1.0\"?>\n<Project version=\"2.0\"/>\n", TProjectFileKind::XmlFormat},
        {"<Project version=\"2.0\">\r\n</Project>\r\n", TProjectFileKind::XmlFormat},
        {"x\r\n<Project version=\"2.0\"/>\r\n", TProjectFileKind::Damaged}, // the CR does not count
        {"[\n", TProjectFileKind::Damaged},                                 // one character
        {"\n[Project]\n", TProjectFileKind::Damaged},                       // empty first line
        {"", TProjectFileKind::Damaged},
        {"Project\n", TProjectFileKind::Damaged},
        {" <Project/>\n", TProjectFileKind::Damaged},
    };
    int n = 0;
    for (const TCase& c : cases) {
        std::string path = dir.Write("p" + std::to_string(n++) + ".qvp", c.bytes);
        EXPECT_EQ(SniffProjectFile(path), c.kind) << c.bytes;
    }
    EXPECT_EQ(SniffProjectFile(dir / "missing.qvp"), TProjectFileKind::Missing);
    std::filesystem::create_directories(dir / "folder.qvp");
    EXPECT_EQ(SniffProjectFile(dir / "folder.qvp"), TProjectFileKind::Unreadable);
    EXPECT_EQ(VersionOfKind(TProjectFileKind::OldFormat), "1.0");
    EXPECT_EQ(VersionOfKind(TProjectFileKind::XmlFormat), "2.0");
}

TEST(ProjectFileRules, ScannedSourcesAndKnownTypes) {
    for (const char* name : {"a.c", "a.C", "b.cpp", "b.CPP", "c.cxx", "d.c++", "d.C++", "e.cc", "/x.y/e.Cc"})
        EXPECT_TRUE(IsScannedSourceFile(name)) << name;
    for (const char* name : {"a.h", "a.hpp", "a.cpp~", "a.c.bak", "makefile", "/x.c/readme", "a.cs"})
        EXPECT_FALSE(IsScannedSourceFile(name)) << name;
    for (const char* type : {"CUI", "gui", "Dll", "lib"})
        EXPECT_TRUE(IsKnownProjectType(type)) << type;
    for (const char* type : {"", "EXE", "CUI "})
        EXPECT_FALSE(IsKnownProjectType(type)) << type;
    // Only the three entry-point answers end the scan; everything else reads as a library.
    EXPECT_TRUE(ProgramKindOf(2).Decisive);
    EXPECT_EQ(ProgramKindOf(2).TargetType, "dll");
    EXPECT_EQ(ProgramKindOf(-1).Type, "LIB");
    EXPECT_FALSE(ProgramKindOf(-1).Decisive);
    EXPECT_EQ(ProgramKindOf(7).TargetType, "lib");
}

TEST(ProjectFileRules, NamesOfNewProjectsAndSavedGroups) {
    EXPECT_EQ(NewProjectFileName("/home/u/Projects/hello", "hello", "/home/u/Documents"),
              "/home/u/Projects/hello/hello.qvp");
    EXPECT_EQ(NewProjectFileName("/home/u/Projects/hello//", "hello", ""), "/home/u/Projects/hello/hello.qvp");
    EXPECT_EQ(NewProjectFileName("work/hello\\", "hello", "/home/u/Documents"),
              "/home/u/Documents/work/hello/hello.qvp");
    // Without a documents folder the relative name stays.
    EXPECT_EQ(NewProjectFileName("work/./hello", "hello", ""), "work/hello/hello.qvp");

    EXPECT_EQ(ProposedGroupFileName("ProjectGroup1"), "ProjectGroup1.qvpg");
    EXPECT_EQ(WithGroupExtension("/w/g.txt"), "/w/g.txt.qvpg");
    EXPECT_EQ(WithGroupExtension("/w/g"), "/w/g.qvpg");
    EXPECT_EQ(WithGroupExtension("/w/g.QVPG"), "/w/g.QVPG");
}

} // namespace
