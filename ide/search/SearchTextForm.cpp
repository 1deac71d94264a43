/*
 * Builds the search dialog and its replace variant, and the hint menus that insert pattern pieces
 * into their fields. A caller constructs a dialog, hands it values with SetValues and reads them
 * back after an accepted OK. In between the widgets hold the state: accept gathers it into a copy,
 * has CheckSearchValues test and complete that copy, and stores it only on success. The replace
 * dialog adds its row after the base constructor has built the rest, and joins in through two
 * virtual methods, one that fills its fields and one that supplies the typed replace text.
 */
#include "SearchTextForm.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "HelpButton.h"
#include "HelperfunctionsGui.h"
#include "HistoryField.h"
#include "Language.h"
#include "PromptService.h"
#include "SearchEscapes.h"

const std::vector<THintItem>& SearchHintItems() {
    // The last number is where the caret goes, counted from the start of the inserted text: 1 for
    // "[]" and 2 for "[^]" put it inside the brackets, 2 for "\L" puts it behind the escape.
    static const std::vector<THintItem> items = {
        {"menu_NewLineDos", "New Line(DOS File(CR/LF)) (\\L)", 37013, "\\L", 2},
        {"menu_NewLineUnix", "New Line(UNIX File(LF)) (\\n)", 37014, "\\n", 2},
        {"menu_TabChar", "Tab Character (\\t)", 37015, "\\t", 2},
        {nullptr, nullptr, 0, nullptr, 0},
        {"menu_AnyCharacter", "Any Character (.)", 37016, ".", 1},
        {"menu_CharacterinRange", "Character in Range ([])", 37017, "[]", 1},
        {"menu_CharacterNotinRange", "Character Not in Range ([^])", 37018, "[^]", 2},
        {"menu_BeginningofLine", "Beginning of Line (^)", 37019, "^", 1},
        {"menu_EndofLine", "End of Line ($)", 0, "$", 1},
        {"menu_Or", "Or (|)", 37020, "|", 1},
        {"menu_N0orMoreMatches", "0 or More Matches (*)", 37021, "*", 1},
        {"menu_N1orMoreMatches", "1 or More Matches (+)", 37022, "+", 1},
        {"menu_N0or1Matches", "0 or 1 Matches (?)", 37023, "?", 1},
        {nullptr, nullptr, 0, nullptr, 0},
        {"menu_WhitespaceP", "Whitespace (\\P)", 37024, "\\P", 2},
        {"menu_CCIdentifierI", "C/C++ Identifier (\\I)", 37025, "\\I", 2},
        {"menu_CCCharacterC", "C/C++ Character (\\C)", 37026, "\\C", 2},
        {"menu_CCStringS", "C/C++ String (\\S)", 37027, "\\S", 2},
        {"menu_Number", "Number (\\N)", 37028, "\\N", 2},
        {"menu_Decimalnumeral", "Decimal number (\\D)", 37029, "\\D", 2},
        {"menu_Hexadecimalnumber", "Hexadecimal number (\\H)", 37030, "\\H", 2},
        {"menu_Octalnumber", "Octal number (\\O)", 37031, "\\O", 2},
        {"menu_Floatnumber", "Float number (\\F)", 37032, "\\F", 2},
    };
    return items;
}

// The shorter list is made once from a copy of SearchHintItems, so an item added there appears
// here too. The entry is recognised by its name, which must stay the same in both places.
// Separators have a null name, and it is tested first because a std::string cannot be made from
// null.
const std::vector<THintItem>& FindInFilesHintItems() {
    static const std::vector<THintItem> items = [] {
        std::vector<THintItem> all = SearchHintItems();
        std::erase_if(all,
                      [](const THintItem& item) { return item.Name && std::string(item.Name) == "menu_EndofLine"; });
        return all;
    }();
    return items;
}

// Turns each item into a menu action, and an item without a name into a separator. Captions with
// an id are looked up in the "form_findinfiles" section whichever dialog the menu belongs to, so
// items translated elsewhere need id 0.
void FillHintMenu(QMenu* menu, const std::vector<THintItem>& items, THistoryField* field, QCheckBox* regexBox) {
    for (const THintItem& item : items) {
        if (!item.Name) {
            menu->addSeparator();
            continue;
        }
        // A caption shows its backslash escapes as the field takes them, never as a line break.
        const std::string caption =
            item.Id ? LanguageControlText("form_findinfiles", item.Id, item.Caption) : item.Caption;
        QAction* a = menu->addAction(QString::fromStdString(caption));
        a->setObjectName(item.Name);
        const QString text = item.Text;
        const int caret = item.Caret;
        // The field is the context object of the connection, so Qt drops the connection when the
        // field is destroyed. Text and caret are captured as copies, and the action does not
        // depend on the item list afterwards.
        QObject::connect(a, &QAction::triggered, field, [field, regexBox, text, caret] {
            QLineEdit* edit = field->Edit();
            // insert() replaces a selection, so the new text begins where the selection began, not
            // at the caret. With characters 3 to 5 selected, "[^]" goes in at 3 and the caret ends
            // at 3 + 2 = 5, before the closing bracket.
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            edit->insert(text);
            // A piece of pattern has its meaning only in a regular-expression search, so choosing
            // one switches that on. The replace hints share this code and tick the box as well.
            regexBox->setChecked(true);
            edit->setFocus();
            edit->deselect();
            edit->setCursorPosition(start + caret);
        });
    }
}

QToolButton* MakeHintButton(QWidget* dialog, const char* name) {
    auto* button = new QToolButton(dialog);
    button->setObjectName(name);
    button->setText(">");
    return button;
}

// The menu becomes a child of the button's parent, which owns it from then on; the button
// therefore needs its parent before this call. popup() returns at once, and the chosen action does
// its work through the connection made in FillHintMenu.
QMenu* AddHintMenu(QToolButton* button, const char* name, const std::vector<THintItem>& items, THistoryField* field,
                   QCheckBox* regexBox) {
    auto* menu = new QMenu(button->parentWidget());
    menu->setObjectName(name);
    FillHintMenu(menu, items, field, regexBox);
    QObject::connect(button, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    return menu;
}

// QDialog::accept is virtual, so the OK button of a search dialog reaches TSearchTextForm::accept
// and its check, though the connection names the base class. The object names are what
// ApplyLanguage later finds the buttons by.
QDialogButtonBox* MakeOkCancel(QDialog* dialog, const char* okName, const char* cancelName) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(okName);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(cancelName);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

TSearchTextForm::TSearchTextForm(QWidget* owner, const std::string& installDir)
    : TSearchTextForm(owner, installDir, false) {}

// The kind of dialog comes in as a flag because virtual calls made while this constructor runs do
// not reach TReplaceTextForm. Build must come before ApplyLanguage, which translates the widgets
// it creates.
TSearchTextForm::TSearchTextForm(QWidget* owner, const std::string& installDir, bool replace)
    : QDialog(owner), replace(replace), installDir(installDir) {
    setObjectName(replace ? "ReplaceTextForm" : "SearchTextForm");
    setWindowTitle("Search Text");
    Build();
    ApplyLanguage();
}

// Creates the widgets top down: search row, options beside direction, then the buttons. Row 0 has
// to stay the search row, since the replace dialog inserts its own row at index 1.
void TSearchTextForm::Build() {
    rows = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    auto* label = new QLabel("&Search for:", this);
    label->setObjectName("Label1");
    cbSearchText = new THistoryField(this, "cbSearchText", "SearchEdit", true);
    cbSearchText->setMinimumWidth(209);
    label->setBuddy(cbSearchText->Edit());
    auto* hint = MakeHintButton(this, "btn_SearchHint");
    searchRow->addWidget(label);
    searchRow->addWidget(cbSearchText, 1);
    searchRow->addWidget(hint);
    rows->addLayout(searchRow);

    auto* options = new QHBoxLayout;
    auto* group = new QGroupBox("Options", this);
    group->setObjectName("gbSearchOptions");
    auto* boxes = new QVBoxLayout(group);
    // Adding a box to the group's layout makes the group its parent, whatever parent it was
    // created with.
    auto box = [this, boxes](const char* name, const char* caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(name);
        boxes->addWidget(b);
        return b;
    };
    cbSearchCaseSensitive = box("cbSearchCaseSensitive", "C&ase sensitivity");
    cbSearchWholeWords = box("cbSearchWholeWords", "&Whole words only");
    cbRegularExpressions = box("cbRegularExpressions", "&Regular Expressions");
    cbSearchFromCursor = box("cbSearchFromCursor", "Search from &caret");
    cbSearchSelectedOnly = box("cbSearchSelectedOnly", "&Selected text only");
    // Whole words do not apply to a pattern; the box keeps its tick.
    connect(cbRegularExpressions, &QCheckBox::toggled, this, [this](bool on) { cbSearchWholeWords->setEnabled(!on); });
    auto* direction = new QGroupBox("Direction", this);
    direction->setObjectName("rgSearchDirection");
    auto* directions = new QVBoxLayout(direction);
    // Both buttons have the same parent, which makes Qt treat them as one exclusive pair without a
    // button group.
    rbForward = new QRadioButton("&Forward", direction);
    rbForward->setObjectName("rbForward");
    rbBackward = new QRadioButton("&Backward", direction);
    rbBackward->setObjectName("rbBackward");
    rbForward->setChecked(true);
    directions->addWidget(rbForward);
    directions->addWidget(rbBackward);
    directions->addStretch(1);
    options->addWidget(group);
    options->addWidget(direction);
    rows->addLayout(options);

    auto* buttons = MakeOkCancel(this, "btnOK", "btnCancel");
    HelpSpeedButton = MakeHelpButton(this, replace ? 46001 : 45001);
    rows->addLayout(HelpButtonRow(HelpSpeedButton, buttons));

    // The menu comes last because its actions need both the search field and the
    // regular-expression box.
    popmenu_SearchHint = AddHintMenu(hint, "popmenu_SearchHint", SearchHintItems(), cbSearchText, cbRegularExpressions);
}

// Widgets without a member are looked up by object name, so a name changed in Build or
// MakeOkCancel has to change here too. The title and captions set before serve as the English
// defaults. In the replace dialog this sets the search title first, and the derived constructor
// then replaces it.
void TSearchTextForm::ApplyLanguage() {
    auto tr = TranslateControl;
    setWindowTitle(QString::fromStdString(LanguageControlText("form_search", 45001, windowTitle().toStdString())));
    tr(findChild<QLabel*>("Label1"), "form_search", 45002);
    tr(findChild<QGroupBox*>("gbSearchOptions"), "form_search", 45003);
    tr(cbSearchCaseSensitive, "form_search", 45004);
    tr(cbSearchWholeWords, "form_search", 45005);
    tr(cbRegularExpressions, "form_search", 45006);
    tr(cbSearchFromCursor, "form_search", 45007);
    tr(cbSearchSelectedOnly, "form_search", 45008);
    tr(findChild<QGroupBox*>("rgSearchDirection"), "form_search", 45009);
    tr(rbForward, "form_search", 45010);
    tr(rbBackward, "form_search", 45011);
    tr(findChild<QPushButton*>("btnOK"), "cmd_general", 20101);
    tr(findChild<QPushButton*>("btnCancel"), "cmd_general", 20102);
}

// Keeps the whole set as the base for accept, then shows it. It calls the virtual
// SetReplaceFields, so it belongs after construction, when the replace field exists.
void TSearchTextForm::SetValues(const TSearchDialogValues& v) {
    values = v;
    rbBackward->setChecked(v.Options.Backward);
    // Both buttons are set because Qt does not let the checked button of an exclusive pair be
    // unchecked directly. Going from backward to forward, the line above changes nothing and this
    // one moves the mark.
    rbForward->setChecked(!v.Options.Backward);
    cbSearchCaseSensitive->setChecked(v.Options.CaseSensitive);
    cbSearchFromCursor->setChecked(v.Options.FromCaret);
    cbSearchSelectedOnly->setChecked(v.Options.SelectedOnly);
    cbRegularExpressions->setChecked(v.Options.RegularExpressions);
    // toggled is sent only when the tick changes, so the enabled state is also set here rather
    // than left to the signal.
    cbSearchWholeWords->setEnabled(!v.Options.RegularExpressions);
    cbSearchText->SetHistory(v.SearchTextHistory);
    cbSearchText->SetText(v.SearchText);
    SetReplaceFields(v);
    cbSearchWholeWords->setChecked(v.Options.WholeWords);
}

// A spontaneous show event comes from the window system, for example when the window is restored;
// a selection the user has made since opening is then left alone.
void TSearchTextForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // It opens with the last search text selected, as the keyboard entering the field selects it: a word typed
    // replaces it, End or an arrow key keeps it.
    if (!event->spontaneous())
        cbSearchText->Edit()->selectAll();
}

// Works on a copy, so after a refused OK the stored values are still those from before, even if
// the check has already written a pattern into the copy. The copy starts from the stored values to
// carry the histories along, which no widget hands back.
void TSearchTextForm::accept() {
    TSearchDialogValues v = values;
    v.Options.Backward = rbBackward->isChecked();
    v.Options.CaseSensitive = cbSearchCaseSensitive->isChecked();
    v.Options.FromCaret = cbSearchFromCursor->isChecked();
    v.Options.SelectedOnly = cbSearchSelectedOnly->isChecked();
    // Read even while the box is disabled, so WholeWords and RegularExpressions can both be set in
    // the result.
    v.Options.WholeWords = cbSearchWholeWords->isChecked();
    v.Options.RegularExpressions = cbRegularExpressions->isChecked();
    v.SearchText = cbSearchText->Text();
    const std::string message = CheckSearchValues(v, replace, TypedReplaceText(), installDir);
    if (!message.empty()) {
        // The dialog stays open with its contents.
        PromptService().MessageBox(message, ApplicationTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    values = v;
    QDialog::accept();
}

// The base constructor has already built and translated the shared part when this body runs, so
// the row, the tab order and the title are adjusted to what is there.
TReplaceTextForm::TReplaceTextForm(QWidget* owner, const std::string& installDir)
    : TSearchTextForm(owner, installDir, true) {
    setWindowTitle(QString::fromStdString(LanguageControlText("form_replace", 46001, "Replace Text")));
    auto* row = new QHBoxLayout;
    auto* label =
        new QLabel(QString::fromStdString(LanguageControlText("form_replace", 46002, "Re&place with:")), this);
    label->setObjectName("Label2");
    cbReplaceText = new THistoryField(this, "cbReplaceText", "ReplaceEdit", false);
    label->setBuddy(cbReplaceText->Edit());
    auto* hint = MakeHintButton(this, "btn_ReplaceHint");
    row->addWidget(label);
    row->addWidget(cbReplaceText, 1);
    row->addWidget(hint);
    // Index 1 puts the row between the search text and the options.
    Rows()->insertLayout(1, row);
    // Tab goes from the search text to the replace text (typing on fills it), then to the two hint buttons.
    auto* searchHint = findChild<QToolButton*>("btn_SearchHint");
    setTabOrder(cbSearchText, cbReplaceText);
    setTabOrder(cbReplaceText, searchHint);
    setTabOrder(searchHint, hint);
    // The ids are 0 so that FillHintMenu does not look these captions up in its own section; they
    // are translated below from "form_replace".
    static const std::vector<THintItem> items = {
        {"menu_NewLine2", "New Line", 0, "\\n", 2},
        {"menu_TabChar2", "Tab Character", 0, "\\t", 2},
        {nullptr, nullptr, 0, nullptr, 0},
        {"menu_FindWhatText", "Find What Text", 0, "$THIS$", 6},
    };
    popmenu_ReplaceHint = AddHintMenu(hint, "popmenu_ReplaceHint", items, cbReplaceText, cbRegularExpressions);
    // One id for each menu action by position. The separator is an action too and takes the 0 at
    // index 2, so "Find What Text" at index 3 gets 46005. An item added above needs an entry here,
    // or the loop reads past the end.
    const int ids[] = {46003, 46004, 0, 46005};
    int i = 0;
    for (QAction* a : popmenu_ReplaceHint->actions()) {
        if (ids[i])
            a->setText(QString::fromStdString(LanguageControlText("form_replace", ids[i], a->text().toStdString())));
        ++i;
    }
}

void TReplaceTextForm::SetReplaceText(const std::string& text) {
    cbReplaceText->SetText(EscapeReplaceText(text));
}

// Hands out the text still escaped; CheckSearchValues turns it into the text to insert and keeps
// this form for the history.
std::string TReplaceTextForm::TypedReplaceText() const {
    return cbReplaceText->Text();
}

// The two come in different forms: history entries are stored as typed and go in unchanged, while
// ReplaceText holds real line breaks and tabs and has to be escaped for the field.
void TReplaceTextForm::SetReplaceFields(const TSearchDialogValues& v) {
    cbReplaceText->SetHistory(v.ReplaceTextHistory);
    SetReplaceText(v.ReplaceText);
}
