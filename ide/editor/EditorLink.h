#pragma once
// The editors' doors: what the main window and the other subsystems ask of the open editors (TEditorLink), the
// one way to take the user to a line of a file (TNavigation), and what the editors tell whoever follows the
// open files (TOpenFilesWatcher). The editors' own subsystem implements the first two; the defaults of
// TEditorLink say "there are no editors", for a program that links none.
#include <optional>
#include <string>
#include <vector>

#include "EditorStatus.h"
#include "RunRecord.h"

class QMenu;
class QWidget;
class TCodeTemplates;
class TEditorDebugger;
class TEditorForm;
class TSynEdit;

// One editor window as the other subsystems work with it: its edit control, its window, its file and the few
// marks they read or set. TEditorForm is one; ViewOf gives it for an editor that a subsystem holds by pointer.
class TEditorView {
public:
    virtual ~TEditorView() = default;

    virtual QWidget& Window() = 0;
    virtual const std::string& GetFileName() const = 0;
    // 1 for a C/C++ source.
    virtual int IsCppSource() const = 0;
    // The bracket pair around the caret, highlighted after the control painted (C/C++ sources).
    virtual void UpdateBraceMatch() = 0;
    // Inserts the named template at the caret (replacing the selection) with the caret at its "|".
    virtual void InsertCodeTemplate(const std::string& name) = 0;
    // The main window's code templates, loaded at the first use (null without them).
    virtual TCodeTemplates* LoadedCodeTemplates() = 0;
    // The stored completion word that begins with the typed text, or empty.
    virtual std::string ExpandInput(const std::string& typed) = 0;
    // The debug session as this editor sees it; nullptr while no debugger is linked.
    virtual TEditorDebugger* SessionDebugger() const = 0;

    TSynEdit* SynEditor = nullptr;
    // The context menu.
    QMenu* PopupMenu = nullptr;
    // The context menu's jump entries by kind (definition, declaration, reference) and the commands they mirror.
    struct TJumpItem {
        const char* Item;
        const char* Command;
        const char* Caption;
    };
    static constexpr TJumpItem JumpItems[3] = {
        {"menu_JumptoDefinition2", "act_GotoDefinition", "Jump to Definition"},
        {"menu_JumptoDeclaration2", "act_GotoDeclaration", "Jump to Declaration"},
        {"menu_FindReference2", "act_GotoReference", "Find Reference..."}};

    // The line marked by a jump or a message (kept while the mark is hidden), and whether the mark shows.
    int MarkedLine() const { return markedLine; }
    bool MarkedLineVisible() const { return markedLineVisible; }
    void SetMarkedLine(int line) { markedLine = line; }
    void SetMarkedLineVisible(bool visible) { markedLineVisible = visible; }
    // Hides a showing mark and repaints its line (a key or a click in the text).
    void HideMarkedLine();
    // The last change came from an editing command (cut, paste, undo ...), not from typing; completion clears it.
    bool ChangedByCommand() const { return changedByCommand; }
    void ClearChangedByCommand() { changedByCommand = false; }
    // The last key typed (0 beyond ASCII), and whether a mouse button is held in the text.
    char LastKeyChar() const { return lastKeyChar; }
    bool MouseButtonDown() const { return mouseButtonDown; }
    // An untitled editor's text kept in the temporary folder.
    bool IsTemporary() const { return temporary; }
    void SetTemporary(bool value) { temporary = value; }

protected:
    int markedLine = 0;
    bool markedLineVisible = false;
    bool changedByCommand = false;
    char lastKeyChar = 0;
    bool mouseButtonDown = false;
    bool temporary = false;
};

TEditorView& ViewOf(TEditorForm& editor);

// What a subsystem keeps with one editor in a slot the editor offers it: it lives as long as the editor and
// hears of every change of the text, typed, edited or loaded.
class TEditorAttachment {
public:
    virtual ~TEditorAttachment() = default;
    virtual void TextChanged() = 0;
};

class TEditorLink {
public:
    virtual ~TEditorLink() = default;

    // ---- for the main window
    // Close All (an editor may ask to save); true when an editor is still active afterwards.
    virtual bool CloseAllEditors() { return false; }
    virtual bool HasActiveEditor() { return false; }
    // The application became active: the editors check whether their files changed on disk.
    virtual void CheckChangedFiles() {}
    virtual std::optional<TEditorStatus> ActiveEditorStatus() { return std::nullopt; }
    virtual bool ActiveEditorIsCppSource() { return false; }
    // Gives the keyboard focus to the active editor's edit control.
    virtual void FocusActiveEditor() {}
    virtual void FreeHighlighters() {}
    // Writes the editors' options (the "\Editor" sub-key) when this run loaded them; why they could not be
    // written, "" when they were (or had nothing to write).
    virtual std::string SaveEditorOptions() { return {}; }
    // Opens the file in an editor, or activates the editor that shows it; reports its own failures.
    virtual bool OpenFile(const std::string&) { return false; }
    // After a source file opened: its tab shows and the open-files watcher selects it.
    virtual void ShowOpenedFile(const std::string&) {}
    // Deletes every editor window without asking (the main window's destruction).
    virtual void DestroyEditors() {}
    // Saves the modified editors that have a file, every one (last window first) or only the active one, as the
    // automatic save does: an untitled editor into its own temporary file; one without a file at all is left alone,
    // as it would ask for a name. Returns how many were saved.
    virtual int AutoSaveEditors(bool /*allEditors*/) { return 0; }
    // An end that nobody can answer: every editor's unsaved text (an untitled editor's too) is copied where the next
    // start offers it; no file of the user's is written. Returns how many were kept.
    virtual int KeepUnsavedText() { return 0; }
    // The start: offers the editors' text that ended runs kept (the run record's kept files), to be restored into
    // editors or discarded; nothing of it is removed before the user answers.
    virtual void OfferKeptText(const std::vector<TRunRecord::TKept>& /*kept*/) {}
    // One of the notes of what the automatic saves could not do (a failed save with its reason, a file left for the
    // user's own save: changed on disk, an encoding that would change), the next editor's in turn at each call, so
    // that each is told again while it stands; "" when none stands.
    virtual std::string NextAutoSaveNote() { return {}; }

    // ---- for the other subsystems
    virtual TEditorForm* ActiveEditor() { return nullptr; }
    // The open editors, last MDI child first.
    virtual std::vector<TEditorForm*> EditorsLastToFirst() { return {}; }
    // Closes one editor as its window's close does; false when the user cancelled (the editor stays).
    virtual bool CloseEditor(TEditorForm*) { return true; }
    // Shows an editor's modified state (caption mark, tab mark, status bar, open-files watcher).
    virtual void SetEditorModified(TEditorForm*, bool) {}
    virtual void RenameFileTab(const std::string&, const std::string&) {}
    // The current project changed: every editor asks again whether its file belongs to it, the tabs repaint.
    virtual void UpdateProjectMembership() {}
    // The open dialog's filter of source files (with project files when withProjects).
    virtual std::string GetFileFilter(bool /*withProjects*/) { return {}; }
    // The open dialog with multiple selection over the filter; empty when cancelled.
    virtual std::vector<std::string> ChooseFiles(const std::string& /*filter*/, const std::string& /*folder*/) {
        return {};
    }
};

// Where a message line, a symbol or a breakpoint takes the user.
class TNavigation {
public:
    virtual ~TNavigation() = default;
    // Opens the file and marks (1) or unmarks (0) the line; false when the file could not be opened.
    virtual bool HighlightLine(const std::string& file, int line, int mark) = 0;
    // Whether caret moves are recorded as the user's cursor history (a jump is not).
    virtual void SetTrackCursor(bool track) = 0;
    // Opens or activates the file (none when the name is empty) and puts the active editor's caret at the line,
    // and at the column when it is not 0; false when the file could not be opened. Every jump to a place goes
    // through here.
    virtual bool OpenFileAtLine(const std::string& file, int line, int column) = 0;
    // The active editor's caret to the line (and the column when not 0).
    virtual void MoveCaretTo(int line, int column) = 0;
};

// What the editors tell the subsystem that shows the open files (the file tree).
class TOpenFilesWatcher {
public:
    virtual ~TOpenFilesWatcher() = default;
    virtual void FileShown(const std::string& file) = 0;
    virtual void FileClosed(const std::string& file) = 0;
    virtual void FileModified(const std::string& file, bool modified) = 0;
    virtual void FileRenamed(const std::string& oldName, const std::string& newName) = 0;
};
