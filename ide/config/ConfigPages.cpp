/*
 * Creates the five option pages, puts them into a tab widget and passes binding, clearing,
 * language and change marks on to them as a group. Bind hands the pages pointers into a
 * TBuilderFile, so that object must live as long as they work on it. After ToggleBuildMode the
 * caller runs BindModes, since the toggle changes only the configuration and not what the pages
 * show.
 */
#include "ConfigPages.h"

#include <QTabWidget>

#include "BuilderFile.h"
#include "CommandsFrame.h"
#include "CompilerFrame.h"
#include "ConfigHost.h"
#include "DirectoriesFrame.h"
#include "LinkerFrame.h"
#include "OthersFrame.h"

// The pages are created without a parent and addTab hands them to the tab widget, which deletes
// them. The pointers kept here own nothing and must not be used once the tabs are gone.
TConfigPages::TConfigPages(QTabWidget* tabs, TConfigHost& host) {
    CompilerOptionsFrame = new TCompilerFrame;
    LinkerOptionsFrame = new TLinkerFrame;
    DirectoriesFrame = new TDirectoriesFrame;
    CommandsFrame = new TCommandsFrame;
    OthersFrame = new TOthersFrame;
    LinkerOptionsFrame->LibraryFilter = host.LibraryFilter();
    OthersFrame->LogFilter = host.LogFilter();
    // Needed before the first Bind: SetPaths tests at once which folders exist, and replaces
    // $(QVRoot) with this folder to do so.
    DirectoriesFrame->Model.InstallDir = host.InstallDir();
    DirectoriesFrame->SettingsStoreFile = host.SettingsStoreFile();
    const std::pair<QWidget*, const char*> tabPages[] = {{CompilerOptionsFrame, "tab_Compiler"},
                                                         {LinkerOptionsFrame, "tab_Linker"},
                                                         {DirectoriesFrame, "tab_Directories"},
                                                         {CommandsFrame, "tab_Commands"},
                                                         {OthersFrame, "tab_Others"}};
    // Runs parallel to tabPages, so both must keep the same order. These captions stand until
    // ApplyLanguage replaces them.
    const char* captions[] = {"Compiler", "Linker", "Directories", "Commands", "Others"};
    int i = 0;
    for (auto [page, name] : tabPages) {
        tabs->addTab(page, captions[i++]);
        page->setProperty("tabName", name);
    }
    pages = {CompilerOptionsFrame, LinkerOptionsFrame, DirectoriesFrame, CommandsFrame, OthersFrame};
}

void TConfigPages::ApplyLanguage() {
    TrTab("form_buildoptions", 55008, CompilerOptionsFrame);
    TrTab("form_buildoptions", 55009, LinkerOptionsFrame);
    TrTab("form_buildoptions", 55010, DirectoriesFrame);
    TrTab("form_buildoptions", 55011, CommandsFrame);
    TrTab("form_buildoptions", 55012, OthersFrame);
    for (TConfigPage* page : pages)
        page->ApplyLanguage();
}

void TConfigPages::Bind(TBuilderFile& config) {
    // The pages are pointed at the new configuration before they show anything: the one they showed may be gone.
    CompilerOptionsFrame->SetOptions(&config.GetCompilerOptions());
    LinkerOptionsFrame->SetOptions(&config.GetLinkerOptions());
    DirectoriesFrame->SetPaths(&config.GetIncPaths(), &config.GetLibPaths(), &config.GetExePaths(),
                               &config.GetAutoDetect(), config.GetType());
    CommandsFrame->SetCommands(&config.GetCommands(), &config.GetActions());
    OthersFrame->SetConfig(&config);
    for (TConfigPage* page : pages)
        page->EnableControls(true);
}

// The other three pages are left alone; a full Bind would also put the Directories page back to
// its include list and drop the selection there.
void TConfigPages::BindModes(TBuilderFile& config) {
    CompilerOptionsFrame->SetOptions(&config.GetCompilerOptions());
    LinkerOptionsFrame->SetOptions(&config.GetLinkerOptions());
}

void TConfigPages::Clear() {
    for (TConfigPage* page : pages) {
        page->ClearControls();
        page->EnableControls(false);
    }
}

bool TConfigPages::AnyModified() const {
    for (const TConfigPage* page : pages)
        if (page->IsModified())
            return true;
    return false;
}

void TConfigPages::ClearModified() {
    for (TConfigPage* page : pages)
        page->SetModified(false);
}

// The linker's own mode is not consulted, so the two sets agree afterwards even if they differed:
// compiler 0 and linker 1 both end at 1.
void ToggleBuildMode(TBuilderFile& config) {
    const int mode = config.GetCompilerOptions().GetBuildMode() == 0 ? 1 : 0;
    config.GetCompilerOptions().SetBuildMode(mode);
    config.GetLinkerOptions().SetBuildMode(mode);
}
