/*
 * Builds the controls that the list dialogs share, in two phases. The Make functions create the
 * widgets as children of the dialog and store the shared ones in its members; the row functions
 * then place those members in layouts, and TranslateButtons sets their texts. The row functions
 * and TranslateButtons use the members unchecked, so the matching Make call has to come first.
 */
#include "UserListForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "HelpButton.h"
#include "HelperfunctionsGui.h"

std::pair<QLabel*, QListWidget*> TUserListDialog::MakeList(const char* labelName, const char* listName) {
    auto* label = Named(new QLabel(this), labelName);
    auto* list = Named(new QListWidget(this), listName);
    // As the label's buddy, the list gets the focus when the label's mnemonic key is pressed.
    label->setBuddy(list);
    btn_Add = Named(new QPushButton(this), "btn_Add");
    btn_Delete = Named(new QPushButton(this), "btn_Delete");
    btn_Up = Named(new QPushButton(this), "btn_Up");
    btn_Down = Named(new QPushButton(this), "btn_Down");
    return {label, list};
}

std::pair<QLabel*, QLineEdit*> TUserListDialog::MakeField(const char* labelName, const char* editName) {
    auto* label = Named(new QLabel(this), labelName);
    auto* edit = Named(new QLineEdit(this), editName);
    label->setBuddy(edit);
    return {label, edit};
}

void TUserListDialog::MakeShortcutField() {
    label_Shortcut = Named(new QLabel(this), "label_Shortcut");
    edit_Shortcut = Named(new TShortcutEdit(this), "edit_Shortcut");
    label_Shortcut->setBuddy(edit_Shortcut);
    btn_ClearShortcut = Named(new QPushButton(this), "btn_ClearShortcut");
}

void TUserListDialog::MakeDialogButtons(int helpContext) {
    btn_Ok = Named(new QPushButton(this), "btn_Ok");
    // Enter presses OK unless another auto-default button has the focus.
    btn_Ok->setDefault(true);
    btn_Cancel = Named(new QPushButton(this), "btn_Cancel");
    btn_Apply = Named(new QPushButton(this), "btn_Apply");
    HelpSpeedButton = MakeHelpButton(this, helpContext);
}

// Needs the four buttons from MakeList. The returned row has no parent yet: the caller must add it
// to a layout of the dialog.
QHBoxLayout* TUserListDialog::ListRow(QListWidget* list) {
    auto* listButtons = new QVBoxLayout;
    for (QPushButton* b : {btn_Add, btn_Delete, btn_Up, btn_Down})
        listButtons->addWidget(b);
    // The stretch takes the spare height, so the buttons stay together at the top.
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list, 1);
    listRow->addLayout(listButtons);
    return listRow;
}

QHBoxLayout* TUserListDialog::DialogButtonRow() {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(HelpSpeedButton);
    // The stretch pushes OK, Cancel and Apply to the right, away from the help button.
    bottom->addStretch(1);
    for (QPushButton* b : {btn_Ok, btn_Cancel, btn_Apply})
        bottom->addWidget(b);
    return bottom;
}

void TUserListDialog::AddShortcutRow(QGridLayout* fields, int row) {
    fields->addWidget(label_Shortcut, row, 0);
    fields->addWidget(edit_Shortcut, row, 1);
    fields->addWidget(btn_ClearShortcut, row, 2);
}

// The section must hold four consecutive ids in this order: with addId 100, Delete is 101, Up 102
// and Down 103. The English texts are passed along with the ids.
void TUserListDialog::TranslateButtons(const char* section, int addId) {
    btn_Add->setText(UiText(section, addId, "A&dd"));
    btn_Delete->setText(UiText(section, addId + 1, "D&elete"));
    btn_Up->setText(UiText(section, addId + 2, "&Up"));
    btn_Down->setText(UiText(section, addId + 3, "Do&wn"));
    btn_Ok->setText(UiText("cmd_general", 20101, "OK"));
    btn_Cancel->setText(UiText("cmd_general", 20102, "Cancel"));
    btn_Apply->setText(UiText("cmd_general", 20107, "&Apply"));
}
