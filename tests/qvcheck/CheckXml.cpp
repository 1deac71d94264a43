// qvcheck xml FILE: prints the tree the XML library builds from a file, one line per element in document
// order: two blanks per depth, the name, each attribute as name="decoded value", then = "decoded text" when
// the element has text. An empty-named placeholder (the first child of an element whose content held only
// skipped markup, or the root of a text without elements) prints as an indented empty name.
// A damaged text prints "error N" (exit 1); a file the library refuses to read prints "unreadable" (exit 2).
#include "QvCheck.h"

#include "vXml.h"

#include <cstdio>
#include <utility>

namespace {

void PrintTree(vXMLNode* root) {
    // Pre-order with an explicit stack: element, its children, then its following siblings.
    std::vector<std::pair<vXMLNode*, int>> pending;
    pending.emplace_back(root, 0);
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        line += node->GetName();
        const vXMLProperty& attrs = node->Attributes();
        for (int i = 0; i < attrs.Count(); ++i) {
            // Each entry decoded on its own: FindProperty would give the first of duplicate names.
            std::string value(attrs.Value(i));
            XmlDecode(value);
            line.append(" ").append(attrs.Name(i)).append("=\"").append(value).append("\"");
        }
        if (!node->GetValue().empty())
            line += " = \"" + node->GetValue() + '"';
        std::printf("%s\n", line.c_str());
        if (node->sibling)
            pending.emplace_back(node->sibling, depth);
        if (node->child)
            pending.emplace_back(node->child, depth + 1);
    }
}

int CheckXml(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qvcheck xml FILE\n");
        return 64;
    }
    vXMLParser parser;
    if (!parser.ParseFile(args[0])) {
        if (parser.ErrorCode() != 0) {
            std::printf("error %d\n", parser.ErrorCode());
            return 1;
        }
        std::printf("unreadable\n");
        return 2;
    }
    PrintTree(parser.RootNode());
    return 0;
}

} // namespace

QV_CHECK_COMMAND("xml", "FILE", CheckXml);
