// The popup list's rules as tables: the lists a status change of the edit control closes, the member list's drag
// edges and the sizes a drag gives, and the lines behind which Enter types a tab.
#include "PopupRules.h"

#include <gtest/gtest.h>

namespace {

TEST(PopupRules, StatusChangesCloseTheirLists) {
    struct TCase {
        int mode;
        bool left, scrolled;
        int after;
    };
    const TCase cases[] = {
        {2, false, false, 2}, {2, true, false, 0}, {2, false, true, 0}, // the member list
        {3, true, false, 3},  {3, false, true, 0},                      // the word list: only a scroll
        {4, false, false, 0}, {4, true, true, 0},                       // the template list: any change
        {1, true, true, 1},   {0, true, true, 0},                       // the scope list is the bar's
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PopupModeAfterStatusChange(c.mode, c.left, c.scrolled), c.after)
            << "mode " << c.mode << " left " << c.left << " scrolled " << c.scrolled;
}

TEST(PopupRules, EdgesAndDraggedSizes) {
    const QSize size(300, 200);
    struct TCase {
        QPoint at;
        int edge;
    };
    const TCase cases[] = {
        {{295, 10}, 1},  {{299, 199}, 1}, {{294, 10}, 0}, // the right edge wins in the corner
        {{10, 195}, 2},  {{294, 195}, 2}, {{10, 194}, 0},
        {{320, 250}, 1}, {{150, 100}, 0}, // a captured mouse beyond the panel
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PopupResizeEdgeAt(c.at, size), c.edge) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(DraggedListExtent(250), 253);
    EXPECT_EQ(DraggedListExtent(1), 4);
    EXPECT_EQ(DraggedListExtent(0), 3);
    EXPECT_EQ(DraggedListExtent(-40), 3);
}

TEST(PopupRules, TabAfterEnterOnlyBehindALastBrace) {
    EXPECT_TRUE(TabFollowsEnter("int main() {"));
    EXPECT_TRUE(TabFollowsEnter("{"));
    EXPECT_TRUE(TabFollowsEnter("\tif (x) {"));
    EXPECT_FALSE(TabFollowsEnter(""));
    EXPECT_FALSE(TabFollowsEnter("{ x = 1; }"));
    EXPECT_FALSE(TabFollowsEnter("int main() { "));
    EXPECT_FALSE(TabFollowsEnter("}"));
}

} // namespace
