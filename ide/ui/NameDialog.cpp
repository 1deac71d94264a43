/*
 * Builds the name field and the OK and Cancel row that dialogs asking for a name share.
 * AddNameRows must run before the dialog is shown, because showEvent uses the field it makes.
 */
#include "NameDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "HelperfunctionsGui.h"

QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    // The stretch takes the spare width and so pushes both buttons to the right.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void TNameDialog::AddNameRows(QVBoxLayout* column, const QString& caption) {
    label_Name = Named(new QLabel(caption, this), "label_Name");
    edit_Name = Named(new QLineEdit(this), "edit_Name");
    label_Name->setBuddy(edit_Name);
    btn_Ok = Named(new QPushButton(UiText("cmd_general", 20101, "OK"), this), "btn_Ok");
    btn_Ok->setDefault(true);
    // The field starts empty and textChanged comes only with a change, so the button's first state
    // is set here. A name filled in later by code enables it too.
    btn_Ok->setEnabled(false);
    btn_Cancel = Named(new QPushButton(UiText("cmd_general", 20102, "Cancel"), this), "btn_Cancel");
    connect(edit_Name, &QLineEdit::textChanged, this,
            [this](const QString& text) { btn_Ok->setEnabled(!text.isEmpty()); });
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(label_Name);
    column->addWidget(edit_Name);
    column->addLayout(ButtonRow(btn_Ok, btn_Cancel));
    resize(300, sizeHint().height());
    UseGuiFont(this);
}

void TNameDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done at each show, so a dialog opened again starts in the name field, not on the button used
    // last.
    edit_Name->setFocus();
}
