#pragma once
// The "New Configuration" dialog: a builder type (a compiler template of the data folder) and a name; with the
// save flag OK writes the new configuration as config/<name>.cfg.
#include <string>
#include <vector>

#include <QDialog>

#include "NewConfigModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TNewConfigForm : public QDialog {
    Q_OBJECT
public:
    TNewConfigForm(QWidget* owner, TConfigHost& host, bool saveFile, std::vector<std::string> existingEntries);
    ~TNewConfigForm() override;

    TNewConfigModel Model;

    QLabel* label_BuilderType = nullptr;
    QComboBox* combox_BuilderType = nullptr;
    QLabel* label_ConfigName = nullptr;
    QLineEdit* edit_ConfigName = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    // The chosen template carrying the new name (after OK); owned by the dialog.
    TBuilderFile* GetBuilderFile() const { return Model.GetBuilderFile(); }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown = false;
};

extern TNewConfigForm* NewConfigForm;
