#pragma once
// The "Compiler Location" dialog: the installation folders Auto-detect found, all selected at first, and more
// added with "Locate Manually"; Auto-detect searches the selected ones after OK.
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TLocateCompilerForm : public QDialog {
    Q_OBJECT
public:
    TLocateCompilerForm(QWidget* owner, bool locateAtOnce, const std::vector<std::string>& dirs);
    ~TLocateCompilerForm() override;

    bool LocateAtOnce = false;

    QLabel* label_Dirs = nullptr;
    QListWidget* listbox_Dirs = nullptr;
    QPushButton* btn_Manual = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_ManualClick();
    // The selected folders, in list order.
    std::vector<std::string> SelectedDirs() const;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TLocateCompilerForm* LocateCompilerForm;
