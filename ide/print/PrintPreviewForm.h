#pragma once
// The "Print Preview" window: the pages of the print object with page navigation, zoom (tool bar menu and
// mouse), printing and closing. The opener binds it to the print object and the printer.
#include "PreviewZoom.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TPrintPreview;
class TPrinterBackend;
class TSynEditPrint;

class TPrintPreviewForm : public QDialog {
public:
    TPrintPreviewForm(QWidget* owner, TPrinterBackend& printer, TSynEditPrint& print);

    // The texts of section "form_printpreview", and the print command's hint with the selected printer.
    void Translate();
    // A press of a mouse button on the preview.
    void PreviewMouseDown(bool leftButton);
    void ApplyScale(const TPreviewScale& scale);
    const TPreviewScale& Scale() const { return scale; }
    // The scale the preview shows, in per cent.
    int ShownPercent() const;
    // Prints the whole document; printing into a PDF file asks for the file first.
    void PrintCmdExecute();

    // Asks for the PDF file to print into, proposing one; empty when cancelled. Tests stand in for it.
    std::function<std::optional<std::string>(const std::string& proposed)> ChoosePdfFile;
    // Reports a print that could not be written, as the main window's Print does.
    std::function<void()> PrintFailed;

    QToolBar* ToolBar1;
    // The pages, made by the printer; a child of this window.
    TPrintPreview* SynEditPrintPreview;
    QStatusBar* StatusBar;
    QLabel* panelHint;
    QLabel* panelPage;
    QAction* FirstCmd;
    QAction* PrevCmd;
    QAction* NextCmd;
    QAction* LastCmd;
    QAction* ZoomCmd;
    QAction* PrintCmd;
    QAction* CloseCmd;
    QToolButton* ToolButton3;
    QMenu* PopupMenu1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PageChanged();

    TPrinterBackend& printer;
    TSynEditPrint& print;
    TPreviewScale scale;
};
