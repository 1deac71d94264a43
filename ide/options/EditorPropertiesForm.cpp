/*
 * Builds and runs the modal dialog in which editor options, highlighter colours, line colours and
 * code templates are edited beside two read-only previews. The constructor builds the pages first
 * and then fills them from the stored options; showEvent selects the first rows and resets the
 * Apply button last. Edits collect in the widgets, the previews, LineColors, WorkingTemplates and
 * the dialog's own highlighters, and ApplyEditorProperties carries them to the options, the open
 * editors and the stored templates. Highlighter files go through ChangedHighlighters instead,
 * since edited file patterns are written while the dialog is still open.
 */
#include "EditorPropertiesForm.h"

#include "ColorBox.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "HelpButton.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "PromptService.h"
#include "SynColors.h"
#include "SynDllSyn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_editor_prop", id, english));
}

// Shown until a usable highlighter supplies its own sample, and again when the library of the
// selected one does not load.
const char* const designSample = "// Syntax Highlighting\n"
                                 "#include <stdio.h>\n"
                                 "int main(int argc, char** argv)\n"
                                 "{\n"
                                 "\tint number = 123; /* comment */\n"
                                 "\tprintf(\"Number: %d\\n\", number);\n"
                                 "\treturn 0;\n"
                                 "}\n";

const char* const linePreview = "#include <stdio.h>\n"
                                "void main(int argc, char** argv)\n"
                                "{\n"
                                "\tint i, j, k\t//error line\n"
                                "\ti++;\t//breakpoint\n"
                                "\tj = ++i;\t//Invalid breakpoint line\n"
                                "\tj = k++;\t//Execute point\n"
                                "}";

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// Gives every label with a mnemonic the control beside it (or, when there is none or another label, the one
// below it) as its buddy, so that the mnemonic shows and works.
void BuddyLabels(QWidget* root) {
    for (QGridLayout* grid : root->findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
            // A label that already has a buddy is left alone, so one set earlier wins over the
            // position in the grid.
            if (!label || !label->text().contains('&') || label->buddy())
                continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            // The search starts behind the label's own span: the size label at row 0, column 2,
            // one column wide, finds edit_Size at column 3.
            QLayoutItem* next = grid->itemAtPosition(row, column + columns);
            // The elements label at row 1, column 0 has another label to its right, so the search
            // goes down to row 2 and finds listbox_Attributes.
            if (!next || !next->widget() || qobject_cast<QLabel*>(next->widget()))
                next = grid->itemAtPosition(row + rows, column);
            if (next && next->widget() && !qobject_cast<QLabel*>(next->widget()))
                label->setBuddy(next->widget());
        }
    }
}

} // namespace

// Static hooks that stay empty until the program assigns them. LineGlyphs is tested for each
// painted line, ShowSymbolProperties when the Code Insight page is built and again on the click.
std::function<std::vector<QPixmap>(int line)> TEditorPropertiesForm::LineGlyphs;
std::function<void()> TEditorPropertiesForm::ShowSymbolProperties;
// Paints the gutter marks of the line preview for the lines first to last. The bar colours are
// read from the dialog's boxes at the time of painting, so a changed colour needs no more than a
// repaint. The boxes must therefore exist before the preview is first painted.
void TLineSupportPlugin::AfterPaint(QPainter& canvas, const QRect&, int first, int last) {
    TSynEdit* edit = Owner();
    const int h = edit->LineHeight();
    for (int line = first; line <= last; ++line) {
        std::vector<QPixmap> glyphs;
        if (TEditorPropertiesForm::LineGlyphs)
            glyphs = TEditorPropertiesForm::LineGlyphs(line);
        const int g = glyphs.empty() ? 0 : glyphs.front().height();
        const int y = (h - g) / 2 + h * (line - edit->TopLine());
        if (form.chkbox_EnableLineIndicate->isChecked() && (line == 1 || line == 2)) {
            const QColor color = TColorToQColor(
                (line == 1 ? form.colorbox_ModifiedColor : form.colorbox_SavedColor)->Selected(), Qt::transparent);
            canvas.setPen(color);
            canvas.setBrush(color);
            canvas.drawRect(QRect(0, y, 2, h));
        }
        // Several glyphs of one line are drawn at the same spot, so a later one lies on top of
        // those before it.
        for (const QPixmap& glyph : glyphs)
            canvas.drawPixmap(1, y, glyph);
    }
}

// Creates the widgets and fills them from the stored options. Handlers connected by the Build
// methods already run while values are set here, so Changed() enables Apply during construction;
// showEvent turns it off again before the user can act.
TEditorPropertiesForm::TEditorPropertiesForm(QWidget* owner, TFileCommands& editors, const std::string& installDir)
    : QDialog(owner), editors(editors) {
    setObjectName("EditorPropertiesForm");
    const TEditorOptions& o = editors.LoadEditorOptions();
    auto* layout = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget(this), "PageControl");
    layout->addWidget(PageControl);

    label_Sample = Named(new QLabel(T(43062, "Sample:"), this), "label_Sample");
    layout->addWidget(label_Sample);
    SynEditor = Named(new TSynEdit(this), "SynEditor");
    SynEditor->SetReadOnly(true);
    SynEditor->SetTabWidth(4);
    SynEditor->SetText(designSample);
    SynLineEditor = Named(new TSynEdit(this), "SynLineEditor");
    SynLineEditor->SetReadOnly(true);
    QFont lineFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lineFont.setPixelSize(12);
    SynLineEditor->SetFont(lineFont);
    SynLineEditor->SetText(linePreview);
    SynLineEditor->OnSpecialLineColors = [this](int line, bool& special, TColor& fg, TColor& bg) {
        if (line < 4 || line > 7)
            return;
        const int item = line == 4 ? 0 : line == 5 ? 1 : line == 6 ? 2 : 3;
        // LineColors: breakpoint, execution point, invalid breakpoint, error (fore, back each).
        static const int pair[4] = {3, 0, 2, 1};
        special = true;
        fg = LineColors[static_cast<size_t>(pair[item] * 2)];
        bg = LineColors[static_cast<size_t>(pair[item] * 2 + 1)];
    };
    SynLineEditor->OnClick = [this] {
        const int line = SynLineEditor->CaretY();
        if (line >= 4 && line <= 7)
            SelectLine(line - 4);
    };
    for (TSynEdit* preview : {SynEditor, SynLineEditor}) {
        preview->setMinimumHeight(110);
        layout->addWidget(preview);
    }

    // The pages stay at the top while the previews are hidden.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    btn_Ok = Named(new QPushButton(QString::fromStdString(LanguageText("cmd_general", 20101, "OK")), this), "btn_Ok");
    btn_Cancel = Named(new QPushButton(QString::fromStdString(LanguageText("cmd_general", 20102, "Cancel")), this),
                       "btn_Cancel");
    btn_Apply =
        Named(new QPushButton(QString::fromStdString(LanguageText("cmd_general", 20107, "&Apply")), this), "btn_Apply");
    btn_Ok->setDefault(true);
    HelpSpeedButton = MakeHelpButton(this, 43001);
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch();
    for (QPushButton* b : {btn_Ok, btn_Cancel, btn_Apply})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btn_Ok, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Apply, &QPushButton::clicked, this, [this] { ApplyClicked(); });

    // 1. The line preview's painter.
    LinePlugin = std::make_unique<TLineSupportPlugin>(SynLineEditor, *this);
    // The painter created above reads boxes that these calls create, which holds as long as the
    // preview is not painted before the constructor ends.
    BuildGeneralPage();
    BuildHighlighterPage();
    BuildLinesPage();
    BuildCodeInsightPage();
    BuildTemplatesPage();

    // 2. The dialog's own highlighters.
    DialogHighlighters.LoadHighlighters(installDir, nullptr);
    // The box must keep the order of Items(), since SelectedHighlighter uses the box's index for
    // that list. Adding the first entry already makes it current and fills the page through the
    // index signal.
    for (const auto& highlighter : DialogHighlighters.Items())
        comb_Highlighter->addItem(QString::fromStdString(highlighter->GetHighlighterName()));
    if (comb_Highlighter->count() > 0)
        comb_Highlighter->setCurrentIndex(0);
    // Called directly as well: without highlighters the box raises no index signal, and this call
    // is what disables the page.
    FillHighlighterPage();

    // 3.-6. The General page and the sample preview.
    fontName = o.EditorFontName;
    // Set here and not left to edit_Size, which signals only a change: its range has already put
    // it at 7, so a stored size of 7 would not reach the preview through the handler.
    SynEditor->SetFont(EditorFont(fontName, o.EditorFontSize));
    SynEditor->SetColor(o.EditorBackColor);
    SynEditor->Gutter().SetShowLineNumbers(o.ShowLineNumber);
    checkbox_ShowLineNumber->setChecked(o.ShowLineNumber);
    // Needs the preview's font set above, because it asks that font which family stands in for a
    // missing one.
    ShowCurrentFont();
    // The box holds 7 to 30: a stored 40 shows as 30, and the handler then sets the preview to 30
    // too.
    edit_Size->setValue(o.EditorFontSize);
    SynEditor->Gutter().SetFontColor(o.GutterForeColor);
    SynEditor->Gutter().SetColor(o.GutterBackColor);
    SynEditor->Gutter().SetZeroStart(o.GutterStartAtZero);
    SynEditor->Gutter().SetLeadingZeros(o.GutterShowLeadingZeros);
    checkbox_StartatZero->setChecked(o.GutterStartAtZero);
    checkbox_ShowLeadingZeros->setChecked(o.GutterShowLeadingZeros);
    // setChecked does not raise clicked, so the handler of checkbox_ShowLineNumber has not run and
    // the two dependent boxes are set here.
    checkbox_StartatZero->setEnabled(o.ShowLineNumber);
    checkbox_ShowLeadingZeros->setEnabled(o.ShowLineNumber);
    edit_TabSize->setValue(o.EditorTabWidth);
    SynEditor->SetSelectedColor(o.SelForeColor, o.SelBackColor);
    colorbox_EditorBack->SetSelected(o.EditorBackColor);
    colorbox_GutterFore->SetSelected(o.GutterForeColor);
    colorbox_GutterBack->SetSelected(o.GutterBackColor);
    colorbox_SelFore->SetSelected(o.SelForeColor);
    colorbox_SelBack->SetSelected(o.SelBackColor);

    // 7. Code Insight.
    checkbox_EnableCodeCompletion->setChecked(o.ShowMemberList);
    // Unpacks the stored number with the table that packs it on apply: 72 = 8 + 64 ticks the
    // variable and the class box.
    for (size_t i = 0; i < memberBoxes.size(); ++i)
        memberBoxes[i]->setChecked(o.MemberListContent & MemberListBits[i]);
    checkbox_EnableCodeParameters->setChecked(o.ShowCodeParameters);
    checkbox_EnableSmartInput->setChecked(o.ShowSmartInput);
    edit_InputNumber->setText(QString::number(o.SmartInputNumber));
    edit_WordCount->setText(QString::number(o.SmartInputWordCount));
    checkbox_ShowSymbolPanel->setChecked(o.ShowPanel);
    checkbox_EnableSymbolInsight->setChecked(o.ShowSymbolInsight);
    // The ticks set above may leave dependent controls in the wrong enabled state, as the boxes
    // are wired to clicked; this call brings them in line.
    UpdateCodeInsight();

    // 8. Code templates.
    editors.LoadCodeTemplates();
    // Without a template object the working copy stays empty and the list starts without rows.
    if (editors.CodeTemplates())
        WorkingTemplates.Load(editors.CodeTemplates()->Templates);
    // Rows are added in the order of Names(), because the page's methods use a row number as an
    // index into that list.
    for (const std::string& name : WorkingTemplates.Names())
        listbox_Templates->addItem(QString::fromStdString(name));

    // 9. Lines.
    LineColors = {o.NBForeColor,  o.NBBackColor,  o.VBForeColor,    o.VBBackColor,
                  o.IvBForeColor, o.IvBBackColor, o.ErrorForeColor, o.ErrorBackColor};
    colorbox_ModifiedColor->SetSelected(o.ModifiedLine);
    colorbox_SavedColor->SetSelected(o.SavedLine);
    chkbox_EnableLineIndicate->setChecked(o.ShowLineIndicate);
    LineIndicateClicked();
    // LineColors has to be filled by now, since the row signal runs SelectLine, which shows the
    // item's pair in the two colour boxes.
    listbox_Lines->setCurrentRow(0);
    SelectLine(0);

    // 10. Caption.
    setWindowTitle(T(43001, "Editor Properties"));
    // Runs after the pages are complete; a label put into a grid later would get no buddy.
    BuddyLabels(this);
    // Connected this late so that the tab changes raised while pages are added lay nothing out;
    // showEvent does the first layout.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { LayoutPages(); });
}

// Members such as DialogHighlighters are destroyed before Qt deletes the child widgets, so a
// preview left alone would for a while point to a highlighter that is gone.
TEditorPropertiesForm::~TEditorPropertiesForm() {
    // The previews let go of the dialog's highlighters before these go.
    SynEditor->SetHighlighter(nullptr);
    // The painter was created on SynLineEditor and refers to this dialog, so it is dropped while
    // both still exist.
    LinePlugin.reset();
}

// Creates the General page and connects it with the sample preview. The handlers put a new value
// into SynEditor at once, and ApplyEditorProperties later reads the colours back from there and
// not from the colour boxes. The stored values are filled in afterwards by the constructor.
void TEditorPropertiesForm::BuildGeneralPage() {
    tab_General = Named(new QWidget, "tab_General");
    PageControl->addTab(tab_General, T(43002, "General"));
    auto* page = new QVBoxLayout(tab_General);
    auto* code = Named(new QGroupBox(T(43003, "Code Area"), tab_General), "groupbox_CodeArea");
    auto* grid = new QGridLayout(code);
    combox_Font = Named(new QComboBox(code), "combox_Font");
    // A source editor's font: the fixed-pitch ones.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            combox_Font->addItem(family);
    edit_Size = Named(new QSpinBox(code), "edit_Size");
    edit_Size->setRange(7, 30);
    colorbox_EditorBack = Named(new TColorBox(code), "colorbox_EditorBack");
    edit_TabSize = Named(new QSpinBox(code), "edit_TabSize");
    edit_TabSize->setRange(1, 24);
    grid->addWidget(new QLabel(T(43004, "&Font:"), code), 0, 0);
    grid->addWidget(combox_Font, 0, 1);
    grid->addWidget(new QLabel(T(43005, "&Size:"), code), 0, 2);
    grid->addWidget(edit_Size, 0, 3);
    grid->addWidget(new QLabel(T(43006, "&Background:"), code), 1, 0);
    grid->addWidget(colorbox_EditorBack, 1, 1);
    grid->addWidget(new QLabel(T(43007, "&Tab Width:"), code), 1, 2);
    grid->addWidget(edit_TabSize, 1, 3);
    page->addWidget(code);
    auto* row = new QHBoxLayout;
    auto* sel = Named(new QGroupBox(T(43008, "Selected Color"), tab_General), "groupbox_SelColor");
    auto* selGrid = new QGridLayout(sel);
    colorbox_SelFore = Named(new TColorBox(sel), "colorbox_SelFore");
    colorbox_SelBack = Named(new TColorBox(sel), "colorbox_SelBack");
    selGrid->addWidget(new QLabel(T(43009, "&Foreground:"), sel), 0, 0);
    selGrid->addWidget(colorbox_SelFore, 0, 1);
    selGrid->addWidget(new QLabel(T(43010, "Back&ground:"), sel), 1, 0);
    selGrid->addWidget(colorbox_SelBack, 1, 1);
    row->addWidget(sel);
    auto* gutter = Named(new QGroupBox(T(43080, "Gutter"), tab_General), "groupbox_Gutter");
    auto* gutterGrid = new QGridLayout(gutter);
    colorbox_GutterFore = Named(new TColorBox(gutter), "colorbox_GutterFore");
    colorbox_GutterBack = Named(new TColorBox(gutter), "colorbox_GutterBack");
    checkbox_ShowLineNumber = Check(gutter, "checkbox_ShowLineNumber", T(43013, "Show &Line Numbers"));
    checkbox_StartatZero = Check(gutter, "checkbox_StartatZero", T(43014, "Start at &Zero"));
    checkbox_ShowLeadingZeros = Check(gutter, "checkbox_ShowLeadingZeros", T(43015, "Show Lea&ding Zeros"));
    gutterGrid->addWidget(new QLabel(T(43011, "F&oreground:"), gutter), 0, 0);
    gutterGrid->addWidget(colorbox_GutterFore, 0, 1);
    gutterGrid->addWidget(new QLabel(T(43012, "Ba&ckground:"), gutter), 1, 0);
    gutterGrid->addWidget(colorbox_GutterBack, 1, 1);
    gutterGrid->addWidget(checkbox_ShowLineNumber, 0, 2);
    gutterGrid->addWidget(checkbox_StartatZero, 1, 2);
    gutterGrid->addWidget(checkbox_ShowLeadingZeros, 2, 2);
    row->addWidget(gutter);
    page->addLayout(row);

    connect(combox_Font, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // An empty text means that no family is selected; fontName then keeps the last one.
        if (name.isEmpty())
            return;
        fontName = name.toStdString();
        SynEditor->SetFont(EditorFont(fontName, edit_Size->value()));
        Changed();
    });
    connect(edit_Size, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int size) {
        SynEditor->SetFont(EditorFont(fontName, size));
        Changed();
    });
    connect(edit_TabSize, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int width) {
        SynEditor->SetTabWidth(width);
        Changed();
    });
    colorbox_EditorBack->OnChange = [this] {
        SynEditor->SetColor(colorbox_EditorBack->Selected());
        Changed();
    };
    // One handler serves both boxes, because SetSelectedColor takes foreground and background
    // together.
    auto selection = [this] {
        SynEditor->SetSelectedColor(colorbox_SelFore->Selected(), colorbox_SelBack->Selected());
        Changed();
    };
    colorbox_SelFore->OnChange = selection;
    colorbox_SelBack->OnChange = selection;
    colorbox_GutterFore->OnChange = [this] {
        SynEditor->Gutter().SetFontColor(colorbox_GutterFore->Selected());
        Changed();
    };
    colorbox_GutterBack->OnChange = [this] {
        SynEditor->Gutter().SetColor(colorbox_GutterBack->Selected());
        Changed();
    };
    // The two dependent boxes keep their ticks while disabled, so switching line numbers on again
    // brings back the former choice.
    connect(checkbox_ShowLineNumber, &QCheckBox::clicked, this, [this](bool on) {
        SynEditor->Gutter().SetShowLineNumbers(on);
        checkbox_StartatZero->setEnabled(on);
        checkbox_ShowLeadingZeros->setEnabled(on);
        Changed();
    });
    connect(checkbox_StartatZero, &QCheckBox::toggled, this, [this](bool on) {
        SynEditor->Gutter().SetZeroStart(on);
        Changed();
    });
    connect(checkbox_ShowLeadingZeros, &QCheckBox::toggled, this, [this](bool on) {
        SynEditor->Gutter().SetLeadingZeros(on);
        Changed();
    });
}

// Creates the Highlighter page. Choosing a highlighter refills the page, choosing an element shows
// its colours and styles, and a change goes straight into the attribute object of the dialog's
// highlighter, from which the preview draws.
void TEditorPropertiesForm::BuildHighlighterPage() {
    tab_Highlighters = Named(new QWidget, "tab_Highlighters");
    PageControl->addTab(tab_Highlighters, T(43016, "Highlighter"));
    auto* grid = new QGridLayout(tab_Highlighters);
    comb_Highlighter = Named(new QComboBox(tab_Highlighters), "comb_Highlighter");
    btn_Info = Named(new QPushButton(T(43018, "&Info..."), tab_Highlighters), "btn_Info");
    listbox_Attributes = Named(new QListWidget(tab_Highlighters), "listbox_Attributes");
    edit_HighlightExt = Named(new QLineEdit(tab_Highlighters), "edit_HighlightExt");
    colorbox_Fore = Named(new TColorBox(tab_Highlighters), "colorbox_Fore");
    colorbox_Back = Named(new TColorBox(tab_Highlighters), "colorbox_Back");
    auto* styles = Named(new QGroupBox(T(43081, "Styles"), tab_Highlighters), "groupbox_Styles");
    auto* styleRow = new QHBoxLayout(styles);
    ckbox_Bold = Check(styles, "ckbox_Bold", T(43023, "B&old"));
    ckbox_Italic = Check(styles, "ckbox_Italic", T(43024, "I&talic"));
    ckbox_Underline = Check(styles, "ckbox_Underline", T(43025, "&Underline"));
    for (QCheckBox* b : {ckbox_Bold, ckbox_Italic, ckbox_Underline})
        styleRow->addWidget(b);
    grid->addWidget(new QLabel(T(43017, "High&lighter:"), tab_Highlighters), 0, 0);
    grid->addWidget(comb_Highlighter, 0, 1);
    grid->addWidget(btn_Info, 0, 2);
    grid->addWidget(new QLabel(T(43019, "&Elements:"), tab_Highlighters), 1, 0);
    grid->addWidget(listbox_Attributes, 2, 0, 4, 1);
    grid->addWidget(new QLabel(T(43020, "Highlight fo&r:"), tab_Highlighters), 1, 1);
    grid->addWidget(edit_HighlightExt, 1, 2);
    grid->addWidget(new QLabel(T(43021, "&Foreground:"), tab_Highlighters), 2, 1);
    grid->addWidget(colorbox_Fore, 2, 2);
    grid->addWidget(new QLabel(T(43022, "&Background:"), tab_Highlighters), 3, 1);
    grid->addWidget(colorbox_Back, 3, 2);
    grid->addWidget(styles, 4, 1, 1, 2);

    // FillHighlighterPage leaves no element current, so the first one is selected after it; in the
    // other order the row would belong to the list of the previous highlighter.
    connect(comb_Highlighter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        FillHighlighterPage();
        SelectAttribute(0);
    });
    connect(listbox_Attributes, &QListWidget::currentRowChanged, this, [this](int row) { SelectAttribute(row); });
    // clicked leaves out the setChecked calls of SelectAttribute, so showing an element does not
    // write its style back.
    for (QCheckBox* b : {ckbox_Bold, ckbox_Italic, ckbox_Underline})
        connect(b, &QCheckBox::clicked, this, [this] { StyleClicked(); });
    colorbox_Fore->OnChange = [this] { AttributeColorChanged(); };
    colorbox_Back->OnChange = [this] { AttributeColorChanged(); };
    // An edited pattern list is written at once: Cancel keeps it.
    connect(edit_HighlightExt, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited is not raised by setText, so FillHighlighterPage can show another
        // highlighter's patterns without writing them to a file.
        if (TSynDllSyn* highlighter = SelectedHighlighter()) {
            ChangedHighlighters.PatternsEdited(highlighter, text.toStdString());
            Changed();
        }
    });
    connect(btn_Info, &QPushButton::clicked, this, [this] {
        TSynDllSyn* h = SelectedHighlighter();
        if (!h || !h->Loaded())
            return;
        std::string text = LanguageText("msg_info", 76066, "Name:%s\nAnthor:%s\nVersion:%d.%d\nDescription:%s");
        // The version holds two parts in one number, the minor one in the low eight bits: 258
        // (0x0102) gives 1 and 2 and is shown as 1.2.
        const std::string values[] = {h->GetHighlighterName(), h->GetAuthor(), std::to_string(h->GetVersion() >> 8),
                                      std::to_string(h->GetVersion() & 0xFF), h->GetDescription()};
        std::string out;
        size_t next = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // Both %s and %d take the next of the five values, which are text already. A sixth
            // placeholder or a lone % is copied as it stands, so a translated text with too many
            // of them cannot read beyond the array.
            if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd') && next < 5) {
                out += values[next++];
                ++i;
            } else {
                out += text[i];
            }
        }
        PromptService().MessageBox(out, h->GetHighlighterName(), MB_OK | MB_ICONINFORMATION);
    });
    // Finds the element from the preview: the attribute under the caret is compared by pointer
    // with the one kept in each item, and selecting the matching row shows its colours. If several
    // items share an attribute, the last of them ends up selected.
    SynEditor->OnClick = [this] {
        std::string token;
        TSynHighlighterAttributes* attribute = nullptr;
        if (!SynEditor->GetHighlighterAttriAtRowCol(SynEditor->CaretXY(), token, attribute))
            return;
        for (int i = 0; i < listbox_Attributes->count(); ++i)
            if (listbox_Attributes->item(i)->data(Qt::UserRole).value<void*>() == attribute)
                listbox_Attributes->setCurrentRow(i);
    };
}

// Creates the Lines page, which edits two separate things: the change bar colours, kept in their
// own boxes, and the colour pairs of the four special lines, kept in LineColors while one pair at
// a time is shown in colorbox_LineFore and colorbox_LineBack.
void TEditorPropertiesForm::BuildLinesPage() {
    tab_Lines = Named(new QWidget, "tab_Lines");
    PageControl->addTab(tab_Lines, T(43026, "Lines"));
    auto* grid = new QGridLayout(tab_Lines);
    auto* group = Named(new QGroupBox(T(43027, "Line Indicate"), tab_Lines), "group_LineIndicate");
    auto* groupGrid = new QGridLayout(group);
    chkbox_EnableLineIndicate = Check(group, "chkbox_EnableLineIndicate", T(43028, "Enable &Line Indicate"));
    colorbox_ModifiedColor = Named(new TColorBox(group), "colorbox_ModifiedColor");
    colorbox_SavedColor = Named(new TColorBox(group), "colorbox_SavedColor");
    groupGrid->addWidget(chkbox_EnableLineIndicate, 0, 0, 1, 2);
    groupGrid->addWidget(new QLabel(T(43029, "&Modified Line Color"), group), 1, 0);
    groupGrid->addWidget(colorbox_ModifiedColor, 1, 1);
    groupGrid->addWidget(new QLabel(T(43030, "&Saved Line Color"), group), 2, 0);
    groupGrid->addWidget(colorbox_SavedColor, 2, 1);
    grid->addWidget(group, 0, 0, 1, 3);
    listbox_Lines = Named(new QListWidget(tab_Lines), "listbox_Lines");
    // A row plus 4 is the row's line in the preview, so the order here is tied to linePreview and
    // to the pair tables.
    listbox_Lines->addItems({T(43031, "Error/Warning Line"), T(43032, "Breakpoint"), T(43033, "Invalid Breakpoint"),
                             T(43034, "Execute point")});
    colorbox_LineFore = Named(new TColorBox(tab_Lines), "colorbox_LineFore");
    colorbox_LineBack = Named(new TColorBox(tab_Lines), "colorbox_LineBack");
    grid->addWidget(listbox_Lines, 1, 0, 2, 1);
    grid->addWidget(new QLabel(T(43035, "&Foreground:"), tab_Lines), 1, 1);
    grid->addWidget(colorbox_LineFore, 1, 2);
    grid->addWidget(new QLabel(T(43036, "&Background:"), tab_Lines), 2, 1);
    grid->addWidget(colorbox_LineBack, 2, 2);

    connect(chkbox_EnableLineIndicate, &QCheckBox::clicked, this, [this] {
        LineIndicateClicked();
        Changed();
    });
    auto bars = [this] {
        SynLineEditor->InvalidateGutterLine(1);
        SynLineEditor->InvalidateGutterLine(2);
        SynLineEditor->Invalidate();
        Changed();
    };
    colorbox_ModifiedColor->OnChange = bars;
    colorbox_SavedColor->OnChange = bars;
    connect(listbox_Lines, &QListWidget::currentRowChanged, this, [this](int row) { SelectLine(row); });
    // Items in order: error, breakpoint, invalid breakpoint, execution point; LineColors holds the pairs of
    // breakpoint, execution point, invalid breakpoint, error.
    auto lineColor = [this](bool fore) {
        static const int pair[4] = {3, 0, 2, 1};
        const int item = listbox_Lines->currentRow();
        // Without a current row item is -1: there is no pair to write, and pair[item] would read
        // outside the table.
        if (selectingLine || item < 0 || item > 3)
            return;
        // The foreground is the even entry of a pair and the background the odd one: row 0, the
        // error line, has pair 3, so its background goes to LineColors[7].
        LineColors[static_cast<size_t>(pair[item] * 2 + (fore ? 0 : 1))] =
            (fore ? colorbox_LineFore : colorbox_LineBack)->Selected();
        SynLineEditor->InvalidateLine(item + 4);
        Changed();
    };
    colorbox_LineFore->OnChange = [lineColor] { lineColor(true); };
    colorbox_LineBack->OnChange = [lineColor] { lineColor(false); };
}

// Creates the Code Insight page. Its boxes and number fields have no preview behind them: the
// constructor fills them, ApplyEditorProperties reads them, and UpdateCodeInsight runs on their
// changes to enable or disable the fields that depend on others.
void TEditorPropertiesForm::BuildCodeInsightPage() {
    tab_CodeInsight = Named(new QWidget, "tab_CodeInsight");
    PageControl->addTab(tab_CodeInsight, T(43037, "Code Insight"));
    auto* page = new QVBoxLayout(tab_CodeInsight);
    auto* completion = Named(new QGroupBox(T(43038, "Code Completion"), tab_CodeInsight), "groupbox_CodeCompletion");
    auto* grid = new QGridLayout(completion);
    checkbox_EnableCodeCompletion =
        Check(completion, "checkbox_EnableCodeCompletion", T(43039, "Enable C&ode completion"));
    grid->addWidget(checkbox_EnableCodeCompletion, 0, 0, 1, 2);
    const struct {
        const char* name;
        int id;
        const char* caption;
    } members[8] = {{"checkbox_Variable", 43040, "Show &Variable"},
                    {"checkbox_Function", 43041, "Show &Function"},
                    {"checkbox_DefinedType", 43042, "Show &Defined Type"},
                    {"checkbox_Class", 43043, "Show Class/&Struct/Union"},
                    {"checkbox_Public", 43044, "Show &Public"},
                    {"checkbox_Protected", 43045, "Show P&rotected"},
                    {"checkbox_Private", 43046, "Show Pr&ivate"},
                    {"checkbox_FullText", 43047, "Show Full &Text"}};
    // Box i belongs to MemberListBits[i], so members must keep the order of that table. The boxes
    // fill two columns of four: box 5 goes to row 1 + 5 % 4 = 2 and column 5 / 4 = 1.
    for (size_t i = 0; i < 8; ++i) {
        memberBoxes[i] = Check(completion, members[i].name, T(members[i].id, members[i].caption));
        grid->addWidget(memberBoxes[i], 1 + static_cast<int>(i % 4), static_cast<int>(i / 4));
    }
    checkbox_EnableCodeParameters =
        Check(completion, "checkbox_EnableCodeParameters", T(43048, "Enable Code Para&meters"));
    grid->addWidget(checkbox_EnableCodeParameters, 5, 0, 1, 2);
    page->addWidget(completion);
    auto* smart = Named(new QGroupBox(T(43049, "Smart Input"), tab_CodeInsight), "groupbox_SmartInput");
    auto* smartGrid = new QGridLayout(smart);
    checkbox_EnableSmartInput = Check(smart, "checkbox_EnableSmartInput", T(43050, "Enable Smart I&nput"));
    label_InputNumber = new QLabel(T(43051, "S&ymbol number in Smart Input list"), smart);
    edit_InputNumber = Named(new QLineEdit(smart), "edit_InputNumber");
    label_WordCount = new QLabel(T(43052, "Num&ber of letters to invoke Smart Input"), smart);
    edit_WordCount = Named(new QLineEdit(smart), "edit_WordCount");
    smartGrid->addWidget(checkbox_EnableSmartInput, 0, 0, 1, 2);
    smartGrid->addWidget(label_InputNumber, 1, 0);
    smartGrid->addWidget(edit_InputNumber, 1, 1);
    smartGrid->addWidget(label_WordCount, 2, 0);
    smartGrid->addWidget(edit_WordCount, 2, 1);
    page->addWidget(smart);
    btn_SymbolWindowProperties =
        Named(new QPushButton(T(43053, "Symbo&l Window Properties..."), tab_CodeInsight), "btn_SymbolWindowProperties");
    // Enabled where code intelligence offers its symbol window's properties.
    btn_SymbolWindowProperties->setEnabled(static_cast<bool>(ShowSymbolProperties));
    connect(btn_SymbolWindowProperties, &QPushButton::clicked, this, [] {
        if (ShowSymbolProperties)
            ShowSymbolProperties();
    });
    checkbox_ShowSymbolPanel = Check(tab_CodeInsight, "checkbox_ShowSymbolPanel", T(43054, "S&how Symbol Panel"));
    checkbox_EnableSymbolInsight =
        Check(tab_CodeInsight, "checkbox_EnableSymbolInsight", T(43055, "Tooltip Symbol Insi&ght"));
    page->addWidget(btn_SymbolWindowProperties);
    page->addWidget(checkbox_ShowSymbolPanel);
    page->addWidget(checkbox_EnableSymbolInsight);
    page->addStretch();

    // Has to come after the boxes of the page are created, because findChildren sees those that
    // exist by now; it also reaches the ones inside the group boxes.
    for (QCheckBox* box : tab_CodeInsight->findChildren<QCheckBox*>())
        connect(box, &QCheckBox::clicked, this, [this] { UpdateCodeInsight(); });
    for (QLineEdit* edit : {edit_InputNumber, edit_WordCount})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateCodeInsight(); });
}

// Creates the Code Templates page. The current row links its parts: selecting a row loads the body
// into memo_Code, and a change of the text there is stored at once in the working copy under the
// name at that row. The program's own templates stay as they are until the dialog is applied.
void TEditorPropertiesForm::BuildTemplatesPage() {
    tab_CodeTemplate = Named(new QWidget, "tab_CodeTemplate");
    PageControl->addTab(tab_CodeTemplate, T(43056, "Code Templates"));
    auto* grid = new QGridLayout(tab_CodeTemplate);
    listbox_Templates = Named(new QListWidget(tab_CodeTemplate), "listbox_Templates");
    btn_Add = Named(new QPushButton(T(43058, "A&dd"), tab_CodeTemplate), "btn_Add");
    btn_Edit = Named(new QPushButton(T(43059, "&Edit"), tab_CodeTemplate), "btn_Edit");
    btn_Delete = Named(new QPushButton(T(43060, "De&lete"), tab_CodeTemplate), "btn_Delete");
    memo_Code = Named(new QPlainTextEdit(tab_CodeTemplate), "memo_Code");
    memo_Code->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_Code->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A Tab belongs to the template's code, so it is inserted and does not move the focus.
    memo_Code->setTabChangesFocus(false);
    grid->addWidget(new QLabel(T(43057, "Tem&plates:"), tab_CodeTemplate), 0, 0);
    grid->addWidget(listbox_Templates, 1, 0, 3, 1);
    grid->addWidget(btn_Add, 1, 1);
    grid->addWidget(btn_Edit, 2, 1);
    grid->addWidget(btn_Delete, 3, 1);
    grid->addWidget(new QLabel(T(43061, "C&ode:"), tab_CodeTemplate), 4, 0);
    grid->addWidget(memo_Code, 5, 0, 1, 2);
    connect(listbox_Templates, &QListWidget::currentRowChanged, this, [this](int row) { SelectTemplate(row); });
    connect(listbox_Templates, &QListWidget::itemDoubleClicked, this, [this] { EditTemplate(); });
    connect(btn_Add, &QPushButton::clicked, this, [this] { AddTemplate(); });
    connect(btn_Edit, &QPushButton::clicked, this, [this] { EditTemplate(); });
    connect(btn_Delete, &QPushButton::clicked, this, [this] { DeleteTemplate(); });
    connect(memo_Code, &QPlainTextEdit::textChanged, this, [this] {
        const int row = listbox_Templates->currentRow();
        if (row < 0 || row >= static_cast<int>(WorkingTemplates.Names().size()))
            return;
        WorkingTemplates.SetBody(WorkingTemplates.Names()[static_cast<size_t>(row)],
                                 memo_Code->toPlainText().toStdString());
        Changed();
    });
}

void TEditorPropertiesForm::ShowCurrentFont() {
    // The font the preview shows: the stored one, or where this machine lacks it the one that stands in for it,
    // which is what the editors show too. The stored name changes only when the user picks another.
    QString family = QString::fromStdString(fontName);
    // For a family missing from the list, QFontInfo names the one Qt really uses for the preview's
    // font.
    if (combox_Font->findText(family) < 0)
        family = QFontInfo(SynEditor->font()).family();
    int index = combox_Font->findText(family);
    const QSignalBlocker block(combox_Font);
    if (index < 0) {
        // A font of the user's own choice that is no fixed-pitch one still shows.
        combox_Font->addItem(family);
        index = combox_Font->count() - 1;
    }
    combox_Font->setCurrentIndex(index);
}

// Enables Apply and keeps no record of what was edited; an apply therefore writes the whole set of
// options again, not single values.
void TEditorPropertiesForm::Changed() {
    btn_Apply->setEnabled(true);
}

// Takes the combo box row as an index into the loaded highlighters. The result stays owned by
// DialogHighlighters and is nullptr when the box has no selection.
TSynDllSyn* TEditorPropertiesForm::SelectedHighlighter() const {
    const int index = comb_Highlighter->currentIndex();
    if (index < 0 || index >= DialogHighlighters.Count())
        return nullptr;
    return DialogHighlighters.Items()[static_cast<size_t>(index)].get();
}

// Rebuilds the page for the selected highlighter: the element list, the sample text and the file
// patterns. It ends without a current attribute, so colour and style changes are ignored until
// SelectAttribute has picked one.
void TEditorPropertiesForm::FillHighlighterPage() {
    listbox_Attributes->clear();
    TSynDllSyn* highlighter = SelectedHighlighter();
    // A highlighter whose library does not load has nothing to show or edit.
    const bool usable = highlighter && highlighter->Loaded();
    for (QWidget* w : std::initializer_list<QWidget*>{listbox_Attributes, btn_Info, colorbox_Fore, colorbox_Back,
                                                      ckbox_Bold, ckbox_Italic, ckbox_Underline})
        w->setEnabled(usable);
    // The patterns can be edited even when the highlighter's library did not load; the field is
    // locked only when there is no highlighter at all.
    edit_HighlightExt->setEnabled(highlighter != nullptr);
    if (!highlighter) {
        CurrentAttribute = nullptr;
        return;
    }
    if (usable) {
        std::vector<std::string> names;
        const int n = highlighter->GetTokenKindNames(names);
        for (int i = 0; i < n; ++i) {
            // Starts as the token name, which is what the list shows when no language is loaded.
            std::string shown = names[static_cast<size_t>(i)];
            if (CurrentLanguage)
                CurrentLanguage->GetHighlighterItem(names[static_cast<size_t>(i)], shown);
            auto* item = new QListWidgetItem(QString::fromStdString(shown), listbox_Attributes);
            // The item carries a pointer to the attribute itself, so SelectAttribute can edit it
            // and a click in the preview can find its row without comparing translated names. The
            // pointer is not owned here.
            item->setData(Qt::UserRole, QVariant::fromValue<void*>(highlighter->GetTokenKindAttribute(i)));
        }
        SynEditor->SetText(highlighter->GetSampleSource());
        SynEditor->SetHighlighter(highlighter);
    } else {
        SynEditor->SetHighlighter(nullptr);
        SynEditor->SetText(designSample);
    }
    const QString patterns = QString::fromStdString(highlighter->GetFileExtensions());
    // Equal text is left alone, because setText would move the cursor to the end and drop the undo
    // history.
    if (edit_HighlightExt->text() != patterns)
        edit_HighlightExt->setText(patterns);
    CurrentAttribute = nullptr;
}

// Shows the element at index and makes it the target of later edits. If the list stands on another
// row, the method just moves the row and is called again by the signal to do the work. An index
// outside the list, as after clearing it, leaves no current attribute.
void TEditorPropertiesForm::SelectAttribute(int index) {
    if (index < 0 || index >= listbox_Attributes->count()) {
        CurrentAttribute = nullptr;
        return;
    }
    if (listbox_Attributes->currentRow() != index) {
        listbox_Attributes->setCurrentRow(index); // comes back here through the row signal
        return;
    }
    auto* attribute =
        static_cast<TSynHighlighterAttributes*>(listbox_Attributes->item(index)->data(Qt::UserRole).value<void*>());
    if (!attribute)
        return;
    // The two colour boxes are set one after the other, while AttributeColorChanged writes both
    // colours at once. A change let through in between would give the attribute its new foreground
    // together with the background of the element shown before.
    Updating = true;
    ckbox_Bold->setChecked(attribute->Style() & fsBold);
    ckbox_Italic->setChecked(attribute->Style() & fsItalic);
    ckbox_Underline->setChecked(attribute->Style() & fsUnderline);
    CurrentAttribute = nullptr; // the colour boxes' change must not reach the attribute being shown
    colorbox_Fore->SetSelected(attribute->Foreground());
    colorbox_Back->SetSelected(attribute->Background());
    // Set after the boxes show this element; from here on the user's changes go to it.
    CurrentAttribute = attribute;
    Updating = false;
}

// Writes the three boxes as one style into the current attribute and notes the highlighter for
// saving. The preview draws with the same attribute, so a repaint is enough to show the change;
// the definition file is written on OK or Apply.
void TEditorPropertiesForm::StyleClicked() {
    if (Updating || !CurrentAttribute)
        return;
    CurrentAttribute->SetStyle(
        StyleFromBoxes(ckbox_Bold->isChecked(), ckbox_Italic->isChecked(), ckbox_Underline->isChecked()));
    // Not null here: CurrentAttribute comes from the list of the selected highlighter and is
    // cleared when another one is chosen.
    ChangedHighlighters.ColorsChanged(SelectedHighlighter());
    SynEditor->Invalidate();
    Changed();
}

// Serves both colour boxes and writes both colours whichever box changed, so the two boxes must
// show the same attribute whenever CurrentAttribute is set.
void TEditorPropertiesForm::AttributeColorChanged() {
    if (Updating || !CurrentAttribute)
        return;
    CurrentAttribute->SetForeground(colorbox_Fore->Selected());
    CurrentAttribute->SetBackground(colorbox_Back->Selected());
    ChangedHighlighters.ColorsChanged(SelectedHighlighter());
    SynEditor->Invalidate();
    Changed();
}

// Shared by the constructor and the click handler; it leaves Changed() to the latter, as matching
// the boxes to the stored setting is no edit.
void TEditorPropertiesForm::LineIndicateClicked() {
    const bool on = chkbox_EnableLineIndicate->isChecked();
    colorbox_ModifiedColor->setEnabled(on);
    colorbox_SavedColor->setEnabled(on);
    SynLineEditor->Invalidate();
}

// Brings the list row and the two colour boxes to the same item, whether the call comes from the
// list, from a click in the preview or from the constructor. Moving the row raises the row signal
// and so runs this method once more inside itself; that inner call finds the row already right,
// which ends the recursion.
void TEditorPropertiesForm::SelectLine(int item) {
    if (item < 0 || item > 3)
        return;
    if (listbox_Lines->currentRow() != item)
        listbox_Lines->setCurrentRow(item);
    static const int pair[4] = {3, 0, 2, 1};
    const auto fore = LineColors[static_cast<size_t>(pair[item] * 2)];
    const auto back = LineColors[static_cast<size_t>(pair[item] * 2 + 1)];
    // Showing an item's colours is no edit.
    selectingLine = true;
    colorbox_LineFore->SetSelected(fore);
    colorbox_LineBack->SetSelected(back);
    selectingLine = false;
}

// Enables the member boxes along with code completion and the number fields along with Smart
// Input. Disabled controls keep their values, and an apply still stores them.
void TEditorPropertiesForm::UpdateCodeInsight() {
    for (QCheckBox* box : memberBoxes)
        box->setEnabled(checkbox_EnableCodeCompletion->isChecked());
    const bool smart = checkbox_EnableSmartInput->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{label_InputNumber, edit_InputNumber, label_WordCount, edit_WordCount})
        w->setEnabled(smart);
    Changed();
}

// The row must already be current in the list when this runs: setPlainText raises textChanged, and
// that handler stores the text under the name at the current row. With another row current, the
// body would overwrite the wrong template.
void TEditorPropertiesForm::SelectTemplate(int index) {
    if (index < 0 || index >= static_cast<int>(WorkingTemplates.Names().size()))
        return;
    memo_Code->setPlainText(
        QString::fromStdString(WorkingTemplates.Body(WorkingTemplates.Names()[static_cast<size_t>(index)])));
    // The focus goes to the code only while this page is in front, so the selection made by
    // showEvent does not take it away from another page.
    if (PageControl->currentWidget() == tab_CodeTemplate)
        memo_Code->setFocus();
}

// Asks through the InputBox hook if one is set, otherwise through Qt's input dialog, where
// cancelling gives an empty optional. An empty string is different: a confirmed name without
// characters, which Add and Rename ignore.
std::optional<std::string> TEditorPropertiesForm::AskName(const std::string& value) {
    const std::string title = LanguageText("form_addcodetmplate", 77051, "Add Code Template");
    const std::string prompt = LanguageText("form_addcodetmplate", 77052, "Name:");
    if (InputBox)
        return InputBox(title, prompt, value);
    bool ok = false;
    const QString text = QInputDialog::getText(this, QString::fromStdString(title), QString::fromStdString(prompt),
                                               QLineEdit::Normal, QString::fromStdString(value), &ok);
    if (!ok)
        return std::nullopt;
    return text.toStdString();
}

namespace {

void TemplateExists(const std::string& name) {
    std::string text =
        LanguageText("msg_info", 76068, "The code template named \"%s\" exists, please choose another name.");
    // The name is put in as plain text in place of the first %s, so a % inside it has no effect; a
    // translation without %s is shown without the name.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    PromptService().MessageBox(text, ApplicationTitle(), MB_OK | MB_ICONERROR);
}

} // namespace

// The row is added only after WorkingTemplates has taken the name, which keeps the rows and
// Names() equal in length and order. Both append at the end, so the new last row belongs to the
// new template, and selecting it loads its empty body.
void TEditorPropertiesForm::AddTemplate() {
    const std::optional<std::string> name = AskName("");
    if (!name)
        return;
    switch (WorkingTemplates.Add(*name)) {
    case TWorkingTemplates::TResult::Ignored:
        return;
    case TWorkingTemplates::TResult::Exists:
        TemplateExists(*name);
        return;
    case TWorkingTemplates::TResult::Done:
        listbox_Templates->addItem(QString::fromStdString(*name));
        listbox_Templates->setCurrentRow(listbox_Templates->count() - 1);
        Changed();
    }
}

// Changes the name of the selected template; its code is edited in memo_Code. Confirming the
// dialog with the name unchanged comes back as Ignored and so does not enable Apply. A rename
// keeps the position, so just the text of the row has to follow.
void TEditorPropertiesForm::EditTemplate() {
    const int row = listbox_Templates->currentRow();
    if (row < 0)
        return;
    const std::optional<std::string> name = AskName(WorkingTemplates.Names()[static_cast<size_t>(row)]);
    if (!name)
        return;
    switch (WorkingTemplates.Rename(row, *name)) {
    case TWorkingTemplates::TResult::Ignored:
        return;
    case TWorkingTemplates::TResult::Exists:
        TemplateExists(*name);
        return;
    case TWorkingTemplates::TResult::Done:
        listbox_Templates->item(row)->setText(QString::fromStdString(*name));
        Changed();
    }
}

// Removes the template from the working copy and then from the list, and finally selects the row
// that Delete names.
void TEditorPropertiesForm::DeleteTemplate() {
    const int row = listbox_Templates->currentRow();
    if (row < 0)
        return;
    const int next = WorkingTemplates.Delete(row);
    {
        // Taking out the current item makes Qt choose a neighbour, which must not load a body
        // halfway through. The row is put back to -1 so that setCurrentRow(next) is a real change
        // and raises its signal even if Qt had chosen that very row.
        const QSignalBlocker block(listbox_Templates);
        delete listbox_Templates->takeItem(row);
        listbox_Templates->setCurrentRow(-1);
    }
    {
        const QSignalBlocker block(memo_Code);
        // Matters most when the last template goes: no row is selected afterwards, and the deleted
        // code would otherwise stay in the field.
        memo_Code->clear();
    }
    if (next >= 0)
        listbox_Templates->setCurrentRow(next);
    Changed();
}

// Does the selections that the constructor leaves open and lays out the front page. Loading a
// template's body raises textChanged and with it Changed(), so Apply has to be disabled at the
// very end.
void TEditorPropertiesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SelectAttribute(0);
    LayoutPages();
    if (listbox_Templates->count() > 0) {
        // The row signal comes only if the row changes; the direct call after it also covers a
        // dialog in which row 0 is already current.
        listbox_Templates->setCurrentRow(0);
        SelectTemplate(0);
    }
    btn_Apply->setEnabled(false);
}

// The Code Insight and Code Templates pages have no preview and take up its room, 407 pixels
// against 244. Of the lower pages, General and Highlighter share SynEditor, while Lines shows
// SynLineEditor.
void TEditorPropertiesForm::LayoutPages() {
    QWidget* page = PageControl->currentWidget();
    const bool tall = page == tab_CodeInsight || page == tab_CodeTemplate;
    PageControl->setFixedHeight(tall ? 407 : 244);
    label_Sample->setVisible(!tall);
    SynEditor->setVisible(page == tab_General || page == tab_Highlighters);
    SynLineEditor->setVisible(page == tab_Lines);
}

// Both fields must pass before anything is stored: ApplyEditorProperties does not check again, and
// its toInt would turn a text that is no number into 0 without notice.
bool TEditorPropertiesForm::CheckSmartInput() {
    if (IsSmartInputNumber(edit_InputNumber->text().toStdString()) &&
        IsSmartInputNumber(edit_WordCount->text().toStdString()))
        return true;
    PromptService().MessageBox(LanguageText("msg_info", 76067, "You must input the number between 0 and 10."),
                               ApplicationTitle(), MB_OK | MB_ICONERROR);
    return false;
}

// The numbers are tested first, so a bad one stops the method before a definition file is written.
// accept() merely ends exec(); the options are applied after that by ShowEditorProperties.
void TEditorPropertiesForm::OkClicked() {
    // The definition files are written before the dialog closes: one that cannot be written keeps the dialog open
    // with the user's other edits, which the apply after the close would otherwise drop.
    if (CheckSmartInput() && SaveHighlighterColors())
        accept();
}

// Applies the edits with the dialog left open. Apply is disabled only after success, so when a
// definition file could not be written the user can press it again for what is still pending.
void TEditorPropertiesForm::ApplyClicked() {
    if (!CheckSmartInput())
        return;
    if (ApplyEditorProperties())
        btn_Apply->setEnabled(false);
}

// On the OK path this runs twice, from OkClicked and again from ApplyEditorProperties; the second
// run finds nothing pending and returns true without writing.
bool TEditorPropertiesForm::SaveHighlighterColors() {
    std::string error;
    if (ChangedHighlighters.Save(error))
        return true;
    PromptService().MessageBox(error, ApplicationTitle(), MB_OK | MB_ICONERROR);
    return false;
}

// Replaces the map as a whole, so templates deleted or renamed in the dialog disappear from it as
// well.
void TEditorPropertiesForm::GetCodeTemplates(TCodeTemplates::TMap& map) const {
    map = WorkingTemplates.Templates();
}

// Writes the state of the dialog into the options, passes them to the open editors and stores the
// templates. The options have to be complete before ApplyEditorOptionsToAll. The result is false
// when a highlighter file cannot be written, and no option has been touched by then.
bool TEditorPropertiesForm::ApplyEditorProperties() {
    // 1. Every highlighter whose colours or styles changed; a file that cannot be written is named and stops the
    // rest.
    if (!SaveHighlighterColors())
        return false;

    TEditorOptions& o = editors.EditorOptions();
    // 2. From the sample preview and the gutter boxes.
    // The chosen name, also one this machine lacks (the preview then shows the fallback).
    o.EditorFontName = fontName;
    o.EditorFontSize = edit_Size->value();
    // The colours are taken from the preview, which the constructor and the handlers kept up to
    // date, so the stored ones are those it was drawn with.
    o.EditorBackColor = SynEditor->Color();
    o.GutterForeColor = SynEditor->Gutter().FontColor();
    o.GutterBackColor = SynEditor->Gutter().Color();
    o.EditorTabWidth = SynEditor->TabWidth();
    o.SelForeColor = SynEditor->SelectedForeground();
    o.SelBackColor = SynEditor->SelectedBackground();
    o.ShowLineNumber = checkbox_ShowLineNumber->isChecked();
    o.GutterStartAtZero = checkbox_StartatZero->isChecked();
    o.GutterShowLeadingZeros = checkbox_ShowLeadingZeros->isChecked();
    // 3. Code insight.
    o.ShowMemberList = checkbox_EnableCodeCompletion->isChecked();
    // Collected in box order, as MemberListContentOf expects: with just the function and the
    // public box ticked the stored number is 16 + 1 = 17.
    std::array<bool, 8> ticked{};
    for (size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = memberBoxes[i]->isChecked();
    o.MemberListContent = MemberListContentOf(ticked);
    o.ShowCodeParameters = checkbox_EnableCodeParameters->isChecked();
    o.ShowSmartInput = checkbox_EnableSmartInput->isChecked();
    // trimmed() removes the blanks that IsSmartInputNumber allows, so " 05 " is stored as 5.
    o.SmartInputNumber = edit_InputNumber->text().trimmed().toInt();
    o.SmartInputWordCount = edit_WordCount->text().trimmed().toInt();
    o.ShowPanel = checkbox_ShowSymbolPanel->isChecked();
    o.ShowSymbolInsight = checkbox_EnableSymbolInsight->isChecked();
    // 6. (before the editors take them) the line colours and change bars.
    o.NBForeColor = LineColors[0];
    o.NBBackColor = LineColors[1];
    o.VBForeColor = LineColors[2];
    o.VBBackColor = LineColors[3];
    o.IvBForeColor = LineColors[4];
    o.IvBBackColor = LineColors[5];
    o.ErrorForeColor = LineColors[6];
    o.ErrorBackColor = LineColors[7];
    o.ModifiedLine = colorbox_ModifiedColor->Selected();
    o.SavedLine = colorbox_SavedColor->Selected();
    o.ShowLineIndicate = chkbox_EnableLineIndicate->isChecked();
    // 4. Every editor, last first: colours, options, change bars, scope bar.
    editors.ApplyEditorOptionsToAll();
    // With the panel switched off the scope bar is hidden in every editor; switched on, it is
    // shown for C++ sources, and the other editors are left as they are.
    for (TEditorForm* editor : editors.EditorsLastToFirst())
        if (!o.ShowPanel || editor->IsCppSource())
            editor->SetScopeBarVisible(o.ShowPanel);
    // 5. The templates.
    editors.LoadCodeTemplates();
    // The loaded map is replaced by the dialog's copy and then saved; without a template object
    // this step is passed over.
    if (TCodeTemplates* templates = editors.CodeTemplates()) {
        GetCodeTemplates(templates->Templates);
        editors.SaveCodeTemplates();
    }
    return true;
}

// Runs the dialog modally, with the popups of the active editor hidden beforehand so that they do
// not stay open beside it. Cancel skips the final apply, but what an earlier click on Apply stored
// remains in effect.
void ShowEditorProperties(QWidget* owner, TFileCommands& editors, const std::string& installDir) {
    TEditorPropertiesForm form(owner, editors, installDir);
    if (TEditorForm* active = editors.ActiveEditor())
        active->HidePopups();
    // The result of the apply can be ignored: OkClicked accepts only after the highlighter files
    // were written, and their failure is the one case that returns false.
    if (form.exec() == QDialog::Accepted)
        form.ApplyEditorProperties();
}
