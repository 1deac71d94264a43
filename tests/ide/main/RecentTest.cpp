/*
 * Checks a list of recent paths, newest first: how adding orders and trims it, and how it is
 * turned into one string joined with "|" and back. Adds builds a list from a row of paths and
 * returns its entries.
 */
#include "Recent.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> Adds(int capacity, std::initializer_list<const char*> paths) {
    TRecent r(capacity);
    for (const char* p : paths)
        r.Add(p);
    return r.Entries();
}
using V = std::vector<std::string>;
} // namespace

TEST(Recent, AddKeepsMostRecentFirstWithinCapacity) {
    EXPECT_EQ(Adds(3, {"a", "b", "c", "d"}), (V{"d", "c", "b"}));
    // After "d" the list is d, c, b; adding "b" again moves it to the front.
    EXPECT_EQ(Adds(3, {"a", "b", "c", "d", "b"}), (V{"b", "d", "c"}));
    // Byte-for-byte comparison: two spellings are two entries.
    EXPECT_EQ(Adds(3, {"c:\\a.c", "C:\\A.C"}), (V{"C:\\A.C", "c:\\a.c"}));
    // A re-added path does not count as new: the list does not shrink.
    EXPECT_EQ(Adds(2, {"a", "a", "b"}), (V{"b", "a"}));
}

TEST(Recent, CapacityBelowOneKeepsNothing) {
    EXPECT_TRUE(Adds(0, {"a", "b"}).empty());
    EXPECT_TRUE(Adds(-3, {"a"}).empty());
}

TEST(Recent, RestoreAndStoreFollowTheStoredForm) {
    // An empty piece between two bars is an entry, a bar at the end adds none, and a repeated path
    // keeps its first place.
    struct TCase {
        int capacity;
        const char* stored;
        V entries;
        const char* storedAgain;
    } cases[] = {
        {2, "x.c|y.c|z.c", {"x.c", "y.c"}, "x.c|y.c"},
        {5, "x.c||y.c", {"x.c", "", "y.c"}, "x.c||y.c"},
        {5, "x.c|y.c|", {"x.c", "y.c"}, "x.c|y.c"},
        {5, "a|b|a", {"a", "b"}, "a|b"},
        {5, "", {}, ""},
    };
    for (const TCase& c : cases) {
        TRecent r(c.capacity);
        r.Restore(c.stored);
        EXPECT_EQ(r.Entries(), c.entries) << c.stored;
        EXPECT_EQ(r.Stored(), c.storedAgain) << c.stored;
        // CopyTo appends, and its result counts only the list's own entries.
        std::vector<std::string> copy{"keep"};
        EXPECT_EQ(r.CopyTo(copy), static_cast<int>(c.entries.size()));
        EXPECT_EQ(copy.front(), "keep");
    }
}
