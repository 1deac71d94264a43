#include "FileCommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include "Action.h"
#include "AsciiText.h"
#include "CommandRegistry.h"
#include "EditorForm.h"
#include "EditorFrame.h"
#include "FileFilters.h"
#include "Helperfunctions.h"
#include "HighTabControl.h"
#include "KeptText.h"
#include "Language.h"
#include "MdiArea.h"
#include "ParseQueue.h"
#include "ParseSnapshot.h"
#include "Path.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "PromptFileChangedForm.h"
#include "PromptService.h"
#include "Registry.h"
#include "RunRecord.h"
#include "SynEditTextBuffer.h"

int TFileCommands::UntitledCounter = 0;

// Highlighter libraries are handed the cell through which they look symbols up; the parser fills it later.
TSymbolLookupCell SymbolLookupCell{nullptr};
std::atomic<bool> SymbolLookupSuspended{false};

namespace {

bool PathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

TFileCommands::TFileCommands(TFileCommandsHost& host) : host(host) {}

TFileCommands::~TFileCommands() {
    // The tab bar calls back into this object; it goes with it.
    delete fileTabs;
}

void TFileCommands::FormCreate() {
    QToolBar& tabBar = host.FileTabBar();
    fileTabs = new THighTabControl(&tabBar);
    tabBar.addWidget(fileTabs);
    fileTabs->OnTabChange = [this](int index) {
        if (TEditorForm* e = fileTabs->EditorOf(index))
            BringEditorToFront(e);
    };
    fileTabs->OnCloseRequest = [this] { CloseActive(); };
    auto* tabMenu = new QMenu(host.DialogOwner());
    tabMenu->setObjectName("FilesTabPopupMenu");
    tabMenu->addAction(host.Action("act_OpenRelativeFile"));
    tabMenu->addSeparator();
    tabMenu->addAction(host.Action("act_CloseMenu"));
    tabMenu->addAction(host.Action("act_CloseAllOthers"));
    tabMenu->setDefaultAction(host.Action("act_CloseMenu"));
    fileTabs->OnPopupMenu = [this, tabMenu](const QPoint& at) {
        host.RunIdleUpdate();
        tabMenu->popup(at);
    };
    connect(&host.EditorArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        TEditorForm* e = EditorOf(window);
        if (!e)
            return;
        const bool toFront = e != frontEditor;
        frontEditor = e;
        e->FormActivate(toFront);
    });
    EditorHintTimer = new QTimer(this);
    EditorHintTimer->setInterval(1500);
    ShowHoverHint = [](TEditorForm* editor) { editor->ShowHoverHint(); };
    connect(EditorHintTimer, &QTimer::timeout, this, [this] {
        // A hint whose editor stopped being the active one is not shown.
        if (HintEditor && HintEditor == activeEditor && ShowHoverHint)
            ShowHoverHint(HintEditor);
        EditorHintTimer->stop();
    });
    highlighters.LoadHighlighters(host.InstallDir(), &SymbolLookupCell);
}

// ---------------------------------------------------------------------------------------------------------
// Editors

TEditorForm* TFileCommands::EditorOf(QMdiSubWindow* window) const {
    return window ? qobject_cast<TEditorForm*>(window->widget()) : nullptr;
}

QMdiSubWindow* TFileCommands::WindowOf(TEditorForm* editor) const {
    return editor ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
}

std::vector<TEditorForm*> TFileCommands::EditorsFirstToLast() const {
    std::vector<TEditorForm*> list;
    for (QMdiSubWindow* w : host.EditorArea().ChildrenFirstToLast())
        if (TEditorForm* e = EditorOf(w))
            list.push_back(e);
    return list;
}

std::vector<TEditorForm*> TFileCommands::EditorsLastToFirst() {
    std::vector<TEditorForm*> list;
    for (QMdiSubWindow* w : host.EditorArea().ChildrenLastToFirst())
        if (TEditorForm* e = EditorOf(w))
            list.push_back(e);
    return list;
}

TEditorForm* TFileCommands::CreateEditor(bool temporary, bool consoleOutput, bool shown) {
    auto* editor = new TEditorForm(*this);
    // However the window goes, nothing keeps pointing at it.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        if (activeEditor == editor)
            activeEditor = nullptr;
        if (HintEditor == editor)
            StopEditorHint();
        if (fileTabs)
            fileTabs->RemoveEditorTab(editor);
    });
    editor->FormCreate();
    if (EditorCreated)
        EditorCreated(editor);
    if (makeDebugSupport)
        editor->SetDebugSupport(makeDebugSupport(*editor, debugger, LoadEditorOptions()));
    // The name pattern: a console output's or an untitled file's, with the new-file extension.
    std::string nameText = consoleOutput ? LanguageText("msg_info", 76042, "Console Output%d.") + "txt"
                                         : LanguageText("msg_info", 76043, "Untitled%d.");
    if (!consoleOutput) {
        // An extension typed with its dot ("" + ".c") must not give "Untitled1..c".
        std::string extension = host.NewFileType();
        if (!nameText.empty() && nameText.back() == '.' && !extension.empty() && extension.front() == '.')
            extension.erase(0, 1);
        nameText += extension;
    }
    // A temporary editor gets the first free name in the installation's temp folder and is saved there at once.
    std::string path;
    if (temporary) {
        const std::string folder = JoinPath(host.InstallDir(), "temp");
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        do {
            ++UntitledCounter;
            path = JoinPath(folder, ReplacePlaceholder(nameText, std::to_string(UntitledCounter)));
        } while (PathExists(path));
        editor->SetFileName(path);
        editor->SetTemporary(true);
        editor->SynEditor->SetModified(true);
        // Its text is the untitled editor's only copy on disk: the next start after a crash offers it.
        TRunRecord::Kept({path, path, true});
        editor->Save();
        editor->UpdateHighlighter();
    }
    // Its caption, and the window shown.
    editor->SetTitle(path);
    if (shown)
        ShowEditorWindow(editor);
    return editor;
}

void TFileCommands::ShowEditorWindow(TEditorForm* editor) {
    QMdiSubWindow* window = host.EditorArea().addSubWindow(new TEditorFrame(editor, host.EditorArea().viewport()));
    window->showMaximized();
}

bool TFileCommands::OpenFile(const std::string& path) {
    return OpenFile(path, nullptr);
}

bool TFileCommands::OpenFile(const std::string& path, TSynEditStringList* text) {
    // An editor that shows the file already is brought to the front.
    for (TEditorForm* e : EditorsLastToFirst())
        if (!PathsDiffer(e->GetTitle(), path)) {
            activeEditor = e;
            BringEditorToFront(e);
            ShowFileTab(e->GetTitle(), e);
            return true;
        }
    if (!FileExists(path)) {
        PromptService().MessageBox(ReplacePlaceholder(LanguageText("msg_info", 76002, "Can't find \"%s\"."), path),
                                   ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    // A new editor named after the file, with its highlighter. It gets its window in the area once the file is read:
    // a window shown maximised restores the others, and the area, losing it again, would bring another editor to
    // the front maximised.
    TEditorForm* editor = CreateEditor(false, false, false);
    if (!editor)
        return false;
    editor->SetTitle(path);
    editor->SetFileName(path);
    editor->SynEditor->BeginUpdate();
    editor->UpdateHighlighter();
    // Where the project last showed the file.
    int top = -1, x = -1, y = -1;
    if (CurrentProject)
        CurrentProject->GetFileAttribute(path, top, x, y);
    std::string error;
    if (!editor->LoadFile(path, &error, text)) {
        editor->SynEditor->EndUpdate();
        delete editor;
        PromptService().MessageBox(LanguageText("msg_info", 76003, "Fail to execute the command.") + "\n\n" + path +
                                       ": " + error,
                                   ApplicationTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    ShowEditorWindow(editor);
    if (TEditorDebugSupport* support = editor->DebugSupport())
        support->FileLoaded();
    TrackCursor = false;
    editor->GotoLine(1);
    TrackCursor = true;
    if (top > 0) {
        editor->SynEditor->SetTopLine(top);
        editor->SynEditor->SetCaretY(y);
        editor->SynEditor->SetCaretX(x);
    }
    editor->SynEditor->EndUpdate();
    // The parse that loading asked for reads this text: the change the loading made asks for no other.
    if (editor->LoadParseQueued() && parseQueue)
        parseQueue->SetReparseNeeded(editor, false);
    if (editor->IsCppSource())
        editor->UpdateBraceMatch();
    // A file the user may not write opens read-only; the open dialogs start in its folder from now on.
    editor->SetReadOnly(!IsWritablePath(path));
    activeEditor = editor;
    host.SetOpenFileDir(ExtractFileDir(path));
    editor->UpdateProjectMembership();
    ShowFileTab(path, editor);
    // Settle now what showing the new window left queued: the layouts (the maximised window, the tab bar), the
    // edit control's scroll bars and the areas to paint of the widgets just shown. The first paint then shows the
    // final window once, instead of being redone piece by piece after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(editor->SynEditor, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    return true;
}

void TFileCommands::SetActiveEditor(TEditorForm* editor) {
    activeEditor = editor;
    if (editor && !SameText(editor->GetTitle(), "EditorForm"))
        BringEditorToFront(editor);
}

void TFileCommands::BringEditorToFront(TEditorForm* editor) {
    if (QMdiSubWindow* window = WindowOf(editor)) {
        if (host.EditorArea().activeSubWindow() != window)
            host.EditorArea().setActiveSubWindow(window);
        window->raise();
        // The frame activates the window only while it has the focus; the commands act on it all the same.
        activeEditor = editor;
    }
    if (filesWatcher)
        filesWatcher->FileShown(editor->GetTitle());
    ShowFileTab(editor->GetTitle(), editor);
}

void TFileCommands::ShowFileTab(const std::string& path, TEditorForm* editor) {
    if (fileTabs)
        fileTabs->ShowFileTab(path, editor);
}

void TFileCommands::RenameFileTab(const std::string& oldPath, const std::string& newPath) {
    if (fileTabs)
        fileTabs->RenameFileTab(oldPath, newPath);
}

void TFileCommands::RemoveFileTab(const std::string& path) {
    if (filesWatcher)
        filesWatcher->FileClosed(path);
    if (fileTabs)
        fileTabs->RemoveFileTab(path);
}

void TFileCommands::SetEditorModified(TEditorForm* editor, bool modified) {
    const std::string title = editor->GetTitle();
    if (editor == activeEditor)
        host.ShowModified(modified);
    editor->ShowModifiedMark(modified);
    if (fileTabs)
        fileTabs->MarkFileTab(title, modified);
    if (filesWatcher)
        filesWatcher->FileModified(title, modified);
}

bool TFileCommands::FullScreen() const {
    return host.FullScreen();
}

std::string TFileCommands::SaveFilter() const {
    return host.Filters().SaveFilter;
}

std::string TFileCommands::OpenFileDir() const {
    return host.OpenFileDir();
}

void TFileCommands::SetOpenFileDir(const std::string& folder) {
    host.SetOpenFileDir(folder);
}

void TFileCommands::AddToRecentFiles(const std::string& fileName) {
    host.AddToRecentFiles(fileName);
}

QWidget* TFileCommands::DialogOwner() {
    return host.DialogOwner();
}

void TFileCommands::DropFiles(const std::vector<std::string>& names) {
    // Opening may close or replace editors: it runs after the drop has finished.
    QTimer::singleShot(0, this, [this, names] {
        for (const std::string& name : names)
            host.OpenByName(name);
    });
}

std::optional<TSaveDialogResult> TFileCommands::ChooseSaveName(const TSaveDialogRequest& request) {
    if (SaveDialog)
        return SaveDialog(request);
    QFileDialog dialog(host.DialogOwner(), QString::fromStdString(request.Title),
                       QString::fromStdString(request.InitialFolder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString filters = QtNameFilter(request.Filter);
    dialog.setNameFilters(filters.split(";;"));
    dialog.selectFile(QString::fromStdString(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    TSaveDialogResult result;
    result.FileName = dialog.selectedFiles().first().toStdString();
    result.FilterIndex = static_cast<int>(filters.split(";;").indexOf(dialog.selectedNameFilter())) + 1;
    return result;
}

int TFileCommands::AskFileChanged(const std::string& prompt, bool keepByDefault) {
    if (FileChangedDialog)
        return FileChangedDialog(prompt, keepByDefault);
    TPromptFileChangedForm dialog(host.DialogOwner(), prompt, keepByDefault);
    return dialog.exec();
}

void TFileCommands::DestroyEditors() {
    activeEditor = nullptr;
    for (QMdiSubWindow* window : host.EditorArea().ChildrenLastToFirst())
        if (EditorOf(window))
            delete window;
}

// ---------------------------------------------------------------------------------------------------------
// Shared editor data

void TFileCommands::FreeHighlighters() {
    for (TEditorForm* editor : EditorsLastToFirst())
        editor->SynEditor->SetHighlighter(nullptr);
    highlighters.FreeHighlighters();
}

const TEditorOptions& TFileCommands::LoadEditorOptions() {
    if (editorOptionsLoaded)
        return options;
    editorOptionsLoaded = true;
    TRegistry reg(host.SettingsStoreFile());
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    std::string skipped;
    if (options.Load(reg, SettingsKey + "\\Editor", &skipped) && !skipped.empty())
        std::fprintf(stderr, "Bramble: editor options kept their defaults for: %s\n", skipped.c_str());
    return options;
}

std::string TFileCommands::SaveEditorOptions() {
    if (!editorOptionsLoaded)
        return {};
    TRegistry reg(host.SettingsStoreFile());
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!options.Save(reg, SettingsKey + "\\Editor"))
        return reg.LastError().empty() ? "the editor options could not be stored" : reg.LastError();
    return {};
}

void TFileCommands::ApplyEditorOptionsToAll() {
    for (TEditorForm* editor : EditorsLastToFirst()) {
        editor->ReloadHighlighterColors();
        editor->ApplyEditorOptions();
        if (!options.ShowLineIndicate && editor->DebugSupport()) {
            editor->DebugSupport()->ClearChangeBars();
            editor->SynEditor->Invalidate();
        }
    }
}

TSynCustomHighlighter* TFileCommands::FindHighlighter(const std::string& fileName) {
    TSynCustomHighlighter* found = highlighters.FindHighlighter(fileName);
    // The first file with a loadable highlighter loads the source parser as well.
    if (found && parseQueue)
        parseQueue->HighlighterFound();
    return found;
}

bool TFileCommands::IsCppFile(const std::string& fileName) {
    return highlighters.IsCppFile(fileName);
}

std::string TFileCommands::GetFileFilter(bool withProjects) {
    const TFileFilters& filters = host.Filters();
    return highlighters.GetFileFilter(withProjects ? filters.OpenFilter : filters.AddFilesFilter,
                                      LanguageText("msg_info", 76046, "All Files"));
}

void TFileCommands::LoadCodeTemplates() {
    if (codeTemplates)
        return;
    codeTemplates = std::make_unique<TCodeTemplates>();
    codeTemplates->Load(JoinPath(host.InstallDir(), "code.txt"));
}

bool TFileCommands::SaveCodeTemplates() {
    if (!codeTemplates)
        return true;
    std::string error;
    if (codeTemplates->Save(JoinPath(host.InstallDir(), "code.txt"), &error))
        return true;
    ReportFailure(error);
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void TFileCommands::LoadCompletionWords() {
    if (completionWordsLoaded)
        return;
    completionWords = std::make_unique<IntelligencInput>(JoinPath(host.InstallDir(), "inputs.dat"));
    completionWordsLoaded = true;
}

void TFileCommands::FreeCompletionWords() {
    completionWords.reset();
}

std::string TFileCommands::ExpandInput(const std::string& typed) {
    LoadCompletionWords();
    return completionWords ? completionWords->Lookup(typed) : std::string();
}

void TFileCommands::RenameFileInTree(const std::string& oldName, const std::string& newName) {
    if (filesWatcher)
        filesWatcher->FileRenamed(oldName, newName);
}

void TFileCommands::AddFileToProject(TEditorForm* editor, const std::string& fileName) {
    host.AddFileToProject(editor, fileName);
}

void TFileCommands::StartEditorHint(TEditorForm* editor) {
    HintEditor = editor;
    // A running timer is not restarted.
    if (EditorHintTimer && !EditorHintTimer->isActive())
        EditorHintTimer->start();
}

void TFileCommands::StopEditorHint() {
    HintEditor = nullptr;
    if (EditorHintTimer)
        EditorHintTimer->stop();
}

QAction* TFileCommands::CommandAction(const char* name) {
    return host.Action(name);
}

void TFileCommands::ReportFailure(const std::string& reason) {
    std::string text = LanguageText("msg_info", 76003, "Fail to execute the command.");
    if (!reason.empty())
        text += "\n\n" + reason;
    PromptService().MessageBox(text, ApplicationTitle(), MB_OK | MB_ICONERROR);
}

void TFileCommands::NewFile() {
    TEditorForm* editor = CreateEditor(true, false);
    if (!editor) {
        ReportFailure({});
        return;
    }
    ShowFileTab(editor->GetTitle(), editor);
}

void TFileCommands::OpenFiles(bool anyKind) {
    const std::string filter = GetFileFilter(anyKind);
    std::vector<std::string> files;
    if (OpenDialog) {
        files = OpenDialog(filter, host.OpenFileDir());
    } else {
        QFileDialog dialog(host.DialogOwner(), QString(), QString::fromStdString(host.OpenFileDir()));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(QtNameFilter(filter).split(";;"));
        dialog.setFilter(dialog.filter() | QDir::Hidden);
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& f : dialog.selectedFiles())
                files.push_back(f.toStdString());
    }
    for (const std::string& file : files) {
        // Projects and groups among them open as the Project menu opens them.
        if (anyKind) {
            host.OpenChosenName(file);
            continue;
        }
        if (OpenFile(file))
            ShowOpenedFile(file);
    }
}

std::vector<std::string> TFileCommands::ChooseFiles(const std::string& filter, const std::string& folder) {
    if (OpenDialog)
        return OpenDialog(filter, folder);
    QFileDialog dialog(host.DialogOwner(), QString(), QString::fromStdString(folder));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!filter.empty())
        dialog.setNameFilters(QtNameFilter(filter).split(";;"));
    std::vector<std::string> files;
    if (dialog.exec() == QDialog::Accepted)
        for (const QString& f : dialog.selectedFiles())
            files.push_back(f.toStdString());
    return files;
}

void TFileCommands::SaveActive() {
    TEditorForm* editor = activeEditor;
    if (!editor)
        return;
    // A temporary file is saved under a name the user chooses: without a name, Save asks for one.
    const std::string old = editor->FileName;
    const bool temporary = editor->IsTemporary();
    if (temporary)
        editor->FileName.clear();
    int r = editor->Save();
    if (r == 0) {
        ReportFailure(editor->LastSaveError());
        if (temporary)
            editor->FileName = old;
        return;
    }
    if (r == -1) {
        if (temporary)
            editor->FileName = old;
        return;
    }
    // Saved elsewhere, the temporary file and its companions go.
    if (temporary) {
        if (PathsDiffer(editor->FileName, old))
            DeleteTemporaryFiles(old);
        editor->SetTemporary(false);
    }
}

void TFileCommands::SaveAsActive() {
    TEditorForm* editor = activeEditor;
    if (!editor)
        return;
    const std::string old = editor->FileName;
    int r = editor->SaveAs();
    if (r == 0) {
        ReportFailure(editor->LastSaveError());
    } else if (r == 1 && editor->IsTemporary()) {
        if (PathsDiffer(editor->FileName, old))
            DeleteTemporaryFiles(old);
        editor->SetTemporary(false);
    }
}

void TFileCommands::SaveAll() {
    for (TEditorForm* editor : EditorsLastToFirst()) {
        const std::string old = editor->FileName;
        const bool temporary = editor->IsTemporary();
        if (temporary)
            editor->FileName.clear();
        int r = editor->Save();
        SetEditorModified(editor, editor->GetModified());
        if (r == -1) {
            if (temporary)
                editor->FileName = old;
            return;
        }
        if (r == 0) {
            // A failed write is not passed over in silence; the others are still saved.
            if (temporary)
                editor->FileName = old;
            ReportFailure(editor->GetTitle() + ": " + editor->LastSaveError());
            continue;
        }
        if (temporary) {
            if (PathsDiffer(editor->FileName, old))
                DeleteTemporaryFiles(old);
            editor->SetTemporary(false);
        }
    }
    if (!CurrentProjectGroup)
        return;
    for (const std::unique_ptr<TProject>& project : CurrentProjectGroup->GetProjects())
        if (project->IsModified() && !project->SaveAs(project->GetFileName()))
            ReportFailure(project->GetFileName());
    if (!CurrentProjectGroup->IsModified())
        return;
    // The Save Project Group command asks for a name when the group has none; where no such command is bound,
    // a group that has its file is still written.
    TAction* saveGroup = host.Action("act_SaveProjectGroup");
    if (saveGroup && saveGroup->OnExecute)
        saveGroup->Execute();
    else if (!CurrentProjectGroup->GetFileName().empty() &&
             !CurrentProjectGroup->SaveAs(CurrentProjectGroup->GetFileName()))
        ReportFailure(CurrentProjectGroup->GetFileName());
}

void TFileCommands::CloseActive() {
    if (QMdiSubWindow* window = WindowOf(activeEditor))
        window->close();
}

bool TFileCommands::CloseEditor(TEditorForm* editor) {
    QMdiSubWindow* window = WindowOf(editor);
    if (!window)
        return true;
    if (!window->close())
        return false;
    // The closed window would go with the next pass of the event loop; it goes now, so that whatever runs next
    // sees the editors that are really left.
    delete window;
    return true;
}

bool TFileCommands::CloseAll() {
    CloseAborted = false;
    const int n = static_cast<int>(EditorsFirstToLast().size());
    for (int i = 0; i < n && !CloseAborted; ++i) {
        // An editor that the frame did not activate is still one the user must be asked about.
        if (!activeEditor) {
            std::vector<TEditorForm*> open = EditorsLastToFirst();
            QMdiSubWindow* current = host.EditorArea().currentSubWindow();
            activeEditor = EditorOf(current) ? EditorOf(current) : (open.empty() ? nullptr : open.front());
        }
        CloseEditor(activeEditor);
    }
    if (!activeEditor && !EditorsFirstToLast().empty() && CloseAborted)
        activeEditor = EditorOf(host.EditorArea().currentSubWindow());
    return activeEditor != nullptr;
}

void TFileCommands::CloseAllOthers() {
    if (!fileTabs || fileTabs->currentIndex() < 0)
        return;
    TEditorForm* keep = fileTabs->EditorOf(fileTabs->currentIndex());
    CloseAborted = false;
    for (TEditorForm* editor : EditorsLastToFirst()) {
        if (CloseAborted)
            break;
        if (editor != keep)
            CloseEditor(editor);
    }
}

void TFileCommands::SelectNeighbourTab(int step) {
    if (!fileTabs)
        return;
    int index = fileTabs->currentIndex() + step;
    if (fileTabs->currentIndex() < 0 || index < 0 || index >= fileTabs->count())
        return;
    fileTabs->setCurrentIndex(index);
    if (TEditorForm* e = fileTabs->EditorOf(index))
        BringEditorToFront(e);
}

void TFileCommands::CheckChangedFiles() {
    if (checkingChangedFiles)
        return;
    checkingChangedFiles = true;
    int answer = 0;
    std::vector<QPointer<TEditorForm>> editors;
    for (TEditorForm* e : EditorsLastToFirst())
        editors.emplace_back(e);
    for (const QPointer<TEditorForm>& e : editors) {
        if (!e)
            continue;
        int r = e->CheckFileChanged(answer);
        if (r == 4)
            answer = 2;
        else if (r == 3)
            answer = 1;
    }
    if (fileTabs)
        fileTabs->update();
    checkingChangedFiles = false;
}

void TFileCommands::RegisterCommands(TCommandRegistry& commands) {
    auto always = [](TAction& a) { a.setEnabled(true); };
    auto editorActive = [this](TAction& a) { a.setEnabled(activeEditor != nullptr); };
    auto bind = [&commands](const char* name, std::function<void(TAction&)> update, std::function<void()> run) {
        commands.BindAction(
            name, [run = std::move(run)](TAction&) { run(); }, std::move(update));
    };
    bind("act_NewFileMenu", always, [this] { NewFile(); });
    bind("act_OpenFileMenu", always, [this] { OpenFiles(false); });
    bind("act_Open", always, [this] { OpenFiles(true); });
    bind("act_SaveMenu", editorActive, [this] { SaveActive(); });
    bind("act_SaveasMenu", editorActive, [this] { SaveAsActive(); });
    bind(
        "act_SaveAllMenu",
        [this](TAction& a) { a.setEnabled(activeEditor != nullptr || CurrentProjectGroup != nullptr); },
        [this] { SaveAll(); });
    bind("act_CloseMenu", editorActive, [this] { CloseActive(); });
    bind("act_CloseChildButton", editorActive, [this] { CloseActive(); });
    bind("act_CloseallMenu", editorActive, [this] { CloseAll(); });
    bind(
        "act_CloseAllOthers", [this](TAction& a) { a.setEnabled(fileTabs && fileTabs->count() > 1); },
        [this] { CloseAllOthers(); });
    bind(
        "act_PreviousFileTab",
        [this](TAction& a) { a.setEnabled(activeEditor && fileTabs && fileTabs->currentIndex() > 0); },
        [this] { SelectNeighbourTab(-1); });
    bind(
        "act_NextFileTab",
        [this](TAction& a) {
            a.setEnabled(activeEditor && fileTabs && fileTabs->currentIndex() >= 0 &&
                         fileTabs->currentIndex() < fileTabs->count() - 1);
        },
        [this] { SelectNeighbourTab(1); });

    // The Edit commands act on the active editor, enabled by what it answers.
    auto route = [this, &bind](const char* name, bool (TEditorForm::*can)() const, void (TEditorForm::*run)()) {
        TFileCommands* self = this;
        bind(
            name,
            [self, can](TAction& a) {
                TEditorForm* editor = self->activeEditor;
                a.setEnabled(editor && (!can || (editor->*can)()));
            },
            [self, run] {
                if (TEditorForm* editor = self->activeEditor)
                    (editor->*run)();
            });
    };
    route("act_UndoMenu", &TEditorForm::CanUndo, &TEditorForm::Undo);
    route("act_RedoMenu", &TEditorForm::CanRedo, &TEditorForm::Redo);
    route("act_CutMenu", &TEditorForm::CanCut, &TEditorForm::Cut);
    route("act_CopyMenu", &TEditorForm::HasSelection, &TEditorForm::Copy);
    route("act_AppendMenu", &TEditorForm::HasSelection, &TEditorForm::Append);
    route("act_PasteMenu", &TEditorForm::CanPaste, &TEditorForm::Paste);
    route("act_SelectallMenu", nullptr, &TEditorForm::SelectAll);
    bind("act_NextWindow", editorActive, [this] { host.EditorArea().activateNextSubWindow(); });
    bind("act_PreviousWindow", editorActive, [this] { host.EditorArea().activatePreviousSubWindow(); });
    bind(
        "act_WindowMenu",
        [this](TAction& a) {
            a.setEnabled(true);
            UpdateWindowList();
        },
        [] {});

    commands.Place("menu_File", 1, {"act_NewFileMenu", "act_OpenFileMenu"});
    commands.Place("menu_File", 2, {"act_SaveMenu", "act_SaveasMenu", "act_SaveAllMenu"});
    commands.Place("menu_Edit", 1, {"act_UndoMenu", "act_RedoMenu"});
    commands.Place("menu_Edit", 2, {"act_CutMenu", "act_CopyMenu", "act_PasteMenu", "act_AppendMenu"});
    commands.Place("menu_Edit", 3, {"act_SelectallMenu"});
    // The window list follows these eight entries (UpdateWindowList).
    commands.Place("menu_Window", 1, {"act_CloseMenu", "act_CloseallMenu"});
    commands.Place("menu_Window", 2, {"act_NextWindow", "act_PreviousWindow"});
    commands.Place("menu_Window", 3, {"act_NextFileTab", "act_PreviousFileTab"});
    commands.Place("StandardToolBar", 1,
                   {"act_NewFileMenu", "act_Open", "act_SaveMenu", "act_SaveAllMenu", "act_CloseMenu"});
    commands.Place("StandardToolBar", 3, {"act_UndoMenu", "act_RedoMenu"});
    commands.Place("StandardToolBar", 4, {"act_CutMenu", "act_CopyMenu", "act_PasteMenu"});
}

void TFileCommands::UpdateWindowList() {
    QWidget* owner = host.DialogOwner();
    QMenu* menu = owner ? owner->findChild<QMenu*>("menu_Window") : nullptr;
    // An open menu is not rebuilt under the pointer; it is rebuilt before it shows again.
    if (!menu || menu->isVisible())
        return;
    // The eight fixed entries stay; the list of open windows follows them after a separator.
    const QList<QAction*> entries = menu->actions();
    for (qsizetype i = 8; i < entries.size(); ++i) {
        menu->removeAction(entries[i]);
        if (entries[i]->parent() == menu)
            entries[i]->deleteLater();
    }
    menu->addSeparator();
    for (QMdiSubWindow* window : host.EditorArea().ChildrenFirstToLast()) {
        TEditorForm* editor = EditorOf(window);
        if (!editor)
            continue;
        // No hot key is made of the path's characters.
        QString caption = QString::fromStdString(editor->GetTitle());
        caption.replace("&", "&&");
        QAction* entry = menu->addAction(caption);
        entry->setObjectName("menu_SelectWindow");
        entry->setCheckable(true);
        entry->setChecked(editor == activeEditor);
        QPointer<TEditorForm> target(editor);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                BringEditorToFront(target);
        });
    }
}

// ---------------------------------------------------------------------------------------------------------
// What the main window and the other subsystems ask

std::optional<TEditorStatus> TFileCommands::ActiveEditorStatus() {
    TEditorForm* editor = activeEditor;
    if (!editor)
        return std::nullopt;
    auto bevelOf = [](int code) {
        return code == 2 ? TBevelKind::Raised : code == 1 ? TBevelKind::Lowered : TBevelKind::None;
    };
    TEditorStatus status;
    QPoint caret = editor->GetCaretXY();
    status.Column = caret.x();
    status.Line = caret.y();
    status.Modified = editor->GetModified();
    int bevel = 0;
    status.InsertModeText = editor->GetInsertModeText(bevel);
    status.InsertModeBevel = bevelOf(bevel);
    status.SelectionModeText = editor->GetSelectionModeText(bevel);
    status.SelectionModeBevel = bevelOf(bevel);
    status.FileTimeText = editor->GetModifiedText();
    status.SizeText = editor->GetSizeText();
    return status;
}

bool TFileCommands::ActiveEditorIsCppSource() {
    return activeEditor && activeEditor->IsCppSource();
}

int TFileCommands::AutoSaveEditors(bool allEditors) {
    std::vector<TEditorForm*> editors = allEditors ? EditorsLastToFirst() : std::vector<TEditorForm*>{};
    if (!allEditors && activeEditor)
        editors.push_back(activeEditor);
    int saved = 0;
    // A file that may not be written is passed over: an automatic save asks nothing.
    for (TEditorForm* editor : editors)
        if (!editor->FileName.empty() && editor->GetModified() &&
            (!FileExists(editor->FileName) || IsWritablePath(editor->FileName)) && editor->SaveUnattended() == 1)
            ++saved;
    return saved;
}

int TFileCommands::KeepUnsavedText() {
    int kept = 0;
    const std::string state = StateFolder();
    TKeptFolders inState = TKeptFolders::InState(state);
    // Opened once the state folder fails for a text, and kept for the texts after it.
    TKeptFolders spare = TKeptFolders::Spare();
    // In the order they were opened, which the offer keeps.
    for (TEditorForm* editor : EditorsFirstToLast()) {
        if (!editor->HoldsUnsavedText())
            continue;
        // Nobody is there to read a message: standard error says where the text went.
        const std::string title = editor->GetTitle();
        std::string where, error;
        if (inState.Keep(*editor, where, &error)) {
            ++kept;
            std::fprintf(stderr, "%s: unsaved text kept in %s\n", title.c_str(), where.c_str());
            continue;
        }
        std::fprintf(stderr, "%s: the unsaved text could not be kept in %s: %s\n", title.c_str(),
                     state.empty() ? "the state folder" : JoinPath(state, "kept").c_str(), error.c_str());
        // The list beside the copies the next start finds there names the files below too, which it may have to
        // name alone (the state folder's list cannot take them).
        std::string why;
        spare.Ready(&why);
        // The files that hold its text as a crash leaves them stay for the next start, brought up to date where they
        // can be: an untitled editor's own file, a C/C++ source's snapshot.
        std::string own;
        bool ownUpToDate = false;
        if (editor->IsTemporary() && !editor->FileName.empty()) {
            own = editor->FileName;
            if (!TRunRecord::NamesKept(own))
                TRunRecord::Kept({own, own, true});
            ownUpToDate = editor->Save() == 1;
        } else if (!editor->FileName.empty() && TParseSnapshot::IsOurs(editor->FileName)) {
            own = TParseSnapshot::PathOf(editor->FileName);
            if (!TRunRecord::NamesKept(own))
                TRunRecord::Kept({own, editor->FileName});
            ownUpToDate = TParseSnapshot::Rewrite(editor->FileName, editor->SynEditor->Lines());
        }
        editor->LeaveKeptText();
        // A copy in a folder of the user's own elsewhere (the system's temporary folder, which a restart may empty),
        // for the next start too.
        std::string elsewhere;
        const bool copied = spare.Keep(*editor, elsewhere, &why);
        if (copied)
            std::fprintf(stderr, "%s: unsaved text kept in %s\n", title.c_str(), elsewhere.c_str());
        if (!own.empty())
            std::fprintf(stderr, "%s: %s kept in %s\n", title.c_str(),
                         ownUpToDate ? "unsaved text" : "the text as last saved or parsed", own.c_str());
        if (copied || ownUpToDate)
            ++kept;
        else
            std::fprintf(stderr, "%s: the unsaved text could not be kept anywhere: %s\n", title.c_str(), why.c_str());
    }
    return kept;
}

void TFileCommands::OfferKeptText(const std::vector<TRunRecord::TKept>& files) {
    const std::string tempFolder = JoinPath(host.InstallDir(), "temp");
    const std::vector<TKeptText> kept = GatherKeptText(files, tempFolder);
    // A question names a few; the answer is for those it names, and the next question names the next few.
    for (size_t first = 0; first < kept.size(); first += KeptTextShown) {
        const size_t end = std::min(kept.size(), first + KeptTextShown);
        const std::vector<TKeptText> shown(kept.begin() + static_cast<std::ptrdiff_t>(first),
                                           kept.begin() + static_cast<std::ptrdiff_t>(end));
        const int answer = PromptService().MessageBox(KeptTextQuestion(shown, kept.size() - end), ApplicationTitle(),
                                                      MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES && answer != IDNO)
            return;
        for (const TKeptText& text : shown)
            if (answer == IDYES)
                RestoreKeptText(text, tempFolder);
            else
                DropKeptText(text, tempFolder);
    }
}

void TFileCommands::RestoreKeptText(const TKeptText& kept, const std::string& tempFolder) {
    // A copy that cannot be read, or a file that does not open (which says why), keeps its copies for the next start.
    TSynEditStringList lines;
    if (!ReadKeptText(kept, lines))
        return;
    if (kept.Untitled) {
        TEditorForm* editor = CreateEditor(true, false);
        if (!editor)
            return;
        ShowOpenedFile(editor->GetTitle());
        editor->RestoreText(std::move(lines), std::nullopt);
        // Its own file holds the text from now on; should it not be written there, the copies stay until it is.
        if (editor->Save() == 1) {
            DropKeptText(kept, tempFolder);
        } else {
            HoldKeptCopies(kept, editor->FileName, true, std::nullopt);
            editor->HoldKeptCopies([kept, tempFolder] { DropKeptText(kept, tempFolder); });
        }
        return;
    }
    const auto titled = [this](const std::string& title) {
        for (TEditorForm* e : EditorsLastToFirst())
            if (!PathsDiffer(e->GetTitle(), title))
                return e;
        return static_cast<TEditorForm*>(nullptr);
    };
    TEditorForm* open = titled(kept.Of);
    TKeptText held = kept;
    TEditorForm* editor = nullptr;
    // Only a regular file is opened: the text that was kept of a name that is a FIFO or a device now comes back
    // without a file.
    struct stat st {};
    const bool isFile = ::stat(kept.Of.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // The snapshot the text was read from, taken over by its file's editor, holds that text already.
    bool snapshotHoldsIt = false;
    if (kept.CopyNumber == 1 && isFile && (!open || !open->HoldsUnsavedText())) {
        // A new editor shows the kept text from the start: the file is not read for nothing.
        if (!OpenFile(kept.Of, open ? nullptr : &lines))
            return;
        editor = activeEditor;
        // The file's snapshot among the copies is the editor's own again: the parser's rewrites keep it up to date.
        const std::string snapshot = TParseSnapshot::PathOf(kept.Of);
        const auto own = std::find_if(held.Copies.begin(), held.Copies.end(), [&](const TRunRecord::TKept& copy) {
            return copy.Path == snapshot && copy.StillTheIdesOwn();
        });
        const std::string ends = own != held.Copies.end() ? TKeptDetails::FromText(own->Details).Ends : "";
        if (editor->IsCppSource() && !TParseSnapshot::IsOurs(kept.Of) && own != held.Copies.end() &&
            TParseSnapshot::Adopt(kept.Of, ends)) {
            // One written without a record of its lines' ends is written again with one.
            snapshotHoldsIt = own == held.Copies.begin() && !ends.empty();
            held.Copies.erase(own);
        }
        // A text kept without its file knows of none: a save asks before it writes over the file that is there now.
        const TKnownFile known = kept.Details().File.value_or(TKnownFile{});
        if (open)
            editor->RestoreText(std::move(lines), known);
        else
            editor->TextRestored(known);
    } else {
        // Without a file: under the gone file's old name, or apart from the file's editor.
        std::string title = kept.Of;
        if (kept.CopyNumber > 1 || titled(title)) {
            int number = std::max(kept.CopyNumber, 2);
            do
                title = kept.Of + " (copy " + std::to_string(number++) + ")";
            while (titled(title));
        }
        editor = CreateEditor(false, false);
        if (!editor)
            return;
        editor->SetTitle(title);
        editor->FileName = kept.Of;
        editor->UpdateHighlighter();
        editor->FileName.clear();
        editor->RestoreText(std::move(lines), std::nullopt);
    }
    // In the file tree and the tab bar, as any opened file.
    ShowOpenedFile(editor->GetTitle());
    HoldKeptCopies(held, editor->FileName.empty() ? editor->GetTitle() : editor->FileName, false, editor->KnownFile());
    editor->HoldKeptCopies([held, tempFolder] { DropKeptText(held, tempFolder); });
    if (editor->IsCppSource() && !editor->FileName.empty() && !snapshotHoldsIt)
        TParseSnapshot::Rewrite(editor->FileName, editor->SynEditor->Lines());
}

std::string TFileCommands::NextAutoSaveNote() {
    // The editors with a note that stands, from the one after the editor told last, round to it.
    const std::vector<TEditorForm*> editors = EditorsFirstToLast();
    const auto told = std::find(editors.begin(), editors.end(), autoSaveNoteTold);
    const size_t start = told == editors.end() ? 0 : static_cast<size_t>(told - editors.begin()) + 1;
    for (size_t i = 0; i < editors.size(); ++i) {
        TEditorForm* editor = editors[(start + i) % editors.size()];
        if (editor->GetModified() && !editor->AutoSaveNote().empty()) {
            autoSaveNoteTold = editor;
            return editor->AutoSaveNote();
        }
    }
    autoSaveNoteTold = nullptr;
    return {};
}

void TFileCommands::FocusActiveEditor() {
    if (activeEditor)
        activeEditor->SynEditor->setFocus();
}

void TFileCommands::ShowOpenedFile(const std::string& path) {
    if (filesWatcher)
        filesWatcher->FileShown(path);
    for (TEditorForm* editor : EditorsLastToFirst())
        if (!PathsDiffer(editor->GetTitle(), path)) {
            ShowFileTab(path, editor);
            return;
        }
}

void TFileCommands::UpdateProjectMembership() {
    for (TEditorForm* editor : EditorsLastToFirst())
        editor->UpdateProjectMembership();
    // The tabs mark the files of the project.
    if (fileTabs)
        fileTabs->update();
}

bool TFileCommands::OpenFileAtLine(const std::string& fileName, int line, int column) {
    if (!fileName.empty()) {
        if (!OpenFile(fileName))
            return false;
        ShowOpenedFile(fileName);
    }
    TEditorForm* editor = activeEditor;
    if (!editor)
        return true;
    // The caret, the half-window scroll, then a click at the caret, whose handling records the place unless
    // the caller stopped tracking. The text takes the keys at the place, wherever the jump came from.
    MoveCaretTo(line, column);
    editor->ClickAtCaret();
    FocusActiveEditor();
    return true;
}

void TFileCommands::MoveCaretTo(int line, int column) {
    TEditorForm* editor = activeEditor;
    if (!editor || line < 1)
        return;
    TSynEdit& control = *editor->SynEditor;
    control.BeginUpdate();
    TBufferCoord caret = control.CaretXY();
    caret.Line = line;
    if (column != 0)
        caret.Char = column;
    control.SetCaretXY(caret);
    editor->ScrollHalfWindowToCaret();
    control.EndUpdate();
}

bool TFileCommands::HighlightLine(const std::string& fileName, int line, int mark) {
    if (!OpenFile(fileName))
        return false;
    TEditorForm* editor = activeEditor;
    if (!editor)
        return false;
    if (line > 0) {
        editor->SetMarkedLine(line);
        editor->GotoLine(line);
    }
    editor->SetMarkedLineVisible(mark != 0);
    if (editor->MarkedLine() > 0)
        editor->SynEditor->InvalidateLine(editor->MarkedLine());
    // A message line's jump hands the keys from the message window to the text, at the line.
    FocusActiveEditor();
    return true;
}
