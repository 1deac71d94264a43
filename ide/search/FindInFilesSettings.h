#pragma once
// What Find in Files remembers between runs: the texts, file types and folders with their histories, the scope
// and the options. Part of the main settings.
#include <cstdint>
#include <string>

struct TFindInFilesSettings {
    std::string SearchText, SearchTextHistory, FileTypes, FileTypesHistory, SearchPath, SearchPathHistory;
    int32_t Where = 0;
    bool WholeWordsOnly = false, CaseSensitive = false, RegExpr = false, SubDir = false;
};
