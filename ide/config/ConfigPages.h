#pragma once
// The five option pages of one configuration as both configuration dialogs host them: Compiler, Linker,
// Directories, Commands and Others, bound, cleared, enabled and marked together.
#include <vector>

class QTabWidget;
class TBuilderFile;
class TCommandsFrame;
class TCompilerFrame;
class TConfigHost;
class TConfigPage;
class TDirectoriesFrame;
class TLinkerFrame;
class TOthersFrame;

class TConfigPages {
public:
    // Adds the five pages as tabs of tabs.
    TConfigPages(QTabWidget* tabs, TConfigHost& host);

    TCompilerFrame* CompilerOptionsFrame = nullptr;
    TLinkerFrame* LinkerOptionsFrame = nullptr;
    TDirectoriesFrame* DirectoriesFrame = nullptr;
    TCommandsFrame* CommandsFrame = nullptr;
    TOthersFrame* OthersFrame = nullptr;

    void ApplyLanguage();
    // Enables the pages and binds them to config, in the order Compiler, Linker, Directories, Commands, Others.
    void Bind(TBuilderFile& config);
    // After a Debug/Release switch: the Compiler and Linker pages show the other mode.
    void BindModes(TBuilderFile& config);
    // Empties and disables the pages.
    void Clear();
    bool AnyModified() const;
    void ClearModified();

private:
    std::vector<TConfigPage*> pages;
};

// Switches both option sets of config to the opposite of its compiler options' mode.
void ToggleBuildMode(TBuilderFile& config);
