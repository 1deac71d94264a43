#include "SymbolTree.h"

#include <algorithm>

#include "AsciiText.h"
#include "TreeText.h"

namespace {

constexpr int kindImages[39] = {0,  1,  2,  4,  5, 3, 6, 8, 4, 5, 11, 12, 7, 14, 14, 18, 20, 9,  10, 15,
                                22, 22, 13, 13, 2, 2, 2, 2, 2, 2, 2,  2,  2, 2,  1,  16, 17, 19, 21};

void Expand(TSymbolNode& node) {
    for (auto& c : node.Children) {
        c->Expanded = true;
        Expand(*c);
    }
}

void SortLevel(TSymbolNode& node) {
    std::stable_sort(node.Children.begin(), node.Children.end(), [](const auto& a, const auto& b) {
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

bool Allowed(int image, uint32_t filter) {
    return image >= 0 && image < 32 && (filter >> image) & 1u;
}

// The shown level under parent, from target on, brought into line with the loaded siblings.
class TMerger {
public:
    explicit TMerger(uint32_t filter) : filter(filter) {}

    void Level(const std::vector<std::unique_ptr<TSymbolNode>>& source, TSymbolNode& parent) {
        size_t target = 0;
        for (const auto& s : source)
            Place(*s, parent, target);
        parent.Children.erase(parent.Children.begin() + static_cast<std::ptrdiff_t>(target), parent.Children.end());
    }

private:
    void Place(const TSymbolNode& s, TSymbolNode& parent, size_t& target) {
        if (Allowed(s.ImageIndex, filter)) {
            TSymbolNode& at = FindOrInsert(parent, target, s.Text);
            at.Data = s.Data;
            at.ImageIndex = s.ImageIndex;
            if (!s.Children.empty() || !at.Children.empty())
                Level(s.Children, at);
            ++target;
        } else if (s.ImageIndex == 2 || s.ImageIndex == 13) {
            for (const auto& c : s.Children)
                Place(*c, parent, target);
        }
    }

    // The node of that text at position target or after it, moved to target; a new one there when none.
    static TSymbolNode& FindOrInsert(TSymbolNode& parent, size_t target, const std::string& text) {
        auto& kids = parent.Children;
        for (size_t i = target; i < kids.size(); ++i) {
            if (kids[i]->Text != text)
                continue;
            if (i != target)
                std::rotate(kids.begin() + static_cast<std::ptrdiff_t>(target),
                            kids.begin() + static_cast<std::ptrdiff_t>(i),
                            kids.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *kids[target];
        }
        return *parent.Add(text, target);
    }

    uint32_t filter;
};

} // namespace

int KindToImage(int kind) {
    return kind >= 0 && kind <= 38 ? kindImages[kind] : -1;
}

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

void SplitSymbolText(const std::string& raw, TSymbolNode& node) {
    node.Data = 0;
    node.ImageIndex = 0;
    const size_t dollar = raw.find('$');
    if (dollar == std::string::npos) {
        node.Text = raw;
        return;
    }
    node.Text = raw.substr(0, dollar);
    const size_t accent = raw.find('`');
    if (accent == std::string::npos || accent < dollar)
        return;
    long long entry = 0, kind = 0;
    if (!DecimalNumber(std::string_view(raw).substr(dollar + 1, accent - dollar - 1), entry) ||
        !DecimalNumber(std::string_view(raw).substr(accent + 1), kind))
        return;
    node.Data = static_cast<intptr_t>(entry);
    node.ImageIndex = kind < -1 || kind > 1000 ? -1 : KindToImage(static_cast<int>(kind));
}

void LoadSymbolTreeText(const std::string& text, TSymbolNode& root) {
    LoadIndentedTree(text, true, root, [](TSymbolNode& parent, std::string_view raw) {
        TSymbolNode* node = parent.Add({}, parent.Children.size());
        SplitSymbolText(std::string(raw), *node);
        return node;
    });
}

void TSymbolTree::Merge(const TSymbolNode& loaded, uint32_t filter) {
    TMerger(filter).Level(loaded.Children, Root);
}

void TSymbolTree::Rebuild(const std::string& text, uint32_t filter, int sortOrder) {
    TSymbolNode loaded;
    LoadSymbolTreeText(text, loaded);
    Merge(loaded, filter);
    ExpandAll();
    if (sortOrder == 1)
        SortAlphabetically();
    else if (sortOrder == 2)
        SortTopLevelByType();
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

void TSymbolTree::SortTopLevelByType() {
    std::stable_sort(Root.Children.begin(), Root.Children.end(),
                     [](const auto& a, const auto& b) { return CompareSymbolNodesByType(*a, *b); });
}

std::vector<TSymbolNode*> TSymbolTree::DisplayOrder() {
    std::vector<TSymbolNode*> out;
    Walk(Root, out);
    return out;
}

TSymbolNode* TSymbolTree::NodeAtCaret(int line, int column, int lineCount, int sortOrder, const TScopeOf& scope) {
    TSymbolNode* best = nullptr;
    int bestStart = 0, bestEnd = lineCount;
    for (TSymbolNode* node : DisplayOrder()) {
        int sl = -1, sc = 0, el = 0, ec = 0;
        scope(node->Data, sl, sc, el, ec);
        if (sl == -1)
            continue;
        if (line < sl) {
            if (sortOrder == 0)
                break;
            continue;
        }
        if (line > el || (line == sl && column < sc) || (line == el && column > ec) || sl < bestStart || el > bestEnd)
            continue;
        best = node;
        bestStart = sl;
        bestEnd = el;
    }
    return best;
}
