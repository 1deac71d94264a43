/*
 * Checks the plain functions behind the main window's caption and status bar, with literal inputs
 * and without creating a window. Caption, panel design, progress box, hint and editor texts are
 * each called directly and their returned values compared. The tests share no state, so their
 * order does not matter.
 */
#include "TitleAndStatus.h"

#include <gtest/gtest.h>

TEST(TitleAndStatus, CaptionRule) {
    // With the second argument false, the name and the modified flag are both ignored; the star
    // needs an open name.
    EXPECT_EQ(MainCaption("Quarvel 4.0", false, "ignored", true), "Quarvel 4.0");
    EXPECT_EQ(MainCaption("Quarvel 4.0", true, "hello", false), "Quarvel 4.0 : hello");
    EXPECT_EQ(MainCaption("Quarvel 4.0", true, "hello", true), "Quarvel 4.0 : hello*");
}

TEST(TitleAndStatus, PanelsAsDesignedAndTheHintPanelTakesTheRest) {
    std::vector<TPanelDesign> panels = DesignedStatusPanels();
    ASSERT_EQ(panels.size(), 10u);
    std::vector<int> widths;
    for (const TPanelDesign& p : panels)
        widths.push_back(p.Width);
    EXPECT_EQ(widths, (std::vector<int>{84, 84, 65, 50, 96, 200, 52, 200, 100, 20}));
    EXPECT_EQ(panels[0].Text, "Line:Col");
    EXPECT_TRUE(panels[0].RightAligned);
    EXPECT_TRUE(panels[6].OwnerDraw);
    EXPECT_EQ(panels[9].Bevel, TBevelKind::None);
    // The progress panel starts at 283: the first four widths.
    EXPECT_EQ(widths[0] + widths[1] + widths[2] + widths[3], 283);
    // The ten widths add up to 951. Leaving out one 200-wide panel gives 751, so at 1200 the hint
    // panel gets 449.
    EXPECT_EQ(HintPanelWidth(1200, widths), 1200 - 751);
}

TEST(TitleAndStatus, ProgressGeometry) {
    // The box starts 3 after the panel's left edge, 283 + 3 = 286, and is 94 wide when full: 94 *
    // 5 / 10 = 47, so it ends at 333.
    EXPECT_EQ(ProgressBox(5, 10, 283), (TBox{286, 3, 333, 17}));
    EXPECT_EQ(ProgressBox(0, 10, 283), (TBox{286, 3, 286, 17}));
    EXPECT_EQ(ProgressBox(10, 10, 283), (TBox{286, 3, 380, 17}));
    EXPECT_EQ(ProgressBox(1, 3, 283), (TBox{286, 3, 317, 17})); // 94/3 truncated
    // A maximum of zero gives no box at all, whatever the position, so there is no division by
    // zero.
    EXPECT_FALSE(ProgressBox(0, 0, 283).has_value());
    EXPECT_FALSE(ProgressBox(7, 0, 283).has_value());
}

TEST(TitleAndStatus, HintsAndEditorTexts) {
    EXPECT_EQ(LongHint("Open|Opens an existing file"), "Opens an existing file");
    // The split is at the first bar; later bars belong to the long hint.
    EXPECT_EQ(LongHint("a|b|c"), "b|c");
    EXPECT_EQ(LongHint("plain"), "plain");
    // Line and column are padded to 6 and 3 places, and longer numbers are not cut.
    EXPECT_EQ(CaretText(12, 5), "    12 :  5");
    EXPECT_EQ(CaretText(1234567, 123), "1234567 :123");

    TStatusTexts none = StatusTextsFor(std::nullopt, "Modified");
    EXPECT_EQ(none.Caret, "");
    EXPECT_EQ(none.InsertMode, "");
    EXPECT_EQ(none.InsertModeBevel, TBevelKind::Lowered);
    EXPECT_EQ(none.SelectionModeBevel, TBevelKind::Lowered);

    TEditorStatus e;
    e.Line = 3;
    e.Column = 9;
    e.Modified = true;
    e.InsertModeText = "Overwrite";
    e.InsertModeBevel = TBevelKind::None;
    e.SelectionModeText = "Column";
    e.SelectionModeBevel = TBevelKind::None;
    e.SizeText = "Size: 1,234,567";
    TStatusTexts t = StatusTextsFor(e, "Geaendert");
    EXPECT_EQ(t.Caret, "     3 :  9");
    EXPECT_EQ(t.Modified, "Geaendert");
    EXPECT_EQ(t.InsertMode, "Overwrite");
    EXPECT_EQ(t.InsertModeBevel, TBevelKind::None);
    EXPECT_EQ(t.SelectionMode, "Column");
    // An untitled editor (no file time) shows neither time nor size.
    EXPECT_EQ(t.FileTime, "");
    EXPECT_EQ(t.Size, "");
    // A file time alone makes both texts appear; SizeText was set from the start.
    e.FileTimeText = "Modified: 1/2/2026, 10:00:00";
    t = StatusTextsFor(e, "Modified");
    EXPECT_EQ(t.FileTime, "Modified: 1/2/2026, 10:00:00");
    EXPECT_EQ(t.Size, "Size: 1,234,567");
}
