// A private folder is used only while it is this user's folder that nobody else may write, reached without following a
// link at its name, and files are made in it through it (WriteNewFileIn): nothing another user prepared is followed or
// written through.
#include "PrivateFolder.h"

#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Whatever stands at a name where a private folder is asked for: a folder of this user's is taken (made when missing,
// its others' reading taken away); a link (even to such a folder), a file, a folder that others may write or another
// user's folder never are, and stay as they were.
TEST(PrivateFolder, OnlyThisUsersOwnFolderIsTaken) {
    TTempDir dir;
    const std::string target = dir / "target";
    fs::create_directories(target);
    fs::permissions(target, fs::perms::owner_all);
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        bool taken;
    } cases[] = {
        {"missing", nullptr, true},
        {"a folder others may read",
         [](const std::string& p) {
             fs::create_directory(p),
                 fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
         },
         true},
        {"a link to a private folder", [&](const std::string& p) { fs::create_directory_symlink(target, p); }, false},
        {"a file", [](const std::string& p) { std::ofstream(p) << "a file"; }, false},
        {"a folder others may write",
         [](const std::string& p) { fs::create_directory(p), fs::permissions(p, fs::perms::all); }, false},
        {"another user's folder",
         [](const std::string& p) {
             fs::create_directory(p);
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         },
         false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only root gives a folder away.
        if (std::string(c.what) == "another user's folder" && ::geteuid() != 0)
            continue;
        const std::string path = dir / ("place" + std::to_string(++round));
        if (c.make)
            c.make(path);
        const mode_t before = ModeOf(path);
        std::string why;
        const TPrivateFolder folder = TPrivateFolder::Open(path, true, &why);
        EXPECT_EQ(folder.IsOpen(), c.taken) << why;
        if (c.taken) {
            EXPECT_EQ(ModeOf(path), 0700u);
            EXPECT_TRUE(WriteNewFileIn(folder, "copy", [](const TBytesWriter& write) { return write("kept"); }));
            EXPECT_EQ(ReadAllBytes(path + "/copy"), "kept");
            EXPECT_EQ(ModeOf(path + "/copy"), 0600u);
        } else {
            EXPECT_FALSE(why.empty());
            EXPECT_EQ(ModeOf(path), before);
            // A folder inside one that is not taken is not taken either.
            EXPECT_FALSE(folder.Sub("runs", true).IsOpen());
        }
    }
    EXPECT_TRUE(fs::is_empty(target));
}

// Files are made in the folder only under a name nothing has: a link put at the name is neither followed nor replaced.
// A new folder of a name of its own is private from the start; a link inside a folder is not taken as a folder in it.
TEST(PrivateFolder, FilesAndFoldersInItAreNeverReachedThroughALink) {
    TTempDir dir;
    const std::string elsewhere = dir.Write("elsewhere/file", "theirs");
    std::string why;
    const TPrivateFolder folder = TPrivateFolder::MakeFresh(dir.path.string(), "place-", &why);
    ASSERT_TRUE(folder.IsOpen()) << why;
    EXPECT_EQ(fs::path(folder.Path()).filename().string().size(), 12u);
    EXPECT_EQ(ModeOf(folder.Path()), 0700u);
    fs::create_symlink(elsewhere, folder.PathOf("copy"));
    EXPECT_FALSE(WriteNewFileIn(
        folder, "copy", [](const TBytesWriter& write) { return write("kept"); }, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadAllBytes(elsewhere), "theirs");
    EXPECT_TRUE(fs::is_symlink(folder.PathOf("copy")));
    // Only the link is there: the temporary file went.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"copy"});
    EXPECT_LT(folder.OpenFile("copy", O_RDONLY), 0);
    fs::create_directory_symlink(dir / "elsewhere", folder.PathOf("runs"));
    EXPECT_FALSE(folder.Sub("runs", true).IsOpen());
    const TPrivateFolder inside = folder.Sub("inside", true, &why);
    ASSERT_TRUE(inside.IsOpen()) << why;
    EXPECT_EQ(ModeOf(inside.Path()), 0700u);
}

} // namespace
