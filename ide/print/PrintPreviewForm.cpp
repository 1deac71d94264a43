/*
 * Builds a dialog around the preview widget that the printer backend makes, and steers it by
 * actions, a zoom menu and mouse presses. The widget asks for its pages through one callback,
 * which runs the print object, and reports changes through another, which refreshes the page
 * label. Zoom requests from the menu, the zoom command and the mouse meet in ApplyScale, which
 * keeps the chosen scale for the next mouse step. The backend and the print object are held by
 * reference, so both must outlive the window.
 */
#include "PrintPreviewForm.h"

#include "Language.h"
#include "PrinterBackend.h"
#include "SynEditPrint.h"

#include <QAction>
#include <QFileDialog>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString Text(int id, const QString& english) {
    return QString::fromStdString(LanguageText("form_printpreview", id, english.toStdString()));
}

// "Short|Long" hints: the tooltip and the status text.
void SetHint(QAction* action, const QString& hint) {
    // Without a bar indexOf gives -1 and the whole hint serves for both texts. "First|Go to first
    // page" gives the tooltip "First" and the status text "Go to first page".
    const qsizetype bar = hint.indexOf('|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    // The unsplit hint stays in the action's data, because Translate looks up both halves as one
    // text.
    action->setData(hint);
}

} // namespace

TPrintPreviewForm::TPrintPreviewForm(QWidget* owner, TPrinterBackend& printer, TSynEditPrint& print)
    : QDialog(owner), printer(printer), print(print) {
    setObjectName("PrintPreviewForm");
    setWindowTitle("Print Preview");
    // Maximised; without a window manager that honours it, the size of the screen's free area.
    setWindowState(Qt::WindowMaximized);
    // Without an owner the primary screen counts; if there is no screen at all, the size stays as
    // it is.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(16, 16));
    auto command = [this](const char* name, const char* caption, const char* hint, const QKeySequence& key,
                          const char* icon) {
        auto* action = new QAction(QIcon::fromTheme(icon), caption, this);
        action->setObjectName(name);
        action->setShortcut(key);
        SetHint(action, hint);
        // Adding the action to the dialog itself ties its shortcut to the window, not just to the
        // tool bar button.
        addAction(action);
        return action;
    };
    FirstCmd = command("FirstCmd", "FirstCmd", "First|Go to first page", Qt::Key_Home, "go-first");
    PrevCmd = command("PrevCmd", "PrevCmd", "Previous|Go to previous page", Qt::Key_PageUp, "go-previous");
    NextCmd = command("NextCmd", "NextCmd", "Next|Go to next page", Qt::Key_PageDown, "go-next");
    LastCmd = command("LastCmd", "LastCmd", "Last|Go to last page", Qt::Key_End, "go-last");
    ZoomCmd = command("ZoomCmd", "FitCmd", "Zoom|Zoom In/Out", Qt::ALT | Qt::Key_Z, "zoom-fit-best");
    PrintCmd = command("PrintCmd", "PrintCmd", "Print|Print the document", Qt::CTRL | Qt::Key_P, "document-print");
    CloseCmd = command("CloseCmd", "CloseCmd", "Close|Close Print Preview", Qt::ALT | Qt::Key_C, "window-close");
    for (QAction* a : {FirstCmd, PrevCmd, NextCmd, LastCmd})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The number carries the choice: -1 is the whole page, -2 the page width, a positive number a
    // percentage, and 0 a separator that gets no handler. Translate finds the items by these
    // names, not by position.
    const std::pair<const char*, int> items[] = {{"Fitto1", -1}, {"Pagewidth1", -2}, {"N1", 0},      {"N251", 25},
                                                 {"N501", 50},   {"N1001", 100},     {"N2001", 200}, {"N4001", 400}};
    for (const auto& [name, tag] : items) {
        if (tag == 0) {
            PopupMenu1->addSeparator()->setObjectName(name);
            continue;
        }
        const QString caption = tag == -1 ? "Whole page" : tag == -2 ? "Page width" : QString("%1%").arg(tag);
        QAction* item = PopupMenu1->addAction(caption);
        item->setObjectName(name);
        // The tag is captured by value, since the loop's binding is gone when the item is
        // triggered.
        connect(item, &QAction::triggered, this, [this, tag = tag] { ApplyScale(ZoomByTag(tag)); });
    }
    ToolButton3 = new QToolButton(this);
    ToolButton3->setObjectName("ToolButton3");
    ToolButton3->setDefaultAction(ZoomCmd);
    ToolButton3->setMenu(PopupMenu1);
    // The button is split: its face runs ZoomCmd, its arrow opens the menu.
    ToolButton3->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar1->addWidget(ToolButton3);
    ToolBar1->addSeparator();
    ToolBar1->addAction(PrintCmd);
    ToolBar1->addSeparator();
    ToolBar1->addAction(CloseCmd);
    layout->addWidget(ToolBar1);

    SynEditPrintPreview = printer.CreatePreview(this);
    QWidget* preview = SynEditPrintPreview->Widget();
    preview->setObjectName("SynEditPrintPreview");
    // Within the constructor the bare name print is the parameter, which the lambda does not
    // capture; this->print reaches the member.
    SynEditPrintPreview->SetPaint([this](QPagedPaintDevice& target) { this->print.Print(target); });
    SynEditPrintPreview->SetChanged([this] { PageChanged(); });
    // A scrolling view receives mouse presses on its viewport, so the filter has to sit there; on
    // the preview widget itself it would not see them.
    for (QGraphicsView* view : preview->findChildren<QGraphicsView*>())
        view->viewport()->installEventFilter(this);
    layout->addWidget(preview, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    panelHint = new QLabel(this);
    panelHint->setFixedWidth(400);
    // This label must exist before the preview first reports a change, because PageChanged writes
    // to it.
    panelPage = new QLabel(this);
    panelPage->setFixedWidth(100);
    StatusBar->addWidget(panelHint);
    StatusBar->addWidget(panelPage);
    layout->addWidget(StatusBar);

    connect(FirstCmd, &QAction::triggered, this, [this] { SynEditPrintPreview->SetCurrentPage(1); });
    // Stepping stops at the ends: on page 1 the sum gives 0 and is raised to 1, and on page 5 of 5
    // NextCmd's 6 is lowered to 5.
    connect(PrevCmd, &QAction::triggered, this,
            [this] { SynEditPrintPreview->SetCurrentPage(std::max(1, SynEditPrintPreview->CurrentPage() - 1)); });
    connect(NextCmd, &QAction::triggered, this, [this] {
        SynEditPrintPreview->SetCurrentPage(
            std::min(SynEditPrintPreview->PageCount(), SynEditPrintPreview->CurrentPage() + 1));
    });
    connect(LastCmd, &QAction::triggered, this,
            [this] { SynEditPrintPreview->SetCurrentPage(SynEditPrintPreview->PageCount()); });
    connect(ZoomCmd, &QAction::triggered, this, [this] { ApplyScale(ZoomByTag(-1)); });
    connect(PrintCmd, &QAction::triggered, this, [this] { PrintCmdExecute(); });
    connect(CloseCmd, &QAction::triggered, this, &QDialog::reject);
    // Brings the new preview in step with the scale the member starts with; the preview must have
    // been created by now.
    ApplyScale(scale);
}

void TPrintPreviewForm::Translate() {
    setWindowTitle(Text(48001, windowTitle()));
    // The ids run on in the order of the list below, from 48002 for FirstCmd to 48005 for LastCmd.
    // Reordering the list would exchange their texts.
    int id = 48002;
    for (QAction* a : {FirstCmd, PrevCmd, NextCmd, LastCmd})
        SetHint(a, Text(id++, a->data().toString()));
    for (QAction* item : PopupMenu1->actions()) {
        if (item->objectName() == "Fitto1")
            item->setText(Text(48006, item->text()));
        if (item->objectName() == "Pagewidth1")
            item->setText(Text(48007, item->text()));
    }
    // The caption is set first because the printer's hint below is built from it.
    PrintCmd->setText(Text(48008, PrintCmd->text()));
    SetHint(CloseCmd, Text(48009, CloseCmd->data().toString()));
    SetHint(ZoomCmd, Text(48010, ZoomCmd->data().toString()));
    // With a printer selected, its name joins the print command's hint.
    if (!printer.PrinterName().isEmpty())
        SetHint(PrintCmd, PrintCmd->text() + " (" + printer.PrinterName() + ")");
}

// Rounding matters: a factor of 0.29 times 100 is slightly below 29 in floating point, and
// truncation would give 28.
int TPrintPreviewForm::ShownPercent() const {
    return static_cast<int>(std::lround(SynEditPrintPreview->ZoomFactor() * 100));
}

// Percent counts only in the user scaled mode, where 150 becomes the factor 1.5. In the two fit
// modes the preview works out the size itself, so the real percentage has to be read back with
// ShownPercent.
void TPrintPreviewForm::ApplyScale(const TPreviewScale& value) {
    scale = value;
    switch (scale.Mode) {
    case TPreviewScaleMode::pscWholePage:
        SynEditPrintPreview->FitInView();
        break;
    case TPreviewScaleMode::pscPageWidth:
        SynEditPrintPreview->FitToWidth();
        break;
    case TPreviewScaleMode::pscUserScaled:
        SynEditPrintPreview->SetZoomFactor(scale.Percent / 100.0);
        break;
    }
}

// The shown percentage goes along with the stored scale, since a fitted page's size depends on the
// window.
void TPrintPreviewForm::PreviewMouseDown(bool leftButton) {
    ApplyScale(ZoomByMouse(scale, ShownPercent(), leftButton));
}

void TPrintPreviewForm::PrintCmdExecute() {
    // Printing into a PDF file asks for the file, proposing the one chosen before.
    if (printer.PdfOutput()) {
        const std::string proposed = printer.OutputFileName().toStdString();
        std::optional<std::string> file;
        // A ChoosePdfFile that is set replaces the dialog. Either way an empty optional means
        // cancelled, and the method then returns before the stored file name is touched.
        if (ChoosePdfFile) {
            file = ChoosePdfFile(proposed);
        } else {
            const QString name =
                QFileDialog::getSaveFileName(this, PrintCmd->text(), QString::fromStdString(proposed), "PDF (*.pdf)");
            if (!name.isEmpty())
                file = name.toStdString();
        }
        if (!file)
            return;
        // The name has to be set before painting begins on the device. It is also what the next
        // call proposes.
        printer.SetOutputFileName(QString::fromStdString(*file));
    }
    if (!print.Print(printer.Device()) && PrintFailed)
        PrintFailed();
}

// Returning true swallows the press, so the view under the pointer does not act on it as well. Any
// button but the left counts as the other zoom direction's press; other events pass through.
bool TPrintPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        PreviewMouseDown(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Status tips travel up from the widget under the pointer to its window. A plain dialog does not
// show them by itself as a main window does, so they are caught here; an empty tip clears the
// panel.
bool TPrintPreviewForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip)
        panelHint->setText("  " + static_cast<QStatusTipEvent*>(event)->tip());
    return QDialog::event(event);
}

void TPrintPreviewForm::PageChanged() {
    panelPage->setText(
        QString(" Page %1 of %2").arg(SynEditPrintPreview->CurrentPage()).arg(SynEditPrintPreview->PageCount()));
}
