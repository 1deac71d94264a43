#pragma once
// The Parameters dialog: the arguments of the program a global configuration runs, and the host application that
// runs a library built with it.
#include <functional>
#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TParametersForm : public QDialog {
    Q_OBJECT
public:
    explicit TParametersForm(QWidget* owner);

    void Translate();
    // Browse: asks for a program (empty when cancelled) and puts it into the host application box.
    void btn_BrowseClick();

    QLineEdit* edit_ParaString = nullptr;
    QLineEdit* edit_HostApplication = nullptr;
    QPushButton* btn_Browse = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QToolButton* HelpSpeedButton = nullptr;
    // The program picker; by default the file-open dialog offering every file (programs carry no extension).
    std::function<std::string()> PickProgram;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label_Parameters = nullptr;
    QLabel* label_HostApp = nullptr;
};
