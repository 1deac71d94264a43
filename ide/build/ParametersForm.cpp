/*
 * Asks for a parameter string and a host application in two edit boxes. The constructor builds the
 * controls with English captions, installs a default PickProgram and lets Translate replace the
 * captions. OK and Cancel only close the dialog with their result; the texts stay in the public
 * edit boxes, where the caller can read them.
 */
#include "ParametersForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "HelpButton.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "NameDialog.h"

TParametersForm::TParametersForm(QWidget* owner) : QDialog(owner) {
    setObjectName("ParametersForm");
    setWindowTitle("Parameters");
    label_Parameters = new QLabel("&Parameters:", this);
    edit_ParaString = new QLineEdit(this);
    edit_ParaString->setObjectName("edit_ParaString");
    label_Parameters->setBuddy(edit_ParaString);
    label_HostApp = new QLabel("&Host Application:", this);
    edit_HostApplication = new QLineEdit(this);
    edit_HostApplication->setObjectName("edit_HostApplication");
    label_HostApp->setBuddy(edit_HostApplication);
    btn_Browse = new QPushButton("&Browse...", this);
    btn_Browse->setObjectName("btn_Browse");
    btn_Ok = new QPushButton("OK", this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton("Cancel", this);
    btn_Cancel->setObjectName("btn_Cancel");
    HelpSpeedButton = MakeHelpButton(this, 35001);
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Browse, &QPushButton::clicked, this, [this] { btn_BrowseClick(); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(label_Parameters);
    column->addWidget(edit_ParaString);
    column->addWidget(label_HostApp);
    auto* host = new QHBoxLayout;
    host->addWidget(edit_HostApplication, 1);
    host->addWidget(btn_Browse);
    column->addLayout(host);
    QHBoxLayout* buttons = ButtonRow(btn_Ok, btn_Cancel);
    buttons->insertWidget(0, HelpSpeedButton);
    column->addLayout(buttons);
    resize(420, sizeHint().height());
    // The box is read when the picker runs, so browsing starts from the path entered so far. A
    // cancelled file dialog gives an empty name.
    PickProgram = [this] {
        return QFileDialog::getOpenFileName(this, QString(), edit_HostApplication->text()).toStdString();
    };
    Translate();
    UseGuiFont(this);
}

// Changes the title and captions only, so it can run again without touching what has been typed.
void TParametersForm::Translate() {
    setWindowTitle(UiText("form_parameters", 35001, "Parameters"));
    label_Parameters->setText(UiText("form_parameters", 35002, "&Parameters:"));
    label_HostApp->setText(UiText("form_parameters", 35003, "&Host Application:"));
    btn_Browse->setText(UiText("form_parameters", 35004, "&Browse..."));
    btn_Ok->setText(UiText("cmd_general", 20101, "OK"));
    btn_Cancel->setText(UiText("cmd_general", 20102, "Cancel"));
}

// An empty answer, or no picker at all, leaves the box as it was.
void TParametersForm::btn_BrowseClick() {
    const std::string picked = PickProgram ? PickProgram() : std::string();
    if (!picked.empty())
        edit_HostApplication->setText(QString::fromStdString(picked));
}

// The focus is set at each show, so a dialog shown again does not start on the control used last.
void TParametersForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_ParaString->setFocus();
}
