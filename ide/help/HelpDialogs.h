#pragma once
// The dialogs that edit the user's help entries: Configure Help (the list and the selected entry, on a copy that
// Apply and OK hand back) and New Help (a new entry's type and name). They follow the tool dialogs' rules
// (TUserListEditor) and share their shortcut field.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "Help.h"
#include "NameDialog.h"
#include "ToolDialogs.h"
#include "UserListForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The file picker of a help entry's target: compiled HTML help for type 1, Windows Help for any other type.
// True and file set on OK.
bool BrowseHelpFile(int type, std::string& file);

class TNewHelpForm : public TNameDialog {
    Q_OBJECT
public:
    explicit TNewHelpForm(QWidget* owner);

    QLabel* label_Type = nullptr;
    QComboBox* combox_Type = nullptr;
};

class TConfigHelpForm : public TUserListForm<THelps> {
    Q_OBJECT
public:
    // list: the main window's help entries, copied; apply: hands the copy back (Apply and OK); inUse: whether
    // the main window answers a shortcut already.
    TConfigHelpForm(QWidget* owner, const THelps& list, std::function<void(const THelps&)> apply,
                    std::function<bool(int)> inUse);

    void Translate();
    void EnableFields(bool enable) override;
    void ClearFields() override;
    void btn_AddClick();
    void btn_BrowseClick();

    const THelps& Helps() const { return Editor.List; }
    THelp* CurrentHelp() const { return Editor.CurrentEntry(); }

    // New Help: the entered name and the chosen type, nothing on Cancel; tests replace it.
    struct TNewHelp {
        std::string Name;
        int Type = 0;
    };
    std::function<std::optional<TNewHelp>()> AskNew;

    QLabel* label_Helps = nullptr;
    QListWidget* listbox_Helps = nullptr;
    QLabel* label_Name = nullptr;
    QLineEdit* edit_Name = nullptr;
    QLabel* label_Type = nullptr;
    QComboBox* combox_Type = nullptr;
    QLabel* label_File = nullptr;
    QLineEdit* edit_File = nullptr;
    QPushButton* btn_Browse = nullptr;

private:
    void FillFields() override;
};
