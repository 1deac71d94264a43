#pragma once
// The editor's symbol tree without widgets: the parser's tree text loaded into nodes, merged into the shown tree
// so that existing nodes are kept, filtered by the kind mask, expanded and sorted, and the innermost symbol
// around the caret. The symbol panel shows this tree; the test driver prints it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The 23 symbol images of the parser's 39 kinds; -1 (no image) for any other number.
int KindToImage(int kind);
constexpr int SymbolImageCount = 23;

struct TSymbolNode {
    std::string Text;
    intptr_t Data = 0; // the parser's entry, 0 none
    int ImageIndex = 0;
    bool Expanded = false;
    TSymbolNode* Parent = nullptr;
    std::vector<std::unique_ptr<TSymbolNode>> Children;

    TSymbolNode* Add(std::string text, size_t at);
    size_t IndexOf(const TSymbolNode* child) const;
};

// One line's raw text split as the tree text gives it: name "$" entry "`" kind.
void SplitSymbolText(std::string_view raw, TSymbolNode& node);
// Loads the tree text (depth = leading blanks and tabs) under root, each node split.
void LoadSymbolTreeText(const std::string& text, TSymbolNode& root);

class TSymbolTree {
public:
    TSymbolNode Root; // its children are the top level

    void Clear() { Root.Children.clear(); }
    bool Empty() const { return Root.Children.empty(); }
    // Brings the shown tree into line with a loaded one under the mask (bit n = image n shown): hidden
    // "#-Directive" and "Namespace" nodes give their place to their shown descendants, other hidden nodes go with
    // their subtrees; nodes of the same text are reused in place. Loaded nodes that have no shown node to reuse
    // move into the tree, so the loaded tree is left taken apart. True when the node watched (if any) is still in
    // the tree: its address alone cannot tell, as a new node may be given the address of one the merge dropped.
    bool Merge(TSymbolNode& loaded, uint32_t filter, const TSymbolNode* watched = nullptr);
    // Loads, merges, expands every node and sorts (0 parser's order, 1 alphabetical, 2 top level by type); true
    // when the node watched is still in the tree.
    bool Rebuild(const std::string& text, uint32_t filter, int sortOrder, const TSymbolNode* watched = nullptr);
    void ExpandAll();
    void SortAlphabetically();
    void SortTopLevelByType();
    // Every node, parents before children.
    std::vector<TSymbolNode*> DisplayOrder();

    // The innermost node whose entry's range holds the caret (line and column as the editor counts them); scope
    // answers the range of an entry (start line -1: none). Null when none does.
    using TScopeOf =
        std::function<void(intptr_t entry, int& startLine, int& startColumn, int& endLine, int& endColumn)>;
    TSymbolNode* NodeAtCaret(int line, int column, int lineCount, int sortOrder, const TScopeOf& scope);
};

// Two nodes ordered by image, then text byte-wise, then entry value (unsigned).
bool CompareSymbolNodesByType(const TSymbolNode& a, const TSymbolNode& b);
