#pragma once
// The filters of the main window's file dialogs, made from the language file's texts
// ("description|patterns|description|patterns", patterns separated by ';'), and their Qt form.
#include <string>

#include <QString>

struct TFileFilters {
    std::string AddFilesFilter, ProjectFilter, ExeFilter, OpenFilter, ProjectGroupFilter, SaveProjectGroupFilter,
        SaveFilter, LibraryFilter, LogFilter;
};

class TLanguage;

// The filters with their descriptions in the interface language.
TFileFilters LanguageFileFilters(const TLanguage& language);

// A Windows-style filter as a Qt name filter list (entries separated by ";;"): each entry's description
// without the pattern list it may hold itself, then its patterns in brackets, "*.*" as "*".
QString QtNameFilter(const std::string& windowsFilter);
