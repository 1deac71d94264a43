#pragma once
// The "Editor Properties" dialog: five pages over copies of the editor options, the highlighters' colours and
// patterns, the line colours and the code templates, with two read-only previews. OK and Apply hand the
// copies to ApplyEditorProperties; Cancel keeps everything as it was before the last Apply.
#include "EditorOptions.h"
#include "EditorProperties.h"
#include "HighlighterList.h"
#include "SynEdit.h"

#include <QDialog>
#include <QPixmap>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TColorBox;
class TEditorPropertiesForm;
class TFileCommands;

// Paints the line preview's marks: the change bars of lines 1 and 2 and the gutter glyphs of lines 5 to 7.
class TLineSupportPlugin : public TSynEditPlugin {
public:
    TLineSupportPlugin(TSynEdit* owner, TEditorPropertiesForm& form) : TSynEditPlugin(owner), form(form) {}
    void AfterPaint(QPainter& canvas, const QRect& clip, int first, int last) override;

private:
    TEditorPropertiesForm& form;
};

class TEditorPropertiesForm : public QDialog {
public:
    TEditorPropertiesForm(QWidget* owner, TFileCommands& editors, const std::string& installDir);
    ~TEditorPropertiesForm() override;

    // Reads the dialog into the editors' options, templates and highlighter files, and applies them to every
    // open editor. A definition file that cannot be written is reported by name and nothing else applies (false).
    bool ApplyEditorProperties();
    // Writes the colours and styles of every highlighter the dialog changed, and patterns not yet written; false,
    // after the message naming it, when a definition file cannot be written.
    bool SaveHighlighterColors();
    // The listed templates, in list order, into map (emptied first).
    void GetCodeTemplates(TCodeTemplates::TMap& map) const;
    // The Smart Input check of OK and Apply (message 76067 when it fails).
    bool CheckSmartInput();

    // ---- state (the working copies)
    TSynHighlighterAttributes* CurrentAttribute = nullptr;
    bool Updating = false;
    THighlighterList DialogHighlighters;
    TWorkingTemplates WorkingTemplates;
    std::unique_ptr<TLineSupportPlugin> LinePlugin;
    std::array<TColor, 8> LineColors{};
    TChangedHighlighters ChangedHighlighters;

    // The glyphs a line of the line preview shows in its gutter (none by default).
    static std::function<std::vector<QPixmap>(int line)> LineGlyphs;
    // The symbol window's properties dialog, shown at once (the button stays disabled while unset).
    static std::function<void()> ShowSymbolProperties;
    // The input box of the template buttons: title, prompt, default; empty when cancelled.
    std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)> InputBox;

    // ---- controls
    QTabWidget* PageControl;
    QWidget* tab_General;
    QComboBox* combox_Font;
    QSpinBox* edit_Size;
    TColorBox* colorbox_EditorBack;
    QSpinBox* edit_TabSize;
    TColorBox* colorbox_SelFore;
    TColorBox* colorbox_SelBack;
    TColorBox* colorbox_GutterFore;
    TColorBox* colorbox_GutterBack;
    QCheckBox* checkbox_ShowLineNumber;
    QCheckBox* checkbox_StartatZero;
    QCheckBox* checkbox_ShowLeadingZeros;
    QWidget* tab_Highlighters;
    QComboBox* comb_Highlighter;
    QPushButton* btn_Info;
    QListWidget* listbox_Attributes;
    QLineEdit* edit_HighlightExt;
    TColorBox* colorbox_Fore;
    TColorBox* colorbox_Back;
    QCheckBox* ckbox_Bold;
    QCheckBox* ckbox_Italic;
    QCheckBox* ckbox_Underline;
    QWidget* tab_Lines;
    QCheckBox* chkbox_EnableLineIndicate;
    TColorBox* colorbox_ModifiedColor;
    TColorBox* colorbox_SavedColor;
    QListWidget* listbox_Lines;
    TColorBox* colorbox_LineFore;
    TColorBox* colorbox_LineBack;
    QWidget* tab_CodeInsight;
    QCheckBox* checkbox_EnableCodeCompletion;
    std::array<QCheckBox*, 8> memberBoxes{}; // checkbox_Variable .. checkbox_FullText
    QCheckBox* checkbox_EnableCodeParameters;
    QCheckBox* checkbox_EnableSmartInput;
    QLabel* label_InputNumber;
    QLineEdit* edit_InputNumber;
    QLabel* label_WordCount;
    QLineEdit* edit_WordCount;
    QPushButton* btn_SymbolWindowProperties;
    QCheckBox* checkbox_ShowSymbolPanel;
    QCheckBox* checkbox_EnableSymbolInsight;
    QWidget* tab_CodeTemplate;
    QListWidget* listbox_Templates;
    QPushButton* btn_Add;
    QPushButton* btn_Edit;
    QPushButton* btn_Delete;
    QPlainTextEdit* memo_Code;
    QLabel* label_Sample;
    TSynEdit* SynEditor;
    TSynEdit* SynLineEditor;
    QPushButton* btn_Ok;
    QPushButton* btn_Cancel;
    QPushButton* btn_Apply;
    QToolButton* HelpSpeedButton;

    // Handlers the tests drive.
    void FillHighlighterPage();
    void SelectAttribute(int index);
    void StyleClicked();
    void AttributeColorChanged();
    void LineIndicateClicked();
    void SelectLine(int item);
    void SelectTemplate(int index);
    void AddTemplate();
    void EditTemplate();
    void DeleteTemplate();
    void OkClicked();
    void ApplyClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildGeneralPage();
    void BuildHighlighterPage();
    void BuildLinesPage();
    void BuildCodeInsightPage();
    void BuildTemplatesPage();
    void UpdateCodeInsight();
    void ShowCurrentFont();
    void LayoutPages();
    void Changed();
    TSynDllSyn* SelectedHighlighter() const;
    std::optional<std::string> AskName(const std::string& value);

    TFileCommands& editors;
    std::string fontName;
    bool selectingLine = false;
};

// The command "Editor Properties...": the dialog over the editors' shared data, applied on OK.
void ShowEditorProperties(QWidget* owner, TFileCommands& editors, const std::string& installDir);
