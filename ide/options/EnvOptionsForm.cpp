/*
 * Builds the Environment Options dialog in code, fills it from the host and hands the edited
 * values back on OK or Apply. LoadControls reads from the host and act_ApplyBtnExecute writes to
 * it, while the key frame reaches it through callbacks set in the constructor. The General and
 * Build pages share the Modified flag, the two frames report their own state, and
 * act_ApplyBtnUpdate joins the three for the Apply button. The loading flag keeps the filling of
 * controls from counting as an edit. Applying starts with the Debug page, because a refusal there
 * must stop the rest.
 */
#include "EnvOptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "HelpButton.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "Path.h"

namespace {

QString Text(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_envoprions", id, english));
}

// The button captions come from the cmd_general section, the dialog's own texts from
// form_envoprions, hence two helpers.
QString General(int id, const char* english) {
    return QString::fromStdString(LanguageText("cmd_general", id, english));
}

// The box stops at low and high instead of wrapping round. setValue also pulls an outside value
// into the range: with 0 to 20, a stored 50 is shown as 20.
QSpinBox* UpDown(QWidget* owner, const char* name, int low, int high) {
    auto* box = Named(new QSpinBox(owner), name);
    box->setRange(low, high);
    box->setWrapping(false);
    box->setMaximumWidth(80);
    return box;
}

} // namespace

// When this is set, ShowEnvironmentOptions passes it the finished form instead of running the
// modal loop; the int it returns is not used.
std::function<int(TEnviramentOptionsForm&)> TEnviramentOptionsForm::Run;

// Creates the controls, connects them, and only then loads the values. The signals are therefore
// live while LoadControls runs, and its loading flag has to hold back the change handler. The
// English captions given here are set again by ApplyLanguage near the end.
TEnviramentOptionsForm::TEnviramentOptionsForm(QWidget* owner, TEnvOptionsHost& host) : QDialog(owner), host(host) {
    setObjectName("EnviramentOptionsForm");
    setWindowTitle("Environment Options");
    PageControl = Named(new QTabWidget(this), "PageControl");

    // General
    tab_General = Named(new QWidget, "tab_General");
    label_NewFileType = Named(new QLabel("&New file type:", tab_General), "label_NewFileType");
    edit_NewFileType = Named(new QLineEdit(tab_General), "edit_NewFileType");
    edit_NewFileType->setMaximumWidth(120);
    // The buddy makes the label's mnemonic, the letter after the ampersand, move the focus to the
    // field.
    label_NewFileType->setBuddy(edit_NewFileType);
    chkbox_MultiApplication =
        Named(new QCheckBox("Allow opening &multiply instance of application", tab_General), "chkbox_MultiApplication");
    label_MaxRecentFiles = Named(new QLabel("Max recent &files:", tab_General), "label_MaxRecentFiles");
    edit_MaxRecentFiles = UpDown(tab_General, "edit_MaxRecentFiles", 0, 20);
    label_MaxRecentFiles->setBuddy(edit_MaxRecentFiles);
    label_MaxRecentProjects = Named(new QLabel("Max recent &projects:", tab_General), "label_MaxRecentProjects");
    edit_MaxRecentProjects = UpDown(tab_General, "edit_MaxRecentProjects", 0, 20);
    label_MaxRecentProjects->setBuddy(edit_MaxRecentProjects);
    group_AutoSave = Named(new QGroupBox("Auto Save", tab_General), "group_AutoSave");
    chkbox_AutoSave = Named(new QCheckBox("&Enable automatic save file", group_AutoSave), "chkbox_AutoSave");
    label_AutoSaveTime =
        Named(new QLabel("&Time period of automatic saving file (in Minutes):", group_AutoSave), "label_AutoSaveTime");
    edit_AutoSaveTime = UpDown(group_AutoSave, "edit_AutoSaveTime", 1, 30);
    label_AutoSaveTime->setBuddy(edit_AutoSaveTime);
    // Both radio buttons have group_AutoSave as their parent, which is what makes Qt treat them as
    // exclusive. With different parents both could be checked at once.
    radiobox_AutoSaveFile = Named(new QRadioButton("Auto save &active file", group_AutoSave), "radiobox_AutoSaveFile");
    radiobox_AutoSaveAllFiles =
        Named(new QRadioButton("Auto &save all opened files", group_AutoSave), "radiobox_AutoSaveAllFiles");
    label_Language = Named(new QLabel("&Language:", tab_General), "label_Language");
    combox_Language = Named(new QComboBox(tab_General), "combox_Language");
    combox_Language->setMinimumWidth(160);
    label_Language->setBuddy(combox_Language);

    auto* general = new QVBoxLayout(tab_General);
    auto* fields = new QFormLayout;
    fields->addRow(label_NewFileType, edit_NewFileType);
    general->addLayout(fields);
    general->addWidget(chkbox_MultiApplication);
    auto* recent = new QFormLayout;
    recent->addRow(label_MaxRecentFiles, edit_MaxRecentFiles);
    recent->addRow(label_MaxRecentProjects, edit_MaxRecentProjects);
    general->addLayout(recent);
    auto* autoSave = new QVBoxLayout(group_AutoSave);
    autoSave->addWidget(chkbox_AutoSave);
    auto* period = new QHBoxLayout;
    period->addWidget(label_AutoSaveTime);
    period->addWidget(edit_AutoSaveTime);
    period->addStretch(1);
    autoSave->addLayout(period);
    autoSave->addWidget(radiobox_AutoSaveFile);
    autoSave->addWidget(radiobox_AutoSaveAllFiles);
    general->addWidget(group_AutoSave);
    auto* language = new QHBoxLayout;
    language->addWidget(label_Language);
    language->addWidget(combox_Language);
    language->addStretch(1);
    general->addLayout(language);
    general->addStretch(1);

    // Shortcuts
    tab_Shortcuts = Named(new QWidget, "tab_Shortcuts");
    KeyAssignFrame = new TKeyAssignFrame(tab_Shortcuts);
    (new QVBoxLayout(tab_Shortcuts))->addWidget(KeyAssignFrame);

    // Build
    tab_Build = Named(new QWidget, "tab_Build");
    chkbox_BeepWhenDone = Named(new QCheckBox("&Beep When Done", tab_Build), "chkbox_BeepWhenDone");
    chkbox_DisplayAllInfo = Named(new QCheckBox("&Output all building messages", tab_Build), "chkbox_DisplayAllInfo");
    auto* build = new QVBoxLayout(tab_Build);
    build->addWidget(chkbox_BeepWhenDone);
    build->addWidget(chkbox_DisplayAllInfo);
    build->addStretch(1);

    // Debug
    tab_Debug = Named(new QWidget, "tab_Debug");
    DebugFrame = new TDebugFrame(tab_Debug);
    (new QVBoxLayout(tab_Debug))->addWidget(DebugFrame);

    // The pages were created without a parent; addTab gives them one, so they are deleted along
    // with the dialog. ApplyLanguage sets the captions by index 0 to 3, so a change of this order
    // has to be made there as well.
    PageControl->addTab(tab_General, "General");
    PageControl->addTab(tab_Shortcuts, "Shortcuts");
    PageControl->addTab(tab_Build, "Build");
    PageControl->addTab(tab_Debug, "Debug");

    btn_Ok = Named(new QPushButton("OK", this), "btn_Ok");
    btn_Ok->setDefault(true);
    btn_Cancel = Named(new QPushButton("Cancel", this), "btn_Cancel");
    btn_Apply = Named(new QPushButton("Apply", this), "btn_Apply");
    // Push buttons in a dialog are auto-default, so Enter would press Apply while it has the
    // focus. Without that, Enter stays with OK.
    btn_Apply->setAutoDefault(false);
    HelpSpeedButton = MakeHelpButton(this, 69001);
    auto* column = new QVBoxLayout(this);
    column->addWidget(PageControl, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch(1);
    for (QPushButton* b : {btn_Ok, btn_Cancel, btn_Apply})
        buttons->addWidget(b);
    column->addLayout(buttons);

    connect(btn_Ok, &QPushButton::clicked, this, [this] { btn_OkClick(); });
    // Cancel only closes the dialog. Values that an earlier Apply handed to the host stay there.
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Apply, &QPushButton::clicked, this, [this] { act_ApplyBtnExecute(); });
    connect(edit_NewFileType, &QLineEdit::textChanged, this, [this] { edit_NewFileTypeChange(); });
    for (QCheckBox* box : {chkbox_MultiApplication, chkbox_BeepWhenDone, chkbox_DisplayAllInfo})
        connect(box, &QCheckBox::toggled, this, [this] { edit_NewFileTypeChange(); });
    for (QSpinBox* box : {edit_MaxRecentFiles, edit_MaxRecentProjects, edit_AutoSaveTime})
        connect(box, &QSpinBox::valueChanged, this, [this] { edit_NewFileTypeChange(); });
    // Switching from one radio button to the other emits toggled for both, so the handler runs
    // twice and sets the same flag again.
    for (QRadioButton* radio : {radiobox_AutoSaveFile, radiobox_AutoSaveAllFiles})
        connect(radio, &QRadioButton::toggled, this, [this] { edit_NewFileTypeChange(); });
    connect(chkbox_AutoSave, &QCheckBox::toggled, this, [this] { chkbox_AutoSaveClick(); });
    connect(combox_Language, &QComboBox::currentIndexChanged, this, [this] { edit_NewFileTypeChange(); });

    // The lambdas write this->host because the plain name would mean the constructor's parameter,
    // which they do not capture.
    KeyAssignFrame->FillCommandList = [this](const std::vector<int32_t>& table) {
        return this->host.FillCommandList(table);
    };
    KeyAssignFrame->LoadDefaultKeyMap = [this] { return this->host.LoadDefaultKeyMap(); };
    KeyAssignFrame->SetKeyMap = [this](const std::vector<int32_t>& table) { this->host.SetKeyMap(table); };
    KeyAssignFrame->FindToolShortCutOf = [this](int shortCut, std::string& name) {
        return this->host.FindToolShortCut(shortCut, name);
    };
    KeyAssignFrame->ClearToolShortCutOf = [this](int kind, const std::string& name) {
        return this->host.ClearToolShortCut(kind, name);
    };
    // The frames keep their own modified state, so they only ask for the button to be refreshed.
    // Going through edit_NewFileTypeChange would set Modified, and Apply would then store the
    // General and Build pages as well.
    KeyAssignFrame->OnChange = [this] { act_ApplyBtnUpdate(); };
    DebugFrame->OnChange = [this] { act_ApplyBtnUpdate(); };

    LoadControls();
    QFont font = this->font();
    SetDefaultGuiFont(font);
    setFont(font);
    ApplyLanguage();
    resize(560, 440);
    // A new push button is enabled, and the change handler returned early during loading, so the
    // first state of Apply has to be worked out here.
    act_ApplyBtnUpdate();
}

void TEnviramentOptionsForm::LoadControls() {
    // setText, setValue and setChecked emit the same signals as an edit by the user, so without
    // this flag the change handler would run for the controls as they are filled.
    loading = true;
    // 1. and 2. The two frames.
    KeyAssignFrame->LoadKeys(host.KeyMap(), host.KeyGroupCount());
    const TDebugOptionValues debug = host.DebugOptions();
    DebugFrame->LoadOptions(debug.ShowDetailInfo, debug.CaptureOutputDelay, debug.PipeBufferSize);
    // 3. The General and Build pages.
    const TEnvironmentValues v = host.Environment();
    edit_NewFileType->setText(QString::fromStdString(v.NewFileType));
    chkbox_MultiApplication->setChecked(v.AllowMultiplyInstance);
    edit_MaxRecentFiles->setValue(v.MaxRecentFiles);
    edit_MaxRecentProjects->setValue(v.MaxRecentProjects);
    chkbox_AutoSave->setChecked(v.AutoSave);
    edit_AutoSaveTime->setValue(v.AutoSavePeriod);
    (v.AutoSaveType == 0 ? radiobox_AutoSaveFile : radiobox_AutoSaveAllFiles)->setChecked(true);
    // toggled is emitted only when the state changes. With AutoSave false the box was unchecked
    // already and nothing fired, so the dependent controls would stay enabled without this call.
    chkbox_AutoSaveClick();
    chkbox_BeepWhenDone->setChecked(v.BeepWhenDone);
    chkbox_DisplayAllInfo->setChecked(v.OutputAllBuild);
    // 4. The languages.
    FillLanguages();
    // The match is on the file's base name, not on the displayed name, and it is case-sensitive.
    // If no entry matches, the combo box stays without a selection and the stored language is kept
    // on Apply.
    for (size_t i = 0; i < LanguageFiles.size(); ++i)
        if (LanguageFiles[i] == v.Language)
            combox_Language->setCurrentIndex(static_cast<int>(i));
    loading = false;
    Modified = false;
}

// LanguageFiles runs parallel to the combo box: entry i is the base name behind item i. Both are
// emptied and filled together, and sorting or inserting in only one of them would store the wrong
// language.
void TEnviramentOptionsForm::FillLanguages() {
    combox_Language->clear();
    LanguageFiles.clear();
    for (const TLanguageChoice& choice : ListLanguages(JoinPath(host.InstallDir(), "lang"))) {
        combox_Language->addItem(QString::fromStdString(choice.Name));
        LanguageFiles.push_back(choice.BaseName);
    }
    // Qt selects the first item when it is added to an empty combo box. Clearing that keeps an
    // unmatched language from turning into the first one in the list.
    combox_Language->setCurrentIndex(-1);
}

void TEnviramentOptionsForm::ApplyLanguage() {
    setWindowTitle(Text(69001, "Environment Options"));
    PageControl->setTabText(0, Text(69002, "General"));
    PageControl->setTabText(1, Text(69003, "Shortcuts"));
    PageControl->setTabText(2, Text(69004, "Build"));
    PageControl->setTabText(3, Text(69005, "Debug"));
    label_NewFileType->setText(Text(69006, "&New file type:"));
    chkbox_MultiApplication->setText(Text(69007, "Allow opening &multiply instance of application"));
    label_MaxRecentFiles->setText(Text(69008, "Max recent &files:"));
    label_MaxRecentProjects->setText(Text(69009, "Max recent &projects:"));
    group_AutoSave->setTitle(Text(69010, "Auto Save"));
    chkbox_AutoSave->setText(Text(69011, "&Enable automatic save file"));
    label_AutoSaveTime->setText(Text(69012, "&Time period of automatic saving file (in Minutes):"));
    radiobox_AutoSaveFile->setText(Text(69013, "Auto save &active file"));
    radiobox_AutoSaveAllFiles->setText(Text(69014, "Auto &save all opened files"));
    chkbox_BeepWhenDone->setText(Text(69015, "&Beep When Done"));
    chkbox_DisplayAllInfo->setText(Text(69016, "&Output all building messages"));
    label_Language->setText(Text(69017, "&Language:"));
    btn_Ok->setText(General(20101, "OK"));
    btn_Cancel->setText(General(20102, "Cancel"));
    btn_Apply->setText(General(20107, "Apply"));
    KeyAssignFrame->ApplyLanguage();
    DebugFrame->ApplyLanguage();
}

// Whatever set Modified between construction and showing does not count as an edit. The frames are
// not reset here, so changes they report still enable Apply.
void TEnviramentOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Modified = false;
    act_ApplyBtnUpdate();
}

// The common change handler of the General and Build pages, whichever control was touched. One
// flag is enough because act_ApplyBtnExecute stores both pages as a whole.
void TEnviramentOptionsForm::edit_NewFileTypeChange() {
    if (loading)
        return;
    Modified = true;
    act_ApplyBtnUpdate();
}

// The period and the choice of files make sense only with automatic saving on. Disabled controls
// keep their values and are still stored, so the old period is back when the box is checked again.
void TEnviramentOptionsForm::chkbox_AutoSaveClick() {
    const bool on = chkbox_AutoSave->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{label_AutoSaveTime, edit_AutoSaveTime, radiobox_AutoSaveFile,
                                                      radiobox_AutoSaveAllFiles})
        w->setEnabled(on);
    edit_NewFileTypeChange();
}

void TEnviramentOptionsForm::act_ApplyBtnUpdate() {
    btn_Apply->setEnabled(KeyAssignFrame->IsModified() || DebugFrame->IsModified() || Modified);
}

// Returns false only when the Debug page is refused, before the host or the key map has been
// touched. On success the keys are applied in any case, the other two parts only when their own
// condition holds.
bool TEnviramentOptionsForm::act_ApplyBtnExecute() {
    // The Debug page is checked first, so that a refused value applies nothing.
    TDebugOptionValues debug;
    const auto debugResult = DebugFrame->SaveOptions(debug);
    if (debugResult == TDebugFrame::TSaveResult::Refused) {
        // The page is brought to the front first, so that the field is visible when it gets the
        // focus. Its text is selected, and typing replaces it.
        PageControl->setCurrentWidget(tab_Debug);
        if (DebugFrame->RefusedField) {
            DebugFrame->RefusedField->setFocus();
            DebugFrame->RefusedField->selectAll();
        }
        return false;
    }
    // 1. The key map: the actions and every open editor at once.
    KeyAssignFrame->ApplyKeys();
    // 2. The debugger's options.
    if (debugResult == TDebugFrame::TSaveResult::Stored)
        host.SetDebugOptions(debug);
    // 3. The General and Build pages.
    if (Modified) {
        // Starting from the host's current values keeps whatever is not set below, such as
        // Language when nothing is selected.
        TEnvironmentValues v = host.Environment();
        v.NewFileType = edit_NewFileType->text().toStdString();
        v.AllowMultiplyInstance = chkbox_MultiApplication->isChecked();
        v.MaxRecentFiles = edit_MaxRecentFiles->value();
        v.MaxRecentProjects = edit_MaxRecentProjects->value();
        v.AutoSave = chkbox_AutoSave->isChecked();
        v.AutoSavePeriod = edit_AutoSaveTime->value();
        // Loading shows any type other than 0 as all files, and it is stored back as 1.
        v.AutoSaveType = radiobox_AutoSaveAllFiles->isChecked() ? 1 : 0;
        v.BeepWhenDone = chkbox_BeepWhenDone->isChecked();
        v.OutputAllBuild = chkbox_DisplayAllInfo->isChecked();
        // An index of -1 means that nothing is selected; the check also keeps a negative number
        // out of the cast.
        if (const int index = combox_Language->currentIndex(); index >= 0)
            v.Language = LanguageFiles[static_cast<size_t>(index)];
        host.SetEnvironment(v);
    }
    act_ApplyBtnUpdate();
    return true;
}

// A refused Debug value keeps the dialog open, with the field ready for correction.
void TEnviramentOptionsForm::btn_OkClick() {
    if (act_ApplyBtnExecute())
        accept();
}

// The form lives on the stack and is gone on return, so there is no result to collect: what was
// applied has already reached the host.
void ShowEnvironmentOptions(QWidget* owner, TEnvOptionsHost& host) {
    TEnviramentOptionsForm form(owner, host);
    if (TEnviramentOptionsForm::Run)
        TEnviramentOptionsForm::Run(form);
    else
        form.exec();
}
