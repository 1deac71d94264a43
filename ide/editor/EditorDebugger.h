#pragma once
// What the editors ask of the debug session and of the current project's breakpoints. The debug subsystem
// implements it; without one linked the editors only keep their own breakpoints.
#include <functional>
#include <memory>
#include <set>
#include <string>

class TEditorForm;
class TProject;
struct TEditorOptions;

class TEditorDebugger {
public:
    virtual ~TEditorDebugger() = default;

    virtual bool HasDebugger() = 0;
    // gdb is reading a reply: nothing that talks to it may run now.
    virtual bool DebuggerBusy() = 0;
    // file: the full path. 1 code at the line, 0 none, -1 gdb knows no such source file.
    virtual int CheckSourceLine(const std::string& file, int line) = 0;
    // Every line with code in one question: 1 with lines set, -1 unknown file, 0 when not available (the
    // lines are then checked one by one).
    virtual int CodeLines(const std::string& /*file*/, std::set<int>& /*lines*/) { return 0; }
    // gdb's number, 0 when it set none.
    virtual int SetBreakpoint(const std::string& file, int line) = 0;
    virtual void DeleteBreakpoint(int number) = 0;
    virtual void SetCondition(int number, const std::string& condition) = 0;
    virtual void RunToLine(const std::string& file, int line) = 0;
    // The file of the session without a project.
    virtual std::string DebugFileName() = 0;
    // The editor and line of the execution point (none: nullptr, -1).
    virtual const TEditorForm* ExecEditor() = 0;
    virtual int ExecLine() = 0;
    // Every line of a file is checked with gdb, not only its breakpoints' lines.
    virtual bool ShowDetailInfo() = 0;
    virtual TProject* CurrentProject() = 0;
    // An editor's text changed: the question whether to rebuild is asked again.
    virtual void EditorTextChanged() {}
    // Add Watch: the Add Watch dialog starting with initial; its expression goes to the session's watches.
    virtual void AddWatch(const std::string& /*initial*/) {}
    // gdb's value of an expression, "= " and the value text; 0 when gdb gave none (or cannot be asked now).
    virtual int Evaluate(const std::string& /*expression*/, std::string& /*value*/) { return 0; }
};

// The debugger's side of one editor (its breakpoints, the gutter and the change bars), which the debug subsystem
// makes through the factory the file commands are given and the editor keeps; the editor tells it what becomes
// of its file.
class TEditorDebugSupport {
public:
    virtual ~TEditorDebugSupport() = default;
    // The file was loaded: the current project's breakpoints of it are copied.
    virtual void FileLoaded() = 0;
    // The file has a new name, which its breakpoints follow.
    virtual void FileRenamed(const std::string& name) = 0;
    // The text was saved: the lines changed since the last save become saved changes.
    virtual void ChangesSaved() = 0;
    // The change bars were switched off.
    virtual void ClearChangeBars() = 0;
};

// Makes an editor's debug support; debugger may be null (no session can run, the breakpoints are the editor's).
using TDebugSupportFactory = std::function<std::unique_ptr<TEditorDebugSupport>(
    TEditorForm& editor, TEditorDebugger* debugger, const TEditorOptions& options)>;
