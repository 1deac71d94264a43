/*
 * Builds a small dialog that asks for a line number and hands it back through LineNumber(). The
 * constructor creates and names the widgets, then runs FormCreate, which finds them by those names
 * and gives them the texts LanguageText returns. OK and Cancel only end the dialog; the number
 * stays in the spin box, where the caller can read it after an accept.
 */
#include "GotoLineForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "HelpButton.h"
#include "Language.h"

TGotoLineForm::TGotoLineForm(QWidget* owner, int lineCount, int currentLine) : QDialog(owner) {
    setObjectName("GotoLineForm");
    setWindowTitle("Go to Line");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("&Go to Line Number:", this);
    label->setObjectName("label_GotoLine");
    // Every line of the file is reachable, not only the first 32767.
    edit_LineNumber = new QSpinBox(this);
    edit_LineNumber->setObjectName("edit_LineNumber");
    // The range is set before the value: a spin box starts with 0 to 99 and would cut a caret line
    // of 250 to 99. A line count of 0 gives the range 1 to 1.
    edit_LineNumber->setRange(1, lineCount < 1 ? 1 : lineCount);
    edit_LineNumber->setValue(currentLine);
    edit_LineNumber->setWrapping(false);
    label->setBuddy(edit_LineNumber);
    row->addWidget(label);
    row->addWidget(edit_LineNumber, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btn_Ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btn_Cancel");
    HelpSpeedButton = MakeHelpButton(this, 36001);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addLayout(HelpButtonRow(HelpSpeedButton, buttons));
    FormCreate();
    edit_LineNumber->selectAll();
    edit_LineNumber->setFocus();
}

// Needs the object names set in the constructor; a name changed there must change here too, since
// the lookups count on finding each widget.
void TGotoLineForm::FormCreate() {
    setWindowTitle(QString::fromStdString(LanguageText("form_gotoline", 36001, windowTitle().toStdString())));
    auto* label = findChild<QLabel*>("label_GotoLine");
    label->setText(QString::fromStdString(LanguageText("form_gotoline", 36002, label->text().toStdString())));
    for (auto [name, id] : {std::pair{"btn_Ok", 20101}, std::pair{"btn_Cancel", 20102}}) {
        auto* b = findChild<QPushButton*>(name);
        b->setText(QString::fromStdString(LanguageText("cmd_general", id, b->text().toStdString())));
    }
}

int TGotoLineForm::LineNumber() const {
    return edit_LineNumber->value();
}
