#pragma once
// Search and replace in one editor's text, without a window: the plain steps through the control's own
// SearchReplace, the regular-expression steps through rxmatch over the text with CR LF line ends (its byte
// offsets mapped to the control's positions), the prompts through a callback. The texts and options are one
// set shared by all editors.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SearchTexts.h"
#include "SearchValues.h"
#include "SynEditModel.h"

// What all editors share: the texts (the main window loads and stores them), the options of the last accepted
// dialog, and the regular-expression bookkeeping.
struct TSharedSearch : TSearchTexts {
    TSearchOptions Options;
    // The editor whose text rxmatch holds, and the scope of "Selected text only" (byte offsets).
    const void* RegexMatchedEditor = nullptr;
    int RegexScopeStart = 0;
    int RegexScopeLength = 0;
    // The pattern the last accepted dialog compiled, and which compile it was: another compile since (a Find in
    // Files check) makes the editors compile theirs again.
    std::string AcceptedPattern;
    bool AcceptedCaseSensitive = false;
    int AcceptedCompile = -1;
};
TSharedSearch& SharedSearch();

// Every "$THIS$" of the template becomes the matched text, in one pass.
std::string ExpandReplaceText(const std::string& matched, const std::string& replaceTemplate);
// The message of a regular-expression search that the library gave up at a line (1-based).
std::string SearchStoppedMessage(const std::string& pattern, int line);

class TEditorSearch {
public:
    TEditorSearch(TSynEditModel& model, const void* owner);
    ~TEditorSearch();
    TEditorSearch(const TEditorSearch&) = delete;
    TEditorSearch& operator=(const TEditorSearch&) = delete;

    // The dialog was accepted: the first search of the accepted settings.
    void SearchAfterDialog(bool replace);
    void FindNext(bool backward);
    // One plain search or replace run through the control.
    void SearchReplace(bool replace, bool backward);
    // One regular-expression run: a step, and the steps that follow the prompts' answers.
    void RegexSearchReplace(bool replace, bool backward, bool fromDialog);

    // false: the next plain search covers the whole scope.
    bool SearchFromCaret = true;
    // The text must be handed to rxmatch again before the next regular-expression step.
    bool RegexTextStale = true;
    // The editor's text changed: the copy that rxmatch reads goes (at the end of a run that is under way), as it
    // serves only the unchanged text and, kept, would double a large file's memory.
    void TextChanged();
    // The bytes held for that copy; 0 while there is none.
    size_t MatchedTextBytes() const { return textCapacity; }

    // "Search string ... not found."; the prompt for one occurrence (its text, the replacement, where it starts).
    std::function<void(const std::string& text)> ShowNotFound;
    // A regular expression that reached the library's matching limit: the search went no further (instead of
    // "not found"; what was found or replaced before stays).
    std::function<void(const std::string& message)> ShowSearchStopped;
    std::function<TSynReplaceAction(const std::string& search, const std::string& replace, int line, int column)>
        AskReplace;
    // The end of a run of prompts (the confirmation dialog goes).
    std::function<void()> EndPrompts;
    // Occurrences replaced since the object was made (skipped ones not counted).
    int Replaced = 0;
    // Bytes of the control's text copied to be matched since the object was made, for tests: a run that copied the
    // whole text again after each answer shows here.
    long long BytesMatched = 0;

private:
    // unchanged: the replacement would leave the text as it is (skipped without a question).
    TSynReplaceAction Ask(const std::string& search, const std::string& replace, int line, int column, bool unchanged);
    void MatchText();
    // Frees the copy of the text, and hands rxmatch an empty text in its place when it reads the copy in place.
    void ReleaseMatchedText();
    // The match at or after (before) position, passing over empty ones between a CR and its LF.
    // Offsets are those of the matched text also while the library holds a line of a column block.
    bool Lookup(bool backward, int position, int& start, int& length) const;
    // Whether the match lies in the scope of "Selected text only": it begins in it, or at its end taking nothing of the
    // document there.
    bool InScope(int start, int length) const;
    // The next match for Replace All, false also when it lies outside the selection being replaced.
    bool NextToReplace(bool backward, int position, int& start, int& length);
    // As Lookup; in a column block searched as the selection, the matches inside its columns (then those beyond the
    // block, which end the run).
    bool LookupInBlock(bool backward, int position, int& start, int& length);
    // The file ends without a line break: the LF after the last line of the matched text stands for none.
    bool EndsWithoutBreak() const;
    // The scope of "Selected text only": the selection's offsets, or a column block's lines.
    void SetScope(int start, int length);
    // The bytes [from, to) of a line (0-based) inside the block's columns, the line's CR too when the block reaches
    // past its end.
    void BlockBytes(int line, int& from, int& to) const;
    // Hands the library the whole matched text (line -1) or a line of it from its start, matched in [from, to).
    void MatchSubject(int line, int from, int to);
    // The whole matched text, unless the library holds it.
    void MatchWholeText();
    int TextLength() const;
    int ByteOf(TBufferCoord pos) const;
    TBufferCoord CoordOf(int byte) const;
    // The line (0-based) and the byte within it of an offset of the matched text; between CR and LF is the end.
    void LineAndByte(int offset, int& line, int& byte) const;
    TBufferCoord CoordAt(int line, int byte) const;
    // A line (0-based) of the matched text, without its line break.
    std::string_view MatchedLine(int line) const;
    // The text [from, to) of the matched text as the control holds it: CR LF is its line break, any other CR a
    // character, and a CR whose LF follows at to begins a line break that is not in it.
    std::string DocumentText(int from, int to) const;
    void AppendDocumentText(std::string& out, int from, int to) const;
    // The replacement of the match [start, start + length) of the matched text in the control's own form, counted
    // as replaced.
    std::string ExpandMatch(int start, int length);
    // Replaces [start, end) of the control by text as one edit; after receives the position behind it.
    void ReplaceSpan(TBufferCoord start, TBufferCoord end, const std::string& text, TBufferCoord& after);
    // Replace All from the match [start, start + length): every match goes in with one edit of the control, the
    // matches of a line as one range of it (a long line is not copied once per match, nor the lines moved once per
    // line break replaced). Returns the line breaks the replacements added (removed: negative).
    int ReplaceAllForward(int start, int length);
    void ReplaceAllBackward(int start, int length);
    void NotFoundAndCollapse(bool backward);
    // When the library gave up on the matched text: says so (its line moved by lineDelta) and returns true.
    bool ReportStopped(int lineDelta);

    TSynEditModel& model;
    const void* owner;
    // The replace text of the run, in the control's own form.
    std::string replaceTemplate;
    int skipped = 0;
    // The match the last step selected (byte offset, length); -1 when none since the text was matched.
    int lastMatchStart = -1;
    int lastMatchLength = 0;
    // The occurrence the last plain search selected, [plainFoundBegin, plainFoundEnd); none since the text changed.
    bool plainFound = false;
    TBufferCoord plainFoundBegin, plainFoundEnd;
    // What rxmatch holds, in a buffer of this object's that the library reads in place when it can.
    std::string_view text;
    std::unique_ptr<char[]> textBuffer;
    size_t textCapacity = 0;
    bool inRun = false;          // a regular-expression run is under way
    std::vector<int> lineStarts; // byte offset of each line in text
    mutable size_t lineHint = 0; // the line LineAndByte found last
    // The line of the matched text the library holds (from its start, matched in [SubjectFrom, SubjectTo) of it), -1
    // while it holds the whole text.
    int subjectLine = -1;
    // Forward, after "Yes": the matched text is kept, and its place at the end of the last replacement (line OldLine,
    // byte OldByte, 0-based) stands in the control at line NewLine (0-based), character column NewChar; the places
    // after it follow it, the lines after that one as many lines further on. Active while the control differs from
    // the matched text so.
    struct TShift {
        bool Active = false;
        int OldLine = 0, OldByte = 0, NewLine = 0, NewChar = 1;
    } shift;
    // A column block whose selection became the scope: its display columns [Left, Right) (its lines are the scope's);
    // the bytes inside it on the line looked at last; the bytes of the line the library holds.
    struct TColumnBlock {
        bool Active = false;
        int Left = 0, Right = 0;
        mutable int Line = -1, FromByte = 0, ToByte = 0;
        int SubjectFrom = 0, SubjectTo = 0;
    } columnBlock;
};
