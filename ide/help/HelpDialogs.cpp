/*
 * Lets the user edit the help entries: one dialog asks for the type and name of a new entry, the
 * other shows the list with fields for the current entry. Edits go into the form's own list,
 * Editor.List, and reach the caller through the apply function given to the constructor. Text set
 * by the program signals a change just as typing does, so filling is set while the form loads or
 * clears its fields.
 */
#include "HelpDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <tuple>

#include "Helperfunctions.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "Path.h"
#include "PromptService.h"

namespace {

// Starts from the stored name, which is therefore what shows when no language is loaded.
std::string HelpDisplayName(const std::string& name) {
    std::string shown = name;
    if (CurrentLanguage)
        CurrentLanguage->GetUserHelpItem(name, shown);
    return shown;
}

} // namespace

// Returns false and leaves file as it was when the user cancels.
bool BrowseHelpFile(int type, std::string& file) {
    // Compiled help is HTML here: a page, or a book's keyword index.
    TFileDialogRequest request;
    request.filter = type == THelp::HtmlHelp ? "Html Help Files(*.html;*.htm;*.devhelp2)|*.html;*.htm;*.devhelp2"
                                             : "Windows Help Files(*.hlp)|*.hlp";
    // Text with a colon, such as a web address or a path with a drive letter, is not split into
    // folder and name; the dialog then opens without a proposal.
    if (!file.empty() && file.find(':') == std::string::npos) {
        request.initialFolder = ExtractFileDir(file);
        request.proposedFile = ExtractFileName(file);
    }
    std::optional<std::string> chosen = PromptService().OpenFile(request);
    if (!chosen)
        return false;
    file = *chosen;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// New Help

TNewHelpForm::TNewHelpForm(QWidget* owner) : TNameDialog(owner) {
    setObjectName("NewHelpForm");
    const char* s = "form_newhelp";
    setWindowTitle(UiText(s, 74001, "New Help"));
    label_Type = Named(new QLabel(UiText(s, 74002, "&Type:"), this), "label_Type");
    combox_Type = Named(new QComboBox(this), "combox_Type");
    // The order is part of the data: the chosen index is stored as the entry's type, so 0, 1 and 2
    // have to match WindowsHelp, HtmlHelp and WebHelp.
    combox_Type->addItems(
        {UiText(s, 74003, "Windows Help"), UiText(s, 74004, "Html Help"), UiText(s, 74005, "Web Help")});
    combox_Type->setCurrentIndex(0);
    label_Type->setBuddy(combox_Type);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label_Type);
    column->addWidget(combox_Type);
    AddNameRows(column, UiText(s, 74006, "&Name:"));
}

// ---------------------------------------------------------------------------------------------------------
// Configure Help

TConfigHelpForm::TConfigHelpForm(QWidget* owner, const THelps& list, std::function<void(const THelps&)> apply,
                                 std::function<bool(int)> inUse)
    : TUserListForm(owner, list, std::move(apply), std::move(inUse)) {
    setObjectName("ConfigHelpForm");
    // The helpers return the label and its widget as a pair, and tie puts them into the two
    // members.
    std::tie(label_Helps, listbox_Helps) = MakeList("label_Helps", "listbox_Helps");
    std::tie(label_Name, edit_Name) = MakeField("label_Name", "edit_Name");
    label_Type = Named(new QLabel(this), "label_Type");
    combox_Type = Named(new QComboBox(this), "combox_Type");
    // The type is fixed when an entry is made: shown, never changed here.
    combox_Type->addItems({"Windows Help", "Html Help", "Web Help"});
    combox_Type->setEnabled(false);
    label_Type->setBuddy(combox_Type);
    MakeShortcutField();
    std::tie(label_File, edit_File) = MakeField("label_File", "edit_File");
    btn_Browse = Named(new QPushButton("...", this), "btn_Browse");
    MakeDialogButtons(73001);

    auto* fields = new QGridLayout;
    fields->addWidget(label_Name, 0, 0);
    fields->addWidget(edit_Name, 0, 1, 1, 2);
    fields->addWidget(label_Type, 1, 0);
    fields->addWidget(combox_Type, 1, 1, 1, 2);
    AddShortcutRow(fields, 2);
    fields->addWidget(label_File, 3, 0);
    fields->addWidget(edit_File, 3, 1);
    fields->addWidget(btn_Browse, 3, 2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label_Helps);
    column->addLayout(ListRow(listbox_Helps), 1);
    column->addLayout(fields);
    column->addLayout(DialogButtonRow());

    // A target cannot be emptied here: an empty field keeps the old one.
    connect(edit_File, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            StoreField([&text](THelp& help) { help.SetTargetFile(text.toStdString()); });
    });
    connect(btn_Add, &QPushButton::clicked, this, [this] { btn_AddClick(); });
    connect(btn_Browse, &QPushButton::clicked, this, [this] { btn_BrowseClick(); });

    // Kept in a replaceable function, so that btn_AddClick does not depend on this dialog. Cancel
    // gives no value, which adds nothing.
    AskNew = [this]() -> std::optional<TNewHelp> {
        TNewHelpForm dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return TNewHelp{dialog.edit_Name->text().toStdString(), dialog.combox_Type->currentIndex()};
    };

    // Comes after the fields are made and connected. HelpDisplayName gives the list the same
    // translated names that FillFields puts into the name field.
    ShowList(listbox_Helps, edit_Name, HelpDisplayName);
    UseGuiFont(this);
    Translate();
    resize(480, 420);
}

// Gives the labels and buttons their captions, so it needs them all to exist: it uses their
// pointers without a test.
void TConfigHelpForm::Translate() {
    const char* s = "form_confighelp";
    setWindowTitle(UiText(s, 73001, "Configure Help"));
    label_Helps->setText(UiText(s, 73002, "&Help Files"));
    TranslateButtons(s, 73003);
    label_Name->setText(UiText(s, 73007, "&Name:"));
    label_Type->setText(UiText(s, 73008, "&Type:"));
    label_Shortcut->setText(UiText(s, 73009, "&Shortcut:"));
    btn_ClearShortcut->setText(UiText(s, 73010, "&Clear"));
    label_File->setText(UiText(s, 73011, "&File:"));
}

// Add is left out of the list, so that an entry can still be made when there is none to edit.
void TConfigHelpForm::EnableFields(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{edit_Name, edit_File, edit_Shortcut, btn_Browse,
                                                      btn_ClearShortcut, btn_Delete, btn_Up, btn_Down})
        w->setEnabled(enable);
    combox_Type->setEnabled(false);
}

// Clearing the fields signals a change like typing; filling marks it as the form's own, so that it
// is not meant as an edit of an entry. Index -1 shows no type.
void TConfigHelpForm::ClearFields() {
    filling = true;
    edit_Name->clear();
    edit_File->clear();
    edit_Shortcut->clear();
    combox_Type->setCurrentIndex(-1);
    filling = false;
}

// Needs a current entry, since the pointer is used without a test; with none, ClearFields is the
// one to call.
void TConfigHelpForm::FillFields() {
    const THelp& help = *CurrentHelp();
    filling = true;
    // This is the translated name, not the stored one: taken for an edit, it would replace the
    // name in the list. That is one reason why filling is set first.
    edit_Name->setText(QString::fromStdString(HelpDisplayName(help.GetName())));
    // An unknown type shows nothing.
    combox_Type->setCurrentIndex(help.GetType() >= 0 && help.GetType() < combox_Type->count() ? help.GetType() : -1);
    edit_File->setText(QString::fromStdString(help.GetTargetFile()));
    edit_Shortcut->setText(QString::fromStdString(ShortCutToText(static_cast<TShortCut>(help.GetShortcut()))));
    // A web entry's target is an address, so there is no file to pick.
    btn_Browse->setEnabled(help.GetType() != THelp::WebHelp);
    // A long target shows from its beginning.
    edit_File->setCursorPosition(0);
    filling = false;
}

// Setting the text is enough to store the choice: filling is not set here, so the field's change
// handler passes it to the entry as if it had been typed. The field's present text is the dialog's
// starting point.
void TConfigHelpForm::btn_BrowseClick() {
    if (!CurrentHelp())
        return;
    std::string file = edit_File->text().toStdString();
    if (BrowseHelpFile(CurrentHelp()->GetType(), file))
        edit_File->setText(QString::fromStdString(file));
}

// A missing AskNew counts as a cancelled question. The entry goes into the form's list first, and
// EntryAdded is told of it afterwards; the caller's list does not change until the edits are
// applied.
void TConfigHelpForm::btn_AddClick() {
    std::optional<TNewHelp> added = AskNew ? AskNew() : std::nullopt;
    if (!added)
        return;
    Editor.List.AddHelp(added->Name, added->Type);
    EntryAdded(added->Name);
}
