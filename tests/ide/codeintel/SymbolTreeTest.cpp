// The symbol tree without widgets: the kind table, the split of a tree line, the merge that keeps nodes and
// lifts hidden directives and namespaces, the sorts, and the node around the caret.
#include "SymbolTree.h"
#include "TreeText.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>

namespace {

// Builds symbol trees from small texts and compares what comes out. Each text line is one symbol:
// a tab per level, then name$entry`kind. Dump writes the tree back with two spaces per level and
// the image number before the name, leaving out the root, so kind 19 appears as 15 and kind 3 as
// 4. Node pointers taken before a second Rebuild show whether the node was kept, and they may be
// followed only while it is still in the tree. The number reader, the kind table and the line
// split are checked on their own first.
std::string Dump(const TSymbolNode& node, int depth = 0) {
    std::string out;
    for (const auto& c : node.Children) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(c->ImageIndex) + " " + c->Text + "\n";
        out += Dump(*c, depth + 1);
    }
    return out;
}

TEST(TreeText, DecimalNumberTakesWholeNumbersOfTheTypeOnly) {
    // A plus sign may stand before a minus, so "+-5" reads as -5, but a sign without digits or a
    // blank on either side fails. The smallest value comes from numeric_limits because its digits
    // without the sign do not fit a long long literal.
    const std::map<std::string, std::optional<long long>> cases = {
        {"0", 0},
        {"+7", 7},
        {"-12", -12},
        {"+-5", -5},
        {"123456789012345678", 123456789012345678},
        {"-1234567890123456789", -1234567890123456789},
        {"9223372036854775807", 9223372036854775807},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"1a", std::nullopt},
        {"12345678901234567a", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        long long value = 42;
        EXPECT_EQ(DecimalNumber(text, value), number.has_value()) << text;
        if (number) {
            // The value is compared only after a success; what a failed call leaves in it is not
            // part of the test.
            EXPECT_EQ(value, *number) << text;
        }
    }
}

TEST(SymbolTree, KindToImageFollowsTheTable) {
    // Kinds may share an image, as 13 and 14 both give 14. Numbers outside the table, on either
    // side, give -1, which differs from image 0, the valid image of kind 0.
    const std::map<int, int> cases = {{0, 0},   {1, 1},   {2, 2},   {3, 4},   {4, 5},   {5, 3},    {6, 6},
                                      {7, 8},   {8, 4},   {9, 5},   {10, 11}, {11, 12}, {12, 7},   {13, 14},
                                      {14, 14}, {15, 18}, {16, 20}, {17, 9},  {18, 10}, {19, 15},  {20, 22},
                                      {21, 22}, {22, 13}, {23, 13}, {24, 2},  {33, 2},  {34, 1},   {35, 16},
                                      {36, 17}, {37, 19}, {38, 21}, {39, -1}, {-1, -1}, {1000, -1}};
    for (auto [kind, image] : cases)
        EXPECT_EQ(KindToImage(kind), image) << kind;
}

TEST(SymbolTree, SplitTakesNameEntryAndKindOrFallsBackToImageZero) {
    struct TCase {
        const char* raw;
        const char* text;
        intptr_t data;
        int image;
    } cases[] = {
        {"main$12`19", "main", 12, 15}, {"plain", "plain", 0, 0},   {"name$7", "name", 0, 0},
        {"name$x`19", "name", 0, 0},    {"name$7`x", "name", 0, 0}, {"odd$5`99", "odd", 5, -1},
        {"a$b$3`1", "a", 0, 0},
    };
    for (const TCase& c : cases) {
        TSymbolNode node;
        SplitSymbolText(c.raw, node);
        EXPECT_EQ(node.Text, c.text) << c.raw;
        EXPECT_EQ(node.Data, c.data) << c.raw;
        EXPECT_EQ(node.ImageIndex, c.image) << c.raw;
    }
}

TEST(SymbolTree, HiddenNamespaceGivesItsPlaceToItsChildrenOnEveryBuild) {
    // A hidden namespace (image 13) with a and b, then c; a hidden directive with d; a hidden method (17) with
    // its subtree dropped.
    const std::string text = "ns$1`22\n\ta$2`19\n\tb$3`19\nc$4`19\ninc$5`24\n\td$6`19\nm$7`36\n\tx$8`19\n";
    // A cleared bit hides the image of that number. 0xFFFF has bits 0 to 15 only, so the method's
    // image 17 is hidden without being cleared here.
    const uint32_t mask = 0xFFFF & ~(1u << 13) & ~(1u << 2);
    TSymbolTree tree;
    tree.Rebuild(text, mask, 0);
    EXPECT_EQ(Dump(tree.Root), "15 a\n15 b\n15 c\n15 d\n");
    TSymbolNode* b = tree.Root.Children[1].get();
    // The same text again: a and b now stand directly below the root although the text has them
    // below ns, and the merge has to find them there instead of adding them twice.
    tree.Rebuild(text, mask, 0);
    EXPECT_EQ(Dump(tree.Root), "15 a\n15 b\n15 c\n15 d\n");
    EXPECT_EQ(tree.Root.Children[1].get(), b) << "a rebuild reuses the node";
}

TEST(SymbolTree, MergeKeepsNodesOfTheSameTextAndDropsWhatIsGone) {
    TSymbolTree tree;
    tree.Rebuild("A$1`3\n\tf$2`19\nB$3`19\nC$4`19\n", 0xFFFF, 0);
    TSymbolNode* a = tree.Root.Children[0].get();
    TSymbolNode* c = tree.Root.Children[2].get();
    // C moves from the third place to the first and A to the second, both with new entry numbers.
    // The nodes must move along, and A's entry must change from 1 to 11, or the tree would point
    // at entries of the earlier text.
    tree.Rebuild("C$14`19\nA$11`3\nD$15`19\n", 0xFFFF, 0);
    EXPECT_EQ(Dump(tree.Root), "15 C\n4 A\n15 D\n");
    EXPECT_EQ(tree.Root.Children[0].get(), c);
    EXPECT_EQ(tree.Root.Children[1].get(), a);
    EXPECT_EQ(a->Data, 11);
    EXPECT_TRUE(a->Children.empty()) << "a node whose text lost its children loses them";
}

TEST(SymbolTree, EmptyTextEmptiesTheTreeAndDeeperLinesStayPlaced) {
    TSymbolTree tree;
    // The second line is three tabs deep with nothing at the two levels between, so it becomes a
    // direct child of A.
    tree.Rebuild("A$1`3\n\t\t\tdeep$2`19\n", 0xFFFF, 0);
    EXPECT_EQ(Dump(tree.Root), "4 A\n  15 deep\n");
    tree.Rebuild("", 0xFFFF, 0);
    EXPECT_TRUE(tree.Empty());
}

TEST(SymbolTree, SortsAlphabeticallyEveryLevelAndByTypeOnlyTheTop) {
    // The names mix upper and lower case on purpose: in byte order Beta and Klass would come
    // before alpha.
    const std::string text = "zeta$1`19\nKlass$2`3\n\tz$3`19\n\ta$4`19\nalpha$5`19\nBeta$6`1\n";
    TSymbolTree alpha;
    alpha.Rebuild(text, 0xFFFF, 1);
    EXPECT_EQ(Dump(alpha.Root), "15 alpha\n1 Beta\n4 Klass\n  15 a\n  15 z\n15 zeta\n");
    TSymbolTree type;
    // Sort 2 orders the top by image, 1 then 4 then 15, and the two nodes of image 15 by name.
    // Below Klass the order of the text stays, z before a. A fresh tree keeps the first sort's
    // order out of the result.
    type.Rebuild(text, 0xFFFF, 2);
    EXPECT_EQ(Dump(type.Root), "1 Beta\n4 Klass\n  15 z\n  15 a\n15 alpha\n15 zeta\n");
}

TEST(SymbolTree, NodeAtCaretTakesTheInnermostAndLaterEqualRangeWins) {
    TSymbolTree tree;
    tree.Rebuild("outer$1`3\n\tinner$2`19\n\tsame$3`19\nbelow$4`19\n", 0xFFFF, 0);
    struct TRange {
        int sl, sc, el, ec;
    };
    // Keyed by the entry number in the text. Entries 2 and 3 have the same range inside that of
    // entry 1, which makes the tie that the first lookup decides.
    const std::map<intptr_t, TRange> ranges = {
        {1, {1, 1, 20, 2}}, {2, {5, 1, 8, 2}}, {3, {5, 1, 8, 2}}, {4, {30, 1, 32, 2}}};
    // Stands in for the parser's scope lookup; a start line of -1 says that the entry has no
    // range.
    auto scope = [&](intptr_t entry, int& sl, int& sc, int& el, int& ec) {
        auto it = ranges.find(entry);
        if (it == ranges.end()) {
            sl = -1;
            return;
        }
        sl = it->second.sl, sc = it->second.sc, el = it->second.el, ec = it->second.ec;
    };
    auto at = [&](int line, int column, int sort) {
        TSymbolNode* n = tree.NodeAtCaret(line, column, 100, sort, scope);
        return n ? n->Text : std::string("-");
    };
    EXPECT_EQ(at(6, 3, 0), "same");
    EXPECT_EQ(at(3, 1, 0), "outer");
    EXPECT_EQ(at(25, 1, 0), "-");
    EXPECT_EQ(at(31, 1, 0), "below");
    EXPECT_EQ(at(20, 3, 0), "-") << "after the end column of the last line";
}

TEST(SymbolTree, NewNodesAreFilteredBelowAsAboveAndTheWatchedNodeIsKeptOnlyWhileInTheTree) {
    // Into an empty tree and below a node new to the tree, hidden nodes go as anywhere else: the method (image 17)
    // with its subtree, the hidden namespace lifting its child.
    const uint32_t mask = 0xFFFF & ~(1u << 17) & ~(1u << 13);
    TSymbolTree tree;
    tree.Rebuild("K$1`3\n\tm$2`36\n\t\tx$3`19\n\tns$4`22\n\t\tg$5`19\n\tf$6`19\n", mask, 0);
    EXPECT_EQ(Dump(tree.Root), "4 K\n  15 g\n  15 f\n");
    // K is kept and A is new; L is new below the kept K, so the filter must also work on a subtree
    // added during a merge.
    tree.Rebuild("A$7`19\nK$1`3\n\tf$6`19\n\tL$8`3\n\t\tm$9`36\n\t\th$10`19\n", mask, 0);
    EXPECT_EQ(Dump(tree.Root), "15 A\n4 K\n  15 f\n  4 L\n    15 h\n");

    TSymbolNode* k = tree.Root.Children[1].get();
    TSymbolNode* f = k->Children[0].get();
    TSymbolNode* h = k->Children[1]->Children[0].get();
    struct TCase {
        const char* text;
        TSymbolNode* watched;
        bool kept;
    } cases[] = {
        {"A$7`19\nK$1`3\n\tf$6`19\n\tL$8`3\n\t\th$10`19\n", h, true},
        {"K$1`3\n\tf$6`19\n\tL$8`3\n\t\th$10`19\n", f, true}, // moved up a row
        {"K$1`3\n\tL$8`3\n\t\th$10`19\n", f, false},          // dropped itself
        {"K$1`3\n\tL$8`3\n", h, false},                       // dropped with no node left below L
        {"B$1`19\n", k, false},                               // dropped with its whole subtree
        {"", nullptr, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(tree.Rebuild(c.text, mask, 0, c.watched), c.kept) << c.text;
        if (!c.kept)
            continue;
        bool found = false;
        // Only addresses are compared, over the nodes in display order, to confirm that the
        // returned true matches the tree.
        for (TSymbolNode* n : tree.DisplayOrder())
            found = found || n == c.watched;
        EXPECT_TRUE(found) << c.text;
    }
    // A node dropped deep inside a dropped subtree is seen as dropped too.
    tree.Rebuild("K$1`3\n\tL$8`3\n\t\th$10`19\n", mask, 0);
    // The loop left the tree empty, so this is a newly built node two levels below K.
    TSymbolNode* deep = tree.Root.Children[0]->Children[0]->Children[0].get();
    EXPECT_FALSE(tree.Rebuild("Z$2`19\n", mask, 0, deep));
}

} // namespace
