#pragma once
// The printer, its dialogs and the print preview as printing uses them. Qt Print Support stands behind them in a
// library of its own (libprintlink.so in InstallDir), loaded on the first print, preview or printer setup: a start
// that never prints does not map and relocate Qt Print Support. The library links only Qt, never our static
// libraries, so that no second copy of their globals exists; the pages are painted by the caller on Device().
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// The pages of a document shown on screen: a widget that its parent owns and deletes.
class TPrintPreview {
public:
    virtual QWidget* Widget() = 0;
    // Paints the document on the device given; called whenever the preview builds its pages anew.
    virtual void SetPaint(std::function<void(QPagedPaintDevice& device)> paint) = 0;
    // Called when what the preview shows changed: its pages were built, another page or zoom was chosen.
    virtual void SetChanged(std::function<void()> changed) = 0;
    // Builds the pages anew (they are built on the first show otherwise).
    virtual void UpdatePreview() = 0;
    virtual int CurrentPage() const = 0;
    virtual void SetCurrentPage(int page) = 0;
    virtual int PageCount() const = 0;
    // The scale shown, 1.0 being the page's own size.
    virtual double ZoomFactor() const = 0;
    virtual void FitInView() = 0;
    virtual void FitToWidth() = 0;
    // A scale of the user's own: it stays when the window is resized.
    virtual void SetZoomFactor(double factor) = 0;

protected:
    virtual ~TPrintPreview() = default;
};

// The printer chosen in the dialogs (or a PDF file), with the pages and copies chosen for the next print.
class TPrinterBackend {
public:
    virtual ~TPrinterBackend() = default;

    // What the pages are painted on.
    virtual QPagedPaintDevice& Device() = 0;
    virtual QString PrinterName() const = 0;
    // True when the output goes into a PDF file rather than to a printer.
    virtual bool PdfOutput() const = 0;
    virtual void SetPdfOutput(bool pdf) = 0;
    virtual QString OutputFileName() const = 0;
    virtual void SetOutputFileName(const QString& fileName) = 0;
    // The print job's name.
    virtual QString DocName() const = 0;
    virtual void SetDocName(const QString& name) = 0;
    // Chooses the range of pages from..to, which the print dialog then offers.
    virtual void SetPageRange(int from, int to) = 0;
    // Whether a range of pages (FromPage to ToPage) was chosen rather than the whole document.
    virtual bool PageRangeChosen() const = 0;
    virtual int FromPage() const = 0;
    virtual int ToPage() const = 0;
    // Whether the destination repeats the document by itself CopyCount times.
    virtual bool SupportsMultipleCopies() const = 0;
    virtual int CopyCount() const = 0;

    // The print dialog with pages 1 to pageCount to choose from; false when cancelled.
    virtual bool ExecPrintDialog(QWidget* owner, int pageCount) = 0;
    // The dialog that chooses the printer (or a PDF file) and its paper.
    virtual void ExecSetupDialog(QWidget* owner) = 0;
    // A preview of this printer's pages, owned by parent.
    virtual TPrintPreview* CreatePreview(QWidget* parent) = 0;
};

// The library, its one export and the version of these interfaces it must have been built with: the export
// answers null for another version, so an old library in a copied installation is refused, never misused.
inline constexpr const char* PrinterBackendLibrary = "libprintlink.so";
inline constexpr const char* PrinterBackendFactory = "CreatePrinterBackend";
inline constexpr int PrinterBackendVersion = 1;
using TCreatePrinterBackend = TPrinterBackend* (*)(int version);
