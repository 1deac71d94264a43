#pragma once
// Word and member completion without widgets: the parser's member and word records, the kind and access mask,
// the member list's order, the host expression left of an operator, and the texts an accept inserts. Columns
// and lines are 1-based, in characters.
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

// One member as the parser answers it; Kind is the Functions view's kind (-1 unknown).
struct TCodeCompletionResult {
    int Kind = -1;
    QString Name;
    QString Text;
};

// Records "kind$name$text$number$`"; reading stops at the first record that lacks a field or an end.
std::vector<TCodeCompletionResult> ReadMemberRecords(std::string_view answer);

// One word-list entry: "name`image" and the parser's entry (0 for the stored word).
struct TWordEntry {
    QString Text;
    intptr_t Entry = 0;
};
// Records "kind$name$entry$`"; reading stops at the first record that lacks a field or an end.
std::vector<TWordEntry> ReadWordRecords(std::string_view answer);

// The name and image of a word-list entry "name`image" (image 0 when it has none).
struct TWordItemParts {
    QString Name;
    int Image = 0;
};
TWordItemParts SplitWordItem(const QString& text);

// The member-list content bits.
enum : int {
    MemberPublic = 1,
    MemberProtected = 2,
    MemberPrivate = 4,
    MemberVariables = 8,
    MemberFunctions = 16,
    MemberDefinedTypes = 32,
    MemberClasses = 64,
    MemberFullText = 128,
};

bool MemberShown(int kind, int content);
bool IsFunctionKind(int kind);

// One line of the member list: its text and the index of its result.
struct TMemberEntry {
    QString Text;
    int Result = 0;
};

// The member list for the filter: masked, sorted by the name upper-cased without '_', the exact match (ignoring
// case) first; without the full text each name once.
std::vector<TMemberEntry> FillMemberEntries(const std::vector<TCodeCompletionResult>& results, const QString& filter,
                                            int content);

// Where the member's name stands in its drawn text: the separator ("::", or "{." for kind 18) right before the
// name; -1 when there is none (the text is then drawn all bold).
int MemberNamePosition(const QString& text, const QString& name, int kind);

// The host expression ends at column p: caret column - 2 after ".", - 3 after "->" and "::"; -1 for none.
int MemberHostEnd(const QString& line, int caretColumn);

struct THostExpression {
    QString Text;
    int Column = 1;
    int Line = 1;
};
// Scans leftwards from (column, line) for the expression's start; "if (...)", "while (...)" and "return" are
// blanked and a leading "(" becomes a blank. lines[0] is line 1.
THostExpression GetHostExpression(const QStringList& lines, int column, int line);

// The word completion works on: the characters from the word start to the word end, with a '#' before it.
QString CompletionWordOf(const QString& line, int wordStart, int wordEnd);

// The column an accept's selection starts at: over a '#' before the word, after a '<' at its start.
int AcceptSelectionStart(const QString& line, int wordStart);

// What accepting the member inserts with the typed character k (0 none), and how far the caret steps back.
struct TMemberAccept {
    QString Text;
    int BackStep = 0;
};
TMemberAccept MemberAcceptText(const TCodeCompletionResult& result, QChar k);

// The word list stays closed when its only entry is the typed word itself.
bool IsOnlyTypedWord(const QStringList& entries, const QString& word);
