// SearchReplace: the option bits, the replace prompt and its four answers, the match count, no wrap-around.
#include "SynEditModel.h"

#include <gtest/gtest.h>

namespace {

struct TSearchCase {
    const char* name;
    TSynSearchOptions options;
    TBufferCoord caret;
    int expectedCount;
    TBufferCoord expectedBegin; // of the selected match
};

} // namespace

TEST(SearchReplace, OptionBitsHaveTheirValues) {
    EXPECT_EQ(ssoMatchCase, 1u);
    EXPECT_EQ(ssoWholeWord, 2u);
    EXPECT_EQ(ssoBackwards, 4u);
    EXPECT_EQ(ssoEntireScope, 8u);
    EXPECT_EQ(ssoSelectedOnly, 16u);
    EXPECT_EQ(ssoReplace, 32u);
    EXPECT_EQ(ssoReplaceAll, 64u);
    EXPECT_EQ(ssoPrompt, 128u);
    EXPECT_EQ(raCancel, 0);
    EXPECT_EQ(raSkip, 1);
    EXPECT_EQ(raReplace, 2);
    EXPECT_EQ(raReplaceAll, 3);
}

TEST(SearchReplace, FindsByOptions) {
    const char* text = "Foo foo\nfoobar FOO\nx foo";
    const std::vector<TSearchCase> cases = {
        {"from the caret", 0, {2, 1}, 1, {5, 1}},
        {"case does not matter by default", 0, {1, 1}, 1, {1, 1}},
        {"match case skips other cases", ssoMatchCase, {1, 1}, 1, {5, 1}},
        {"whole word skips foobar", ssoWholeWord, {6, 1}, 1, {8, 2}},
        {"entire scope ignores the caret", ssoEntireScope, {3, 3}, 1, {1, 1}},
        {"backwards from the caret", ssoBackwards, {1, 3}, 1, {8, 2}},
        {"backwards takes a match ending at the caret", ssoBackwards, {4, 1}, 1, {1, 1}},
        {"no wrap-around forward", 0, {4, 3}, 0, {4, 3}},
        {"no wrap-around backward", ssoBackwards, {3, 1}, 0, {3, 1}},
    };
    for (const auto& c : cases) {
        TSynEditModel m;
        m.SetText(text);
        m.SetCaretXY(c.caret);
        EXPECT_EQ(m.SearchReplace("foo", "", c.options), c.expectedCount) << c.name;
        EXPECT_EQ(m.BlockBegin(), c.expectedBegin) << c.name;
        if (c.expectedCount > 0) {
            EXPECT_EQ(m.SelLength(), 3) << c.name;
            // Forward the caret ends after the match, backward before it.
            EXPECT_EQ(m.CaretX(), c.expectedBegin.Char + ((c.options & ssoBackwards) ? 0 : 3)) << c.name;
        }
    }
}

TEST(SearchReplace, MatchCaseCountsColumnsInCharacters) {
    // "\xc3\xa4" and "\xc3\x9f" are letters of two bytes, "\xe2\x82\xac" a sign of three.
    const char* text = "\xc3\xa4x \xe2\x82\xacx \xc3\x9fx x\nx\xe2\x82\xacx";
    const std::vector<TSearchCase> cases = {
        {"after characters of several bytes", ssoMatchCase, {1, 1}, 1, {2, 1}},
        {"from a caret between them", ssoMatchCase, {3, 1}, 1, {5, 1}},
        {"whole words: a letter before is part of the word, a sign is not",
         ssoMatchCase | ssoWholeWord,
         {1, 1},
         1,
         {5, 1}},
        {"backwards from the line's end", ssoMatchCase | ssoBackwards, {4, 2}, 1, {3, 2}},
        {"backwards, whole words", ssoMatchCase | ssoBackwards | ssoWholeWord, {1, 2}, 1, {10, 1}},
    };
    for (const auto& c : cases) {
        TSynEditModel m;
        m.SetText(text);
        m.SetCaretXY(c.caret);
        EXPECT_EQ(m.SearchReplace("x", "", c.options), c.expectedCount) << c.name;
        EXPECT_EQ(m.BlockBegin(), c.expectedBegin) << c.name;
        EXPECT_EQ(m.SelLength(), 1) << c.name;
    }
    // Inside a selection that ends within a line; the caret ends behind the last replacement.
    TSynEditModel m;
    m.SetText(text);
    m.SetCaretAndSelection({9, 1}, {4, 1}, {9, 1});
    EXPECT_EQ(m.SearchReplace("x", "yy", ssoMatchCase | ssoSelectedOnly | ssoReplace | ssoReplaceAll), 2);
    EXPECT_EQ(m.LineText(1), "\xc3\xa4x \xe2\x82\xacyy \xc3\x9fyy x");
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{11, 1}));
    EXPECT_FALSE(m.SelAvail());
}

TEST(SearchReplace, RepeatedSearchWalksThroughTheText) {
    TSynEditModel m;
    m.SetText("a.a.a");
    std::vector<int> found;
    while (m.SearchReplace("a", "", 0) == 1)
        found.push_back(m.BlockBegin().Char);
    EXPECT_EQ(found, (std::vector<int>{1, 3, 5}));
    found.clear();
    while (m.SearchReplace("a", "", ssoBackwards) == 1)
        found.push_back(m.BlockBegin().Char);
    EXPECT_EQ(found, (std::vector<int>{5, 3, 1}));
}

TEST(SearchReplace, SelectedOnlyKeepsToTheSelection) {
    TSynEditModel m;
    m.SetText("ab ab ab ab");
    m.SetCaretAndSelection({9, 1}, {4, 1}, {9, 1});
    EXPECT_EQ(m.SearchReplace("ab", "X", ssoSelectedOnly | ssoReplace | ssoReplaceAll), 2);
    EXPECT_EQ(m.Text(), "ab X X ab\r\n");
    // Without a selection the option is ignored.
    m.SetCaretXY({1, 1});
    EXPECT_EQ(m.SearchReplace("ab", "", ssoSelectedOnly), 1);
}

TEST(SearchReplace, ReplaceAllIsOneUndoStep) {
    TSynEditModel m;
    m.SetText("cat cat\ncat");
    EXPECT_EQ(m.SearchReplace("cat", "dog\r\ngo", ssoEntireScope | ssoReplace | ssoReplaceAll), 3);
    EXPECT_EQ(m.Text(), "dog\r\ngo dog\r\ngo\r\ndog\r\ngo\r\n");
    m.Undo();
    EXPECT_EQ(m.Text(), "cat cat\r\ncat\r\n");
    // A replacement holding the search text is not searched again.
    EXPECT_EQ(m.SearchReplace("cat", "catcat", ssoEntireScope | ssoReplaceAll | ssoReplace), 3);
    EXPECT_EQ(m.Text(), "catcat catcat\r\ncatcat\r\n");
    // Backwards too.
    m.Undo();
    m.ExecuteCommand(ecEditorBottom);
    EXPECT_EQ(m.SearchReplace("cat", "c", ssoBackwards | ssoReplace | ssoReplaceAll), 3);
    EXPECT_EQ(m.Text(), "c c\r\nc\r\n");
}

TEST(SearchReplace, PromptAnswersAreObeyed) {
    TSynEditModel m;
    m.SetText("one ONE one one one");
    std::vector<TSynReplaceAction> answers = {raSkip, raReplace, raReplaceAll};
    std::vector<std::string> asked;
    m.OnReplaceText = [&](const std::string& search, const std::string& replace, int line, int column,
                          TSynReplaceAction& action) {
        asked.push_back(search + "@" + std::to_string(line) + ":" + std::to_string(column) + "->" + replace);
        action = answers.at(asked.size() - 1);
    };
    const TSynSearchOptions opts = ssoEntireScope | ssoReplace | ssoReplaceAll | ssoPrompt;
    EXPECT_EQ(m.SearchReplace("one", "1", opts), 5);
    EXPECT_EQ(m.Text(), "one 1 1 1 1\r\n");
    // Each prompt names its own occurrence; after "all" no more prompts.
    EXPECT_EQ(asked, (std::vector<std::string>{"one@1:1->1", "ONE@1:5->1", "one@1:7->1"}));

    m.SetText("a a a");
    asked.clear();
    answers = {raReplace, raCancel};
    EXPECT_EQ(m.SearchReplace("a", "b", opts), 2);
    EXPECT_EQ(m.Text(), "b a a\r\n");
    // Cancel leaves the cancelled occurrence selected.
    EXPECT_EQ(m.SelText(), "a");
    EXPECT_EQ(m.BlockBegin(), (TBufferCoord{3, 1}));
}

TEST(SearchReplace, ReplaceWithoutReplaceAllStopsAfterOne) {
    TSynEditModel m;
    m.SetText("x x x");
    EXPECT_EQ(m.SearchReplace("x", "y", ssoReplace), 1);
    EXPECT_EQ(m.Text(), "y x x\r\n");
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{2, 1}));
}

TEST(SearchReplace, NothingToFind) {
    TSynEditModel m;
    m.SetText("abc");
    EXPECT_EQ(m.SearchReplace("", "x", ssoEntireScope | ssoReplaceAll), 0);
    EXPECT_EQ(m.SearchReplace("b\r\nc", "x", ssoEntireScope), 0);
    EXPECT_EQ(m.SearchReplace("zzz", "x", ssoEntireScope | ssoReplace | ssoReplaceAll), 0);
    EXPECT_EQ(m.Text(), "abc\r\n");
    EXPECT_FALSE(m.Modified());
}
