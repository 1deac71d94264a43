#pragma once
// The "Others" page: the library, object and resource extensions and the build log of the configuration.
#include <functional>
#include <optional>
#include <string>

#include "ConfigControls.h"
#include "OthersPageModel.h"
#include "PromptService.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBuilderFile;

class TOthersFrame : public TConfigModelPage<TOthersPageModel> {
    Q_OBJECT
public:
    explicit TOthersFrame(QWidget* parent = nullptr);

    std::string LogFilter;
    // The save dialog of the log file's browse button (default: the platform's); empty when cancelled.
    static std::function<std::optional<std::string>(const TFileDialogRequest&)> SaveLogDialog;

    QGroupBox* group_Extensions = nullptr;
    QLabel* label_LibExt = nullptr;
    QLineEdit* edit_LibExt = nullptr;
    QLabel* label_ObjExt = nullptr;
    QLineEdit* edit_ObjExt = nullptr;
    QLabel* label_ResExt = nullptr;
    QLineEdit* edit_ResExt = nullptr;
    QGroupBox* group_BuildLog = nullptr;
    QCheckBox* chkbox_SaveBuildLog = nullptr;
    QLabel* label_BuildLogFile = nullptr;
    QLineEdit* edit_BuildLogFile = nullptr;
    QPushButton* btn_Browse = nullptr;
    QLabel* label_Hint = nullptr;

    void SetConfig(TBuilderFile* config);
    void btn_BrowseClick();

    void ApplyLanguage() override;
    void EnableControls(bool enable) override;
    void ClearControls() override;

private:
    void ShowValues();
    void ShowLogEnabled();
};
