/*
 * Connects the linker widgets to TLinkerPageModel, which holds the data and writes to the bound
 * options. A button handler copies the list's current row into the model, runs one model operation
 * and redraws the list from the model. Typing in the options box goes straight to the model, while
 * redrawing that box is kept silent so it can't come back as an edit. SetOptions and ClearControls
 * change the model first and then show it.
 */
#include "LinkerFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "AddLibararyForm.h"

TLinkerFrame::TLinkerFrame(QWidget* parent) : TConfigModelPage(parent) {
    setObjectName("LinkerOptionsFrame");
    label_Libraries = new QLabel("Link &Libraries:", this);
    listbox_Libraries = new QListWidget(this);
    listbox_Libraries->setObjectName("listbox_Libraries");
    label_Libraries->setBuddy(listbox_Libraries);
    btn_Up = MakeArrowButton(this, "btn_Up", Qt::UpArrow);
    btn_Down = MakeArrowButton(this, "btn_Down", Qt::DownArrow);
    btn_Add = MakeButton(this, "btn_Add", "&Add");
    btn_Delete = MakeButton(this, "btn_Delete", "D&elete");
    btn_Function = MakeDefaultsButton(this, PopupMenu, menu_LoadDefault, menu_SaveasDefault);
    label_Options = new QLabel("Linker O&ptions:", this);
    memo_Options = new QPlainTextEdit(this);
    memo_Options->setObjectName("memo_Options");
    label_Options->setBuddy(memo_Options);

    auto* side = new QVBoxLayout;
    side->addWidget(btn_Up);
    side->addWidget(btn_Down);
    side->addWidget(btn_Add);
    side->addWidget(btn_Delete);
    side->addWidget(btn_Function);
    side->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label_Libraries, 0, 0);
    grid->addWidget(listbox_Libraries, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->addWidget(label_Options, 2, 0);
    grid->addWidget(memo_Options, 3, 0, 1, 2);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(3, 1);

    // Builds the click handler for a model operation that takes no arguments. The returned lambda
    // holds its own copy of op, since it runs long after this constructor has ended.
    auto after = [this](void (TLinkerPageModel::*op)()) {
        return [this, op] {
            // The model isn't told when the user picks another row, so the row must be copied in
            // first; otherwise the operation would act on the previous selection.
            Model.Selected = listbox_Libraries->currentRow();
            (Model.*op)();
            ShowLibraries();
        };
    };
    connect(btn_Up, &QToolButton::clicked, this, after(&TLinkerPageModel::MoveUp));
    connect(btn_Down, &QToolButton::clicked, this, after(&TLinkerPageModel::MoveDown));
    connect(btn_Delete, &QPushButton::clicked, this, after(&TLinkerPageModel::Delete));
    connect(btn_Add, &QPushButton::clicked, this, &TLinkerFrame::btn_AddClick);
    // Loading the defaults replaces both the libraries and the raw options, so both are redrawn.
    // Saving them changes nothing on show.
    connect(menu_LoadDefault, &QAction::triggered, this, [this] {
        Model.LoadDefault();
        ShowLibraries();
        ShowOptions();
    });
    connect(menu_SaveasDefault, &QAction::triggered, this, [this] { Model.SaveAsDefault(); });
    connect(memo_Options, &QPlainTextEdit::textChanged, this,
            [this] { Model.SetRawOptions(S(memo_Options->toPlainText())); });
}

void TLinkerFrame::SetOptions(TBuilderOptions* options) {
    Model.SetOptions(options);
    ShowLibraries();
    ShowOptions();
}

void TLinkerFrame::ShowLibraries() {
    listbox_Libraries->clear();
    for (const std::string& name : Model.Libraries)
        listbox_Libraries->addItem(Q(name));
    listbox_Libraries->setCurrentRow(Model.Selected);
}

void TLinkerFrame::ShowOptions() {
    // Without the blocker, setPlainText would fire textChanged, and the handler would store the
    // text again and set Modified.
    const QSignalBlocker block(memo_Options);
    // Equal text is left alone because setPlainText also resets the cursor and the undo history.
    if (memo_Options->toPlainText() != Q(Model.RawOptions))
        memo_Options->setPlainText(Q(Model.RawOptions));
}

void TLinkerFrame::btn_AddClick() {
    TAddLibararyForm form(this, LibraryFilter);
    if (RunConfigDialog(form) != QDialog::Accepted)
        return;
    // Add selects the new last entry itself, but returns early on an empty name; the redraw then
    // keeps the user on this row.
    Model.Selected = listbox_Libraries->currentRow();
    Model.Add(S(form.edit_LibName->text()));
    ShowLibraries();
}

void TLinkerFrame::ApplyLanguage() {
    TrDefaultsMenu(menu_LoadDefault, menu_SaveasDefault);
    TrLabel("form_linker", 53001, label_Libraries);
    TrButton("form_linker", 53002, btn_Add);
    TrButton("form_linker", 53003, btn_Delete);
    TrLabel("form_linker", 53004, label_Options);
}

void TLinkerFrame::EnableControls(bool enable) {
    SetInputEnabled(listbox_Libraries, enable);
    SetInputEnabled(memo_Options, enable);
    SetEnabled({btn_Function, btn_Add, btn_Delete, btn_Up, btn_Down}, enable);
}

void TLinkerFrame::ClearControls() {
    Model.Clear();
    ShowLibraries();
    ShowOptions();
}
