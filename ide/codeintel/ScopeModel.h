#pragma once
// The scope bar without widgets: the scope entries read from the parser's scope text, the split of an item
// text into image, indentation and name, the choice of the innermost scope around a position, and which jump
// commands a state enables.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

// One scope of the file: the decimal symbol image directly followed by the parser's name (which may begin with
// one tab per nesting level), and the parser's entry behind it.
struct TScopeItem {
    QString Text;
    intptr_t Entry = 0;
};

// Lines "name$entry`kind" ended by line feeds; a line without "$" or the grave accent, or whose entry or kind is
// no number, is passed over. A kind outside the image table gives the prefix "-1".
std::vector<TScopeItem> ReadScopeEntries(std::string_view text);

// A scope as the user chose it from one parse's list, to be found again in a later parse's: its text, and which of the
// scopes of that text it is, counted from the first.
struct TScopeChoice {
    QString Text;
    int Occurrence = 0;
};
// The choice of the scope with that entry; none when the list has no such scope.
std::optional<TScopeChoice> ChoiceOf(const std::vector<TScopeItem>& scopes, intptr_t entry);
// The index of the chosen scope in a list, -1 when the list has no such scope.
int FindChoice(const std::vector<TScopeItem>& scopes, const TScopeChoice& choice);

struct TScopeItemParts {
    int Image = 0;  // -1: no image
    int Indent = 0; // leading tabs, one per nesting level
    QString Name;
};

// Reads the prefix of digits (a leading minus belongs to the number) and tabs; the rest is the name. With
// nothing after the prefix the whole text is the name and the image 0.
TScopeItemParts SplitScopeItem(const QString& text);

struct TScopeRange {
    int StartLine = -1;
    int StartColumn = 0;
    int EndLine = 0;
    int EndColumn = 0;
};

// The index of the innermost scope holding (column, line), or -1. The entries are in line order; the walk stops
// at the first one starting below the line; of two with the same range the later wins.
int FindScopeAt(int count, const std::function<TScopeRange(int)>& rangeOf, int column, int line, int lineCount);

// Which jump commands state -1, 0 or 1 enables.
struct TJumpEnables {
    bool ScopeDefinition = false; // also Jump to Declaration of the scope menu
    bool ScopeReference = false;
    bool GoButton = false;
    bool MenuDefinition = false; // the editor's context menu, also its Jump to Declaration
    bool MenuReference = false;
};
TJumpEnables JumpCommandEnables(int state);
