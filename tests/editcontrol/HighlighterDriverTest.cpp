// The highlighter driver: one stored range per line, incremental rescans, tokens and attributes, and the
// attribute persistence of highlighters.
#include "SynEditModel.h"
#include "SynSampleHighlighter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Records every call the control makes, to check the driving order.
class TRecordingHighlighter : public TSynSampleHighlighter {
public:
    // Each override adds its entry first and then forwards to the base class, so the scan gives
    // real tokens and ranges while it is recorded.
    std::vector<std::string> calls;
    void ResetRange() override {
        calls.push_back("ResetRange");
        TSynSampleHighlighter::ResetRange();
    }
    void SetRange(void* value) override {
        // The range is an opaque value carried in a pointer, so it is printed as a number and
        // never followed.
        calls.push_back("SetRange " + std::to_string(reinterpret_cast<intptr_t>(value)));
        TSynSampleHighlighter::SetRange(value);
    }
    void SetLine(const std::string& text, int index) override {
        calls.push_back("SetLine " + std::to_string(index) + " " + text);
        TSynSampleHighlighter::SetLine(text, index);
    }
    void* GetRange() override {
        calls.push_back("GetRange");
        return TSynSampleHighlighter::GetRange();
    }
};

// Each line starts with "int", so its first token is a keyword unless a comment opened further up
// still covers it; the tests below rely on that.
std::string ManyLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "int v" + std::to_string(i) + " = " + std::to_string(i) + "; // note\n";
    return text;
}

} // namespace

TEST(HighlighterDriver, ScansInOrderAndStoresOneRangePerLine) {
    TRecordingHighlighter hl;
    TSynEditModel m;
    m.SetText("a /* b\nc\nd */ e");
    m.SetHighlighter(&hl);
    std::vector<TSynEditModel::TSynToken> tokens;
    m.GetLineTokens(3, tokens);
    const std::vector<std::string> expected = {"ResetRange", "SetLine 0 a /* b", "GetRange",
                                               "SetRange 1", "SetLine 1 c",      "GetRange",
                                               "SetRange 1", "SetLine 2 d */ e", "GetRange"};
    EXPECT_EQ(hl.calls, expected);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].Text, "d */");
    EXPECT_EQ(tokens[0].Attribute->Name(), "Comment");
    EXPECT_EQ(tokens[2].Start, 6);
    EXPECT_EQ(tokens[2].Attribute->Name(), "Identifier");
    // Asking again scans only the line itself.
    hl.calls.clear();
    m.GetLineTokens(3, tokens);
    EXPECT_EQ(hl.calls.front(), "SetRange 1");
    EXPECT_EQ(std::count_if(hl.calls.begin(), hl.calls.end(), [](auto& c) { return c.starts_with("SetLine"); }), 1);
}

TEST(HighlighterDriver, RescansOnlyUntilTheRangesAgree) {
    TSynSampleHighlighter hl;
    TSynEditModel m;
    m.SetText(ManyLines(10000));
    m.SetHighlighter(&hl);
    std::vector<TSynEditModel::TSynToken> tokens;
    m.GetLineTokens(10000, tokens);
    EXPECT_EQ(m.RangesValidTo(), 10000);

    // Typing inside line 5000 changes no range: one or two lines are scanned again.
    m.SetCaretXY({3, 5000});
    m.ExecuteCommand(ecChar, 'x');
    // LinesScanned() is a running total, so each step notes it first and checks only the
    // difference.
    long long before = m.LinesScanned();
    m.GetLineTokens(5010, tokens);
    EXPECT_LE(m.LinesScanned() - before, 3);
    EXPECT_EQ(m.RangesValidTo(), 10000);

    // Opening a comment changes every range below; only the lines asked for are scanned.
    m.SetCaretXY({1, 6000});
    m.SetSelText("/*");
    before = m.LinesScanned();
    m.GetLineTokens(6020, tokens);
    EXPECT_LE(m.LinesScanned() - before, 22);
    EXPECT_EQ(tokens[0].Attribute->Name(), "Comment");
    m.GetLineTokens(9000, tokens);
    EXPECT_EQ(tokens[0].Attribute->Name(), "Comment");
    // Closing it again: the scan stops as soon as the stored ranges agree.
    m.Undo();
    before = m.LinesScanned();
    m.GetLineTokens(9500, tokens);
    // The most that may be needed is 6000 to 9500, 3501 lines, plus one.
    EXPECT_LE(m.LinesScanned() - before, 3502);
    m.GetLineTokens(9999, tokens);
    EXPECT_EQ(tokens[0].Attribute->Name(), "Keyword");

    // Inserting and deleting lines above keeps the ranges below.
    m.SetCaretXY({1, 100});
    m.SetSelText("x\ny\nz\n");
    m.SetCaretAndSelection({1, 200}, {1, 200}, {1, 210});
    m.SetSelText("");
    before = m.LinesScanned();
    m.GetLineTokens(9990, tokens);
    // Nearly ten thousand lines lie below the edits, so a limit of 200 holds only if their stored
    // ranges move along with them.
    EXPECT_LE(m.LinesScanned() - before, 200);
    EXPECT_EQ(m.RangesValidTo(), m.Lines().StoredCount());
}

TEST(HighlighterDriver, AttributeAtAPositionAndUtf8Columns) {
    TSynSampleHighlighter hl;
    TSynEditModel m;
    m.SetHighlighter(&hl);
    // The two letters between the quotes take two bytes each but one column, so the string covers
    // columns 5 to 8 and the semicolon is at column 9, though at byte 11. The brace at column 14
    // is inside a comment, the one at 21 is not.
    m.SetText("s = \"\xC3\xA4\xC3\xB6\"; /* { */ x {");
    std::string token;
    TSynHighlighterAttributes* attr = nullptr;
    ASSERT_TRUE(m.GetHighlighterAttriAtRowCol({5, 1}, token, attr));
    EXPECT_EQ(attr->Name(), "String");
    EXPECT_EQ(token, "\"\xC3\xA4\xC3\xB6\"");
    ASSERT_TRUE(m.GetHighlighterAttriAtRowCol({9, 1}, token, attr)); // ';' after a 4-character string
    EXPECT_EQ(attr->Name(), "Symbol");
    ASSERT_TRUE(m.GetHighlighterAttriAtRowCol({14, 1}, token, attr));
    EXPECT_EQ(attr->Name(), "Comment");
    ASSERT_TRUE(m.GetHighlighterAttriAtRowCol({21, 1}, token, attr));
    EXPECT_EQ(token, "{");
    EXPECT_EQ(attr->Name(), "Symbol");
    EXPECT_FALSE(m.GetHighlighterAttriAtRowCol({22, 1}, token, attr));
    EXPECT_FALSE(m.GetHighlighterAttriAtRowCol({1, 2}, token, attr));
    // Without a highlighter a line is one plain token.
    m.SetHighlighter(nullptr);
    std::vector<TSynEditModel::TSynToken> tokens;
    m.GetLineTokens(1, tokens);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].Attribute, nullptr);
}

TEST(HighlighterDriver, AttributeChangesReachTheControlAndPersist) {
    TTempDir dir;
    TSynSampleHighlighter hl;
    int changes = 0;
    const int id = hl.AddChangeListener([&] { ++changes; });
    hl.Attribute(1)->SetForeground(0x0000FF);
    EXPECT_EQ(changes, 1);
    // Mixes a complete section, a value that isn't a number and a section without keys, to show
    // that loading replaces only what it can read and keeps the attribute's present value for the
    // rest.
    const std::string file = dir.Write("c.hgl", "[File]\nFileExt=*.c\n[Keyword]\nForeground=255\nStyle=15\n"
                                                "[Comment]\nForeground=oops\n[String]\n");
    TSynSampleHighlighter loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.Attribute(1)->Foreground(), 255);
    EXPECT_EQ(loaded.Attribute(1)->Style(), 15);
    EXPECT_EQ(loaded.Attribute(1)->Background(), clNone);       // key absent: kept
    EXPECT_EQ(loaded.Attribute(2)->Foreground(), clWindowText); // not a number
    EXPECT_EQ(loaded.Attribute(3)->Foreground(), 0x0000C0);     // section without keys: kept
    // Saves over the file written above, so the [File] entry, which isn't an attribute, has to
    // survive, as checked below.
    ASSERT_TRUE(hl.SaveToFile(file));
    TSynSampleHighlighter again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.Attribute(1)->Foreground(), 0x0000FF);
    EXPECT_EQ(again.Attribute(0)->Foreground(), clNone);
    EXPECT_NE(ReadAllBytes(file).find("FileExt=*.c"), std::string::npos);
    hl.RemoveChangeListener(id);
    hl.Attribute(1)->SetForeground(0);
    // The count stays at 1 because the listener was removed before this second colour change.
    EXPECT_EQ(changes, 1);
}

// GetEol never reports the end and Next never advances, so the loop over tokens has to stop by a
// bound of its own. The check allows the three characters of "two" plus 16 tokens.
TEST(HighlighterDriver, AScannerThatNeverEndsALineCannotHangTheControl) {
    struct TStuck : TSynSampleHighlighter {
        bool GetEol() override { return false; }
        void Next() override {}
    } hl;
    TSynEditModel m;
    m.SetText("one\ntwo");
    m.SetHighlighter(&hl);
    std::vector<TSynEditModel::TSynToken> tokens;
    m.GetLineTokens(2, tokens);
    EXPECT_LE(tokens.size(), 3u + 16u);
    m.SetHighlighter(nullptr);
}
