#pragma once
// A dialog that asks for a name (New Tool, New Help): the name's label and edit below whatever the dialog puts
// above them, then OK (the default, enabled only while there is a name; blanks are a name) and Cancel, which
// closes the dialog. The edit has the focus when the dialog shows.
#include <QDialog>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A dialog's row of buttons, aligned right.
QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel);

class TNameDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* label_Name = nullptr;
    QLineEdit* edit_Name = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    using QDialog::QDialog;
    // Adds the name's label (caption) and edit and the buttons at the end of column, then sizes the dialog and
    // gives it the interface font.
    void AddNameRows(QVBoxLayout* column, const QString& caption);
    void showEvent(QShowEvent* event) override;
};
