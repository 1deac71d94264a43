#pragma once
// The editors' subsystem: creating editor windows and opening files into them, the active editor, New / Open /
// Save / Save As / Save All / Close / Close All, the file tab bar, the check of open files against the disk,
// and what all editors share (options, highlighters, code templates). The editor windows reach it through its
// TEditorHost side; the main window and the other subsystems through TEditorLink and TNavigation; it reaches
// the main window through TFileCommandsHost.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "CodeTemplates.h"
#include "EditorDebugger.h"
#include "EditorHost.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "FileCommandsHost.h"
#include "HighlighterList.h"
#include "IntelligencInput.h"
#include "RecentCursorPositions.h"
#include "SymbolLookup.h"

class QMdiSubWindow;
class TCommandRegistry;
struct TKeptText;
class TSynEditStringList;
class QTimer;
class THighTabControl;

// The cell whose address every highlighter library receives; code intelligence fills it with its lookup.
extern TSymbolLookupCell SymbolLookupCell;

class TFileCommands : public QObject, public TEditorHost, public TEditorLink, public TNavigation {
    Q_OBJECT
public:
    explicit TFileCommands(TFileCommandsHost& host);
    ~TFileCommands() override;

    // Makes the tab bar and loads the highlighters (the main window's create handler).
    void FormCreate();
    // The File, Edit, Search and Window commands that act on the editors: execution and update.
    void RegisterCommands(TCommandRegistry& commands);
    // Who follows the open files (the file tree); none by default.
    void SetOpenFilesWatcher(TOpenFilesWatcher* watcher) { filesWatcher = watcher; }

    // A new editor in a window of the editors' area, shown maximised; without shown, the editor has no window until
    // ShowEditorWindow gives it one (an open does once the file is read).
    TEditorForm* CreateEditor(bool temporary, bool consoleOutput, bool shown = true);
    void ShowEditorWindow(TEditorForm* editor);
    void BringEditorToFront(TEditorForm* editor);
    void ShowFileTab(const std::string& path, TEditorForm* editor);
    std::vector<TEditorForm*> EditorsFirstToLast() const;
    TEditorForm* EditorOf(QMdiSubWindow* window) const;
    QMdiSubWindow* WindowOf(TEditorForm* editor) const;
    // A close prompt was cancelled: Close All, the project's close and the main window's close stop.
    bool CloseAborted = false;
    // Whether caret moves are recorded as the user's cursor history.
    bool TrackCursor = true;
    // The places the user clicked, for Previous and Next Cursor Position.
    TRecentCursorPositions CursorHistory;
    TAction* Action(const char* name) { return host.Action(name); }
    std::string InstallDir() { return host.InstallDir(); }
    TBuilderFile* GlobalBuilder() { return host.GlobalBuilder(); }

    // TEditorLink
    bool CloseAllEditors() override { return CloseAll(); }
    bool HasActiveEditor() override { return activeEditor != nullptr; }
    void CheckChangedFiles() override;
    std::optional<TEditorStatus> ActiveEditorStatus() override;
    bool ActiveEditorIsCppSource() override;
    void FocusActiveEditor() override;
    int AutoSaveEditors(bool allEditors) override;
    int KeepUnsavedText() override;
    void OfferKeptText(const std::vector<TRunRecord::TKept>& kept) override;
    std::string NextAutoSaveNote() override;
    void FreeHighlighters() override;
    bool OpenFile(const std::string& path) override;
    void ShowOpenedFile(const std::string& path) override;
    void DestroyEditors() override;
    TEditorForm* ActiveEditor() override { return activeEditor; }
    bool CloseEditor(TEditorForm* editor) override;
    void UpdateProjectMembership() override;
    std::string GetFileFilter(bool withProjects) override;
    std::vector<std::string> ChooseFiles(const std::string& filter, const std::string& folder) override;

    // TNavigation
    bool HighlightLine(const std::string& file, int line, int mark) override;
    void SetTrackCursor(bool track) override { TrackCursor = track; }
    bool OpenFileAtLine(const std::string& file, int line, int column) override;
    void MoveCaretTo(int line, int column) override;

    // The commands.
    void NewFile();
    void OpenFiles(bool anyKind);
    void SaveActive();
    void SaveAsActive();
    void SaveAll();
    void CloseActive();
    // True when an editor is still active afterwards.
    bool CloseAll();
    void CloseAllOthers();
    void SelectNeighbourTab(int step);
    // The Window menu's list of open windows, after its fixed entries; rebuilt on every update.
    void UpdateWindowList();

    // Shared data of all editors.
    std::string SaveEditorOptions() override;
    // After the options changed: every editor, last MDI child first, reloads its highlighter colours and takes
    // the options; change bars go when they were switched off.
    void ApplyEditorOptionsToAll();
    bool EditorOptionsLoaded() const { return editorOptionsLoaded; }
    TEditorOptions& EditorOptions() { return options; }
    void LoadCodeTemplates();
    // False and a reported message when the templates cannot be written.
    bool SaveCodeTemplates();
    TCodeTemplates* CodeTemplates() { return codeTemplates.get(); }
    THighlighterList& Highlighters() { return highlighters; }
    // The completion words of "inputs.dat", read at the first lookup only, also when the file is missing.
    void LoadCompletionWords();
    void FreeCompletionWords();
    bool CompletionWordsLoaded() const { return completionWordsLoaded; }
    THighTabControl* FileTabs() const { return fileTabs; }

    // TEditorHost (and TEditorLink where both name an operation)
    const TEditorOptions& LoadEditorOptions() override;
    TSynCustomHighlighter* FindHighlighter(const std::string& fileName) override;
    bool IsCppFile(const std::string& fileName) override;
    std::vector<TEditorForm*> EditorsLastToFirst() override;
    void SetActiveEditor(TEditorForm* editor) override;
    void SetCloseAborted() override { CloseAborted = true; }
    void RenameFileTab(const std::string& oldPath, const std::string& newPath) override;
    void RemoveFileTab(const std::string& path) override;
    void SetEditorModified(TEditorForm* editor, bool modified) override;
    bool FullScreen() const override;
    void ExitFullScreen() override { host.ExitFullScreen(); }
    std::optional<TSaveDialogResult> ChooseSaveName(const TSaveDialogRequest& request) override;
    std::string SaveFilter() const override;
    std::string OpenFileDir() const override;
    void SetOpenFileDir(const std::string& folder) override;
    void AddToRecentFiles(const std::string& fileName) override;
    int AskFileChanged(const std::string& prompt, bool keepByDefault) override;
    TParseQueue* ParseQueue() override { return parseQueue; }
    TEditorDebugger* Debugger() override { return debugger; }
    // The debug session as the editors see it and what makes each new editor's debug support (set once the debug
    // subsystem is wired; an editor made before has no gutter).
    void SetDebugger(TEditorDebugger* value, TDebugSupportFactory factory) {
        debugger = value;
        makeDebugSupport = std::move(factory);
    }
    QWidget* DialogOwner() override;
    void DropFiles(const std::vector<std::string>& names) override;
    std::string ExpandInput(const std::string& typed) override;
    void RenameFileInTree(const std::string& oldName, const std::string& newName) override;
    void AddFileToProject(TEditorForm* editor, const std::string& fileName) override;
    TRecentCursorPositions* NavigationHistory() override { return &CursorHistory; }
    QAction* CommandAction(const char* name) override;
    void StartEditorHint(TEditorForm* editor) override;
    void StopEditorHint() override;
    // The editor whose hover hint is pending, and what shows it (the editor's own hover hint unless a test sets it).
    TEditorForm* HintEditor = nullptr;
    QTimer* EditorHintTimer = nullptr;
    std::function<void(TEditorForm*)> ShowHoverHint;
    // Told of every editor just made (the key map's editor keys reach it there).
    std::function<void(TEditorForm*)> EditorCreated;
    TCodeTemplates* LoadedCodeTemplates() override {
        LoadCodeTemplates();
        return codeTemplates.get();
    }
    bool IsTrackingCursor() override { return TrackCursor; }

    // Stand-ins for the modal dialogs (tests set them): the save dialog, the open dialog (the chosen files,
    // empty when cancelled) and the file-changed question.
    std::function<std::optional<TSaveDialogResult>(const TSaveDialogRequest&)> SaveDialog;
    std::function<std::vector<std::string>(const std::string& filter, const std::string& folder)> OpenDialog;
    std::function<int(const std::string& prompt, bool keepByDefault)> FileChangedDialog;
    void SetParseQueue(TParseQueue* queue) { parseQueue = queue; }

    // Numbers the temporary files of untitled and console-output editors for the whole process.
    static int UntitledCounter;

private:
    TEditorDebugger* debugger = nullptr;
    TDebugSupportFactory makeDebugSupport;
    void ReportFailure(const std::string& reason);
    // Puts one editor's kept text into an editor as if its file had been opened with it: its file's editor, a new
    // untitled one, or one without a file under the gone file's old name or, for another run's copy of a file, under
    // "<path> (copy N)". The copies stay until the editor's text is saved (an untitled editor's at once, into its own
    // file) or the editor closes.
    void RestoreKeptText(const TKeptText& kept, const std::string& tempFolder);
    // As OpenFile; text: for a file that no editor shows yet, the lines its new editor shows in place of the file's,
    // taken over (the file is not read).
    bool OpenFile(const std::string& path, TSynEditStringList* text);
    // The editor whose automatic-save note was told last.
    const TEditorForm* autoSaveNoteTold = nullptr;

    TFileCommandsHost& host;
    TOpenFilesWatcher* filesWatcher = nullptr;
    TEditorForm* activeEditor = nullptr;
    // The editor the area activated last: activated again (the program came back from another one), it is no
    // editor coming to the front.
    QPointer<TEditorForm> frontEditor;
    THighTabControl* fileTabs = nullptr;
    THighlighterList highlighters;
    TEditorOptions options;
    bool editorOptionsLoaded = false;
    std::unique_ptr<TCodeTemplates> codeTemplates;
    std::unique_ptr<IntelligencInput> completionWords;
    bool completionWordsLoaded = false;
    TParseQueue* parseQueue = nullptr;
    bool checkingChangedFiles = false;
};
