#pragma once
// What the Build Options and Project Settings dialogs share: the configuration box with its function menu and
// Debug/Release button above the option pages, OK, Cancel, Apply and Help below, and Apply following the marks.
#include <memory>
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

    virtual void FormShow() = 0;
    virtual void combox_BuildConfigChange() = 0;
    virtual void menu_DebugReleaseClick() = 0;
    virtual void menu_NewConfigClick() = 0;
    virtual void menu_SaveConfigAsClick() = 0;
    virtual void menu_RemoveConfigClick() = 0;
    virtual void act_ApplyBtnExecute() = 0;

protected:
    TConfigDialog(QWidget* owner, const char* name, const char* caption, const char* setDebugText,
                  const char* applyText, int helpContext);
    void showEvent(QShowEvent* event) override;

private:
    bool shown = false;
};
