/*
 * Builds the dialog that asks what to search for and where, and keeps it open until its entries
 * can be used. The constructor creates the fields, connects them, fills them with the caller's
 * values and translates the captions last. The chosen scope and the regular expression box decide
 * which other fields are enabled. OK runs the checks in accept, which also compiles a regular
 * expression, and the caller then reads the fields, histories and pattern from the closed dialog.
 */
#include "FindInFilesForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "HelpButton.h"
#include "HelperfunctionsGui.h"
#include "HistoryField.h"
#include "Language.h"
#include "PromptService.h"
#include "SearchTextForm.h"
#include "SearchValues.h"

// Histories are not among the arguments; the caller sets them after construction and before
// showing the dialog. Scope is 0 for open files, 1 for the project and anything else for the
// folder.
TFindInFilesForm::TFindInFilesForm(QWidget* owner, const std::string& searchText, const std::string& fileTypes,
                                   int scope, bool projectOpen, const std::string& folder, bool wholeWords,
                                   bool caseSensitive, bool regularExpression, bool subFolders,
                                   const std::string& installDir)
    : QDialog(owner), installDir(installDir) {
    setObjectName("FindInFilesForm");
    setWindowTitle("Find In Files");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* labelText = new QLabel("Text to &find:", this);
    labelText->setObjectName("label_Text");
    cbSearchText = new THistoryField(this, "cbSearchText", "SearchEdit", true);
    cbSearchText->setMinimumWidth(260);
    // The buddy makes the label's shortcut letter move the focus to the edit field.
    labelText->setBuddy(cbSearchText->Edit());
    auto* hint = MakeHintButton(this, "btn_SearchHint");
    auto* labelType = new QLabel("File &types:", this);
    labelType->setObjectName("label_Type");
    cmbox_FileTypes = new THistoryField(this, "cmbox_FileTypes", "edit_FileTypes", false);
    labelType->setBuddy(cmbox_FileTypes->Edit());
    grid->addWidget(labelText, 0, 0);
    grid->addWidget(cbSearchText, 0, 1);
    grid->addWidget(hint, 0, 2);
    grid->addWidget(labelType, 1, 0);
    grid->addWidget(cmbox_FileTypes, 1, 1);
    layout->addLayout(grid);

    auto* where = new QGroupBox("Where to search", this);
    where->setObjectName("GroupBox");
    auto* whereLayout = new QGridLayout(where);
    rbtn_Search1 = new QRadioButton("Search all &opened files", where);
    rbtn_Search1->setObjectName("rbtn_Search1");
    rbtn_Search2 = new QRadioButton("Search all files of &project", where);
    rbtn_Search2->setObjectName("rbtn_Search2");
    rbtn_Search3 = new QRadioButton("Search in fol&der", where);
    rbtn_Search3->setObjectName("rbtn_Search3");
    // This row and the subfolder box belong to the folder scope alone, and ScopeChanged enables
    // them with it.
    cmbox_SearchFolder = new THistoryField(where, "cmbox_SearchFolder", "edit_SearchFolder", false);
    btn_Browse = new QPushButton("&...", where);
    btn_Browse->setObjectName("btn_Browse");
    ckbox_SubDir = new QCheckBox("Search &subdirectories", where);
    ckbox_SubDir->setObjectName("ckbox_SubDir");
    whereLayout->addWidget(rbtn_Search1, 0, 0, 1, 3);
    whereLayout->addWidget(rbtn_Search2, 1, 0, 1, 3);
    whereLayout->addWidget(rbtn_Search3, 2, 0);
    whereLayout->addWidget(cmbox_SearchFolder, 2, 1);
    whereLayout->addWidget(btn_Browse, 2, 2);
    whereLayout->addWidget(ckbox_SubDir, 3, 1);
    layout->addWidget(where);

    // Each call adds its box to the end of the layout, so the order of the calls is the order on
    // screen.
    auto box = [this, layout](const char* name, const char* caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    ckbox_RegExpr = box("ckbox_RegExpr", "&Regular Expression");
    ckbox_CaseSensitive = box("ckbox_CaseSensitive", "&Case sensitive");
    ckbox_WholeWordsOnly = box("ckbox_WholeWordsOnly", "&Whole words only");
    ckbox_Output = box("ckbox_Output", "Output to Tab &2");
    auto* buttons = MakeOkCancel(this, "btn_OK", "btn_Cancel");
    HelpSpeedButton = MakeHelpButton(this, 37001);
    layout->addLayout(HelpButtonRow(HelpSpeedButton, buttons));

    // Must come after ckbox_RegExpr is made, since the menu is handed that pointer.
    popmenu_SearchHint = AddHintMenu(hint, "popmenu_SearchHint", FindInFilesHintItems(), cbSearchText, ckbox_RegExpr);
    // The regular expression search takes no account of whole words, so the box is disabled for
    // it. It keeps its check mark, which the caller still reads and remembers.
    connect(ckbox_RegExpr, &QCheckBox::toggled, this, [this](bool on) { ckbox_WholeWordsOnly->setEnabled(!on); });
    // Changing the scope calls ScopeChanged twice, for the button that goes off and the one that
    // comes on; it only reads the current state, so the repeat does no harm.
    for (QRadioButton* b : {rbtn_Search1, rbtn_Search2, rbtn_Search3})
        connect(b, &QRadioButton::toggled, this, &TFindInFilesForm::ScopeChanged);
    connect(btn_Browse, &QPushButton::clicked, this, [this] {
        // No value means no folder was chosen, and the text stays as it was.
        if (std::optional<std::string> chosen = PromptService().BrowseForFolder(cmbox_SearchFolder->Text()))
            cmbox_SearchFolder->SetText(*chosen);
    });

    cbSearchText->SetText(searchText);
    cmbox_FileTypes->SetText(fileTypes);
    cmbox_SearchFolder->SetText(folder);
    // Without a project its scope cannot be chosen; a remembered one shows as the open files.
    rbtn_Search2->setEnabled(projectOpen);
    // Scope() then returns 0, so accepting the dialog replaces the remembered 1.
    if (!projectOpen && scope == 1)
        scope = 0;
    (scope == 0 ? rbtn_Search1 : scope == 1 ? rbtn_Search2 : rbtn_Search3)->setChecked(true);
    ScopeChanged();
    ckbox_WholeWordsOnly->setChecked(wholeWords);
    ckbox_CaseSensitive->setChecked(caseSensitive);
    ckbox_RegExpr->setChecked(regularExpression);
    // Set directly, because setChecked sends no toggled signal when the box already has that
    // state.
    ckbox_WholeWordsOnly->setEnabled(!regularExpression);
    ckbox_SubDir->setChecked(subFolders);
    // Comes last because it finds some of the widgets by name, so they must all exist.
    ApplyLanguage();
}

// A spontaneous event comes from the window system, for example when a minimized window is
// restored; the selection is then left as the user had it.
void TFindInFilesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // As the Search dialog: the last text selected, so that a word typed replaces it.
    if (!event->spontaneous())
        cbSearchText->Edit()->selectAll();
}

// Enables the folder field, its browse button and the subfolder box for the folder scope only.
// Their contents stay, so switching back brings them into use again.
void TFindInFilesForm::ScopeChanged() {
    const bool folder = rbtn_Search3->isChecked();
    cmbox_SearchFolder->setEnabled(folder);
    btn_Browse->setEnabled(folder);
    ckbox_SubDir->setEnabled(folder);
}

// The two labels, the group box and the OK and Cancel buttons have no member of their own and are
// looked up by object name. A name changed where the widget is made must be changed here too, or
// findChild returns null.
void TFindInFilesForm::ApplyLanguage() {
    auto tr = TranslateControl;
    setWindowTitle(QString::fromStdString(LanguageControlText("form_findinfiles", 37001, "Find In Files")));
    tr(findChild<QLabel*>("label_Text"), "form_findinfiles", 37002);
    tr(findChild<QLabel*>("label_Type"), "form_findinfiles", 37003);
    tr(findChild<QGroupBox*>("GroupBox"), "form_findinfiles", 37004);
    tr(rbtn_Search1, "form_findinfiles", 37005);
    tr(rbtn_Search2, "form_findinfiles", 37006);
    tr(rbtn_Search3, "form_findinfiles", 37007);
    tr(ckbox_SubDir, "form_findinfiles", 37008);
    tr(ckbox_RegExpr, "form_findinfiles", 37009);
    tr(ckbox_CaseSensitive, "form_findinfiles", 37010);
    tr(ckbox_WholeWordsOnly, "form_findinfiles", 37011);
    tr(ckbox_Output, "form_findinfiles", 37012);
    tr(findChild<QPushButton*>("btn_OK"), "cmd_general", 20101);
    tr(findChild<QPushButton*>("btn_Cancel"), "cmd_general", 20102);
}

void TFindInFilesForm::SetSearchHistory(const std::string& text) {
    cbSearchText->SetHistory(text);
}
void TFindInFilesForm::SetFileTypesHistory(const std::string& text) {
    cmbox_FileTypes->SetHistory(text);
}
void TFindInFilesForm::SetFolderHistory(const std::string& text) {
    cmbox_SearchFolder->SetHistory(text);
}
std::string TFindInFilesForm::GetSearchHistory() const {
    return cbSearchText->History();
}
std::string TFindInFilesForm::GetFileTypesHistory() const {
    return cmbox_FileTypes->History();
}
std::string TFindInFilesForm::GetFolderHistory() const {
    return cmbox_SearchFolder->History();
}

// Gives the number that the settings and the run use: 0 open files, 1 project files, 2 folder.
// Project files are reported only while that button is checked, and 2 is the answer when neither
// of the first two is.
int TFindInFilesForm::Scope() const {
    return rbtn_Search1->isChecked() ? 0 : rbtn_Search2->isChecked() ? 1 : 2;
}

// Checks the text, then the folder, then the regular expression, and stops at the first failure. A
// refusal shows its message and returns without calling QDialog::accept, which is what keeps the
// dialog open.
void TFindInFilesForm::accept() {
    auto refuse = [](const std::string& text) {
        PromptService().MessageBox(text, ApplicationTitle(), MB_OK | MB_ICONERROR);
    };
    const std::string text = cbSearchText->Text();
    if (text.empty())
        return refuse(LanguageText("msg_info", 76071, "No text to find, please input it."));
    // An empty folder matters only for scope 2; with scope 0 or 1 it passes.
    if (Scope() == 2 && cmbox_SearchFolder->Text().empty())
        return refuse(LanguageText("msg_info", 76072, "No folder specified, please fill it."));
    // Compiles with the current case setting and leaves the result in pattern for the caller. A
    // plain text skips this and leaves pattern untouched, which is fine because the run reads it
    // only for a regular expression.
    if (ckbox_RegExpr->isChecked()) {
        const std::string message =
            CompileSearchText(text, false, ckbox_CaseSensitive->isChecked(), installDir, pattern);
        if (!message.empty())
            return refuse(message);
    }
    // Reached only when all checks have passed, so a refused entry is never accepted into a field.
    // It must come before the dialog closes, as the caller reads texts and histories right after.
    cbSearchText->AcceptText();
    cmbox_FileTypes->AcceptText();
    cmbox_SearchFolder->AcceptText();
    QDialog::accept();
}
