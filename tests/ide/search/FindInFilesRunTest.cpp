// Find in Files runs over a fixture tree: file types, the plain and the regular-expression search, hit lines and
// their tags, unreadable files, the summary.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "FindInFilesRun.h"
#include "RegexLibrary.h"
#include "SearchEscapes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct TSink : TFindInFilesSink {
    std::vector<std::string> lines;
    std::vector<int32_t> tags;
    void Lines(const std::vector<TFindHit>& hits) override {
        for (const TFindHit& h : hits) {
            lines.push_back(h.Text);
            tags.push_back(h.Tag);
        }
    }
};

class FindInFilesRunTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir / name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TSink Run(TFindInFilesRequest request) {
        if (request.Scope == 0 && request.Folder.empty())
            request.Scope = 2, request.Folder = dir.path.string();
        if (request.RegularExpression)
            request.Pattern = ExpandSearchPattern(request.SearchText, false);
        TFindInFilesRun run(request);
        TSink sink;
        std::atomic<bool> stop{false};
        run.Execute(sink, stop);
        return sink;
    }
    static int Column(int32_t tag) { return tag & 0xFFFF; }
    static int Length(int32_t tag) { return (tag >> 16) & 0xFFFF; }
};

TEST_F(FindInFilesRunTest, FileTypes) {
    struct TCase {
        const char* types;
        std::vector<std::string> pass, fail;
    };
    const TCase cases[] = {
        {"*.CPP", {".cpp"}, {".c", ""}},       {"*.*;*.h", {".x", ""}, {}}, {"cpp", {}, {".cpp"}}, {"", {""}, {".c"}},
        {" *.c ; *.h", {".c", ".H"}, {".cc"}}, {"*.c*", {".c"}, {".cpp"}},
    };
    for (const TCase& c : cases) {
        TFindInFilesRequest r;
        r.FileTypes = c.types;
        TFindInFilesRun run(r);
        for (const std::string& e : c.pass)
            EXPECT_TRUE(run.MatchesFileTypes(e)) << c.types << " " << e;
        for (const std::string& e : c.fail)
            EXPECT_FALSE(run.MatchesFileTypes(e)) << c.types << " " << e;
    }
}

TEST_F(FindInFilesRunTest, PlainSearchLinesAndTags) {
    const std::string a = Write("a.c", "aaaa\r\nprint int_x int\n\tx = INT;\nlast int");
    TFindInFilesRequest r;
    r.FileTypes = "*.c";
    r.SearchText = "aa";
    TSink s = Run(r);
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0], a + ":1:aaaa");
    const int head = static_cast<int>((a + ":1:").size());
    EXPECT_EQ(Column(s.tags[0]), head);
    EXPECT_EQ(Column(s.tags[1]), head + 2);
    EXPECT_EQ(Length(s.tags[1]), 2);
    EXPECT_EQ(s.lines[2], "Complete search 1 file(s), 2 occurrence(s) have been found.");
    // Whole words, no case: "int" in "print int_x int" only the last; "INT" after a tab, shifted by three.
    r.SearchText = "int";
    r.WholeWords = true;
    s = Run(r);
    ASSERT_EQ(s.lines.size(), 4u);
    EXPECT_EQ(s.lines[0], a + ":2:print int_x int");
    EXPECT_EQ(Column(s.tags[0]), static_cast<int>((a + ":2:print int_x ").size()));
    EXPECT_EQ(s.lines[1], a + ":3:    x = INT;");
    EXPECT_EQ(Column(s.tags[1]), static_cast<int>((a + ":3:    x = ").size()));
    EXPECT_EQ(s.lines[2], a + ":4:last int");
    r.CaseSensitive = true;
    s = Run(r);
    EXPECT_EQ(s.lines.size(), 3u);
    // Line numbers over lines of every length, line feeds next to each other and at every byte of a word.
    std::string many;
    for (int i = 1; i <= 300; ++i)
        many += (i == 17 || i == 300 ? std::string("key") : std::string(static_cast<size_t>(i % 19), 'x')) + "\n";
    const std::string m = Write("m.c", many);
    r.SearchText = "key";
    s = Run(r);
    EXPECT_EQ(s.lines, (std::vector<std::string>{m + ":17:key", m + ":300:key",
                                                 "Complete search 2 file(s), 2 occurrence(s) have been found."}));
}

// Whole words without case over a file whose hits fall at every place of the search's blocks, on lines ending in
// CR LF or LF, the first at the file's first byte and the last at its last byte.
TEST_F(FindInFilesRunTest, WholeWordsWithoutCaseAcrossTheFile) {
    const char* const words[] = {"key", "KEY", "keys", "Key", "_key", "key1", "kEy"};
    std::string bytes;
    std::vector<std::string> expected;
    std::vector<int> columns;
    const std::string path = dir / "w.c";
    for (int i = 0; i < 300; ++i) {
        const std::string word = words[i % 7];
        const std::string line =
            std::string(static_cast<size_t>(i % 41), i % 2 ? ' ' : '.') + word + (i == 299 ? "" : " tail");
        bytes += line + (i == 299 ? "" : i % 3 ? "\n" : "\r\n");
        if (word.size() == 3) {
            expected.push_back(path + ":" + std::to_string(i + 1) + ":" + line);
            columns.push_back(static_cast<int>((path + ":" + std::to_string(i + 1) + ":").size()) + i % 41);
        }
    }
    Write("w.c", bytes);
    TFindInFilesRequest r;
    r.FileTypes = "*.c";
    r.SearchText = "KeY";
    r.WholeWords = true;
    TSink s = Run(r);
    ASSERT_EQ(s.lines.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.lines[i], expected[i]);
        EXPECT_EQ(Column(s.tags[i]), columns[i]) << expected[i];
        EXPECT_EQ(Length(s.tags[i]), 3) << expected[i];
    }
    EXPECT_EQ(s.lines.back(),
              "Complete search 1 file(s), " + std::to_string(expected.size()) + " occurrence(s) have been found.");
}

// A file larger than the pieces it is read in: hits on both sides of and across each piece's end, on lines ending
// in CR LF, on a line longer than a piece, with and without case and whole words, against the file searched line by
// line here.
TEST_F(FindInFilesRunTest, LargeFileReadInPieces) {
    std::mt19937 random(5);
    const std::string letters = "keyKEY _xxxxxxxxx";
    auto line = [&](size_t size) {
        std::string text(size, ' ');
        for (char& c : text)
            c = letters[random() % letters.size()];
        return text;
    };
    std::string bytes;
    // The first piece ends inside a "key" (pieces are 256 KiB); a line longer than two pieces follows.
    while (bytes.size() < 262144 - 200)
        bytes += line(random() % 120) + (random() % 4 ? "\n" : "\r\n");
    bytes += std::string(262143 - bytes.size(), 'x') + "keY key\n";
    bytes += "key" + std::string(300000, 'x') + " kEy " + std::string(300000, 'x') + "KEY\n";
    while (bytes.size() < 1200000)
        bytes += line(random() % 120) + (random() % 4 ? "\n" : "\r\n");
    bytes += "key";
    const std::string path = Write("big.c", bytes);
    auto upper = [](std::string text) {
        for (char& c : text)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        return text;
    };
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const bool wholeWords : {false, true})
        for (const bool caseSensitive : {false, true}) {
            TFindInFilesRequest r;
            r.FileTypes = "*.c";
            r.SearchText = "key";
            r.WholeWords = wholeWords;
            r.CaseSensitive = caseSensitive;
            std::vector<std::string> expected;
            std::vector<int> columns;
            size_t start = 0;
            for (int number = 1; start <= bytes.size(); ++number) {
                const size_t end = std::min(bytes.find('\n', start), bytes.size());
                const std::string raw = bytes.substr(start, end - start);
                const std::string searched = caseSensitive ? raw : upper(raw);
                const std::string text = caseSensitive ? "key" : "KEY";
                for (size_t at = searched.find(text); at != std::string::npos; at = searched.find(text, at + 3)) {
                    if (wholeWords && ((at > 0 && word(raw[at - 1])) || (at + 3 < raw.size() && word(raw[at + 3]))))
                        continue;
                    const std::string head = path + ":" + std::to_string(number) + ":";
                    expected.push_back(head +
                                       (!raw.empty() && raw.back() == '\r' ? raw.substr(0, raw.size() - 1) : raw));
                    columns.push_back(static_cast<int>(head.size() + at) & 0xFFFF);
                }
                start = end + 1;
            }
            const TSink s = Run(r);
            ASSERT_EQ(s.lines.size(), expected.size() + 1) << wholeWords << caseSensitive;
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(s.lines[i], expected[i]) << wholeWords << caseSensitive;
                ASSERT_EQ(Column(s.tags[i]), columns[i]) << expected[i];
            }
        }
}

// The line a piece ends in is kept for the next piece, below a read that starts at a 64-byte boundary: kept lines of
// every length around those boundaries (none, shorter and longer than the room below the first read, longer than a
// piece), with hits at their start, across the piece's end and after it, in files read one after another into the
// same room. Each hit is found once, with its line number, against the files searched line by line here.
TEST_F(FindInFilesRunTest, KeptLinesOfEveryLengthAroundThePieces) {
    constexpr size_t piece = 262144;
    std::mt19937 random(11);
    auto filler = [&](std::string& bytes, size_t upTo) {
        while (bytes.size() < upTo) {
            std::string line(std::min<size_t>(random() % 90, upTo - bytes.size() - 1), 'x');
            if (!line.empty() && random() % 5 == 0)
                line[random() % line.size()] = 'k';
            bytes += line + "\n";
        }
    };
    std::vector<std::string> expected;
    for (const size_t keep :
         {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{63}, size_t{64}, size_t{65}, size_t{127},
          size_t{128}, size_t{129}, size_t{4095}, size_t{4097}, size_t{70001}, piece + 5}) {
        // The first piece ends keep bytes into a line; the second's end falls keep + 40 bytes into another.
        std::string bytes;
        filler(bytes, keep < piece ? piece - keep : 0);
        std::string kept = "key" + std::string(keep + 50, 'y');
        if (keep >= 2)
            kept.replace(keep - 2, 3, "key"); // across the piece's end
        kept.replace(keep + 10, 3, "key");
        bytes += kept + "\n";
        filler(bytes, 2 * piece - keep - 40);
        bytes += std::string(keep + 37, 'z') + "key" + std::string(keep, 'z') + "\r\n";
        filler(bytes, 2 * piece + 5000);
        bytes += "key";
        const std::string path = Write("k" + std::to_string(keep) + ".c", bytes);
        int number = 1;
        for (size_t start = 0; start <= bytes.size(); ++number) {
            const size_t end = std::min(bytes.find('\n', start), bytes.size());
            std::string line = bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            for (size_t at = line.find("key"); at != std::string::npos; at = line.find("key", at + 3))
                expected.push_back(path + ":" + std::to_string(number) + ":" + line);
            start = end + 1;
        }
    }
    TFindInFilesRequest r;
    r.FileTypes = "*.c";
    r.SearchText = "key";
    r.CaseSensitive = true;
    TSink s = Run(r);
    ASSERT_FALSE(s.lines.empty());
    s.lines.pop_back(); // the summary
    std::sort(s.lines.begin(), s.lines.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(s.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(s.lines[i], expected[i]);
}

// Every read lands at a 64-byte boundary with the bytes kept from the one before just below it, whether the room
// grows or is used again, and wherever in it the kept bytes lay.
TEST(FindInFilesReadRoomTest, ReadsLandOnBoundariesBelowTheKeptBytes) {
    TReadRoom room;
    std::mt19937 random(3);
    std::string text; // the bytes below and after the last read, as the room holds them
    const char* begin = nullptr;
    for (const size_t more : {size_t{0}, size_t{100}, size_t{262144}, size_t{262144}, size_t{1000}, size_t{600000},
                              size_t{5}, size_t{262144}, size_t{262144}}) {
        // Any tail of what the room holds is kept: none, all of it, or a length around the boundaries.
        const size_t choices[] = {0,
                                  text.size(),
                                  text.size() / 2,
                                  std::min<size_t>(text.size(), 63),
                                  std::min<size_t>(text.size(), 65),
                                  std::min<size_t>(text.size(), 128)};
        const size_t keep = choices[random() % std::size(choices)];
        const std::string keptBytes = text.substr(text.size() - keep);
        char* const at = room.Prepare(keep ? begin + text.size() - keep : nullptr, keep, more);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % TReadRoom::Alignment, 0u) << keep << " " << more;
        EXPECT_GE(room.Size(), keep + more);
        EXPECT_EQ(std::string(at - keep, keep), keptBytes) << keep << " " << more;
        std::string read(more, ' ');
        for (char& c : read)
            c = static_cast<char>('a' + random() % 26);
        std::copy(read.begin(), read.end(), at);
        text = keptBytes + read;
        begin = at - keep;
    }
}

TEST_F(FindInFilesRunTest, FolderOrderSubfoldersAndUnreadableFiles) {
    const std::string b = Write("b.h", "key\n");
    const std::string a = Write("a.h", "key\n");
    const std::string sub = Write("sub/c.h", "key key\n");
    Write("other.txt", "key\n");
    TFindInFilesRequest r;
    r.FileTypes = "*.h";
    r.SearchText = "key";
    TSink s = Run(r);
    EXPECT_EQ(s.lines, (std::vector<std::string>{a + ":1:key", b + ":1:key",
                                                 "Complete search 2 file(s), 2 occurrence(s) have been found."}));
    r.SubFolders = true;
    s = Run(r);
    ASSERT_EQ(s.lines.size(), 5u);
    EXPECT_EQ(s.lines[2], sub + ":1:key key");
    if (::geteuid() != 0) {
        ::chmod(a.c_str(), 0);
        s = Run(r);
        EXPECT_EQ(s.lines[0], "Can not read \"" + a + "\".");
        EXPECT_EQ(s.lines.back(),
                  "Complete search 2 file(s), 3 occurrence(s) have been found. 1 file(s) could not be searched.");
        ::chmod(a.c_str(), 0644);
    }
    // Open files and project files are given as paths; a FIFO among them is not waited for.
    ASSERT_EQ(::mkfifo((dir / "pipe.h").c_str(), 0600), 0);
    TFindInFilesRequest given = r;
    given.Scope = 0;
    given.Folder = "/none";
    given.Paths = {b, dir / "missing.h", dir / "pipe.h"};
    s = Run(given);
    EXPECT_EQ(s.lines, (std::vector<std::string>{b + ":1:key", "Can not read \"" + (dir / "missing.h") + "\".",
                                                 "Can not read \"" + (dir / "pipe.h") + "\".",
                                                 "Complete search 1 file(s), 1 occurrence(s) have been found. 2 "
                                                 "file(s) could not be searched."}));
}

TEST_F(FindInFilesRunTest, LinksAreFollowedWithoutCircles) {
    const std::string a = Write("a.c", "key\n");
    const std::string b = Write("sub/b.c", "key\n");
    fs::create_directory_symlink("..", dir.path / "sub/up");
    fs::create_symlink("a.c", dir.path / "link.c");
    TFindInFilesRequest r;
    r.FileTypes = "*.c";
    r.SearchText = "key";
    r.SubFolders = true;
    // Each real folder once; a link to a file is a file of its own.
    EXPECT_EQ(Run(r).lines, (std::vector<std::string>{a + ":1:key", dir / "link.c:1:key", b + ":1:key",
                                                      "Complete search 3 file(s), 3 occurrence(s) have been found."}));
}

TEST_F(FindInFilesRunTest, RegularExpressions) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const std::string a = Write("r.c", "int x;\r\n\tfoo(1);\nlast 42");
    Write("z.c", std::string("nul 7\0 8\n", 9));
    Write("l.c", "caf\xe9 = 5;\n");
    TFindInFilesRequest r;
    r.FileTypes = "*.c";
    r.RegularExpression = true;
    r.SearchText = "\\N+";
    TSink s = Run(r);
    const std::string l = dir / "l.c", z = dir / "z.c";
    ASSERT_EQ(s.lines.size(), 5u);
    // Latin-1 line shown as such; its column counts characters.
    EXPECT_EQ(s.lines[0], l + ":1:caf\xc3\xa9 = 5;");
    EXPECT_EQ(Column(s.tags[0]), static_cast<int>((l + ":1:caf\xe9 = ").size()));
    EXPECT_EQ(s.lines[1], a + ":2:    foo(1);");
    EXPECT_EQ(Column(s.tags[1]), static_cast<int>((a + ":2:    foo(").size()));
    // The last line without a line break, and a file searched up to its zero byte.
    EXPECT_EQ(s.lines[2], a + ":3:last 42");
    EXPECT_EQ(Length(s.tags[2]), 2);
    EXPECT_EQ(s.lines[3], z + ":1:nul 7");
    EXPECT_EQ(s.lines[4], "Complete search 3 file(s), 4 occurrence(s) have been found.");
    // Empty matches are not reported; a match across lines shows on its first line, to the line's end.
    r.SearchText = "x*";
    s = Run(r);
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0], a + ":1:int x;");
    r.SearchText = "foo\\(1\\);\\nla";
    s = Run(r);
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0], a + ":2:    foo(1);");
    EXPECT_EQ(Length(s.tags[0]), 7);
    FreeRegexLibrary();
}

TEST_F(FindInFilesRunTest, StopEndsWithTheSummary) {
    Write("a.c", "k\n");
    TFindInFilesRequest r;
    r.Scope = 2;
    r.Folder = dir.path.string();
    r.FileTypes = "*.*";
    r.SearchText = "k";
    TFindInFilesRun run(r);
    TSink sink;
    std::atomic<bool> stop{true};
    run.Execute(sink, stop);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"Complete search 0 file(s), 0 occurrence(s) have been found."}));
}

} // namespace
