// Long lines: positions found through a line's index agree with a walk from the line's start, and a caret move, a
// word lookup or a keystroke looks at a long line a few times at most, never once per character.
#include "SynEditModel.h"
#include "SynUtf8.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The reference: the display column of a character column, walking from the line's start.
int DisplayOf(std::string_view text, int charCol, int tabWidth) {
    int display = 1, col = 1;
    for (size_t pos = 0; pos < text.size() && col < charCol; ++col) {
        size_t len = 1;
        const char32_t c = SynUtf8::Decode(text, pos, &len);
        pos += len;
        display = c == '\t' ? ((display - 1) / tabWidth + 1) * tabWidth + 1 : display + 1;
    }
    return display + std::max(0, charCol - col);
}

// A line of about length characters: words, blanks, tabs and two-, three- and four-byte characters by turns.
std::string MixedLine(size_t length, bool tabs, bool wide) {
    std::string line;
    const char* pieces[] = {"word", " ", "\t", "\xC3\xA9", "x_1", "\xE2\x82\xAC", "(", "\xF0\x9F\x98\x80", "yy"};
    for (size_t i = 0; line.size() < length; ++i) {
        const std::string piece = pieces[i % std::size(pieces)];
        if ((!tabs && piece == "\t") || (!wide && static_cast<unsigned char>(piece[0]) >= 0x80))
            continue;
        line += piece;
    }
    return line;
}

} // namespace

TEST(LongLine, PositionsAgreeWithAWalkFromTheLineStart) {
    struct {
        const char* what;
        bool tabs, wide;
    } cases[] = {{"ASCII", false, false}, {"ASCII with tabs", true, false}, {"UTF-8 with tabs", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = MixedLine(20000, c.tabs, c.wide);
        TSynEditModel m;
        m.SetTabWidth(4);
        m.SetText("short\n" + line + "\nend");
        const int chars = static_cast<int>(SynUtf8::CharCount(line));
        ASSERT_EQ(m.LineLength(2), chars);
        for (int col : {1, 2, 255, 256, 257, 258, 4097, chars / 2, chars - 1, chars, chars + 1, chars + 7}) {
            const size_t byte = SynUtf8::CharToByte(line, static_cast<size_t>(col - 1));
            const int beyond = std::max(0, col - 1 - chars);
            EXPECT_EQ(m.ByteColumnOf(2, col), static_cast<int>(byte) + 1 + beyond) << col;
            EXPECT_EQ(m.CharColumnOf(2, static_cast<int>(byte) + 1 + beyond), col) << col;
            const int display = DisplayOf(line, col, 4);
            EXPECT_EQ(m.CharToDisplayCol(2, col), display) << col;
            EXPECT_EQ(m.DisplayToCharCol(2, display), col) << col;
        }
        // A byte inside a character, as a walk from the line's start counts it.
        if (c.wide) {
            const size_t inside = line.find("\xE2\x82\xAC", 10000) + 1;
            EXPECT_EQ(m.CharColumnOf(2, static_cast<int>(inside) + 1),
                      static_cast<int>(SynUtf8::ByteToChar(line, inside)) + 1);
        }
        // An edit far into the line: the positions after it move with it.
        m.SetCaretXY({chars / 2, 2});
        m.ExecuteCommand(ecChar, U'\u00e9');
        const std::string edited(m.LineText(2));
        ASSERT_EQ(m.LineLength(2), chars + 1);
        for (int col : {chars / 2 - 1, chars / 2, chars / 2 + 1, chars / 2 + 300, chars + 1}) {
            EXPECT_EQ(m.ByteColumnOf(2, col), static_cast<int>(SynUtf8::CharToByte(edited, col - 1)) + 1) << col;
            EXPECT_EQ(m.CharToDisplayCol(2, col), DisplayOf(edited, col, 4)) << col;
        }
    }
}

TEST(LongLine, WordsAndKeysLookAtTheLineAFewTimesAtMost) {
    // One line: "int x = 1; /* " and a word of 200,000 'y's, " */". A click in the word, the word under the caret (the
    // scope bar asks for it on every caret move), a word step and a typed letter: each looks at the line's bytes a few
    // times at most. Converting every character's index to its byte offset from the line's start would look at them
    // once per character, tens of billions of bytes.
    const size_t word = 200000;
    const std::string line = "int x = 1; /* " + std::string(word, 'y') + " */";
    TSynEditModel m;
    m.SetText(line);
    const int middle = 15 + static_cast<int>(word) / 2;
    const uint64_t bound = 4 * line.size();
    struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"click in the word",
         [&] {
             m.SetCaretXY({middle, 1});
         }},
        {"word at the caret", [&] { EXPECT_EQ(m.GetWordAtRowCol(m.CaretXY()), std::string(word, 'y')); }},
        {"the word's ends",
         [&] {
             EXPECT_EQ(m.WordStartEx(m.CaretXY()).Char, 15);
             EXPECT_EQ(m.WordEndEx(m.CaretXY()).Char, 15 + static_cast<int>(word));
         }},
        {"a word no longer than 1,024 characters", [&] { EXPECT_EQ(m.GetWordAtRowCol(m.CaretXY(), 1024), ""); }},
        {"word right", [&] { m.ExecuteCommand(ecWordRight); }},
        {"word left", [&] { m.ExecuteCommand(ecWordLeft); }},
        {"a typed letter",
         [&] {
             m.SetCaretXY({middle, 1});
             m.ExecuteCommand(ecChar, U'z');
         }},
    };
    for (const auto& step : steps) {
        const uint64_t before = SynUtf8::BytesLookedAt();
        step.act();
        EXPECT_LE(SynUtf8::BytesLookedAt() - before, bound) << step.what;
    }
    EXPECT_EQ(m.CaretXY(), (TBufferCoord{middle + 1, 1}));
    EXPECT_EQ(m.LineLength(1), static_cast<int>(line.size()) + 1);
    // A short word is found within the bound.
    m.SetText("int x = 1; /* yy */");
    EXPECT_EQ(m.GetWordAtRowCol({16, 1}, 1024), "yy");
    EXPECT_EQ(m.GetWordAtRowCol({16, 1}, 2), "yy");
    EXPECT_EQ(m.GetWordAtRowCol({16, 1}, 1), "");
}

TEST(LongLine, SearchAlongALongLineLooksAtItAFewTimes) {
    // 40,000 matches along one line of 160 to 200 KB, ASCII and with a letter of two bytes between them. Counting a
    // match's position from the line's start, or making the line's index again after each replacement, would look at
    // billions of bytes.
    struct {
        const char* what;
        TSynSearchOptions options;
    } runs[] = {
        {"with case", ssoMatchCase},
        {"without case", 0},
        {"backward", ssoMatchCase | ssoBackwards},
        {"whole words, without case", ssoWholeWord},
    };
    for (bool wide : {false, true}) {
        const std::string piece = wide ? "y \xc3\xa9 " : "y a ";
        std::string line, replaced;
        for (int i = 0; i < 40000; ++i) {
            line += piece;
            replaced += "Y" + piece.substr(1);
        }
        const uint64_t bound = 8 * line.size();
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(run.what) + (wide ? ", wide" : ", ASCII"));
            TSynEditModel m;
            m.SetText("short\n" + line + "\nend y");
            m.SetCaretXY({1, 2});
            const TSynSearchOptions back = run.options & ssoBackwards;
            if (back)
                m.SetCaretXY({m.LineLength(2) + 1, 2});
            // A run of Find Next far into the line.
            uint64_t before = SynUtf8::BytesLookedAt();
            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ(m.SearchReplace("y", "", run.options), 1);
            EXPECT_LE(SynUtf8::BytesLookedAt() - before, bound) << "find next";
            const int step = static_cast<int>(SynUtf8::CharCount(piece));
            EXPECT_EQ(m.BlockBegin(), (TBufferCoord{back ? (40000 - 2000) * step + 1 : 1999 * step + 1, 2}));
            // Replace All over the line.
            m.SetCaretXY({1, 2});
            before = SynUtf8::BytesLookedAt();
            EXPECT_EQ(m.SearchReplace("y", "Y", run.options | ssoEntireScope | ssoReplace | ssoReplaceAll), 40001);
            EXPECT_LE(SynUtf8::BytesLookedAt() - before, bound) << "replace all";
            EXPECT_EQ(m.LineText(2), replaced);
            EXPECT_EQ(m.LineText(3), "end Y");
            m.Undo();
            EXPECT_EQ(m.LineText(2), line);
        }
    }
}

TEST(LongLine, TheWidestLineIsFollowedThroughEdits) {
    // Random edits against measuring every line again; and once measured, a keystroke measures only its own line.
    auto widest = [](const TSynEditModel& m) {
        int most = 0;
        for (int line = 1; line <= m.LineCount(); ++line)
            most = std::max(most, m.CharToDisplayCol(line, m.LineLength(line) + 1) - 1);
        return most;
    };
    std::mt19937 rng(11);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    TSynEditModel m;
    m.SetTabWidth(4);
    m.SetText("a\tb\n\xc3\xa9\xc3\xa9\t\n" + MixedLine(5000, true, true) + "\nshort");
    EXPECT_EQ(m.LongestLineWidth(), widest(m));
    const char* pieces[] = {"x", "\t", "\n", "\xc3\xa9", "yy\tzz\n\n", ""};
    for (int step = 0; step < 300; ++step) {
        const int line = 1 + pick(std::max(1, m.LineCount()));
        const TBufferCoord a{1 + pick(m.LineLength(line) + 1), line};
        const int other = 1 + pick(std::max(1, m.LineCount()));
        const TBufferCoord b{1 + pick(m.LineLength(other) + 1), other};
        switch (pick(4)) {
        case 0:
            m.Undo();
            break;
        case 1:
            m.Redo();
            break;
        default:
            m.SetCaretAndSelection(b, a, pick(3) ? a : b);
            m.SetSelText(pieces[pick(static_cast<int>(std::size(pieces)))]);
        }
        ASSERT_EQ(m.LongestLineWidth(), widest(m)) << "step " << step;
        if (step == 150) {
            m.SetTabWidth(8);
            ASSERT_EQ(m.LongestLineWidth(), widest(m));
        }
    }
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "int value" + std::to_string(i) + " = 1;\n";
    m.SetText(text);
    EXPECT_EQ(m.LongestLineWidth(), 18);
    m.SetCaretXY({5, 5000});
    const uint64_t before = SynUtf8::BytesLookedAt();
    m.ExecuteCommand(ecChar, U'x');
    EXPECT_EQ(m.LongestLineWidth(), 19);
    EXPECT_LE(SynUtf8::BytesLookedAt() - before, 200u);
}

// Short lines joined one at a time to the end of a long one, as Delete at its end or Yes to each replacing line breaks
// joins them: the long line grows where it is, into room it keeps, rather than being copied for each join, and its
// index keeps up rather than being made again; Undo gives every line back.
TEST(LongLine, JoiningShortLinesToItsEndNeitherCopiesNorWalksItEachTime) {
    const int joins = 2000;
    std::string text(5000, 'a');
    for (int i = 0; i < joins; ++i)
        text += "\nb" + std::to_string(i % 10);
    TSynEditModel m;
    m.SetText(text);
    m.SetMaxUndo(2 * joins);
    const std::string loaded = m.Text();
    int moved = 0;
    const uint64_t before = SynUtf8::BytesLookedAt();
    for (int i = 0; i < joins; ++i) {
        const char* storage = m.LineText(1).data();
        m.SetCaretXY({m.LineLength(1) + 1, 1});
        m.ExecuteCommand(ecDeleteChar);
        moved += m.LineText(1).data() != storage ? 1 : 0;
    }
    std::string joined(5000, 'a');
    for (int i = 0; i < joins; ++i)
        joined += "b" + std::to_string(i % 10);
    ASSERT_EQ(m.LineCount(), 1);
    EXPECT_TRUE(m.LineText(1) == joined);
    // The room grows with the line: a few moves in all.
    EXPECT_LE(moved, 20);
    EXPECT_LE(SynUtf8::BytesLookedAt() - before, 4 * joined.size());
    while (m.CanUndo())
        m.Undo();
    EXPECT_TRUE(m.Text() == loaded);
}
