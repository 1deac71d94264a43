#pragma once
// The "Save Configuration As" dialog (also "Save to Global"): asks for a configuration name and refuses a name
// with a forbidden character, a name of the caller's list, or the name of a file the folder holds already.
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TSaveConfigForm : public QDialog {
    Q_OBJECT
public:
    TSaveConfigForm(QWidget* owner, std::vector<std::string> existingNames);
    ~TSaveConfigForm() override;

    int Mode = 0; // 2: Save to Global; below 2: Save Configuration As
    std::vector<std::string> ExistingNames;
    // Where the caller writes; a name whose .cfg file exists there is refused too.
    std::string ConfigFolder;

    QLabel* label_Rename = nullptr;
    QLabel* label_OldFileName = nullptr;
    QLabel* label_Rename2 = nullptr;
    QLineEdit* edit_NewFileName = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TSaveConfigForm* SaveConfigForm;
