// The Functions view without widgets: the kind tables, the order of siblings, the merge into the folders, the
// one-file refresh with its remembered state, and the nodes a refresh must keep.
#include "FuncViewModel.h"

#include <gtest/gtest.h>

namespace {

std::string Dump(const TFuncNode& node, int depth = 0) {
    std::string out;
    for (const auto& c : node.Children) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + c->Text + " " + std::to_string(c->ViewKind) +
               (c->Expanded ? " +" : "") + "\n";
        out += Dump(*c, depth + 1);
    }
    return out;
}

TFuncViewModel Fresh() {
    TFuncViewModel m;
    m.ResetTree("proj$x", "Macros", "Globals");
    m.ProjectNode->Expanded = true;
    return m;
}

TEST(FuncViewModel, KindTablesBothWays) {
    const int viewOf[][2] = {{0, 0},   {1, 15},  {3, 2},   {8, 2},  {4, 3},   {9, 3},  {10, 5}, {11, 18},
                             {12, 4},  {13, 6},  {14, 6},  {16, 6}, {19, 6},  {15, 7}, {22, 1}, {23, 1},
                             {39, 11}, {40, 13}, {41, 12}, {42, 8}, {43, 10}, {44, 9}, {2, -1}, {45, -1}};
    for (auto& c : viewOf)
        EXPECT_EQ(TFuncViewModel::ViewKindOf(c[0]), c[1]) << c[0];
    const int parserOf[][2] = {{0, 0},   {1, 22},  {2, 3},   {3, 4},  {4, 12}, {5, 10}, {6, 19}, {7, 15},
                               {10, 15}, {11, 19}, {13, 19}, {14, 0}, {15, 1}, {16, 0}, {17, 0}, {18, 0}};
    for (auto& c : parserOf)
        EXPECT_EQ(TFuncViewModel::ParserKindOf(c[0]), c[1]) << c[0];
}

TEST(FuncViewModel, ProjectNameStopsAtADollarAndFoldersComeFirst) {
    TFuncViewModel m = Fresh();
    EXPECT_EQ(m.ProjectNode->Text, "proj");
    m.MergeProjectText("zed$1`3\nAlpha$1`3\nfunc$1`19\nMAX$1`1\n");
    EXPECT_EQ(Dump(m.Root), "proj 14 +\n  Macros 17\n    MAX 15\n  Globals 16\n    func 6\n  Alpha 2\n  zed 2\n");
}

TEST(FuncViewModel, MacrosAndGlobalsLandInTheirFoldersAtAnyDepth) {
    TFuncViewModel m = Fresh();
    m.MergeProjectText("Box$1`3\n\tVolume$1`39\n\tinner$1`19\n\tLIMIT$1`1\n");
    EXPECT_EQ(Dump(m.Root),
              "proj 14 +\n  Macros 17\n    LIMIT 15\n  Globals 16\n    inner 6\n  Box 2\n    Volume 11\n");
}

TEST(FuncViewModel, MembersSortByNameWithinTheirGroup) {
    TFuncViewModel m = Fresh();
    m.MergeProjectText("Box$1`3\n\tzz$1`42\n\taa$1`44\n\tVol$1`41\n\tArea$1`39\n");
    EXPECT_EQ(Dump(m.Root),
              "proj 14 +\n  Macros 17\n  Globals 16\n  Box 2\n    aa 9\n    zz 8\n    Area 11\n    Vol 12\n");
}

TEST(FuncViewModel, AProjectLoadWithoutEntriesEmptiesTheProjectLevel) {
    TFuncViewModel m = Fresh();
    m.MergeProjectText("A$1`3\nB$2`3\n");
    m.MergeProjectText("");
    EXPECT_EQ(Dump(m.Root), "proj 14 +\n  Macros 17\n  Globals 16\n");
}

TEST(FuncViewModel, AFileRefreshRemovesOnlyThatFilesSymbols) {
    TFuncViewModel m = Fresh();
    // a.h (handle 1) declares Box, a.cpp (handle 2) brings a method of it and a function; b.cpp (3) its own.
    m.MergeProjectText("Box$1`3\n\tArea$2`39\nrun$2`19\nOther$3`3\n");
    // a.cpp parsed again, now without anything: its nodes go, Box (a.h's) stays, Other untouched.
    m.RefreshFileText(2, "");
    EXPECT_EQ(Dump(m.Root), "proj 14 +\n  Macros 17\n  Globals 16\n  Box 2\n  Other 2\n");
    // a.h parsed again with Box only: Box still holds a.cpp's method after a.cpp's next refresh.
    m.RefreshFileText(2, "Box$1`3\n\tArea$2`39\n");
    m.RefreshFileText(1, "Box$1`3\n");
    EXPECT_EQ(Dump(m.Root), "proj 14 +\n  Macros 17\n  Globals 16\n  Box 2\n    Area 11\n  Other 2\n");
    // A class that b.cpp no longer has goes with the members b.cpp gave it.
    m.RefreshFileText(3, "Other$3`3\n\tSize$3`39\n\tfill$3`42\n");
    m.RefreshFileText(3, "");
    EXPECT_EQ(Dump(m.Root), "proj 14 +\n  Macros 17\n  Globals 16\n  Box 2\n    Area 11\n");
}

TEST(FuncViewModel, RefreshRestoresExpansionAndSelectionByText) {
    TFuncViewModel m = Fresh();
    m.MergeProjectText("Box$1`3\n\tArea$1`39\nCan$1`3\n\tArea$1`39\n");
    TFuncNode* can = m.Root.Children[0]->Children[3].get();
    ASSERT_EQ(can->Text, "Can");
    m.NodeExpanded(*can);
    m.NodeClicked(can->Children[0].get());
    EXPECT_EQ(m.SelectedPath, "proj/Can/Area/");
    m.RefreshFileText(1, "Box$1`3\n\tArea$1`39\nCan$1`3\n\tArea$1`39\n");
    EXPECT_EQ(Dump(m.Root), "proj 14 +\n  Macros 17\n  Globals 16\n  Box 2\n    Area 11\n  Can 2 +\n    Area 11\n");
    ASSERT_TRUE(m.Selected);
    EXPECT_EQ(m.Selected->Parent->Text, "Can");
    // Collapsing forgets the text: the next refresh leaves it collapsed.
    m.NodeCollapsed(*m.Root.Children[0]->Children[3]);
    m.RefreshFileText(1, "Box$1`3\nCan$1`3\n\tArea$1`39\n");
    EXPECT_FALSE(m.Root.Children[0]->Children[3]->Expanded);
    EXPECT_TRUE(m.ExpandedNodes.empty());
}

TEST(FuncViewModel, FixedNodesAreNeverRemembered) {
    TFuncViewModel m = Fresh();
    m.NodeExpanded(*m.MacrosNode);
    EXPECT_TRUE(m.ExpandedNodes.empty());
    EXPECT_TRUE(m.MacrosNode->Expanded);
}

TEST(FuncViewModel, BrokenLinesKeepTheirNameWithKindZero) {
    TFuncNode node;
    TFuncViewModel::SplitLine("name$12", node);
    EXPECT_EQ(node.Text, "name");
    EXPECT_EQ(node.ViewKind, 0);
    TFuncViewModel::SplitLine("whole", node);
    EXPECT_EQ(node.Text, "whole");
    TFuncViewModel::SplitLine("v$3`99", node);
    EXPECT_EQ(node.ViewKind, -1);
    EXPECT_EQ(node.Number, 3);
}

} // namespace
