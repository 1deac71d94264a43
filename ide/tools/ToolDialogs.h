#pragma once
// The dialogs that edit the user tools: Configure Tools (the list and the selected tool's settings, on a copy
// that Apply and OK hand back), New Tool (a new tool's name) and Macros (inserts a tool macro into a field).
// Their rules live in TUserListEditor; the widgets only show and forward.
#include <QDialog>
#include <QLineEdit>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "NameDialog.h"
#include "Tools.h"
#include "UserListForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;

class TNewToolForm : public TNameDialog {
    Q_OBJECT
public:
    explicit TNewToolForm(QWidget* owner);
};

// The tool macros as the Macros dialog lists them: the macro and its description's English text (language id
// 75004 + row).
struct TToolMacroRow {
    const char* Macro;
    const char* Description;
};
const std::array<TToolMacroRow, 16>& ToolMacroRows();

class TMacrosForm : public QDialog {
    Q_OBJECT
public:
    TMacrosForm(QWidget* owner, QLineEdit* target);

    // Inserts the selected row's macro at the target's caret (replacing its selection); focus back to the list.
    void btn_InsertClick();

    QLineEdit* Target = nullptr;
    QTreeWidget* ListView = nullptr;
    QPushButton* btn_Insert = nullptr;
    QPushButton* btn_Close = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TConfigureToolsForm : public TUserListForm<TTools> {
    Q_OBJECT
public:
    // list: the main window's tools, copied; apply: hands the copy back (Apply and OK); inUse: whether the main
    // window answers a shortcut already.
    TConfigureToolsForm(QWidget* owner, const TTools& list, std::function<void(const TTools&)> apply,
                        std::function<bool(int)> inUse);

    void Translate();
    void EnableFields(bool enable) override;
    void ClearFields() override;
    void btn_AddClick();
    void btn_BrowseClick();
    void btn_DirClick();
    void btn_MacrosClick();

    const TTools& Tools() const { return Editor.List; }
    TTool* CurrentTool() const { return Editor.CurrentEntry(); }

    // The dialogs it opens; tests replace them. AskName: New Tool (nothing on Cancel); ShowMacros: the Macros
    // dialog for the parameters field. The file and folder pickers go through the prompt service.
    std::function<std::optional<std::string>()> AskName;
    std::function<void(QLineEdit* target)> ShowMacros;

    QLabel* label_Tools = nullptr;
    QListWidget* listbox_Tools = nullptr;
    QLabel* label_Tool = nullptr;
    QLineEdit* edit_Tool = nullptr;
    QLabel* label_Program = nullptr;
    QLineEdit* edit_Program = nullptr;
    QPushButton* btn_Browse = nullptr;
    QLabel* label_Para = nullptr;
    QLineEdit* edit_Para = nullptr;
    QPushButton* btn_Macros = nullptr;
    QLabel* label_WorkDir = nullptr;
    QLineEdit* edit_WorkDir = nullptr;
    QPushButton* btn_Dir = nullptr;
    QGroupBox* group_Output = nullptr;
    QCheckBox* chkbox_CaptureOutput = nullptr;
    QRadioButton* radio_OutToMsgWnd = nullptr;
    QRadioButton* radio_OutToNewFile = nullptr;
    QRadioButton* radio_OutToActFile = nullptr;
    QGroupBox* group_Control = nullptr;
    QCheckBox* chkbox_SaveAllFiles = nullptr;
    QCheckBox* chkbox_SaveFile = nullptr;
    QCheckBox* chkbox_Pause = nullptr;
    QCheckBox* chkbox_Beep = nullptr;

private:
    void FillFields() override;
    void chkbox_CaptureOutputClick();
    QRadioButton* Radio(int mode) const;
    QCheckBox* ControlBox(int index) const;
};
