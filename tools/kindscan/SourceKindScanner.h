#pragma once
// Tells from a C or C++ source which kind of program it is the entry of, by looking for the entry point
// names: main, wmain, _tmain (console), WinMain, wWinMain, _tWinMain (GUI), DllMain, DllEntryPoint (DLL).
// A name counts when a blank, tab or line feed stands right before it and a "(" follows, blanks allowed in
// between; names inside string literals and comments do not count.
#include <string>
#include <string_view>

// The exit codes of kindscan.
enum TSourceKind : int {
    SOURCE_KIND_CUI = 0,
    SOURCE_KIND_GUI = 1,
    SOURCE_KIND_DLL = 2,
    SOURCE_KIND_NONE = -1,
};

struct TEntryCounts {
    int consoleCount = 0;
    int guiCount = 0;
    int dllCount = 0;
};

// The text as a C run time's text mode reads it: each CR LF pair becomes LF, and a Ctrl-Z ends the text.
std::string ReadAsTextMode(std::string_view bytes);

// Scans text that is already in text-mode form (see ReadAsTextMode).
TEntryCounts ScanSource(std::string_view text);

// Console wins over GUI, GUI over DLL; none of them gives SOURCE_KIND_NONE.
TSourceKind SourceKindOf(const TEntryCounts& counts);
