// The breakpoint gutter's decisions: glyphs, line colours, and how marks move with inserted and deleted lines.
#include "DebugGutter.h"

#include <gtest/gtest.h>

#include "EditorOptions.h"

namespace {

TEST(DebugGutter, Glyphs) {
    const struct {
        TGutterLine line;
        TGutterGlyph glyph;
    } cases[] = {
        // checked, inSession, verified, breakpoint, execution
        {{false, false, false, false, false}, ggNone},
        {{false, false, false, true, false}, ggPlainBreakpoint},
        {{false, true, true, true, true}, ggPlainBreakpoint}, // not examined yet: no execution mark either
        {{true, true, true, false, false}, ggVerified},
        {{true, true, true, true, false}, ggBreakpoint},
        {{true, true, false, true, false}, ggInvalidBreakpoint},
        {{true, false, false, true, false}, ggPlainBreakpoint}, // a file outside the session
        {{true, true, false, false, false}, ggNone},
        {{true, true, true, false, true}, ggExecution},
        {{true, true, true, true, true}, ggExecutionBreakpoint},
        {{true, true, false, false, true}, ggExecution},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(GutterGlyph(cases[i].line), cases[i].glyph) << "case " << i;
}

TEST(DebugGutter, LineColours) {
    TEditorOptions o;
    o.NBForeColor = 1, o.NBBackColor = 2, o.IvBForeColor = 3, o.IvBBackColor = 4, o.VBForeColor = 5, o.VBBackColor = 6,
    o.ErrorForeColor = 7, o.ErrorBackColor = 8;
    const TGutterLine plain{}, breakpoint{false, false, false, true, false};
    const TGutterLine rejected{true, true, false, true, false}, accepted{true, true, true, true, false};
    const TGutterLine execution{true, true, true, true, true};

    EXPECT_FALSE(DebugLineColors(o, plain, false, false, false).special);
    TLineColors c = DebugLineColors(o, breakpoint, false, false, false);
    EXPECT_TRUE(c.special);
    EXPECT_EQ(c.background, 2);
    EXPECT_EQ(DebugLineColors(o, rejected, false, false, true).background, 4);
    EXPECT_EQ(DebugLineColors(o, accepted, false, false, true).background, 2);
    // The execution point wins over the breakpoint, only while debugging.
    EXPECT_EQ(DebugLineColors(o, execution, false, false, true).background, 6);
    EXPECT_EQ(DebugLineColors(o, execution, false, false, false).background, 2);
    // A visible mark wins over everything; a hidden one gives way.
    c = DebugLineColors(o, execution, true, true, true);
    EXPECT_EQ(c.background, 8);
    EXPECT_EQ(DebugLineColors(o, execution, true, false, true).background, 6);
}

TEST(DebugGutter, LineSetsShift) {
    const std::set<int> lines{3, 8, 9, 10, 12};
    EXPECT_EQ(ShiftLineSet(lines, 8, 2), (std::set<int>{3, 8, 11, 12, 14}));
    // Lines 9 to 11 are gone with their marks; none lands on another line.
    EXPECT_EQ(ShiftLineSet(lines, 8, -3), (std::set<int>{3, 8, 9}));
    EXPECT_EQ(ShiftLineSet(lines, 0, -1), (std::set<int>{2, 7, 8, 9, 11})); // line 1 went
    EXPECT_EQ(ShiftLineSet({1}, 0, -1), (std::set<int>{}));
}

TEST(DebugGutter, BreakpointsShift) {
    TEditorBreakpoints list;
    for (int line : {8, 10, 12})
        list.push_back(std::make_unique<TBreakpoint>("/a/x.c", line));
    TBreakpointShift shift = ShiftBreakpoints(list, 8, 2);
    EXPECT_EQ(list[0]->GetLine(), 8); // on the line of the change: stays
    EXPECT_EQ(list[1]->GetLine(), 12);
    EXPECT_EQ(list[2]->GetLine(), 14);
    EXPECT_EQ(shift.moved, (std::vector<std::pair<int, int>>{{10, 12}, {12, 14}}));

    // Deleting lines 9 to 12 takes the breakpoint on line 12 away and moves the one on 14 to 10.
    list[1]->SetNumber(4);
    shift = ShiftBreakpoints(list, 8, -4);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetLine(), 8);
    EXPECT_EQ(list[1]->GetLine(), 10);
    ASSERT_EQ(shift.removed.size(), 1u);
    EXPECT_EQ(shift.removed[0].GetLine(), 12);
    EXPECT_EQ(shift.removed[0].GetNumber(), 4);
    EXPECT_TRUE(HasBreakpointAt(list, 10));
    EXPECT_FALSE(HasBreakpointAt(list, 12));

    // Lines 8 and 9 joined into line 8, keeping line 9's text: its breakpoint stays, line 8's goes.
    list.push_back(std::make_unique<TBreakpoint>("/a/x.c", 9));
    shift = ShiftBreakpoints(list, 8, -1, 9);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetLine(), 9); // was 10
    EXPECT_EQ(list[1]->GetLine(), 8); // was 9
    ASSERT_EQ(shift.removed.size(), 1u);
    EXPECT_EQ(shift.removed[0].GetLine(), 8);
}

} // namespace
