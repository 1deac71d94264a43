/*
 * Checks the ASCII text helpers on literal inputs: comparing without case, reading integers,
 * trimming, splitting and replacing, and writing UTF-8. Most cases sit at an edge, such as the
 * last value that fits or an empty piece. The tests share no state and can run in any order.
 */
#include "AsciiText.h"

#include <gtest/gtest.h>

TEST(AsciiText, FoldsAsciiLettersOnly) {
    EXPECT_TRUE(SameText("Editor", "EDITOR"));
    EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89")); // é and É differ: only a-z fold
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    // Folding to lower case instead would turn the sign round, as 'a' is 97.
    EXPECT_GT(CompareText("_", "a"), 0); // letters compare as upper case, so '_' (95) follows 'A' (65)
    EXPECT_TRUE(StartsWithText("HKEY_Local", "hkey_"));
    EXPECT_TRUE(EndsWithText("x.CPP", ".cpp"));
}

// An empty {} stands for text that is refused as a whole. Hex digits fill 32 bits, so $FFFFFFFF is
// -1, while decimal 2147483648 is already out of range.
TEST(AsciiText, ParseIntForms) {
    struct TCase {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"42", 42},         {"-7", -7},         {"+3", 3},         {"$1F", 31},
        {"0x10", 16},       {"0XfF", 255},      {"$FFFFFFFF", -1}, {"-2147483648", INT32_MIN},
        {"2147483648", {}}, {"", {}},           {" 1", {}},        {"1 ", {}},
        {"12a", {}},        {"0x", {}},         {"$", {}},         {"-", {}},
        {"-$10", -16},      {"$100000000", {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
    EXPECT_EQ(StrToIntDef("x", 9), 9);
}

TEST(AsciiText, TrimSplitReplace) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0"); // bytes of 128 and above are no blanks
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
    EXPECT_EQ(SplitText("a|b||c", '|'), (std::vector<std::string>{"a", "b", "", "c"}));
    // Empty text is one empty piece, not an empty list.
    EXPECT_EQ(SplitText("", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(JoinText({"a", "b"}, "|"), "a|b");
    EXPECT_EQ(ReplaceAll("a\\nb\\n", "\\n", "\n"), "a\nb\n");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa"); // one pass: replacements are not searched again
}

TEST(AsciiText, AppendUtf8AtTheEdgesOfEachLength) {
    const std::pair<char32_t, const char*> cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (auto [c, bytes] : cases) {
        // The leading x shows that the bytes are appended and do not replace what is there.
        std::string out = "x";
        AppendUtf8(out, c);
        EXPECT_EQ(out, std::string("x") + bytes) << std::hex << static_cast<uint32_t>(c);
    }
}
