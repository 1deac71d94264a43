#pragma once
// The Functions view without widgets: the project's symbols as one tree under the project node with a folder of
// macros and constants and one of globals, merged from the parser's project texts so that existing nodes (and
// their expansion) stay, sorted, and the user's expanded nodes and last selection remembered across refreshes.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "FindResult.h"
#include "ProjectOption.h"

class TSourceParser;

struct TFuncNode {
    std::string Text;
    int Number = 0;   // entry number from the parser's text; -1, -2, -3 for the fixed nodes
    int ViewKind = 0; // also its image; -1 none
    bool Expanded = false;
    TFuncNode* Parent = nullptr;
    std::vector<std::unique_ptr<TFuncNode>> Children;

    TFuncNode* Insert(size_t at, std::string text);
    size_t Index() const; // among the parent's children
    TFuncNode* Next() const;
};

class TFuncViewModel {
public:
    static int ViewKindOf(int parserKind);
    // 0 for a view kind the table has none for.
    static int ParserKindOf(int viewKind);
    // The order of two siblings.
    static bool CompareNodes(const TFuncNode& a, const TFuncNode& b);
    // A line's raw text split: name "$" number "`" parser kind.
    static void SplitLine(const std::string& raw, TFuncNode& node);
    // The tree text (depth = leading tabs) loaded under root, split and sorted at every level.
    static void LoadText(const std::string& text, TFuncNode& root);

    // The three fixed nodes for the current project (its name up to a "$"), the project node collapsed.
    void ResetTree(const std::string& projectName, const std::string& macrosText, const std::string& globalsText);
    void Clear();
    // Merges a whole-project text (the project node's expansion).
    void MergeProjectText(const std::string& text);
    // A file's part after its parse: its old nodes go (those numbered with its handle, unless they still hold
    // other files' nodes), its text is merged, the tree sorted and the remembered state applied.
    void RefreshFileText(int handle, const std::string& text);

    // The parser's queries, over the project's files (one option, kept while the files stay). The whole project's
    // text: false (nothing merged) while the parser is still busy with the project's files; true otherwise, also
    // with no parser bound. A member name that many classes hold is looked up once as the text is merged: the
    // parser sorts such a name's entries by class at its first look-up, which in a large project takes several
    // times the rest of a look-up, and the user's Go to Implementation should not wait for it.
    bool LoadProjectEntries(TSourceParser& parser, const TProjectFiles& projectFiles);
    // A parsed file's part, when the project node is expanded and the file belongs to the project.
    void RefreshFile(TSourceParser& parser, const TProjectFiles& projectFiles, const std::string& file, int handle);
    // Where Go to Implementation leads for the node: the parser's candidates (none for the fixed nodes).
    std::vector<TFindResult> FindImplementation(TSourceParser& parser, const TProjectFiles& projectFiles,
                                                const TFuncNode& node, const std::string& activeFile);

    // The user's expansion and selection memory.
    void NodeExpanded(TFuncNode& node);
    void NodeCollapsed(TFuncNode& node);
    void NodeClicked(const TFuncNode* node);
    TFuncNode* FindNodeByPath(const std::string& path);
    bool IsFixed(const TFuncNode* node) const;
    // Every node, each before its children.
    std::vector<TFuncNode*> TreeOrder();

    TFuncNode Root;
    TFuncNode* ProjectNode = nullptr;
    TFuncNode* MacrosNode = nullptr;
    TFuncNode* GlobalsNode = nullptr;
    std::vector<std::string> ExpandedNodes; // changed only through NodeExpanded and NodeCollapsed
    std::string SelectedPath;
    bool Busy = false;
    // The node shown selected; cleared when it goes.
    TFuncNode* Selected = nullptr;
    // The project's files as the queries give them to the parser.
    TProjectOption ProjectOption;

    // A member name held by at least this many classes is looked up at the load (the parser sorts a name's entries
    // from 64 on; a member's declaration and its definition are two).
    static constexpr size_t CommonMemberFrom = 32;

private:
    // Below a class or namespace node (not the project's or a folder's): its look-up names the parent as host.
    bool Hosted(const TFuncNode& node) const;
    void PrepareCommonMembers(TSourceParser& parser, const TProjectFiles& projectFiles);
    void Merge(const std::string& text, bool oneFile);
    void MergeLevel(const std::vector<std::unique_ptr<TFuncNode>>& loaded, TFuncNode* cursor, TFuncNode& parent,
                    TFuncNode*& macros, TFuncNode*& globals, bool oneFile);
    TFuncNode* PlaceNode(TFuncNode* cursor, const std::string& text, bool after, TFuncNode& parent);
    void Remove(TFuncNode* node);
    void SortAll(TFuncNode& node);
    void RestoreExpanded();

    // The texts of ExpandedNodes, to look them up at once.
    std::unordered_set<std::string> expandedTexts;
};
