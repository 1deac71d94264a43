#pragma once
// The tool macros ("$(FileName)", "$(PrjDir)" ...): the facts about the IDE they stand for, taken on the main
// thread before a run, and their expansion.
//
// Expansion is one pass from left to right: a value is inserted as it is and never scanned again, so it always
// ends and a file named "x$(Path).c" stays that name. A run's command line is split into arguments first and
// the macros are expanded inside each argument, so a value from a file name is one piece of data: it can
// neither add nor move arguments, and no shell ever sees it.
#include <string>
#include <vector>

struct TToolMacroValues {
    std::string FileName;               // the active editor's file; empty without one
    std::vector<std::string> OpenFiles; // every open editor's file, from the last child window to the first
    bool HasProject = false;
    std::string ProjectFile;               // the current project's file
    std::string ProjectName;               // its name
    std::vector<std::string> ProjectFiles; // its files in project order
    std::string HostApp;
    std::string Parameters;
    std::string InstallDir;
    std::string Word; // the keyword of the last help command
};

// The value of one macro name (compared without regard to ASCII case); known := whether it names a macro.
// The four file-list macros give their joined text: each name (quoted for $(AllFiles) and $(PrjFiles))
// followed by one blank.
std::string ToolMacroValue(const TToolMacroValues& values, const std::string& name, bool* known = nullptr);

// text with every "$(Name)" replaced by its value (nothing for an unknown name); a "$(" without ")" stays.
std::string ExpandToolMacros(const std::string& text, const TToolMacroValues& values);

// The parameters of a tool as arguments: split like a command line, then expanded inside each argument.
// $(AllFiles), $(ShortFiles), $(PrjFiles) and $(ShortPrjFiles) standing alone as an argument give one argument
// per file; an argument made only of macros that expands to nothing is dropped.
std::vector<std::string> ExpandToolArguments(const std::string& parameters, const TToolMacroValues& values);
