/*
 * Asks for a configuration name and closes as accepted only with one that passes CheckConfigName.
 * The caller sets Mode and ConfigFolder between construction and showing: showEvent picks the
 * title from Mode, and accept checks the name against ExistingNames and ConfigFolder. A refused
 * name leaves the dialog open for another try.
 */
#include "SaveConfigForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ConfigControls.h"
#include "ConfigNames.h"
#include "Language.h"

TSaveConfigForm* SaveConfigForm = nullptr;

TSaveConfigForm::TSaveConfigForm(QWidget* owner, std::vector<std::string> existingNames)
    : QDialog(owner), ExistingNames(std::move(existingNames)) {
    setObjectName("SaveConfigForm");
    setWindowTitle("Save Configuration As");
    label_Rename = new QLabel("Save Configuration:", this);
    label_OldFileName = new QLabel(this);
    label_OldFileName->setObjectName("label_OldFileName");
    QFont bold = label_OldFileName->font();
    bold.setBold(true);
    label_OldFileName->setFont(bold);
    label_Rename2 = new QLabel("&As:", this);
    edit_NewFileName = new QLineEdit(this);
    edit_NewFileName->setObjectName("edit_NewFileName");
    label_Rename2->setBuddy(edit_NewFileName);
    btn_OK = MakeButton(this, "btn_OK", "OK");
    btn_OK->setDefault(true);
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    auto* old = new QHBoxLayout;
    old->addWidget(label_Rename);
    old->addWidget(label_OldFileName, 1);
    auto* name = new QHBoxLayout;
    name->addWidget(label_Rename2);
    name->addWidget(edit_NewFileName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(old);
    layout->addLayout(name);
    layout->addLayout(buttons);
    // At least 360 wide, whatever the layout asks for; the height is the layout's own.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    // textChanged comes only with a change of the text, so accept tests for an empty name itself.
    connect(edit_NewFileName, &QLineEdit::textChanged, this,
            [this] { btn_OK->setEnabled(!edit_NewFileName->text().isEmpty()); });
    connect(btn_OK, &QPushButton::clicked, this, &TSaveConfigForm::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    UseGuiFont(this);
    TrLabel("form_saveconfig", 56002, label_Rename);
    TrLabel("form_saveconfig", 56003, label_Rename2);
    TrOkCancel(btn_OK, btn_Cancel);
    SaveConfigForm = this;
}

TSaveConfigForm::~TSaveConfigForm() {
    // A newer form may have taken the global over; its pointer must then survive.
    if (SaveConfigForm == this)
        SaveConfigForm = nullptr;
}

void TSaveConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Chosen here and not in the constructor, because Mode still has its initial 0 there.
    if (Mode < 2)
        setWindowTitle(Q(LanguageText("form_saveconfig", 56001, "Save Configuration As")));
    else if (Mode == 2)
        setWindowTitle(Q(LanguageText("form_saveconfig", 56004, "Save to Global")));
    edit_NewFileName->setFocus();
}

void TSaveConfigForm::accept() {
    const std::string name = S(edit_NewFileName->text());
    if (name.empty())
        return;
    // Zero lets the name pass; another result is the message id handed to ShowConfigNameMessage.
    const int refusal = CheckConfigName(name, ExistingNames, 76081, ConfigFolder);
    if (refusal) {
        ShowConfigNameMessage(refusal, name);
        edit_NewFileName->setFocus();
        return;
    }
    // The base method closes the dialog with the Accepted result.
    QDialog::accept();
}
