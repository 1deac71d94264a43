/*
 * Checks the path helpers, first as pure text and then against real files. The text tests compare
 * cleaned, joined and split paths with fixed results, so they need nothing on disk. The later ones
 * build files, links and modes in a scratch folder and ask about identity, existence, write access
 * and modification time. The ownership test needs root and puts its question from a forked child,
 * which hands its findings back in its exit status.
 */
#include "Path.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A ".." takes away the name before it and stops at a root or a drive. With no name left to take,
// it stays: in "a/../.." the first one removes "a" and the second remains, giving "..".
TEST(Path, CleanPathTable) {
    struct TCase {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a/b/../c", "/a/c"}, {"a\\b\\.\\c", "a/b/c"},
        {"/..", "/"},          {"../../x", "../../x"},
        {"a/../..", ".."},     {"C:\\x\\..\\..\\y", "C:/y"},
        {"c:", "c:"},          {"", ""},
        {"///", "/"},          {"a//b/", "a/b"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CleanPath(c.in), c.out) << c.in;
}

// The answer depends on the cleaned path and on whole names: "/p/q/src/../a.c" is inside, while
// "/p/qq/a.c" is not, although its text begins with "/p/q".
TEST(Path, IsInsideFolderTable) {
    struct TCase {
        const char* folder;
        const char* path;
        bool inside;
    } cases[] = {
        {"/p/q/", "/p/q/a.c", true},
        {"/p/q", "/p/q/src/../a.c", true},
        {"/p/q/", "/p/q/../escaped.txt", false},
        {"/p/q/", "/p/q/src/../../../x", false},
        {"/p/q/", "/p/q//../x", false},
        {"/p/q/", "/p/q/.", false}, // the folder itself
        {"/p/q/", "/p/qq/a.c", false},
        {"/", "/a", true},
        {"rel/p/", "rel/p/a", true},
        {"rel/p/", "rel/p/../x", false},
        {"", "a", true},
        {".", "../a", false},
        {"C:\\w\\p", "C:\\w\\p\\a", true},
        {"C:\\w\\p", "C:\\w\\p\\..\\a", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsInsideFolder(c.folder, c.path), c.inside) << c.folder << " " << c.path;
}

TEST(Path, AbsoluteAndRelativeForms) {
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_TRUE(IsAbsolutePath("C:\\x"));
    EXPECT_TRUE(IsAbsolutePath("\\x"));
    EXPECT_FALSE(IsAbsolutePath("x/y"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_EQ(MakeAbsolutePath("/p/q", "../r/s.c"), "/p/r/s.c");
    EXPECT_EQ(MakeAbsolutePath("/p/q", "/abs/t.c"), "/abs/t.c");
    EXPECT_EQ(MakeAbsolutePath("/p/q", "D:\\w\\t.c"), "D:/w/t.c");
    EXPECT_EQ(MakeRelativePath("/p/q", "/p/q/src/a.c"), "src/a.c");
    EXPECT_EQ(MakeRelativePath("/p/q", "/p/r/a.c"), "../r/a.c");
    // No chain of ".." leads from "/p/q" to a drive, so the path comes back whole.
    EXPECT_EQ(MakeRelativePath("/p/q", "C:/x.c"), "C:/x.c");
    EXPECT_EQ(ToNativePath("src\\sub\\a.c"), "src/sub/a.c");
    // In a native path a backslash is a letter of a name.
    EXPECT_EQ(CleanNativePath("/p/a\\b/../c\\d.c"), "/p/c\\d.c");
    // Compare the "D:" case above: in the native form neither a backslash nor a drive letter makes
    // a path absolute, so both names are joined to the folder.
    EXPECT_EQ(MakeAbsoluteNativePath("/p/q", "..\\r.c"), "/p/q/..\\r.c");
    EXPECT_EQ(MakeAbsoluteNativePath("/p/q", "C:x.c"), "/p/q/C:x.c");
}

TEST(Path, FileNameParts) {
    EXPECT_EQ(ExtractFileName("/d/a.c"), "a.c");
    EXPECT_EQ(ExtractFileName("a.c"), "a.c");
    EXPECT_EQ(ExtractFilePath("/d/a.c"), "/d/");
    EXPECT_EQ(ExtractFilePath("a.c"), "");
    EXPECT_EQ(ExtractFileDir("/d/a.c"), "/d");
    EXPECT_EQ(ExtractFileDir("/a.c"), "/");
    // The last dot of the file name counts, and a dot in a folder name does not: "/d.x/Makefile"
    // has no extension.
    EXPECT_EQ(ExtractFileExt("/d.x/a.tar.gz"), ".gz");
    EXPECT_EQ(ExtractFileExt("/d.x/Makefile"), "");
    EXPECT_EQ(ChangeFileExt("/d.x/a.c", ".o"), "/d.x/a.o");
    EXPECT_EQ(ChangeFileExt("/d.x/prog", ""), "/d.x/prog");
    EXPECT_EQ(ChangeFileExt("/d.x/prog.c", ""), "/d.x/prog");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/d"), "/d/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/d//"), "/d");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(JoinPath("/d/", "x"), "/d/x");
}

TEST(Path, SameFileIsCaseSensitiveAndResolvesLinks) {
    TTempDir dir;
    std::string file = dir.Write("Foo.c", "");
    dir.Write("foo.c", "");
    EXPECT_FALSE(SameFile(file, dir / "foo.c"));
    std::filesystem::create_symlink(file, dir.path / "link.c");
    EXPECT_TRUE(SameFile(file, dir / "link.c"));
    // The folder "missing" does not exist, so the system could not walk this path; the ".." has to
    // be resolved as text first.
    EXPECT_TRUE(SameFile(dir / "missing/../Foo.c", file));
}

TEST(Path, ExistenceAndWritability) {
    TTempDir dir;
    std::string file = dir.Write("f", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.path.string()));
    EXPECT_TRUE(DirectoryExists(dir.path.string()));
    EXPECT_TRUE(IsWritablePath(file));
    // A file that does not exist yet is judged by its folder, as the last check shows from the
    // other side.
    EXPECT_TRUE(IsWritablePath(dir / "new"));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_FALSE(IsWritablePath(file)); // no write bit: read-only, whoever asks
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(IsWritablePath(dir / "new"));
}

// Who may write a file follows its owner, group and mode, as the system decides for the user who asks. Root
// may write another user's file, so the table is asked by a child that has dropped to an ordinary user.
TEST(Path, WritabilityFollowsOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another owner needs root";
    constexpr uid_t user = 65534;
    struct TCase {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool writable;
    } cases[] = {
        {"own.c", user, user, 0644, true},
        {"others.c", 0, 0, 0644, false},
        {"shared.c", 0, 0, 0666, true},
        {"own-read-only.c", user, user, 0444, false},
        {"group-writable.c", 0, user, 0664, true},
        {"group-read-only.c", 0, user, 0644, false},
    };
    // The folder gets mode 0755 below because the child no longer owns it and must still pass
    // through it to the files.
    TTempDir dir;
    ::chmod(dir.path.c_str(), 0755);
    for (const TCase& c : cases) {
        const std::string file = dir.Write(c.name, "x");
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs neither the scratch folder's destructor nor the
    // rest of the test program.
    if (child == 0) {
        // The user id goes last: once it is dropped, the process may no longer change its groups.
        // Root's extra groups have to go too, or they could grant access that the table does not
        // expect.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(77);
        // One bit for each wrong row: rows 1 and 3 wrong give 2 | 8 = 10. Six rows reach 63 at
        // most, which fits an exit status and cannot be mistaken for 77.
        int wrong = 0;
        for (size_t i = 0; i < std::size(cases); ++i)
            if (IsWritablePath(dir / cases[i].name) != cases[i].writable)
                wrong |= 1 << i;
        ::_exit(wrong);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this machine does not let a process drop to another user";
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(WEXITSTATUS(status) & (1 << i)) << cases[i].name;
}

TEST(Path, FileModifiedNsKeepsNanosecondsAndFollowsLinks) {
    TTempDir dir;
    std::string file = dir.Write("f", "x");
    // A time with a nanosecond part, so that a conversion through seconds or microseconds would show.
    const timespec times[2] = {{1700000000, 123456789}, {1700000000, 987654321}};
    // The access time comes first and the modification time second; they differ, so reading the
    // wrong one would fail.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(FileModifiedNs(file), 1700000000987654321);
    std::filesystem::create_symlink(file, dir.path / "link");
    EXPECT_EQ(FileModifiedNs(dir / "link"), 1700000000987654321);
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_EQ(FileModifiedNs(st), 1700000000987654321);

    // A missing file gives -1, and so does a link whose target is missing, because the link is
    // followed.
    EXPECT_EQ(FileModifiedNs(dir / "missing"), -1);
    std::filesystem::create_symlink(dir / "missing", dir.path / "dangling");
    EXPECT_EQ(FileModifiedNs(dir / "dangling"), -1);
}
