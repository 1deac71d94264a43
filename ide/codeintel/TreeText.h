#pragma once
// The parser's tree texts: one node a line, its depth the count of leading indent characters (tabs; blanks too
// where the text uses them), the rest the node's raw text. Shared by the symbol tree and the Functions view.
#include <algorithm>
#include <string_view>
#include <vector>

// A whole decimal number with an optional sign; false for anything else or a number beyond the type.
bool DecimalNumber(std::string_view text, long long& value);

// Adds a node per non-blank line under root through add(parent, raw) -> the new node; a line deeper than one
// level below the one before it goes under the deepest parent there is.
template <class TNode, class TAdd>
void LoadIndentedTree(std::string_view text, bool blanksIndent, TNode& root, TAdd add) {
    std::vector<TNode*> stack{&root}; // stack[d] is the parent of depth d
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t depth = 0;
        while (depth < line.size() && (line[depth] == '\t' || (blanksIndent && line[depth] == ' ')))
            ++depth;
        if (depth == line.size())
            continue;
        stack.resize(std::min(depth, stack.size() - 1) + 1);
        stack.push_back(add(*stack.back(), line.substr(depth)));
    }
}
