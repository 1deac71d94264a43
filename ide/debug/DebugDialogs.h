#pragma once
// The small modal dialogs of debugging: Add Watch and Change (a new value for a variable).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TAddWatchForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddWatchForm(QWidget* owner);

    QLineEdit* edit_Expression = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;
};

class TChangeForm : public QDialog {
    Q_OBJECT
public:
    explicit TChangeForm(QWidget* owner);

    QLabel* label_Name = nullptr;
    QLineEdit* edit_Value = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
};
