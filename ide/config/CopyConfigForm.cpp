/*
 * Lets the user pick one of the configurations found in a folder and give it a name for the
 * project. Choosing a row proposes that configuration's name and remembers its file in
 * SelectedFile; accept then checks the name as it stands in the edit field. The dialog copies
 * nothing itself: after an accepted run the caller reads SelectedFile and the edit field. The
 * global CopyConfigForm points to the dialog built last until that one is destroyed.
 */
#include "CopyConfigForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ConfigControls.h"
#include "ConfigNames.h"
#include "Helperfunctions.h"

TCopyConfigForm* CopyConfigForm = nullptr;

TCopyConfigForm::TCopyConfigForm(QWidget* owner, std::string configFolder, std::vector<std::string> existingNames)
    : QDialog(owner), ConfigFolder(std::move(configFolder)), ExistingNames(std::move(existingNames)) {
    setObjectName("CopyConfigForm");
    setWindowTitle("Copy Configuration from Global");
    label_ExistedConfiguration = new QLabel("Global &Configurations:", this);
    list_Configurations = new QListWidget(this);
    list_Configurations->setObjectName("list_Configurations");
    list_Configurations->setItemDelegate(new TConfigEntryDelegate(list_Configurations, 0.5));
    label_ExistedConfiguration->setBuddy(list_Configurations);
    edit_NewName = new QLineEdit(this);
    edit_NewName->setObjectName("edit_NewName");
    btn_OK = MakeButton(this, "btn_OK", "OK");
    btn_OK->setDefault(true);
    // The textChanged handler below enables OK as soon as the edit field holds text.
    btn_OK->setEnabled(false);
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_ExistedConfiguration);
    layout->addWidget(list_Configurations, 1);
    layout->addWidget(edit_NewName);
    layout->addLayout(buttons);
    resize(380, 300);

    connect(edit_NewName, &QLineEdit::textChanged, this,
            [this] { btn_OK->setEnabled(!edit_NewName->text().isEmpty()); });
    connect(list_Configurations, &QListWidget::currentRowChanged, this, [this] { list_ConfigurationsClick(); });
    connect(list_Configurations, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(btn_OK, &QPushButton::clicked, this, &TCopyConfigForm::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    std::vector<std::string> display;
    // Both lists are filled by one scan, and the row of an entry in display serves as the index
    // into ConfigFiles.
    ScanConfigFiles(display, ConfigFiles, ConfigFolder, false);
    for (const std::string& entry : display)
        list_Configurations->addItem(Q(entry));
    // Comes after the connects and the scan on purpose: the row change runs
    // list_ConfigurationsClick, which needs ConfigFiles, and its setText in turn enables OK.
    if (!display.empty())
        list_Configurations->setCurrentRow(0);
    UseGuiFont(this);
    TrForm("form_copyglobal", 62001, this);
    TrLabel("form_copyglobal", 62002, label_ExistedConfiguration);
    TrOkCancel(btn_OK, btn_Cancel);
    list_Configurations->setFocus();
    CopyConfigForm = this;
}

TCopyConfigForm::~TCopyConfigForm() {
    // A dialog built later may have taken over the pointer, which then has to stay.
    if (CopyConfigForm == this)
        CopyConfigForm = nullptr;
}

// Choosing another row overwrites a name typed by hand, while typing a name leaves SelectedFile as
// it is. With no current row (-1) both stay unchanged.
void TCopyConfigForm::list_ConfigurationsClick() {
    const int row = list_Configurations->currentRow();
    if (row < 0 || row >= static_cast<int>(ConfigFiles.size()))
        return;
    edit_NewName->setText(Q(ConfigNameOfEntry(S(list_Configurations->item(row)->text()))));
    SelectedFile = ConfigFiles[row];
}

// A double click in the list arrives here too, past the OK button, so the empty name is tested
// again. A refused name leaves the dialog open with the focus in the edit field. No folder is
// passed to CheckConfigName, so only ExistingNames decides whether the name is in use.
void TCopyConfigForm::accept() {
    const std::string name = S(edit_NewName->text());
    if (name.empty())
        return;
    const int refusal = CheckConfigName(name, ExistingNames, 76063);
    if (refusal) {
        ShowConfigNameMessage(refusal, name);
        edit_NewName->setFocus();
        return;
    }
    QDialog::accept();
}
