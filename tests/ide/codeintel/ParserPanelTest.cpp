#include "ParserPanel.h"

#include <gtest/gtest.h>

TEST(ParserPanel, ButtonRegionsAndImages) {
    TParserPanel p;
    p.SetRect({500, 2, 550, 20});
    EXPECT_EQ(p.ButtonAt(500, 10), TParserButton::PauseParse);
    EXPECT_EQ(p.ButtonAt(516, 10), TParserButton::PauseParse);
    EXPECT_EQ(p.ButtonAt(517, 10), TParserButton::Reparse);
    EXPECT_EQ(p.ButtonAt(532, 10), TParserButton::Reparse);
    EXPECT_EQ(p.ButtonAt(533, 10), TParserButton::ClearSymbols);
    EXPECT_EQ(p.ButtonAt(499, 10), TParserButton::None);
    EXPECT_EQ(p.ButtonAt(510, 25), TParserButton::None);
    EXPECT_EQ(TParserPanel::ImageTop({500, 2, 550, 20}), 3);
    p.SetState(TParserButton::PauseParse, 2);
    p.SetState(TParserButton::Reparse, 1);
    EXPECT_EQ(p.ImageIndex(TParserButton::PauseParse), 0);
    EXPECT_EQ(p.ImageIndex(TParserButton::Reparse), 4);
    EXPECT_EQ(p.ImageIndex(TParserButton::ClearSymbols), 2);
    EXPECT_TRUE(p.Greyed(TParserButton::ClearSymbols));
}

TEST(ParserPanel, MouseRules) {
    TParserPanel p;
    p.SetRect({500, 2, 550, 20});
    p.Invalidate();
    p.SetState(TParserButton::ClearSymbols, 0);
    // Onto Pause: it becomes the highlighted one.
    auto m = p.MouseMove(505, 10);
    EXPECT_EQ(m.HintOf, TParserButton::PauseParse);
    EXPECT_TRUE(m.Repaint);
    EXPECT_EQ(p.State(TParserButton::PauseParse), 2);
    // Pause to Reparse: Reparse highlighted, Pause normal again.
    m = p.MouseMove(520, 10);
    EXPECT_EQ(p.State(TParserButton::Reparse), 2);
    EXPECT_EQ(p.State(TParserButton::PauseParse), 1);
    // Onto a disabled button: only its hint.
    m = p.MouseMove(540, 10);
    EXPECT_EQ(m.HintOf, TParserButton::ClearSymbols);
    EXPECT_FALSE(m.Repaint);
    EXPECT_EQ(p.State(TParserButton::Reparse), 2);
    // Leaving the panel: the highlighted button goes back to normal.
    m = p.MouseMove(10, 10);
    EXPECT_EQ(m.HintOf, TParserButton::None);
    EXPECT_TRUE(m.Repaint);
    EXPECT_EQ(p.State(TParserButton::Reparse), 1);
    // Releasing over a disabled button runs nothing but repaints.
    auto u = p.MouseUp(540, 10);
    EXPECT_EQ(u.Run, TParserButton::None);
    EXPECT_TRUE(u.Repaint);
    p.MouseMove(520, 10);
    u = p.MouseUp(520, 10);
    EXPECT_EQ(u.Run, TParserButton::Reparse);
    EXPECT_EQ(p.State(TParserButton::Reparse), 1);
}
