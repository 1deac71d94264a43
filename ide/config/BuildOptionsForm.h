#pragma once
// The "Build Options" dialog: the global configurations of the installation's "config" folder, one shown at a
// time on the five option pages; switch, New, Save As, Remove, Debug/Release, and Apply, which writes the shown
// configuration and makes it the global one.
#include <functional>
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
class TConfigHost;
class TConfigPages;

class TBuildOptionsForm : public QDialog {
    Q_OBJECT
public:
    // configFile: the file of the configuration shown first.
    TBuildOptionsForm(QWidget* owner, TConfigHost& host, const std::string& configFile);
    ~TBuildOptionsForm() override;

    std::unique_ptr<TBuilderFile> Config;
    std::string ConfigFile;
    std::vector<std::string> ConfigFiles;
    bool Modified = false;

    QLabel* label_BuildConfig = nullptr;
    QComboBox* combox_BuildConfig = nullptr;
    QToolButton* btn_Function = nullptr;
    QPushButton* btn_SetDebug = nullptr;
    QTabWidget* PageControl = nullptr;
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

    bool LoadConfig(const std::string& path);
    void FillConfigList(const std::string& path);
    std::string GetConfigName() const;
    void ApplyLanguage();
    // What the dialog's entry list holds now.
    std::vector<std::string> Entries() const;

    void FormShow();
    void combox_BuildConfigChange();
    void menu_DebugReleaseClick();
    void menu_NewConfigClick();
    void menu_SaveConfigAsClick();
    void menu_RemoveConfigClick();
    void act_ApplyBtnUpdate();
    void act_ApplyBtnExecute();
    void btn_OkClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void AddEntryAndShow(const std::string& path, const std::string& name);
    TConfigHost& host;
    bool shown = false;
};

extern TBuildOptionsForm* BuildOptionsForm;
