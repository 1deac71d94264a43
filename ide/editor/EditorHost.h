#pragma once
// What an editor window asks of the main window that owns it. The main window implements it; tests stand in a
// small host of their own. An editor never creates another editor.
#include <optional>
#include <string>
#include <vector>

class QAction;
class QWidget;
class TCodeTemplates;
class TEditorDebugger;
class TEditorForm;
class TParseQueue;
class TRecentCursorPositions;
class TSynCustomHighlighter;
struct TEditorOptions;

struct TSaveDialogRequest {
    std::string Filter; // description|patterns|..., entries in the order of the filter index
    std::string FileName;
    std::string Title;
    std::string InitialFolder;
};

struct TSaveDialogResult {
    std::string FileName;
    int FilterIndex = 1; // 1-based, as the filter lists its entries
};

class TEditorHost {
public:
    virtual ~TEditorHost() = default;

    // The shared editor options, read from the settings store on the first call only.
    virtual const TEditorOptions& LoadEditorOptions() = 0;
    // The highlighter whose definition claims the file; nullptr when none does.
    virtual TSynCustomHighlighter* FindHighlighter(const std::string& fileName) = 0;
    virtual bool IsCppFile(const std::string& fileName) = 0;
    // The open editors, last MDI child first.
    virtual std::vector<TEditorForm*> EditorsLastToFirst() = 0;
    virtual void SetActiveEditor(TEditorForm* editor) = 0;
    // A close prompt was cancelled: Close All and the main window's close stop.
    virtual void SetCloseAborted() = 0;
    virtual void RenameFileTab(const std::string& oldPath, const std::string& newPath) = 0;
    // The editor of the file closed: its tab goes and the file tree forgets it.
    virtual void RemoveFileTab(const std::string& path) = 0;
    // Shows an editor's modified state (caption mark, tab mark, status bar).
    virtual void SetEditorModified(TEditorForm* editor, bool modified) = 0;
    virtual bool FullScreen() const = 0;
    // Escape in the editor with nothing of its own open: the main window leaves full-screen mode.
    virtual void ExitFullScreen() {}
    // The shared save dialog; nullopt when cancelled.
    virtual std::optional<TSaveDialogResult> ChooseSaveName(const TSaveDialogRequest& request) = 0;
    virtual std::string SaveFilter() const = 0;
    virtual std::string OpenFileDir() const = 0;
    virtual void SetOpenFileDir(const std::string& folder) = 0;
    virtual void AddToRecentFiles(const std::string& fileName) = 0;
    // The file-changed question; returns 6 Yes, 7 No, 10 Yes to all, 9 No to all, anything else for a dialog
    // closed otherwise. keepByDefault: a reload would drop unsaved text, so the default answer is No.
    virtual int AskFileChanged(const std::string& prompt, bool keepByDefault) = 0;
    // Where parse requests go; nullptr while no parser is linked.
    virtual TParseQueue* ParseQueue() = 0;
    virtual QWidget* DialogOwner() = 0;
    // Files dropped onto an editor open as files dropped onto the main window do.
    virtual void DropFiles(const std::vector<std::string>& names) = 0;
    // The stored completion word that begins with the typed word; empty when none does.
    virtual std::string ExpandInput(const std::string& /*typed*/) { return {}; }
    // Save As gave the file a new name: the file tree follows.
    virtual void RenameFileInTree(const std::string& /*oldName*/, const std::string& /*newName*/) {}
    // The user agreed to add a newly saved file to the current project: the Add to project dialog, and the
    // file joins the place chosen there.
    virtual void AddFileToProject(TEditorForm* /*editor*/, const std::string& /*fileName*/) {}
    // The debug session as the editors see it; nullptr while no debugger is linked.
    virtual TEditorDebugger* Debugger() { return nullptr; }
    // The navigation history that clicks enter, and whether the next click is recorded (a jump's is not).
    virtual TRecentCursorPositions* NavigationHistory() { return nullptr; }
    virtual bool IsTrackingCursor() { return true; }
    virtual void SetTrackCursor(bool /*track*/) {}
    // A command of the main window that the editor's context menu shows; nullptr when there is none.
    virtual QAction* CommandAction(const char* /*name*/) { return nullptr; }
    // The code templates of "code.txt", read on the first call; nullptr when there are none.
    virtual TCodeTemplates* LoadedCodeTemplates() { return nullptr; }
    // A debugger runs (Add Watch is offered).
    virtual bool DebuggerRunning() { return false; }
    // The hover hint: pending for an editor (shown after 1.5 s while that editor stays active), or cancelled.
    virtual void StartEditorHint(TEditorForm* /*editor*/) {}
    virtual void StopEditorHint() {}
};
