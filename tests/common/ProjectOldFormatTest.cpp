/*
 * Checks how a "1.0" project file, a format of plain lines, is split, read, written and turned
 * into version 2.0. The static splitters are tried on single lines first; after that, hand-written
 * files go through the TProject constructor and the saved bytes are compared exactly. A project
 * with a file name writes itself when it is destroyed, so several tests close it in an inner block
 * before they look at the file. Tests that just inspect what was read call Discard right after
 * construction.
 */
#include "Project.h"

#include "TempDir.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Joined by the preprocessor's string rules, so the build must define QV_FIXTURES_DIR as a string
// literal.
const std::string Fixtures = QV_FIXTURES_DIR "/model/";

TEST(ProjectOldFormat, SplitBreakpointLine) {
    // The result is the index just past the first "?": in "main.c?12" the mark is at 6, which
    // gives 7. The second "?" ends the number and the rest is the condition, so "i==1?2:3" keeps
    // its own mark. A number that starts with a letter reads as 0, and a line without "?" gives
    // -1.
    struct {
        const char* line;
        int result;
        const char* file;
        int number;
        const char* condition;
    } cases[] = {
        {"main.c?12?x>1", 7, "main.c", 12, "x>1"},
        {"main.c?12", 7, "main.c", 12, ""},
        {"a.c?7?i==1?2:3", 4, "a.c", 7, "i==1?2:3"},
        {"a.c?x7?c", 4, "a.c", 0, "c"},
        {"?3?", 1, "", 3, ""},
        {"no mark", -1, "", 0, ""},
    };
    for (const auto& c : cases) {
        // Fresh variables keep the output of one row from passing for that of the next.
        std::string file, condition;
        int number = 0;
        EXPECT_EQ(TProject::SplitBreakpointLine(c.line, file, number, condition), c.result) << c.line;
        EXPECT_EQ(file, c.file) << c.line;
        EXPECT_EQ(number, c.number) << c.line;
        EXPECT_EQ(condition, c.condition) << c.line;
    }
    std::string key, expression;
    // Returns the index of the first "=", here 8, the length of "FileName"; a second "=" belongs
    // to the value.
    EXPECT_EQ(TProject::SplitKeyLine("FileName=a=b", key), 8);
    EXPECT_EQ(key, "FileName");
    EXPECT_EQ(TProject::SplitKeyLine("[Src]", key), -1);
    // A watch line must begin with exactly "Name="; the "?" that splits a breakpoint line is plain
    // text here.
    EXPECT_EQ(TProject::SplitWatchLine("Name=a?b", expression), 0);
    EXPECT_EQ(expression, "a?b");
    EXPECT_EQ(TProject::SplitWatchLine("name=x", expression), -1);
}

TEST(ProjectOldFormat, BreakpointPathsRelativeToTheProjectFolder) {
    TProject project("p", "", "1.0", false);
    // SaveAs does not create a missing folder. The failure leaves the project usable, as the next
    // SaveAs shows.
    EXPECT_FALSE(project.SaveAs("/nonexistent-folder/p.qvp"));
    TTempDir dir;
    // The project was built without a file name, so this call gives it the folder from which
    // MakeRelativePath measures.
    ASSERT_TRUE(project.SaveAs(dir / "p.qvp"));
    // A path below the project folder is stored with a leading "./"; one outside it, or one with a
    // drive letter, stays as it is.
    struct {
        std::string path;
        std::string stored;
    } cases[] = {
        {dir / "x.c", "./x.c"},
        {dir / "src/x.c", "./src/x.c"},
        {"/elsewhere/y.c", "/elsewhere/y.c"},
        {"C:\\P\\x.c", "C:\\P\\x.c"},
    };
    for (const auto& c : cases) {
        // MakeRelativePath changes its argument in place, so it gets a copy of the table's path.
        std::string path = c.path;
        project.MakeRelativePath(path);
        EXPECT_EQ(path, c.stored);
    }
}

TEST(ProjectOldFormat, ReaderRules) {
    TTempDir dir;
    // Mixes valid lines with odd ones: a file before any folder, a repeated file, an unknown key,
    // a folder line without its opening bracket, a breakpoint outside its section, repeated
    // sections and a last line without a line end.
    std::string file = dir.Write("p.qvp", WithCrLf("FileName=before.c\n"
                                                   "[Project]\n"
                                                   "ProjectName=old\n"
                                                   "ProjectType=CUI\n"
                                                   "[Src]\n"
                                                   "FileName=main.c\n"
                                                   "FileName=main.c\n"
                                                   "FileName=..\\up.c\n"
                                                   "FileName=ab\n"
                                                   "FileName=D:\\z.c\n"
                                                   "Other=passed over\n"
                                                   "Src]\n"
                                                   "\n"
                                                   "early.c?1\n"
                                                   "[$Breakpoints$]\n"
                                                   ".\\main.c?12?x>1\n"
                                                   "plain.c?5\n"
                                                   "/abs/x.c?7\n"
                                                   "Name=watched\n"
                                                   "[$Watches$]\n"
                                                   "Name=a?b\n"
                                                   "[$Breakpoints$]\n"
                                                   "[$Watches$]"));
    TProject project("", file, "1.0", false);
    project.Discard();
    EXPECT_EQ(project.GetErrorCode(), 0);
    EXPECT_EQ(project.GetName(), "old");
    // No line in the input gives a target name; the project name is used for it.
    EXPECT_EQ(project.GetTargetName(), "old");
    EXPECT_EQ(project.GetType(), ""); // the type line is passed over; the main window detects the kind
    ASSERT_EQ(project.GetFolders().size(), 3u);
    EXPECT_EQ(project.GetFolders()[0]->GetName(), "Src");
    // "Src]" opens a folder even without its first bracket, and the reader accepts a repeated name
    // that AddFolder would refuse.
    EXPECT_EQ(project.GetFolders()[1]->GetName(), "Src");
    EXPECT_EQ(project.GetFolders()[2]->GetName(), ""); // a blank line starts a folder with an empty name
    std::vector<std::string> files;
    project.GetFileList("Src", files);
    // A path of two characters or fewer is taken as written, as is a drive form.
    EXPECT_EQ(files, (std::vector<std::string>{dir / "main.c", dir.path.parent_path() / "up.c", "ab", "D:\\z.c"}));
    ASSERT_EQ(project.GetBreakpoints().size(), 3u); // the line before the section is passed over
    EXPECT_EQ(project.GetBreakpoints()[0]->GetFileName(), dir / "main.c");
    EXPECT_EQ(project.GetBreakpoints()[0]->GetCondition(), "x>1");
    // Only a name the writer made relative (beginning with ".") is joined to the project folder.
    EXPECT_EQ(project.GetBreakpoints()[1]->GetFileName(), "plain.c");
    EXPECT_EQ(project.GetBreakpoints()[1]->GetLine(), 5);
    EXPECT_EQ(project.GetBreakpoints()[2]->GetFileName(), "/abs/x.c");
    // "watched" stands in the breakpoint section, so a "Name=" line counts as a watch there too.
    EXPECT_EQ(project.GetWatches(), (std::vector<std::string>{"watched", "a?b"}));
}

TEST(ProjectOldFormat, WriterMatchesGoldenFile) {
    TTempDir dir;
    std::filesystem::create_directories(dir.path / "P");
    std::string path = dir / "P/old.qvp";
    {
        TProject project("old", "", "1.0", false);
        project.SetType("CUI");
        project.AddFolder("Source Files");
        project.AddFolder(NotInFolderName);
        project.AddFile("Source Files", dir / "P/main.c");
        project.AddFile("Source Files", dir / "P/src/util.c");
        // The folder Q is not created on disk; the entry is there to have a path outside the
        // project folder.
        project.AddFile("Source Files", dir / "Q/y.c");
        project.AddFile(NotInFolderName, dir / "P/readme.txt");
        project.AddBreakpoint(dir / "P/main.c", 12);
        project.AddBreakpoint(dir / "P/src/util.c", 7);
        project.AddBreakpoint(dir / "Q/y.c", 1);
        // The list hands out const breakpoints, so the test casts that away to set a condition.
        // Its "?" checks that the mark survives writing and reading.
        const_cast<TBreakpoint&>(*project.GetBreakpoints()[1]).SetCondition("i==1?2:3");
        project.GetWatches() = {"x", "a<b"};
        ASSERT_TRUE(project.SaveAs(path));
        std::string expected = ReadAllBytes(Fixtures + "saved-v1.golden");
        // The temporary directory differs from run to run, so the golden file holds a
        // three-character mark in its place. Just the first mark is replaced.
        size_t q = expected.find("@Q@");
        ASSERT_NE(q, std::string::npos);
        expected.replace(q, 3, dir / "Q");
        EXPECT_EQ(ReadAllBytes(path), expected);
    }
    // Read back: the same structure and state.
    TProject back("", path, "1.0", false);
    back.Discard();
    std::vector<std::string> files;
    // The empty name lists the files of both folders, in the order in which they were saved.
    back.GetFileList("", files);
    EXPECT_EQ(files,
              (std::vector<std::string>{dir / "P/main.c", dir / "P/src/util.c", dir / "Q/y.c", dir / "P/readme.txt"}));
    ASSERT_EQ(back.GetBreakpoints().size(), 3u);
    EXPECT_EQ(back.GetBreakpoints()[1]->GetFileName(), dir / "P/src/util.c");
    EXPECT_EQ(back.GetBreakpoints()[1]->GetCondition(), "i==1?2:3");
    EXPECT_EQ(back.GetBreakpoints()[2]->GetFileName(), dir / "Q/y.c");
    EXPECT_EQ(back.GetWatches(), (std::vector<std::string>{"x", "a<b"}));
}

TEST(ProjectOldFormat, EmptyBreakpointSectionAndFinalWrite) {
    TTempDir dir;
    // The input has no watch section; the final write below adds it.
    std::string path = dir.Write("p.qvp", "[Project]\r\nProjectName=p\r\nProjectType=GUI\r\n[Src]\r\n"
                                          "FileName=a.c\r\n[$Breakpoints$]\r\n");
    {
        TProject project("", path, "1.0", false);
        EXPECT_TRUE(project.GetBreakpoints().empty());
        // The main window's kind detection sets the type; it reaches the file with the final write.
        project.SetType("CUI");
        // GetWatches returns a reference, so this changes the project itself.
        project.GetWatches().push_back("w");
    }
    // Nothing called Save: the destructor wrote the file when the block ended.
    EXPECT_EQ(ReadAllBytes(path), "[Project]\r\nProjectName=p\r\nProjectType=CUI\r\n[Src]\r\nFileName=a.c\r\n"
                                  "[$Breakpoints$]\r\n[$Watches$]\r\nName=w\r\n");
}

TEST(ProjectOldFormat, UpdateTurnsTheProjectIntoVersionTwo) {
    TTempDir dir;
    std::string path = dir.Write("p.qvp", "[Project]\r\nProjectName=p\r\nProjectType=CUI\r\n[Src]\r\n"
                                          "FileName=a.c\r\n[$Breakpoints$]\r\n.\\a.c?3?\r\n[$Watches$]\r\n");
    {
        // Without the update argument the project keeps its version, and its final write keeps the
        // line format, as the first nine bytes show.
        TProject kept("", path, "1.0", false);
        EXPECT_EQ(kept.GetVersion(), "1.0");
    }
    EXPECT_EQ(ReadAllBytes(path).substr(0, 9), "[Project]");
    {
        // The update happens in the constructor: version and snapshot are already those of 2.0
        // before anything is saved.
        TProject updated("", path, "1.0", true);
        EXPECT_EQ(updated.GetVersion(), "2.0");
        EXPECT_EQ(updated.GetSnapshot().substr(0, 23), "<Project version=\"2.0\">");
        updated.SetType("GUI");
    }
    // The update kept the file name, so the same path now has to be opened as "2.0".
    TProject back("", path, "2.0", false);
    back.Discard();
    EXPECT_EQ(back.GetErrorCode(), 0);
    EXPECT_EQ(back.GetName(), "p");
    EXPECT_EQ(back.GetType(), "GUI");
    EXPECT_TRUE(back.HasFile(dir / "a.c"));
    ASSERT_EQ(back.GetBreakpoints().size(), 1u);
    EXPECT_EQ(back.GetBreakpoints()[0]->GetLine(), 3);
}

TEST(ProjectOldFormat, MissingFileGetsDefaultsUnreadableOneIsKept) {
    TTempDir dir;
    {
        TProject fresh("", dir / "new.qvp", "1.0", false);
        // A file that does not exist counts as a new project with four default folders, and the
        // final write creates it.
        EXPECT_EQ(fresh.GetFolders().size(), 4u);
    }
    EXPECT_EQ(ReadAllBytes(dir / "new.qvp"), "[Project]\r\nProjectName=\r\nProjectType=\r\n[Source Files]\r\n"
                                             "[Header Files]\r\n[Other Files]\r\n[$ProjectFilesNotInFolder$]\r\n"
                                             "[$Breakpoints$]\r\n[$Watches$]\r\n");
    // A directory under the project's name exists but cannot be read as a file. That is an error,
    // not a new project, so no default folders are added.
    std::filesystem::create_directory(dir.path / "folder.qvp");
    TProject folder("", dir / "folder.qvp", "1.0", false);
    EXPECT_EQ(folder.GetErrorCode(), ProjectErrorUnreadable);
    EXPECT_TRUE(folder.IsDamaged());
    EXPECT_TRUE(folder.GetFolders().empty());
}

TEST(ProjectOldFormat, FailedFinalWriteKeepsTheFolders) {
    TTempDir dir;
    std::filesystem::create_directories(dir.path / "P");
    std::string path = dir.Write("P/p.qvp", "[Project]\r\nProjectName=p\r\nProjectType=\r\n[Src]\r\nFileName=a.c\r\n");
    TProject project("", path, "1.0", false);
    // With its folder gone the file cannot be written, and the only copy of the project is the one
    // in memory.
    std::filesystem::remove_all(dir.path / "P");
    EXPECT_FALSE(project.Save());
    EXPECT_FALSE(project.IsDamaged());
    // The folders must survive the failed write, or the second Save would have nothing to write.
    EXPECT_EQ(project.GetFolders().size(), 1u);
    std::filesystem::create_directories(dir.path / "P");
    EXPECT_TRUE(project.Save());
    // A successful Save empties the folder list, so anything needed from it has to be read before.
    EXPECT_TRUE(project.GetFolders().empty());
    EXPECT_EQ(ReadAllBytes(path), "[Project]\r\nProjectName=p\r\nProjectType=\r\n[Src]\r\nFileName=a.c\r\n"
                                  "[$Breakpoints$]\r\n[$Watches$]\r\n");
}

} // namespace
