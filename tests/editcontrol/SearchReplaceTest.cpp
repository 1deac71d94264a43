// SearchReplace: the option bits, the replace prompt and its four answers, the match count, no wrap-around.
#include "SynEditModel.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Exercises TSynEditModel::SearchReplace through small texts whose outcome can be counted by hand.
// A test loads a text, places the caret or a selection, and then searches, because those decide
// where the search starts and how far it reaches. The result is read from the returned count, the
// text, and the caret and selection the call leaves behind, which are also where a following call
// goes on. Plain finding comes first, then replacing, prompting and undo, and last a comparison of
// bulk with one-by-one replacement and searches inside column blocks.
struct TSearchCase {
    const char* name;
    TSynSearchOptions options;
    TBufferCoord caret;
    int expectedCount;
    // In rows that expect no match this holds the caret instead, which BlockBegin gives when
    // nothing is selected.
    TBufferCoord expectedBegin; // of the selected match
};

} // namespace

// The options are separate bits, so they can be joined with |. The answers are plain consecutive
// numbers, not bits, and 0 is cancel.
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
        // After a failed search nothing is selected, so there is no match to measure; the check
        // above has shown that the position stayed at the caret.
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
    // Selects columns 4 to 8, which hold the x's at 5 and 8. Those at 2 and 10 lie outside and
    // must survive.
    m.SetCaretAndSelection({9, 1}, {4, 1}, {9, 1});
    EXPECT_EQ(m.SearchReplace("x", "yy", ssoMatchCase | ssoSelectedOnly | ssoReplace | ssoReplaceAll), 2);
    EXPECT_EQ(m.LineText(1), "\xc3\xa4x \xe2\x82\xacyy \xc3\x9fyy x");
    // Counted in the changed line: each replacement adds one character, so the second "yy" fills
    // columns 9 and 10 and the caret stands at 11.
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{11, 1}));
    EXPECT_FALSE(m.SelAvail());
}

TEST(SearchReplace, RepeatedSearchWalksThroughTheText) {
    TSynEditModel m;
    m.SetText("a.a.a");
    std::vector<int> found;
    // Each hit leaves the caret behind the match, where the next call starts. The loop ends only
    // because the search does not wrap around.
    while (m.SearchReplace("a", "", 0) == 1)
        found.push_back(m.BlockBegin().Char);
    EXPECT_EQ(found, (std::vector<int>{1, 3, 5}));
    found.clear();
    // Starts from where the forward run stopped, behind the last "a", so the match at 5 comes
    // first.
    while (m.SearchReplace("a", "", ssoBackwards) == 1)
        found.push_back(m.BlockBegin().Char);
    EXPECT_EQ(found, (std::vector<int>{5, 3, 1}));
}

TEST(SearchReplace, SelectedOnlyKeepsToTheSelection) {
    TSynEditModel m;
    m.SetText("ab ab ab ab");
    // The selection covers columns 4 to 8, the second and third "ab"; the first and the last stay
    // as they are.
    m.SetCaretAndSelection({9, 1}, {4, 1}, {9, 1});
    EXPECT_EQ(m.SearchReplace("ab", "X", ssoSelectedOnly | ssoReplace | ssoReplaceAll), 2);
    // Text() ends every line with CR LF, the last one too, though the loaded text had no line
    // break at its end.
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
    // A single Undo takes back all three replacements together with the added lines.
    m.Undo();
    EXPECT_EQ(m.Text(), "cat cat\r\ncat\r\n");
    // A replacement holding the search text is not searched again.
    EXPECT_EQ(m.SearchReplace("cat", "catcat", ssoEntireScope | ssoReplaceAll | ssoReplace), 3);
    EXPECT_EQ(m.Text(), "catcat catcat\r\ncatcat\r\n");
    // Backwards too.
    m.Undo();
    // Without ssoEntireScope a backward search covers just what precedes the caret, so the caret
    // has to go to the end for all three to be reached.
    m.ExecuteCommand(ecEditorBottom);
    EXPECT_EQ(m.SearchReplace("cat", "c", ssoBackwards | ssoReplace | ssoReplaceAll), 3);
    EXPECT_EQ(m.Text(), "c c\r\nc\r\n");
}

TEST(SearchReplace, PromptAnswersAreObeyed) {
    TSynEditModel m;
    m.SetText("one ONE one one one");
    std::vector<TSynReplaceAction> answers = {raSkip, raReplace, raReplaceAll};
    std::vector<std::string> asked;
    // The callback answers through its last argument. It receives the matched text as it stands in
    // the line, hence "ONE" in the second entry, not the pattern.
    m.OnReplaceText = [&](const std::string& search, const std::string& replace, int line, int column,
                          TSynReplaceAction& action) {
        asked.push_back(search + "@" + std::to_string(line) + ":" + std::to_string(column) + "->" + replace);
        // The entry must be pushed first, as the size gives the index of the answer. at() throws
        // if there are more prompts than scripted answers.
        action = answers.at(asked.size() - 1);
    };
    const TSynSearchOptions opts = ssoEntireScope | ssoReplace | ssoReplaceAll | ssoPrompt;
    // The count is of matches met, not of replacements: the skipped one is included, so 5 are
    // counted while 4 are replaced. The third prompt names column 7 rather than 9 because "ONE"
    // has shrunk to "1" by then.
    EXPECT_EQ(m.SearchReplace("one", "1", opts), 5);
    EXPECT_EQ(m.Text(), "one 1 1 1 1\r\n");
    // Each prompt names its own occurrence; after "all" no more prompts.
    EXPECT_EQ(asked, (std::vector<std::string>{"one@1:1->1", "ONE@1:5->1", "one@1:7->1"}));

    m.SetText("a a a");
    asked.clear();
    answers = {raReplace, raCancel};
    // One replaced and one cancelled make 2; the third "a" is never reached.
    EXPECT_EQ(m.SearchReplace("a", "b", opts), 2);
    EXPECT_EQ(m.Text(), "b a a\r\n");
    // Cancel leaves the cancelled occurrence selected.
    EXPECT_EQ(m.SelText(), "a");
    EXPECT_EQ(m.BlockBegin(), (TBufferCoord{3, 1}));
}

TEST(SearchReplace, ReplaceWithoutReplaceAllStopsAfterOne) {
    TSynEditModel m;
    m.SetText("x x x");
    // ssoReplace alone changes the next match from the caret and stops, leaving the caret behind
    // the new text.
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
    // A Replace All that finds nothing must not mark the text as changed.
    EXPECT_FALSE(m.Modified());
}

// Replace All without prompts puts a line's replacements in at once; it must give what replacing them one by one
// gives (each search starting beside the replacement before it, which whole words look at), in the same count, with
// the caret in the same place and one undo step. The one-by-one run is the prompted one, answered "Yes" each time.
TEST(SearchReplace, ReplaceAllGivesWhatReplacingOneByOneGives) {
    // What both ways of replacing have to agree on.
    struct TRun {
        std::string text;
        int count;
        TBufferCoord caret;
    };
    auto run = [](const std::string& text, TBufferCoord caret, TBufferCoord selEnd, const std::string& search,
                  const std::string& replace, TSynSearchOptions options, bool oneByOne) {
        TSynEditModel m;
        m.SetText(text);
        // When caret and selEnd are the same, nothing is selected and this merely places the
        // caret.
        m.SetCaretAndSelection(selEnd, caret, selEnd);
        options |= ssoReplace | ssoReplaceAll;
        if (oneByOne) {
            options |= ssoPrompt;
            m.OnReplaceText = [](const std::string&, const std::string&, int, int, TSynReplaceAction& action) {
                action = raReplace;
            };
        }
        const std::string before = m.Text();
        // Values in braces are evaluated from left to right, so CaretXY() is read after the
        // replacing is done. The text is filled in afterwards for the same reason.
        TRun r{{}, m.SearchReplace(search, replace, options), m.CaretXY()};
        r.text = m.Text();
        // One Undo must restore everything in either run, so the prompted replacements form a
        // single step as well. With a count of 0 there is no step to take back.
        if (r.count > 0) {
            m.Undo();
            EXPECT_EQ(m.Text(), before);
        }
        return r;
    };
    auto check = [&](const std::string& text, TBufferCoord caret, TBufferCoord selEnd, const std::string& search,
                     const std::string& replace, TSynSearchOptions options) {
        const TRun all = run(text, caret, selEnd, search, replace, options, false);
        const TRun each = run(text, caret, selEnd, search, replace, options, true);
        EXPECT_EQ(all.text, each.text);
        EXPECT_EQ(all.count, each.count);
        EXPECT_EQ(all.caret, each.caret);
        return all;
    };
    const char* kelvin = "\xe2\x84\xaa"; // folds to "k"
    const std::string e = "\xc3\xa9", E = "\xc3\x89";
    // In "-- --" the first dash becomes x, and that letter then stops the dash beside it from
    // being a whole word, which gives "x- x-"; backward the same happens in mirror image. "aa" in
    // "aaaaa" matches twice without overlap, and the direction decides which end keeps the odd
    // "a". The sign that folds to "k" takes three bytes and the pattern one, so a match's length
    // cannot be taken from the pattern.
    struct {
        const char* what;
        std::string text, search, replace;
        TSynSearchOptions options;
        std::string expected;
    } cases[] = {
        {"whole words beside a replacement", "-- --", "-", "x", ssoWholeWord | ssoEntireScope, "x- x-\r\n"},
        {"whole words beside a replacement, backward", "-- --", "-", "x", ssoWholeWord | ssoEntireScope | ssoBackwards,
         "-x -x\r\n"},
        {"whole words beside a removal", "x-- -", "-", "", ssoWholeWord | ssoEntireScope, "x- \r\n"},
        {"without case, a sign that folds to a letter", std::string("k") + kelvin + "K" + e + "k", "K", "q",
         ssoEntireScope, "qqq" + e + "q\r\n"},
        {"without case, letters of two bytes", e + E + "x" + E, e, "y", ssoEntireScope, "yyxy\r\n"},
        {"a replacement holding the pattern", "aaa", "a", "aa", ssoEntireScope | ssoMatchCase, "aaaaaa\r\n"},
        {"overlapping matches", "aaaaa", "aa", "b", ssoEntireScope | ssoMatchCase, "bba\r\n"},
        {"overlapping matches, backward", "aaaaa", "aa", "b", ssoEntireScope | ssoMatchCase | ssoBackwards, "abb\r\n"},
        {"a replacement with a line break", "a.a.a\nb.a", "a", "x\r\ny", ssoEntireScope,
         "x\r\ny.x\r\ny.x\r\ny\r\nb.x\r\ny\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Besides agreeing with each other, the runs must give the literal text; otherwise both
        // could be wrong in the same way.
        EXPECT_EQ(check(c.text, {1, 1}, {1, 1}, c.search, c.replace, c.options).text, c.expected);
    }
    // Scopes that end inside lines: from the caret, and a selection, forward and backward.
    const std::string text = "ab ab ab\nab " + e + "ab ab\nab";
    // No literal results here, just the agreement of the two runs in both directions.
    for (TSynSearchOptions direction : {0u, static_cast<unsigned>(ssoBackwards)}) {
        SCOPED_TRACE(direction);
        check(text, {4, 1}, {4, 1}, "ab", "X", direction);
        check(text, {4, 1}, {6, 2}, "ab", "X", direction | ssoSelectedOnly);
        check(text, {5, 1}, {7, 2}, "AB", "", direction | ssoSelectedOnly | ssoWholeWord);
    }
    // Random texts, patterns and options.
    std::mt19937 rng(7);
    // The seed is fixed and mt19937's sequence is set by the standard, so a failing case comes
    // back on the next run. n must be at least 1, being the divisor.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // A small alphabet makes matches frequent, and mixes case pairs, word and non-word characters,
    // and characters of one to three bytes.
    const std::vector<std::string> pieces = {"a", "A", "b", "-", " ", e, E, kelvin, "k"};
    auto randomText = [&](int most) {
        std::string s;
        for (int n = pick(most + 1); n > 0; --n)
            s += pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
        return s;
    };
    for (int i = 0; i < 400; ++i) {
        const std::string t = randomText(12) + "\n" + randomText(12) + "\n" + randomText(6);
        std::string search = randomText(2);
        if (search.empty())
            search = "a";
        const std::string replace = pick(8) == 0 ? "\n" : randomText(2);
        // pick(16) sets any mix of the lowest four bits, which are exactly the options named in
        // the mask. Selected-only stays out, as these runs have no selection.
        const TSynSearchOptions options =
            static_cast<TSynSearchOptions>(pick(16)) & (ssoMatchCase | ssoWholeWord | ssoBackwards | ssoEntireScope);
        TSynEditModel probe;
        probe.SetText(t);
        const int line = 1 + pick(3);
        // The probe model supplies the line's length in characters, so the caret lands between
        // column 1 and just behind the last character, not at a byte offset.
        const TBufferCoord caret{1 + pick(probe.LineLength(line) + 1), line};
        SCOPED_TRACE(t + " / " + search + " / " + replace + " / " + std::to_string(options));
        check(t, caret, caret, search, replace, options);
    }
}

// "Selected text only" over a column block searches the block's columns on each of its lines: what lies left or
// right of them is passed over, a match must lie wholly inside, and a tab an edge cuts is not inside. Replacements
// keep to the block as its lines change.
TEST(SearchReplace, SelectedOnlyKeepsToTheColumnsOfABlock) {
    // With a tab width of 4, the tab in "\tab" covers columns 1 to 4, so a block starting at 3
    // cuts it while the "a" at 5 is inside. For the longer replacements the block holds columns 2
    // to 4: three a's a line become six b's, and the two a's behind it stay although the text has
    // shifted.
    struct {
        const char* what;
        std::string text;
        TBufferCoord begin, end; // the block's corners
        std::string search, replace;
        TSynSearchOptions options;
        int count;
        std::string expected;
    } cases[] = {
        {"a match left of the block", "abcd\nXbcd\nabcd", {2, 1}, {4, 3}, "X", "Y", 0, 0, "abcd\r\nXbcd\r\nabcd\r\n"},
        {"a match across the right edge", "abcd\nabcd", {1, 1}, {3, 2}, "cd", "Y", 0, 0, "abcd\r\nabcd\r\n"},
        {"inside on every line", "abcd\nabcd\nabcd", {2, 1}, {4, 3}, "b", "YY", 0, 3, "aYYcd\r\naYYcd\r\naYYcd\r\n"},
        {"longer replacements on one line keep to the block",
         "aaaaaa\naaaaaa",
         {2, 1},
         {5, 2},
         "a",
         "bb",
         0,
         6,
         "abbbbbbaa\r\nabbbbbbaa\r\n"},
        {"shorter ones, backward", "aaaaaa\naaaaaa", {5, 2}, {2, 1}, "aa", "", ssoBackwards, 2, "aaaa\r\naaaa\r\n"},
        {"a tab cut by the left edge",
         "\tab\n12345678",
         {3, 2},
         {7, 1},
         "a",
         "Y",
         ssoMatchCase,
         1,
         "\tYb\r\n12345678\r\n"},
        {"a tab cut by the right edge is not searched",
         "x\ty\n12345678",
         {1, 1},
         {3, 2},
         "\t",
         "Y",
         0,
         0,
         "x\ty\r\n12345678\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditModel m;
        m.SetTabWidth(4);
        m.SetText(c.text);
        m.SetSelectionMode(TSynSelectionMode::smColumn);
        m.SetCaretAndSelection(c.end, c.begin, c.end);
        EXPECT_EQ(m.SearchReplace(c.search, c.replace, c.options | ssoSelectedOnly | ssoReplace | ssoReplaceAll),
                  c.count);
        EXPECT_EQ(m.Text(), c.expected);
        // Finding alone selects the first match inside, or nothing.
        m.SetText(c.text);
        m.SetSelectionMode(TSynSelectionMode::smColumn);
        m.SetCaretAndSelection(c.end, c.begin, c.end);
        // A search without replacing stops at its first match, so the result is 1 however many the
        // block holds.
        EXPECT_EQ(m.SearchReplace(c.search, "", c.options | ssoSelectedOnly), c.count > 0 ? 1 : 0);
    }
}
