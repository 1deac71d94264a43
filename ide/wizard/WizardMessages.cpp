/*
 * Fetches message texts from the current language, or keeps the English when none is loaded, and
 * supplies the sink that shows them; the sink ignores the id, as a box needs only text and flags.
 */
#include "WizardMessages.h"

#include "Helperfunctions.h"
#include "Language.h"

std::string WizardMessageText(int id, const std::string& english, const std::string* arg) {
    std::string text = english;
    if (!arg) {
        if (CurrentLanguage)
            CurrentLanguage->GetString("msg_info", id, text);
        return text;
    }
    if (CurrentLanguage) {
        CurrentLanguage->FormatString("msg_info", id, text, *arg);
        return text;
    }
    return FormatWithString(text, *arg);
}

TWizardMessages MessageBoxes() {
    return [](int, const std::string& text, int flags) { ShowMessageBox(text, flags); };
}
