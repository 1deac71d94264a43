/*
 * Checks the project group file and the group object around it: which entries and versions are
 * read, what SaveAs and Close write, who owns a project, and what a failed write leaves behind.
 * Reading a group yields only the paths of its projects and the active path; TProject objects come
 * in separately through AddProject and go out through RemoveProject. Each project writes its own
 * file, while the group writes the list. Destroying a group closes it, so tests that compare the
 * file afterwards first let the group go out of scope.
 */
#include "ProjectGroup.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string Fixtures = QV_FIXTURES_DIR "/model/";

// Removes carriage returns so that expected texts can use '\n' alone. Line ends themselves are
// covered only by the comparisons with the golden file.
std::string Lf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// A project on disk (written with the default folders when new), owned by the caller until added.
std::unique_ptr<TProject> OpenProject(const std::string& path) {
    // The constructor reads the file, or sets up the defaults if there is none. Whoever owns the
    // result when it is destroyed triggers its final write, unless Discard was called.
    return std::make_unique<TProject>("", path, "2.0", false);
}

TEST(ProjectGroup, ReaderRules) {
    TTempDir dir;
    std::string file = dir.Write("Group/G.qvpg", "<Projects version=\"2.0\">\r\n"
                                                 "\t<Project active=\"0\">..\\Other\\Other.qvp</Project>\r\n"
                                                 "\t<Project active=\"x\"></Project>\r\n"
                                                 "\t<Project>missing-mark.qvp</Project>\r\n"
                                                 "\t<Project active=\"x\">Local.qvp</Project>\r\n"
                                                 "\t<Project active=\"1\">Second.qvp</Project>\r\n"
                                                 "\t<project active=\"1\">lower.qvp</project>\r\n"
                                                 "\t<Project active=\"0\">D:\\E\\e.qvp</Project>\r\n"
                                                 "\t<Project active=\"0\">/abs/a.qvp</Project>\r\n"
                                                 "</Projects>\r\n");
    // The constructor reads at once. Relative entries are resolved against the folder Group that
    // holds the file, so "..\Other\Other.qvp" leads to Other beside it.
    TProjectGroup group("G", file);
    EXPECT_EQ(group.GetErrorCode(), 0);
    EXPECT_FALSE(group.IsModified());
    // Reading opens no project, so there is no active object even though an active path is known
    // below.
    EXPECT_EQ(group.GetActiveProject(), nullptr);
    // Eight entries give six paths: the empty one and the lower-case <project> tag are skipped.
    // Any of the marks "x" and "1" makes an entry active, so Local.qvp with "x" comes before
    // Second.qvp with "1".
    EXPECT_EQ(
        group.GetProjectPaths(),
        (std::vector<std::string>{dir / "Other/Other.qvp", dir / "Group/missing-mark.qvp", dir / "Group/Local.qvp",
                                  dir / "Group/Second.qvp", "D:\\E\\e.qvp", "/abs/a.qvp"}));
    // An empty entry sets no active path; the first marked entry with a path does.
    EXPECT_EQ(group.GetActiveProjectPath(), dir / "Group/Local.qvp");
}

TEST(ProjectGroup, VersionsAndBadFiles) {
    TTempDir dir;
    struct {
        const char* what;
        std::string bytes;
        // Text with no root version to read, such as an empty file or a bare declaration, is a
        // version error. Markup that is cut off or cannot be parsed is damage.
        int code;
    } cases[] = {
        {"1.0 reads like 2.0", "<Projects version=\"1.0\"><Project>a.qvp</Project></Projects>", 0},
        {"2 is 2.0", "<Projects version=\"2\"><Project>a.qvp</Project></Projects>", 0},
        {"2.00 is 2.0", "<Projects version=\"2.00\"><Project>a.qvp</Project></Projects>", 0},
        {"1.10 is older", "<Projects version=\"1.10\"><Project>a.qvp</Project></Projects>", 0},
        {"10 is newer", "<Projects version=\"10\"><Project>a.qvp</Project></Projects>", GroupErrorVersion},
        {"2.10 is newer", "<Projects version=\"2.10\"><Project>a.qvp</Project></Projects>", GroupErrorVersion},
        {"no number", "<Projects version=\"v2\"><Project>a.qvp</Project></Projects>", GroupErrorVersion},
        {"any root name", "<Group version=\"2.0\"><Project>a.qvp</Project></Group>", 0},
        {"2.0.1", "<Projects version=\"2.0.1\"><Project>a.qvp</Project></Projects>", GroupErrorVersion},
        {"3.0", "<Projects version=\"3.0\"><Project>a.qvp</Project></Projects>", GroupErrorVersion},
        {"no version", "<Projects><Project>a.qvp</Project></Projects>", GroupErrorVersion},
        {"blanks only", "  \r\n\t", GroupErrorVersion},
        {"declaration only", "<?xml version=\"1.0\"?>\r\n", GroupErrorVersion},
        {"empty", "", GroupErrorVersion},
        {"truncated", "<Projects version=\"2.0\">\r\n\t<Project active=\"1\">a.qvp</Project>\r\n", GroupErrorDamaged},
        {"binary", std::string("\x01\x02<\x03\x04", 5), GroupErrorDamaged},
    };
    for (const auto& c : cases) {
        std::string path = dir.Write("g.qvpg", c.bytes);
        {
            // The scope ends before the file is compared, because the write happens when the group
            // is destroyed. A file that was read comes out in one form: <Group version="2.0"> or
            // version "1.0" becomes <Projects version="2.0">, and a missing mark becomes
            // active="0".
            TProjectGroup group("g", path);
            EXPECT_EQ(group.GetErrorCode(), c.code) << c.what;
            // A refused file leaves no partial list behind.
            EXPECT_EQ(group.GetProjectPaths().size(), c.code == 0 ? 1u : 0u) << c.what;
        }
        // A refused file is left exactly as it was; a read one is written back by the close.
        if (c.code != 0)
            EXPECT_EQ(ReadAllBytes(path), c.bytes) << c.what;
        else
            EXPECT_EQ(Lf(ReadAllBytes(path)), "<Projects version=\"2.0\">\n\t<Project active=\"0\">a.qvp</Project>\n"
                                              "</Projects>\n")
                << c.what;
    }
    std::filesystem::create_directory(dir.path / "folder.qvpg");
    TProjectGroup folder("folder", dir / "folder.qvpg");
    EXPECT_EQ(folder.GetErrorCode(), GroupErrorUnreadable);
    // Closing a group whose file was refused succeeds without writing, so the error does not keep
    // it from being closed.
    EXPECT_TRUE(folder.Close());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "folder.qvpg"));

    // A missing file opens an empty group, which its close creates.
    {
        TProjectGroup fresh("fresh", dir / "fresh.qvpg");
        EXPECT_EQ(fresh.GetErrorCode(), 0);
    }
    EXPECT_EQ(Lf(ReadAllBytes(dir / "fresh.qvpg")), "<Projects version=\"2.0\">\n</Projects>\n");
}

TEST(ProjectGroup, SaveAsWritesGoldenTextAndCloseFollowsThePathList) {
    TTempDir dir;
    std::filesystem::create_directories(dir.path / "Work/Group");
    std::filesystem::create_directories(dir.path / "Work/Other");
    TProjectGroup group;
    // A group without a file has this default name; after SaveAs it takes the base name of its
    // file.
    EXPECT_EQ(group.GetName(), "ProjectGroup1");
    std::unique_ptr<TProject> projects[] = {
        OpenProject(dir / "Work/Group/Local.qvp"), OpenProject(dir / "Work/Other/Other.qvp"),
        OpenProject(dir / "Work/Group/sub/Deep & Sub.qvp"), OpenProject("D:\\E\\e.qvp")};
    // The project in sub was opened above while the folder was missing, which works because
    // opening needs no file. The folder has to be there by the time that project is written.
    std::filesystem::create_directories(dir.path / "Work/Group/sub");
    // Taken now, because a successful AddProject moves the object out of the array.
    TProject* other = projects[1].get();
    for (auto& p : projects)
        ASSERT_TRUE(group.AddProject(p));
    group.SetActiveProject(other);
    ASSERT_TRUE(group.SaveAs(dir / "Work/Group/Saved.qvpg"));
    EXPECT_EQ(group.GetName(), "Saved");
    EXPECT_FALSE(group.IsModified());
    EXPECT_EQ(ReadAllBytes(dir / "Work/Group/Saved.qvpg"), ReadAllBytes(Fixtures + "saved-group.golden"));

    // Reading the file back gives the same absolute paths, the other drive's included.
    TProjectGroup back;
    // Read gives only the path list, which is enough to compare with the paths that were saved.
    back.Read(dir / "Work/Group/Saved.qvpg");
    EXPECT_EQ(back.GetProjectPaths(),
              (std::vector<std::string>{dir / "Work/Group/Local.qvp", dir / "Work/Other/Other.qvp",
                                        dir / "Work/Group/sub/Deep & Sub.qvp", "D:\\E\\e.qvp"}));
    EXPECT_EQ(back.GetActiveProjectPath(), dir / "Work/Other/Other.qvp");

    // A removal that is not saved does not reach the file; closing the active project keeps its mark.
    std::unique_ptr<TProject> removed = group.RemoveProject(group.GetProjects()[0].get());
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE(group.IsModified());
    group.SetActiveProject(nullptr);
    // A project on another drive names no file here: its final write fails and the close reports it.
    EXPECT_FALSE(group.GetProjects()[2]->Save());
    // With its final write dropped, this project can no longer make the Close below fail.
    group.GetProjects()[2]->Discard();
    EXPECT_TRUE(group.Close());
    // The file still lists all four projects and the active mark, since Close writes the list as
    // it was last saved and not the present members.
    EXPECT_EQ(ReadAllBytes(dir / "Work/Group/Saved.qvpg"), ReadAllBytes(Fixtures + "saved-group.golden"));
    EXPECT_TRUE(group.Close()); // a second close does nothing
}

TEST(ProjectGroup, MembershipAndModifiedFlag) {
    TTempDir dir;
    std::filesystem::create_directories(dir.path / "src");
    // The link gives every file in src a second path, which tells a comparison of files from a
    // comparison of strings.
    std::filesystem::create_directory_symlink(dir.path / "src", dir.path / "link");
    TProjectGroup group;
    auto a = OpenProject(dir / "src/a.qvp");
    TProject* first = a.get();
    ASSERT_TRUE(group.AddProject(a));
    EXPECT_FALSE(group.IsModified()); // one project in an unsaved group
    // The same file under another form of its path is refused; the caller keeps the object.
    auto again = OpenProject(dir / "link/a.qvp");
    EXPECT_FALSE(group.AddProject(again));
    ASSERT_NE(again, nullptr);
    // This second object stands for the same file as the first, so its final write must not
    // happen.
    again->Discard();
    EXPECT_EQ(group.GetProjectCount(), 1);
    EXPECT_EQ(group.GetProjects()[0].get(), first);
    EXPECT_FALSE(group.IsModified());
    EXPECT_EQ(group.FindProject(dir / "link/a.qvp"), first);
    // Only the case of the letter differs, and that is a different file here.
    EXPECT_EQ(group.FindProject(dir / "src/A.qvp"), nullptr);

    auto b = OpenProject(dir / "src/b.qvp");
    ASSERT_TRUE(group.AddProject(b));
    EXPECT_TRUE(group.IsModified()); // a second project

    TProjectGroup saved;
    // An empty group is saved only to give it a file name, since the rule for the modified flag
    // depends on whether it has one.
    ASSERT_TRUE(saved.SaveAs(dir / "g.qvpg"));
    auto c = OpenProject(dir / "src/c.qvp");
    ASSERT_TRUE(saved.AddProject(c));
    EXPECT_TRUE(saved.IsModified()); // a group with a file: any addition
    saved.SetActiveProject(saved.GetProjects()[0].get());
    EXPECT_EQ(saved.GetActiveProjectPath(), dir / "src/c.qvp");
    std::unique_ptr<TProject> taken = saved.RemoveProject(saved.GetProjects()[0].get());
    // Removing the active project clears the pointer, which would otherwise refer to an object the
    // group no longer owns. The active path is kept.
    EXPECT_EQ(saved.GetActiveProject(), nullptr);
    EXPECT_EQ(saved.GetActiveProjectPath(), dir / "src/c.qvp");
    EXPECT_EQ(saved.RemoveProject(nullptr), nullptr);
}

TEST(ProjectGroup, FailedWritesAreReportedAndKeepTheName) {
    TTempDir dir;
    TProjectGroup group;
    // A first successful save provides the name that the failing one must leave unchanged.
    ASSERT_TRUE(group.SaveAs(dir / "g.qvpg"));
    EXPECT_FALSE(group.SaveAs(dir / "missing/h.qvpg"));
    EXPECT_EQ(group.LastWriteError(),
              "cannot create a temporary file beside " + dir / "missing/h.qvpg" + ": No such file or directory");
    EXPECT_EQ(group.GetFileName(), dir / "g.qvpg");
    EXPECT_EQ(group.GetName(), "g");
    EXPECT_FALSE(TProjectGroup().SaveAs("")); // no name to write to

    std::filesystem::create_directories(dir.path / "P");
    TProjectGroup doomed;
    auto project = OpenProject(dir / "P/p.qvp");
    ASSERT_TRUE(doomed.AddProject(project));
    ASSERT_TRUE(doomed.SaveAs(dir / "P/g.qvpg"));
    std::filesystem::remove_all(dir.path / "P");
    // The group file and the project's file both lie in the removed folder, so neither can be
    // written. The failure leaves the group open, and a later Close tries again.
    EXPECT_FALSE(doomed.Close());
    std::filesystem::create_directories(dir.path / "P");
    EXPECT_TRUE(doomed.Close()); // not closed yet: the group file is written at the next attempt
    EXPECT_TRUE(std::filesystem::exists(dir.path / "P/g.qvpg"));
}

} // namespace
