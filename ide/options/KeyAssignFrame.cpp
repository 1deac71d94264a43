/*
 * Shows the key assignment model in two lists, captures new key chords in an edit and answers the
 * model's questions with message boxes. The frame is itself the host that the model's Add calls
 * back, and it passes the calls about tools on to function members its owner may set. LoadKeys
 * fills the model and the lists; a button click changes the model first, then redraws from it and
 * reports through OnChange. Nothing reaches the owner's key map until ApplyKeys is called.
 */
#include "KeyAssignFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "HelperfunctionsGui.h"
#include "Language.h"
#include "PromptService.h"
#include "VirtualKeys.h"

namespace {

QString Text(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_keyassign", id, english));
}

// A message of section "msg_info"; without a language the English text.
int Message(const std::string& english, int id, int flags, const std::string* arg = nullptr) {
    // arg decides between the formatted and the plain message; a null arg means the text has no
    // placeholder to fill.
    if (CurrentLanguage)
        return arg ? CurrentLanguage->ShowMessageFmt(english, id, flags, *arg)
                   : CurrentLanguage->ShowMessage(english, id, flags);
    return PromptService().MessageBox(arg ? FormatWithString(english, *arg) : english, ApplicationTitle(), flags);
}

} // namespace

// ---- the key-capturing edit

bool TNewKeyEdit::event(QEvent* event) {
    // Every key is the edit's while it has the focus: no command answers one, and each shows as a shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // triggering a menu or button shortcut.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Plain Tab and Shift+Tab only move on, keeping the key shown, so that a chord, Tab and Space on Add assign
        // the chord; plain Escape and Enter close the dialog as in its other controls. With another modifier
        // (Ctrl+Tab, Shift+Enter) each of them is a key to assign, and is only shown.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        // Enter on the numeric pad carries KeypadModifier; with that bit masked out it still
        // counts as plain.
        const bool plain = held == Qt::NoModifier;
        // Tab has to be caught here in event(), because QWidget::event would use it for moving the
        // focus before keyPressEvent saw it.
        if (key->key() == Qt::Key_Tab && plain) {
            focusNextChild();
            return true;
        }
        // Qt reports Shift+Tab as Key_Backtab, normally with the Shift modifier still set, so both
        // forms are taken.
        if (key->key() == Qt::Key_Backtab && (held == Qt::ShiftModifier || plain)) {
            focusPreviousChild();
            return true;
        }
        // Runs before the switch because it accepts the event; the ignore() below must come later
        // to have an effect. An ignored key press travels on to the parent widgets even though
        // true is returned.
        keyPressEvent(key);
        switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Handed on to the dialog: Cancel, or the default button.
            if (plain)
                key->ignore();
            break;
        default:
            break;
        }
        return true;
    }
    return QLineEdit::event(event);
}

// Replaces the line edit's own typing: a press overwrites the whole text with the name of the
// chord instead of inserting a character.
void TNewKeyEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        // A modifier pressed alone leaves the text as it is, so the chord shown earlier survives
        // until a complete new one arrives.
        return;
    default:
        break;
    }
    // A zero low byte means there is no key besides the modifier bits, and the old text stays.
    if (const TShortCut key = QtKeyToShortCut(event->key(), event->modifiers()); (key & 0xFF) != 0)
        setText(QString::fromStdString(ShortCutToText(key)));
}

// ---- the page

TKeyAssignFrame::TKeyAssignFrame(QWidget* owner) : QWidget(owner) {
    setObjectName("KeyAssignFrame");
    label_Command = Named(new QLabel("&Command:", this), "label_Command");
    listbox_Command = Named(new QListWidget(this), "listbox_Command");
    label_Command->setBuddy(listbox_Command);
    label_Shortcut = Named(new QLabel("&Shortcuts", this), "label_Shortcut");
    listbox_Shortcuts = Named(new QListWidget(this), "listbox_Shortcuts");
    label_Shortcut->setBuddy(listbox_Shortcuts);
    label_NewKey = Named(new QLabel("&Press New Key:", this), "label_NewKey");
    edit_NewKey = Named(new TNewKeyEdit(this), "edit_NewKey");
    label_NewKey->setBuddy(edit_NewKey);
    btn_Add = Named(new QPushButton("&Add", this), "btn_Add");
    btn_Delete = Named(new QPushButton("&Delete", this), "btn_Delete");
    btn_Default = Named(new QPushButton("&Load Default", this), "btn_Default");
    // Push buttons in a dialog are auto-default; without this, Enter in one of the lists could
    // press Add instead of the dialog's default button.
    for (QPushButton* b : {btn_Add, btn_Delete, btn_Default})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(label_Command);
    left->addWidget(listbox_Command, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(label_Shortcut);
    right->addWidget(listbox_Shortcuts, 1);
    right->addWidget(label_NewKey);
    right->addWidget(edit_NewKey);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn_Add);
    buttons->addWidget(btn_Delete);
    right->addLayout(buttons);
    right->addWidget(btn_Default);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // The row signal covers selection by keyboard as well as by mouse.
    connect(listbox_Command, &QListWidget::currentRowChanged, this, [this] { listbox_CommandClick(); });
    connect(btn_Add, &QPushButton::clicked, this, [this] { btn_AddClick(); });
    connect(btn_Delete, &QPushButton::clicked, this, [this] { btn_DeleteClick(); });
    connect(btn_Default, &QPushButton::clicked, this, [this] { btn_DefaultClick(); });
    // Starts out disabled and empty until the owner supplies a table.
    LoadKeys(nullptr, 0);
}

void TKeyAssignFrame::LoadKeys(const std::vector<int32_t>* table, int count) {
    // Kept for Load Default, which has to bring its table to the same number of groups.
    commandCount = count;
    std::vector<TKeyCommandItem> commands;
    if (table && FillCommandList)
        commands = FillCommandList(*table);
    // The model copies count * KeyGroupSize entries, so a shorter table counts as none and
    // disables the page. With groups of 5 and a count of 3, 15 entries are enough and 14 are not.
    const bool usable = table && table->size() >= static_cast<size_t>(count) * KeyGroupSize;
    Model.LoadKeys(usable ? table->data() : nullptr, count, std::move(commands));
    for (QWidget* w : std::initializer_list<QWidget*>{listbox_Command, listbox_Shortcuts, edit_NewKey, btn_Add,
                                                      btn_Delete, btn_Default})
        w->setEnabled(Model.IsEnabled());
    ShowCommands();
}

// An unchanged map is not handed over. Modified stays set afterwards, as it is LoadKeys that
// clears it.
void TKeyAssignFrame::ApplyKeys() {
    if (Model.IsModified() && SetKeyMap)
        SetKeyMap(Model.Keys);
}

void TKeyAssignFrame::ApplyLanguage() {
    label_Command->setText(Text(67001, "&Command:"));
    label_Shortcut->setText(Text(67002, "&Shortcuts"));
    label_NewKey->setText(Text(67003, "&Press New Key:"));
    btn_Add->setText(Text(67004, "&Add"));
    btn_Delete->setText(Text(67005, "&Delete"));
    btn_Default->setText(Text(67006, "&Load Default"));
}

void TKeyAssignFrame::ShowCommands() {
    // Refilling would otherwise emit row changes and send passing rows to Model.Select. As the
    // signals are blocked, the shortcuts list has to be refreshed explicitly at the end.
    const QSignalBlocker block(listbox_Command);
    listbox_Command->clear();
    for (const TKeyCommandItem& item : Model.Commands())
        listbox_Command->addItem(QString::fromStdString(item.Text));
    listbox_Command->setCurrentRow(Model.Selected());
    ShowShortcuts();
}

void TKeyAssignFrame::ShowShortcuts() {
    listbox_Shortcuts->clear();
    for (const std::string& text : Model.ShortcutTexts())
        listbox_Shortcuts->addItem(QString::fromStdString(text));
}

void TKeyAssignFrame::Changed() {
    if (OnChange)
        OnChange();
}

// An empty list reports row -1, which Select ignores, so the model keeps its selection.
void TKeyAssignFrame::listbox_CommandClick() {
    Model.Select(listbox_Command->currentRow());
    ShowShortcuts();
}

void TKeyAssignFrame::btn_AddClick() {
    if (Model.Selected() < 0)
        return;
    // Remembered because a cancelled Add may already have taken the key from another command;
    // Modified going from false to true shows that, and the change is then reported too.
    const bool before = Model.IsModified();
    const auto result = Model.Add(edit_NewKey->text().toStdString(), *this);
    // Removals answered with OK stay, even when a later question was cancelled.
    ShowShortcuts();
    if (result == TKeyAssignModel::TAddResult::Added)
        edit_NewKey->clear();
    if (Model.IsModified() != before || result == TKeyAssignModel::TAddResult::Added)
        Changed();
}

void TKeyAssignFrame::btn_DeleteClick() {
    // The list is filled from ShortcutTexts in order, so its row is the line number Delete
    // expects.
    const int line = listbox_Shortcuts->currentRow();
    if (line < 0)
        return;
    Model.Delete(line);
    ShowShortcuts();
    Changed();
}

void TKeyAssignFrame::btn_DefaultClick() {
    // A missing loader is treated like a failed load: the message appears and the current keys
    // stay.
    std::optional<std::vector<int32_t>> table = LoadDefaultKeyMap ? LoadDefaultKeyMap() : std::nullopt;
    if (!table) {
        Message("Fail to load default shortcut configuration.", 76079, MB_OK | MB_ICONERROR);
        return;
    }
    // Saved because Model.LoadKeys goes back to the first command.
    const int selected = Model.Selected();
    // Pads with zeros or cuts to the length the model is about to copy; this must precede the use
    // of data().
    table->resize(static_cast<size_t>(commandCount) * KeyGroupSize, 0);
    // The editor commands' names follow their first keys: the list is made again over the new table.
    Model.LoadKeys(table->data(), commandCount, FillCommandList ? FillCommandList(*table) : Model.Commands());
    // If the new list is too short for the old index, Select ignores it and the first command
    // stays selected.
    Model.Select(selected);
    // LoadKeys has just cleared the flag; without setting it again, ApplyKeys would not pass the
    // defaults on.
    Model.Modified = true;
    ShowCommands();
    Changed();
}

// Returns the id of the pressed button; Add goes on only for 1 and takes any other answer as a
// cancel.
int TKeyAssignFrame::AskRemoveShortcut(const std::string& text) {
    return Message("Do you want to remove the shortcut from the \"%s\" command?", 76078, MB_OKCANCEL | MB_ICONQUESTION,
                   &text);
}

void TKeyAssignFrame::TooManyShortcuts() {
    Message("At most you can specify 5 shortcuts for one command.", 76077, MB_OK | MB_ICONWARNING);
}

// With no function set, 0 tells Add that no tool or help entry holds the key.
int TKeyAssignFrame::FindToolShortCut(int shortCut, std::string& name) {
    return FindToolShortCutOf ? FindToolShortCutOf(shortCut, name) : 0;
}

// With no function set the answer is true, since false would make Add stop as cancelled.
bool TKeyAssignFrame::ClearToolShortCut(int kind, const std::string& name) {
    return !ClearToolShortCutOf || ClearToolShortCutOf(kind, name);
}
