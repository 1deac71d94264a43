// A command's captured output read back in chunks for the message handler: each within the limit, ending at a
// line end, every line whole and in order.
#include "CapturedOutput.h"

#include "MessageHandlerInterface.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Chunks(TCapturedOutput& output, size_t limit) {
    std::vector<std::string> chunks;
    std::string chunk;
    output.Rewind();
    while (output.NextChunk(chunk, limit))
        chunks.push_back(chunk);
    return chunks;
}

class CapturedOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(output.Open(dir.path.string())); }
    TTempDir dir;
    TCapturedOutput output;
};

} // namespace

TEST_F(CapturedOutputTest, ChunksEndAtLineEndsAndCutOnlyLinesLongerThanAChunk) {
    struct TCase {
        const char* what;
        std::string text;
        size_t limit;
        std::vector<std::string> chunks;
    } cases[] = {
        {"lines fill a chunk", "a\nb\nc\n", 4, {"a\nb\n", "c\n"}},
        {"CR LF stays with its line", "ab\r\ncd\r\n", 5, {"ab\r\n", "cd\r\n"}},
        {"the last line needs no line end", "a\nbc", 3, {"a\n", "bc"}},
        {"an indented line stays with the one above when it can", "a\nb\n  c\nd\n", 6, {"a\n", "b\n  c\n", "d\n"}},
        {"a line longer than a chunk keeps its start", "xxxxxxxxxx\nshort\n", 6, {"xxxxx\n", "short\n"}},
        {"also the last one", "a\nbcdefghij", 4, {"a\n", "bcd\n"}},
        {"a cut never splits a character", "\xc3\xa9\xc3\xa9\xc3\xa9\n", 6, {"\xc3\xa9\xc3\xa9\n"}},
        {"NUL bytes are dropped", std::string("a\0b\n", 4), 8, {"ab\n"}},
        {"nothing", "", 8, {}},
    };
    for (const TCase& c : cases) {
        output.Clear();
        output.Append(c.text);
        EXPECT_EQ(Chunks(output, c.limit), c.chunks) << c.what;
        // A second reading gives the same.
        EXPECT_EQ(Chunks(output, c.limit), c.chunks) << c.what;
    }
}

TEST_F(CapturedOutputTest, ManyMegabytesComeBackWholeInHandlerSizedChunks) {
    // Lines of every length up to 700 bytes, in pieces of odd sizes as a pipe delivers them.
    std::string text;
    for (int i = 0; text.size() < 3000000; ++i)
        text += std::string(i % 7 == 0 ? "   " : "") + "line " + std::to_string(i) + ": " +
                std::string(static_cast<size_t>(i * 37 % 700), 'x') + (i % 3 ? "\n" : "\r\n");
    for (size_t at = 0; at < text.size(); at += 4093)
        output.Append(std::string_view(text).substr(at, 4093));
    EXPECT_EQ(output.Size(), text.size());
    std::string joined;
    for (const std::string& chunk : Chunks(output, HandlerTextLimit)) {
        EXPECT_LE(chunk.size(), HandlerTextLimit);
        EXPECT_EQ(chunk.back(), '\n');
        joined += chunk;
    }
    EXPECT_EQ(joined, text);
    // Kept in a file that has no name: nothing shows in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}
