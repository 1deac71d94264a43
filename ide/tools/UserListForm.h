#pragma once
// What the Configure Tools and Configure Help dialogs do alike around their list: the controls both have and
// their places (TUserListDialog), selecting an entry, the shortcut field, Delete, Up, Down and Apply, and adding
// an entry, over the dialog's TUserListEditor. Each dialog makes its own fields between the shared controls,
// names its list box, and fills, clears and enables its own fields.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Helperfunctions.h"
#include "PromptService.h"
#include "ShortcutEdit.h"
#include "UserListEditor.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;

class TUserListDialog : public QDialog {
public:
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Delete = nullptr;
    QPushButton* btn_Up = nullptr;
    QPushButton* btn_Down = nullptr;
    QLabel* label_Shortcut = nullptr;
    TShortcutEdit* edit_Shortcut = nullptr;
    QPushButton* btn_ClearShortcut = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QPushButton* btn_Apply = nullptr;
    QToolButton* HelpSpeedButton = nullptr;

protected:
    using QDialog::QDialog;

    // Each makes its controls in the order they are tabbed through. The list's label and box, with the names the
    // dialog gives them, then Add, Delete, Up and Down.
    std::pair<QLabel*, QListWidget*> MakeList(const char* labelName, const char* listName);
    // A label with its line edit, the label's buddy.
    std::pair<QLabel*, QLineEdit*> MakeField(const char* labelName, const char* editName);
    void MakeShortcutField();
    // OK, Cancel, Apply and the help button of the help context.
    void MakeDialogButtons(int helpContext);
    // The list with its buttons beside it; OK, Cancel and Apply under the dialog, the help button at the left.
    QHBoxLayout* ListRow(QListWidget* list);
    QHBoxLayout* DialogButtonRow();
    // The shortcut's label, field and Clear button as a row of the fields.
    void AddShortcutRow(QGridLayout* fields, int row);
    // Add, Delete, Up and Down are the ids from addId of the section; OK, Cancel and Apply the general ones.
    void TranslateButtons(const char* section, int addId);
};

template <typename TList> class TUserListForm : public TUserListDialog {
public:
    // The rules and the dialog's own copy of the list.
    TUserListEditor<TList> Editor;

    virtual void EnableFields(bool enable) = 0;
    virtual void ClearFields() = 0;

    void btn_DeleteClick() {
        const int deleted = Editor.Current;
        if (!Editor.Delete())
            return;
        {
            QSignalBlocker block(listBox);
            delete listBox->takeItem(deleted);
        }
        ClearFields();
        SelectItem(Editor.Current);
        if (Editor.GetCount() == 0)
            EnableFields(false);
        ShowApply();
    }
    void btn_UpClick() { Move(-1); }
    void btn_DownClick() { Move(1); }
    void btn_ApplyClick() {
        if (apply)
            apply(Editor.List);
        Editor.Applied();
        ShowApply();
    }

protected:
    TUserListForm(QWidget* owner, const TList& list, std::function<void(const TList&)> apply,
                  std::function<bool(int)> inUse)
        : TUserListDialog(owner), Editor(list, std::move(inUse)), apply(std::move(apply)) {}

    virtual void FillFields() = 0;

    // Takes the dialog's list box and name field, connects the controls every such dialog has, lists the entries
    // by the names shownName gives their stored ones and selects the first one; Apply starts off.
    template <typename TShownName> void ShowList(QListWidget* box, QLineEdit* nameField, TShownName shownName) {
        listBox = box;
        QObject::connect(box, &QListWidget::currentRowChanged, this, [this] { ListClick(); });
        QObject::connect(nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (filling || !Editor.SetName(text.toStdString()))
                return;
            listBox->item(Editor.Current)->setText(text);
            ShowApply();
        });
        QObject::connect(edit_Shortcut, &QLineEdit::textChanged, this, [this] { edit_ShortcutChange(); });
        QObject::connect(btn_ClearShortcut, &QPushButton::clicked, edit_Shortcut, &QLineEdit::clear);
        QObject::connect(btn_Delete, &QPushButton::clicked, this, [this] { btn_DeleteClick(); });
        QObject::connect(btn_Up, &QPushButton::clicked, this, [this] { btn_UpClick(); });
        QObject::connect(btn_Down, &QPushButton::clicked, this, [this] { btn_DownClick(); });
        QObject::connect(btn_Apply, &QPushButton::clicked, this, [this] { btn_ApplyClick(); });
        QObject::connect(btn_Ok, &QPushButton::clicked, this, [this] {
            btn_ApplyClick();
            accept();
        });
        QObject::connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
        for (int i = 0; i < Editor.GetCount(); ++i)
            box->addItem(QString::fromStdString(shownName(Editor.List.Get(i)->GetName())));
        SelectItem(0);
        if (Editor.GetCount() == 0)
            EnableFields(false);
        Editor.ApplyEnabled = false;
        ShowApply();
    }
    void ListClick() {
        Editor.Select(listBox->currentRow());
        if (Editor.CurrentEntry())
            FillFields();
    }
    void SelectItem(int index) {
        if (index < 0 || index >= listBox->count()) {
            listBox->setCurrentRow(-1);
            Editor.Select(-1);
            return;
        }
        if (listBox->currentRow() == index)
            ListClick();
        else
            listBox->setCurrentRow(index);
    }
    void ShowApply() { btn_Apply->setEnabled(Editor.ApplyEnabled); }
    // A field's change: store writes it into the selected entry, unless there is none or the fields are being
    // filled.
    template <typename TStore> void StoreField(TStore store) {
        auto* entry = Editor.CurrentEntry();
        if (filling || !entry)
            return;
        store(*entry);
        Editor.Changed();
        ShowApply();
    }
    // After the dialog appended an entry named name to Editor.List: it is listed and selected.
    void EntryAdded(const std::string& name) {
        Editor.Added();
        listBox->addItem(QString::fromStdString(name));
        EnableFields(true);
        SelectItem(Editor.GetCount() - 1);
        ShowApply();
    }
    void edit_ShortcutChange() {
        if (filling)
            return;
        switch (Editor.SetShortcutText(edit_Shortcut->text().toStdString())) {
        case TShortcutChange::Refused:
            ShowInfoMessage("This shortcut has been assigned to the other command.", 76061, MB_ICONERROR);
            filling = true;
            edit_Shortcut->setText(
                QString::fromStdString(ShortCutToText(static_cast<TShortCut>(Editor.CurrentEntry()->GetShortcut()))));
            filling = false;
            break;
        case TShortcutChange::Stored:
            ShowApply();
            break;
        case TShortcutChange::Nothing:
            break;
        }
    }

    // While the fields show the selected entry, their change handlers store nothing.
    bool filling = false;

private:
    void Move(int step) {
        const int from = Editor.Current;
        if (!(step < 0 ? Editor.MoveUp() : Editor.MoveDown()))
            return;
        QSignalBlocker block(listBox);
        listBox->insertItem(from + step, listBox->takeItem(from));
        listBox->setCurrentRow(Editor.Current);
        FillFields();
        ShowApply();
    }

    std::function<void(const TList&)> apply;
    QListWidget* listBox = nullptr;
};
