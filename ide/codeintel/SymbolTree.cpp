/*
 * Turns the parser's indented text into nodes and folds them into the tree already shown, so that
 * node objects which still apply survive a refresh. Rebuild runs the steps in order: load into a
 * temporary tree, merge under the mask, expand, sort. The merge matches shown nodes by text and
 * refreshes them, moves unmatched loaded nodes in and frees the leftovers. A node pointer held
 * from before is therefore good only if it was passed as watched and reported as kept. The caret
 * search walks the resulting tree and asks its caller for the range of an entry.
 */
#include "SymbolTree.h"

#include <algorithm>

#include "AsciiText.h"
#include "TreeText.h"

namespace {

// Indexed by kind, 0 to 38. Several kinds share an image: kinds 24 to 33 all give image 2.
constexpr int kindImages[39] = {0,  1,  2,  4,  5, 3, 6, 8, 4, 5, 11, 12, 7, 14, 14, 18, 20, 9,  10, 15,
                                22, 22, 13, 13, 2, 2, 2, 2, 2, 2, 2,  2,  2, 2,  1,  16, 17, 19, 21};

void Expand(TSymbolNode& node) {
    for (auto& c : node.Children) {
        c->Expanded = true;
        Expand(*c);
    }
}

// Sorts stably, skipping the sort where the order already holds (a stable sort leaves a sorted range as it is):
// the parser hands its text in the chosen order, and a rebuild keeps the order of the shown tree.
template <class TLess> void SortStably(std::vector<std::unique_ptr<TSymbolNode>>& nodes, TLess less) {
    if (!std::is_sorted(nodes.begin(), nodes.end(), less))
        std::stable_sort(nodes.begin(), nodes.end(), less);
}

// Texts that CompareText finds equal are then ordered byte-wise, so only identical texts tie, and
// those keep their order.
void SortLevel(TSymbolNode& node) {
    SortStably(node.Children, [](const auto& a, const auto& b) {
        int c = CompareText(a->Text, b->Text);
        return c != 0 ? c < 0 : a->Text < b->Text;
    });
    for (auto& c : node.Children)
        SortLevel(*c);
}

void Walk(TSymbolNode& node, std::vector<TSymbolNode*>& out) {
    for (auto& c : node.Children) {
        out.push_back(c.get());
        Walk(*c, out);
    }
}

// Calls visit(node) for every node, parents before children, until it answers false; false then.
template <class TVisit> bool Visit(TSymbolNode& node, const TVisit& visit) {
    for (auto& c : node.Children)
        if (!visit(*c) || !Visit(*c, visit))
            return false;
    return true;
}

// The range test comes first because shifting by a negative count or by 32 or more is undefined;
// image -1 is thus hidden under every mask.
bool Allowed(int image, uint32_t filter) {
    return image >= 0 && image < 32 && (filter >> image) & 1u;
}

// Climbs the Parent links, so a node counts as within itself and a null node is within nothing.
bool Within(const TSymbolNode* node, const TSymbolNode* subtree) {
    for (; node; node = node->Parent)
        if (node == subtree)
            return true;
    return false;
}

// The shown level under parent, from target on, brought into line with the loaded siblings.
class TMerger {
public:
    TMerger(uint32_t filter, const TSymbolNode* watched) : filter(filter), watched(watched) {}

    void Level(std::vector<std::unique_ptr<TSymbolNode>>& source, TSymbolNode& parent) {
        size_t target = 0;
        for (auto& s : source)
            Place(s, parent, target);
        auto& kids = parent.Children;
        // This must run before the erase: Within follows Parent links through the very nodes about
        // to be freed.
        for (size_t i = target; watched && i < kids.size(); ++i)
            if (Within(watched, kids[i].get()))
                watched = nullptr;
        kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(target), kids.end());
    }

    // The node watched, or null once the merge dropped it.
    const TSymbolNode* Watched() const { return watched; }

private:
    // Slots before target are final. With A, B, C shown and C, A loaded, C is found at 2 and
    // rotated to the front (C, A, B), A is then found at 1, and Level erases B.
    void Place(std::unique_ptr<TSymbolNode>& s, TSymbolNode& parent, size_t& target) {
        if (Allowed(s->ImageIndex, filter)) {
            auto& kids = parent.Children;
            const size_t found = Find(parent, target, s->Text);
            if (found == kids.size()) {
                // No node of that text to reuse: the loaded node itself moves in, its children placed under it
                // as under any other node.
                TSymbolNode& at = *s;
                // The children are taken out first, so that Level can filter them one by one into
                // a node that starts empty. The reference stays valid after the move below, which
                // hands over the pointer and not the node.
                std::vector<std::unique_ptr<TSymbolNode>> children = std::move(at.Children);
                at.Children.clear();
                at.Parent = &parent;
                kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(target), std::move(s));
                Level(children, at);
            } else {
                if (found != target)
                    std::rotate(kids.begin() + static_cast<std::ptrdiff_t>(target),
                                kids.begin() + static_cast<std::ptrdiff_t>(found),
                                kids.begin() + static_cast<std::ptrdiff_t>(found) + 1);
                TSymbolNode& at = *kids[target];
                at.Data = s->Data;
                at.ImageIndex = s->ImageIndex;
                // Also entered when only the shown node has children, since Level then erases
                // them.
                if (!s->Children.empty() || !at.Children.empty())
                    Level(s->Children, at);
            }
            ++target;
        } else if (s->ImageIndex == 2 || s->ImageIndex == 13) {
            // The same parent and target are passed on, so the descendants fill the hidden node's
            // place: a, hidden N with f and g, then b gives a, f, g, b.
            for (auto& c : s->Children)
                Place(c, parent, target);
        }
    }

    // The place of the first node of that text at position target or after it; the count of children when none.
    static size_t Find(const TSymbolNode& parent, size_t target, const std::string& text) {
        // Starting at target keeps placed nodes from being claimed again; two loaded siblings of
        // the same text take two shown ones in turn.
        const auto& kids = parent.Children;
        for (size_t i = target; i < kids.size(); ++i)
            if (kids[i]->Text == text)
                return i;
        return kids.size();
    }

    uint32_t filter;
    const TSymbolNode* watched;
};

} // namespace

int KindToImage(int kind) {
    return kind >= 0 && kind <= 38 ? kindImages[kind] : -1;
}

// A position past the end is clamped, which appends.
TSymbolNode* TSymbolNode::Add(std::string text, size_t at) {
    auto node = std::make_unique<TSymbolNode>();
    node->Text = std::move(text);
    node->Parent = this;
    TSymbolNode* raw = node.get();
    at = std::min(at, Children.size());
    Children.insert(Children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    return raw;
}

size_t TSymbolNode::IndexOf(const TSymbolNode* child) const {
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i].get() == child)
            return i;
    return Children.size();
}

// "Foo$120`5" gives text Foo, entry 120 and image 3. When the numbers are missing or don't parse,
// the name is still cut at the dollar and entry and image stay 0.
void SplitSymbolText(std::string_view raw, TSymbolNode& node) {
    node.Data = 0;
    node.ImageIndex = 0;
    const size_t dollar = raw.find('$');
    if (dollar == std::string_view::npos) {
        node.Text = raw;
        return;
    }
    node.Text = raw.substr(0, dollar);
    const size_t accent = raw.find('`');
    if (accent == std::string_view::npos || accent < dollar)
        return;
    long long entry = 0, kind = 0;
    if (!DecimalNumber(raw.substr(dollar + 1, accent - dollar - 1), entry) ||
        !DecimalNumber(raw.substr(accent + 1), kind))
        return;
    node.Data = static_cast<intptr_t>(entry);
    // The range is checked before narrowing, as a huge number could otherwise wrap into a valid
    // kind.
    node.ImageIndex = kind < -1 || kind > 1000 ? -1 : KindToImage(static_cast<int>(kind));
}

void LoadSymbolTreeText(const std::string& text, TSymbolNode& root) {
    LoadIndentedTree(text, true, root, [](TSymbolNode& parent, std::string_view raw) {
        TSymbolNode* node = parent.Add({}, parent.Children.size());
        SplitSymbolText(raw, *node);
        return node;
    });
}

bool TSymbolTree::Merge(TSymbolNode& loaded, uint32_t filter, const TSymbolNode* watched) {
    TMerger merger(filter, watched);
    merger.Level(loaded.Children, Root);
    return merger.Watched() != nullptr;
}

bool TSymbolTree::Rebuild(const std::string& text, uint32_t filter, int sortOrder, const TSymbolNode* watched) {
    TSymbolNode loaded;
    LoadSymbolTreeText(text, loaded);
    const bool kept = Merge(loaded, filter, watched);
    ExpandAll();
    // Sorting comes after the merge because the merge puts siblings in the order of the loaded
    // text; other values of sortOrder leave that order.
    if (sortOrder == 1)
        SortAlphabetically();
    else if (sortOrder == 2)
        SortTopLevelByType();
    return kept;
}

void TSymbolTree::ExpandAll() {
    Expand(Root);
}

void TSymbolTree::SortAlphabetically() {
    SortLevel(Root);
}

bool CompareSymbolNodesByType(const TSymbolNode& a, const TSymbolNode& b) {
    if (a.ImageIndex != b.ImageIndex)
        return a.ImageIndex < b.ImageIndex;
    if (a.Text != b.Text)
        return a.Text < b.Text;
    return static_cast<uintptr_t>(a.Data) < static_cast<uintptr_t>(b.Data);
}

// Levels below the top keep the order the merge gave them.
void TSymbolTree::SortTopLevelByType() {
    SortStably(Root.Children, [](const auto& a, const auto& b) { return CompareSymbolNodesByType(*a, *b); });
}

std::vector<TSymbolNode*> TSymbolTree::DisplayOrder() {
    std::vector<TSymbolNode*> out;
    Walk(Root, out);
    return out;
}

TSymbolNode* TSymbolTree::NodeAtCaret(int line, int column, int lineCount, int sortOrder, const TScopeOf& scope) {
    TSymbolNode* best = nullptr;
    int bestStart = 0, bestEnd = lineCount;
    Visit(Root, [&](TSymbolNode& node) {
        int sl = -1, sc = 0, el = 0, ec = 0;
        scope(node.Data, sl, sc, el, ec);
        if (sl == -1)
            return true;
        // In the parser's order a node starting below the caret ends the whole walk; in a sorted
        // tree later nodes may still start above it, so the walk goes on.
        if (line < sl)
            return sortOrder != 0;
        if (line > el || (line == sl && column < sc) || (line == el && column > ec) || sl < bestStart || el > bestEnd)
            return true;
        best = &node;
        bestStart = sl;
        bestEnd = el;
        return true;
    });
    return best;
}
