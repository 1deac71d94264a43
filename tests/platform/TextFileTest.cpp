#include "TextFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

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

TEST(TextFile, LockSerialises) {
    TTempDir dir;
    TFileLock first(dir / "lock");
    EXPECT_TRUE(first.Locked());
    TFileLock bad(dir / "no/such/lock");
    EXPECT_FALSE(bad.Locked());
}
