#include "SearchValues.h"

#include "HistoryList.h"
#include "Language.h"
#include "RegexLibrary.h"
#include "SearchEscapes.h"

std::string CheckSearchValues(TSearchDialogValues& values, bool replace, const std::string& typedReplace,
                              const std::string& installDir) {
    if (!values.SearchText.empty()) {
        if (values.Options.RegularExpressions) {
            if (!RegexLibraryBound() && !LoadRegexLibrary(installDir))
                return LanguageText("msg_info", 76073,
                                    "Fail to load Regular Expression Library(rxmatch.dll), so you can not use regular "
                                    "expression search now.");
            values.Pattern = ExpandSearchPattern(values.SearchText, true);
            if (!CompileRegexPattern(values.Pattern, values.Options.CaseSensitive))
                return ReplacePlaceholder(LanguageText("msg_info", 76074, "Invalid regular expression: \n\n%s."),
                                          RegexLibrary().GetLastPatError());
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
        history.Accept(typedReplace);
        values.ReplaceTextHistory = history.GetText();
    }
    return {};
}
