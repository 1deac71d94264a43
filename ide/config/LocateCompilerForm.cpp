/*
 * Shows a list of folders for multiple selection and lets the user append more through the folder
 * prompt. The constructor fills the list, each show selects all entries, and SelectedDirs reads
 * the outcome from the list items themselves, so no separate copy is kept. While a form exists,
 * the global LocateCompilerForm points to the one built last.
 */
#include "LocateCompilerForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ConfigControls.h"
#include "PromptService.h"

TLocateCompilerForm* LocateCompilerForm = nullptr;

TLocateCompilerForm::TLocateCompilerForm(QWidget* owner, bool locateAtOnce, const std::vector<std::string>& dirs)
    : QDialog(owner), LocateAtOnce(locateAtOnce) {
    setObjectName("LocateCompilerForm");
    setWindowTitle("Compiler Location");
    label_Dirs = new QLabel("Compiler or SDK Installation &Directories:", this);
    listbox_Dirs = new QListWidget(this);
    listbox_Dirs->setObjectName("listbox_Dirs");
    listbox_Dirs->setSelectionMode(QAbstractItemView::MultiSelection);
    label_Dirs->setBuddy(listbox_Dirs);
    for (const std::string& dir : dirs)
        listbox_Dirs->addItem(Q(dir));
    btn_Manual = MakeButton(this, "btn_Manual", "&Locate Manually");
    btn_Ok = MakeButton(this, "btn_Ok", "OK");
    btn_Ok->setDefault(true);
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn_Manual);
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_Dirs);
    layout->addWidget(listbox_Dirs, 1);
    layout->addLayout(buttons);
    setFixedSize(420, 260);
    connect(btn_Manual, &QPushButton::clicked, this, &TLocateCompilerForm::btn_ManualClick);
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    UseGuiFont(this);
    TrForm("form_locate_compiler", 82001, this);
    TrLabel("form_locate_compiler", 82002, label_Dirs);
    TrButton("form_locate_compiler", 82003, btn_Manual);
    TrOkCancel(btn_Ok, btn_Cancel);
    LocateCompilerForm = this;
}

TLocateCompilerForm::~TLocateCompilerForm() {
    // Only the form that is still registered clears the pointer, so destroying an older form
    // doesn't unregister a newer one.
    if (LocateCompilerForm == this)
        LocateCompilerForm = nullptr;
}

void TLocateCompilerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    listbox_Dirs->selectAll();
    // The zero timer puts the folder prompt off until control returns to the event loop, so it
    // doesn't open inside the show event.
    if (LocateAtOnce)
        QTimer::singleShot(0, this, &TLocateCompilerForm::btn_ManualClick);
}

void TLocateCompilerForm::btn_ManualClick() {
    std::optional<std::string> folder = PromptService().BrowseForFolder(std::string());
    if (!folder || folder->empty())
        return;
    std::string dir = *folder;
    // One trailing separator is dropped, so "/opt/sdk/" is listed as "/opt/sdk". The size check
    // keeps a lone "/" from becoming empty.
    if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    // Constructing the item with the list as parent appends it and gives the list ownership. In
    // MultiSelection mode, selecting it leaves the other selections as they are.
    auto* item = new QListWidgetItem(Q(dir), listbox_Dirs);
    item->setSelected(true);
}

std::vector<std::string> TLocateCompilerForm::SelectedDirs() const {
    std::vector<std::string> dirs;
    for (int i = 0; i < listbox_Dirs->count(); ++i)
        if (listbox_Dirs->item(i)->isSelected())
            dirs.push_back(S(listbox_Dirs->item(i)->text()));
    return dirs;
}
