#pragma once
// The "Project Settings" dialog: the build configurations the current project keeps, one shown at a time on
// a General page (target and run settings) and the five option pages; switch, New, Save As, Remove,
// Debug/Release, Copy from Global, Save to Global, and Apply, which puts the shown configuration into the
// project and makes it the project's default.
#include <string>
#include <vector>

#include "ConfigDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TConfigHost;
class TProject;

class TProjectSettingsForm : public TConfigDialog {
    Q_OBJECT
public:
    TProjectSettingsForm(QWidget* owner, TConfigHost& host, TProject& project);
    ~TProjectSettingsForm() override;

    QWidget* tab_General = nullptr;
    QAction* menu_CopyfromGlobal = nullptr;
    QAction* menu_SavetoGlobal = nullptr;

    QLabel* label_ProjectType = nullptr;
    QComboBox* combox_ProjectType = nullptr;
    QGroupBox* group_Outputs = nullptr;
    QLabel* label_TargetName = nullptr;
    QLineEdit* edit_TargetName = nullptr;
    QLabel* label_TargetType = nullptr;
    QLineEdit* edit_TargetType = nullptr;
    QLabel* label_TargetDir = nullptr;
    QLineEdit* edit_TargetDir = nullptr;
    QToolButton* btn_Dir1 = nullptr;
    QLabel* label_InterimDir = nullptr;
    QLineEdit* edit_InterimDir = nullptr;
    QToolButton* btn_Dir2 = nullptr;
    QGroupBox* group_Parameters = nullptr;
    QLabel* label_Parameters = nullptr;
    QLineEdit* edit_Parameters = nullptr;
    QPushButton* btn_CopyGlobal = nullptr;
    QLabel* label_HostApp = nullptr;
    QLineEdit* edit_HostApp = nullptr;
    QPushButton* btn_Dir3 = nullptr;

    void LoadConfig(const TBuilderFile* source);
    void ShowConfig();
    void FillConfigList();
    void FillGeneralPage();
    void ClearGeneralPage();
    void EnableGeneralPage(bool enable);
    void ApplyLanguage();

    void FormShow() override;
    void combox_BuildConfigChange() override;
    void menu_NewConfigClick() override;
    void menu_SaveConfigAsClick() override;
    void menu_RemoveConfigClick() override;
    void menu_CopyfromGlobalClick();
    void menu_SavetoGlobalClick();
    void act_ApplyBtnExecute() override;
    void edit_TargetNameChange();
    // The six boxes of the General page store their text into Config.
    void StoreGeneralBox(QLineEdit* box);
    // The folder picker for a folder box; "" when cancelled.
    std::string BrowseFolder(const std::string& start);

protected:
    void MarkShownMode() override;

private:
    // Adds config to the project and shows it; a refused one is freed and reported.
    void AddAndShow(std::unique_ptr<TBuilderFile> config);
    std::string ProjectDir() const;
    TConfigHost& host;
    TProject& project;
};

extern TProjectSettingsForm* ProjectSettingsForm;
