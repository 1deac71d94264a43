/*
 * Edits a private clone of one of the project's configurations. LoadConfig makes the clone,
 * ShowConfig spreads it over the General page, the option pages and the list, and the box handlers
 * write each edit back into it. The edits reach the project in act_ApplyBtnExecute, whereas adding
 * or removing a configuration changes the project at once. Choosing another entry replaces the
 * clone together with its unapplied edits. The constructor only loads a configuration; FormShow
 * puts it on screen.
 */
#include "ProjectSettingsForm.h"

#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "BuilderFile.h"
#include "ConfigControls.h"
#include "ConfigHost.h"
#include "ConfigNames.h"
#include "ConfigPages.h"
#include "CopyConfigForm.h"
#include "DirectoriesFrame.h"
#include "HelpButton.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "NewConfigForm.h"
#include "Path.h"
#include "Project.h"
#include "ProjectFolders.h"
#include "PromptService.h"
#include "SaveConfigForm.h"

TProjectSettingsForm* ProjectSettingsForm = nullptr;
TProjectSettingsForm::TProjectSettingsForm(QWidget* owner, TConfigHost& host, TProject& project)
    : TConfigDialog(owner, "ProjectSettingsForm", "Project Settings", "Dbg./Rels.", "Apply", 61001), host(host),
      project(project) {
    tab_General = new QWidget;
    tab_General->setObjectName("tab_General");
    PageControl->addTab(tab_General, "General");
    label_ProjectType = new QLabel("Project T&ype:", tab_General);
    combox_ProjectType = new QComboBox(tab_General);
    combox_ProjectType->setObjectName("combox_ProjectType");
    // FillGeneralPage uses the position of the last entry, index 4, for a type that is not in this
    // list.
    combox_ProjectType->addItems({"CUI", "GUI", "DLL", "LIB", "Unknow"});
    combox_ProjectType->setEnabled(false);
    // The label's hot key names the box (a label without a buddy would show its '&').
    label_ProjectType->setBuddy(combox_ProjectType);
    group_Outputs = new QGroupBox("Outputs", tab_General);
    group_Parameters = new QGroupBox("Parameters", tab_General);
    // The label and the edit come in by reference to pointer, so the helper fills the form's own
    // members.
    auto box = [](QWidget* owner, const char* name, const char* text, QLabel*& label, QLineEdit*& edit) {
        label = new QLabel(text, owner);
        edit = new QLineEdit(owner);
        edit->setObjectName(name);
        label->setBuddy(edit);
    };
    box(group_Outputs, "edit_TargetName", "Target &Name:", label_TargetName, edit_TargetName);
    box(group_Outputs, "edit_TargetType", "Target &Type:", label_TargetType, edit_TargetType);
    box(group_Outputs, "edit_TargetDir", "Target Di&rectory:", label_TargetDir, edit_TargetDir);
    box(group_Outputs, "edit_InterimDir", "&Intermediate Directory:", label_InterimDir, edit_InterimDir);
    box(group_Parameters, "edit_Parameters", "&Parameters:", label_Parameters, edit_Parameters);
    box(group_Parameters, "edit_HostApp", "Host &Application:", label_HostApp, edit_HostApp);
    btn_Dir1 = new QToolButton(group_Outputs);
    btn_Dir1->setObjectName("btn_Dir1");
    btn_Dir1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btn_Dir2 = new QToolButton(group_Outputs);
    btn_Dir2->setObjectName("btn_Dir2");
    btn_Dir2->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btn_CopyGlobal = MakeButton(group_Parameters, "btn_CopyGlobal", "Copy &Global");
    btn_Dir3 = MakeButton(group_Parameters, "btn_Dir3", "&...");
    auto* outputs = new QGridLayout(group_Outputs);
    outputs->addWidget(label_TargetName, 0, 0);
    outputs->addWidget(edit_TargetName, 0, 1);
    outputs->addWidget(label_TargetType, 1, 0);
    outputs->addWidget(edit_TargetType, 1, 1);
    outputs->addWidget(label_TargetDir, 2, 0);
    outputs->addWidget(edit_TargetDir, 2, 1);
    outputs->addWidget(btn_Dir1, 2, 2);
    outputs->addWidget(label_InterimDir, 3, 0);
    outputs->addWidget(edit_InterimDir, 3, 1);
    outputs->addWidget(btn_Dir2, 3, 2);
    auto* parameters = new QGridLayout(group_Parameters);
    parameters->addWidget(label_Parameters, 0, 0);
    parameters->addWidget(edit_Parameters, 0, 1);
    parameters->addWidget(btn_CopyGlobal, 0, 2);
    parameters->addWidget(label_HostApp, 1, 0);
    parameters->addWidget(edit_HostApp, 1, 1);
    parameters->addWidget(btn_Dir3, 1, 2);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(label_ProjectType);
    typeRow->addWidget(combox_ProjectType);
    typeRow->addStretch(1);
    auto* general = new QVBoxLayout(tab_General);
    general->addLayout(typeRow);
    general->addWidget(group_Outputs);
    general->addWidget(group_Parameters);
    general->addStretch(1);

    Pages = std::make_unique<TConfigPages>(PageControl, host);
    PopupMenu->addSeparator();
    menu_CopyfromGlobal = PopupMenu->addAction("Copy from Global...");
    menu_SavetoGlobal = PopupMenu->addAction("Save to Global...");
    resize(580, 480);

    connect(menu_CopyfromGlobal, &QAction::triggered, this, &TProjectSettingsForm::menu_CopyfromGlobalClick);
    connect(menu_SavetoGlobal, &QAction::triggered, this, &TProjectSettingsForm::menu_SavetoGlobalClick);
    // textEdited comes from typing only, not from setText. Code that fills a box must therefore
    // call the box's handler itself, or the shown text never reaches Config.
    connect(edit_TargetName, &QLineEdit::textEdited, this, [this] { edit_TargetNameChange(); });
    for (QLineEdit* edit : {edit_TargetType, edit_TargetDir, edit_InterimDir, edit_Parameters, edit_HostApp})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { StoreGeneralBox(edit); });
    // Makes the click handler for one folder box. The edit pointer is captured by value, because
    // the handler runs long after this call has returned.
    auto folderButton = [this](QLineEdit* edit) {
        return [this, edit] {
            std::string result = BrowseFolder(S(edit->text()));
            if (result.empty())
                return;
            // BrowseFolder's "/" stands for the project's own folder and is kept as an empty text;
            // from any longer result a trailing separator is cut, so "obj/" would become "obj".
            if (result.size() > 1 && result.back() == '/')
                result.pop_back();
            else if (result == "/")
                result.clear();
            edit->setText(Q(result));
            StoreGeneralBox(edit);
        };
    };
    connect(btn_Dir1, &QToolButton::clicked, this, folderButton(edit_TargetDir));
    connect(btn_Dir2, &QToolButton::clicked, this, folderButton(edit_InterimDir));
    connect(btn_Dir3, &QPushButton::clicked, this, [this] {
        // The box may hold a path relative to the project, so it is made absolute for the picker
        // and the choice is made relative again below.
        const std::string start = MakeAbsolutePath(ProjectDir(), S(edit_HostApp->text()));
        std::string path = start;
        if (!SelectExecutable(path, ExtractFileDir(start)))
            return;
        edit_HostApp->setText(Q(MakeRelativePath(ProjectDir(), path)));
        StoreGeneralBox(edit_HostApp);
    });
    connect(btn_CopyGlobal, &QPushButton::clicked, this, [this] {
        // Written with this-> because the plain name would mean the constructor's parameter, which
        // the lambda does not capture.
        edit_Parameters->setText(Q(this->host.GetParameters()));
        StoreGeneralBox(edit_Parameters);
    });

    // Opening: the project's default configuration is shown; without one the first becomes the default.
    for (const auto& config : project.GetConfigs()) {
        // Plain names are enough here; FillConfigList replaces them with name and type when the
        // dialog is shown.
        combox_BuildConfig->addItem(Q(config->GetName()));
        if (!Config && config->GetName() == project.GetDefConfig()) {
            LoadConfig(config.get());
            // The entry added last is the matching one, so its index is the count less one.
            combox_BuildConfig->setCurrentIndex(combox_BuildConfig->count() - 1);
        }
    }
    if (!Config && !project.GetConfigs().empty()) {
        LoadConfig(project.GetConfigs().front().get());
        combox_BuildConfig->setCurrentIndex(0);
        // This goes straight into the project, without waiting for Apply.
        project.SetDefConfig(Config->GetName());
    }
    if (!Config)
        combox_BuildConfig->setCurrentIndex(-1);
    UseGuiFont(this);
    ApplyLanguage();
    ProjectSettingsForm = this;
}

TProjectSettingsForm::~TProjectSettingsForm() {
    // Bind gave the pages a reference to the clone, so they drop it before the members are
    // destroyed.
    Pages->Clear();
    // The global is reset only if it still points here; another form may have taken it over.
    if (ProjectSettingsForm == this)
        ProjectSettingsForm = nullptr;
}

void TProjectSettingsForm::ApplyLanguage() {
    const char* s = "form_prjsettings";
    TrForm(s, 61001, this);
    TrTab(s, 61003, tab_General);
    TrLabel(s, 61002, label_BuildConfig);
    TrLabel(s, 61004, label_ProjectType);
    TrGroup(s, 61005, group_Outputs);
    TrLabel(s, 61006, label_TargetName);
    TrLabel(s, 61007, label_TargetType);
    TrLabel(s, 61008, label_TargetDir);
    TrLabel(s, 61009, label_InterimDir);
    TrGroup(s, 61010, group_Parameters);
    TrLabel(s, 61011, label_Parameters);
    TrLabel(s, 61012, label_HostApp);
    TrButton(s, 61013, btn_CopyGlobal);
    TrMenu(s, 61014, menu_CopyfromGlobal);
    TrMenu(s, 61015, menu_SavetoGlobal);
    ApplySharedLanguage();
}

// Worked out on each call, so it follows the project's file name if that changes.
std::string TProjectSettingsForm::ProjectDir() const {
    return ExtractFileDir(project.GetFileName());
}

void TProjectSettingsForm::LoadConfig(const TBuilderFile* source) {
    // The pages let go of the old working copy before it goes.
    Pages->Clear();
    // The assignment frees the former clone. The source still belongs to its owner and sees none
    // of the edits; a null source leaves no configuration, which ShowConfig answers with an empty,
    // disabled page.
    Config = source ? CloneBuilderFile(source) : nullptr;
}

void TProjectSettingsForm::FormShow() {
    ShowConfig();
    // Has to follow ShowConfig: filling the boxes runs their handlers, which set Modified although
    // the user has changed nothing.
    MarkApplied();
}

// Brings the whole dialog in line with Config. It needs both a clone and a current list entry; if
// either is missing, the pages are unbound and the General page is emptied and disabled.
void TProjectSettingsForm::ShowConfig() {
    if (Config && combox_BuildConfig->currentIndex() >= 0) {
        EnableGeneralPage(true);
        FillGeneralPage();
        Pages->Bind(*Config);
        FillConfigList();
    } else {
        Pages->Clear();
        ClearGeneralPage();
        EnableGeneralPage(false);
    }
}

// Rebuilds the list from the project's configurations and keeps the current index. The other
// entries show the project's stored state, while the shown one is marked from the clone, whose
// build mode may not have been applied yet.
void TProjectSettingsForm::FillConfigList() {
    if (!Config)
        return;
    const int index = combox_BuildConfig->currentIndex();
    if (index < 0)
        return;
    // Clearing and refilling move the current index; without the block a slot could take that for
    // a switch to another configuration.
    const QSignalBlocker block(combox_BuildConfig);
    combox_BuildConfig->clear();
    for (const auto& config : project.GetConfigs())
        combox_BuildConfig->addItem(Q(config->GetName() + "(" + config->GetType() + ")"));
    if (index < combox_BuildConfig->count())
        combox_BuildConfig->setItemText(index, Q(MarkedConfigEntry(S(combox_BuildConfig->itemText(index)),
                                                                   Config->GetCompilerOptions().GetBuildMode())));
    combox_BuildConfig->setCurrentIndex(index);
}

void TProjectSettingsForm::FillGeneralPage() {
    if (!Config)
        return;
    const int type = combox_ProjectType->findText(Q(project.GetType()));
    // A type of "DLL" selects index 2; a type that is not found selects index 4.
    combox_ProjectType->setCurrentIndex(type >= 0 ? type : 4);
    // The values are copied before the first box is filled, so the stores in the loop cannot alter
    // what the later boxes show.
    const std::pair<QLineEdit*, std::string> values[] = {
        {edit_TargetName, Config->GetTargetName().empty() ? project.GetName() : Config->GetTargetName()},
        {edit_TargetType, Config->GetTargetType()},
        {edit_TargetDir, Config->GetTargetDir()},
        {edit_InterimDir, Config->GetInterimDir()},
        {edit_Parameters, Config->GetParameters()},
        {edit_HostApp, Config->GetHostApp()}};
    // Filling runs the boxes' handlers, which store the shown values back (the project's name becomes the
    // target name of a configuration without one).
    for (const auto& [edit, value] : values) {
        edit->setText(Q(value));
        // The target name has a handler of its own because it also decides whether OK is enabled.
        if (edit == edit_TargetName)
            edit_TargetNameChange();
        else
            StoreGeneralBox(edit);
    }
}

void TProjectSettingsForm::ClearGeneralPage() {
    for (QLineEdit* edit : {edit_TargetName, edit_TargetType, edit_TargetDir, edit_InterimDir})
        edit->clear();
    // The name box is empty now, so this call disables OK.
    edit_TargetNameChange();
}

void TProjectSettingsForm::EnableGeneralPage(bool enable) {
    for (QLineEdit* edit :
         {edit_TargetName, edit_TargetType, edit_TargetDir, edit_InterimDir, edit_Parameters, edit_HostApp})
        SetInputEnabled(edit, enable);
    SetEnabled({btn_Dir1, btn_Dir2, btn_Dir3}, enable);
}

void TProjectSettingsForm::edit_TargetNameChange() {
    // This test stands before the one for Config, because ClearGeneralPage counts on OK being
    // disabled even without a configuration. The empty text is not stored: after deleting "ab" one
    // character at a time, Config still holds "a".
    if (edit_TargetName->text().isEmpty()) {
        btn_Ok->setEnabled(false);
        return;
    }
    if (!Config)
        return;
    Config->SetTargetName(S(edit_TargetName->text()));
    btn_Ok->setEnabled(true);
    Modified = true;
}

// Finds the setter by comparing box pointers. The target name is not among them; it goes through
// edit_TargetNameChange.
void TProjectSettingsForm::StoreGeneralBox(QLineEdit* box) {
    if (!Config)
        return;
    const std::string text = S(box->text());
    if (box == edit_TargetType)
        Config->SetTargetType(text);
    else if (box == edit_TargetDir)
        Config->SetTargetDir(text);
    else if (box == edit_InterimDir)
        Config->SetInterimDir(text);
    else if (box == edit_Parameters)
        Config->SetParameters(text);
    else if (box == edit_HostApp)
        Config->SetHostApp(text);
    Modified = true;
}

// Opens the picker at the folder named by start and returns the choice relative to the project.
// With the project in /w/app, choosing /w/app/obj gives "obj", /w/lib gives "../lib", and /w/app
// itself gives "/".
std::string TProjectSettingsForm::BrowseFolder(const std::string& start) {
    const std::string base = ProjectDir();
    std::optional<std::string> chosen = PromptService().BrowseForFolder(ProjectFolderStart(base, start));
    if (!chosen || chosen->empty())
        return std::string();
    Modified = true;
    const std::string relative = ProjectFolderChoice(base, *chosen);
    // The empty string already means a cancelled picker, so the project's own folder needs a
    // result of its own.
    return relative.empty() ? std::string("/") : relative;
}

void TProjectSettingsForm::combox_BuildConfigChange() {
    const int index = combox_BuildConfig->currentIndex();
    // Entries carry the type and perhaps a mark behind the name, so the bare name has to be cut
    // out before the project is searched.
    const std::string name = index >= 0 ? ConfigNameOfEntry(S(combox_BuildConfig->itemText(index))) : std::string();
    LoadConfig(project.FindConfig(name));
    ShowConfig();
    // A switch alone counts as a change, since Apply also makes the shown configuration the
    // project's default.
    Modified = true;
    act_ApplyBtnUpdate();
}

void TProjectSettingsForm::MarkShownMode() {
    // Refilling the list is enough, as the shown entry's mark is worked out from the clone's
    // current build mode.
    FillConfigList();
}

void TProjectSettingsForm::AddAndShow(std::unique_ptr<TBuilderFile> config) {
    // Copied first, because AddConfig receives the pointer itself and may have emptied it by the
    // time the name is needed.
    const std::string name = config->GetName();
    if (!project.AddConfig(config)) {
        // The project keeps one configuration per name; the refused object goes here.
        ShowConfigNameMessage(76063, name);
        return;
    }
    ShowAddedEntry(name);
}

void TProjectSettingsForm::menu_NewConfigClick() {
    std::unique_ptr<TBuilderFile> copy;
    {
        TNewConfigForm form(this, host, false, Entries());
        if (RunConfigDialog(form) != QDialog::Accepted || !form.GetBuilderFile())
            return;
        // The form's configuration is cloned inside the block, before the form goes out of scope.
        copy = CloneBuilderFile(form.GetBuilderFile());
    }
    const std::string name = copy->GetName();
    copy->SetTargetType(project.GetTargetType());
    // Both folders take the configuration's name, so a configuration called "Debug" gets "Debug"
    // as target and intermediate directory.
    copy->SetTargetDir(name);
    copy->SetInterimDir(name);
    // AddAndShow returns nothing, so the number of entries tells whether the project took the
    // configuration. Folder detection must not run after a refusal, when another configuration is
    // still on screen.
    const int before = combox_BuildConfig->count();
    AddAndShow(std::move(copy));
    if (combox_BuildConfig->count() == before)
        return;
    AutoDetectFolders();
}

void TProjectSettingsForm::menu_SaveConfigAsClick() {
    if (!Config)
        return;
    TSaveConfigForm form(this, Entries());
    const std::optional<std::string> name = AskConfigName(form);
    if (!name)
        return;
    // The clone on screen is the source, so edits not yet applied go into the new configuration,
    // while the project's entry under the old name stays without them.
    std::unique_ptr<TBuilderFile> copy = CloneBuilderFile(Config.get());
    copy->SetName(*name);
    copy->SetTargetDir(*name);
    copy->SetInterimDir(*name);
    AddAndShow(std::move(copy));
}

void TProjectSettingsForm::menu_RemoveConfigClick() {
    // Without a configuration the user is not asked at all.
    if (!Config || !ConfirmRemoveConfig())
        return;
    // Config is a separate clone, so its name can still be read while the project drops its own
    // object.
    project.RemoveConfig(Config->GetName());
    RemoveShownEntry();
}

void TProjectSettingsForm::menu_CopyfromGlobalClick() {
    std::string file, name;
    {
        TCopyConfigForm form(this, JoinPath(host.InstallDir(), "config"), Entries());
        if (RunConfigDialog(form) != QDialog::Accepted || form.SelectedFile.empty())
            return;
        // The choices are copied out because the form ends with this block.
        file = form.SelectedFile;
        name = S(form.edit_NewName->text());
    }
    std::unique_ptr<TBuilderFile> config;
    if (!LoadConfigInto(host, config, file))
        return;
    config->SetName(name);
    // Target name, type and folders belong to a project, so they are set anew here;
    // menu_SavetoGlobalClick empties the same four when it writes a global configuration.
    config->SetTargetName(project.GetName());
    config->SetTargetType(project.GetTargetType());
    config->SetTargetDir(name);
    config->SetInterimDir(name);
    AddAndShow(std::move(config));
}

void TProjectSettingsForm::menu_SavetoGlobalClick() {
    if (!Config)
        return;
    const std::string folder = JoinPath(host.InstallDir(), "config");
    std::vector<std::string> names, paths;
    // The names found in the folder become the form's list of refused names.
    ScanConfigFiles(names, paths, folder, true);
    TSaveConfigForm form(this, names);
    // Both members must be set before the form is shown, as the title depends on Mode and the
    // check of the name on ConfigFolder.
    form.Mode = 2;
    form.ConfigFolder = folder;
    const std::optional<std::string> name = AskConfigName(form);
    if (!name)
        return;
    const std::string path = ConfigFilePath(folder, *name);
    std::unique_ptr<TBuilderFile> copy = CloneBuilderFile(Config.get());
    copy->SetName(*name);
    // Only the copy loses its target settings; the clone being edited keeps them.
    copy->SetTargetName("");
    copy->SetTargetType("");
    copy->SetTargetDir("");
    copy->SetInterimDir("");
    std::string error;
    if (!WriteConfigFile(*copy, path, true, error))
        ShowConfigWriteFailure(path, error);
}

void TProjectSettingsForm::act_ApplyBtnExecute() {
    if (!Config)
        return;
    // Refused before it reaches the project: OK then keeps the dialog open with the edits.
    if (const std::string fault = TargetNameFault(Config->GetTargetName()); !fault.empty()) {
        // The name box sits on the General page, so that page has to come to the front before the
        // box gets the focus.
        PageControl->setCurrentWidget(tab_General);
        edit_TargetName->setFocus();
        ShowMessageBox(fault, MB_OK | MB_ICONERROR);
        // Leaving here skips MarkApplied, so the edits still count as not applied.
        return;
    }
    project.SetDefConfig(Config->GetName());
    // get() leaves the clone with the dialog, so editing can go on after Apply.
    project.ReplaceConfig(Config->GetName(), Config.get());
    // The host's list is filled after both changes to the project, so it can pick up the new
    // default and the new settings.
    host.FillBuildConfigCombo();
    MarkApplied();
}
