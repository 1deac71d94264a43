/*
 * Shows the commands and actions of a configuration on two tabs and passes each edit to Model,
 * which writes it straight into the bound command or action. Data flows the other way through
 * ShowLists, ShowCommand and ShowAction, which copy the model's texts into the widgets. Those
 * methods must not set off the edit handlers, so they block the signals that also fire for text
 * set by code. What can be edited depends on the enabled flag, on there being entries in the list
 * and, for commands, on what the current command allows.
 */
#include "CommandsFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BuilderAction.h"
#include "BuilderCommand.h"
#include "Helperfunctions.h"
#include "Path.h"

TCommandsFrame::TCommandsFrame(QWidget* parent) : TConfigModelPage(parent) {
    setObjectName("CommandsFrame");
    Tabs = new QTabWidget(this);
    Tabs->setTabPosition(QTabWidget::West);
    tab_Execution = new QWidget;
    tab_Commands = new QWidget;
    Tabs->addTab(tab_Execution, "Execution");
    Tabs->addTab(tab_Commands, "Commands");

    // The buddy gives the label's mnemonic a target: Alt with the underlined letter moves the
    // focus to that widget.
    auto label = [](QWidget* owner, const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, owner);
        l->setBuddy(buddy);
        return l;
    };
    listbox_Actions = new QListWidget(tab_Execution);
    listbox_Actions->setObjectName("listbox_Actions");
    memo_PreAction = new QPlainTextEdit(tab_Execution);
    memo_PreAction->setObjectName("memo_PreAction");
    memo_PreAction->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_PostAction = new QPlainTextEdit(tab_Execution);
    memo_PostAction->setObjectName("memo_PostAction");
    memo_PostAction->setLineWrapMode(QPlainTextEdit::NoWrap);
    chkbox_PostActionCondition = new QCheckBox("&Enabled only if Action exits with success", tab_Execution);
    chkbox_PostActionCondition->setObjectName("chkbox_PostActionCondition");
    label_Actions = label(tab_Execution, "&Actions:", listbox_Actions);
    label_PreAction = label(tab_Execution, "P&re-Action Command(s):", memo_PreAction);
    label_PostAction = label(tab_Execution, "P&ost-Action Command(s):", memo_PostAction);
    auto* execution = new QGridLayout(tab_Execution);
    execution->addWidget(label_Actions, 0, 0);
    // The list spans the rows of the right column, so the label, box and check box rows there line
    // up beside it.
    execution->addWidget(listbox_Actions, 1, 0, 5, 1);
    execution->addWidget(label_PreAction, 0, 1);
    execution->addWidget(memo_PreAction, 1, 1);
    execution->addWidget(label_PostAction, 2, 1);
    execution->addWidget(memo_PostAction, 3, 1);
    execution->addWidget(chkbox_PostActionCondition, 4, 1);
    execution->setColumnStretch(1, 2);

    listbox_Commands = new QListWidget(tab_Commands);
    listbox_Commands->setObjectName("listbox_Commands");
    edit_ProgramFile = new QLineEdit(tab_Commands);
    edit_ProgramFile->setObjectName("edit_ProgramFile");
    btn_OpenProgram = MakeButton(tab_Commands, "btn_OpenProgram", "&...");
    memo_CommandLine = new QPlainTextEdit(tab_Commands);
    memo_CommandLine->setObjectName("memo_CommandLine");
    edit_FileExt = new QLineEdit(tab_Commands);
    edit_FileExt->setObjectName("edit_FileExt");
    label_Commands = label(tab_Commands, "Co&mmands:", listbox_Commands);
    label_ProgramFile = label(tab_Commands, "&Program File:", edit_ProgramFile);
    label_CommandLine = label(tab_Commands, "Command L&ine: (All line return will be eliminated)", memo_CommandLine);
    label_FileExt = label(tab_Commands, "&File Extentions:", edit_FileExt);
    auto* program = new QHBoxLayout;
    program->addWidget(edit_ProgramFile, 1);
    program->addWidget(btn_OpenProgram);
    auto* commands = new QGridLayout(tab_Commands);
    commands->addWidget(label_Commands, 0, 0);
    commands->addWidget(listbox_Commands, 1, 0, 6, 1);
    commands->addWidget(label_ProgramFile, 0, 1);
    commands->addLayout(program, 1, 1);
    commands->addWidget(label_CommandLine, 2, 1);
    commands->addWidget(memo_CommandLine, 3, 1);
    commands->addWidget(label_FileExt, 4, 1);
    commands->addWidget(edit_FileExt, 5, 1);
    commands->setColumnStretch(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);

    // The row is the model's index as well, since ShowLists adds the names in the model's order. A
    // cleared selection arrives as -1 and leaves the current command bound.
    connect(listbox_Commands, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        Model.SelectCommand(row);
        ShowCommand();
    });
    // Row -1 is passed on here, unlike for commands: SelectAction then drops CurrentAction, so
    // later edits reach no action.
    connect(listbox_Actions, &QListWidget::currentRowChanged, this, [this](int row) {
        Model.SelectAction(row);
        ShowAction();
    });
    // textEdited fires for the user's edits only, not for setText, so ShowCommand can fill the two
    // line edits without blocking them.
    connect(edit_ProgramFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { Model.SetProgramFile(S(text)); });
    connect(edit_FileExt, &QLineEdit::textEdited, this, [this](const QString& text) { Model.SetFileExt(S(text)); });
    // QPlainTextEdit has no signal for user edits alone; textChanged fires for setPlainText too,
    // so the Show methods block the memos while they fill them.
    connect(memo_CommandLine, &QPlainTextEdit::textChanged, this,
            [this] { Model.SetCommandLine(S(memo_CommandLine->toPlainText())); });
    connect(memo_PreAction, &QPlainTextEdit::textChanged, this,
            [this] { Model.SetPreAction(S(memo_PreAction->toPlainText())); });
    connect(memo_PostAction, &QPlainTextEdit::textChanged, this, [this] {
        Model.SetPostAction(S(memo_PostAction->toPlainText()));
        // The condition means something only with a post-action: emptying the memo greys the check
        // box at once, and the first character typed enables it again, provided an action is
        // current and the page is enabled.
        chkbox_PostActionCondition->setEnabled(enabled && Model.ConditionEnabled());
    });
    // clicked is not emitted by setChecked, so showing an action does not write its condition
    // back.
    connect(chkbox_PostActionCondition, &QCheckBox::clicked, this,
            [this](bool checked) { Model.SetPostActionCondition(checked); });
    connect(btn_OpenProgram, &QPushButton::clicked, this, [this] {
        std::string path = S(edit_ProgramFile->text());
        if (!SelectExecutable(path, ExtractFileDir(path)))
            return;
        edit_ProgramFile->setText(Q(path));
        // setText does not emit textEdited, so the chosen path has to be given to the model here
        // or it would appear in the box without being stored.
        Model.SetProgramFile(path);
    });
}

// Binds the page to lists it does not own. Either may be null: its names are then empty and its
// boxes are disabled. The model keeps the pointers, so call ClearControls or bind other lists
// before these are destroyed.
void TCommandsFrame::SetCommands(TBuilderCommands* commands, TBuilderActions* actions) {
    Model.SetCommands(commands, actions);
    ShowLists();
}

void TCommandsFrame::ShowLists() {
    {
        // Clearing and refilling would emit currentRowChanged with passing rows, -1 among them,
        // and so change the model's selection while it is being shown. The boxes are filled once,
        // after the block.
        const QSignalBlocker a(listbox_Commands), b(listbox_Actions);
        listbox_Commands->clear();
        for (const std::string& name : Model.CommandNames)
            listbox_Commands->addItem(Q(name));
        listbox_Commands->setCurrentRow(Model.CommandIndex);
        listbox_Actions->clear();
        for (const std::string& name : Model.ActionNames)
            listbox_Actions->addItem(Q(name));
        listbox_Actions->setCurrentRow(Model.ActionIndex);
    }
    ShowCommand();
    ShowAction();
}

// Fills the command boxes from the model, not from the command itself: the command line appears
// with its line breaks, which the stored one lacks.
void TCommandsFrame::ShowCommand() {
    const QSignalBlocker a(memo_CommandLine);
    edit_ProgramFile->setText(Q(Model.ProgramFile));
    memo_CommandLine->setPlainText(Q(Model.CommandLine));
    edit_FileExt->setText(Q(Model.FileExt));
    // No command may be current, so each use below tests c before asking what it allows.
    const TBuilderCommand* c = Model.CurrentCommand;
    const bool any = enabled && !Model.CommandNames.empty();
    SetInputEnabled(edit_ProgramFile, any && c && c->IsProgramEnabled());
    btn_OpenProgram->setEnabled(any && c && c->IsProgramEnabled());
    SetInputEnabled(memo_CommandLine, any && c && c->IsParameterEnabled());
    SetInputEnabled(edit_FileExt, any && c && c->IsFileExtEnabled());
}

void TCommandsFrame::ShowAction() {
    // Both memos are blocked because their handlers would store the text again and mark the page
    // as modified, though the user changed nothing.
    const QSignalBlocker a(memo_PreAction), b(memo_PostAction);
    memo_PreAction->setPlainText(Q(Model.PreAction));
    memo_PostAction->setPlainText(Q(Model.PostAction));
    chkbox_PostActionCondition->setChecked(Model.PostActionCondition);
    const bool any = enabled && !Model.ActionNames.empty();
    SetInputEnabled(memo_PreAction, any);
    SetInputEnabled(memo_PostAction, any);
    chkbox_PostActionCondition->setEnabled(any && Model.ConditionEnabled());
}

void TCommandsFrame::ApplyLanguage() {
    const char* s = "form_commands";
    TrLabel(s, 52001, label_Commands);
    TrLabel(s, 52002, label_ProgramFile);
    TrLabel(s, 52003, label_CommandLine);
    TrLabel(s, 52004, label_FileExt);
    TrLabel(s, 52005, label_Actions);
    TrLabel(s, 52006, label_PreAction);
    TrLabel(s, 52007, label_PostAction);
    TrButton(s, 52008, chkbox_PostActionCondition);
    TrTab(s, 52009, tab_Execution);
    TrTab(s, 52010, tab_Commands);
}

void TCommandsFrame::EnableControls(bool enable) {
    // The flag is set before the Show calls, which read it to enable or disable the boxes; only
    // the two lists are switched directly here.
    enabled = enable;
    SetInputEnabled(listbox_Commands, enable);
    SetInputEnabled(listbox_Actions, enable);
    ShowCommand();
    ShowAction();
}

void TCommandsFrame::ClearControls() {
    // With the model emptied first, ShowLists finds no names, selects row -1 and leaves the boxes
    // empty and disabled.
    Model.Clear();
    ShowLists();
}
