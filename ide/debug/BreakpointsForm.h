#pragma once
// The "Breakpoints" dialog: the breakpoints of the project or of the active file, with their conditions; sets
// a condition, goes to a breakpoint's line, removes one or all.
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TBreakpoint;

class TBreakpointsForm : public QDialog {
    Q_OBJECT
public:
    explicit TBreakpointsForm(QWidget* owner);

    void Translate();
    // One row per breakpoint with a file name, in list order; caption " : File - NAME" or " : Project - NAME".
    void Fill(bool project, const std::string& name, const std::vector<TBreakpoint*>& breakpoints);

    void btn_SetConditionClick();
    void btn_GotoClick();
    void btn_RemoveClick();
    void btn_RemoveAllClick();

    QTreeWidget* ListView = nullptr;
    QLineEdit* edit_Condition = nullptr;
    QPushButton* btn_SetCondition = nullptr;
    QPushButton* btn_Remove = nullptr;
    QPushButton* btn_RemoveAll = nullptr;
    QPushButton* btn_Goto = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QToolButton* HelpSpeedButton = nullptr;
    QLabel* label_Hint = nullptr;
    TBreakpoint* SelectedBreakpoint = nullptr;

    // The main window's side: gdb's condition for a numbered breakpoint during a session, opening a file at a
    // line, and removing a breakpoint from its list, its open editor and gdb.
    std::function<void(int number, const std::string& condition)> SendCondition;
    std::function<void(const std::string& file, int line)> OpenFileAtLine;
    std::function<void(TBreakpoint* breakpoint)> RemoveBreakpoint;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RowSelected();
    void UpdateSetButton();
    QLabel* labelList = nullptr;
    QLabel* labelCondition = nullptr;
};
