// rxmatch through the real shared library and its binding.
#include <string>
#include <thread>
#include <vector>

#include "RegexLibrary.h"

#include <gtest/gtest.h>

namespace {

// Each test runs against a freshly bound library and reaches it through the function table of
// RegexLibrary(). The calls build on one another: SetPattern compiles, DoMatch or DoMatchInPlace
// takes the text, and GetNextRef and GetPreviousRef then look up matches in it.
class RxMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to be named before the load. The load then succeeds although its folder
        // does not exist, so the named file decides what is bound.
        SetRegexLibraryFile(QV_RXMATCH);
        ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    }
    void TearDown() override { FreeRegexLibrary(); }

    // Every match by GetNextRef from 0 on, as "start+length"; the text copied or read in place.
    static std::vector<std::string> All(const std::string& pattern, const std::string& text, bool caseSensitive,
                                        bool inPlace) {
        const TRegexFunctions& rx = RegexLibrary();
        std::vector<std::string> out;
        // No list of offsets can equal "refused", so a pattern that fails to compile shows up as a
        // mismatch.
        if (!rx.SetPattern(pattern.c_str(), caseSensitive ? 1 : 0))
            return {"refused"};
        (inPlace ? rx.DoMatchInPlace : rx.DoMatch)(text.c_str(), 0, static_cast<int>(text.size()));
        // With DoMatchInPlace the look-ups below read the caller's string itself, which outlives
        // this function.
        int next = 0, start = 0, length = 0;
        while (rx.GetNextRef(next, &start, &length)) {
            out.push_back(std::to_string(start) + "+" + std::to_string(length));
            // An empty match has to move on by one, or the same one would be found forever. For
            // "x*" in "axx" next runs 0, 1, 3, 4 and the matches are 0+0, 1+2 and 3+0.
            next = start + (length ? length : 1);
        }
        return out;
    }
};

TEST_F(RxMatchTest, MatchListsByteOffsets) {
    struct TCase {
        const char* name;
        std::string pattern, text;
        std::vector<std::string> expected;
        bool caseSensitive = true;
    };
    const std::vector<TCase> cases = {
        {"non-overlapping", "aa", "aaaaa", {"0+2", "2+2"}},
        {"case folding", "ab", "AB ab", {"0+2", "3+2"}, false},
        {"empty matches move one on", "x*", "axx", {"0+0", "1+2", "3+0"}},
        // Before the CR of a CR LF and again before its LF: the Search dialog puts "\r" before "$" for that.
        {"dollar before CR, LF and the end", "$", "a\r\nb\nc", {"1+0", "2+0", "4+0", "6+0"}},
        {"dot takes no CR", "a.", "a\r\nab", {"3+2"}},
        {"CR before the dollar still ends a CR LF line", "b\\r$", "ab\r\nb\n", {"1+2"}},
        {"byte offsets of multi-byte text",
         "b",
         "\xc3\xa4"
         "b",
         {"2+1"}},
        {"Latin-1 text is searched, not refused",
         "b",
         "\xe4"
         "b\xff"
         "b",
         {"1+1", "3+1"}},
        {"line anchors", "^x", "x\r\nx\nyx", {"0+1", "3+1"}},
    };
    // All calls this pointer without a check, so a null has to stop the test here.
    ASSERT_NE(RegexLibrary().DoMatchInPlace, nullptr);
    for (const TCase& c : cases)
        for (bool inPlace : {false, true})
            EXPECT_EQ(All(c.pattern, c.text, c.caseSensitive, inPlace), c.expected) << c.name << " " << inPlace;
}

TEST_F(RxMatchTest, NextAndPreviousLookUps) {
    const TRegexFunctions& rx = RegexLibrary();
    ASSERT_TRUE(rx.SetPattern("o", 1));
    const std::string text = "foo boo";
    // A length of -1 takes the text up to its zero byte.
    ASSERT_TRUE(rx.DoMatch(text.c_str(), 0, -1));
    int start = 0, length = 0;
    // The matches start at 1, 2, 5 and 6. GetPreviousRef wants a start strictly before the offset,
    // so 6 gives 5 and 1 gives nothing.
    ASSERT_TRUE(rx.GetPreviousRef(6, &start, &length));
    EXPECT_EQ(start, 5);
    ASSERT_TRUE(rx.GetNextRef(3, &start, &length));
    EXPECT_EQ(start, 5);
    ASSERT_TRUE(rx.GetPreviousRef(2, &start, &length));
    EXPECT_EQ(start, 1);
    EXPECT_FALSE(rx.GetPreviousRef(1, &start, &length));
    // An offset beyond the 7 bytes of the text is accepted and gives the last match.
    ASSERT_TRUE(rx.GetPreviousRef(100, &start, &length));
    EXPECT_EQ(start, 6);
    EXPECT_FALSE(rx.GetNextRef(7, &start, &length));
    // The text was copied: the caller's buffer may go.
    std::string gone = "xox";
    ASSERT_TRUE(rx.DoMatch(gone.c_str(), 0, -1));
    // The length is unchanged, so this overwrites the buffer where it is; a search that still read
    // it would find no "o".
    gone.assign(3, 'z');
    ASSERT_TRUE(rx.GetNextRef(0, &start, &length));
    EXPECT_EQ(start, 1);
}

TEST_F(RxMatchTest, ARefusedPatternLeavesNone) {
    const TRegexFunctions& rx = RegexLibrary();
    // A good pattern comes first, to show that the refused one does not leave it in force: "aaa"
    // then has no match.
    ASSERT_TRUE(rx.SetPattern("a", 1));
    EXPECT_EQ(rx.SetPattern("(", 1), 0);
    EXPECT_NE(std::string(rx.GetLastPatError()), "");
    EXPECT_EQ(rx.DoMatch("aaa", 0, -1), 0);
    int start = 0, length = 0;
    EXPECT_FALSE(rx.GetNextRef(0, &start, &length));
}

TEST_F(RxMatchTest, AMatchLimitEndsTheMatchesAtTheLineWhereItWasHit) {
    const TRegexFunctions& rx = RegexLibrary();
    ASSERT_NE(rx.GetMatchError, nullptr);
    // A run of a's that no line end follows can be split into groups in exponentially many ways,
    // which drives 32 of them into the match limit. The "!" branch supplies cheap matches before
    // and after that line.
    ASSERT_TRUE(rx.SetPattern("(a+)+$|!", 1));
    // Backtracking without end on the fourth line, which begins at offset 9.
    const std::string text = "x!\nyy\nzz\n" + std::string(32, 'a') + "!\n!\n";
    ASSERT_TRUE(rx.DoMatch(text.c_str(), 0, static_cast<int>(text.size())));
    int start = 0, length = 0, at = -1;
    // DoMatch has gone no further than the match at 1, so the costly line has not been tried.
    EXPECT_EQ(rx.GetMatchError(&at), nullptr) << "not reached yet";
    ASSERT_TRUE(rx.GetNextRef(0, &start, &length));
    EXPECT_EQ(start, 1);
    EXPECT_FALSE(rx.GetNextRef(2, &start, &length));
    ASSERT_NE(rx.GetMatchError(&at), nullptr);
    EXPECT_EQ(at, 9) << "the line of the failing start, not where the failed search began";
    // Before the stop the nearest earlier match is known; beyond it, it is not.
    ASSERT_TRUE(rx.GetPreviousRef(9, &start, &length));
    EXPECT_EQ(start, 1);
    // The "!" at 41 and 43 lie beyond the stop. Answering 1 here would pass off a distant match as
    // the nearest one.
    EXPECT_FALSE(rx.GetPreviousRef(static_cast<int>(text.size()), &start, &length));
    // At the first match already; a new text starts clean.
    const std::string first = std::string(32, 'a') + "!";
    // DoMatch returns 0 for a text without a match as well; only GetMatchError tells the two
    // apart.
    EXPECT_EQ(rx.DoMatch(first.c_str(), 0, -1), 0);
    ASSERT_NE(rx.GetMatchError(&at), nullptr);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(rx.DoMatch("!", 0, -1), 1);
    EXPECT_EQ(rx.GetMatchError(&at), nullptr);
}

TEST_F(RxMatchTest, EachThreadHasItsOwnPatternAndText) {
    const TRegexFunctions& rx = RegexLibrary();
    ASSERT_TRUE(rx.SetPattern("main", 1));
    ASSERT_TRUE(rx.DoMatch("int main", 0, -1));
    std::vector<int> workerStarts;
    std::thread worker([&] {
        // Nothing compiled here yet: the main thread's pattern is not this thread's.
        workerStarts.push_back(rx.DoMatch("main", 0, -1));
        rx.SetPattern("x", 1);
        rx.DoMatch("axbx", 0, -1);
        int s = 0, l = 0, next = 0;
        while (rx.GetNextRef(next, &s, &l)) {
            workerStarts.push_back(s);
            next = s + 1;
        }
        // Dropping the worker's pattern must not disturb the main thread's, whose match at 4 is
        // looked up below without a new DoMatch.
        rx.ResetPattern();
    });
    worker.join();
    // The leading 0 is the DoMatch without a pattern; 1 and 3 are the x's of "axbx". Reading the
    // vector needs no lock after the join.
    EXPECT_EQ(workerStarts, (std::vector<int>{0, 1, 3}));
    int start = 0, length = 0;
    ASSERT_TRUE(rx.GetNextRef(0, &start, &length));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 4);
}

TEST(RxMatchBindingTest, ALibraryLackingAnExportIsRefused) {
    SetRegexLibraryFile(QV_RXMATCH_STUB);
    EXPECT_EQ(LoadRegexLibrary("/nowhere"), 0);
    EXPECT_FALSE(RegexLibraryBound());
    // A refused library leaves no half-filled table: even the functions it may export are not
    // offered.
    EXPECT_EQ(RegexLibrary().DoMatch, nullptr);
    SetRegexLibraryFile("/nowhere/rxmatch.so");
    EXPECT_EQ(LoadRegexLibrary("/nowhere"), 0);
    // Earlier refusals do not stick; naming a good file and loading again binds it.
    SetRegexLibraryFile(QV_RXMATCH);
    EXPECT_EQ(LoadRegexLibrary("/nowhere"), 1);
    FreeRegexLibrary();
    EXPECT_FALSE(RegexLibraryBound());
}

} // namespace
