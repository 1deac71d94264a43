#pragma once
// The "Go to Line" dialog: a line number from 1 to the editor's line count, starting at the caret line.
#include <QDialog>

class QSpinBox;
class QToolButton;

class TGotoLineForm : public QDialog {
    Q_OBJECT
public:
    TGotoLineForm(QWidget* owner, int lineCount, int currentLine);

    int LineNumber() const;
    QSpinBox* edit_LineNumber = nullptr;
    QToolButton* HelpSpeedButton = nullptr;

private:
    void FormCreate();
};
