// The navigation history, without a display.
#include "RecentCursorPositions.h"

#include <gtest/gtest.h>

namespace {

// Editors are only compared by address here.
TEditorForm* const A = reinterpret_cast<TEditorForm*>(0x10);
TEditorForm* const B = reinterpret_cast<TEditorForm*>(0x20);

std::vector<int> Lines(const TRecentCursorPositions& h) {
    std::vector<int> lines;
    for (int i = 0; i < h.Count(); ++i)
        lines.push_back(h.Entry(i).Line);
    return lines;
}

TEST(RecentCursorPositionsTest, RecordBackForward) {
    TRecentCursorPositions h;
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    for (int line : {1, 2, 3, 4})
        h.Record({1, line, "a.c", A});
    // The last recorded entry is current: Back works, Forward does not.
    EXPECT_EQ(h.Current(), 3);
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.Back().Line, 3);
    EXPECT_EQ(h.Back().Line, 2);
    // A new click after going back twice lands right after the current entry; 3 and 4 stay reachable after it.
    h.Record({5, 9, "b.c", B});
    EXPECT_EQ(Lines(h), (std::vector<int>{1, 2, 9, 3, 4}));
    EXPECT_EQ(h.Current(), 2);
    EXPECT_EQ(h.Forward().Line, 3);
    EXPECT_EQ(h.Forward().Line, 4);
    EXPECT_FALSE(h.CanGoForward());
    while (h.CanGoBack())
        h.Back();
    EXPECT_EQ(h.Current(), 0);
}

TEST(RecentCursorPositionsTest, RemoveEditorMendsTheCurrentPosition) {
    struct TCase {
        const char* name;
        std::vector<TEditorForm*> editors; // one entry per editor, lines 1, 2, ...
        int current;                       // after recording, moved back to this index
        std::vector<int> lines;            // left after removing B
        int expectedCurrent;
    };
    const TCase cases[] = {
        {"current kept moves with the removals", {B, A, B, A}, 3, {2, 4}, 1},
        {"removed current becomes the entry before it", {A, B, A}, 1, {1, 3}, 0},
        {"removed current first becomes the first left", {B, A, A}, 0, {2, 3}, 0},
        {"nearest kept entry before a removed run", {A, B, B}, 2, {1}, 0},
        {"nothing left is the end", {B, B}, 1, {}, 0},
    };
    for (const TCase& c : cases) {
        TRecentCursorPositions h;
        int line = 0;
        for (TEditorForm* e : c.editors)
            h.Record({1, ++line, "", e});
        while (h.Current() > c.current)
            h.Back();
        h.RemoveEditor(B);
        EXPECT_EQ(Lines(h), c.lines) << c.name;
        EXPECT_EQ(h.Current(), c.expectedCurrent) << c.name;
    }
}

TEST(RecentCursorPositionsTest, NameEditorNamesOnlyItsUntitledEntries) {
    TRecentCursorPositions h;
    h.Record({1, 1, "", A});
    h.Record({1, 2, "", B});
    h.Record({1, 3, "old.c", A});
    h.NameEditor(A, "new.c");
    EXPECT_EQ(h.Entry(0).FileName, "new.c");
    EXPECT_EQ(h.Entry(1).FileName, "");
    EXPECT_EQ(h.Entry(2).FileName, "old.c");
}

} // namespace
