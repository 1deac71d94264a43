#pragma once
// The rules of the Environment Options dialog without widgets: the Debug page's numbers and the language list.
#include <optional>
#include <string>
#include <vector>

// The General and Build pages' values: the main window's fields of the same names.
struct TEnvironmentValues {
    std::string NewFileType;
    bool AllowMultiplyInstance = false;
    int MaxRecentFiles = 10;
    int MaxRecentProjects = 10;
    bool AutoSave = false;
    int AutoSavePeriod = 1; // minutes
    int AutoSaveType = 0;   // 0 the active file, 1 every open file
    bool BeepWhenDone = false;
    bool OutputAllBuild = false;
    std::string Language; // the language file's base name
};

// The Debug page's values as stored: the delay clamped to 100..1000 ms, the pipe size to 10..1024 KB.
struct TDebugOptionValues {
    bool ShowDetailInfo = false;
    int CaptureOutputDelay = 300;
    int PipeBufferSize = 32;
};
// The page's texts read as numbers and clamped; none when a text is not a whole number (then nothing of the
// page is stored; the caller names the field, badField 1 the delay, 2 the pipe size).
std::optional<TDebugOptionValues> ParseDebugOptions(bool detail, const std::string& delay, const std::string& pipe,
                                                    int* badField = nullptr);

// One language offered: its display name and its file's base name.
struct TLanguageChoice {
    std::string Name;
    std::string BaseName;
};
// The program's English texts, offered under this name; a language file of that base name takes their place.
inline constexpr const char* BuiltInLanguage = "English";
// The built-in English and the ".ini" files (any case) of langDir whose [language] name is set and not
// "none_lang", sorted by display name, each paired with its own base name.
std::vector<TLanguageChoice> ListLanguages(const std::string& langDir);
