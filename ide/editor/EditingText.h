#pragma once
// The editing commands' text work, without a control: comments, code templates, the outdent of a typed "}",
// bracket pairs and the user's key map. Line breaks in the texts here are "\n", as the edit control hands them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SynEditModel.h"

class TSynEditKeyStrokes;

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
// The searches of one model. They keep the text's lines in runs, each with the sums of its code brackets, kept
// until an edit reaches the run or the highlighter's state at its start changes: a search passes a run it cannot
// end in by its sums, so that typing above an unclosed bracket does not count every bracket below it at each key.
// The index follows the model's edits as one of its lines hooks.
class TBracketIndex final : public TSynLinesHook {
public:
    explicit TBracketIndex(TSynEditModel& model, int runLines = 256);
    ~TBracketIndex() override;
    TBracketIndex(const TBracketIndex&) = delete;
    TBracketIndex& operator=(const TBracketIndex&) = delete;

    TBracketPos FindOpening(int column, int line);
    TBracketPos FindClosing(int column, int line);
    // The pair that encloses the caret: the closer is sought first when the caret lies in the lower half of the
    // text.
    bool FindPair(TBracketPos& open, TBracketPos& close);

    void LinesInserted(int first, int count) override;
    void LinesDeleted(int first, int count) override;
    void LinesChanged(int first, int last) override;

private:
    struct TRun {
        int Lines = 0;
        bool Known = false;
        const void* StartRange = nullptr; // the highlighter's state its sums were counted from
        int Net = 0;                      // openers less closers
        int LowForward = 0;               // the lowest sum of a start of the run (an opener 1, a closer -1)
        int LowBackward = 0;              // the lowest sum of an end of the run (a closer 1, an opener -1)
    };
    // The runs cover the text's lines; laid out again when they do not (first use, a new text).
    void Layout();
    // The run holding a line (runs.size() past the text), and its first line.
    size_t RunOf(int line, int& first) const;
    // Run r, starting at line first, with its sums counted when they are not known for the text as it stands.
    const TRun& Summary(size_t r, int first);

    TSynEditModel& model;
    int runLines;
    std::vector<TRun> runs;
};
// Whether a cell lies in the selection [begin, end) (columns and lines of the control).
bool IsInSelection(int column, int line, int beginColumn, int beginLine, int endColumn, int endLine);

// Puts the user's key map into the keystroke table: 43 commands of 5 shortcuts each (entry 0 the first shortcut,
// entries 1-4 further ones, ending at the first 0; only the low 16 bits count).
void ApplyKeyMap(TSynEditKeyStrokes& keystrokes, const int32_t* table);
