/*
 * Builds the three tool dialogs and connects their widgets to the edited copy of the tool list. An
 * edit travels from a widget's signal through StoreField, which is given a small function that
 * sets one property of a TTool; FillFields goes the other way and loads the current tool into the
 * widgets. Qt reports text set by code just as it reports typing, so both FillFields and
 * ClearFields raise the filling flag while they write. The Macros dialog writes into the line edit
 * it was given, and its text then takes the same path as typed text.
 */
#include "ToolDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

#include "Helperfunctions.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "Path.h"
#include "PromptService.h"

namespace {

// The stored name is the starting value and stays the result when no language is loaded; otherwise
// the language may put its own text in its place. The result is for display, and the tool keeps
// its stored name.
std::string ToolDisplayName(const std::string& name) {
    std::string shown = name;
    if (CurrentLanguage)
        CurrentLanguage->GetUserToolItem(name, shown);
    return shown;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// New Tool

TNewToolForm::TNewToolForm(QWidget* owner) : TNameDialog(owner) {
    // The layout is made with the dialog as its parent, so Qt installs it and deletes it with the
    // dialog.
    setObjectName("NewToolForm");
    setWindowTitle(UiText("form_newtool", 72024, "New Tool"));
    AddNameRows(new QVBoxLayout(this), UiText("form_newtool", 72025, "&Name:"));
}

// ---------------------------------------------------------------------------------------------------------
// Macros

const std::array<TToolMacroRow, 16>& ToolMacroRows() {
    // The order matters, because a row's position selects its translation: the first row uses id
    // 75004 and the sixteenth 75019. The Insert button has 75020, so a seventeenth row would
    // collide with it, and a row put in the middle would shift the descriptions of those after it.
    static const std::array<TToolMacroRow, 16> rows{{
        {"$(FileName)", "Full path name of active file (c:\\test\\file1.cpp)"},
        {"$(Path)", "Path only (c:\\test\\)"},
        {"$(Name)", "Name only (file1)"},
        {"$(Ext)", "File extension (.cpp)"},
        {"$(ShortFileName)", "Short format of FileName (8.3 short filename)"},
        {"$(ShortPath)", "Short format of Path"},
        {"$(ShortName)", "Short format of Name"},
        {"$(AllFiles)", "All opened files"},
        {"$(ShortFiles)", "Short format of all opened files"},
        {"$(PrjFiles)", "All project files"},
        {"$(PrjDir)", "Project Directory"},
        {"$(PrjName)", "Project Name"},
        {"$(QVRoot)", "Quarvel Installation Directory"},
        {"$(Word)", "Current selected text in Editor"},
        {"$(HostApp)", "Host Application"},
        {"$(Parameters)", "Parameters"},
    }};
    return rows;
}

// The target field is not owned and must outlive the dialog. It is written to while the dialog is
// open, not when it closes.
TMacrosForm::TMacrosForm(QWidget* owner, QLineEdit* target) : QDialog(owner), Target(target) {
    setObjectName("MacrosForm");
    setWindowTitle(UiText("form_macros", 75001, "Macros"));
    ListView = Named(new QTreeWidget(this), "ListView");
    ListView->setRootIsDecorated(false);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setHeaderLabels({UiText("form_macros", 75002, "Macro"), UiText("form_macros", 75003, "Description")});
    const auto& rows = ToolMacroRows();
    for (size_t i = 0; i < rows.size(); ++i)
        new QTreeWidgetItem(ListView, {QString::fromLatin1(rows[i].Macro),
                                       UiText("form_macros", 75004 + static_cast<int>(i), rows[i].Description)});
    ListView->resizeColumnToContents(0);
    btn_Insert = Named(new QPushButton(UiText("form_macros", 75020, "&Insert"), this), "btn_Insert");
    btn_Close = Named(new QPushButton(UiText("form_macros", 75021, "Close"), this), "btn_Close");
    // With the focus in the list, Enter presses Close; inserting takes the Insert button or a
    // double click.
    btn_Close->setDefault(true);
    connect(btn_Insert, &QPushButton::clicked, this, [this] { btn_InsertClick(); });
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { btn_InsertClick(); });
    // Insertions are already in the target by now, so there is nothing to accept or undo, and
    // ShowMacros does not look at the dialog's result.
    connect(btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(ListView, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btn_Insert);
    row->addWidget(btn_Close);
    column->addLayout(row);
    resize(480, 400);
    UseGuiFont(this);
}

void TMacrosForm::btn_InsertClick() {
    QTreeWidgetItem* item = ListView->currentItem();
    // Qt can have a current item that is not selected, for instance when the list has just
    // received the focus. Checking both means that nothing is inserted unless the user sees a row
    // highlighted.
    if (!item || !item->isSelected() || !Target)
        return;
    // insert() emits textChanged on the target, so for the parameters field the new text reaches
    // the tool without a further step.
    Target->insert(item->text(0));
    ListView->setFocus();
}

void TMacrosForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list gets the focus rather than a button, so the arrow keys choose a macro at once.
    ListView->setFocus();
}

// ---------------------------------------------------------------------------------------------------------
// Configure Tools

TConfigureToolsForm::TConfigureToolsForm(QWidget* owner, const TTools& list, std::function<void(const TTools&)> apply,
                                         std::function<bool(int)> inUse)
    : TUserListForm(owner, list, std::move(apply), std::move(inUse)) {
    // The steps depend on each other: first the widgets, then their layout, then the signals, and
    // last the list and the texts, which need the widgets to exist. Qt's default tab order is the
    // order of creation, so moving a line in the first part also changes how Tab walks through the
    // dialog.
    setObjectName("ConfigureToolsForm");
    std::tie(label_Tools, listbox_Tools) = MakeList("label_Tools", "listbox_Tools");
    std::tie(label_Tool, edit_Tool) = MakeField("label_Tool", "edit_Tool");
    MakeShortcutField();
    std::tie(label_Program, edit_Program) = MakeField("label_Program", "edit_Program");
    btn_Browse = Named(new QPushButton("...", this), "btn_Browse");
    std::tie(label_Para, edit_Para) = MakeField("label_Para", "edit_Para");
    btn_Macros = Named(new QPushButton(this), "btn_Macros");
    std::tie(label_WorkDir, edit_WorkDir) = MakeField("label_WorkDir", "edit_WorkDir");
    btn_Dir = Named(new QPushButton(this), "btn_Dir");
    btn_Dir->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    group_Output = Named(new QGroupBox(this), "group_Output");
    chkbox_CaptureOutput = Named(new QCheckBox(group_Output), "chkbox_CaptureOutput");
    // The three radio buttons share group_Output as their parent, which is what makes Qt switch
    // the others off when one is chosen.
    radio_OutToMsgWnd = Named(new QRadioButton(group_Output), "radio_OutToMsgWnd");
    radio_OutToNewFile = Named(new QRadioButton(group_Output), "radio_OutToNewFile");
    radio_OutToActFile = Named(new QRadioButton(group_Output), "radio_OutToActFile");
    group_Control = Named(new QGroupBox(this), "group_Control");
    chkbox_SaveAllFiles = Named(new QCheckBox(group_Control), "chkbox_SaveAllFiles");
    chkbox_SaveFile = Named(new QCheckBox(group_Control), "chkbox_SaveFile");
    chkbox_Pause = Named(new QCheckBox(group_Control), "chkbox_Pause");
    chkbox_Beep = Named(new QCheckBox(group_Control), "chkbox_Beep");
    MakeDialogButtons(72001);
    // One output mode is on from the start, before any tool has been loaded.
    radio_OutToMsgWnd->setChecked(true);

    // Layout: the list with its buttons on the left, the selected tool's settings on the right.
    auto* left = new QVBoxLayout;
    left->addWidget(label_Tools);
    left->addLayout(ListRow(listbox_Tools), 1);
    auto* fields = new QGridLayout;
    fields->addWidget(label_Tool, 0, 0);
    fields->addWidget(edit_Tool, 0, 1, 1, 2);
    // Grid row 1 is left to the shortcut widgets of the base form, so the program field continues
    // at row 2.
    AddShortcutRow(fields, 1);
    fields->addWidget(label_Program, 2, 0);
    fields->addWidget(edit_Program, 2, 1);
    fields->addWidget(btn_Browse, 2, 2);
    fields->addWidget(label_Para, 3, 0);
    fields->addWidget(edit_Para, 3, 1);
    fields->addWidget(btn_Macros, 3, 2);
    fields->addWidget(label_WorkDir, 4, 0);
    fields->addWidget(edit_WorkDir, 4, 1);
    fields->addWidget(btn_Dir, 4, 2);
    auto* output = new QVBoxLayout(group_Output);
    for (QWidget* w : std::initializer_list<QWidget*>{chkbox_CaptureOutput, radio_OutToMsgWnd, radio_OutToNewFile,
                                                      radio_OutToActFile})
        output->addWidget(w);
    auto* control = new QVBoxLayout(group_Control);
    for (QCheckBox* c : {chkbox_SaveAllFiles, chkbox_SaveFile, chkbox_Pause, chkbox_Beep})
        control->addWidget(c);
    auto* groups = new QHBoxLayout;
    groups->addWidget(group_Output);
    groups->addWidget(group_Control);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(groups);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(right, 3);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addLayout(DialogButtonRow());

    // The tags of the radio buttons are output modes, those of the check boxes control-flag indexes.
    for (int mode = 0; mode < 3; ++mode)
        connect(Radio(mode), &QRadioButton::clicked, this,
                [this, mode] { StoreField([mode](TTool& tool) { tool.SetOutputMode(mode); }); });
    // The clicked signal comes from the user's action and not from setChecked, so loading a tool
    // into the boxes does not run these handlers. The index is captured by value because the loop
    // variable is gone when a click arrives.
    for (int index = 0; index < 4; ++index)
        connect(ControlBox(index), &QCheckBox::clicked, this,
                [this, index](bool on) { StoreField([index, on](TTool& tool) { tool.SetControlOption(index, on); }); });
    connect(chkbox_CaptureOutput, &QCheckBox::clicked, this, [this] { chkbox_CaptureOutputClick(); });
    // Connects a line edit to one string setter of TTool. textChanged also fires for setText and
    // insert, so what the Browse, folder and Macros buttons put in is stored by the same route.
    // The inner function refers to the signal's text, so it must have run before the slot returns.
    auto textField = [this](QLineEdit* edit, void (TTool::*set)(const std::string&)) {
        connect(edit, &QLineEdit::textChanged, this, [this, set](const QString& text) {
            StoreField([set, &text](TTool& tool) { (tool.*set)(text.toStdString()); });
        });
    };
    // The name field is not connected here; it is handed to ShowList below.
    textField(edit_Program, &TTool::SetProgram);
    textField(edit_Para, &TTool::SetParameters);
    textField(edit_WorkDir, &TTool::SetWorkingDir);
    connect(btn_Add, &QPushButton::clicked, this, [this] { btn_AddClick(); });
    connect(btn_Browse, &QPushButton::clicked, this, [this] { btn_BrowseClick(); });
    connect(btn_Dir, &QPushButton::clicked, this, [this] { btn_DirClick(); });
    connect(btn_Macros, &QPushButton::clicked, this, [this] { btn_MacrosClick(); });

    // Cancel gives nullopt and not an empty string, so btn_AddClick can tell a cancelled dialog
    // from an entered name. The name is copied out before the dialog on the stack is destroyed.
    AskName = [this]() -> std::optional<std::string> {
        TNewToolForm dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.edit_Name->text().toStdString();
    };
    ShowMacros = [this](QLineEdit* target) {
        TMacrosForm dialog(this, target);
        dialog.exec();
    };

    // FillFields uses the same ToolDisplayName for the name field, so the list and the field agree
    // on a translated name.
    ShowList(listbox_Tools, edit_Tool, ToolDisplayName);
    UseGuiFont(this);
    // Most widgets were created without a text and get it here.
    Translate();
    resize(720, 420);
}

// Sets texts and nothing else, so it can run again without disturbing the tools or the selection.
// TranslateButtons starts at id 72003, and the ids used directly resume at 72007.
void TConfigureToolsForm::Translate() {
    const char* s = "form_configtools";
    setWindowTitle(UiText(s, 72001, "Configure Tools"));
    label_Tools->setText(UiText(s, 72002, "&Tools:"));
    TranslateButtons(s, 72003);
    label_Tool->setText(UiText(s, 72007, "Too&l:"));
    label_Shortcut->setText(UiText(s, 72008, "&Shortcut:"));
    btn_ClearShortcut->setText(UiText(s, 72009, "&Clear"));
    label_Program->setText(UiText(s, 72010, "&Program:"));
    label_Para->setText(UiText(s, 72011, "Pa&rameters:"));
    btn_Macros->setText(UiText(s, 72012, "&Macros"));
    label_WorkDir->setText(UiText(s, 72013, "Wor&king dir:"));
    group_Output->setTitle(UiText(s, 72014, "Output"));
    chkbox_CaptureOutput->setText(UiText(s, 72015, "Capture &Output"));
    radio_OutToMsgWnd->setText(UiText(s, 72016, "Output to Message W&indow"));
    radio_OutToNewFile->setText(UiText(s, 72017, "Output to &new file"));
    radio_OutToActFile->setText(UiText(s, 72018, "Add to acti&ve file"));
    group_Control->setTitle(UiText(s, 72019, "Control"));
    chkbox_SaveAllFiles->setText(UiText(s, 72020, "Save a&ll opened files before run"));
    chkbox_SaveFile->setText(UiText(s, 72021, "Save actived file be&fore run"));
    chkbox_Pause->setText(UiText(s, 72022, "Pause W&hen Done"));
    chkbox_Beep->setText(UiText(s, 72023, "&Beep When Done"));
}

// Pairs the output modes 0 to 2 with their buttons. Another value gives null, which FillFields
// checks for; the loops over 0 to 2 rely on getting a button.
QRadioButton* TConfigureToolsForm::Radio(int mode) const {
    switch (mode) {
    case 0:
        return radio_OutToMsgWnd;
    case 1:
        return radio_OutToNewFile;
    case 2:
        return radio_OutToActFile;
    default:
        return nullptr;
    }
}

QCheckBox* TConfigureToolsForm::ControlBox(int index) const {
    // The order must match the flag indexes in TTool, since both the click handlers and FillFields
    // go through here: index 2 is PauseWhenDone and gives chkbox_Pause. An index outside 0 to 3
    // gives null.
    const std::array<QCheckBox*, 4> boxes{chkbox_SaveAllFiles, chkbox_SaveFile, chkbox_Pause, chkbox_Beep};
    return index >= 0 && index < 4 ? boxes[static_cast<size_t>(index)] : nullptr;
}

// Delete, Up and Down are included because they act on the selected tool; Add is not, so a tool
// can be added to an empty list. Enabling also turns on the output radio buttons whatever the
// capture box says, so chkbox_CaptureOutputClick has to run afterwards to grey them again for a
// tool without capture.
void TConfigureToolsForm::EnableFields(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             edit_Tool, edit_Shortcut, edit_Program, edit_Para, edit_WorkDir, btn_Browse, btn_Dir, btn_ClearShortcut,
             chkbox_CaptureOutput, radio_OutToMsgWnd, radio_OutToNewFile, radio_OutToActFile, chkbox_SaveAllFiles,
             chkbox_SaveFile, chkbox_Pause, chkbox_Beep, btn_Delete, btn_Up, btn_Down})
        w->setEnabled(enable);
}

void TConfigureToolsForm::ClearFields() {
    // clear() emits textChanged wherever a field had text, so the flag marks these changes as the
    // form's own and not the user's.
    filling = true;
    for (QLineEdit* e : {edit_Tool, static_cast<QLineEdit*>(edit_Shortcut), edit_Program, edit_Para, edit_WorkDir})
        e->clear();
    chkbox_CaptureOutput->setEnabled(true);
    radio_OutToMsgWnd->setChecked(true);
    filling = false;
}

// Needs a selected tool: the result of CurrentTool() is dereferenced without a check.
void TConfigureToolsForm::FillFields() {
    const TTool& tool = *CurrentTool();
    filling = true;
    // The field shows the display name, which can differ from the name the tool stores.
    edit_Tool->setText(QString::fromStdString(ToolDisplayName(tool.GetName())));
    edit_Shortcut->setText(QString::fromStdString(ShortCutToText(static_cast<TShortCut>(tool.GetShortcut()))));
    edit_Program->setText(QString::fromStdString(tool.GetProgram()));
    edit_Para->setText(QString::fromStdString(tool.GetParameters()));
    edit_WorkDir->setText(QString::fromStdString(tool.GetWorkingDir()));
    chkbox_CaptureOutput->setChecked(tool.GetCaptureOutput());
    // setChecked does not emit clicked, so the handler is called by hand to enable or grey the
    // radio buttons. Its StoreField call carries the value just read from the tool, so it cannot
    // change the setting.
    chkbox_CaptureOutputClick();
    // Another mode has no button of its own: the one on stays on, and the mode stays until one is clicked.
    if (QRadioButton* radio = Radio(tool.GetOutputMode()))
        radio->setChecked(true);
    for (int index = 0; index < 4; ++index)
        ControlBox(index)->setChecked(tool.GetControlOption(index));
    // Long paths show from their beginning.
    for (QLineEdit* e : {edit_Tool, edit_Program, edit_Para, edit_WorkDir})
        e->setCursorPosition(0);
    filling = false;
}

// Greying the radio buttons leaves their checked state and the tool's output mode alone. A tool
// set to mode 1 still has mode 1 when capture is switched off and on again.
void TConfigureToolsForm::chkbox_CaptureOutputClick() {
    const bool on = chkbox_CaptureOutput->isChecked();
    for (int mode = 0; mode < 3; ++mode)
        Radio(mode)->setEnabled(on);
    StoreField([on](TTool& tool) { tool.SetCaptureOutput(on); });
}

void TConfigureToolsForm::btn_BrowseClick() {
    // The path goes in as the current program and comes back as the chosen one. The picker is
    // given the program's folder to start in, or an empty folder when the field is empty; if it
    // returns false, the field stays as it was.
    std::string path = edit_Program->text().toStdString();
    if (SelectExecutable(path, path.empty() ? std::string() : ExtractFileDir(path)))
        edit_Program->setText(QString::fromStdString(path));
}

void TConfigureToolsForm::btn_DirClick() {
    std::string path = edit_WorkDir->text().toStdString();
    // The field is written only when a folder was chosen, and its textChanged then stores the new
    // value.
    if (BrowseForFolder(path))
        edit_WorkDir->setText(QString::fromStdString(path));
}

void TConfigureToolsForm::btn_MacrosClick() {
    // ShowMacros can be replaced from outside, and calling an empty std::function would throw.
    if (ShowMacros)
        ShowMacros(edit_Para);
}

void TConfigureToolsForm::btn_AddClick() {
    // Without an AskName function the click counts as cancelled, and the list stays unchanged.
    std::optional<std::string> name = AskName ? AskName() : std::nullopt;
    if (!name)
        return;
    // The tool must be in the list before EntryAdded is told its name.
    Editor.List.AddTool(*name);
    EntryAdded(*name);
}
