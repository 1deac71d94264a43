// Whether a file still holds what a reader read or wrote: its stamp, and its bytes where the stamp cannot tell.
#include "FileStamp.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes bytes over the file in place (same inode), and puts its old modification time back, as
// "cp --preserve=timestamps" or "rsync -t" over it do.
void RewriteInPlaceKeepingTheTime(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

// The same bytes however they are cut into pieces; other bytes of the same length differ.
TEST(FileStampTest, AContentHashDoesNotDependOnThePieces) {
    const std::string bytes = "int main(void)\r\n{\n    return 0;\n}\n\xe9 and more text past a word";
    const uint64_t whole = HashBytes(bytes);
    for (size_t cut = 0; cut <= bytes.size(); ++cut)
        for (size_t second : {size_t{1}, size_t{3}, size_t{9}}) {
            TContentHash hash;
            hash.Add(std::string_view(bytes).substr(0, cut));
            hash.Add(std::string_view(bytes).substr(cut, second));
            hash.Add(std::string_view(bytes).substr(std::min(bytes.size(), cut + second)));
            EXPECT_EQ(hash.Value(), whole) << cut << " " << second;
        }
    std::string other = bytes;
    other[5] = 'x';
    EXPECT_NE(HashBytes(other), whole);
    EXPECT_NE(HashBytes(bytes + std::string(1, '\0')), whole);
    EXPECT_NE(HashBytes(""), HashBytes(std::string(1, '\0')));
}

// A change of the change time alone (a new mode, a rewrite in place that puts its time back) is told by the bytes;
// another file, or one cut short, by the stamp; a file that is gone, or a folder now, is gone.
TEST(FileStampTest, AFileIsCheckedByItsBytesWhenOnlyItsChangeTimeMoved) {
    TTempDir dir;
    const std::string original = "ours, some text\n";
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
        TFileCheck expected;
    } cases[] = {
        {"untouched", [](const std::string&) {}, TFileCheck::Same},
        {"a new mode", [](const std::string& path) { ::chmod(path.c_str(), 0600); }, TFileCheck::Same},
        {"the same bytes written in place, the time put back",
         [&](const std::string& path) { RewriteInPlaceKeepingTheTime(path, original); }, TFileCheck::Same},
        {"other bytes of the same size written in place, the time put back",
         [](const std::string& path) { RewriteInPlaceKeepingTheTime(path, "THEIRS, some txt\n"); },
         TFileCheck::Changed},
        {"cut short", [](const std::string& path) { std::ofstream(path, std::ios::trunc); }, TFileCheck::Changed},
        {"replaced",
         [](const std::string& path) {
             std::ofstream(path + ".new") << "ours, some text\n";
             std::filesystem::rename(path + ".new", path);
         },
         TFileCheck::Changed},
        {"gone", [](const std::string& path) { std::filesystem::remove(path); }, TFileCheck::Gone},
        {"a folder now",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         TFileCheck::Gone},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("f" + std::to_string(++round) + ".c", original);
        // The change time moves within the clock's step: wait for a later one, so that a change shows.
        const TKnownFile known{StampOf(path), HashBytes(original)};
        struct timespec now {};
        do
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        while (now.tv_sec * 1000000000 + now.tv_nsec <= known.Stamp.ChangedNs);
        c.change(path);
        TFileStamp stamp;
        EXPECT_EQ(CheckKnownFile(path, known, &stamp), c.expected);
        if (c.expected == TFileCheck::Same && std::string(c.what) != "untouched") {
            EXPECT_NE(stamp.ChangedNs, known.Stamp.ChangedNs);
            // Without the bytes' hash a moved change time cannot be told from a rewrite.
            EXPECT_EQ(CheckKnownFile(path, {known.Stamp, std::nullopt}), TFileCheck::Changed);
        }
    }
}

TEST(FileStampTest, AStampGoesThroughTextAndBack) {
    TTempDir dir;
    const TFileStamp stamp = StampOf(dir.Write("a", "bytes"));
    ASSERT_TRUE(stamp.Exists);
    EXPECT_EQ(StampFromText(StampText(stamp)), stamp);
    EXPECT_EQ(StampFromText(StampText(TFileStamp{})), TFileStamp{});
    for (const char* bad : {"", "1:2:3:4", "1:2:3:4:5:6", "1:x:3:4:5", "1:2:3:4:5 "})
        EXPECT_FALSE(StampFromText(bad)) << bad;
}
