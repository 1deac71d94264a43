/*
 * Puts widgets on TNewConfigModel: the combo box chooses a template and OK hands the typed name to
 * the model's checks. The model is built in the initializer list, so its builder types are ready
 * when the combo box is filled. The first show chooses type 0, and the dialog closes with OK only
 * when the model accepts the name.
 */
#include "NewConfigForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ConfigControls.h"

TNewConfigForm* NewConfigForm = nullptr;

TNewConfigForm::TNewConfigForm(QWidget* owner, TConfigHost& host, bool saveFile,
                               std::vector<std::string> existingEntries)
    : QDialog(owner), Model(host, saveFile, std::move(existingEntries)) {
    setObjectName("NewConfigForm");
    setWindowTitle("New Configuration");
    label_BuilderType = new QLabel("&Builder Type:", this);
    combox_BuilderType = new QComboBox(this);
    combox_BuilderType->setObjectName("combox_BuilderType");
    label_BuilderType->setBuddy(combox_BuilderType);
    // Row i of the combo box must stay BuilderTypes[i], because the row number goes unchanged to
    // ChooseType as the template index.
    for (const std::string& type : Model.BuilderTypes)
        combox_BuilderType->addItem(Q(type));
    label_ConfigName = new QLabel("Configuration &Name:", this);
    edit_ConfigName = new QLineEdit(this);
    edit_ConfigName->setObjectName("edit_ConfigName");
    label_ConfigName->setBuddy(edit_ConfigName);
    btn_Ok = MakeButton(this, "btn_Ok", "OK");
    btn_Ok->setDefault(true);
    // The name box starts empty, and its textChanged handler enables OK as soon as it holds text.
    btn_Ok->setEnabled(false);
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    auto* grid = new QGridLayout;
    grid->addWidget(label_BuilderType, 0, 0);
    grid->addWidget(combox_BuilderType, 0, 1);
    grid->addWidget(label_ConfigName, 1, 0);
    grid->addWidget(edit_ConfigName, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    // activated fires only when the user picks an entry, so code that sets the index must call
    // ChooseType itself, as showEvent does.
    connect(combox_BuilderType, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Model.ChooseType(index); });
    connect(edit_ConfigName, &QLineEdit::textChanged, this,
            [this] { btn_Ok->setEnabled(!edit_ConfigName->text().isEmpty()); });
    connect(btn_Ok, &QPushButton::clicked, this, &TNewConfigForm::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    UseGuiFont(this);
    TrForm("form_newconfig", 57001, this);
    TrLabel("form_newconfig", 57002, label_BuilderType);
    TrLabel("form_newconfig", 57003, label_ConfigName);
    TrOkCancel(btn_Ok, btn_Cancel);
    NewConfigForm = this;
}

TNewConfigForm::~TNewConfigForm() {
    if (NewConfigForm == this)
        NewConfigForm = nullptr;
}

void TNewConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_ConfigName->setFocus();
    // The default type is chosen on the first show only; showing the dialog again keeps the user's
    // choice.
    if (shown)
        return;
    shown = true;
    if (combox_BuilderType->count() > 0) {
        combox_BuilderType->setCurrentIndex(0);
        Model.ChooseType(0);
    }
}

void TNewConfigForm::accept() {
    // On any nonzero result the model has already shown the message, so the dialog just stays open
    // with the focus back on the name.
    if (Model.Accept(S(edit_ConfigName->text())) != 0) {
        edit_ConfigName->setFocus();
        return;
    }
    QDialog::accept();
}
