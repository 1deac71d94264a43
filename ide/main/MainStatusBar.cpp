/*
 * Builds the main window's status bar from the designed panels and keeps it in step with the
 * active editor. ApplyTexts loads the translated texts and then runs ShowEditorStatus, so it has
 * to come before ShowModified can show a word. ShowEditorStatus asks activeEditor for the state,
 * fills the panels and fits three of them; when a width changes, Resize gives the hint panel what
 * is left. Painting and mouse events of the bar go on to parserPanel. The hint panel has several
 * writers, and the last one wins.
 */
#include "MainStatusBar.h"

#include <algorithm>
#include <vector>

#include <QPainter>

#include "Language.h"
#include "ParserStatusPanel.h"
#include "StatusBar.h"
#include "TitleAndStatus.h"

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

TPanelBevel BevelOf(TBevelKind kind) {
    switch (kind) {
    case TBevelKind::None:
        return TPanelBevel::None;
    case TBevelKind::Raised:
        return TPanelBevel::Raised;
    default:
        return TPanelBevel::Lowered;
    }
}

} // namespace

TMainStatusBar::TMainStatusBar(QWidget* parent, std::function<TAction*(const char*)> action,
                               std::function<std::optional<TEditorStatus>()> activeEditor)
    : bar(new TStatusBar(parent)), activeEditor(std::move(activeEditor)) {
    std::vector<TStatusPanel> panels;
    for (const TPanelDesign& d : DesignedStatusPanels()) {
        TStatusPanel p;
        p.Text = Q(d.Text);
        p.Width = d.Width;
        p.Bevel = BevelOf(d.Bevel);
        p.Alignment = d.RightAligned ? Qt::AlignRight : Qt::AlignLeft;
        p.OwnerDraw = d.OwnerDraw;
        panels.push_back(p);
    }
    bar->SetPanels(std::move(panels));
    // The designed widths are kept before any fitting: FitPanel overwrites a panel's own width and
    // needs the original as its floor, or a panel once widened could not shrink back.
    selectionPanelWidth = bar->Panel(SelectionPanel).Width;
    fileTimePanelWidth = bar->Panel(FileTimePanel).Width;
    sizePanelWidth = bar->Panel(SizePanel).Width;
    parserPanel = std::make_unique<TParserStatusPanel>(*bar, ParserPanelIndex, HintPanel, std::move(action));
    bar->OnDrawPanel = [this](QPainter& painter, int index, const QRect& rect) {
        if (index == ParserPanelIndex)
            parserPanel->Paint(painter, rect);
    };
    bar->OnMouseMove = [this](const QPoint& p) {
        // Emptied before the parser panel gets the move, so that a hint written during its
        // handling is not wiped.
        bar->SetPanelText(HintPanel, QString());
        parserPanel->MouseMove(p);
    };
    bar->OnMouseUp = [this](const QPoint& p) { parserPanel->MouseUp(p); };
    bar->OnResize = [this] { Resize(); };
}

TMainStatusBar::~TMainStatusBar() = default;

void TMainStatusBar::ApplyTexts() {
    modifiedText = LanguageText("msg_info", 76006, "Modified");
    bar->SetPanelText(HintPanel, Q(LanguageText("msg_info", 76007, "Ready")));
    selectionModeTexts = {Q(LanguageText("msg_info", 76038, "Line")), Q(LanguageText("msg_info", 76039, "Column"))};
    ShowEditorStatus();
}

void TMainStatusBar::ShowEditorStatus() {
    TStatusTexts t = StatusTextsFor(activeEditor(), modifiedText);
    bar->SetPanelText(CaretPanel, Q(t.Caret));
    bar->SetPanelText(ModifiedPanel, Q(t.Modified));
    bar->SetPanelText(InsertPanel, Q(t.InsertMode));
    bar->SetPanelBevel(InsertPanel, BevelOf(t.InsertModeBevel));
    bar->SetPanelText(SelectionPanel, Q(t.SelectionMode));
    bar->SetPanelBevel(SelectionPanel, BevelOf(t.SelectionModeBevel));
    bar->SetPanelText(FileTimePanel, Q(t.FileTime));
    bar->SetPanelText(SizePanel, Q(t.Size));
    // The selection-mode panel shows either of its texts whole, the file-time panel its text (whose date and time
    // the locale writes) and the size panel its text (a large file's size is long), in the bar's font of now.
    const bool selectionResized = FitPanel(SelectionPanel, selectionPanelWidth, selectionModeTexts);
    const bool fileTimeResized = FitPanel(FileTimePanel, fileTimePanelWidth, {Q(t.FileTime)});
    // FitPanel comes first in the condition; behind a flag that is already true it would be
    // skipped and the size panel left unfitted.
    if (FitPanel(SizePanel, sizePanelWidth, {Q(t.Size)}) || fileTimeResized || selectionResized)
        Resize();
}

bool TMainStatusBar::FitPanel(int index, int designedWidth, const std::vector<QString>& texts) {
    // With a designed width of 60 and texts needing 72 and 55 the panel becomes 72; once the texts
    // need less than 60 it returns to 60.
    int width = designedWidth;
    for (const QString& text : texts)
        width = std::max(width, bar->PanelWidthFor(text));
    if (width == bar->Panel(index).Width)
        return false;
    bar->SetPanelWidth(index, width);
    return true;
}

void TMainStatusBar::ShowModified(bool modified) {
    bar->SetPanelText(ModifiedPanel, modified ? Q(modifiedText) : QString());
}

void TMainStatusBar::DrawProgress(int done, int total) {
    std::optional<TBox> box = ProgressBox(done, total, bar->PanelRect(ProgressPanel).left());
    // The fill is painted over the bar and is no panel text, so repainting the whole bar is what
    // removes it.
    if (!box) {
        bar->RepaintAll();
        return;
    }
    // A QRect made of two points includes both, hence the minus one: Left 10 and Right 30 fill the
    // columns 10 to 29.
    bar->FillDirect(QRect(QPoint(box->Left, box->Top), QPoint(box->Right - 1, box->Bottom - 1)), QColor(0, 0, 128));
}

void TMainStatusBar::ShowApplicationHint(const QString& hint) {
    bar->SetPanelText(HintPanel, Q(LongHint(hint.toStdString())));
}

void TMainStatusBar::ShowHint(const std::optional<std::string>& text) {
    if (!text) {
        bar->SetPanelText(HintPanel, QString());
        return;
    }
    // The old text has to be tested before the new one replaces it.
    if (bar->Panel(HintPanel).Text.isEmpty())
        bar->RepaintPanel(ParserPanelIndex);
    bar->SetPanelText(HintPanel, Q(*text));
}

void TMainStatusBar::Resize() {
    std::vector<int> widths;
    for (int i = 0; i < bar->PanelCount(); ++i)
        widths.push_back(bar->Panel(i).Width);
    // Never below zero, even when the other panels need more than the bar has.
    bar->SetPanelWidth(HintPanel, std::max(0, HintPanelWidth(bar->width(), widths)));
}
