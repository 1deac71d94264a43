/*
 * Runs the dialog that edits one global build configuration at a time. LoadConfig reads a file
 * into Config, binds the option pages to that object and refills the combo; the pages then work on
 * Config in memory, and the file changes only when Apply writes it. A combo index is used directly
 * as an index into ConfigFiles, so the two must stay in the same order. The pages have to let go
 * of Config before it is destroyed, which is why Pages->Clear() comes before each Config.reset().
 */
#include "BuildOptionsForm.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

#include "AsciiText.h"
#include "BuilderFile.h"
#include "ConfigControls.h"
#include "ConfigHost.h"
#include "ConfigNames.h"
#include "ConfigPages.h"
#include "DirectoriesFrame.h"
#include "HelpButton.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "NewConfigForm.h"
#include "Path.h"
#include "PromptService.h"
#include "SaveConfigForm.h"

TBuildOptionsForm* BuildOptionsForm = nullptr;
TBuildOptionsForm::TBuildOptionsForm(QWidget* owner, TConfigHost& host, const std::string& configFile)
    : TConfigDialog(owner, "BuildOptionsForm", "Build Options", "Dbg.&/Rels.", "&Apply", 55001), ConfigFile(configFile),
      host(host) {
    Pages = std::make_unique<TConfigPages>(PageControl, host);
    resize(560, 460);
    UseGuiFont(this);
    ApplyLanguage();
    BuildOptionsForm = this;
}

TBuildOptionsForm::~TBuildOptionsForm() {
    if (BuildOptionsForm == this)
        BuildOptionsForm = nullptr;
}

void TBuildOptionsForm::ApplyLanguage() {
    const char* s = "form_buildoptions";
    TrForm(s, 55001, this);
    TrLabel(s, 55002, label_BuildConfig);
    TrButton(s, 55003, btn_SetDebug);
    ApplySharedLanguage();
}

// Cuts the last four characters off the file name without looking at them: "gcc.xml" has seven, so
// three remain and the result is "gcc". A file name shorter than four characters, or no file at
// all, gives an empty name.
std::string TBuildOptionsForm::GetConfigName() const {
    if (ConfigFile.empty())
        return std::string();
    const std::string name = ExtractFileName(ConfigFile);
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

bool TBuildOptionsForm::LoadConfig(const std::string& path) {
    // On failure ConfigFile is emptied too, so GetConfigName returns an empty name rather than
    // that of a file that is not shown.
    if (!LoadConfigInto(host, Config, path)) {
        Pages->Clear();
        ConfigFile.clear();
        return false;
    }
    ConfigFile = path;
    Pages->Bind(*Config);
    // This comes last because path may refer to an element of ConfigFiles, which the call refills;
    // path must not be read after it.
    FillConfigList(path);
    return true;
}

void TBuildOptionsForm::FillConfigList(const std::string& path) {
    // A copy: path may be an entry of ConfigFiles (the one chosen), which the scan refills in the folder's order.
    const std::string shown = path;
    std::vector<std::string> display;
    // The scan fills display and ConfigFiles side by side, so one index serves both in the loop
    // below.
    ScanConfigFiles(display, ConfigFiles, ExtractFileDir(shown), false);
    int selected = -1;
    for (size_t i = 0; i < ConfigFiles.size(); ++i)
        if (!PathsDiffer(ConfigFiles[i], shown) && Config) {
            display[i] = MarkedConfigEntry(display[i], Config->GetCompilerOptions().GetBuildMode());
            selected = static_cast<int>(i);
        }
    combox_BuildConfig->clear();
    for (const std::string& entry : display)
        combox_BuildConfig->addItem(Q(entry));
    // Qt makes the first item added to an empty combo current, so the index is set even when
    // nothing matched; -1 then shows no selection.
    combox_BuildConfig->setCurrentIndex(selected);
}

// The configuration the dialog opens with counts as applied, while one chosen later in the combo
// sets Modified.
void TBuildOptionsForm::FormShow() {
    LoadConfig(ConfigFile);
    MarkApplied();
}

void TBuildOptionsForm::combox_BuildConfigChange() {
    const int index = combox_BuildConfig->currentIndex();
    if (index < 0) {
        Pages->Clear();
        ConfigFile.clear();
        Config.reset();
    } else if (index < static_cast<int>(ConfigFiles.size())) {
        LoadConfig(ConfigFiles[index]);
        // Switching alone counts as a change, without an edit: Apply also makes the shown
        // configuration the global one.
        Modified = true;
    }
    act_ApplyBtnUpdate();
}

// The mark is part of the entry's text and is built from the current build mode, so the list is
// rebuilt to renew it.
void TBuildOptionsForm::MarkShownMode() {
    FillConfigList(ConfigFile);
}

void TBuildOptionsForm::AddEntryAndShow(const std::string& path, const std::string& name) {
    ConfigFiles.push_back(path);
    ShowAddedEntry(name);
}

void TBuildOptionsForm::menu_NewConfigClick() {
    std::string name;
    {
        TNewConfigForm form(this, host, true, Entries());
        form.Model.ConfigFolder = JoinPath(host.InstallDir(), "config");
        if (RunConfigDialog(form) != QDialog::Accepted)
            return;
        // The name is copied out because the form is destroyed at the end of this block, before
        // the new entry is shown.
        name = S(form.edit_ConfigName->text());
    }
    AddEntryAndShow(ConfigFilePath(JoinPath(host.InstallDir(), "config"), name), name);
    AutoDetectFolders();
}

void TBuildOptionsForm::menu_SaveConfigAsClick() {
    if (!Config)
        return;
    TSaveConfigForm form(this, Entries());
    form.ConfigFolder = ExtractFileDir(ConfigFile);
    const std::optional<std::string> entered = AskConfigName(form);
    if (!entered)
        return;
    const std::string& name = *entered;
    const std::string path = ConfigFilePath(form.ConfigFolder, name);
    // The copy is taken from the working object, so edits not yet applied go into the new file.
    // Only the copy is renamed; Config and its own file keep their name and content.
    std::unique_ptr<TBuilderFile> copy = CloneBuilderFile(Config.get());
    copy->SetName(name);
    std::string error;
    if (!WriteConfigFile(*copy, path, true, error)) {
        ShowConfigWriteFailure(path, error);
        return;
    }
    AddEntryAndShow(path, name);
}

void TBuildOptionsForm::menu_RemoveConfigClick() {
    if (!Config || !ConfirmRemoveConfig())
        return;
    // The file goes first: if it cannot be deleted, the list and the shown configuration stay as
    // they were.
    if (std::remove(ConfigFile.c_str()) != 0) {
        ShowInfoMessage("Fail to remove this build configuration, please retry later.", 76060, MB_OK | MB_ICONWARNING);
        return;
    }
    // The path is erased at the combo's index before the shown entry is removed, which keeps
    // ConfigFiles in step with the combo.
    const int index = combox_BuildConfig->currentIndex();
    if (index >= 0 && index < static_cast<int>(ConfigFiles.size()))
        ConfigFiles.erase(ConfigFiles.begin() + index);
    RemoveShownEntry();
}

void TBuildOptionsForm::act_ApplyBtnExecute() {
    if (!Config)
        return;
    std::string error;
    if (!WriteConfigFile(*Config, ConfigFile, false, error)) {
        // Nothing was applied: the marks and the global configuration stay as they were.
        ShowConfigWriteFailure(ConfigFile, error);
        return;
    }
    // The host is told only after the file is written, so the global name never moves to a
    // configuration whose write has just failed.
    host.SetGlobalBuildConfig(GetConfigName());
    host.FillBuildConfigCombo();
    MarkApplied();
}

void TBuildOptionsForm::done(int result) {
    // Closing by any means drops the working object; the pages let go of it first.
    Pages->Clear();
    Config.reset();
    QDialog::done(result);
}
