// libprintlink.so: the printer, its dialogs and the print preview on Qt Print Support. The program loads it on its
// first print, preview or printer setup.
#include "PrinterBackend.h"

#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {

// One object is both the Qt widget and the interface, so the parent that deletes the widget ends
// the interface too. The interface's destructor is protected, which keeps callers from deleting
// through it.
class TQtPrintPreview final : public QPrintPreviewWidget, public TPrintPreview {
public:
    // The widget keeps a pointer to the printer, which must outlive it. The handlers look at the
    // stored callbacks at each signal, so these may be set or replaced after construction; while
    // one is unset, its signal does nothing.
    TQtPrintPreview(QPrinter& printer, QWidget* parent) : QPrintPreviewWidget(&printer, parent) {
        connect(this, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
            if (paint)
                paint(*target);
        });
        connect(this, &QPrintPreviewWidget::previewChanged, this, [this] {
            if (changed)
                changed();
        });
    }

    QWidget* Widget() override { return this; }
    void SetPaint(std::function<void(QPagedPaintDevice&)> value) override { paint = std::move(value); }
    void SetChanged(std::function<void()> value) override { changed = std::move(value); }
    void UpdatePreview() override { updatePreview(); }
    int CurrentPage() const override { return currentPage(); }
    void SetCurrentPage(int page) override { setCurrentPage(page); }
    int PageCount() const override { return pageCount(); }
    double ZoomFactor() const override { return zoomFactor(); }
    void FitInView() override { fitInView(); }
    void FitToWidth() override { fitToWidth(); }
    void SetZoomFactor(double factor) override {
        // A fit mode works out the scale again when the window is resized; leaving it first makes
        // the given factor stay.
        setZoomMode(QPrintPreviewWidget::CustomZoom);
        setZoomFactor(factor);
    }

private:
    std::function<void(QPagedPaintDevice&)> paint;
    std::function<void()> changed;
};

// The device, the dialogs and the previews all work on the one QPrinter held here, so a choice
// made in a dialog holds for the next print. Previews must be gone before this object is deleted.
class TQtPrinterBackend final : public TPrinterBackend {
public:
    QPagedPaintDevice& Device() override { return printer; }
    QString PrinterName() const override { return printer.printerName(); }
    bool PdfOutput() const override { return printer.outputFormat() == QPrinter::PdfFormat; }
    void SetPdfOutput(bool pdf) override {
        printer.setOutputFormat(pdf ? QPrinter::PdfFormat : QPrinter::NativeFormat);
    }
    QString OutputFileName() const override { return printer.outputFileName(); }
    void SetOutputFileName(const QString& fileName) override { printer.setOutputFileName(fileName); }
    QString DocName() const override { return printer.docName(); }
    void SetDocName(const QString& name) override { printer.setDocName(name); }
    // PageRangeChosen reads the mode, FromPage and ToPage the numbers, so both are set together.
    void SetPageRange(int from, int to) override {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    bool PageRangeChosen() const override { return printer.printRange() == QPrinter::PageRange; }
    int FromPage() const override { return printer.fromPage(); }
    int ToPage() const override { return printer.toPage(); }
    bool SupportsMultipleCopies() const override { return printer.supportsMultipleCopies(); }
    int CopyCount() const override { return printer.copyCount(); }

    bool ExecPrintDialog(QWidget* owner, int pageCount) override {
        QPrintDialog dialog(&printer, owner);
        dialog.setMinMax(1, pageCount);
        // This interface has no way to pass on a selection, so the dialog does not offer one.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    }
    void ExecSetupDialog(QWidget* owner) override {
        // Qt's page setup refuses printers that are not native: the print dialog chooses printer and paper.
        QPrintDialog dialog(&printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // An accepted dialog writes its choices straight into printer, so there is no result to
        // hand back.
        dialog.exec();
    }
    TPrintPreview* CreatePreview(QWidget* parent) override { return new TQtPrintPreview(printer, parent); }

private:
    QPrinter printer{QPrinter::HighResolution};
};

} // namespace

// The unmangled name must equal PrinterBackendFactory, by which the export is known, and default
// visibility keeps it exported even in a build that hides symbols. The version is compared before
// any virtual call could go through a differing interface. The caller owns the object returned.
extern "C" __attribute__((visibility("default"))) TPrinterBackend* CreatePrinterBackend(int version) {
    return version == PrinterBackendVersion ? new TQtPrinterBackend : nullptr;
}
