#include "TextFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The temporary files a write may leave, anywhere below the folder.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".qvtmp-") != std::string::npos || name.find(".qvold-") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Writes 1000 bytes over file in a child process that may write no more than 64 bytes to a file, as a full disk
// would stop it. The child's exit status: 0 when the write failed with a reason that accepted takes, 1 when it
// succeeded, 2 for any other reason; -1 when the child did not end by itself.
int WriteBeyondASizeLimit(const std::string& file, const std::function<bool(const std::string&)>& accepted) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            64, 64
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool written = WriteFileAtomic(file, std::string(1000, 'n'), &error);
        ::_exit(written ? 1 : accepted(error) ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An extended attribute's value; nullopt when the file has none of that name.
std::optional<std::string> Attribute(const std::string& file, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(file.c_str(), name, value.data(), value.size());
    if (n < 0)
        return std::nullopt;
    value.resize(static_cast<size_t>(n));
    return value;
}

// A POSIX access or default ACL as the kernel stores it in system.posix_acl_access or system.posix_acl_default: the
// owner, one named user, the owning group and the others with their permission bits (4 read, 2 write, 1 run),
// and the mask that a named entry needs.
std::string AclBytes(int owner, uid_t user, int userPerms, int group, int other) {
    std::string bytes;
    auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto entry = [&](uint16_t tag, int perms, uint32_t id) {
        const uint16_t p = static_cast<uint16_t>(perms);
        bytes.append(reinterpret_cast<const char*>(&tag), 2);
        bytes.append(reinterpret_cast<const char*>(&p), 2);
        put32(id);
    };
    constexpr uint32_t none = 0xFFFFFFFF;
    put32(2); // the format's version
    entry(0x01, owner, none);
    entry(0x02, userPerms, user);
    entry(0x04, group, none);
    entry(0x10, userPerms | group, none);
    entry(0x20, other, none);
    return bytes;
}

// Whether a process of user may open file for writing.
bool UserMayWrite(uid_t user, const std::string& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        const int fd = ::open(file.c_str(), O_WRONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(TextFile, ReadResults) {
    TTempDir dir;
    std::string out = "keep";
    EXPECT_EQ(ReadFileBytes(dir / "missing", out), TFileReadResult::Missing);
    EXPECT_EQ(ReadFileBytes(dir.path.string(), out), TFileReadResult::Unreadable);
    EXPECT_EQ(ReadFileBytes(dir.Write("big", "0123456789"), out, 5), TFileReadResult::TooLarge);
    EXPECT_EQ(out, "keep");
    std::string binary("\0\xff\r\n", 4);
    EXPECT_EQ(ReadFileBytes(dir.Write("bin", binary), out), TFileReadResult::Ok);
    EXPECT_EQ(out, binary);
}

TEST(TextFile, SplitAndJoinLines) {
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\rb\r\n"), (std::vector<std::string>{"a\rb"}));
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("\n"), (std::vector<std::string>{""}));
    EXPECT_EQ(JoinLines({"a", "b"}, "\r\n"), "a\r\nb\r\n");
}

TEST(TextFile, AtomicWriteReplacesAndKeepsMode) {
    TTempDir dir;
    std::string file = dir.Write("f", "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteLinesAtomic(file, {"x", "y"}, "\n"));
    EXPECT_EQ(ReadAllBytes(file), "x\ny\n");
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path))
        ++entries;
    EXPECT_EQ(entries, 1); // no temporary file left behind
}

TEST(TextFile, ANewFileTakesTheProcessMaskWhichStaysAsItWas) {
    TTempDir dir;
    const mode_t before = ::umask(027);
    const std::string file = (std::filesystem::path(dir.path) / "new").string();
    ASSERT_TRUE(WriteFileAtomic(file, "x"));
    // Read back without changing it: another thread's files must never see the mask cleared.
    const mode_t during = ::umask(before);
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(during, 027u);
}

// A scratch copy appears whole under its name with the source's mode, never replaces a file that has the name,
// and leaves no temporary file.
TEST(TextFile, CopyFileWholeMakesANewFileOnly) {
    TTempDir dir;
    const std::string source = dir.Write("a.c", std::string(300000, 'a'));
    ::chmod(source.c_str(), 0640);
    ASSERT_TRUE(CopyFileWhole(source, dir / "a.c~"));
    EXPECT_EQ(ReadAllBytes(dir / "a.c~"), std::string(300000, 'a'));
    struct stat st {};
    ::stat((dir / "a.c~").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    dir.Write("b.c~", "the user's backup");
    std::string error;
    EXPECT_FALSE(CopyFileWhole(source, dir / "b.c~", &error));
    EXPECT_NE(error.find("b.c~"), std::string::npos) << error;
    EXPECT_EQ(ReadAllBytes(dir / "b.c~"), "the user's backup");
    EXPECT_FALSE(CopyFileWhole(dir / "missing.c", dir / "m.c~", &error));
    EXPECT_FALSE(fs::exists(dir / "m.c~"));
    EXPECT_TRUE(Leftovers(dir.path).empty());
}

TEST(TextFile, FailedWriteLeavesTargetAndReports) {
    TTempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir / "no/such/dir/f", "x", &error));
    EXPECT_FALSE(error.empty());
    std::string file = dir.Write("sub/f", "old");
    std::filesystem::permissions(dir.path / "sub",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) { // root may write into any folder
        EXPECT_FALSE(WriteFileAtomic(file, "new", &error));
        EXPECT_EQ(ReadAllBytes(file), "old");
    }
}

// A save writes the file the user named, whatever names lead to it: a symbolic link stays a link to the file
// that now holds the new text, every hard link still names the one file, and no temporary file is left.
TEST(TextFile, AtomicWriteThroughLinks) {
    struct TCase {
        const char* layout;
        // Makes the names in the folder; returns the name that is saved.
        std::function<std::string(const TTempDir&)> make;
        std::vector<const char*> links;    // symbolic links that must stay links
        std::vector<const char*> sameFile; // names that must all show the new text as one file
    };
    auto target = [](const TTempDir& d) { return d.Write("real/target.c", "old"); };
    const TCase cases[] = {
        {"plain file", [&](const TTempDir& d) { return target(d); }, {}, {"real/target.c"}},
        {"link into another folder",
         [&](const TTempDir& d) {
             fs::create_symlink(target(d), d / "link.c");
             return d / "link.c";
         },
         {"link.c"},
         {"real/target.c", "link.c"}},
        {"relative link",
         [&](const TTempDir& d) {
             target(d);
             fs::create_directories(d / "sub");
             fs::create_symlink("../real/target.c", d / "sub/link.c");
             return d / "sub/link.c";
         },
         {"sub/link.c"},
         {"real/target.c", "sub/link.c"}},
        {"chain of links",
         [&](const TTempDir& d) {
             fs::create_symlink(target(d), d / "second.c");
             fs::create_symlink("second.c", d / "first.c");
             return d / "first.c";
         },
         {"first.c", "second.c"},
         {"real/target.c", "first.c"}},
        {"hard link",
         [&](const TTempDir& d) {
             fs::create_hard_link(target(d), d / "hard.c");
             return d / "hard.c";
         },
         {},
         {"real/target.c", "hard.c"}},
        {"link to a file with a hard link",
         [&](const TTempDir& d) {
             fs::create_hard_link(target(d), d / "hard.c");
             fs::create_symlink(d / "hard.c", d / "link.c");
             return d / "link.c";
         },
         {"link.c"},
         {"real/target.c", "hard.c", "link.c"}},
        {"link to a file not made yet",
         [&](const TTempDir& d) {
             fs::create_directories(d / "real");
             fs::create_symlink("real/new.c", d / "link.c");
             return d / "link.c";
         },
         {"link.c"},
         {"real/new.c", "link.c"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.layout);
        TTempDir dir;
        const std::string saved = c.make(dir);
        const std::string first = dir / c.sameFile.front();
        if (fs::exists(first))
            ::chmod(first.c_str(), 0640);
        const ino_t before = Inode(first);
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(saved, "new text", &error)) << error;
        for (const char* link : c.links)
            EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        for (const char* name : c.sameFile) {
            EXPECT_EQ(ReadAllBytes(dir / name), "new text") << name;
            EXPECT_EQ(Inode(dir / name), Inode(first)) << name;
        }
        if (fs::hard_link_count(first) > 1) {
            EXPECT_EQ(Inode(first), before);
        }
        struct stat st {};
        ::stat(first.c_str(), &st);
        if (before != 0) {
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
        EXPECT_EQ(Leftovers(dir.path), std::vector<std::string>{});
    }
}

TEST(TextFile, AtomicWriteRefusesALoopOfLinks) {
    TTempDir dir;
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir / "a", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_symlink(dir / "a"));
    EXPECT_EQ(Leftovers(dir.path), std::vector<std::string>{});
}

// A write that fails half-way (here: the file size limit, as a full disk would) leaves the file as it was and no
// temporary file, and its reason names the file that was saved, not the temporary one that went with the failure.
TEST(TextFile, AFailedWriteNamesTheFileItWasFor) {
    TTempDir dir;
    const std::string file = dir.Write("f.c", "old contents");
    EXPECT_EQ(WriteBeyondASizeLimit(
                  file, [&](const std::string& error) { return error == "cannot write " + file + ": File too large"; }),
              0);
    EXPECT_EQ(ReadAllBytes(file), "old contents");
    EXPECT_EQ(Leftovers(dir.path), std::vector<std::string>{});
}

// A write in place that fails half-way (here: the file size limit) puts the old contents back and reports the
// failure; the copy it kept meanwhile goes.
TEST(TextFile, FailedWriteInPlaceRestoresTheOldContents) {
    TTempDir dir;
    const std::string file = dir.Write("f.c", "old contents");
    fs::create_hard_link(file, dir / "other.c");
    EXPECT_EQ(WriteBeyondASizeLimit(file, [](const std::string& error) { return !error.empty(); }), 0);
    EXPECT_EQ(ReadAllBytes(file), "old contents");
    EXPECT_EQ(ReadAllBytes(dir / "other.c"), "old contents");
    EXPECT_EQ(Leftovers(dir.path), std::vector<std::string>{});
}

// A save keeps the file's owner and group. A privileged saver gives the new file the old one's; a user who may
// write another user's file (or one of a group that is not theirs) but may not give a file away has it written in
// place, which keeps them; a user who may not write the file leaves it as it was, with the reason. Making files of
// other users needs root: elsewhere the test is skipped.
TEST(TextFile, AtomicWriteKeepsTheOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to other users, as the cases need, is for root only";
    constexpr uid_t owner = 54321, saver = 54323;
    constexpr gid_t ownerGroup = 54322, saverGroup = 54324;
    const struct {
        const char* what;
        uid_t fileUser;
        gid_t fileGroup;
        mode_t mode;
        bool asSaver; // false: the write runs as root
        bool written;
        bool inPlace;
    } cases[] = {
        {"root saves another user's file", owner, ownerGroup, 0640, false, true, false},
        {"a user saves another user's file that all may write", owner, ownerGroup, 0666, true, true, true},
        {"a user saves their file of another group", saver, ownerGroup, 0644, true, true, true},
        {"a user saves their own file", saver, saverGroup, 0644, true, true, false},
        {"a user may not write another user's file", owner, ownerGroup, 0644, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir dir;
        fs::permissions(dir.path, fs::perms::all); // the saver makes its temporary file there
        const std::string file = dir.Write("f.c", "old");
        ASSERT_EQ(::chown(file.c_str(), c.fileUser, c.fileGroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        const ino_t before = Inode(file);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.asSaver && (::setgroups(0, nullptr) != 0 || ::setgid(saverGroup) != 0 || ::setuid(saver) != 0))
                ::_exit(10);
            if (::access(dir.path.c_str(), W_OK | X_OK) != 0)
                ::_exit(11); // a folder above the scratch folder is closed to other users
            std::string error;
            const bool written = WriteFileAtomic(file, "new", &error);
            if (!written && error.find("cannot keep the owner and group of " + file) == std::string::npos)
                ::_exit(12);
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 11)
            GTEST_SKIP() << "the temporary folder " << dir.path << " cannot be reached by another user";
        EXPECT_EQ(WEXITSTATUS(status), c.written ? 0 : 1);
        EXPECT_EQ(ReadAllBytes(file), c.written ? "new" : "old");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.fileUser);
        EXPECT_EQ(st.st_gid, c.fileGroup);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.written) {
            EXPECT_EQ(st.st_ino == before, c.inPlace);
        }
        EXPECT_EQ(Leftovers(dir.path), std::vector<std::string>{});
    }
}

// A save keeps the file's extended attributes and its ACL, and gives the new file none that the old one lacked (an
// ACL the folder's default would hand every new file): a colleague whom an ACL lets write the file still may.
TEST(TextFile, AtomicWriteKeepsExtendedAttributesAndAcls) {
    constexpr uid_t colleague = 54331;
    TTempDir dir;
    fs::permissions(dir.path, fs::perms::all);
    const std::string shared = dir.Write("shared.c", "old");
    const std::string noted = dir.Write("noted.c", "old");
    const std::string plain = dir.Write("inherit/plain.c", "old");
    ::chmod(shared.c_str(), 0640);
    const std::string acl = AclBytes(6, colleague, 6, 4, 0);
    if (::setxattr(noted.c_str(), "user.origin", "kept", 4, 0) != 0 ||
        ::setxattr(shared.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path
                     << " holds no extended attributes or ACLs: " << std::strerror(errno);
    // From now on every new file in the folder of plain.c is given an ACL.
    const std::string folderDefault = AclBytes(7, colleague, 7, 5, 5);
    ASSERT_EQ(::setxattr((dir / "inherit").c_str(), "system.posix_acl_default", folderDefault.data(),
                         folderDefault.size(), 0),
              0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_TRUE(UserMayWrite(colleague, shared));
    }
    for (const std::string& file : {shared, plain, noted}) {
        SCOPED_TRACE(file);
        const ino_t before = Inode(file);
        const auto aclBefore = Attribute(file, "system.posix_acl_access");
        const auto originBefore = Attribute(file, "user.origin");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(file, "new", &error)) << error;
        EXPECT_EQ(ReadAllBytes(file), "new");
        EXPECT_NE(Inode(file), before); // a new file took the old one's place
        EXPECT_EQ(Attribute(file, "system.posix_acl_access"), aclBefore);
        EXPECT_EQ(Attribute(file, "user.origin"), originBefore);
        struct stat now {};
        ASSERT_EQ(::stat(file.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, st.st_mode & 07777);
    }
    if (root) {
        EXPECT_TRUE(UserMayWrite(colleague, shared));
    }
    EXPECT_EQ(Leftovers(dir.path), std::vector<std::string>{});
}

// An attribute that the saver may read but only a privileged user may set (here one of the security namespace)
// cannot be given to a new file: the file is written in place, which keeps it. Making it needs root.
TEST(TextFile, AtomicWriteOfAnAttributeOnlyRootMaySetWritesInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting an attribute of the security namespace is for root only";
    constexpr uid_t saver = 54333;
    TTempDir dir;
    fs::permissions(dir.path, fs::perms::all);
    const std::string file = dir.Write("f.c", "old");
    ASSERT_EQ(::chown(file.c_str(), saver, saver), 0);
    if (::setxattr(file.c_str(), "security.quarvel-test", "label", 5, 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path << " holds no such attribute: " << std::strerror(errno);
    const ino_t before = Inode(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(saver) != 0 || ::setuid(saver) != 0)
            ::_exit(10);
        if (::access(dir.path.c_str(), W_OK | X_OK) != 0)
            ::_exit(11);
        ::_exit(WriteFileAtomic(file, "new") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 11)
        GTEST_SKIP() << "the temporary folder " << dir.path << " cannot be reached by another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAllBytes(file), "new");
    EXPECT_EQ(Inode(file), before);
    EXPECT_EQ(Attribute(file, "security.quarvel-test"), std::optional<std::string>("label"));
    EXPECT_EQ(Leftovers(dir.path), std::vector<std::string>{});
}

TEST(TextFile, LockSerialises) {
    TTempDir dir;
    TFileLock first(dir / "lock");
    EXPECT_TRUE(first.Locked());
    TFileLock bad(dir / "no/such/lock");
    EXPECT_FALSE(bad.Locked());
}
