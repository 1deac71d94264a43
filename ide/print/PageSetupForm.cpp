/*
 * Builds the page setup dialog and moves its settings to and from a TSynEditPrint. One set of
 * frame boxes serves both header and footer: currentEdit says which of them is meant, and frames
 * holds the values of both. Focus entering an edit runs through eventFilter to EditFocused, which
 * switches the boxes and then updates caretLine, the line whose font ChooseLineFont changes.
 * LoadSettings fills the controls, and nothing reaches the print object until StoreSettings is
 * called.
 */
#include "PageSetupForm.h"

#include "FontColorDialog.h"
#include "HelpButton.h"
#include "Language.h"
#include "SynEditPrint.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The English text is what shows when the language has no entry for the id.
QString Text(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_pagesetup", id, english));
}

// Without wrapping, each line of the text stays on one row. Pasted text arrives without
// formatting, so a paste brings in no foreign fonts or colours.
QTextEdit* MakeEdit(QWidget* parent, const char* name, const char* line) {
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(name);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setAcceptRichText(false);
    edit->setMinimumWidth(337);
    edit->setFixedHeight(81);
    edit->setPlainText(line);
    return edit;
}

} // namespace

// Creates the controls with English captions, connects them and translates them last, because
// Translate walks through the finished macro menu.
TPageSetupForm::TPageSetupForm(QWidget* owner) : QDialog(owner) {
    setObjectName("PageSetupForm");
    setWindowTitle("Page Setup");
    auto* grid = new QGridLayout(this);
    label_Header = new QLabel("&Header:", this);
    richedit_Header = MakeEdit(this, "richedit_Header", "$TITLE$ $RIGHT$Page: $PAGENUM$ of $PAGECOUNT$");
    label_Header->setBuddy(richedit_Header);
    btn_Macro1 = new QPushButton(">", this);
    btn_Macro1->setObjectName("btn_Macro1");
    label_Footer = new QLabel("&Footer:", this);
    richedit_Footer = MakeEdit(this, "richedit_Footer", "Printed by Quarvel $RIGHT$ $PAGENUM$/$PAGECOUNT$");
    label_Footer->setBuddy(richedit_Footer);
    btn_Macro2 = new QPushButton(">", this);
    btn_Macro2->setObjectName("btn_Macro2");
    for (QPushButton* b : {btn_Macro1, btn_Macro2})
        b->setFixedWidth(24);
    grid->addWidget(label_Header, 0, 0, 1, 2);
    grid->addWidget(richedit_Header, 1, 0);
    grid->addWidget(btn_Macro1, 1, 1, Qt::AlignTop);
    grid->addWidget(label_Footer, 2, 0, 1, 2);
    grid->addWidget(richedit_Footer, 3, 0);
    grid->addWidget(btn_Macro2, 3, 1, Qt::AlignTop);

    auto* frameColumn = new QVBoxLayout;
    auto box = [this](const char* name, const char* caption) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(name);
        return check;
    };
    combox_Line = box("combox_Line", "Show &Line");
    combox_Box = box("combox_Box", "Show &Frame");
    combox_Shadow = box("combox_Shadow", "Show &Shadow");
    btn_HFFont = new QPushButton("H/F Font...", this);
    btn_HFFont->setObjectName("btn_HFFont");
    for (QWidget* w : std::initializer_list<QWidget*>{combox_Line, combox_Box, combox_Shadow, btn_HFFont})
        frameColumn->addWidget(w);
    frameColumn->addStretch();
    grid->addLayout(frameColumn, 1, 2, 3, 1);

    auto* optionsHeader = new QHBoxLayout;
    label_Options = new QLabel("Options", this);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    optionsHeader->addWidget(label_Options);
    optionsHeader->addWidget(bevel, 1);
    grid->addLayout(optionsHeader, 4, 0, 1, 3);
    combox_LineNumbers = box("combox_LineNumbers", "Line &numbers");
    combox_Wrap = box("combox_Wrap", "&Wrap long lines");
    combox_Colors = box("combox_Colors", "Use &colors");
    combox_Highlight = box("combox_Highlight", "S&yntax print");
    combox_Mirror = box("combox_Mirror", "&Mirror Margin and H/F position");
    auto* options = new QGridLayout;
    options->addWidget(combox_LineNumbers, 0, 0);
    options->addWidget(combox_Wrap, 0, 1);
    options->addWidget(combox_Colors, 1, 0);
    options->addWidget(combox_Highlight, 1, 1);
    options->addWidget(combox_Mirror, 2, 0, 1, 2);
    grid->addLayout(options, 5, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    btn_OK = new QPushButton("OK", this);
    btn_OK->setObjectName("btn_OK");
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton("Cancel", this);
    btn_Cancel->setObjectName("btn_Cancel");
    HelpSpeedButton = MakeHelpButton(this, 49001);
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch();
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    grid->addLayout(buttons, 6, 0, 1, 3);
    // Both buttons only close the dialog with a result; neither stores a setting.
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    popmenu_Macros = new QMenu(this);
    popmenu_Macros->setObjectName("popmenu_Macros");
    // A null name stands for a separator.
    struct TMacro {
        const char* name;
        const char* caption;
        const char* text;
    };
    // The order of the entries matters to Translate, which numbers them from top to bottom.
    // $CENTER$ and $RIGHT$ are the marks at which FillHeaderFooter splits a line; it leaves the
    // other macros in the text.
    const TMacro macros[] = {{"menu_FileName", "File Name", "$TITLE$"},
                             {"menu_PageNumber", "Page Number", "$PAGENUM$"},
                             {"menu_PageCount", "Page Count", "$PAGECOUNT$"},
                             {nullptr, nullptr, nullptr},
                             {"menu_Date", "Date", "$DATE$"},
                             {"menu_Time", "Time", "$TIME$"},
                             {nullptr, nullptr, nullptr},
                             {"menu_CenterAlign", "Center", "$CENTER$"},
                             {"menu_RightAlign", "Right Align", "$RIGHT$"}};
    for (const TMacro& m : macros) {
        if (!m.name) {
            popmenu_Macros->addSeparator();
            continue;
        }
        QAction* item = popmenu_Macros->addAction(m.caption);
        item->setObjectName(m.name);
        // The text is captured by value, since m is gone by the time the menu item is triggered.
        connect(item, &QAction::triggered, this, [this, text = QString(m.text)] { InsertMacro(text); });
    }
    // Both buttons share one menu; the macro goes to the edit that had the focus last.
    for (QPushButton* b : {btn_Macro1, btn_Macro2})
        connect(b, &QPushButton::clicked, this, [this] { popmenu_Macros->popup(QCursor::pos()); });

    // Set before the signals are connected, because SelectionChanged and the frame boxes use
    // currentEdit without a null check.
    currentEdit = richedit_Header;
    // Focus changes arrive as events and need the filter. Both signals are connected because
    // moving a caret without a selection does not emit selectionChanged.
    for (QTextEdit* edit : {richedit_Header, richedit_Footer}) {
        edit->installEventFilter(this);
        connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChanged(); });
        connect(edit, &QTextEdit::selectionChanged, this, [this] { SelectionChanged(); });
    }
    auto frameBox = [this](QCheckBox* check, void (TPageSetupFrames::*set)(bool)) {
        // clicked reports user clicks but not setChecked, so EditFocused can refresh the boxes
        // without writing back into frames. The new value has to be stored before the focus
        // returns, because the focus event sets the boxes from frames again.
        connect(check, &QCheckBox::clicked, this, [this, check, set] {
            (frames.*set)(check->isChecked());
            currentEdit->setFocus();
        });
    };
    frameBox(combox_Line, &TPageSetupFrames::SetLine);
    frameBox(combox_Box, &TPageSetupFrames::SetBox);
    frameBox(combox_Shadow, &TPageSetupFrames::SetShadow);
    connect(btn_HFFont, &QPushButton::clicked, this, [this] { ChooseLineFont(); });
    Translate();
}

// Replaces the captions with those of the current language. The window title and the labels use
// fixed ids, while the menu items are numbered by position.
void TPageSetupForm::Translate() {
    setWindowTitle(Text(49001, "Page Setup"));
    label_Header->setText(Text(49002, "&Header:"));
    label_Footer->setText(Text(49003, "&Footer:"));
    combox_Line->setText(Text(49004, "Show &Line"));
    combox_Box->setText(Text(49005, "Show &Frame"));
    combox_Shadow->setText(Text(49006, "Show &Shadow"));
    btn_HFFont->setText(Text(49007, "H/F Font..."));
    label_Options->setText(Text(49008, "Options"));
    combox_LineNumbers->setText(Text(49009, "Line &numbers"));
    combox_Wrap->setText(Text(49010, "&Wrap long lines"));
    combox_Mirror->setText(Text(49011, "&Mirror Margin and H/F position"));
    combox_Colors->setText(Text(49012, "Use &colors"));
    combox_Highlight->setText(Text(49013, "S&yntax print"));
    // Separators take no id: File Name gets 49014, Date 49017 and Right Align 49020. An item
    // inserted in between would shift the ids of those after it.
    int id = 49014;
    for (QAction* item : popmenu_Macros->actions())
        if (!item->isSeparator())
            item->setText(Text(id++, item->text().toUtf8().constData()));
    btn_OK->setText(QString::fromStdString(LanguageText("cmd_general", 20101, "OK")));
    btn_Cancel->setText(QString::fromStdString(LanguageText("cmd_general", 20102, "Cancel")));
}

// The mirror box is set from the margins' flag alone; the header's and footer's own MirrorPosition
// are not read.
void TPageSetupForm::LoadSettings(const TSynEditPrint& print) {
    combox_LineNumbers->setChecked(print.LineNumbers);
    combox_Highlight->setChecked(print.Highlight);
    combox_Colors->setChecked(print.Colors);
    combox_Wrap->setChecked(print.Wrap);
    combox_Mirror->setChecked(print.Margins.MirrorMargins);
    // The frames must be loaded before EditFocused, which copies those of the current edit into
    // the three boxes.
    frames.Load(print.Header.FrameTypes, print.Footer.FrameTypes);
    EditFocused(currentEdit);
}

// Writes the options and frames, but not the header and footer texts.
void TPageSetupForm::StoreSettings(TSynEditPrint& print) const {
    print.LineNumbers = combox_LineNumbers->isChecked();
    print.Highlight = combox_Highlight->isChecked();
    print.Colors = combox_Colors->isChecked();
    print.Wrap = combox_Wrap->isChecked();
    // One box drives three flags, so mirrored margins and swapped header and footer items go
    // together.
    const bool mirror = combox_Mirror->isChecked();
    print.Margins.MirrorMargins = mirror;
    print.Header.MirrorPosition = mirror;
    print.Footer.MirrorPosition = mirror;
    print.Header.FrameTypes = frames.HeaderFrames();
    // The frames come from the stored pair and not from the boxes, which show only the edit in
    // use.
    print.Footer.FrameTypes = frames.FooterFrames();
}

// Only observes the focus event: it is passed on to the base class, so the edit still handles it
// and shows its caret.
bool TPageSetupForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == richedit_Header || watched == richedit_Footer))
        EditFocused(static_cast<QTextEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}

// Showing the dialog puts the focus in the header edit, whichever edit was in use before.
void TPageSetupForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    richedit_Header->setFocus();
}

// currentEdit has to change first, because SelectionChanged at the end reads the caret from it.
void TPageSetupForm::EditFocused(QTextEdit* edit) {
    currentEdit = edit;
    frames.Focus(edit == richedit_Header);
    combox_Line->setChecked(frames.Line());
    combox_Box->setChecked(frames.Box());
    combox_Shadow->setChecked(frames.Shadow());
    SelectionChanged();
}

// Remembers the 0-based line where the selection starts. A selection from the second to the fourth
// line gives 1, whether it was made downwards or upwards.
void TPageSetupForm::SelectionChanged() {
    const QTextCursor cursor = currentEdit->textCursor();
    caretLine = currentEdit->document()->findBlock(cursor.selectionStart()).blockNumber();
}

// Inserting through the text cursor replaces a selection, if there is one. The focus then returns
// to the edit so that typing can go on behind the macro.
void TPageSetupForm::InsertMacro(const QString& text) {
    currentEdit->textCursor().insertText(text);
    currentEdit->setFocus();
}

// Changes the font and colour of the whole line, matching FillHeaderFooter, which uses one font
// per line. The line is selected while the font dialog is open; afterwards the caret returns to
// the old start of the selection, also when the dialog is cancelled.
void TPageSetupForm::ChooseLineFont() {
    QTextCursor cursor = currentEdit->textCursor();
    savedSelStart = cursor.selectionStart();
    // The line can be missing from the document, and then only the caret and focus are restored.
    const QTextBlock block = currentEdit->document()->findBlockByNumber(caretLine);
    if (block.isValid()) {
        cursor.setPosition(block.position());
        // A block's length includes its separator, so one is subtracted: a line "abc" at position
        // 10 has length 4 and is selected from 10 to 13. An empty line has length 1 and yields no
        // selection.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        currentEdit->setTextCursor(cursor);
        // With a selection this is the format of the line's last character, because the cursor
        // stands at its end. An empty line has no character to ask, so the block's format is used.
        const QTextCharFormat current = cursor.hasSelection() ? cursor.charFormat() : block.charFormat();
        // A line without a colour of its own prints in black, and keeps none unless another one is chosen.
        const bool colored = current.foreground().style() != Qt::NoBrush;
        const TFontAndColor initial{current.font(), colored ? current.foreground().color() : QColor(Qt::black)};
        if (const std::optional<TFontAndColor> chosen = ChooseFontAndColor(this, initial)) {
            QTextCharFormat format;
            format.setFont(chosen->Font);
            // An uncoloured line starts the dialog with black. Keeping black sets no foreground,
            // while choosing red sets one; a line that already has a colour gets the chosen one in
            // either case.
            if (colored || chosen->Color != initial.Color)
                format.setForeground(chosen->Color);
            cursor.mergeCharFormat(format);
            // An empty line keeps its font in the block's own format.
            cursor.mergeBlockCharFormat(format);
        }
    }
    // Formatting does not change the length of the text, so the saved position is still valid.
    // Setting it without an anchor drops the selection.
    cursor.setPosition(savedSelStart);
    currentEdit->setTextCursor(cursor);
    currentEdit->setFocus();
}
