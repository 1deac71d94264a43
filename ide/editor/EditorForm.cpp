#include "EditorForm.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <system_error>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include "CodeTemplates.h"
#include "EditingText.h"
#include "EditorDebugger.h"
#include "EditorHost.h"
#include "EditorOptions.h"
#include "Helperfunctions.h"
#include "KeptDetails.h"
#include "Language.h"
#include "ParseQueue.h"
#include "ParseSnapshot.h"
#include "Path.h"
#include "Project.h"
#include "PromptService.h"
#include "RecentCursorPositions.h"
#include "RunRecord.h"
#include "SymbolLookup.h"
#include "SynColors.h"
#include "SynDllSyn.h"
#include "SynUtf8.h"
#include "VirtualKeys.h"

void DeleteTemporaryFiles(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!ec)
        TRunRecord::Gone(path);
    TParseSnapshot::Delete(path);
    // What a single-file build of it makes beside it: the object file, and the program, which has no extension
    // here, or the library; ".exe" for configurations that still name one.
    for (const char* ext : {".o", "", ".so", ".a", ".exe"}) {
        const std::string companion = ChangeFileExt(path, ext);
        if (companion != path && std::filesystem::is_regular_file(companion, ec))
            std::filesystem::remove(companion, ec);
    }
}

QFont EditorFont(const std::string& name, int size) {
    QFont font(QString::fromStdString(name));
    if (!QFontInfo(font).exactMatch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(size > 0 ? size : 9);
    return font;
}

TEditorView& ViewOf(TEditorForm& editor) {
    return editor;
}

int TEditorForm::TakeNextBookmark() {
    if (nextBookmark >= 10)
        nextBookmark = 0;
    return nextBookmark++;
}

void TEditorView::HideMarkedLine() {
    if (!markedLineVisible)
        return;
    markedLineVisible = false;
    SynEditor->InvalidateLine(markedLine);
}

TEditorForm::TEditorForm(TEditorHost& host, QWidget* owner) : QWidget(owner), host(host) {
    setWindowTitle("EditorForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SynEditor = new TSynEdit(this);
    SynEditor->setObjectName("SynEditor");
    layout->addWidget(SynEditor);
    SynEditor->Gutter().SetColor(clInfoBk);
    SynEditor->Gutter().SetDigitCount(3);
    SynEditor->Gutter().SetShowLineNumbers(true);
    SynEditor->SetBookmarkLeftMargin(10);
    SynEditor->SetOptions(eoAutoIndent | eoDragDropEditing | eoRightMouseMovesCursor | eoScrollPastEof |
                          eoShowScrollHint | eoSmartTabDelete | eoTabIndent);
    SynEditor->SetSelectedColor(clBlack, 8454143);
    SynEditor->SetWantTabs(true);
    brackets = std::make_unique<TBracketIndex>(*SynEditor);
    SynEditor->OnStatusChange = [this](TSynStatusChanges changes) {
        if ((changes & (scModified | scAll)) && !quietModified)
            this->host.SetEditorModified(this, SynEditor->Modified());
    };
    SynEditor->OnChange = [this] { SynEditorChange(); };
    SynEditor->OnKeyPress = [this](char32_t& key) { SynEditorKeyPress(key); };
    SynEditor->OnKeyDown = [this](int& key, TShiftState) { SynEditorKeyDown(key); };
    SynEditor->OnEnter = [this] { SynEditorEnter(); };
    SynEditor->OnPaint = [this](QPainter& canvas) { SynEditorPaint(canvas); };
    // The editor's own keystrokes: the clipboard, undo and bookmark keys belong to the main window's commands.
    SynEditor->Keystrokes().ResetEditorDefaults();
    CreatePopupMenu();
    SynEditor->OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        SynEditorMouseDown(button, shift, x, y);
    };
    SynEditor->OnMouseMove = [this](TShiftState shift, int x, int y) { SynEditorMouseMove(shift, x, y); };
    SynEditor->OnMouseUp = [this](TMouseButton button, TShiftState shift, int x, int y) {
        SynEditorMouseUp(button, shift, x, y);
    };
    // The hover hint waits for a resting mouse, which moves without a button held.
    SynEditor->viewport()->setMouseTracking(true);
    setFocusProxy(SynEditor);
    SynEditor->installEventFilter(this);
    SynEditor->viewport()->installEventFilter(this);
}

int TEditorForm::LastRecordedLine = 0;

TEditorForm::~TEditorForm() {
    // However the window goes, the history keeps no entry that needs this editor.
    if (TRecentCursorPositions* history = host.NavigationHistory()) {
        if (FileName.empty() || temporary)
            history->RemoveEditor(this);
        else
            history->NameEditor(this, FileName);
    }
    debugSupport.reset();
    disk = {};
    SavedFileTime = -1;
    SavedTextLength = 0;
    SavedFileSize = 0;
    if (TParseQueue* queue = host.ParseQueue())
        queue->ForgetEditor(this);
    // Text that could not be kept elsewhere stays where it is.
    if (leaveKeptText)
        return;
    if (temporary && !FileName.empty())
        DeleteTemporaryFiles(FileName);
    if (!FileName.empty())
        TParseSnapshot::Delete(FileName);
    if (releaseKeptCopies)
        releaseKeptCopies();
}

std::optional<TKnownFile> TEditorForm::KnownFile() const {
    if (FileName.empty() || temporary)
        return std::nullopt;
    return disk;
}

void TEditorForm::RestoreText(TSynEditStringList&& lines, const std::optional<TKnownFile>& file) {
    SynEditor->TakeLines(std::move(lines));
    TextRestored(file);
}

void TEditorForm::TextRestored(const std::optional<TKnownFile>& file) {
    SynEditor->SetModified(true);
    if (file) {
        disk = *file;
        NoteKnownFile();
    }
    if (searchState)
        searchState->TextChanged();
}

void TEditorForm::HoldKeptCopies(std::function<void()> release) {
    releaseKeptCopies = std::move(release);
}

void TEditorForm::LeaveKeptText() {
    leaveKeptText = true;
    if (!FileName.empty())
        TParseSnapshot::Leave(FileName);
}

void TEditorForm::NoteKnownFile() {
    if (!FileName.empty() && !temporary)
        TParseSnapshot::SetFileState(FileName, disk);
}

std::string TEditorForm::GetTitle() const {
    std::string caption = windowTitle().toStdString();
    if (modifiedMark && !caption.empty())
        caption.pop_back();
    return caption;
}

void TEditorForm::SetTitle(const std::string& text) {
    setWindowTitle(QString::fromStdString(modifiedMark ? text + "*" : text));
}

void TEditorForm::ShowModifiedMark(bool modified) {
    const std::string title = GetTitle();
    modifiedMark = modified;
    SetTitle(title);
}

void TEditorForm::FormCreate() {
    ApplyEditorOptions();
    if (TParseQueue* queue = host.ParseQueue())
        queue->EditorCreated(this);
}

void TEditorForm::FormActivate(bool toFront) {
    host.SetActiveEditor(this);
    if (!toFront)
        return;
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* clicked =
        QGuiApplication::mouseButtons() != Qt::NoButton ? QApplication::widgetAt(QCursor::pos()) : nullptr;
    if (focus && clicked && isAncestorOf(focus) && isAncestorOf(clicked))
        return;
    SynEditor->setFocus(Qt::OtherFocusReason);
}

void TEditorForm::ApplyEditorOptions() {
    const TEditorOptions& o = host.LoadEditorOptions();
    SynEditor->SetFont(EditorFont(o.EditorFontName, o.EditorFontSize));
    SynEditor->SetColor(o.EditorBackColor);
    SynEditor->Gutter().SetShowLineNumbers(o.ShowLineNumber);
    SynEditor->Gutter().SetFontColor(o.GutterForeColor);
    SynEditor->Gutter().SetColor(o.GutterBackColor);
    SynEditor->Gutter().SetZeroStart(o.GutterStartAtZero);
    SynEditor->Gutter().SetLeadingZeros(o.GutterShowLeadingZeros);
    SynEditor->SetTabWidth(o.EditorTabWidth);
    SynEditor->SetSelectedColor(o.SelForeColor, o.SelBackColor);
}

void TEditorForm::UpdateHighlighter() {
    TSynCustomHighlighter* highlighter = host.FindHighlighter(FileName);
    SynEditor->SetHighlighter(highlighter);
    CppSource = highlighter && host.IsCppFile(FileName) ? 1 : 0;
    if (TParseQueue* queue = host.ParseQueue())
        queue->EditorSourceKindChanged(this);
}

void TEditorForm::ReloadHighlighterColors() {
    if (auto* dll = dynamic_cast<TSynDllSyn*>(SynEditor->Highlighter()))
        dll->LoadColors();
}

namespace {

// The control's text length (characters, CR LF after every line) without building its offset table: counted
// character by character, a large file would cost as much again as loading it.
int TextLength(const TSynEdit& control) {
    const int count = control.LineCount();
    size_t total = 0;
    for (int line = 1; line <= count; ++line)
        total += SynUtf8::CharCount(control.LineText(line)) + 2;
    return static_cast<int>(total);
}

} // namespace

bool TEditorForm::LoadFile(const std::string& path, std::string* error, TSynEditStringList* text) {
    // The view is kept across the load (a reload shows the same lines, the caret where it was), and the wait
    // cursor shows while the file is read.
    const TBufferCoord caret = SynEditor->CaretXY();
    const int topLine = SynEditor->TopLine();
    const int leftChar = SynEditor->LeftChar();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The parser's copy of the file is made on a worker while the control reads the file; it is waited for
    // before the parse request goes out.
    std::future<bool> snapshot;
    bool snapshotHere = false;
    const bool parse = CppSource && TParseSnapshot::WithinParserBound(path);
    if (parse) {
        try {
            snapshot = std::async(std::launch::async, [path] { return TParseSnapshot::Make(path); });
        } catch (const std::system_error&) {
            snapshotHere = true; // no thread to be had: the copy is made after loading
        }
    }
    // The file as it was before the read: should another program write it meanwhile, the next check sees that.
    const TFileStamp before = StampOf(path);
    std::string why;
    bool loaded = true;
    if (text)
        SynEditor->TakeLines(std::move(*text));
    else
        loaded = SynEditor->LoadFromFile(path, &why);
    QApplication::restoreOverrideCursor();
    if (snapshot.valid())
        snapshot.wait();
    if (!loaded) {
        if (error)
            *error = why;
        return false;
    }
    // The loaded file's state: stale search text, time and size on disk, the view put back.
    if (searchState)
        searchState->TextChanged();
    disk = {before, text ? std::nullopt : SynEditor->Lines().FileBytesHash()};
    NoteKnownFile();
    SavedFileTime = before.Exists ? before.ModifiedNs : -1;
    SavedTextLength =
        static_cast<int>(SynEditor->Lines().LoadedCharCount() + 2 * static_cast<size_t>(SynEditor->LineCount()));
    SavedFileSize = before.Size;
    SynEditor->SetCaretXY(caret);
    SynEditor->SetTopLine(topLine);
    SynEditor->SetLeftChar(leftChar);
    // A C/C++ source is parsed again from its new snapshot, unless it is too large for the parser.
    if (parse) {
        if (snapshotHere)
            TParseSnapshot::Make(path);
        QueueParse();
    }
    loadParseQueued = parse;
    return true;
}

void TEditorForm::QueueParse() {
    if (TParseQueue* queue = host.ParseQueue())
        queue->QueueParse(TRoundItem{this, FileName, 1}, false);
}

void TEditorForm::SetFileName(const std::string& name) {
    if (!FileName.empty() && PathsDiffer(FileName, name) && CppSource)
        TParseSnapshot::Delete(FileName);
    FileName = name;
    RenameBreakpoints();
}

void TEditorForm::RenameBreakpoints() {
    // The file's breakpoints follow its new name.
    if (debugSupport)
        debugSupport->FileRenamed(FileName);
}

void TEditorForm::SetDebugSupport(std::unique_ptr<TEditorDebugSupport> support) {
    debugSupport = std::move(support);
}

int TEditorForm::WriteFile() {
    lastSaveError.clear();
    if (!SynEditor->SaveToFile(FileName, &lastSaveError)) {
        if (lastSaveError.empty())
            lastSaveError = "The file could not be written.";
        return 0;
    }
    SynEditor->SetModified(false);
    if (host.FullScreen())
        host.SetEditorModified(this, false);
    autoSaveNote.clear();
    // Taken after the save's own writes of the file's attributes, which change its change time.
    disk = {StampOf(FileName), SynEditor->Lines().FileBytesHash()};
    NoteKnownFile();
    SavedFileTime = disk.Stamp.Exists ? disk.Stamp.ModifiedNs : -1;
    SavedTextLength = TextLength(*SynEditor);
    SavedFileSize = disk.Stamp.Size;
    // An untitled editor's own file is its kept text: the next start after a crash tells it by what was written.
    if (temporary) {
        TKeptDetails details;
        details.Origin = TRunRecord::Id();
        details.Format = SynEditor->Lines().Encoding() == TSynEncoding::Latin1 ? TKeptDetails::TFormat::Latin1
                                                                               : TKeptDetails::TFormat::Utf8;
        TRunRecord::KeptWritten(FileName, details.Text());
    }
    // The text is on disk: the copies it was restored from are no longer needed.
    if (releaseKeptCopies)
        std::exchange(releaseKeptCopies, nullptr)();
    if (host.LoadEditorOptions().ShowLineIndicate && debugSupport) {
        debugSupport->ChangesSaved();
        SynEditor->Invalidate();
    }
    return 1;
}

int TEditorForm::Save() {
    if (FileName.empty()) {
        int r = SaveAs();
        if (r != 1)
            return r;
        if (CurrentProject && !CurrentProject->FindFolderOfFile(FileName) &&
            PromptService().MessageBox(
                LanguageText("msg_info", 76031, "Do you want to add this file to current project?"), ApplicationTitle(),
                MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            host.AddFileToProject(this, FileName);
        return 1;
    }
    if (!SynEditor->Modified())
        return 1;
    // A file that became read-only (its mode or its owner) since it was opened is not replaced behind the
    // user's back: the text is saved under another name, or not at all.
    if (FileExists(FileName) && !IsWritablePath(FileName)) {
        const std::string text = ReplacePlaceholder("\"%s\" is read-only.", FileName);
        if (savingAs) {
            lastSaveError = text;
            return 0;
        }
        if (PromptService().MessageBox(text + "\n\nDo you want to save it under another name?", ApplicationTitle(),
                                       MB_YESNO | MB_ICONWARNING) != IDYES)
            return -1;
        return SaveAs();
    }
    // Another program's version, or the one another editor of the same file saved, is not replaced unseen. Save As
    // has had its name confirmed by its dialog.
    if (!savingAs && ChangedOnDisk() &&
        PromptService().MessageBox(ReplacePlaceholder("\"%s\" changed on disk since it was read; overwrite?", FileName),
                                   ApplicationTitle(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return -1;
    if (EncodingWouldChange() &&
        PromptService().MessageBox(
            ReplacePlaceholder("\"%s\" was read as Latin-1, and its text now holds characters that Latin-1 cannot "
                               "hold. Saved, the file's encoding changes to UTF-8: every character beyond ASCII is "
                               "written in other bytes than before.\n\nDo you want to save it as UTF-8?",
                               FileName),
            ApplicationTitle(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return -1;
    return WriteFile();
}

int TEditorForm::SaveUnattended() {
    if (FileName.empty())
        return -1;
    if (!SynEditor->Modified())
        return 1;
    std::string left;
    if (ChangedOnDisk())
        left = "it changed on disk since it was read";
    else if (EncodingWouldChange())
        left = "saved, it would change from Latin-1 to UTF-8";
    const int result = left.empty() ? WriteFile() : -1;
    autoSaveNote.clear();
    if (result == 0)
        autoSaveNote = "Automatic save failed: " + lastSaveError;
    else if (!left.empty())
        autoSaveNote = "\"" + FileName + "\" was not saved automatically: " + left + ".";
    return result;
}

bool TEditorForm::ChangedOnDisk() {
    // What is no file (gone, or a folder now) is not written over: the write makes the file, or fails and says why.
    return !FileName.empty() && FileExists(FileName) && !FileIsAsKnown();
}

bool TEditorForm::FileIsAsKnown() {
    TFileStamp now;
    if (CheckKnownFile(FileName, disk, &now) != TFileCheck::Same)
        return false;
    if (now != disk.Stamp) {
        disk.Stamp = now;
        NoteKnownFile();
    }
    return true;
}

void TEditorForm::TakeFileAsItIs(const TFileStamp& now) {
    disk = {now, HashFileContents(FileName)};
    NoteKnownFile();
}

bool TEditorForm::EncodingWouldChange() const {
    const TSynEditStringList& lines = SynEditor->Lines();
    if (lines.Encoding() != TSynEncoding::Latin1)
        return false;
    std::string latin1;
    for (int i = 0; i < lines.StoredCount(); ++i)
        if (!SynUtf8::Utf8ToLatin1(lines.Strings(i), latin1))
            return true;
    return false;
}

int TEditorForm::SaveAs() {
    const std::string title = GetTitle();
    const std::string namePart = ExtractFileName(title);
    TSaveDialogRequest request;
    request.Filter = host.SaveFilter();
    request.FileName = namePart;
    request.Title = ReplacePlaceholder(LanguageText("msg_info", 76037, "Save %s as"), namePart);
    request.InitialFolder = CurrentProject ? ExtractFileDir(CurrentProject->GetFileName()) : host.OpenFileDir();
    std::optional<TSaveDialogResult> chosen = host.ChooseSaveName(request);
    if (!chosen || chosen->FileName.empty())
        return -1;
    std::string name = chosen->FileName;
    if (ExtractFileExt(ExtractFileName(name)).empty()) {
        static const char* const extensions[] = {"", "", ".h", ".c", ".cpp"};
        if (chosen->FilterIndex >= 2 && chosen->FilterIndex <= 4)
            name += extensions[chosen->FilterIndex];
    }
    // A refused name leaves the editor with the name it had, so its caption and tab stay true.
    for (TEditorForm* other : host.EditorsLastToFirst())
        if (other != this && !PathsDiffer(other->GetTitle(), name)) {
            PromptService().MessageBox(
                ReplacePlaceholder(LanguageText("msg_info", 76034, "File \"%s\" already opened in Quarvel."), name),
                ApplicationTitle(), MB_OK | MB_ICONERROR);
            return -1;
        }
    const std::string previousName = FileName;
    const bool wasModified = SynEditor->Modified();
    host.RenameFileTab(title, name);
    FileName = name;
    quietModified = true;
    savingAs = true;
    SynEditor->SetModified(true);
    const int saved = Save();
    savingAs = false;
    quietModified = false;
    if (saved == 1) {
        host.RenameFileInTree(title, FileName);
        SetTitle(FileName);
        host.SetEditorModified(this, SynEditor->Modified());
        UpdateHighlighter();
        RenameBreakpoints();
        host.SetOpenFileDir(ExtractFileDir(FileName));
        if (!previousName.empty() && PathsDiffer(previousName, FileName))
            TParseSnapshot::Delete(previousName);
        // A C/C++ source is parsed as the file it now is: a parse under the old name is not its own, and one the
        // timer wanted while the dialog left the editor without a name was dropped.
        if (CppSource && TParseSnapshot::Rewrite(FileName, SynEditor->Lines()))
            QueueParse();
        return 1;
    }
    // A failed write keeps the editor as it was: its name, its tab and its modified state.
    FileName = previousName;
    host.RenameFileTab(title, title);
    SynEditor->SetModified(wasModified);
    host.SetEditorModified(this, wasModified);
    return 0;
}

int TEditorForm::CheckFileChanged(int forced) {
    // An unsaved editor has no file to compare; otherwise a missing or unwritable file makes it read-only.
    if (FileName.empty())
        return 1;
    const TFileStamp now = StampOf(FileName);
    SynEditor->SetReadOnly(!now.Exists || !IsWritablePath(FileName));
    // The file is gone: keep the text as a modified, unnamed editor, or close it.
    if (!now.Exists) {
        std::string prompt =
            ReplacePlaceholder(LanguageText("msg_info", 76033,
                                            "\"%s\" is not available. Do you wish to keep the file open in "
                                            "the editor?\n\nPress Yes to keep the file, No to close it."),
                               GetTitle());
        if (PromptService().MessageBox(prompt, ApplicationTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Kept as a modified untitled editor, which the user edits and saves under a name at once; the
            // parser's copy of the gone file goes with its name.
            SetFileName({});
            SynEditor->SetReadOnly(false);
            SynEditor->SetModified(true);
            return 1;
        }
        // Text typed since the last save is not dropped unasked: the close asks about it as any close does, and
        // the editor stays when that is cancelled.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        return (sub ? sub->close() : close()) ? 0 : 1;
    }
    // The file is still the one read, written or kept over: nothing to do. Else ask, unless the caller forces the
    // answer; Yes to all does not stand for an editor whose unsaved text a reload would drop.
    if (!disk.Stamp.Exists || FileIsAsKnown())
        return -1;
    const bool unsaved = SynEditor->Modified();
    int answer;
    if (forced == 1) {
        answer = 9;
    } else if (forced != 0 && !unsaved) {
        answer = 10;
    } else {
        const std::string prompt =
            unsaved ? "\"%s\" has been changed by another application, and the editor holds changes that are not "
                      "saved.\n\nDo you want to reload it? The unsaved changes will be lost."
                    : LanguageText("form_filechange", 38002,
                                   "\"%s\" has been changed by another application.\n\nDo you want to reload it?");
        answer = host.AskFileChanged(ReplacePlaceholder(prompt, GetTitle()), unsaved);
    }
    // Reload, or keep the text and take the file as it is now so that the same change is not reported again.
    if (answer == 6 || answer == 10) {
        std::string error;
        if (!LoadFile(FileName, &error)) {
            PromptService().MessageBox(
                ReplacePlaceholder(LanguageText("msg_info", 76003, "Fail to execute the command."), "") + "\n\n" +
                    error,
                ApplicationTitle(), MB_OK | MB_ICONERROR);
            TakeFileAsItIs(now);
            return answer == 6 ? 1 : 3;
        }
        SynEditor->SetModified(false);
        if (TParseQueue* queue = host.ParseQueue())
            queue->SetReparseNeeded(this, true);
        return answer == 6 ? 2 : 4;
    }
    if (answer == 7 || answer == 9) {
        TakeFileAsItIs(now);
        return answer == 7 ? 1 : 3;
    }
    return -1;
}

bool TEditorForm::FormClose() {
    const bool ask = HoldsUnsavedText();
    bool addToRecent = !temporary;
    if (ask) {
        int r = PromptService().MessageBox(
            ReplacePlaceholder(LanguageText("msg_info", 76032, "Save changes to \"%s\"?"), GetTitle()),
            ApplicationTitle(), MB_YESNOCANCEL | MB_ICONWARNING);
        if (r == IDYES) {
            const std::string remembered = FileName;
            if (temporary)
                FileName.clear();
            int saved = Save();
            if (saved != 1) {
                // The temporary file keeps its name, so that it is still removed with the editor.
                if (temporary)
                    FileName = remembered;
                if (saved == 0)
                    PromptService().MessageBox(LanguageText("msg_info", 76003, "Fail to execute the command.") +
                                                   "\n\n" + lastSaveError,
                                               ApplicationTitle(), MB_OK | MB_ICONERROR);
                host.SetCloseAborted();
                return false;
            }
            if (temporary) {
                if (PathsDiffer(FileName, remembered))
                    DeleteTemporaryFiles(remembered);
                temporary = false;
            }
            addToRecent = true;
        } else if (r != IDNO) {
            host.SetCloseAborted();
            return false;
        }
    }
    host.SetActiveEditor(nullptr);
    host.RemoveFileTab(GetTitle());
    // A temporary editor counts as untitled: its entries named the temporary file, which goes with it.
    if (TRecentCursorPositions* history = host.NavigationHistory()) {
        if (FileName.empty() || temporary)
            history->RemoveEditor(this);
        else
            history->NameEditor(this, FileName);
    }
    if (addToRecent)
        AddToRecentFiles();
    if (CurrentProject && !FileName.empty())
        CurrentProject->SetFileAttribute(FileName, SynEditor->TopLine(), SynEditor->CaretX(), SynEditor->CaretY());
    return true;
}

bool TEditorForm::event(QEvent* event) {
    if (DeliverPostedMessage(*this, event))
        return true;
    return QWidget::event(event);
}

void TEditorForm::Dispatch(TWindowMessage& message) {
    if (TParseQueue* queue = host.ParseQueue())
        queue->EditorMessage(this, message);
}

void TEditorForm::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TEditorForm::eventFilter(QObject* watched, QEvent* event) {
    // Files dragged from a file manager open as files; they are not text to insert.
    auto fileNames = [](const QMimeData* data) {
        std::vector<std::string> names;
        if (data && data->hasUrls())
            for (const QUrl& url : data->urls())
                if (url.isLocalFile())
                    names.push_back(url.toLocalFile().toStdString());
        return names;
    };
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!fileNames(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::string> names = fileNames(drop->mimeData());
        if (!names.empty()) {
            drop->acceptProposedAction();
            host.DropFiles(names);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TEditorForm::AddToRecentFiles() {
    if (!FileName.empty())
        host.AddToRecentFiles(FileName);
}

std::string TEditorForm::GetInsertModeText(int& bevel) {
    if (StatusInsertText.empty()) {
        StatusReadonlyText = LanguageText("msg_info", 76047, "Readonly");
        StatusInsertText = LanguageText("msg_info", 76048, "Insert");
        StatusOverwriteText = LanguageText("msg_info", 76049, "Overwrite");
    }
    if (SynEditor->ReadOnly()) {
        bevel = 2;
        return StatusReadonlyText;
    }
    if (SynEditor->InsertMode()) {
        bevel = 1;
        return StatusInsertText;
    }
    bevel = 0;
    return StatusOverwriteText;
}

std::string TEditorForm::GetSelectionModeText(int& bevel) const {
    if (SynEditor->SelectionMode() != TSynSelectionMode::smNormal) {
        bevel = 0;
        return LanguageText("msg_info", 76039, "Column");
    }
    bevel = 1;
    return LanguageText("msg_info", 76038, "Line");
}

std::string TEditorForm::GetModifiedText() const {
    if (SavedFileTime == -1)
        return {};
    QDateTime time = QDateTime::fromMSecsSinceEpoch(SavedFileTime / 1000000);
    QLocale locale;
    return LanguageText("msg_info", 76040, "Modified:") + " " +
           locale.toString(time.date(), QLocale::ShortFormat).toStdString() + ", " +
           locale.toString(time.time(), QLocale::LongFormat).toStdString();
}

std::string TEditorForm::GetSizeText() const {
    if (SavedFileTime == -1)
        return {};
    return LanguageText("msg_info", 76041, "Size:") + " " +
           QLocale().toString(static_cast<qlonglong>(SavedFileSize)).toStdString();
}

void TEditorForm::UpdateProjectMembership() {
    InProject = CurrentProject && CurrentProject->HasFile(FileName);
}

void TEditorForm::GotoLine(int line) {
    SynEditor->SetCaretY(line);
    ClickClearsMark = false;
    ClickAtCaret();
    ClickClearsMark = true;
    SynEditor->BeginUpdate();
    ScrollHalfWindowToCaret();
    SynEditor->EndUpdate();
}

void TEditorForm::ScrollHalfWindowToCaret() {
    SynEditor->EnsureCursorPosVisible();
    const int top = SynEditor->TopLine();
    const int rows = SynEditor->LinesInWindow();
    const int half = rows / 2;
    const int line = SynEditor->CaretY();
    if (line >= top + rows - 1)
        SynEditor->SetTopLine(top + half);
    else if (line == top)
        SynEditor->SetTopLine(top - half);
}

void TEditorForm::ClickAtCaret() {
    // The caret's cell must lie in the text area, or the press would land in the gutter.
    SynEditor->EnsureCursorPosVisible();
    const QPoint at = SynEditor->RowColumnToPixels(SynEditor->CaretXY());
    SynEditorMouseDown(TMouseButton::mbLeft, 0, at.x(), at.y());
    // A click, not a held button: the hover hint is not kept off.
    SynEditorMouseUp(TMouseButton::mbLeft, 0, at.x(), at.y());
}

namespace {

// The mouse's screen position at the last move over any editor (-1, -1: none yet).
QPoint hintScreenPosition(-1, -1);

} // namespace

void TEditorForm::SynEditorMouseMove(TShiftState /*shift*/, int x, int y) {
    if (mouseButtonDown || !host.LoadEditorOptions().ShowSymbolInsight)
        return;
    TParseQueue* queue = host.ParseQueue();
    if (!queue || !queue->HoverMoved(this, x, y))
        return;
    const QPoint p = SynEditor->viewport()->mapToGlobal(QPoint(x, y));
    if (hintScreenPosition == QPoint(-1, -1)) {
        hintScreenPosition = p;
        host.StartEditorHint(this);
        return;
    }
    // Small moves do not restart the wait: a running timer is not restarted by a start.
    if (std::abs(p.x() - hintScreenPosition.x()) > 5 || std::abs(p.y() - hintScreenPosition.y()) > 5)
        host.StopEditorHint();
    host.StartEditorHint(this);
    hintScreenPosition = p;
}

void TEditorForm::SynEditorMouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {
    mouseButtonDown = false;
}

void TEditorForm::HidePopups() {
    if (SynEditor->OnStatusChange)
        SynEditor->OnStatusChange(scTopLine);
}

void TEditorForm::ShowHoverHint() {
    if (TParseQueue* queue = host.ParseQueue())
        queue->ShowHoverHint(this);
}

void TEditorForm::SetScopeBarVisible(bool visible) {
    if (TParseQueue* queue = host.ParseQueue())
        queue->ScopeBarVisibilityChanged(this, visible);
}

TEditorDebugger* TEditorForm::SessionDebugger() const {
    return host.Debugger();
}

void TEditorForm::SynEditorMouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int x, int y) {
    mouseButtonDown = true;
    const TBufferCoord cell = SynEditor->PixelsToRowColumn(x, y);
    if (ClickClearsMark)
        HideMarkedLine();
    // The history: a click on another line than the last recorded one, unless a jump asked not to track.
    if (cell.Line != LastRecordedLine && host.IsTrackingCursor()) {
        if (TRecentCursorPositions* history = host.NavigationHistory()) {
            // A temporary editor is recorded as untitled: its file is deleted with it.
            history->Record({cell.Char, cell.Line, temporary ? std::string() : FileName, this});
            LastRecordedLine = cell.Line;
        }
    }
    host.SetTrackCursor(true);
}

// ---------------------------------------------------------------------------------------------------------
// Editing commands

void TEditorForm::Undo() {
    SynEditor->Undo();
    changedByCommand = true;
}

void TEditorForm::Redo() {
    SynEditor->Redo();
    changedByCommand = true;
}

void TEditorForm::Cut() {
    SynEditor->CutToClipboard();
    changedByCommand = true;
}

void TEditorForm::Copy() {
    SynEditor->CopyToClipboard();
    changedByCommand = true;
}

void TEditorForm::Paste() {
    SynEditor->PasteFromClipboard();
    changedByCommand = true;
}

void TEditorForm::SelectAll() {
    SynEditor->SelectAll();
    changedByCommand = true;
}

void TEditorForm::Append() {
    TSynClipboard& clipboard = SynEditor->Clipboard();
    if (clipboard.HasText())
        clipboard.SetText(clipboard.GetText() + SynEditor->SelText(), false);
    else
        SynEditor->CopyToClipboard();
    changedByCommand = true;
}

void TEditorForm::GetWordAtCursor(std::string& text) const {
    text = SynEditor->SelAvail() ? SynEditor->SelText() : SynEditor->WordAtCursor();
}

TCodeTemplates* TEditorForm::LoadedCodeTemplates() {
    return host.LoadedCodeTemplates();
}

void TEditorForm::InsertCodeTemplate(const std::string& name) {
    // A file that may not be written gets no template, as it gets no typed text.
    if (SynEditor->ReadOnly())
        return;
    const TBufferCoord caret = SynEditor->CaretXY();
    const std::string indentation = IndentationBeforeCaret(SynEditor->LineText(caret.Line), caret.Char);
    TCodeTemplates* templates = host.LoadedCodeTemplates();
    std::string body;
    if (!templates || !templates->GetCodeTemplate(name, body))
        return;
    // Where the insertion begins: the selection's start, or the caret.
    const TBufferCoord start = SynEditor->SelAvail() ? SynEditor->BlockBegin() : caret;
    const std::string lead = IndentationBeforeCaret(SynEditor->LineText(start.Line), start.Char);
    const TTemplateInsertion insertion =
        ExpandCodeTemplate(body, SynEditor->SelAvail() ? lead : indentation, start.Char, start.Line);
    SynEditor->SetSelText(insertion.Text);
    SynEditor->SetCaretXY({insertion.CaretColumn, insertion.CaretLine});
    SynEditor->EnsureCursorPosVisible();
}

void TEditorForm::ApplyKeyMap(const int32_t* table) {
    if (table)
        ::ApplyKeyMap(SynEditor->Keystrokes(), table);
}

void TEditorForm::CreatePopupMenu() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    auto action = [this](const char* itemName, const char* actionName) {
        if (QAction* a = host.CommandAction(actionName)) {
            PopupMenu->addAction(a);
        } else {
            // Without the main window's command the entry is there, disabled.
            QAction* item = PopupMenu->addAction(actionName);
            item->setEnabled(false);
            item->setObjectName(itemName);
        }
    };
    auto item = [this](const char* name, const char* caption, void (TEditorForm::*handler)()) {
        QAction* a = PopupMenu->addAction(caption);
        a->setObjectName(name);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    action("popmenu_Close", "act_CloseMenu");
    PopupMenu->addSeparator();
    // The jump entries are the editor's own: code intelligence enables them from this editor's parse, while the
    // main window's commands follow only whether an editor is active. They show the commands' captions and keys.
    for (const TJumpItem& jump : JumpItems)
        item(jump.Item, jump.Caption, nullptr)->setEnabled(false);
    PopupMenu->addSeparator();
    action("popmenu_Cut", "act_CutMenu");
    action("popmenu_Copy", "act_CopyMenu");
    action("popmenu_Paste", "act_PasteMenu");
    action("popmenu_Append", "act_AppendMenu");
    PopupMenu->addSeparator();
    action("popmenu_InsertBreakpoint", "act_Breakpoint");
    item("popmenu_AddWatch", "Add Watch...", &TEditorForm::popmenu_AddWatchClick);
    action("popmenu_RunToCursor", "act_RunToCursor");
    PopupMenu->addSeparator();
    action("popmenu_SelectAll", "act_SelectallMenu");
    QMenu* templates = PopupMenu->addMenu("Insert code template");
    templates->setObjectName("popmenu_InsertCodeTemplate");
    templates->menuAction()->setObjectName("popmenu_InsertCodeTemplate");
    PopupMenu->addSeparator();
    item("popmenu_CommentBlock", "/*...*/", &TEditorForm::popmenu_CommentBlockClick);
    item("popmenu_UncommentBlock", "Uncomment Block(/*...*/)", &TEditorForm::popmenu_UncommentBlockClick);
    item("popmenu_CommentLines", "//...", &TEditorForm::popmenu_CommentLinesClick);
    item("popmenu_UncommentLines", "Uncomment Lines(//...)", &TEditorForm::popmenu_UncommentLinesClick);
    PopupMenu->addSeparator();
    QAction* properties = item("popmenu_Properties", "Properties...", nullptr);
    connect(properties, &QAction::triggered, this, [this] {
        if (QAction* a = host.CommandAction("act_EditorProp"))
            a->trigger();
    });
    ApplyLanguage();
    SynEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SynEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenuPopup();
        PopupMenu->popup(SynEditor->viewport()->mapToGlobal(at));
    });
}

void TEditorForm::popmenu_AddWatchClick() {
    // Without a selection, the word of the hover hint shown (none without a hint).
    TParseQueue* queue = host.ParseQueue();
    const std::string initial = SynEditor->SelAvail() ? SynEditor->SelText() : queue ? queue->HoverWord(this) : "";
    if (TEditorDebugger* debugger = host.Debugger(); debugger && debugger->HasDebugger())
        debugger->AddWatch(initial);
}

void TEditorForm::ApplyLanguage() {
    struct TRow {
        const char* item;
        const char* section;
        int id;
        const char* hintSection;
        int hintId;
    };
    static const TRow rows[] = {
        {"popmenu_AddWatch", "form_watch", 23004, "form_watch_hint", 23004},
        {"popmenu_CommentBlock", "form_editor", 32001, "form_editor_hint", 32051},
        {"popmenu_UncommentBlock", "form_editor", 32002, "form_editor_hint", 32052},
        {"popmenu_CommentLines", "form_editor", 32003, "form_editor_hint", 32053},
        {"popmenu_UncommentLines", "form_editor", 32004, "form_editor_hint", 32054},
        {"popmenu_Properties", "form_editor", 32005, "cmd_tools_hint", 18052},
    };
    for (const TRow& r : rows)
        for (QAction* a : PopupMenu->actions())
            if (a->objectName() == r.item) {
                a->setText(QString::fromStdString(LanguageText(r.section, r.id, a->text().toStdString())));
                a->setStatusTip(QString::fromStdString(LanguageText(r.hintSection, r.hintId, "")));
            }
    if (auto* templates = PopupMenu->findChild<QMenu*>("popmenu_InsertCodeTemplate"))
        templates->setTitle(QString::fromStdString(LanguageText("cmd_edit", 12009, templates->title().toStdString())));
    SynEditor->SetScrollHintFormat(LanguageText("msg_info", 76105, "Top Line: %d"));
}

void TEditorForm::PopupMenuPopup() {
    for (const TJumpItem& jump : JumpItems) {
        auto* item = PopupMenu->findChild<QAction*>(jump.Item, Qt::FindDirectChildrenOnly);
        if (const QAction* command = host.CommandAction(jump.Command); item && command) {
            const QKeySequence keys = command->shortcut();
            item->setText(keys.isEmpty() ? command->text()
                                         : command->text() + '\t' + keys.toString(QKeySequence::NativeText));
        }
    }
    auto* templates = PopupMenu->findChild<QMenu*>("popmenu_InsertCodeTemplate");
    if (templates) {
        templates->clear();
        if (TCodeTemplates* list = host.LoadedCodeTemplates())
            for (const auto& [name, body] : list->Templates) {
                QAction* a = templates->addAction(QString::fromStdString(name));
                connect(a, &QAction::triggered, this, [this, name = name] { InsertCodeTemplate(name); });
            }
    }
    auto find = [this](const char* name) -> QAction* {
        for (QAction* a : PopupMenu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    };
    TEditorDebugger* debugger = host.Debugger();
    find("popmenu_AddWatch")->setEnabled(host.DebuggerRunning() || (debugger && debugger->HasDebugger()));
    const bool selection = SynEditor->SelAvail();
    const std::string text = selection ? SynEditor->SelText() : std::string();
    find("popmenu_CommentBlock")->setEnabled(selection);
    find("popmenu_CommentLines")->setEnabled(selection);
    find("popmenu_UncommentBlock")->setEnabled(selection && text.find("/*") != std::string::npos);
    find("popmenu_UncommentLines")->setEnabled(selection && text.find("//") != std::string::npos);
}

void TEditorForm::ReplaceSelectionWith(std::string (*convert)(std::string_view)) {
    if (!SynEditor->SelAvail() || SynEditor->ReadOnly())
        return;
    SynEditor->SetSelText(convert(SynEditor->SelText()));
}

void TEditorForm::popmenu_CommentBlockClick() {
    ReplaceSelectionWith(&CommentBlock);
}

void TEditorForm::popmenu_UncommentBlockClick() {
    ReplaceSelectionWith(&UncommentBlock);
}

void TEditorForm::popmenu_CommentLinesClick() {
    ReplaceSelectionWith(&CommentLines);
}

void TEditorForm::popmenu_UncommentLinesClick() {
    ReplaceSelectionWith(&UncommentLines);
}

void TEditorForm::SynEditorChange() {
    if (host.FullScreen())
        host.SetEditorModified(this, SynEditor->Modified());
    if (CppSource)
        UpdateBraceMatch();
    if (searchState)
        searchState->TextChanged();
}

void TEditorForm::SynEditorKeyDown(int& key) {
    // An open popup list or parameter hint has taken its Escape before the edit control sees the key.
    if (key == VK_ESCAPE && host.FullScreen()) {
        host.ExitFullScreen();
        key = 0;
    }
}

void TEditorForm::SynEditorKeyPress(char32_t& key) {
    lastKeyChar = key < 128 ? static_cast<char>(key) : 0;
    if (key != '}')
        return;
    const TBufferCoord caret = SynEditor->CaretXY();
    const std::string_view line = SynEditor->LineText(caret.Line);
    if (line.find_first_not_of(" \t") != std::string_view::npos)
        return;
    std::string indentation;
    if (!FindOutdent(*SynEditor, caret.Line, caret.Char, indentation))
        return;
    // The blank line becomes the brace's indentation and "}", the caret after it.
    const int chars = static_cast<int>(SynUtf8::CharCount(line));
    SynEditor->SetCaretAndSelection({chars + 1, caret.Line}, {1, caret.Line}, {chars + 1, caret.Line});
    SynEditor->SetSelText(indentation + "}");
    key = 0;
}

std::string TEditorForm::ExpandInput(const std::string& typed) {
    return host.ExpandInput(typed);
}

void TEditorForm::SynEditorEnter() {
    if (CppSource)
        UpdateBraceMatch();
}

QRect TEditorForm::BracketCell(QPoint pos) const {
    const QPoint p = SynEditor->RowColumnToPixels({pos.x(), pos.y()});
    return QRect(p.x(), p.y(), SynEditor->CharWidth(), SynEditor->LineHeight());
}

void TEditorForm::UpdateBraceMatch() {
    TBracketPos open, close;
    // The scan asks the highlighter outside painting: its symbol lookup must not ask the parser meanwhile.
    SymbolLookupSuspended = true;
    const bool found = brackets->FindPair(open, close);
    SymbolLookupSuspended = false;
    if (BraceOpenRect.left() > 0 && BraceCloseRect.left() > 0) {
        SynEditor->InvalidateLine(BraceOpenPos.y());
        SynEditor->InvalidateLine(BraceClosePos.y());
    }
    if (!found) {
        BraceOpenPos.setX(-1);
        BraceClosePos.setX(-1);
        return;
    }
    BraceOpenPos = QPoint(open.Column, open.Line);
    BraceClosePos = QPoint(close.Column, close.Line);
    BraceOpenChar = open.Char;
    BraceCloseChar = close.Char;
    BraceOpenRect = BracketCell(BraceOpenPos);
    BraceCloseRect = BracketCell(BraceClosePos);
    SynEditor->InvalidateLine(open.Line);
    SynEditor->InvalidateLine(close.Line);
}

void TEditorForm::SynEditorPaint(QPainter& canvas) {
    if (BraceOpenPos.x() <= 0 || BraceClosePos.x() <= 0)
        return;
    BraceOpenRect = BracketCell(BraceOpenPos);
    BraceCloseRect = BracketCell(BraceClosePos);
    canvas.save();
    // A bracket scrolled out to the left is not painted over the gutter.
    canvas.setClipRect(SynEditor->TextArea(), Qt::IntersectClip);
    QFont font = canvas.font();
    font.setBold(true);
    canvas.setFont(font);
    const bool paired = (BraceOpenChar == '{' && BraceCloseChar == '}') ||
                        (BraceOpenChar == '(' && BraceCloseChar == ')') ||
                        (BraceOpenChar == '[' && BraceCloseChar == ']');
    const QColor text = paired ? Qt::black : Qt::red;
    const TBufferCoord b = SynEditor->BlockBegin(), e = SynEditor->BlockEnd();
    auto paint = [&](const QRect& cell, QPoint pos, char c) {
        const bool selected = IsInSelection(pos.x(), pos.y(), b.Char, b.Line, e.Char, e.Line);
        canvas.fillRect(cell, TColorToQColor(selected ? SynEditor->SelectedBackground() : SynEditor->Color(),
                                             SynEditor->palette().color(QPalette::Base)));
        canvas.setPen(text);
        canvas.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, QString(QChar(c)));
    };
    paint(BraceOpenRect, BraceOpenPos, BraceOpenChar);
    paint(BraceCloseRect, BraceClosePos, BraceCloseChar);
    canvas.restore();
}
