#pragma once
// The editing commands' text work, without a control: comments, code templates, the outdent of a typed "}",
// bracket pairs and the user's key map. Line breaks in the texts here are "\n", as the edit control hands them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSynEditKeyStrokes;
class TSynEditModel;

// "/*", a line break, the text, "*/".
std::string CommentBlock(std::string_view text);
// Removes the first "/*" and the last "*/" (a "//" or "/*" inside a string of the text stays).
std::string UncommentBlock(std::string_view text);
// "//" before the text and after every line break in it.
std::string CommentLines(std::string_view text);
// Removes the "//" that begins a line (after its blanks and tabs); a "//" later in a line stays.
std::string UncommentLines(std::string_view text);

struct TTemplateInsertion {
    std::string Text; // the body with the indentation after each line break and the "|" markers removed
    int CaretLine = 0;
    int CaretColumn = 0;
};
// A template body inserted at (column, line) whose line starts with indentation: the indentation follows every
// line feed; the first "|" gives the caret's place (the insertion's start without one).
TTemplateInsertion ExpandCodeTemplate(std::string_view body, const std::string& indentation, int column, int line);
// The blanks and tabs that end just before the caret column (1-based) of the line.
std::string IndentationBeforeCaret(std::string_view lineText, int column);

// For a "}" typed on a blank caret line: the leading blanks and tabs of the line holding the "{" it closes, found
// by scanning backwards from the caret over lines 1..caretLine (braces in comments and strings count too).
// False when none is open.
bool FindOutdent(const TSynEditModel& model, int caretLine, int caretColumn, std::string& indentation);

// The bracket pair around a position: {, [ and ( open, }, ] and ) close, all in one depth, counting only
// brackets whose highlighter attribute is named "Default13" (code, not comments or strings). Column -1 when
// none is found. The opener search starts at (column, line) and goes backwards; the closer's forwards.
struct TBracketPos {
    int Column = -1;
    int Line = -1;
    char Char = 0;
};
TBracketPos FindOpeningBracket(TSynEditModel& model, int column, int line);
TBracketPos FindClosingBracket(TSynEditModel& model, int column, int line);
// The pair that encloses the caret: the closer is sought first when the caret lies in the lower half of the text.
bool FindBracePair(TSynEditModel& model, TBracketPos& open, TBracketPos& close);
// Whether a cell lies in the selection [begin, end) (columns and lines of the control).
bool IsInSelection(int column, int line, int beginColumn, int beginLine, int endColumn, int endLine);

// Puts the user's key map into the keystroke table: 43 commands of 5 shortcuts each (entry 0 the first shortcut,
// entries 1-4 further ones, ending at the first 0; only the low 16 bits count).
void ApplyKeyMap(TSynEditKeyStrokes& keystrokes, const int32_t* table);
