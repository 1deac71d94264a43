/*
 * Takes a search through files from the remembered settings to a running progress window. Execute
 * fills the dialog from a copy of the settings, stores what was accepted, clears the chosen
 * message tab and hands a request to the window, whose hits come back to the host as lines. The
 * pointer to that window decides whether a new search may start.
 */
#include "FindInFilesCommand.h"

#include <QCheckBox>
#include <QRadioButton>

#include "CommandRegistry.h"
#include "FindInFilesForm.h"
#include "HistoryField.h"
#include "Language.h"
#include "SearchingFilesForm.h"

// Deleting null does nothing, so this also holds when no run was started. The host must still be
// alive here.
TFindInFilesCommand::~TFindInFilesCommand() {
    delete running.data();
}

// A QPointer turns null by itself when the window is destroyed, which lets the next run start.
TSearchingFilesForm* TFindInFilesCommand::Running() const {
    return running.data();
}

void TFindInFilesCommand::RegisterCommands(TCommandRegistry& commands) {
    // Enabled even during a run, since Execute then raises the window.
    commands.Bind(
        "act_FindInFiles", [this] { Execute(); }, [] { return true; });
    commands.Place("menu_Search", 1, {"act_FindInFiles"}, 1);   // after Find
    commands.Place("SearchToolBar", 1, {"act_FindInFiles"}, 2); // after Find and Replace
}

void TFindInFilesCommand::Execute() {
    // A run is going on: its window comes to the front and nothing else starts.
    if (running) {
        running->show();
        running->raise();
        running->activateWindow();
        return;
    }
    // Edits a copy, so a cancelled dialog keeps neither its changes nor the defaults filled in
    // below.
    TFindInFilesSettings s = settings;
    if (s.FileTypes.empty())
        s.FileTypes = "*.cpp;*.c;*.hpp;*.h";
    if (s.SearchPath.empty())
        s.SearchPath = host.OpenFileDir();
    TFindInFilesForm dialog(host.DialogOwner(), s.SearchText, s.FileTypes, s.Where, host.ProjectOpen(), s.SearchPath,
                            s.WholeWordsOnly, s.CaseSensitive, s.RegExpr, s.SubDir, host.InstallDir());
    dialog.SetSearchHistory(s.SearchTextHistory);
    dialog.SetFileTypesHistory(s.FileTypesHistory);
    dialog.SetFolderHistory(s.SearchPathHistory);
    const bool accepted = ShowDialog ? ShowDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    s.SearchText = dialog.cbSearchText->Text();
    s.FileTypes = dialog.cmbox_FileTypes->Text();
    s.SearchPath = dialog.cmbox_SearchFolder->Text();
    s.SearchTextHistory = dialog.GetSearchHistory();
    s.FileTypesHistory = dialog.GetFileTypesHistory();
    s.SearchPathHistory = dialog.GetFolderHistory();
    s.Where = dialog.Scope();
    s.WholeWordsOnly = dialog.ckbox_WholeWordsOnly->isChecked();
    s.CaseSensitive = dialog.ckbox_CaseSensitive->isChecked();
    s.RegExpr = dialog.ckbox_RegExpr->isChecked();
    s.SubDir = dialog.ckbox_SubDir->isChecked();
    // Remembered before the run starts, so stopping the run does not lose them.
    settings = s;
    const int tab = dialog.ckbox_Output->isChecked() ? 2 : 1;

    host.ClearTab(tab);
    host.AddLine(
        ReplacePlaceholder(LanguageText("form_searching", 47004, "Searching for \"%s\" in files..."), s.SearchText),
        tab, 0);
    TFindInFilesRequest request;
    request.SearchText = s.SearchText;
    request.Pattern = dialog.Pattern();
    request.Folder = s.SearchPath;
    request.FileTypes = s.FileTypes;
    request.Scope = s.Where;
    request.WholeWords = s.WholeWordsOnly;
    request.CaseSensitive = s.CaseSensitive;
    request.RegularExpression = s.RegExpr;
    request.SubFolders = s.SubDir;
    request.OutputTab = tab;
    // Scope 2 leaves Paths empty: the run lists the folder itself.
    if (s.Where == 0)
        request.Paths = host.OpenFiles();
    else if (s.Where == 1)
        request.Paths = host.ProjectFiles();
    TFindInFilesHost* target = &host;
    // The callback outlives this call, so it copies the host's address and the tab number instead
    // of referring to locals.
    running = new TSearchingFilesForm(host.DialogOwner(), request, [target, tab](const std::vector<TFindHit>& lines) {
        for (const TFindHit& line : lines)
            target->AddLine(line.Text, tab, line.Tag);
    });
    running->show();
}
