/*
 * Runs printing, page setup and source export for the active editor. Print and Print Preview both
 * go through EditorToPrint, which obtains the printer, prepares the shared print object unless
 * that is already done, and binds it to the editor. Preparing reads the header and footer files
 * and the stored options. Page Setup writes those two files back at once, while the switches wait
 * in Options until the destructor stores them. Export and Copy as HTML use neither the printer nor
 * the print object.
 */
#include "PrintController.h"

#include "CommandRegistry.h"
#include "DynamicLibrary.h"
#include "EditorForm.h"
#include "Language.h"
#include "PageSetupForm.h"
#include "Path.h"
#include "PrintPreviewForm.h"
#include "PromptService.h"
#include "Registry.h"
#include "SynColors.h"
#include "SynEdit.h"
#include "SynExporterHTML.h"
#include "SynExporterRTF.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

#include <sstream>
#include <vector>

namespace {

// Gives the part before the last slash, without the slash: "/src/a.pas" gives "/src". A bare
// "a.pas" gives an empty string, and the export dialog then proposes the file name alone.
std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A format without a foreground brush gives clNone, so text in the default colour is not pinned to
// a fixed one. RichTextToEdit sets no foreground for clNone, which keeps the round trip stable.
TColor FormatColor(const QTextCharFormat& format) {
    return format.foreground().style() == Qt::NoBrush ? clNone : QColorToTColor(format.foreground().color());
}

// The print library's factory; null, with the reason in error, when the library cannot be loaded or lacks it. A
// loaded library stays for the rest of the run: Qt Print Support registers types and plug-ins with Qt Core that
// outlive every printer.
TCreatePrinterBackend LoadPrinterBackend(const std::string& file, std::string& error) {
    TDynamicLibrary library;
    const auto create = library.Load(file) ? library.Function<TCreatePrinterBackend>(PrinterBackendFactory) : nullptr;
    if (!create) {
        error = library.Error();
        return nullptr;
    }
    // The vector is allocated and never deleted, so no static destructor releases the libraries it
    // holds while the program is ending.
    static auto* const kept = new std::vector<TDynamicLibrary>;
    kept->push_back(std::move(library));
    return create;
}

} // namespace

void RichTextToEdit(const TRichText& text, QTextEdit& edit) {
    edit.clear();
    QTextCursor cursor(edit.document());
    for (size_t i = 0; i < text.Lines.size(); ++i) {
        const TRichLine& line = text.Lines[i];
        // The line's own font goes into the block's character format. RichTextFromEdit reads it
        // back from there for a line that has no runs, so an empty line keeps its font.
        QTextCharFormat lineFormat;
        lineFormat.setFont(RichFontToQFont(line.Font));
        if (line.Font.Color != clNone)
            lineFormat.setForeground(TColorToQColor(line.Font.Color));
        // A cleared document already holds one empty block. The first line only gives that block
        // its format; inserting a block for it as well would leave an empty line on top.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), lineFormat);
        else
            cursor.setBlockCharFormat(lineFormat);
        for (const TRichRun& run : line.Runs) {
            QTextCharFormat format;
            format.setFont(RichFontToQFont(run.Font));
            if (run.Font.Color != clNone)
                format.setForeground(TColorToQColor(run.Font.Color));
            cursor.insertText(QString::fromStdString(run.Text), format);
        }
    }
    edit.moveCursor(QTextCursor::Start);
    // Filling the document marks it as modified, so the flag is reset last and the loaded text
    // counts as unchanged.
    edit.document()->setModified(false);
}

// Walks the blocks and their fragments and closes a line at each block end and each soft break. A
// document has at least one block, so an emptied edit still gives one empty line.
TRichText RichTextFromEdit(const QTextEdit& edit) {
    TRichText text;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        TRichLine line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().isEmpty())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const TRichFont font = QFontToRichFont(format.font(), FormatColor(format));
            // A QTextEdit may keep soft line breaks (U+2028) inside a block: they start lines too.
            const QStringList parts = fragment.text().split(QChar(0x2028));
            for (qsizetype p = 0; p < parts.size(); ++p) {
                // Every part after the first begins a new line. A fragment "a", break, "b" gives
                // two parts: at p = 1 the line holding "a" is stored and "b" opens the next one.
                // If nothing precedes the break, the stored line is empty and takes the font of
                // the fragment that holds the break.
                if (p > 0) {
                    line.Font = line.Runs.empty() ? font : line.Runs.front().Font;
                    text.Lines.push_back(std::move(line));
                    // The move leaves the old line in an unspecified state, so it is replaced
                    // before more runs are added.
                    line = TRichLine{};
                }
                if (parts[p].isEmpty())
                    continue;
                // Fragments whose converted fonts compare equal are joined, so two neighbouring
                // runs of a line always differ in font.
                if (!line.Runs.empty() && line.Runs.back().Font == font)
                    line.Runs.back().Text += parts[p].toStdString();
                else
                    line.Runs.push_back(TRichRun{parts[p].toStdString(), font});
            }
        }
        // The first run's font stands for the whole line. Without runs the block's character
        // format decides, which also covers the empty line after a break at the block's end.
        const QTextCharFormat blockFormat = block.charFormat();
        line.Font =
            line.Runs.empty() ? QFontToRichFont(blockFormat.font(), FormatColor(blockFormat)) : line.Runs.front().Font;
        text.Lines.push_back(std::move(line));
    }
    return text;
}

// Gives the two desktop services their Qt defaults. The dialog and window hooks stay empty, and
// each command tests its hook and uses the real dialog when none is set.
TPrintController::TPrintController(TPrintHost& host) : host(host) {
    OpenDocument = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    SetClipboardHtml = [](const std::string& html) {
        // The clipboard takes ownership of the mime data, so it is not deleted here. The
        // plain-text copy is the HTML source itself, not the bare text.
        auto* data = new QMimeData;
        data->setHtml(QString::fromStdString(html));
        data->setText(QString::fromStdString(html));
        QApplication::clipboard()->setMimeData(data);
    };
}

TPrinterBackend* TPrintController::Printer() {
    if (printer)
        return printer.get();
    const std::string file = JoinPath(host.InstallDir(), PrinterBackendLibrary);
    std::string error;
    if (const TCreatePrinterBackend create = LoadPrinterBackend(file, error)) {
        // The library can load and its factory still return null for the version passed in. No
        // reason has been recorded at that point, so it is supplied here for the message below.
        printer.reset(create(PrinterBackendVersion));
        if (!printer)
            error = "it belongs to another version of " + ApplicationTitle() + ".";
    }
    if (!printer)
        ShowError("Printing is not available: the print library \"" + file + "\" cannot be loaded.\n" + error);
    return printer.get();
}

// Saving asks the host for the settings file, so the host must outlive this controller.
TPrintController::~TPrintController() {
    SavePrintOptions();
}

std::string TPrintController::HeaderFile() const {
    return host.InstallDir() + "/printheader.rtf";
}

std::string TPrintController::FooterFile() const {
    return host.InstallDir() + "/printfooter.rtf";
}

void TPrintController::ShowError(const std::string& text) {
    PromptService().MessageBox(text, ApplicationTitle(), MB_OK | MB_ICONERROR);
}

// Returns true once the warning has been shown, so a caller only has to stop.
bool TPrintController::NoPrinter() {
    if (HasPrinter())
        return false;
    PromptService().MessageBox(LanguageText("msg_info", 76012, "Before you can print, you need to install a printer."),
                               ApplicationTitle(), MB_OK | MB_ICONWARNING);
    return true;
}

// The callbacks keep a pointer to this controller and must not run after it is destroyed. Both
// exports need an editor with a highlighter, and Copy as HTML needs a selection as well.
void TPrintController::RegisterCommands(TCommandRegistry& commands) {
    auto bind = [&commands](const char* name, std::function<void()> execute, std::function<bool()> enabled) {
        commands.Bind(name, std::move(execute), std::move(enabled));
    };
    auto editor = [this] { return host.ActiveEditor() != nullptr; };
    auto highlighted = [this] {
        TEditorForm* e = host.ActiveEditor();
        return e && e->SynEditor->Highlighter();
    };
    bind(
        "act_Print", [this] { act_PrintExecute(); }, editor);
    bind(
        "act_PrintPreview", [this] { act_PrintPreviewExecute(); }, editor);
    // The two setup commands are enabled even without an open editor, since neither works on a
    // document.
    bind(
        "act_PrinterSetup", [this] { act_PrinterSetupExecute(); }, [] { return true; });
    bind(
        "act_PageSetup", [this] { act_PageSetupExecute(); }, [] { return true; });
    bind(
        "act_Export2HTML", [this] { act_Export2HTMLExecute(true); }, highlighted);
    bind(
        "act_Export2RTF", [this] { act_Export2HTMLExecute(false); }, highlighted);
    bind(
        "act_CopyAsHtml", [this] { act_CopyAsHtmlExecute(); },
        [this] {
            TEditorForm* e = host.ActiveEditor();
            return e && e->SynEditor->SelAvail() && e->SynEditor->Highlighter();
        });

    commands.Place("menu_File", 3, {"menu_Export"});
    commands.Place("menu_File", 4, {"act_Print", "act_PrintPreview", "menu_PrintConfiguration"});
    commands.Place("menu_Export", 1, {"act_Export2HTML", "act_Export2RTF"});
    commands.Place("menu_PrintConfiguration", 1, {"act_PrinterSetup", "act_PageSetup"});
    commands.Place("menu_Edit", 4, {"act_CopyAsHtml"}, 1); // after Code Templates
    commands.Place("StandardToolBar", 2, {"act_Print"});
}

bool TPrintController::LoadPrintOptions(std::string* missing) {
    TRegistry registry(host.SettingsStoreFile());
    // The leading :: reaches the free function; inside the class the member of the same name would
    // hide it.
    return ::LoadPrintOptions(registry, Options, missing);
}

void TPrintController::SavePrintOptions() {
    // Without preparing, Options may still hold its initial values, and writing them would replace
    // the stored choices.
    if (!PrintPrepared)
        return;
    TRegistry registry(host.SettingsStoreFile());
    ::SavePrintOptions(registry, Options);
}

// All the reading that can fail comes before the print object is changed, so a failure leaves its
// header, footer and switches as they were. PrintPrepared is set last, and the next command
// therefore tries again after a failure.
bool TPrintController::PrepareHeaderFooter() {
    TRichText header, footer;
    std::string error;
    // The second file is not read when the first fails, so the message is about the file that
    // stopped the loading.
    if (!header.LoadFromFile(HeaderFile(), &error) || !footer.LoadFromFile(FooterFile(), &error)) {
        ShowError(error);
        return false;
    }
    std::string missing;
    if (!LoadPrintOptions(&missing)) {
        ShowError("The print option \"" + missing + "\" is missing from the settings.");
        return false;
    }
    ::FillHeaderFooter(header, SynEditPrint.Header);
    ::FillHeaderFooter(footer, SynEditPrint.Footer);
    ApplyPrintOptions(Options, SynEditPrint);
    PrintPrepared = true;
    return true;
}

void TPrintController::FillHeaderFooter(const QTextEdit& edit, bool header) {
    ::FillHeaderFooter(RichTextFromEdit(edit), header ? SynEditPrint.Header : SynEditPrint.Footer);
}

// The order of the checks matters: without an editor no message appears, and the print library is
// loaded only after the printer check. After a non-null result the callers may use printer
// directly.
TEditorForm* TPrintController::EditorToPrint() {
    TEditorForm* editor = host.ActiveEditor();
    if (!editor || NoPrinter() || !Printer())
        return nullptr;
    if (!PrintPrepared && !PrepareHeaderFooter())
        return nullptr;
    // The binding is renewed on each call, because another editor may have become active since the
    // last one.
    SynEditPrint.SynEdit = editor->SynEditor;
    SynEditPrint.Font = editor->SynEditor->font();
    SynEditPrint.Title = editor->GetFileName();
    // The print job's name is the file's name; a PDF file without a name yet goes beside the source, as
    // "<name>.pdf" (the dialog would otherwise put the whole path behind the current folder).
    const QFileInfo file(QString::fromStdString(SynEditPrint.Title));
    printer->SetDocName(file.fileName());
    // A source "/src/Main.pas" gives "/src/Main.pdf". Only the last suffix is cut, so "a.b.pas"
    // becomes "a.b.pdf". A document without a file name gets no output name here.
    if (printer->PdfOutput() && printer->OutputFileName().isEmpty() && !file.fileName().isEmpty())
        printer->SetOutputFileName(file.absolutePath() + "/" + file.completeBaseName() + ".pdf");
    return editor;
}

void TPrintController::act_PrintExecute() {
    TEditorForm* editor = EditorToPrint();
    if (!editor)
        return;
    TPrinterBackend& target = *printer;
    // The pages are counted before the dialog opens, because the count limits the range it offers.
    const int pages = SynEditPrint.PageCount(target.Device());
    target.SetPageRange(1, pages);
    const bool accepted = PrintDialog ? PrintDialog(target, pages) : target.ExecPrintDialog(host.DialogOwner(), pages);
    if (!accepted)
        return;
    // Where the destination cannot repeat the document itself (a PDF file), the pages are printed that often.
    SynEditPrint.Copies = target.SupportsMultipleCopies() ? 1 : std::max(1, target.CopyCount());
    // A first page of 0 counts as no range, and the whole document is then printed.
    const bool printed = target.PageRangeChosen() && target.FromPage() > 0
                             ? SynEditPrint.Print(target.Device(), target.FromPage(), target.ToPage())
                             : SynEditPrint.Print(target.Device());
    SynEditPrint.Copies = 1; // the preview shows one copy
    if (!printed)
        ReportFailedPrint();
}

// Uses printer without a check, so it may be called only after Printer() has returned one.
void TPrintController::ReportFailedPrint() {
    ShowError("\"" + printer->OutputFileName().toStdString() + "\" cannot be written.");
}

void TPrintController::act_PrintPreviewExecute() {
    if (!EditorToPrint())
        return;
    TPrintPreviewForm form(host.DialogOwner(), *printer, SynEditPrint);
    // The handler is set before the window runs, because a failed job from its Print button is
    // reported through it.
    form.PrintFailed = [this] { ReportFailedPrint(); };
    form.Translate();
    if (ExecPreview)
        ExecPreview(form);
    else
        form.exec();
}

void TPrintController::act_PrinterSetupExecute() {
    if (NoPrinter() || !Printer())
        return;
    if (PrinterSetupDialog)
        PrinterSetupDialog(*printer);
    else
        printer->ExecSetupDialog(host.DialogOwner());
}

void TPrintController::act_PageSetupExecute() {
    TPageSetupForm form(host.DialogOwner());
    if (!PrintPrepared && !PrepareHeaderFooter())
        return;
    // The dialog edits the rich text of the files, so they are read here even when preparing has
    // just read them. Changes made to them on disk since then show up too.
    TRichText header, footer;
    std::string error;
    if (!header.LoadFromFile(HeaderFile(), &error) || !footer.LoadFromFile(FooterFile(), &error)) {
        ShowError(error);
        return;
    }
    RichTextToEdit(header, *form.richedit_Header);
    RichTextToEdit(footer, *form.richedit_Footer);
    form.LoadSettings(SynEditPrint);
    const int result = ExecPageSetup ? ExecPageSetup(form) : form.exec();
    if (result != QDialog::Accepted)
        return;
    const TRichText newHeader = RichTextFromEdit(*form.richedit_Header);
    const TRichText newFooter = RichTextFromEdit(*form.richedit_Footer);
    // A failed save only raises a message; the edited lines still go into the print object and
    // apply to the rest of this run.
    if (!newHeader.SaveToFile(HeaderFile(), &error) || !newFooter.SaveToFile(FooterFile(), &error))
        ShowError(error);
    ::FillHeaderFooter(newHeader, SynEditPrint.Header);
    ::FillHeaderFooter(newFooter, SynEditPrint.Footer);
    // The form writes its switches into the print object first, and Options is then read from
    // there. In the reverse order Options would keep the old choices, and those would be stored at
    // exit.
    form.StoreSettings(SynEditPrint);
    TakePrintOptions(SynEditPrint, Options);
}

void TPrintController::act_Export2HTMLExecute(bool html) {
    TEditorForm* editor = host.ActiveEditor();
    if (!editor)
        return;
    std::unique_ptr<TSynCustomExporter> exporter;
    if (html)
        exporter = std::make_unique<TSynExporterHTML>();
    else
        exporter = std::make_unique<TSynExporterRTF>();
    TSaveDialogRequest request;
    request.Title = "Export As";
    request.Filter = exporter->DefaultFilter();
    request.FileName = ProposedExportName(editor->GetFileName());
    request.InitialFolder = Folder(editor->GetFileName());
    std::optional<TSaveDialogResult> chosen;
    if (ExportDialog) {
        chosen = ExportDialog(request);
    } else {
        // An empty folder is left out together with its slash, since "/name" would point to the
        // root folder.
        const QString name = QFileDialog::getSaveFileName(
            host.DialogOwner(), QString::fromStdString(request.Title),
            QString::fromStdString(request.InitialFolder.empty() ? request.FileName
                                                                 : request.InitialFolder + "/" + request.FileName),
            html ? "HTML Document (*.htm *.html)" : "Rich Text Format (*.rtf)");
        // Qt returns an empty name when the dialog is cancelled; chosen then stays empty and the
        // command ends below.
        if (!name.isEmpty())
            chosen = TSaveDialogResult{name.toStdString(), 1};
    }
    if (!chosen || chosen->FileName.empty())
        return;
    const std::string path = ExportFileName(chosen->FileName, html);
    TSynEdit& edit = *editor->SynEditor;
    exporter->UseBackground = true;
    exporter->FontName = edit.font().family().toStdString();
    // Qt reports a point size of -1 for a font set in pixels, so the size is raised to at least 1.
    exporter->FontSize = std::max(1, edit.font().pointSize());
    exporter->Color = edit.Color();
    exporter->FontColor = edit.FontColor();
    exporter->Title = path;
    std::string error;
    if (!exporter->ExportToFile(edit, path, &error)) {
        ShowError(error);
        return;
    }
    if (!OpenDocument(path))
        ShowError("\"" + path + "\" was written, but no program is associated with it to open it.");
}

void TPrintController::act_CopyAsHtmlExecute() {
    TEditorForm* editor = host.ActiveEditor();
    if (!editor)
        return;
    TSynEdit& edit = *editor->SynEditor;
    TSynExporterHTML exporter;
    exporter.UseBackground = true;
    exporter.FontName = edit.font().family().toStdString();
    exporter.FontSize = std::max(1, edit.font().pointSize());
    exporter.Color = edit.Color();
    exporter.FontColor = edit.FontColor();
    std::ostringstream out;
    exporter.ExportRange(edit, edit.BlockBegin().Line, edit.BlockEnd().Line, out);
    // The clipboard takes the text in every case (it kept its old contents when it held no text).
    SetClipboardHtml(HtmlClipboardPart(out.str()));
}
