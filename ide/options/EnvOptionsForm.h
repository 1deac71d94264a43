#pragma once
// The "Environment Options" dialog: the General, Shortcuts, Build and Debug pages over copies of the main
// window's settings, its key map and the debugger's options. Apply and OK hand the changed pages back; Cancel
// hands back nothing (the keys the Shortcuts page took from user tools and help entries are saved at once).
#include "DebugFrame.h"
#include "EnvOptions.h"
#include "KeyAssignFrame.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// What the dialog reads from and hands back to the main window and its subsystems.
class TEnvOptionsHost {
public:
    virtual ~TEnvOptionsHost() = default;
    virtual std::string InstallDir() = 0;
    virtual TEnvironmentValues Environment() = 0;
    // The General and Build pages were applied: the values take effect (automatic saving at once).
    virtual void SetEnvironment(const TEnvironmentValues& values) = 0;
    // The debugger's options, read from the settings store first if this run has not read them yet.
    virtual TDebugOptionValues DebugOptions() = 0;
    virtual void SetDebugOptions(const TDebugOptionValues& values) = 0;
    // The key map (none when keys.dat was not loaded) and the number of its groups.
    virtual const std::vector<int32_t>* KeyMap() = 0;
    virtual int KeyGroupCount() = 0;
    virtual std::vector<TKeyCommandItem> FillCommandList(const std::vector<int32_t>& table) = 0;
    virtual std::optional<std::vector<int32_t>> LoadDefaultKeyMap() = 0;
    virtual void SetKeyMap(const std::vector<int32_t>& table) = 0;
    virtual int FindToolShortCut(int shortCut, std::string& name) = 0;
    virtual bool ClearToolShortCut(int kind, const std::string& name) = 0;
};

class TEnviramentOptionsForm : public QDialog {
public:
    TEnviramentOptionsForm(QWidget* owner, TEnvOptionsHost& host);

    // Runs the dialog modally (default exec()); a test may drive it instead.
    static std::function<int(TEnviramentOptionsForm&)> Run;

    void ApplyLanguage();
    // Applies the changed pages; false when the Debug page refused a value (then nothing was applied).
    bool act_ApplyBtnExecute();
    void act_ApplyBtnUpdate();
    void btn_OkClick();
    void chkbox_AutoSaveClick();
    void edit_NewFileTypeChange();

    bool Modified = false;
    // The base names of the offered languages, in combox_Language's order.
    std::vector<std::string> LanguageFiles;

    QTabWidget* PageControl;
    QWidget* tab_General;
    QLabel* label_NewFileType;
    QLineEdit* edit_NewFileType;
    QCheckBox* chkbox_MultiApplication;
    QLabel* label_MaxRecentFiles;
    QSpinBox* edit_MaxRecentFiles; // the edit with its up-down
    QLabel* label_MaxRecentProjects;
    QSpinBox* edit_MaxRecentProjects;
    QGroupBox* group_AutoSave;
    QCheckBox* chkbox_AutoSave;
    QLabel* label_AutoSaveTime;
    QSpinBox* edit_AutoSaveTime;
    QRadioButton* radiobox_AutoSaveFile;
    QRadioButton* radiobox_AutoSaveAllFiles;
    QLabel* label_Language;
    QComboBox* combox_Language;
    QWidget* tab_Shortcuts;
    TKeyAssignFrame* KeyAssignFrame;
    QWidget* tab_Build;
    QCheckBox* chkbox_BeepWhenDone;
    QCheckBox* chkbox_DisplayAllInfo;
    QWidget* tab_Debug;
    TDebugFrame* DebugFrame;
    QPushButton* btn_Ok;
    QPushButton* btn_Cancel;
    QPushButton* btn_Apply;
    QToolButton* HelpSpeedButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadControls();
    void FillLanguages();

    TEnvOptionsHost& host;
    bool loading = false;
};

// The command "Environment Options...": the dialog over the host, modal.
void ShowEnvironmentOptions(QWidget* owner, TEnvOptionsHost& host);
