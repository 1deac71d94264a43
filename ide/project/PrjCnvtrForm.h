#pragma once
// The "Project Conversion" dialog: lists the project converters installed in InstallDir's "data" folder (their
// ".pct" descriptors), lets the user pick one and a foreign project file, runs the converter's plug-in for one
// call of its Convert export and offers to open what it wrote.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// One listed descriptor.
struct TPrjCnvtInfo {
    std::string Name;
    std::string Description;
    std::string PluginPath; // InstallDir/data/<cnvt>
    std::string Filter;     // the open dialog's filter, description|pattern|...
    std::string BuilderName;
};

class TPrjCnvtrForm : public QDialog {
    Q_OBJECT
public:
    // The descriptors are read at once, from installDir's "data" folder.
    TPrjCnvtrForm(QWidget* owner, const std::string& installDir);
    ~TPrjCnvtrForm() override;

    // The listed converters; entry i belongs to item i of combox_PrjType.
    std::vector<std::unique_ptr<TPrjCnvtInfo>> Converters;
    // What the converter wrote after a successful conversion, made absolute.
    std::string ResultPath;
    // The button chosen in the question after a successful conversion (IDOK, IDCANCEL).
    int OpenAnswer = 0;
    // The installation folder the descriptors and plug-ins are found in.
    std::string InstallDir;
    // Where Browse starts while the File Name names no existing folder: the folder the project dialogs use.
    std::string BrowseFolder;

    void FormCreate();
    void TranslateTexts();
    void btn_BrowseClick();
    void btn_OkClick();

    QLabel* label_Hint = nullptr;
    QLabel* label_PrjType = nullptr;
    QComboBox* combox_PrjType = nullptr;
    QLabel* label_FileName = nullptr;
    QLineEdit* edit_FileName = nullptr;
    QPushButton* btn_Browse = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QToolButton* HelpSpeedButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TPrjCnvtInfo* SelectedConverter() const;
};

// The Project Converter command: shows the dialog modally over owner and returns the converted file when the
// user wants it opened. browseFolder is where Browse starts (BrowseFolder).
std::optional<std::string> ExecuteProjectConverter(QWidget* owner, const std::string& installDir,
                                                   const std::string& browseFolder);
