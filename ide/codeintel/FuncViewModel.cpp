/*
 * Keeps the project's symbols as a tree of owned nodes and merges the parser's indented text into
 * it. A text is loaded into a separate tree, sorted, and then walked against the real one, with
 * cursors marking where the next node belongs. ResetTree has to run first, since without a project
 * node texts are ignored. Expanded texts and the clicked path are stored apart from the nodes, so
 * a file's refresh can bring that state back after nodes were removed.
 */
#include "FuncViewModel.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "AsciiText.h"
#include "SourceParser.h"
#include "TreeText.h"

namespace {

bool Holds(const TFuncNode* ancestor, const TFuncNode* node) {
    for (; node; node = node->Parent)
        if (node == ancestor)
            return true;
    return false;
}

void Walk(TFuncNode& node, std::vector<TFuncNode*>& out) {
    for (auto& c : node.Children) {
        out.push_back(c.get());
        Walk(*c, out);
    }
}

void SortTree(TFuncNode& node) {
    std::stable_sort(node.Children.begin(), node.Children.end(),
                     [](const auto& a, const auto& b) { return TFuncViewModel::CompareNodes(*a, *b); });
    for (auto& c : node.Children)
        SortTree(*c);
}

} // namespace

// A position past the end appends. The returned pointer stays good while siblings are inserted or
// rotated, because the vector moves the owning pointers and not the nodes.
TFuncNode* TFuncNode::Insert(size_t at, std::string text) {
    auto node = std::make_unique<TFuncNode>();
    node->Text = std::move(text);
    node->Parent = this;
    TFuncNode* raw = node.get();
    at = std::min(at, Children.size());
    Children.insert(Children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    return raw;
}

size_t TFuncNode::Index() const {
    const auto& kids = Parent->Children;
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == this)
            return i;
    return kids.size();
}

TFuncNode* TFuncNode::Next() const {
    if (!Parent)
        return nullptr;
    size_t i = Index() + 1;
    return i < Parent->Children.size() ? Parent->Children[i].get() : nullptr;
}

// Several parser kinds share one view kind, so ParserKindOf cannot give back the original: 14
// becomes 6, and 6 goes back as 19. View kinds 14, 16 and 17 come from ResetTree instead.
int TFuncViewModel::ViewKindOf(int parserKind) {
    switch (parserKind) {
    case 0:
        return 0;
    case 1:
        return 15;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
        return 3;
    case 10:
        return 5;
    case 11:
        return 18;
    case 12:
        return 4;
    case 13:
    case 14:
    case 16:
    case 19:
        return 6;
    case 15:
        return 7;
    case 22:
    case 23:
        return 1;
    case 39:
        return 11;
    case 40:
        return 13;
    case 41:
        return 12;
    case 42:
        return 8;
    case 43:
        return 10;
    case 44:
        return 9;
    default:
        return -1;
    }
}

int TFuncViewModel::ParserKindOf(int viewKind) {
    switch (viewKind) {
    case 1:
        return 22;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 12;
    case 5:
        return 10;
    case 6:
    case 11:
    case 12:
    case 13:
        return 19;
    case 7:
    case 8:
    case 9:
    case 10:
        return 15;
    case 15:
        return 1;
    default:
        return 0;
    }
}

// Orders the macro group first, then the globals group, then by view kind. Kinds 8 to 10 count as
// one block and so do 11 to 13, sorted by name inside it: kind 10 "a" comes before kind 8 "b", and
// both before a kind 11.
bool TFuncViewModel::CompareNodes(const TFuncNode& a, const TFuncNode& b) {
    for (int first : {17, 16}) {
        if (a.ViewKind == first || b.ViewKind == first) {
            if (a.ViewKind != b.ViewKind)
                return a.ViewKind == first;
            break;
        }
    }
    auto members = [](int k) { return k >= 8 && k <= 10; };
    auto methods = [](int k) { return k >= 11 && k <= 13; };
    if (a.ViewKind == b.ViewKind || (members(a.ViewKind) && members(b.ViewKind)) ||
        (methods(a.ViewKind) && methods(b.ViewKind)))
        return CompareText(a.Text, b.Text) < 0;
    return a.ViewKind < b.ViewKind;
}

// Reads "name$number`kind": "Run$7`14" gives the text Run, number 7 and view kind 6. Without a '$'
// the whole line is the name. When the numbers cannot be read, the name is kept and number and
// kind stay 0.
void TFuncViewModel::SplitLine(const std::string& raw, TFuncNode& node) {
    node.Number = 0;
    node.ViewKind = 0;
    const size_t dollar = raw.find('$');
    if (dollar == std::string::npos) {
        node.Text = raw;
        return;
    }
    node.Text = raw.substr(0, dollar);
    const size_t accent = raw.find('`', dollar);
    long long number = 0, kind = 0;
    if (accent == std::string::npos ||
        !DecimalNumber(std::string_view(raw).substr(dollar + 1, accent - dollar - 1), number) ||
        !DecimalNumber(std::string_view(raw).substr(accent + 1), kind) || number < INT32_MIN || number > INT32_MAX)
        return;
    node.Number = static_cast<int>(number);
    node.ViewKind = kind < 0 || kind > 1000 ? -1 : ViewKindOf(static_cast<int>(kind));
}

void TFuncViewModel::LoadText(const std::string& text, TFuncNode& root) {
    LoadIndentedTree(text, false, root, [](TFuncNode& parent, std::string_view raw) {
        TFuncNode* node = parent.Insert(parent.Children.size(), {});
        SplitLine(std::string(raw), *node);
        return node;
    });
    SortTree(root);
}

// The project name ends at its first '$', so "Demo$x" shows as Demo. Macros go in at 0 and globals
// at 1; Merge starts behind the globals node and CompareNodes keeps this order through later
// sorts.
void TFuncViewModel::ResetTree(const std::string& projectName, const std::string& macrosText,
                               const std::string& globalsText) {
    Clear();
    ProjectNode = Root.Insert(0, projectName.substr(0, projectName.find('$')));
    ProjectNode->ViewKind = 14;
    ProjectNode->Number = -1;
    MacrosNode = ProjectNode->Insert(0, macrosText);
    MacrosNode->ViewKind = 17;
    MacrosNode->Number = -2;
    GlobalsNode = ProjectNode->Insert(1, globalsText);
    GlobalsNode->ViewKind = 16;
    GlobalsNode->Number = -3;
}

void TFuncViewModel::Clear() {
    Root.Children.clear();
    ProjectNode = MacrosNode = GlobalsNode = nullptr;
    Selected = nullptr;
}

bool TFuncViewModel::IsFixed(const TFuncNode* node) const {
    return node && (node == ProjectNode || node == MacrosNode || node == GlobalsNode);
}

void TFuncViewModel::Remove(TFuncNode* node) {
    if (Holds(node, Selected))
        Selected = nullptr;
    auto& kids = node->Parent->Children;
    kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(node->Index()));
}

// Finds the text from the cursor onwards or inserts it there; siblings before the cursor are not
// searched and the kind is not compared. With a, b, c, d, the cursor on b and the text d, the
// result is a, d, b, c, or a, b, d, c when after is set. A null cursor appends without a search.
TFuncNode* TFuncViewModel::PlaceNode(TFuncNode* cursor, const std::string& text, bool after, TFuncNode& parent) {
    if (!cursor)
        return parent.Insert(parent.Children.size(), text);
    auto& kids = parent.Children;
    const size_t at = cursor->Index();
    for (size_t i = at; i < kids.size(); ++i) {
        if (kids[i]->Text != text)
            continue;
        if (i == at)
            return kids[i].get();
        // Moved just before the cursor, or just after it.
        const size_t to = after ? at + 1 : at;
        if (i != to)
            std::rotate(kids.begin() + static_cast<std::ptrdiff_t>(to), kids.begin() + static_cast<std::ptrdiff_t>(i),
                        kids.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return kids[to].get();
    }
    return parent.Insert(after ? at + 1 : at, text);
}

// Walks one loaded level in step with the nodes under parent. Macros (view kind 15) and globals (6
// and 7) go from whatever level they stand on into the two groups, without their children; their
// cursors are references so that they carry on across levels. An empty loaded level removes the
// nodes from the cursor on in a whole-project merge.
void TFuncViewModel::MergeLevel(const std::vector<std::unique_ptr<TFuncNode>>& loaded, TFuncNode* cursor,
                                TFuncNode& parent, TFuncNode*& macros, TFuncNode*& globals, bool oneFile) {
    if (loaded.empty()) {
        // A file's refresh brings only that file's part: what it does not mention belongs to other files.
        if (oneFile)
            return;
        while (cursor) {
            TFuncNode* next = cursor->Next();
            Remove(cursor);
            cursor = next;
        }
        return;
    }
    for (const auto& l : loaded) {
        TFuncNode* placed;
        if (l->ViewKind == 15) {
            placed = macros = PlaceNode(macros, l->Text, true, *MacrosNode);
        } else if (l->ViewKind == 6 || l->ViewKind == 7) {
            placed = globals = PlaceNode(globals, l->Text, true, *GlobalsNode);
        } else {
            placed = PlaceNode(cursor, l->Text, false, parent);
            placed->Number = l->Number;
            placed->ViewKind = l->ViewKind;
            // Also entered when just the placed node has children, so that a whole-project merge
            // can remove them.
            if (!l->Children.empty() || !placed->Children.empty())
                MergeLevel(l->Children, placed->Children.empty() ? nullptr : placed->Children.front().get(), *placed,
                           macros, globals, oneFile);
            cursor = placed->Next();
            continue;
        }
        placed->Number = l->Number;
        placed->ViewKind = l->ViewKind;
    }
}

void TFuncViewModel::Merge(const std::string& text, bool oneFile) {
    if (!ProjectNode)
        return;
    TFuncNode loaded;
    LoadText(text, loaded);
    TFuncNode* macros = MacrosNode->Children.empty() ? nullptr : MacrosNode->Children.front().get();
    TFuncNode* globals = GlobalsNode->Children.empty() ? nullptr : GlobalsNode->Children.front().get();
    // Starting behind the globals node keeps the fixed nodes out of matching and removal.
    MergeLevel(loaded.Children, GlobalsNode->Next(), *ProjectNode, macros, globals, oneFile);
}

void TFuncViewModel::MergeProjectText(const std::string& text) {
    Merge(text, false);
}

void TFuncViewModel::RefreshFileText(int handle, const std::string& text) {
    if (!ProjectNode)
        return;
    const bool macrosOpen = MacrosNode->Expanded, globalsOpen = GlobalsNode->Expanded;
    std::vector<TFuncNode*> order = TreeOrder();
    // The reverse order visits children before their parent, so a parent left empty can go in the
    // same pass. Removed nodes have no children, so no pointer still waiting in the list is freed.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->Number == handle && (*it)->Children.empty() && !IsFixed(*it))
            Remove(*it);
    Merge(text, true);
    // The merge places new nodes at a cursor and not by comparing them, so the order has to be
    // restored.
    SortTree(Root);
    MacrosNode->Expanded = macrosOpen;
    GlobalsNode->Expanded = globalsOpen;
    RestoreExpanded();
    // Remove may have cleared the selection. The stored path leads to the deepest node that still
    // matches, so a vanished method falls back to its class.
    if (TFuncNode* found = FindNodeByPath(SelectedPath))
        Selected = found;
}

void TFuncViewModel::RestoreExpanded() {
    // Each remembered text expands the first node that has it: one walk of the tree, however many are remembered.
    std::unordered_set<std::string_view> waiting(ExpandedNodes.begin(), ExpandedNodes.end());
    for (TFuncNode* n : TreeOrder()) {
        if (waiting.empty())
            break;
        if (waiting.erase(n->Text) != 0)
            n->Expanded = true;
    }
}

void TFuncViewModel::NodeExpanded(TFuncNode& node) {
    node.Expanded = true;
    if (!IsFixed(&node) && expandedTexts.insert(node.Text).second)
        ExpandedNodes.push_back(node.Text);
}

// State is remembered by text, so closing one of two nodes with the same text forgets it for both.
void TFuncViewModel::NodeCollapsed(TFuncNode& node) {
    node.Expanded = false;
    if (expandedTexts.erase(node.Text) != 0)
        std::erase(ExpandedNodes, node.Text);
}

// Builds the path from the top down, as "Demo/TFoo/Run/", for FindNodeByPath. A null node clears
// both path and selection.
void TFuncViewModel::NodeClicked(const TFuncNode* node) {
    SelectedPath.clear();
    Selected = const_cast<TFuncNode*>(node);
    std::vector<const TFuncNode*> chain;
    for (; node && node != &Root; node = node->Parent)
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        SelectedPath += (*it)->Text + "/";
}

// The first part may match anywhere in the tree; the following ones must be direct children of the
// node before. When a part is missing the last match is returned, and an empty path gives null.
TFuncNode* TFuncViewModel::FindNodeByPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    if (parts.empty())
        return nullptr;
    TFuncNode* found = nullptr;
    for (TFuncNode* n : TreeOrder())
        if (n->Text == parts[0]) {
            found = n;
            break;
        }
    for (size_t i = 1; found && i < parts.size(); ++i) {
        TFuncNode* next = nullptr;
        for (auto& c : found->Children)
            if (c->Text == parts[i]) {
                next = c.get();
                break;
            }
        if (!next)
            break;
        found = next;
    }
    return found;
}

std::vector<TFuncNode*> TFuncViewModel::TreeOrder() {
    std::vector<TFuncNode*> out;
    Walk(Root, out);
    return out;
}

void TFuncViewModel::SortAll(TFuncNode& node) {
    SortTree(node);
}

bool TFuncViewModel::LoadProjectEntries(TSourceParser& parser, const TProjectFiles& projectFiles) {
    if (parser.Bound() && ProjectNode) {
        const int option = ProjectOption.Get(parser, projectFiles);
        const char* answer = parser.GetProjectEntries(1, option);
        if (!answer)
            return false;
        // Copied before the parser is called again, so the merge does not depend on how long the
        // parser keeps its answer.
        const std::string text = answer;
        parser.GetProjectEntries(0, option);
        MergeProjectText(text);
        PrepareCommonMembers(parser, projectFiles);
    }
    if (MacrosNode)
        MacrosNode->Expanded = false;
    if (GlobalsNode)
        GlobalsNode->Expanded = false;
    return true;
}

void TFuncViewModel::RefreshFile(TSourceParser& parser, const TProjectFiles& projectFiles, const std::string& file,
                                 int handle) {
    // A closed project node needs no refresh, as opening it loads the whole project again.
    if (!parser.Bound() || !ProjectNode || !ProjectNode->Expanded)
        return;
    if (parser.IsProjectFile(file.c_str(), ProjectOption.Get(parser, projectFiles)) == 0)
        return;
    const char* text = parser.GetProjectEntriesOfFile(handle);
    if (!text)
        return;
    RefreshFileText(handle, text);
}

bool TFuncViewModel::Hosted(const TFuncNode& node) const {
    return node.Parent && node.Parent != &Root && !IsFixed(node.Parent);
}

void TFuncViewModel::PrepareCommonMembers(TSourceParser& parser, const TProjectFiles& projectFiles) {
    // One node of each member name, and how many classes hold it.
    std::unordered_map<std::string_view, std::pair<const TFuncNode*, size_t>> members;
    for (const TFuncNode* node : TreeOrder())
        if (Hosted(*node))
            ++members.try_emplace(node->Text, node, 0).first->second.second;
    for (const auto& [name, member] : members)
        if (member.second >= CommonMemberFrom)
            FindImplementation(parser, projectFiles, *member.first, {});
}

// A class member is sought with its parent's text as host, other nodes with a null host: view kind
// 12 under TFoo is asked for as parser kind 19 in TFoo. Fixed nodes, the root and an unbound
// parser give an empty list.
std::vector<TFindResult> TFuncViewModel::FindImplementation(TSourceParser& parser, const TProjectFiles& projectFiles,
                                                            const TFuncNode& node, const std::string& activeFile) {
    std::vector<TFindResult> results;
    if (!parser.Bound() || IsFixed(&node) || !node.Parent)
        return results;
    const int kind = ParserKindOf(node.ViewKind);
    const bool hosted = Hosted(node);
    const std::string host = hosted ? node.Parent->Text : std::string();
    const int option = ProjectOption.Get(parser, projectFiles);
    std::string buffer(10240, '\0');
    if (parser.FindProjectDefinition(node.Text.c_str(), kind, hosted ? host.c_str() : nullptr, buffer.data(), 10240,
                                     option) > 0) {
        buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
        ParseFindResultText(buffer, results, activeFile);
    }
    return results;
}
