/*
 * Builds the dialog that asks for one library, typed by hand or picked through the file prompt,
 * and leaves the answer as the text of edit_LibName. Typing and browsing both end in that box,
 * whose change handler alone decides whether OK can be pressed. The global pointer names the
 * latest dialog built for as long as it lives.
 */
#include "AddLibararyForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ConfigControls.h"
#include "PromptService.h"

TAddLibararyForm* AddLibararyForm = nullptr;

TAddLibararyForm::TAddLibararyForm(QWidget* owner, std::string libraryFilter)
    : QDialog(owner), libraryFilter(std::move(libraryFilter)) {
    setObjectName("AddLibararyForm");
    setWindowTitle("Add Library");
    label_LibName = new QLabel("&Library Name:", this);
    edit_LibName = new QLineEdit(this);
    edit_LibName->setObjectName("edit_LibName");
    label_LibName->setBuddy(edit_LibName);
    btn_Browse = MakeButton(this, "btn_Browse", "&...");
    btn_Ok = MakeButton(this, "btn_Ok", "OK");
    btn_Ok->setDefault(true);
    // The box starts empty and its change handler has not run yet, so OK is disabled by hand here.
    btn_Ok->setEnabled(false);
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    auto* row = new QHBoxLayout;
    row->addWidget(edit_LibName, 1);
    row->addWidget(btn_Browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_LibName);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    // textChanged also fires for setText, so a path set by btn_BrowseClick enables OK just as
    // typing does.
    connect(edit_LibName, &QLineEdit::textChanged, this,
            [this] { btn_Ok->setEnabled(!edit_LibName->text().isEmpty()); });
    connect(btn_Browse, &QPushButton::clicked, this, &TAddLibararyForm::btn_BrowseClick);
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    UseGuiFont(this);
    TrForm("form_add_library", 31001, this);
    TrLabel("form_add_library", 31002, label_LibName);
    TrOkCancel(btn_Ok, btn_Cancel);
    edit_LibName->setFocus();
    AddLibararyForm = this;
}

TAddLibararyForm::~TAddLibararyForm() {
    // Destroying an older dialog must not wipe the pointer to a newer one.
    if (AddLibararyForm == this)
        AddLibararyForm = nullptr;
}

void TAddLibararyForm::btn_BrowseClick() {
    TFileDialogRequest request;
    request.filter = libraryFilter;
    // A dismissed prompt gives no value and the typed text stays; the focus returns to the box
    // either way.
    std::optional<std::string> chosen = PromptService().OpenFile(request);
    if (chosen) {
        // The full path: the linker takes an archive's path as a file, never as -l/path.
        edit_LibName->setText(Q(*chosen));
    }
    edit_LibName->setFocus();
}
