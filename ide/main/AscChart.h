#pragma once
// The "ASCII Chart" dialog: the codes 0 to 127 with their decimal, octal and hexadecimal forms and the
// description from "ascii.dat"; four buttons insert the selected code, in one of its forms, into the active editor.
#include <functional>
#include <string>

#include <QDialog>

class QPushButton;
class QToolButton;
class QTreeWidget;

struct TAsciiRow {
    std::string Decimal, Octal, Hex, Description;
};
// One line of "ascii.dat": fields separated by runs of blanks; the last field after the third is the
// description (empty when there is none).
TAsciiRow ParseAsciiLine(const std::string& line);
// The four button texts of a code: the character, decimal, octal and capital hexadecimal.
std::vector<std::string> AsciiButtonTexts(int code);

class TASCForm : public QDialog {
    Q_OBJECT
public:
    // insert: what a button does with its text (the main window puts it into the active editor).
    TASCForm(QWidget* owner, const std::string& installDir, std::function<void(const std::string&)> insert);

    void ListViewClick();
    void ButtonClick(int index);

    QTreeWidget* ListView = nullptr;
    QPushButton* Buttons[4] = {};
    QToolButton* HelpSpeedButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void(const std::string&)> insert;
    int selected = -1;
};
