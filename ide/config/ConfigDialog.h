#pragma once
// What the Build Options and Project Settings dialogs share: the configuration box with its function menu and
// Debug/Release button above the option pages, OK, Cancel, Apply and Help below, Apply following the marks, and
// the steps both take on their entries (Debug/Release, adding, naming a copy, removing).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TBuilderFile;
class TConfigPages;
class TSaveConfigForm;

class TConfigDialog : public QDialog {
public:
    ~TConfigDialog() override;

    std::unique_ptr<TBuilderFile> Config;
    bool Modified = false;

    QLabel* label_BuildConfig = nullptr;
    QComboBox* combox_BuildConfig = nullptr;
    QToolButton* btn_Function = nullptr;
    QPushButton* btn_SetDebug = nullptr;
    QTabWidget* PageControl = nullptr;
    // Made by the dialog after any pages of its own, so those come first.
    std::unique_ptr<TConfigPages> Pages;
    QMenu* PopupMenu = nullptr;
    QAction* menu_DebugRelease = nullptr;
    QAction* menu_NewConfig = nullptr;
    QAction* menu_SaveConfigAs = nullptr;
    QAction* menu_RemoveConfig = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QPushButton* btn_Apply = nullptr;
    QToolButton* HelpSpeedButton = nullptr;

    // What the dialog's entry list holds now.
    std::vector<std::string> Entries() const;
    void act_ApplyBtnUpdate();
    // Applies what is marked; a failed write keeps the dialog open with the edits.
    void btn_OkClick();

    // Switches the shown configuration between Debug and Release and marks the mode in its entry.
    void menu_DebugReleaseClick();

    virtual void FormShow() = 0;
    virtual void combox_BuildConfigChange() = 0;
    virtual void menu_NewConfigClick() = 0;
    virtual void menu_SaveConfigAsClick() = 0;
    virtual void menu_RemoveConfigClick() = 0;
    virtual void act_ApplyBtnExecute() = 0;

protected:
    TConfigDialog(QWidget* owner, const char* name, const char* caption, const char* setDebugText,
                  const char* applyText, int helpContext);
    void showEvent(QShowEvent* event) override;

    // Lists the entries again, the shown configuration's marked with its build mode.
    virtual void MarkShownMode() = 0;
    // The function menu's items, OK, Cancel, Apply and the option pages, in the language in force.
    void ApplySharedLanguage();
    // After an Apply, or on showing: nothing is marked as changed.
    void MarkApplied();
    // Adds an entry at the end of the list and shows its configuration.
    void ShowAddedEntry(const std::string& name);
    // A new configuration: its Directories page, filled by Auto-detect.
    void AutoDetectFolders();
    // Asks whether the shown configuration is to be removed.
    bool ConfirmRemoveConfig() const;
    // The shown entry leaves the list, which then shows its first entry, if any.
    void RemoveShownEntry();
    // Runs form with the shown configuration's name as the old and the proposed new one; the entered name,
    // nothing on Cancel.
    std::optional<std::string> AskConfigName(TSaveConfigForm& form);

private:
    bool shown = false;
};
