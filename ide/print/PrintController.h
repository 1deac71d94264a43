#pragma once
// Printing and export as the main window offers them: the print object with its header, footer and options,
// the seven commands (Print, Print Preview, Printer Setup, Page Setup, Export to HTML and to RTF, Copy as
// HTML), and the options written back at exit when this run prepared printing. The printer check, the print
// dialog, the export dialog, the modal windows and the opening of a file with its associated program are
// injectable so that tests run every path offscreen.
#include "EditorHost.h"
#include "PrintOptions.h"
#include "PrinterBackend.h"
#include "RichText.h"
#include "SynEditPrint.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTextEdit;
class QWidget;
class TCommandRegistry;
class TEditorForm;
class TPageSetupForm;
class TPrintPreviewForm;

class TPrintHost {
public:
    virtual ~TPrintHost() = default;
    virtual QWidget* DialogOwner() = 0;
    virtual std::string InstallDir() = 0;
    virtual std::string SettingsStoreFile() = 0;
    virtual TEditorForm* ActiveEditor() = 0;
};

class TPrintController {
public:
    explicit TPrintController(TPrintHost& host);
    // Writes the print options when this run prepared printing.
    ~TPrintController();
    TPrintController(const TPrintController&) = delete;
    TPrintController& operator=(const TPrintController&) = delete;

    // The seven commands: execution and update.
    void RegisterCommands(TCommandRegistry& commands);

    // The print object and the state of the main window's print fields.
    TSynEditPrint SynEditPrint;
    TPrintOptions Options;
    bool PrintPrepared = false;
    // The printer (or PDF file) chosen in Printer Setup, used by Print and Print Preview. Made when first asked
    // for, from the print library loaded then: the start needs neither Qt Print Support nor the print system's
    // printers. Null, after a message, when the library cannot be loaded (the next call tries again).
    TPrinterBackend* Printer();

    // Loads both header files and the stored options into the print object; false (after a message naming
    // what is missing or damaged) when one cannot be read, and PrintPrepared stays false.
    bool PrepareHeaderFooter();
    // The header's (true) or footer's lines from a rich-text edit.
    void FillHeaderFooter(const QTextEdit& edit, bool header);
    bool LoadPrintOptions(std::string* missing = nullptr);
    void SavePrintOptions();

    void act_PrintExecute();
    void act_PrintPreviewExecute();
    void act_PrinterSetupExecute();
    void act_PageSetupExecute();
    void act_Export2HTMLExecute(bool html);
    void act_CopyAsHtmlExecute();

    std::string HeaderFile() const;
    std::string FooterFile() const;

    // ---- injectable for tests
    // Whether any print destination exists (the PDF file always does here).
    std::function<bool()> HasPrinter = [] { return true; };
    // The print dialog over the printer with the page limits; false when cancelled.
    std::function<bool(TPrinterBackend& printer, int pageCount)> PrintDialog;
    // The system's printer setup over the printer.
    std::function<void(TPrinterBackend& printer)> PrinterSetupDialog;
    std::function<std::optional<TSaveDialogResult>(const TSaveDialogRequest&)> ExportDialog;
    // Runs a modal window and returns its result.
    std::function<int(TPageSetupForm&)> ExecPageSetup;
    std::function<int(TPrintPreviewForm&)> ExecPreview;
    // Opens a file with the program the desktop associates with it; false when there is none.
    std::function<bool(const std::string& path)> OpenDocument;
    // Sets the clipboard's text as HTML (with a plain-text copy).
    std::function<void(const std::string& html)> SetClipboardHtml;

private:
    std::unique_ptr<TPrinterBackend> printer;
    // Print and Print Preview: the active editor, once the printer check and the preparing passed, bound to the
    // print object with its file name as title; null (after any message) otherwise.
    TEditorForm* EditorToPrint();
    static void ShowError(const std::string& text);
    // The message of a print that could not be written (Print and the Print button of Print Preview).
    void ReportFailedPrint();
    bool NoPrinter();

    TPrintHost& host;
};

// Rich text in and out of a QTextEdit: one paragraph per line, each run in its font and colour.
void RichTextToEdit(const TRichText& text, QTextEdit& edit);
TRichText RichTextFromEdit(const QTextEdit& edit);
