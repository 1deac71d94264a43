#pragma once
// The "Directories" page: the include, library and program folders of the configuration, and Auto-detect,
// which finds installations of its compiler and appends the folders below them that its patterns pick.
#include <QWidget>

#include "ConfigControls.h"
#include "DirectoriesPageModel.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TConfigHost;

class TDirectoriesFrame : public QWidget, public TConfigPage {
    Q_OBJECT
public:
    explicit TDirectoriesFrame(QWidget* parent = nullptr);

    TDirectoriesPageModel Model;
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
    bool IsModified() const override { return Model.Modified; }
    void SetModified(bool modified) override { Model.Modified = modified; }

private:
    void ShowItems();
};
