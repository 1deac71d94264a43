#pragma once
// The editor window: one MDI child per open source file, around the edit control SynEditor. It loads, names
// and saves its file, notices changes made by other programs, asks before a close loses text, keeps the
// parser snapshot "<file>~" and, for an untitled editor, its temporary file in the installation's temp folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "EditorLink.h"
#include "EditorOptions.h"
#include "FileStamp.h"
#include "SynEdit.h"
#include "WindowMessage.h"

class QMenu;
class QPainter;
class TBracketIndex;
class TCodeTemplates;
class TEditorDebugger;
class TEditorDebugSupport;
class TEditorHost;

// The editors' font: a stored font name that this machine lacks falls back to the platform's fixed-pitch font.
QFont EditorFont(const std::string& name, int size);

class TEditorForm : public QWidget, public TMessageTarget, public TEditorView {
    Q_OBJECT
public:
    explicit TEditorForm(TEditorHost& host, QWidget* owner = nullptr);
    ~TEditorForm() override;

    // The caption without the modified mark, and the caption itself (a modified editor keeps its mark).
    virtual std::string GetTitle() const;
    virtual void SetTitle(const std::string& text);
    // Shows or removes the "*" that marks a modified editor's caption. A name's own "*" is part of the title.
    void ShowModifiedMark(bool modified);

    void FormCreate();
    // The editor's window became the active one; toFront: it came to the front (the program's coming back from
    // another one activates the same editor again, and the keys stay where they were then). An editor that comes
    // to the front gives the keys to its text, its caret where it was, unless a click into another of its
    // controls brought it there: that control keeps them.
    void FormActivate(bool toFront);
    void ApplyEditorOptions();
    void UpdateHighlighter();
    void ReloadHighlighterColors();

    // Loads the file into the edit control. False (and error) when it cannot be read; the editor is then
    // unchanged. text: lines to show in place of the file's, taken over without reading the file (the kept text
    // that a restore brings back, which TextRestored marks then).
    bool LoadFile(const std::string& path, std::string* error = nullptr, TSynEditStringList* text = nullptr);
    void SetFileName(const std::string& name);
    const std::string& GetFileName() const override { return FileName; }
    QWidget& Window() override { return *this; }
    // 1 saved (or nothing to save), 0 failed (LastSaveError says why), -1 cancelled or refused. A file that may
    // not be written (it became read-only while open) is offered to Save As instead; a file changed on disk since
    // it was read is overwritten only when the user agrees, and so is a change of the file's encoding.
    int Save();
    int SaveAs();
    // Save as the automatic save does, asking nothing: a file changed on disk, or one whose encoding the save
    // would change, is left for the user's own save and the next check (-1). What failed or was left stands in
    // AutoSaveNote until a later automatic save succeeds.
    int SaveUnattended();
    // Why the last automatic save of this editor failed or left the file; "" when it succeeded.
    const std::string& AutoSaveNote() const { return autoSaveNote; }
    // forced: 0 ask, 1 No to all was given, other Yes to all. -1 nothing to do, 0 file missing and editor
    // closed, 1 the editor stays, 2 reloaded, 3 No to all, 4 Yes to all.
    int CheckFileChanged(int forced);
    // The close decision: true when the window may go ("free").
    bool FormClose();
    void AddToRecentFiles();

    void SetReadOnly(bool value) { SynEditor->SetReadOnly(value); }
    bool GetModified() const { return SynEditor->Modified(); }
    // Text that the close asks to save: the editor is modified, or an untitled editor holds text.
    bool HoldsUnsavedText() const { return SynEditor->Modified() || (temporary && SynEditor->Lines().Count() > 0); }
    // The file as the editor last read or wrote it (or as it was when the user chose to keep the editor's text over
    // it); none without a file.
    std::optional<TKnownFile> KnownFile() const;
    // Puts text kept by an ended run in place of the editor's, as if the file had been opened with it (lines, line
    // ends, encoding), marked modified; file: the file as the editor that kept it knew it, which a save compares
    // with the disk (none: as this editor knows it).
    void RestoreText(TSynEditStringList&& lines, const std::optional<TKnownFile>& file);
    // The editor's text is text kept by an ended run that its load took in (LoadFile): marked as RestoreText marks it.
    void TextRestored(const std::optional<TKnownFile>& file);
    // The kept copies the editor's text was restored from: release removes them once the text is saved, or when the
    // editor goes without LeaveKeptText.
    void HoldKeptCopies(std::function<void()> release);
    // The editor's text could not be kept elsewhere at an end: its copies on disk (its parser snapshot, an untitled
    // editor's own file, the copies it was restored from) stay for the next start, unwritten and undeleted by this run.
    void LeaveKeptText();
    QPoint GetCaretXY() const { return QPoint(SynEditor->CaretX(), SynEditor->CaretY()); }
    int GetCaretLine() const { return SynEditor->CaretY(); }
    // Bevel codes: 0 none, 1 lowered, 2 raised.
    std::string GetInsertModeText(int& bevel);
    std::string GetSelectionModeText(int& bevel) const;
    std::string GetModifiedText() const;
    std::string GetSizeText() const;
    int IsCppSource() const override { return CppSource; }
    void UpdateProjectMembership();
    bool IsInProject() const { return InProject; }
    void UpdateBraceMatch() override;

    // The editing commands that the Edit menu routes to the active editor.
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();
    // The clipboard's text followed by the selected text; a plain copy when the clipboard holds none.
    void Append();
    bool CanUndo() const { return SynEditor->CanUndo(); }
    bool CanRedo() const { return SynEditor->CanRedo(); }
    bool CanCut() const { return SynEditor->SelAvail() && !SynEditor->ReadOnly(); }
    bool HasSelection() const { return SynEditor->SelAvail(); }
    bool CanPaste() const { return SynEditor->CanPaste(); }
    bool IsEditable() const { return !SynEditor->ReadOnly(); }
    // The selected text, or the word at the caret.
    void GetWordAtCursor(std::string& text) const;
    void InsertCodeTemplate(const std::string& name) override;
    TCodeTemplates* LoadedCodeTemplates() override;
    std::string ExpandInput(const std::string& typed) override;
    // The user's key map: 43 commands x 5 shortcuts.
    void ApplyKeyMap(const int32_t* table);
    void ApplyLanguage();
    // Closes the hover hint and the popup lists as a scroll of the text does.
    void HidePopups();

    // The context menu's handlers.
    void PopupMenuPopup();
    void popmenu_CommentBlockClick();
    // Add Watch (offered while debugging): the selection, or the hover hint's word, as the first expression.
    void popmenu_AddWatchClick();
    void popmenu_UncommentBlockClick();
    void popmenu_CommentLinesClick();
    void popmenu_UncommentLinesClick();
    // The control's handlers.
    void SynEditorChange();
    void SynEditorKeyPress(char32_t& key);
    void SynEditorKeyDown(int& key);
    void SynEditorEnter();
    void SynEditorPaint(QPainter& canvas);
    // Caret to the line (column unchanged), a click at the caret, then the half-window scroll.
    void GotoLine(int line);
    // The view follows the caret: a caret on the last visible row (or below) scrolls the top line down by half the
    // window, a caret on the top row scrolls it up by half.
    void ScrollHalfWindowToCaret();
    // A left press at the caret's cell, as the jumps make it: the click handling runs (history, marked line).
    void ClickAtCaret();
    // Every press of a mouse button in the text (x, y: client pixels).
    void SynEditorMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    // Mouse moves over the text wait for the hover hint (x, y: client pixels); a release ends the held button.
    void SynEditorMouseMove(TShiftState shift, int x, int y);
    void SynEditorMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The hint timer's call: the hover hint for the word under the resting mouse.
    void ShowHoverHint();
    // Shows or hides the scope bar above the text and records the choice.
    void SetScopeBarVisible(bool visible);
    TEditorDebugger* SessionDebugger() const override;
    // The line of the last position recorded in the history, whichever editor it was in.
    static int LastRecordedLine;

    const std::string& LastSaveError() const { return lastSaveError; }
    // The breakpoint gutter, the change bars, the file's breakpoints and the debugger's requests of this editor:
    // what the debug subsystem attached (none for an editor made without it).
    TEditorDebugSupport* DebugSupport() const { return debugSupport.get(); }
    void SetDebugSupport(std::unique_ptr<TEditorDebugSupport> support);
    // Search's marks of this editor (none before its first search).
    TEditorAttachment* SearchState() const { return searchState.get(); }
    void SetSearchState(std::unique_ptr<TEditorAttachment> state) { searchState = std::move(state); }
    // The editor's messages (the symbol tree's and the scope bar's) go on to code intelligence.
    void Dispatch(TWindowMessage& message) override;

    // Counts a C/C++ source or not, whatever the file's name (tests and benchmarks that need no highlighter).
    void SetCppSource(int value) { CppSource = value; }
    // The characters of the text at the last load or save (a line break counts two).
    int GetSavedTextLength() const { return SavedTextLength; }
    // The last LoadFile asked for a parse of the text it loaded.
    bool LoadParseQueued() const { return loadParseQueued; }
    // The bookmark Toggle Bookmark sets next (0 to 9, then round again), and a new round after Clear All.
    int NextBookmark() const { return nextBookmark; }
    int TakeNextBookmark();
    void ResetNextBookmark() { nextBookmark = 0; }
    // The highlighted bracket pair (column -1: none) and its characters.
    struct TBracePair {
        QPoint OpenPos, ClosePos;
        char OpenChar, CloseChar;
    };
    TBracePair BracePair() const { return {BraceOpenPos, BraceClosePos, BraceOpenChar, BraceCloseChar}; }

    // The file's path; SetFileName renames it with its breakpoints and parser snapshot.
    std::string FileName;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int WriteFile();
    void CreatePopupMenu();
    std::unique_ptr<TEditorDebugSupport> debugSupport;
    std::unique_ptr<TEditorAttachment> searchState;
    // Replaces the selection by the result of a text function, in one step.
    void ReplaceSelectionWith(std::string (*convert)(std::string_view));
    QRect BracketCell(QPoint pos) const;
    void QueueParse();
    void RenameBreakpoints();

    // The file on disk is not the one the editor read or last wrote (nor the one it was told to keep its text over):
    // another program rewrote, truncated or replaced it, also by an older file, or in place with its old time put
    // back. False while there is no file there.
    bool ChangedOnDisk();
    // The file still holds what the editor knows of it; a file whose change time alone moved is read to tell, and
    // that time is taken when its bytes are the known ones.
    bool FileIsAsKnown();
    // The file as it is now counts as read: the same change is not told again.
    void TakeFileAsItIs(const TFileStamp& now);
    // Tells the parser's snapshot of the file what the editor knows of it.
    void NoteKnownFile();
    // The text no longer fits the Latin-1 file it was read from: saving writes UTF-8.
    bool EncodingWouldChange() const;

    TEditorHost& host;
    // The file as the editor last read or wrote it, or as it was when the user chose to keep the editor's text.
    TKnownFile disk;
    std::function<void()> releaseKeptCopies;
    bool leaveKeptText = false;
    int SavedTextLength = 0;
    int CppSource = 0;
    bool loadParseQueued = false;
    int nextBookmark = 0;
    QPoint BraceOpenPos{-1, -1}, BraceClosePos{-1, -1};
    char BraceOpenChar = 0, BraceCloseChar = 0;
    std::unique_ptr<TBracketIndex> brackets; // the pair's searches over SynEditor
    // A click clears the marked line (a jump's own click does not).
    bool ClickClearsMark = true;
    int64_t SavedFileTime = -1; // at the last load or save
    int64_t SavedFileSize = 0;  // the file's bytes on disk at the last load or save, as the status bar shows them
    std::string StatusReadonlyText, StatusInsertText, StatusOverwriteText;
    bool InProject = false;
    // The cells of the highlighted bracket pair.
    QRect BraceOpenRect, BraceCloseRect;
    std::string lastSaveError;
    // The last automatic save's failure or reason to leave the file ("" after a success).
    std::string autoSaveNote;
    // While Save As renames, the modified state is shown once at its end, under the name that holds then.
    bool quietModified = false;
    // Save As is saving: a read-only name it was given fails the save instead of asking for another name.
    bool savingAs = false;
    // The caption ends in the modified mark.
    bool modifiedMark = false;
};

// Deletes a temporary file with its parser snapshot and the files a build of it makes under its base name: ".o",
// the program without extension, ".so", ".a" and ".exe".
void DeleteTemporaryFiles(const std::string& path);
