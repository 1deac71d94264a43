/*
 * Declares the page that ties the widgets of two tabs to a TCommandsPageModel. The model holds the
 * bound lists, the selection and the shown texts, while the page only displays them and forwards
 * edits.
 */
#pragma once
// The "Commands" page: the program, command line and extensions of each command and the pre- and post-action
// commands of each action of the configuration.
#include "CommandsPageModel.h"
#include "ConfigControls.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TCommandsFrame : public TConfigModelPage<TCommandsPageModel> {
    Q_OBJECT
public:
    explicit TCommandsFrame(QWidget* parent = nullptr);

    // The widgets are children of the page or of its tabs, so Qt deletes them with it; these
    // pointers own nothing.
    QTabWidget* Tabs = nullptr;
    QWidget* tab_Execution = nullptr;
    QWidget* tab_Commands = nullptr;
    QLabel* label_Actions = nullptr;
    QListWidget* listbox_Actions = nullptr;
    QLabel* label_PreAction = nullptr;
    QPlainTextEdit* memo_PreAction = nullptr;
    QLabel* label_PostAction = nullptr;
    QPlainTextEdit* memo_PostAction = nullptr;
    QCheckBox* chkbox_PostActionCondition = nullptr;
    QLabel* label_Commands = nullptr;
    QListWidget* listbox_Commands = nullptr;
    QLabel* label_ProgramFile = nullptr;
    QLineEdit* edit_ProgramFile = nullptr;
    QPushButton* btn_OpenProgram = nullptr;
    QLabel* label_CommandLine = nullptr;
    QPlainTextEdit* memo_CommandLine = nullptr;
    QLabel* label_FileExt = nullptr;
    QLineEdit* edit_FileExt = nullptr;

    // Shows the first command and the first action, if there are any.
    void SetCommands(TBuilderCommands* commands, TBuilderActions* actions);

    void ApplyLanguage() override;
    void EnableControls(bool enable) override;
    void ClearControls() override;

private:
    void ShowLists();
    void ShowCommand();
    void ShowAction();
    // The state last given to EnableControls, kept because the boxes are enabled afresh whenever
    // another command or action is shown.
    bool enabled = true;
};
