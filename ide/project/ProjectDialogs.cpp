/*
 * Builds the small project dialogs entirely in code: naming a folder, renaming a file, picking the
 * folder that receives a file, and showing a file's properties. Each constructor creates its
 * widgets with English texts, replaces them when CurrentLanguage is set, applies the GUI font and
 * then publishes the dialog in a global pointer, which the destructor clears again. The folder and
 * add dialogs only collect a choice for the caller to read after OK. The rename dialog does its
 * work itself: its accept() copies the file to the new name and closes only if that succeeded,
 * while the old file stays where it is.
 */
#include "ProjectDialogs.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FileTree.h"
#include "FileTreeImages.h"
#include "Folder.h"
#include "HelpButton.h"
#include "Helperfunctions.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "LanguageTranslators.h"
#include "NameDialog.h"
#include "Path.h"
#include "Project.h"
#include "PromptService.h"

// Each pointer names the dialog of its type that was built last, or null. They own nothing; the
// dialog's creator or its parent widget deletes it.
TNewFolderForm* NewFolderForm = nullptr;
TRenameForm* RenameForm = nullptr;
TAddToProjectForm* AddToProjectForm = nullptr;
TFilePropertiesForm* FilePropertiesForm = nullptr;
namespace {

QPushButton* MakeButton(QWidget* owner, const char* name, const char* text) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(name);
    return b;
}

// Both captions come from the shared "cmd_general" section, so the dialogs here that call this
// word them alike. With no language loaded the English texts given at creation stay.
void TranslateOkCancel(QPushButton* ok, QPushButton* cancel) {
    if (!CurrentLanguage)
        return;
    TranslateButton(*CurrentLanguage, "cmd_general", 20101, ok);
    TranslateButton(*CurrentLanguage, "cmd_general", 20102, cancel);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// New Folder / Rename Folder

TNewFolderForm::TNewFolderForm(QWidget* owner) : QDialog(owner) {
    setObjectName("NewFolderForm");
    setWindowTitle("New Folder");
    label_FolderName = new QLabel("&Folder Name:", this);
    label_FolderName->setObjectName("label_FolderName");
    edit_FolderName = new QLineEdit(this);
    edit_FolderName->setObjectName("edit_FolderName");
    label_FolderName->setBuddy(edit_FolderName);
    // OK runs through this action: the button triggers it, and it accepts the dialog. A disabled
    // QAction ignores trigger(), so act_OkButtonUpdate() has to switch the action and the button
    // together.
    act_OkButton = new QAction("OK", this);
    act_OkButton->setObjectName("act_OkButton");
    btn_Ok = MakeButton(this, "btn_Ok", "OK");
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    connect(act_OkButton, &QAction::triggered, this, &QDialog::accept);
    connect(btn_Ok, &QPushButton::clicked, act_OkButton, &QAction::trigger);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The update runs on every change of the name, which is when its answer can change.
    connect(edit_FolderName, &QLineEdit::textChanged, this, [this] { act_OkButtonUpdate(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_FolderName);
    layout->addWidget(edit_FolderName);
    layout->addLayout(ButtonRow(btn_Ok, btn_Cancel));

    // The button is translated first because the action then takes its caption from the button.
    if (CurrentLanguage) {
        TranslateLabel(*CurrentLanguage, "form_new_folder", 34003, label_FolderName);
        TranslateOkCancel(btn_Ok, btn_Cancel);
        act_OkButton->setText(btn_Ok->text());
    }
    UseGuiFont(this);
    // textChanged doesn't fire for the empty text the field starts with, so the first state has to
    // be worked out here.
    act_OkButtonUpdate();
    NewFolderForm = this;
}

TNewFolderForm::~TNewFolderForm() {
    // If a second dialog was built while this one lived, the global already points to that one and
    // must be left alone.
    if (NewFolderForm == this)
        NewFolderForm = nullptr;
}

// The constructor doesn't translate the title; only this call does, with text 34001 for a new
// folder and 34002 for a rename. The English title is set first and remains when no language is
// loaded.
void TNewFolderForm::SetMode(bool newFolder) {
    setWindowTitle(newFolder ? "New Folder" : "Rename Folder");
    if (CurrentLanguage)
        TranslateForm(*CurrentLanguage, "form_new_folder", newFolder ? 34001 : 34002, this);
}

void TNewFolderForm::act_OkButtonUpdate() {
    const bool named = !edit_FolderName->text().isEmpty();
    act_OkButton->setEnabled(named);
    btn_Ok->setEnabled(named);
    // With no name, Enter cancels.
    btn_Ok->setDefault(named);
    // Push buttons in a dialog are autoDefault from the start, and QDialog may turn such a button
    // into the default by itself. The flag therefore moves together with the default, or Enter
    // could land on the wrong button.
    btn_Ok->setAutoDefault(named);
    btn_Cancel->setDefault(!named);
    btn_Cancel->setAutoDefault(!named);
}

// Puts the cursor in the name field on every show, not just the first, so a dialog that is kept
// and shown again starts ready for typing.
void TNewFolderForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    act_OkButtonUpdate();
    edit_FolderName->setFocus();
}

// ---------------------------------------------------------------------------------------------------------
// Rename File

TRenameForm::TRenameForm(QWidget* owner) : QDialog(owner) {
    setObjectName("RenameForm");
    setWindowTitle("Rename File");
    label_Rename = new QLabel("Rename:", this);
    label_Rename->setObjectName("label_Rename");
    // Left empty here for the caller to fill. accept() reads the old name back from this label and
    // joins it to Folder, so it must hold exactly the file's name relative to that folder, with no
    // decoration.
    label_OldFileName = new QLabel(this);
    label_OldFileName->setObjectName("label_OldFileName");
    label_Rename2 = new QLabel("&To:", this);
    label_Rename2->setObjectName("label_Rename2");
    edit_NewFileName = new QLineEdit(this);
    edit_NewFileName->setObjectName("edit_NewFileName");
    label_Rename2->setBuddy(edit_NewFileName);
    btn_OK = MakeButton(this, "btn_OK", "OK");
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    btn_OK->setDefault(true);
    connect(btn_OK, &QPushButton::clicked, this, &TRenameForm::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* oldRow = new QHBoxLayout;
    oldRow->addWidget(label_Rename);
    oldRow->addWidget(label_OldFileName, 1);
    layout->addLayout(oldRow);
    layout->addWidget(label_Rename2);
    layout->addWidget(edit_NewFileName);
    layout->addLayout(ButtonRow(btn_OK, btn_Cancel));

    if (CurrentLanguage) {
        TranslateForm(*CurrentLanguage, "form_rename", 44001, this);
        TranslateLabel(*CurrentLanguage, "form_rename", 44002, label_Rename);
        TranslateLabel(*CurrentLanguage, "form_rename", 44003, label_Rename2);
        TranslateOkCancel(btn_OK, btn_Cancel);
    }
    UseGuiFont(this);
    RenameForm = this;
}

TRenameForm::~TRenameForm() {
    if (RenameForm == this)
        RenameForm = nullptr;
}

// Worked out from the field on each call, so it matches the file accept() created only as long as
// the text isn't changed afterwards. With "sub\a.c" typed and Folder "/p", the result lies in
// "/p/sub".
std::string TRenameForm::NewFilePath() const {
    // A backslash typed as a separator names a subfolder, as it does in stored paths.
    return JoinPath(Folder, ToNativePath(edit_NewFileName->text().toStdString()));
}

// Returns true only when every byte of the source was written and the new file closed without
// error. On failure no partial copy is meant to remain. Missing folders in the target path aren't
// created, so such a name fails at open. The source is only read.
bool TRenameForm::CopyNewFile(const std::string& from, const std::string& to) {
    struct stat st {};
    // Besides opening the source, this call has to fill st, because the copy takes its permission
    // bits from there (less those the umask removes).
    const int in = OpenRegularFile(from, &st);
    if (in < 0)
        return false;
    // O_EXCL: an existing file, the old one included, is never replaced.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    // Only the source is closed here. The target mustn't be unlinked on this path: the open may
    // have failed precisely because someone's file already has that name.
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data came; that is no error, so the read is
            // repeated.
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // write() may take less than it was given, so the rest is offered again. With n = 65536
        // and a first write of 40000, done becomes 40000 and the next call writes the remaining
        // 25536 bytes from that offset.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A write that takes nothing counts as a failure too; otherwise this loop could go
            // round forever without advancing done.
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        // The break above left only the inner loop; this one ends the copy.
        if (!ok)
            break;
    }
    // Some file systems report a failed write only at close, so its result decides over success as
    // well. The source was only read, so the result of closing it doesn't matter.
    if (::close(out) != 0)
        ok = false;
    ::close(in);
    if (!ok)
        ::unlink(to.c_str()); // made by this copy, so no one else's file
    return ok;
}

// Replaces QDialog's accept, so OK and Enter both come through here. The empty check comes first
// and keeps CopyNewFile from being called with the bare folder as its target. After a failure the
// dialog stays open with the typed name intact, so the user can correct it or cancel.
void TRenameForm::accept() {
    const std::string oldPath = JoinPath(Folder, label_OldFileName->text().toStdString());
    if (!edit_NewFileName->text().isEmpty() && CopyNewFile(oldPath, NewFilePath())) {
        QDialog::accept();
        return;
    }
    ShowInfoMessage("Fail to rename file, please check the new file name is valid (or the renamed file is already "
                    "exists).",
                    76091, MB_OK | MB_ICONINFORMATION);
    edit_NewFileName->setFocus();
}

void TRenameForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_NewFileName->setFocus();
}

// ---------------------------------------------------------------------------------------------------------
// Add to project

TAddToProjectForm::TAddToProjectForm(QWidget* owner) : QDialog(owner) {
    setObjectName("AddToProjectForm");
    setWindowTitle("Add to project");
    label_Info = new QLabel("&Select folder node to add the file into:", this);
    label_Info->setObjectName("label_Info");
    FileTreeView = new QTreeWidget(this);
    FileTreeView->setObjectName("FileTreeView");
    FileTreeView->setHeaderHidden(true);
    FileTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    label_Info->setBuddy(FileTreeView);
    btn_OK = MakeButton(this, "btn_OK", "OK");
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    btn_OK->setDefault(true);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first click of the double click has already selected the item, so GetSelectedFolder()
    // finds it once the dialog is accepted.
    connect(FileTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_Info);
    layout->addWidget(FileTreeView, 1);
    layout->addLayout(ButtonRow(btn_OK, btn_Cancel));

    // With no current project the tree stays empty, and GetSelectedFolder() can then only give its
    // answer for no selection.
    if (CurrentProject) {
        auto top = std::make_unique<NODEDATA>(NODEDATA{CurrentProject->GetFileName(), true, nullptr, 1});
        auto* root = new QTreeWidgetItem(FileTreeView);
        root->setText(0, QString::fromStdString(CurrentProject->GetName() + " project files"));
        root->setIcon(0, FileTreeImage(imgProject));
        // The item stores just the address of its NODEDATA; the nodes vector owns the object and
        // must live as long as the tree is read. The address is taken before the move and stays
        // valid when the vector grows, since only the unique_ptr moves, not the object it points
        // to.
        root->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(top.get())));
        nodes.push_back(std::move(top));
        std::vector<std::string> folders;
        CurrentProject->GetFolderNames(folders);
        for (const std::string& folder : folders) {
            // This entry gets no node. For the names "A", NotInFolderName and "B" the tree shows
            // the project with two children, and nodes holds three entries.
            if (folder == NotInFolderName)
                continue;
            auto data = std::make_unique<NODEDATA>(NODEDATA{folder, true, nullptr, 2});
            auto* item = new QTreeWidgetItem(root);
            item->setText(0, QString::fromStdString(folder));
            item->setIcon(0, FileTreeImage(imgFolderClosed));
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(data.get())));
            nodes.push_back(std::move(data));
        }
        FileTreeView->expandAll();
    }
    // The dialog opens with nothing selected, so pressing OK at once takes the no-selection path
    // of GetSelectedFolder().
    FileTreeView->setCurrentItem(nullptr);
    FileTreeView->clearSelection();

    if (CurrentLanguage) {
        TranslateForm(*CurrentLanguage, "form_addtoproject", 58001, this);
        TranslateLabel(*CurrentLanguage, "form_addtoproject", 58002, label_Info);
        TranslateOkCancel(btn_OK, btn_Cancel);
    }
    UseGuiFont(this);
    AddToProjectForm = this;
}

TAddToProjectForm::~TAddToProjectForm() {
    if (AddToProjectForm == this)
        AddToProjectForm = nullptr;
}

// Without a selection this returns 1, the same number the project's own node is built with, and
// leaves name untouched. The caller should therefore give name a sensible value beforehand and not
// rely on it being set.
int TAddToProjectForm::GetSelectedFolder(std::string& name) const {
    const QList<QTreeWidgetItem*> selected = FileTreeView->selectedItems();
    if (selected.isEmpty())
        return 1;
    const auto* data = reinterpret_cast<const NODEDATA*>(selected.front()->data(0, Qt::UserRole).value<quintptr>());
    if (!data)
        return 1;
    name = data->name;
    return data->kind;
}

// ---------------------------------------------------------------------------------------------------------
// File Properties

TFilePropertiesForm::TFilePropertiesForm(QWidget* owner, const std::string& fileName,
                                         const std::vector<std::string>& dependencies)
    : QDialog(owner), FileName(fileName), Dependencies(dependencies) {
    setObjectName("FilePropertiesForm");
    setWindowTitle("File Properties");
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    // Both pages are created without a parent; addTab() hands them to the tab widget, which
    // deletes them with itself.
    auto* general = new QWidget;
    general->setObjectName("TabSheet_General");
    auto* depends = new QWidget;
    depends->setObjectName("TabSheet_Dependencies");
    PageControl->addTab(general, "General");
    PageControl->addTab(depends, "Dependencies");

    // The last two parameters are references to pointers, so each call fills the dialog's own
    // label and edit members. A read-only field without a frame looks like plain text but still
    // lets the user select and copy the value.
    auto field = [general](const char* labelName, const char* text, const char* editName, QLabel*& label,
                           QLineEdit*& edit) {
        label = new QLabel(text, general);
        label->setObjectName(labelName);
        edit = new QLineEdit(general);
        edit->setObjectName(editName);
        edit->setReadOnly(true);
        edit->setFrame(false);
    };
    field("label_FileName", "File Name:", "edit_FileName", label_FileName, edit_FileName);
    field("label_Size", "File Size:", "edit_Size", label_Size, edit_Size);
    field("label_LastModified", "Last Modified:", "edit_LastModified", label_LastModified, edit_LastModified);
    field("label_Line", "Line:", "edit_Line", label_Line, edit_Line);
    auto* grid = new QVBoxLayout(general);
    // The pairs copy the member pointers, so this loop has to come after the four field() calls.
    for (auto [label, edit] : {std::pair{label_FileName, edit_FileName}, std::pair{label_Size, edit_Size},
                               std::pair{label_LastModified, edit_LastModified}, std::pair{label_Line, edit_Line}}) {
        auto* row = new QHBoxLayout;
        // The common minimum width lines up the values in one column as long as no caption,
        // translated ones included, needs more than 90 pixels.
        label->setMinimumWidth(90);
        row->addWidget(label);
        row->addWidget(edit, 1);
        grid->addLayout(row);
    }
    grid->addStretch(1);

    label_Files = new QLabel("&Files:", depends);
    label_Files->setObjectName("label_Files");
    listbox_Files = new QListWidget(depends);
    listbox_Files->setObjectName("listbox_Files");
    label_Files->setBuddy(listbox_Files);
    auto* column = new QVBoxLayout(depends);
    column->addWidget(label_Files);
    column->addWidget(listbox_Files, 1);

    HelpSpeedButton = MakeHelpButton(this, 71001);
    Button1 = MakeButton(this, "Button1", "Close");
    Button1->setDefault(true);
    // Close rejects, so exec() gives the same result whether the user closes with the button,
    // Escape or the window frame; there is nothing to confirm.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    resize(380, 260);
    // Has to come after all widgets exist, because it translates and fills them.
    FormCreate();
    FilePropertiesForm = this;
}

TFilePropertiesForm::~TFilePropertiesForm() {
    if (FilePropertiesForm == this)
        FilePropertiesForm = nullptr;
}

// Translates the dialog and then fills in the file's data. The tabs are addressed by position, 0
// for General and 1 for Dependencies, so the order of the addTab() calls and the text numbers here
// must change together.
void TFilePropertiesForm::FormCreate() {
    std::string unit = "bytes";
    if (CurrentLanguage) {
        // The English word is passed along as the default text.
        unit = LanguageText("msg_info", 76069, unit);
        const std::string s = "form_fileprop";
        TranslateForm(*CurrentLanguage, s, 71001, this);
        TranslateTabSheet(*CurrentLanguage, s, 71002, PageControl->widget(0));
        TranslateTabSheet(*CurrentLanguage, s, 71003, PageControl->widget(1));
        TranslateLabel(*CurrentLanguage, s, 71004, label_FileName);
        TranslateLabel(*CurrentLanguage, s, 71005, label_Size);
        TranslateLabel(*CurrentLanguage, s, 71006, label_LastModified);
        TranslateLabel(*CurrentLanguage, s, 71007, label_Line);
        TranslateLabel(*CurrentLanguage, s, 71008, label_Files);
        TranslateButton(*CurrentLanguage, s, 71009, Button1);
    }
    UseGuiFont(this);
    std::string sizeText, dateText;
    const int lines = GetFileStats(FileName, sizeText, dateText);
    // A negative line count means the file's data couldn't be read. The message takes the place of
    // the name, and the other fields and the dependency list stay empty.
    if (lines < 0) {
        edit_FileName->setText("File error.");
        return;
    }
    edit_FileName->setText(QString::fromStdString(FileName));
    edit_Size->setText(QString::fromStdString(sizeText + " " + unit));
    edit_LastModified->setText(QString::fromStdString(dateText));
    // The system locale groups the digits: 12345 lines appear as "12,345" under US English
    // settings.
    edit_Line->setText(QLocale::system().toString(static_cast<qlonglong>(lines)));
    for (const std::string& file : Dependencies)
        listbox_Files->addItem(QString::fromStdString(file));
}
