#pragma once
// What the Search and Replace dialogs edit: the options and texts of a search, and the check their OK runs.
#include <string>

struct TSearchOptions {
    bool Backward = false;
    bool CaseSensitive = false;
    bool FromCaret = false;
    bool SelectedOnly = false;
    bool WholeWords = false;
    bool RegularExpressions = false;
};

struct TSearchDialogValues {
    TSearchOptions Options;
    std::string SearchText, SearchTextHistory;
    // As the dialog hands it back: the text to insert ("\n" and "\t" already line breaks and tabs).
    std::string ReplaceText, ReplaceTextHistory;
    // Filled by the check: the compiled pattern of a regular-expression search.
    std::string Pattern;
};

// Loads the library when it is not and compiles the pattern of a regular-expression text into pattern (the Search
// and Replace dialogs put "\r" before "$"). Empty when it compiled, else the message that keeps the dialog open.
std::string CompileSearchText(const std::string& text, bool crBeforeDollar, bool caseSensitive,
                              const std::string& installDir, std::string& pattern);

// The OK check of the dialogs: with "Regular Expressions" the library is loaded and the pattern compiled (the
// Search and Replace dialogs put "\r" before "$"); the histories take the texts; the Replace dialog turns the
// typed replace text's escapes into line breaks and tabs (typedReplace is the text as typed). Empty when the
// dialog may close, else the message that keeps it open.
std::string CheckSearchValues(TSearchDialogValues& values, bool replace, const std::string& typedReplace,
                              const std::string& installDir);
