#pragma once
// The editors' search and replace texts and their histories, shared by every editor and kept in the main
// settings.
#include <string>

struct TSearchTexts {
    std::string SearchText, SearchTextHistory, ReplaceText, ReplaceTextHistory;
};
