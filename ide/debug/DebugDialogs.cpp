/*
 * Builds the widgets of two small dialogs with one line of input each. The constructors only lay
 * out the controls and wire the buttons: OK ends in accept, Cancel in reject, and the entered text
 * is neither read nor checked here. Whoever opens a dialog fills the public fields before showing
 * it and reads the edit back once it was accepted.
 */
#include "DebugDialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "HelperfunctionsGui.h"
#include "Language.h"
#include "NameDialog.h"

TAddWatchForm::TAddWatchForm(QWidget* owner) : QDialog(owner) {
    setObjectName("AddWatchForm");
    setWindowTitle(UiText("form_addwatch", 39001, "Add Watch"));
    auto* label = new QLabel(UiText("form_addwatch", 39002, "&Expression:"), this);
    edit_Expression = new QLineEdit(this);
    edit_Expression->setObjectName("edit_Expression");
    // The buddy gives the & in the label its effect: with the default text, Alt+E moves the focus
    // to the edit.
    label->setBuddy(edit_Expression);
    btn_OK = new QPushButton(UiText("cmd_general", 20101, "OK"), this);
    btn_OK->setObjectName("btn_OK");
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(UiText("cmd_general", 20102, "Cancel"), this);
    btn_Cancel->setObjectName("btn_Cancel");
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(edit_Expression);
    column->addLayout(ButtonRow(btn_OK, btn_Cancel));
    // Asked for after the layout is filled, so that the height fits the contents; only the
    // starting width is fixed.
    resize(320, sizeHint().height());
    UseGuiFont(this);
}

TChangeForm::TChangeForm(QWidget* owner) : QDialog(owner) {
    setObjectName("ChangeForm");
    setWindowTitle(UiText("form_change", 40001, "Change"));
    // Gets no text here; the opener has to set what is being changed.
    label_Name = new QLabel(this);
    label_Name->setObjectName("label_Name");
    edit_Value = new QLineEdit(this);
    edit_Value->setObjectName("edit_Value");
    btn_Ok = new QPushButton(UiText("form_change", 40002, "OK"), this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(UiText("cmd_general", 20102, "Cancel"), this);
    btn_Cancel->setObjectName("btn_Cancel");
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label_Name);
    column->addWidget(edit_Value);
    column->addLayout(ButtonRow(btn_Ok, btn_Cancel));
    resize(320, sizeHint().height());
    UseGuiFont(this);
}
