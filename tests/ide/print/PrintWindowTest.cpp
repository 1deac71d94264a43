// Printing and export through the main window's commands, offscreen: preparing from the stored files and
// options, Page Setup, Print Preview, Print to a PDF file, the exporters and Copy as HTML.
#include <filesystem>
#include <fstream>

#include <dlfcn.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "EditorForm.h"
#include "FileCommands.h"
#include "FontColorDialog.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "PageSetupForm.h"
#include "PrintController.h"
#include "PrintPreviewForm.h"
#include "PromptService.h"
#include "Registry.h"
#include "SynEdit.h"
#include "TextFile.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// Offscreen, setFocus alone may not deliver a focus event when the window is not active. The event
// is therefore also sent by hand, so that handlers following the focused edit run.
void Focus(QWidget* widget) {
    widget->setFocus();
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}

// SetUp prepares only the store and the install folder. Each test calls Create itself, which
// leaves it room to change the store before the main window reads it.
class PrintWindowTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the folder outlives the window that works in it,
    // and the prompts outlive the scope that refers to them.
    TTempDir dir;
    std::string store;
    TScriptedPromptService prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;
    // Borrowed from the form, like the print controller below: both pointers dangle as soon as a
    // test resets the form.
    TFileCommands* files = nullptr;
    TPrintController* print = nullptr;

    std::string Install() const { return dir / "install"; }
    std::string PrintLibrary() const { return Install() + "/libprintlink.so"; }

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        // The install folder is built as a private copy, because the tests rewrite the header and
        // footer files and move the print library away.
        store = MakeDefaultStore(dir);
        fs::create_directories(Install() + "/hgl");
        fs::create_directories(Install() + "/temp");
        fs::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", Install() + "/hgl/cpp.hgl");
        fs::copy_file(QV_CPPHGL, Install() + "/hgl/cpp.so");
        fs::copy_file(QV_PRINTLINK, PrintLibrary());
        fs::copy_file(std::string(QV_DATA_DIR) + "/printheader.rtf", Install() + "/printheader.rtf");
        fs::copy_file(std::string(QV_DATA_DIR) + "/printfooter.rtf", Install() + "/printfooter.rtf");
    }
    void TearDown() override {
        if (form)
            form->hide();
        // The global is cleared before the window is destroyed, so it never points at a dead form.
        // A test that has already reset the form gets here with an empty pointer, and the reset
        // below then does nothing.
        MainForm = nullptr;
        form.reset();
    }
    // The assertion inside returns from this helper only, not from the calling test. A test that
    // calls this goes on even if no print controller was found.
    void Create() {
        fs::create_directories(dir / "rt");
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        files = Subsystems(*form).Editors;
        print = Subsystems(*form).Print;
        ASSERT_NE(print, nullptr);
        form->show();
        QApplication::processEvents();
    }
    TEditorForm* Open(const std::string& path) {
        EXPECT_TRUE(files->OpenFile(path)) << path;
        QApplication::processEvents();
        return files->ActiveEditor();
    }
    // The third line carries the things later tests look for: "42" to recognise the line and "<x>"
    // to show that HTML output escapes it. The temporary stream is closed at the end of its
    // statement, so the file is complete before its path is returned.
    std::string Sample() {
        std::ofstream(dir / "main.c") << "#include <stdio.h>\n{\n\tint i = 42; /* <x> */\n}\n";
        return dir / "main.c";
    }
    // Opens the store afresh, so the answer is what has been saved and not what the running window
    // holds. A key that cannot be opened gives no value.
    std::optional<int32_t> Stored(const char* name) {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKeyReadOnly("\\SOFTWARE\\Quarvel\\4"))
            return std::nullopt;
        return reg.ReadInteger(name);
    }
};

TEST_F(PrintWindowTest, PreparingAppliesTheStoredFramesExactly) {
    // Stored: header line only (no box), footer line, line numbers, highlight, wrap; no colours, no mirror.
    Create();
    EXPECT_EQ(print->SynEditPrint.Header.FrameTypes, ftBox) << "the pack's default until preparing";
    ASSERT_TRUE(print->PrepareHeaderFooter());
    EXPECT_TRUE(print->PrintPrepared);
    EXPECT_EQ(print->SynEditPrint.Header.FrameTypes, ftLine);
    EXPECT_EQ(print->SynEditPrint.Footer.FrameTypes, ftLine);
    EXPECT_TRUE(print->SynEditPrint.LineNumbers);
    EXPECT_FALSE(print->SynEditPrint.Colors);
    EXPECT_TRUE(print->SynEditPrint.Wrap);
    // The stored header line is split at its $RIGHT$ mark into two parts. This has to be an
    // ASSERT, since the next lines index the second one.
    ASSERT_EQ(print->SynEditPrint.Header.Items.size(), 2u);
    EXPECT_EQ(print->SynEditPrint.Header.Items[1].Text, "Page: $PAGENUM$ of $PAGECOUNT$");
    EXPECT_EQ(print->SynEditPrint.Header.Items[1].Alignment, THeaderFooterAlign::Right);
    EXPECT_EQ(print->SynEditPrint.Footer.Items[0].Text, "Printed by Quarvel ");
    // Changed options are written at exit because this run prepared printing.
    print->Options.PrintMirror = true;
    // Destroying the form is what writes the options. The print pointer is dead from here on, so
    // the result is read from the store.
    form.reset();
    EXPECT_EQ(Stored("PrintMirror"), 1);
}

TEST_F(PrintWindowTest, ARunThatNeverPreparesWritesNoOptions) {
    // The deleted value is the telltale: if the exit wrote any options back, PrintWrap would be
    // there again.
    store = MakeDefaultStore(dir, [](TRegistry& reg) { reg.DeleteValue("PrintWrap"); });
    Create();
    form.reset();
    EXPECT_EQ(Stored("PrintWrap"), std::nullopt);
}

// Two failures in turn, first a missing option and then a missing file. Each must be named in a
// box and leave printing unprepared.
TEST_F(PrintWindowTest, MissingFileOrValueStopsPreparing) {
    store = MakeDefaultStore(dir, [](TRegistry& reg) { reg.DeleteValue("PrintMirror"); });
    Create();
    // One answer is supplied before each command that is expected to show a box.
    prompts.Answer(IDOK);
    print->act_PageSetupExecute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("PrintMirror"), std::string::npos);
    EXPECT_FALSE(print->PrintPrepared);

    fs::remove(Install() + "/printfooter.rtf");
    prompts.Answer(IDOK);
    bool shown = false;
    print->ExecPageSetup = [&](TPageSetupForm&) {
        shown = true;
        return int(QDialog::Accepted);
    };
    print->act_PageSetupExecute();
    ASSERT_EQ(prompts.shown.size(), 2u);
    // Nothing has put PrintMirror back, yet this box names the footer file: a missing file is
    // reported ahead of a missing option.
    EXPECT_NE(prompts.shown[1].text.find(Install() + "/printfooter.rtf"), std::string::npos);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(print->PrintPrepared);
    // A failed preparation must not create the missing file on its own.
    EXPECT_FALSE(fs::exists(Install() + "/printfooter.rtf"));
}

TEST_F(PrintWindowTest, NoPrinterGives76012) {
    Create();
    Open(Sample());
    print->HasPrinter = [] { return false; };
    bool dialog = false;
    // The assignment is also the return value, so the hook records that it ran and accepts at the
    // same time. With no printer the commands must stop before any dialog and before preparing.
    print->PrintDialog = [&](TPrinterBackend&, int) { return dialog = true; };
    print->ExecPreview = [&](TPrintPreviewForm&) { return int(dialog = true); };
    const std::function<void()> commands[] = {[this] { print->act_PrintExecute(); },
                                              [this] { print->act_PrintPreviewExecute(); },
                                              [this] { print->act_PrinterSetupExecute(); }};
    for (const auto& command : commands) {
        prompts.Answer(IDOK);
        command();
    }
    ASSERT_EQ(prompts.shown.size(), 3u);
    for (const auto& shownBox : prompts.shown) {
        EXPECT_EQ(shownBox.text, "Before you can print, you need to install a printer.");
        EXPECT_TRUE(shownBox.flags & MB_ICONWARNING);
    }
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(print->PrintPrepared);
}

TEST_F(PrintWindowTest, ThePrintLibraryLoadsOnFirstUseAndOneThatCannotLoadIsNamed) {
    const std::string library = PrintLibrary();
    auto loaded = [&] {
        // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the
        // process. That lets the test ask without changing the answer.
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle); // the look-up counted as a load
        return handle != nullptr;
    };
    Create();
    Open(Sample());
    QApplication::processEvents(); // the idle updates of the print commands
    EXPECT_FALSE(loaded()) << "the start loaded the print library";

    // Missing, or a library without the factory: Print, Print Preview and Printer Setup each name it, show no
    // window and prepare nothing.
    bool shown = false;
    print->PrintDialog = [&](TPrinterBackend&, int) { return shown = true; };
    print->ExecPreview = [&](TPrintPreviewForm&) { return int(shown = true); };
    print->PrinterSetupDialog = [&](TPrinterBackend&) { shown = true; };
    fs::rename(library, library + ".away");
    const std::function<void()> commands[] = {[this] { print->act_PrintExecute(); },
                                              [this] { print->act_PrintPreviewExecute(); },
                                              [this] { print->act_PrinterSetupExecute(); }};
    // The two reasons come from different stages. A missing file fails in the loader, while the
    // foreign library loads but has no CreatePrinterBackend to find.
    const struct {
        const char* what;
        const char* reason;
    } cases[] = {{"missing", "No such file"}, {"foreign", "CreatePrinterBackend"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The highlighter library is a real shared object, so it gets past loading and fails only
        // at the look-up of the factory.
        if (std::string(c.what) == "foreign")
            fs::copy_file(QV_CPPHGL, library);
        // Cleared for each case, so that the count of three below means one box for each command.
        prompts.shown.clear();
        for (const auto& command : commands) {
            prompts.Answer(IDOK);
            command();
        }
        ASSERT_EQ(prompts.shown.size(), 3u);
        for (const auto& box : prompts.shown) {
            EXPECT_NE(box.text.find("Printing is not available: the print library \"" + library + "\""),
                      std::string::npos)
                << box.text;
            EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
            EXPECT_TRUE(box.flags & MB_ICONERROR);
        }
        EXPECT_FALSE(shown);
        EXPECT_FALSE(print->PrintPrepared);
    }

    // Page Setup does without it.
    print->ExecPageSetup = [&](TPageSetupForm&) { return int(QDialog::Rejected); };
    // The dialog is rejected, yet printing counts as prepared: preparing happens before Page Setup
    // opens and is not undone by Cancel.
    print->act_PageSetupExecute();
    EXPECT_TRUE(print->PrintPrepared);
    // The foreign file still lies at this path, so this also shows that it was not kept loaded
    // after its factory was not found.
    EXPECT_FALSE(loaded());

    // Back in place, the next command loads it.
    fs::remove(library);
    fs::rename(library + ".away", library);
    print->act_PrinterSetupExecute();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(loaded());
    // Still the three boxes of the last case: neither Page Setup nor the Printer Setup that worked
    // has added one.
    EXPECT_EQ(prompts.shown.size(), 3u);
}

TEST_F(PrintWindowTest, PageSetupCancelChangesNothing) {
    Create();
    const std::string header = Bytes(Install() + "/printheader.rtf");
    const std::string footer = Bytes(Install() + "/printfooter.rtf");
    // Preparing fills the header parts and sets the frames, so it has to come before the copies
    // are taken. Otherwise the comparison would see the effect of preparing and not that of
    // Cancel.
    ASSERT_TRUE(print->PrepareHeaderFooter());
    const auto items = print->SynEditPrint.Header.Items;
    const TPrintOptions options = print->Options;
    // The hook stands in for running the dialog. It changes a text, a frame box and an option
    // through the real controls and then rejects, so each kind of change has to be dropped.
    print->ExecPageSetup = [](TPageSetupForm& f) {
        f.richedit_Header->setPlainText("changed");
        f.combox_Box->click();
        f.combox_Wrap->click();
        return int(QDialog::Rejected);
    };
    print->act_PageSetupExecute();
    EXPECT_EQ(Bytes(Install() + "/printheader.rtf"), header);
    EXPECT_EQ(Bytes(Install() + "/printfooter.rtf"), footer);
    EXPECT_EQ(print->SynEditPrint.Header.Items, items);
    EXPECT_EQ(print->Options, options);
    EXPECT_EQ(print->SynEditPrint.Header.FrameTypes, ftLine);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PrintWindowTest, PageSetupEditsBothSidesAndSavesOnOk) {
    Create();
    // Filled in from inside the font dialog and used after Page Setup returns. Capturing it by
    // reference works because both callbacks run while this function is still active.
    QFont chosen;
    print->ExecPageSetup = [&chosen](TPageSetupForm& f) {
        f.show();
        // The frame boxes follow the focused edit.
        Focus(f.richedit_Footer);
        // The frame boxes act on whichever edit this returns, so the clicks below change the
        // footer only.
        EXPECT_EQ(f.CurrentEdit(), f.richedit_Footer);
        EXPECT_TRUE(f.combox_Line->isChecked());
        f.combox_Line->click(); // the footer's line off
        f.combox_Shadow->click();
        Focus(f.richedit_Header);
        EXPECT_TRUE(f.combox_Line->isChecked()) << "the header keeps its own line";
        EXPECT_FALSE(f.combox_Shadow->isChecked());
        // A macro from the footer's button goes into the header, which had the focus last.
        QTextCursor cursor = f.richedit_Header->textCursor();
        // The macro is inserted at the caret. With the caret at the end, $DATE$ lands directly
        // after $PAGECOUNT$, as the saved text shows below.
        cursor.movePosition(QTextCursor::End);
        f.richedit_Header->setTextCursor(cursor);
        f.btn_Macro2->click();
        f.popmenu_Macros->findChild<QAction*>("menu_Date")->trigger();
        // Triggering the action directly does not close the popup, so it is hidden by hand.
        f.popmenu_Macros->hide();
        // The second line gets its own font and colour through "H/F Font..."'s dialog.
        f.richedit_Header->textCursor().insertText("\nsecond");
        // Caret lines count from 0, while the LineNumber of a printed part counts from 1: this
        // second line is 1 here and 2 further down.
        EXPECT_EQ(f.CaretLine(), 1);
        // The timer must be set before ChooseLineFont, which blocks in the modal dialog's own
        // event loop. The callback then runs inside that loop, fills in the dialog and closes it.
        QTimer::singleShot(0, &f, [&chosen] {
            auto* dialog = dynamic_cast<TFontColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Chosen().Color, QColor(Qt::black)) << "a line without a colour prints in black";
            // A font this machine has in bold.
            QFont font(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
            font.setPointSize(14);
            font.setBold(true);
            dialog->FontBox->setCurrentFont(font);
            dialog->SetColor(QColor(0, 0, 255));
            // Kept as the dialog reports it, so the later checks compare with the font really
            // chosen and not with the one asked for.
            chosen = dialog->Chosen().Font;
            dialog->accept();
        });
        f.ChooseLineFont();
        f.combox_Mirror->click();
        return int(QDialog::Accepted);
    };
    print->act_PageSetupExecute();
    TRichText header;
    std::string error;
    ASSERT_TRUE(header.LoadFromFile(Install() + "/printheader.rtf", &error)) << error;
    ASSERT_EQ(header.Lines.size(), 2u);
    EXPECT_EQ(header.Lines[0].Text(), "$TITLE$ $RIGHT$Page: $PAGENUM$ of $PAGECOUNT$$DATE$");
    EXPECT_EQ(header.Lines[0].Font.Name, "Arial");
    EXPECT_EQ(header.Lines[0].Font.HalfPoints, 20);
    EXPECT_EQ(header.Lines[1].Text(), "second");
    // Sizes are kept in half points: the 14 points chosen are stored as 28, and the first line's
    // 20 stand for 10 points.
    EXPECT_EQ(header.Lines[1].Font.HalfPoints, 28);
    EXPECT_EQ(header.Lines[1].Font.Name, chosen.family().toStdString());
    EXPECT_EQ(header.Lines[1].Font.Bold, chosen.bold());
    EXPECT_EQ(header.Lines[1].Font.Color, 0xFF0000); // blue, as 0x00BBGGRR
    EXPECT_EQ(header.Lines[0].Font.Color, clNone);
    // The print object and the options follow the dialog.
    const auto& items = print->SynEditPrint.Header.Items;
    // The first line gives two parts, split at $RIGHT$, and the new line gives one. "second" is
    // therefore the part at index 2.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].Text, "second");
    EXPECT_EQ(items[2].LineNumber, 2);
    EXPECT_EQ(items[2].Font.Bold, chosen.bold());
    EXPECT_EQ(items[2].Font.Color, 0xFF0000);
    // The footer began with a line. Switching that off and the shadow on leaves exactly ftShaded,
    // and the stored options must agree.
    EXPECT_EQ(print->SynEditPrint.Footer.FrameTypes, ftShaded);
    EXPECT_TRUE(print->Options.PrintFooterShadow);
    EXPECT_FALSE(print->Options.PrintFooterLine);
    EXPECT_TRUE(print->Options.PrintMirror);
    EXPECT_TRUE(print->SynEditPrint.Header.MirrorPosition);
    EXPECT_TRUE(print->SynEditPrint.Footer.MirrorPosition);
    // A second Page Setup shows what the first saved.
    print->ExecPageSetup = [](TPageSetupForm& f) {
        EXPECT_EQ(f.richedit_Header->toPlainText(), "$TITLE$ $RIGHT$Page: $PAGENUM$ of $PAGECOUNT$$DATE$\nsecond");
        EXPECT_TRUE(f.combox_Mirror->isChecked());
        return int(QDialog::Rejected);
    };
    print->act_PageSetupExecute();
}

TEST_F(PrintWindowTest, PrintWritesThePdfFileChosenInTheDialog) {
    Create();
    TEditorForm* editor = Open(Sample());
    ASSERT_NE(editor, nullptr);
    int limit = 0;
    // The hook plays the user: it checks what the dialog is offered, switches the backend to PDF
    // output and renames the file. Returning true confirms, and the print then goes to the new
    // name.
    print->PrintDialog = [&](TPrinterBackend& printer, int pages) {
        limit = pages;
        // The PDF file is proposed beside the source.
        EXPECT_EQ(printer.OutputFileName().toStdString(), dir / "main.pdf");
        EXPECT_EQ(printer.DocName().toStdString(), "main.c");
        printer.SetPdfOutput(true);
        printer.SetOutputFileName(QString::fromStdString(dir / "out.pdf"));
        return true;
    };
    print->act_PrintExecute();
    // The four lines of the sample fit on one page, and that is the page limit the dialog gets.
    EXPECT_EQ(limit, 1);
    EXPECT_TRUE(print->PrintPrepared);
    // The title is the full path, whereas the document name given to the printer is the bare file
    // name.
    EXPECT_EQ(print->SynEditPrint.Title, dir / "main.c");
    EXPECT_EQ(Bytes(dir / "out.pdf").substr(0, 5), "%PDF-");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PrintWindowTest, PreviewZoomsByMouseAndShowsThePage) {
    Create();
    Open(Sample());
    // The checks all sit inside the hook. Without this flag the test would pass even if the
    // preview never opened.
    bool ran = false;
    print->ExecPreview = [&](TPrintPreviewForm& f) {
        ran = true;
        f.show();
        f.SynEditPrintPreview->UpdatePreview();
        QApplication::processEvents();
        EXPECT_EQ(f.panelPage->text(), " Page 1 of 1");
        EXPECT_EQ(f.FirstCmd->toolTip(), "First");
        EXPECT_EQ(f.Scale().Mode, TPreviewScaleMode::pscWholePage);
        // The first number is the button, 1 for left and 0 for right, and the second the
        // percentage after the click. From the whole page the clicks climb 100, 200, 400 and come
        // down again to 25; at either end one more click changes nothing.
        const int steps[][2] = {{1, 100}, {1, 200}, {1, 400}, {1, 400}, {0, 200}, {0, 100}, {0, 50}, {0, 25}, {0, 25}};
        for (const auto& step : steps) {
            f.PreviewMouseDown(step[0] == 1);
            EXPECT_EQ(f.Scale().Percent, step[1]);
            EXPECT_EQ(f.ShownPercent(), step[1]);
        }
        // Print asks for the PDF file, proposing the one beside the source.
        std::string proposed;
        f.ChoosePdfFile = [&](const std::string& file) {
            proposed = file;
            return std::optional<std::string>(dir / "preview.pdf");
        };
        f.PrintCmd->trigger();
        EXPECT_EQ(proposed, dir / "main.pdf");
        EXPECT_EQ(Bytes(dir / "preview.pdf").substr(0, 5), "%PDF-");
        EXPECT_TRUE(prompts.shown.empty());
        // A file that cannot be written is reported as the main Print command reports it.
        const std::string unwritable = dir / "no-such-folder/preview.pdf";
        f.ChoosePdfFile = [&](const std::string&) { return std::optional<std::string>(unwritable); };
        prompts.Answer(IDOK);
        f.PrintCmd->trigger();
        EXPECT_EQ(prompts.shown.size(), 1u);
        // A guard instead of ASSERT_EQ, because the ASSERT macros return without a value and this
        // lambda returns an int.
        if (!prompts.shown.empty()) {
            EXPECT_EQ(prompts.shown[0].text, "\"" + unwritable + "\" cannot be written.");
        }
        f.ChoosePdfFile = [](const std::string&) { return std::optional<std::string>(); };
        f.PrintCmd->trigger(); // cancelled: nothing printed
        EXPECT_EQ(prompts.shown.size(), 1u);
        f.PopupMenu1->findChild<QAction*>("Pagewidth1")->trigger();
        // The page-width percentage depends on the size of the window, so it is read and not
        // assumed. If it were 130, the click would give 260; from 200 upwards it gives the limit
        // of 400.
        const int width = f.ShownPercent();
        f.PreviewMouseDown(true);
        EXPECT_EQ(f.Scale().Percent, std::min(400, width * 2));
        return 0;
    };
    print->act_PrintPreviewExecute();
    EXPECT_TRUE(ran);
}

TEST_F(PrintWindowTest, ExportWritesTheChosenFileAndOpensIt) {
    Create();
    const std::string source = Sample();
    Open(source);
    std::vector<std::string> opened;
    print->OpenDocument = [&](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    TSaveDialogRequest asked;
    // The dialog hook captures this by reference, so assigning a new path steers the next export
    // without replacing the hook.
    std::string answer = dir / "out";
    print->ExportDialog = [&](const TSaveDialogRequest& request) {
        asked = request;
        return std::optional<TSaveDialogResult>(TSaveDialogResult{answer, 1});
    };
    // True exports HTML and false RTF. The chosen name "out" has no extension, so the two exports
    // write out.html and out.rtf, while "out.htm" further down keeps its own.
    print->act_Export2HTMLExecute(true);
    EXPECT_EQ(asked.FileName, "main_c");
    EXPECT_EQ(asked.InitialFolder, dir.path.string());
    EXPECT_EQ(asked.Filter, "HTML Document (*.htm,*.html)|*.htm;*.html");
    EXPECT_NE(Bytes(dir / "out.html").find("&lt;x&gt;"), std::string::npos);
    print->act_Export2HTMLExecute(false);
    EXPECT_EQ(Bytes(dir / "out.rtf").substr(0, 6), "{\\rtf1");
    answer = dir / "out.htm";
    print->act_Export2HTMLExecute(true);
    EXPECT_TRUE(fs::exists(dir / "out.htm"));
    EXPECT_EQ(opened, (std::vector<std::string>{dir / "out.html", dir / "out.rtf", dir / "out.htm"}));
    EXPECT_TRUE(prompts.shown.empty());

    // A file that cannot be written is named and not opened; a file without a program stays, with a message.
    answer = dir / "no-such-dir/out";
    prompts.Answer(IDOK);
    print->act_Export2HTMLExecute(true);
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The box names the path with .html added, which shows that the extension is settled before
    // writing is tried.
    EXPECT_NE(prompts.shown[0].text.find(dir / "no-such-dir/out.html"), std::string::npos);
    EXPECT_EQ(opened.size(), 3u);
    answer = dir / "again";
    // Failing to open the exported file is reported, but the export itself has succeeded and its
    // file must remain.
    print->OpenDocument = [](const std::string&) { return false; };
    prompts.Answer(IDOK);
    print->act_Export2HTMLExecute(true);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(fs::exists(dir / "again.html"));
}

TEST_F(PrintWindowTest, CopyAsHtmlTakesWholeLines) {
    Create();
    TEditorForm* editor = Open(Sample());
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> copied;
    print->SetClipboardHtml = [&](const std::string& html) { copied.push_back(html); };
    editor->SynEditor->SetCaretAndSelection({6, 3}, {3, 3}, {6, 3}); // inside line 3
    print->act_CopyAsHtmlExecute();
    ASSERT_EQ(copied.size(), 1u);
    const std::string& html = copied[0];
    EXPECT_EQ(html.substr(0, 5), "<pre>");
    EXPECT_EQ(html.substr(html.size() - 6), "</pre>");
    EXPECT_NE(html.find("42"), std::string::npos);
    EXPECT_NE(html.find("&lt;x&gt;"), std::string::npos);
    EXPECT_EQ(html.find("stdio"), std::string::npos);
    EXPECT_EQ(html.find(">{</span>"), std::string::npos);
}

} // namespace

namespace {

// The text goes into an edit, back out, and through the written file format. Both results must
// equal the original line for line, fonts included.
TEST(PageSetupRichTextTest, EditsGiveBackWhatTheyWereGiven) {
    TRichFont arial;
    TRichFont big;
    big.Name = "Courier New";
    // An odd number of half points is 14.5 points, a size that would be lost if any step rounded
    // to whole points.
    big.HalfPoints = 29;
    big.Bold = true;
    big.Italic = true;
    big.Underline = true;
    // The three colour bytes all differ, so swapping red and blue on the way would be noticed.
    big.Color = 0x336699;
    TRichText text;
    text.Append("$TITLE$ $RIGHT$Page: $PAGENUM$\n", arial);
    // This line mixes two fonts, and its accented letter and euro sign take two and three bytes in
    // UTF-8. A mix-up between bytes and characters would move the place where the font changes.
    text.Append("caf\xC3\xA9 ", big);
    text.Append("\xE2\x82\xAC", arial);
    text.Append("\n", arial);
    // With no characters in the line, its font can travel only with the line itself.
    text.Lines.back().Font = big; // an empty last line with a font of its own
    QTextEdit edit;
    RichTextToEdit(text, edit);
    EXPECT_EQ(edit.toPlainText().toStdString(), "$TITLE$ $RIGHT$Page: $PAGENUM$\ncaf\xC3\xA9 \xE2\x82\xAC\n");
    EXPECT_EQ(RichTextFromEdit(edit).Lines, text.Lines);
    // What the edits give is what the file keeps.
    TRichText back;
    ASSERT_TRUE(back.Read(RichTextFromEdit(edit).Write()));
    EXPECT_EQ(back.Lines, text.Lines);
}

} // namespace
