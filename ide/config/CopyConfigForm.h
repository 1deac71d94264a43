#pragma once
// The "Copy Configuration from Global" dialog: the global configurations, and the name under which the chosen
// one joins the project (refused with a forbidden character or a name the project has).
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TCopyConfigForm : public QDialog {
    Q_OBJECT
public:
    TCopyConfigForm(QWidget* owner, std::string configFolder, std::vector<std::string> existingNames);
    ~TCopyConfigForm() override;

    std::vector<std::string> ConfigFiles;
    std::string ConfigFolder;
    std::vector<std::string> ExistingNames;
    std::string SelectedFile;

    QLabel* label_ExistedConfiguration = nullptr;
    QListWidget* list_Configurations = nullptr;
    QLineEdit* edit_NewName = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void list_ConfigurationsClick();
    void accept() override;
};

extern TCopyConfigForm* CopyConfigForm;
