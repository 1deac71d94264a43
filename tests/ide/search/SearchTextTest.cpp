// The search dialogs' texts: patterns built from the escapes, the replace text's conversions, the histories.
#include <algorithm>

#include "HistoryList.h"
#include "SearchEscapes.h"

#include <gtest/gtest.h>

namespace {

// ExpandSearchPattern turns the dialogs' own escapes into library syntax. The flag puts "\r"
// before an unescaped "$", so that the match ends at the CR of a CR LF line instead of failing
// there.
TEST(SearchEscapesTest, PatternBuilding) {
    struct TCase {
        const char* name;
        std::string text;
        bool crBeforeDollar;
        std::string pattern;
    };
    const TCase cases[] = {
        {"dollar at the end gets CR", "abc$", true, "abc\\r$"},
        {"escaped dollar stays", "a\\$", true, "a\\$"},
        {"find in files adds no CR", "a$", false, "a$"},
        {"line break", "a\\Lb", true, "a\\r\\nb"},
        {"escaped backslash before L stays", "\\\\L", true, "\\\\L"},
        {"identifier then digit", "\\I\\N", false, "[a-zA-Z_][a-zA-Z0-9_]*[0-9]"},
        {"whitespace", "\\P", false, "[ \\r\\t\\n\\f]+"},
        {"hexadecimal", "\\H", false, "[+-]?0[xX][a-fA-F0-9]+(u|U|l|L)?"},
        {"float", "\\F", false, "[+-]?[0-9]*\\.[0-9]+([Ee][+-]?[0-9]+)?(f|F|l|L)?"},
        {"character literal", "\\C", false, "'(\\\\.|[^\\\\\\n'])+'"},
        {"string literal", "\\S", false, "\\\"(\\\\.|[^\\\\\"])*\\\""},
        {"\\n and \\t reach the library", "\\n\\t", true, "\\n\\t"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExpandSearchPattern(c.text, c.crBeforeDollar), c.pattern) << c.name;
    // The lengths check the patterns apart from the C++ escaping of the literals above. In "\C"
    // the line feed stays as backslash and n, two of the 17 characters.
    EXPECT_EQ(ExpandSearchPattern("\\C", false).size(), 17u);
    EXPECT_EQ(ExpandSearchPattern("\\S", false).size(), 17u);
    EXPECT_EQ(ExpandSearchPattern("\\F", false).size(), 47u);
}

// ReplaceTextFromTyped and EscapeReplaceText have to undo each other, or a text would change each
// time the dialog showed it and took it back.
TEST(SearchEscapesTest, ReplaceTextRoundTrip) {
    struct TCase {
        const char* name;
        std::string typed;
        std::string text;
    };
    const TCase cases[] = {
        {"line break between letters", "a\\nb", "a\r\nb"},
        {"tab", "a\\tb", "a\tb"},
        {"doubled backslash keeps backslash-n", "a\\\\nb", "a\\nb"},
        {"$THIS$ stays", "[$THIS$]", "[$THIS$]"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ReplaceTextFromTyped(c.typed), c.text) << c.name;
        // Shown again and accepted again, the text stays the same.
        EXPECT_EQ(ReplaceTextFromTyped(EscapeReplaceText(c.text)), c.text) << c.name;
    }
    EXPECT_EQ(EscapeReplaceText("a\r\nb\tc"), "a\\nb\\tc");
    // Only CR LF counts as a line break; a CR alone passes through unescaped.
    EXPECT_EQ(EscapeReplaceText("lone\rcr"), "lone\rcr");
}

TEST(HistoryListTest, AcceptCompleteAndStep) {
    THistoryList h;
    h.SetText("foo\r\nbar\r\nbaz");
    EXPECT_EQ(h.Entries().size(), 3u);
    // "Foo" equals "foo" but for case, so it replaces that entry instead of adding a fourth.
    h.Accept("Foo");
    EXPECT_EQ(h.GetText(), "Foo\r\nbar\r\nbaz");
    // Case is ignored and the first entry wins: "BA" fits both "bar" and "baz", and 1 is "bar".
    EXPECT_EQ(h.FindPrefix("BA"), 1);
    EXPECT_EQ(h.FindPrefix("q"), -1);
    for (int i = 0; i < 12; ++i)
        h.Accept("e" + std::to_string(i));
    // All 3 + 12 entries stay in the list, but GetText gives only the ten newest, "e11" down to
    // "e2", hence nine line feeds.
    EXPECT_EQ(h.Entries().size(), 15u);
    const std::string kept = h.GetText();
    EXPECT_EQ(kept.substr(0, 8), "e11\r\ne10");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 9);
    // With the last text in the field the first Down shows the second entry; the replace field does not skip.
    THistoryList s;
    s.SetText("last\r\nolder\r\noldest");
    EXPECT_EQ(s.Down("last", true), 1);
    EXPECT_EQ(s.Down("older", true), 2);
    EXPECT_EQ(s.Up(), 1);
    EXPECT_EQ(s.Up(), 0);
    // Up from the first entry leaves the list, which -1 stands for.
    EXPECT_EQ(s.Up(), -1);
    THistoryList r;
    r.SetText("last\r\nolder");
    EXPECT_EQ(r.Down("last", false), 0);
}

} // namespace
