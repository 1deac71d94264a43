/*
 * Checks a TProject through its public calls while no file stands behind it: folders, file lists,
 * breakpoints, head data, snapshot text and configurations. Each test builds its own project with
 * MemoryProject, so no state passes from one test to the next. Folder and file order is compared
 * as one joined string from FolderNames or Files. Where the modified flag matters, a test first
 * sets it back with SetModified(false), because setup calls may have raised it.
 */
#include "Project.h"

#include "ModelTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A project in memory only: without a file name nothing is read, and its final write has nowhere to go.
std::unique_ptr<TProject> MemoryProject(const std::string& version = "2.0") {
    // The last argument would ask for the upgrade of a "1.0" project; with false, a "1.0" project
    // stays in its format.
    return std::make_unique<TProject>("demo", "", version, false);
}

// Puts "|" after each name, so an empty name still shows and the order counts: folders C and B
// give "C|B|", no folders give "".
std::string FolderNames(const TProject& project) {
    std::vector<std::string> names;
    project.GetFolderNames(names);
    std::string s;
    for (const std::string& n : names)
        s += n + "|";
    return s;
}

// With no folder given, the empty name asks for the files of all folders, one folder after the
// other. An unknown folder gives "".
std::string Files(const TProject& project, const std::string& folder = "") {
    std::vector<std::string> files;
    project.GetFileList(folder, files);
    std::string s;
    for (const std::string& f : files)
        s += f + "|";
    return s;
}

TEST(ProjectModel, SameFileAcrossFoldersIsRefused) {
    TTempDir dir;
    std::string real = dir.Write("src/main.c", "int main;");
    // The link gives src/main.c a second path with different text, so the refusals below hold only
    // if paths are resolved before they are compared.
    std::filesystem::create_directory_symlink(dir.path / "src", dir.path / "link");
    auto project = MemoryProject();
    ASSERT_TRUE(project->AddFolder("Source"));
    ASSERT_TRUE(project->AddFolder("source")); // folder names compare byte for byte
    EXPECT_FALSE(project->AddFolder("Source"));
    ASSERT_TRUE(project->AddFile("Source", real));
    // The file is already in "Source", so the check has to look beyond the folder that is being
    // added to.
    EXPECT_FALSE(project->AddFile("source", real));
    EXPECT_FALSE(project->AddFile("source", dir / "link/main.c"));
    EXPECT_FALSE(project->AddFile("source", dir / "src/../src/main.c"));
    // This one fails because of the folder: other.c is in no folder yet, but "nowhere" does not
    // exist.
    EXPECT_FALSE(project->AddFile("nowhere", dir / "other.c"));
    // File names are case-sensitive here, so another letter case is another file.
    EXPECT_TRUE(project->AddFile("source", dir / "src/Main.c"));
    EXPECT_EQ(project->FindFolderOfFile(dir / "link/main.c"), project->FindFolder("Source"));
    // Main.c was not written to disk, so an entry does not need an existing file.
    EXPECT_TRUE(project->HasFile(dir / "src/Main.c"));
    EXPECT_FALSE(project->HasFile(dir / "src/MAIN.c"));
}

TEST(ProjectModel, ModifiedFlagAndItsMessage) {
    // The sink has to exist before the project, or the message from the constructor would go
    // unrecorded.
    TRecordingSink sink;
    auto project = MemoryProject();
    // The constructor clears the flag with the message.
    EXPECT_EQ(sink.Params(WM_QV_PROJECTCHANGED), "0,0");
    EXPECT_FALSE(project->IsModified());
    sink.messages.clear();

    project->RemoveFile("/nowhere.c"); // sets modified even when no folder has the file
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(sink.Count(WM_QV_PROJECTCHANGED), 1);
    EXPECT_FALSE(sink.messages[0].sent);

    project->SetModified(false);
    // The flag is already false here, yet the count goes from 1 to 3: SetModified sends its
    // message on each call, not just on a change.
    project->SetModified(false);
    EXPECT_EQ(sink.Count(WM_QV_PROJECTCHANGED), 3);

    // Breakpoints, watches, positions and configurations leave the flag alone.
    project->AddFolder("F");
    project->SetModified(false);
    project->AddFile("F", "/a.c");
    // Clears whatever AddFolder and AddFile left in the flag and the sink, so the checks below see
    // the next four calls alone.
    project->SetModified(false);
    sink.messages.clear();
    project->AddBreakpoint("/a.c", 3);
    project->SetFileAttribute("/a.c", 2, 2, 2);
    project->SetDefConfig("x");
    project->GetWatches().push_back("w");
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(sink.Count(WM_QV_PROJECTCHANGED), 0);

    // Failing operations change nothing.
    EXPECT_FALSE(project->AddFolder("F"));
    // Unlike RemoveFile above, removing an unknown folder leaves the flag alone.
    project->RemoveFolder("G");
    EXPECT_FALSE(project->IsModified());
}

TEST(ProjectModel, RenameFolder) {
    auto project = MemoryProject();
    project->AddFolder("A");
    project->AddFolder("B");
    project->SetModified(false);
    // The new name must be free among all folders, the renamed one included: "A" is taken by the
    // folder itself, "B" by its neighbour.
    EXPECT_FALSE(project->RenameFolder("A", "A"));
    EXPECT_FALSE(project->RenameFolder("A", "B"));
    EXPECT_TRUE(project->RenameFolder("Missing", "C")); // nothing to rename, but the new name is free
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(project->RenameFolder("A", "C"));
    EXPECT_TRUE(project->IsModified());
    // The renamed folder keeps its place in the list.
    EXPECT_EQ(FolderNames(*project), "C|B|");
}

TEST(ProjectModel, InsertFileAndFileLists) {
    auto project = MemoryProject();
    project->AddFolder("F");
    project->AddFolder("G");
    project->AddFile("F", "/b.c");
    // An index out of range is pulled to the nearest end. The list grows as b; a b; a b z (99
    // appends); first a b z (-3 goes to the front); first b a b z.
    project->InsertFile("F", "/a.c", 0);
    project->InsertFile("F", "/z.c", 99);
    project->InsertFile("F", "/first.c", -3);
    project->InsertFile("F", "/b.c", 1); // no check for the same file
    project->AddFile("G", "/g.c");
    EXPECT_EQ(Files(*project, "F"), "/first.c|/b.c|/a.c|/b.c|/z.c|");
    EXPECT_EQ(Files(*project), "/first.c|/b.c|/a.c|/b.c|/z.c|/g.c|");
    EXPECT_EQ(Files(*project, "f"), "");
    // Removes just the first of the two /b.c entries; the second one stays.
    project->RemoveFile("/b.c");
    EXPECT_EQ(Files(*project, "F"), "/first.c|/a.c|/b.c|/z.c|");
    project->RenameFile("/a.c", "/renamed.c");
    EXPECT_EQ(Files(*project, "F"), "/first.c|/renamed.c|/b.c|/z.c|");
}

TEST(ProjectModel, FilePositions) {
    auto project = MemoryProject();
    project->AddFolder("F");
    project->AddFile("F", "/a.c");
    // AddFile would refuse the same file again, so InsertFile makes the second entry that this
    // test needs.
    project->InsertFile("F", "/a.c", 99);
    TFolder* folder = project->FindFolder("F");
    folder->GetFiles()[1]->SetAttribute(7, 8, 9);
    int top = -1, x = -1, y = -1;
    project->GetFileAttribute("/a.c", top, x, y); // the last entry of the file wins
    // Packs three one-digit values into one number: 7, 8 and 9 give 789. Only the second entry was
    // given these values, so the result shows which entry was read.
    EXPECT_EQ(top * 100 + x * 10 + y, 789);
    project->SetFileAttribute("/a.c", 3, 4, 5); // every entry of the file
    EXPECT_EQ(folder->GetFiles()[0]->GetTopLine(), 3);
    EXPECT_EQ(folder->GetFiles()[1]->GetCaretY(), 5);
    // Presetting -1 shows that an unknown file leaves the caller's variables untouched.
    top = x = y = -1;
    project->GetFileAttribute("/none.c", top, x, y);
    EXPECT_EQ(top, -1);
    project->SetFileAttribute("/none.c", 1, 1, 1);
}

TEST(ProjectModel, Breakpoints) {
    auto project = MemoryProject();
    project->AddFolder("F");
    project->AddFile("F", "/p/main.c");
    project->AddBreakpoint("/p/other.c", 1); // not a project file
    project->AddBreakpoint("/p/main.c", 10);
    project->AddBreakpoint("/p/main.c", 10);
    project->AddBreakpoint("/p/main.c", 20);
    EXPECT_EQ(project->GetBreakpoints().size(), 3u);
    EXPECT_EQ(project->GetBreakpoints()[0]->GetNumber(), 0);
    EXPECT_EQ(project->GetBreakpoints()[0]->GetCondition(), "");

    EXPECT_TRUE(project->SetBreakpointNumber("/p/main.c", 10, 4));
    EXPECT_FALSE(project->SetBreakpointNumber("/P/main.c", 10, 4)); // file names compare exactly
    EXPECT_EQ(project->GetBreakpointNumber("/p/main.c", 10), 4);
    // 0 is also the number of a new breakpoint, so this result does not tell "not found" from "no
    // number yet".
    EXPECT_EQ(project->GetBreakpointNumber("/p/main.c", 11), 0);
    project->MoveBreakpoint("/p/main.c", 10, 11);
    EXPECT_EQ(project->GetBreakpoints()[0]->GetLine(), 11);
    EXPECT_EQ(project->GetBreakpoints()[1]->GetLine(), 10);

    TBreakpointList copies;
    project->CopyBreakpointsOfFile("/p/main.c", copies);
    EXPECT_EQ(copies.size(), 3u);
    // The copies are objects of their own, so changing one must not reach the project.
    copies[0]->SetLine(99);
    EXPECT_EQ(project->GetBreakpoints()[0]->GetLine(), 11);

    project->RemoveBreakpoint("/p/main.c", 10);
    EXPECT_EQ(project->GetBreakpoints().size(), 2u);
    project->RenameBreakpointFile("/p/main.c", "/p/new.c");
    EXPECT_EQ(project->GetBreakpoints()[1]->GetFileName(), "/p/new.c");
    TBreakpoint bp;
    EXPECT_EQ(bp.GetLine(), 0);
    bp.SetCondition("a<b & c");
    EXPECT_EQ(bp.GetEncodedCondition(), "a&lt;b &amp; c");
}

TEST(ProjectModel, HeadData) {
    auto project = MemoryProject();
    // No output name was set, so the project name stands in for it and follows SetName.
    EXPECT_EQ(project->GetOutputName(), "demo");
    project->SetName("renamed");
    EXPECT_EQ(project->GetOutputName(), "renamed");
    EXPECT_EQ(project->GetVersion(), "2.0");
    EXPECT_EQ(project->GlobalConfigChoice, -1);
    EXPECT_EQ(project->GetErrorCode(), 0);
    EXPECT_FALSE(project->IsDamaged());
}

TEST(ProjectModel, SetTypePatchesOnlyTheSnapshotsTypeText) {
    auto project = MemoryProject();
    project->SetType("CUI");
    project->SetTargetType("exe");
    // SetType edits the snapshot text in place, so the snapshot has to be taken first.
    project->TakeSnapshot();
    std::string before = project->GetSnapshot();
    ASSERT_NE(before.find("<Type>CUI</Type>"), std::string::npos);
    project->SetType("GUI");
    std::string expected = before;
    // Nine characters cover the tag and the old value. Comparing the whole text afterwards shows
    // that nothing else moved.
    expected.replace(expected.find("<Type>CUI"), 9, "<Type>GUI");
    EXPECT_EQ(project->GetSnapshot(), expected);
    project->SetTargetType("a<b");
    EXPECT_NE(project->GetSnapshot().find("<TargetType>a&lt;b</TargetType>"), std::string::npos);
    EXPECT_EQ(project->GetType(), "GUI");
    // Changing the type or target type updates the snapshot without raising the modified flag.
    EXPECT_FALSE(project->IsModified());

    auto old = MemoryProject("1.0");
    old->SetType("CUI"); // no "ProjectType=" line yet: only the field changes
    EXPECT_EQ(old->GetSnapshot(), "");
    EXPECT_EQ(old->GetType(), "CUI");
    // Writes the "ProjectType=" line that the next SetType replaces. The snapshot has "\n" line
    // ends and no breakpoint or watch section, unlike the saved file.
    old->TakeOldFormatSnapshot();
    old->SetType("DLL");
    EXPECT_EQ(old->GetSnapshot(), "[Project]\nProjectName=demo\nProjectType=DLL\n");
    old->SetTargetType("dll"); // the line format has no target type
    EXPECT_EQ(old->GetSnapshot(), "[Project]\nProjectName=demo\nProjectType=DLL\n");
}

std::unique_ptr<TBuilderFile> NamedConfig(const std::string& name, const std::string& target = "") {
    auto config = std::make_unique<TBuilderFile>();
    config->SetName(name);
    config->SetTargetName(target);
    return config;
}

TEST(ProjectModel, Configurations) {
    auto project = MemoryProject();
    for (const char* name : {"Debug", "Release", "Profile"}) {
        auto config = NamedConfig(name);
        // AddConfig takes the pointer by reference and empties it when it accepts the
        // configuration.
        ASSERT_TRUE(project->AddConfig(config));
        EXPECT_EQ(config, nullptr);
    }
    auto duplicate = NamedConfig("Release");
    EXPECT_FALSE(project->AddConfig(duplicate));
    ASSERT_NE(duplicate, nullptr); // the caller keeps it
    EXPECT_EQ(project->FindConfig("release"), nullptr);

    auto source = NamedConfig("Release", "new-target");
    // Stores a copy, so the source stays with the caller.
    project->ReplaceConfig("Release", source.get());
    ASSERT_EQ(project->GetConfigs().size(), 3u);
    EXPECT_EQ(project->GetConfigs()[1]->GetTargetName(), "new-target"); // same place in the list
    EXPECT_NE(project->GetConfigs()[1].get(), source.get());
    EXPECT_NE(project->FindConfig("Release"), nullptr);
    // An unknown name or a null source leaves the list as it is.
    project->ReplaceConfig("Missing", source.get());
    project->ReplaceConfig("Release", nullptr);
    EXPECT_EQ(project->GetConfigs().size(), 3u);
    // Replacing a configuration by itself copies it before the old one goes.
    project->ReplaceConfig("Debug", project->FindConfig("Debug"));
    EXPECT_EQ(project->GetConfigs()[0]->GetName(), "Debug");

    project->SetDefConfig("Profile");
    project->RemoveConfig("Profile");
    project->RemoveConfig("Missing");
    EXPECT_EQ(project->GetConfigs().size(), 2u);
    // The default is kept as a name and outlives its configuration, so FindConfig may return null
    // for it.
    EXPECT_EQ(project->GetDefConfig(), "Profile");
}

// A "1.0" project keeps folders as "[name]" lines: names that would read back as something else are refused.
TEST(ProjectModel, OldFormatRefusesFolderNamesThatDoNotReadBack) {
    auto old = MemoryProject("1.0");
    auto current = MemoryProject("2.0");
    // Covers the brackets around a folder line, the "=" and "?" at which lines are split, the
    // names of the other sections, and a line break.
    const char* refused[] = {"a[b", "a]b", "x=y", "what?", "$Breakpoints$", "$Watches$", "Project", "two\nlines"};
    for (const char* name : refused) {
        EXPECT_FALSE(old->AddFolder(name)) << name;
        EXPECT_TRUE(current->AddFolder(name)) << name;
    }
    // A section name is refused as a whole name only, so "x$Watches$" passes.
    for (const char* name : {"Source Files", "$ProjectFilesNotInFolder$", "", "x$Watches$", "C++ (gcc)"})
        EXPECT_TRUE(old->AddFolder(name)) << name;
    // Renaming follows the same rule as adding, and a refusal keeps the old name.
    EXPECT_FALSE(old->RenameFolder("Source Files", "[x]"));
    EXPECT_TRUE(old->FindFolder("Source Files"));
}

} // namespace
