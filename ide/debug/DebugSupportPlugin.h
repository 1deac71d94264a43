#pragma once
// The editor's side of debugging: its breakpoints in the gutter, the lines gdb accepts, the execution point,
// the change bars, and their moves when lines are inserted or deleted. A plug-in of the editor's control, made
// for each editor by MakeDebugSupport, the factory the debug subsystem gives the file commands.
#include <functional>
#include <memory>
#include <set>

#include "DebugGutter.h"
#include "EditorDebugger.h"
#include "SynEdit.h"

class TEditorForm;
class TEditorView;
struct TEditorOptions;

class TDebugSupportPlugin : public TSynEditPlugin, public TEditorDebugSupport {
public:
    // debugger may be null (no debug subsystem linked).
    TDebugSupportPlugin(TEditorForm& editor, TEditorDebugger* debugger, const TEditorOptions& options);
    ~TDebugSupportPlugin() override;

    void AfterPaint(QPainter& canvas, const QRect& clip, int first, int last) override;
    void LinesInserted(int first, int count) override;
    void LinesDeleted(int first, int count) override;

    // The breakpoint of the line in or out (a gutter click, Insert/Remove Breakpoint).
    void ToggleBreakpoint(int line);
    // Sends the editor's own breakpoints (debugging without a project); the count sent.
    int SendBreakpointsToDebugger();
    void RunToCursor();
    void CheckDebugLines();
    bool IsModifiedWhileDebugging();
    // The breakpoints of the project's file, copied when the file is loaded.
    void FileLoaded() override;
    void FileRenamed(const std::string& name) override;
    void ChangesSaved() override;
    void ClearChangeBars() override;
    // Change bars through editing: the caret line, or none once everything was undone.
    void TextChanged();
    TGutterLine LineState(int line) const;
    void SpecialLineColors(int line, bool& special, TColor& foreground, TColor& background);

    // The glyph pictures, by TGutterGlyph index.
    static const TImageList& Glyphs();

    TEditorView& Editor;
    // The file's breakpoints, copied from the project at load; without a project their only record.
    TEditorBreakpoints Breakpoints;
    // The lines gdb accepts a breakpoint at; whether they were checked in this run, and whether the file is one
    // of the program debugged.
    std::set<int> VerifiedLines;
    bool DebugLinesChecked = false;
    bool InDebugSession = false;
    // The change bars: lines changed since the last save, and lines changed and saved.
    std::set<int> ChangedLines;
    std::set<int> SavedChangedLines;

private:
    void Repaint(int line);

    // The editor as the debugger names it.
    const TEditorForm* handle;
    TEditorDebugger* debugger;
    std::function<void(TMouseButton, TShiftState, int, int)> previousMouseDown;
    std::function<void()> previousChange;
    const TEditorOptions& options;
};

std::unique_ptr<TEditorDebugSupport> MakeDebugSupport(TEditorForm& editor, TEditorDebugger* debugger,
                                                      const TEditorOptions& options);
// The editor's debug support (null when it has none); the debug subsystem made it.
TDebugSupportPlugin* DebugSupportOf(const TEditorForm* editor);
