/*
 * Checks a dialog's values when OK is pressed and completes them in place. A regular expression is
 * expanded and compiled first, and a failure returns its message before either history has
 * changed. An empty result means success.
 */
#include "SearchValues.h"

#include "HistoryList.h"
#include "Language.h"
#include "RegexLibrary.h"
#include "SearchEscapes.h"

std::string CompileSearchText(const std::string& text, bool crBeforeDollar, bool caseSensitive,
                              const std::string& installDir, std::string& pattern) {
    if (!RegexLibraryBound() && !LoadRegexLibrary(installDir))
        return LanguageText("msg_info", 76073,
                            "Fail to load Regular Expression Library(rxmatch.dll), so you can not use regular "
                            "expression search now.");
    // The expansion is written to pattern before compiling, so the caller's string has changed
    // even when the compile fails.
    pattern = ExpandSearchPattern(text, crBeforeDollar);
    if (!CompileRegexPattern(pattern, caseSensitive))
        return ReplacePlaceholder(LanguageText("msg_info", 76074, "Invalid regular expression: \n\n%s."),
                                  RegexLibrary().GetLastPatError());
    return {};
}

std::string CheckSearchValues(TSearchDialogValues& values, bool replace, const std::string& typedReplace,
                              const std::string& installDir) {
    // An empty search text is neither compiled nor added to the history, and Pattern keeps the
    // value it came with.
    if (!values.SearchText.empty()) {
        if (values.Options.RegularExpressions) {
            const std::string message =
                CompileSearchText(values.SearchText, true, values.Options.CaseSensitive, installDir, values.Pattern);
            if (!message.empty())
                return message;
        }
        THistoryList history;
        history.SetText(values.SearchTextHistory);
        history.Accept(values.SearchText);
        values.SearchTextHistory = history.GetText();
    }
    if (replace) {
        values.ReplaceText = ReplaceTextFromTyped(typedReplace);
        THistoryList history;
        history.SetText(values.ReplaceTextHistory);
        // The history takes the typed form because its entries are separated by CR LF: "a\nb"
        // stays one entry, while the converted text would be read back as two.
        history.Accept(typedReplace);
        values.ReplaceTextHistory = history.GetText();
    }
    return {};
}
