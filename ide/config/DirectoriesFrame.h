#pragma once
// The "Directories" page: the include, library and program folders of the configuration, and Auto-detect,
// which finds installations of its compiler and appends the folders below them that its patterns pick.
#include "ConfigControls.h"
#include "DirectoriesPageModel.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TConfigHost;

class TDirectoriesFrame : public TConfigModelPage<TDirectoriesPageModel> {
    Q_OBJECT
public:
    explicit TDirectoriesFrame(QWidget* parent = nullptr);

    // The settings store whose HKEY_LOCAL_MACHINE keys the <Reg> rules read.
    std::string SettingsStoreFile;

    QLabel* label_Directories = nullptr;
    QComboBox* combox_Directories = nullptr;
    QListWidget* listbox_Directories = nullptr;
    QToolButton* btn_Up = nullptr;
    QToolButton* btn_Down = nullptr;
    QPushButton* btn_AddNew = nullptr;
    QPushButton* btn_Remove = nullptr;
    QPushButton* btn_DeleteInvalid = nullptr;
    QPushButton* btn_AutoDetect = nullptr;

    void SetPaths(TBuilderPaths* inc, TBuilderPaths* lib, TBuilderPaths* exe, TBuilderAutoDetect* rules,
                  const std::string& builderType);
    void btn_AddNewClick();
    void btn_AutoDetectClick();

    void ApplyLanguage() override;
    void EnableControls(bool enable) override;
    void ClearControls() override;

private:
    void ShowItems();
};
