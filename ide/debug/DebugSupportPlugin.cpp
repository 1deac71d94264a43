/*
 * Ties one editor control to the debugger: it keeps breakpoints, accepted lines and change bars in
 * step with the text, the project and gdb. The constructor hooks the control's mouse, change and
 * colour callbacks, and painting turns the stored state into glyphs through LineState. AfterPaint
 * also triggers CheckDebugLines, which fills VerifiedLines and sets DebugLinesChecked and
 * InDebugSession. Until both flags are set, toggling or deleting a breakpoint changes only the
 * editor's list and the project, not gdb.
 */
#include "DebugSupportPlugin.h"

#include <QPainter>
#include <QPainterPath>

#include "EditorDebugger.h"
#include "EditorForm.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "Project.h"
#include "SynColors.h"

namespace {

// Draws one glyph by its TGutterGlyph value on a transparent 14 by 14 pixmap. The default case
// serves ggPlainBreakpoint and also 5, a value without an enumerator.
QPixmap Picture(int index) {
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const auto dot = [&](const QColor& fill) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        p.drawEllipse(QRectF(2, 2, 10, 10));
    };
    const auto arrow = [&] {
        QPainterPath path;
        path.moveTo(2, 4);
        path.lineTo(7, 4);
        path.lineTo(7, 1);
        path.lineTo(13, 7);
        path.lineTo(7, 13);
        path.lineTo(7, 10);
        path.lineTo(2, 10);
        path.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0, 160, 0));
        p.drawPath(path);
    };
    switch (index) {
    case ggVerified:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 255));
        p.drawEllipse(QRectF(5, 5, 4, 4));
        break;
    case ggExecution:
        arrow();
        break;
    case ggExecutionBreakpoint:
        // The dot goes first, so that the arrow lies on top of it.
        dot(Qt::red);
        arrow();
        break;
    case ggBreakpoint:
        dot(Qt::red);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(4.5, 7), QPointF(6.5, 9.5));
        p.drawLine(QPointF(6.5, 9.5), QPointF(10, 4.5));
        break;
    case ggInvalidBreakpoint:
        dot(QColor(128, 128, 0));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
        break;
    default:
        dot(Qt::red);
        break;
    }
    return picture;
}

} // namespace

const TImageList& TDebugSupportPlugin::Glyphs() {
    static const TImageList glyphs = [] {
        TImageList list(14, 14);
        // Adds a picture for each value from 0 to 6 without a gap, because AfterPaint uses the
        // enum value as the index into the list.
        for (int i = 0; i <= ggPlainBreakpoint; ++i)
            list.Add(Picture(i));
        return list;
    }();
    return glyphs;
}

TDebugSupportPlugin::TDebugSupportPlugin(TEditorForm& editor, TEditorDebugger* debugger, const TEditorOptions& options)
    : TSynEditPlugin(ViewOf(editor).SynEditor), Editor(ViewOf(editor)), handle(&editor), debugger(debugger),
      options(options) {
    TSynEdit* control = Editor.SynEditor;
    // A left click in the gutter toggles the breakpoint of its line; whoever else listens keeps hearing.
    previousMouseDown = control->OnMouseDown;
    // The earlier handler runs first. The second press of a double click is left out, otherwise it
    // would undo the toggle of the first.
    control->OnMouseDown = [this, control](TMouseButton button, TShiftState shift, int x, int y) {
        if (previousMouseDown)
            previousMouseDown(button, shift, x, y);
        if (button == TMouseButton::mbLeft && !(shift & ssDouble) && x <= control->GutterWidth())
            ToggleBreakpoint(control->PixelsToRowColumn(x, y).Line);
    };
    control->OnSpecialLineColors = [this](int line, bool& special, TColor& fg, TColor& bg) {
        SpecialLineColors(line, special, fg, bg);
    };
    // The change bars follow every edit.
    previousChange = control->OnChange;
    control->OnChange = [this] {
        if (previousChange)
            previousChange();
        TextChanged();
    };
}

TDebugSupportPlugin::~TDebugSupportPlugin() {
    // The installed lambdas hold this, so they must be off the control before the object is gone.
    TSynEdit* control = Editor.SynEditor;
    control->OnMouseDown = previousMouseDown;
    control->OnChange = previousChange;
    control->OnSpecialLineColors = nullptr;
}

TGutterLine TDebugSupportPlugin::LineState(int line) const {
    TGutterLine state;
    state.checked = DebugLinesChecked;
    state.inSession = InDebugSession;
    state.verified = VerifiedLines.count(line) != 0;
    state.breakpoint = HasBreakpointAt(Breakpoints, line);
    // The debugger names one editor and one line as the execution point; both must match, or the
    // same line number would light up in other files.
    state.execution =
        debugger && debugger->HasDebugger() && debugger->ExecEditor() == handle && debugger->ExecLine() == line;
    return state;
}

void TDebugSupportPlugin::SpecialLineColors(int line, bool& special, TColor& foreground, TColor& background) {
    const TLineColors colors = DebugLineColors(options, LineState(line), line == Editor.MarkedLine(),
                                               Editor.MarkedLineVisible(), debugger && debugger->HasDebugger());
    // An ordinary line returns here and leaves the caller's values alone. The marked line goes on
    // even when special is false, so a hidden mark also clears the caller's special flag.
    if (!colors.special && line != Editor.MarkedLine())
        return;
    special = colors.special;
    foreground = colors.foreground;
    background = colors.background;
}

void TDebugSupportPlugin::AfterPaint(QPainter& canvas, const QRect&, int first, int last) {
    TSynEdit* control = Editor.SynEditor;
    const int height = control->LineHeight();
    // The check is made lazily, on painting. When it finishes with a session file it asks for
    // another paint, which returns at once from the check because DebugLinesChecked is then set.
    CheckDebugLines();
    // y is the top of the glyph, centred in the line: with line height 20 and 14-pixel glyphs the
    // offset is 3, and the bar below takes those 3 off again to start at the line's top.
    int y = (height - Glyphs().Height()) / 2 + (first - control->TopLine()) * height;
    for (int line = first; line <= last; ++line, y += height) {
        if (options.ShowLineIndicate) {
            TColor bar = clNone;
            // A line can be in both sets when it was edited again after a save; the unsaved colour
            // wins.
            if (ChangedLines.count(line))
                bar = options.ModifiedLine;
            else if (SavedChangedLines.count(line))
                bar = options.SavedLine;
            if (bar != clNone)
                canvas.fillRect(QRect(0, y - (height - Glyphs().Height()) / 2, 3, height), TColorToQColor(bar));
        }
        const TGutterGlyph glyph = GutterGlyph(LineState(line));
        if (glyph != ggNone)
            Glyphs().Draw(canvas, 1, y, glyph);
    }
}

// Handles both directions: LinesDeleted calls it with a negative count. The breakpoints are
// shifted first, then the result is repeated in the project and gdb.
void TDebugSupportPlugin::LinesInserted(int first, int count) {
    TProject* project = debugger ? debugger->CurrentProject() : nullptr;
    // Which breakpoint of the joined lines stays. A replaced selection from the start of line first to the start
    // of a later line took whole lines: the text of the last joined line stays on line first, and its
    // breakpoint with it. Otherwise (a line break deleted inside the text) line first keeps its own.
    int keepLine = first;
    TSynEdit* control = Editor.SynEditor;
    if (count < 0 && control->SelAvail()) {
        const TBufferCoord begin = control->BlockBegin(), end = control->BlockEnd();
        if (begin.Char == 1 && end.Char == 1 && begin.Line == first && end.Line == first - count)
            keepLine = first - count;
    }
    const TBreakpointShift shift = ShiftBreakpoints(Breakpoints, first, count, keepLine);
    for (const auto& [from, to] : shift.moved)
        if (project)
            project->MoveBreakpoint(Editor.GetFileName(), from, to);
    // A deleted line takes its breakpoint along, in the project and in gdb too.
    for (const TBreakpoint& gone : shift.removed) {
        int number = gone.GetNumber();
        if (project) {
            // Read before the removal below, while the project still has the entry. With a project
            // its number counts, otherwise the breakpoint's own.
            number = project->GetBreakpointNumber(Editor.GetFileName(), gone.GetLine());
            project->RemoveBreakpoint(Editor.GetFileName(), gone.GetLine());
        }
        if (debugger && debugger->HasDebugger() && number > 0 && DebugLinesChecked && InDebugSession)
            debugger->DeleteBreakpoint(number);
    }
    VerifiedLines = ShiftLineSet(VerifiedLines, first, count);
    if (options.ShowLineIndicate) {
        // With nothing left to undo, a non-temporary editor is taken as unchanged, so the shift
        // marks no lines.
        if (!Editor.SynEditor->CanUndo() && !Editor.IsTemporary()) {
            ChangedLines.clear();
        } else {
            ChangedLines = ShiftLineSet(ChangedLines, first, count);
            // Inserting 2 lines at 5 marks 5 to 7; a deletion marks only the line where the text
            // was joined. The lower bound of 1 covers a first of 0.
            const int last = count > 0 ? first + count : first;
            for (int line = std::max(first, 1); line <= last; ++line)
                ChangedLines.insert(line);
            SavedChangedLines = ShiftLineSet(SavedChangedLines, first, count);
        }
    }
    Repaint(first);
}

void TDebugSupportPlugin::LinesDeleted(int first, int count) {
    LinesInserted(first, -count);
    // The lines below have moved up, so repainting line first alone would not be enough.
    Editor.SynEditor->viewport()->update();
}

void TDebugSupportPlugin::TextChanged() {
    if (debugger)
        debugger->EditorTextChanged();
    if (!options.ShowLineIndicate)
        return;
    // Marks the caret line only; edits that add or remove lines get their further marks in
    // LinesInserted.
    if (Editor.SynEditor->CanUndo()) {
        ChangedLines.insert(Editor.SynEditor->CaretY());
        Repaint(Editor.SynEditor->CaretY());
    } else {
        ChangedLines.clear();
        Editor.SynEditor->viewport()->update();
    }
}

void TDebugSupportPlugin::CheckDebugLines() {
    // A busy debugger leaves DebugLinesChecked false, so a later paint tries again.
    if (!debugger || !debugger->HasDebugger() || debugger->DebuggerBusy() || DebugLinesChecked)
        return;
    InDebugSession = false;
    TProject* project = debugger->CurrentProject();
    // With a project, belonging to it decides; without one, only the file being debugged counts.
    // Other files are marked checked too, so that they are not looked up on each paint.
    if (project ? !project->HasFile(Editor.GetFileName()) : debugger->DebugFileName() != Editor.GetFileName()) {
        DebugLinesChecked = true;
        return;
    }
    InDebugSession = true;
    VerifiedLines.clear();
    std::vector<int> lines;
    if (debugger->ShowDetailInfo()) {
        // gdb's line table gives every line at once; asking line by line takes milliseconds a line.
        std::set<int> code;
        const int table = debugger->CodeLines(Editor.GetFileName(), code);
        // A result of 0 means the table can't be used, and the lines are asked one by one below.
        // Otherwise entries past the end of the editor's text are dropped.
        if (table != 0) {
            for (int line : code)
                if (line <= Editor.SynEditor->LineCount())
                    VerifiedLines.insert(line);
            DebugLinesChecked = true;
            Editor.SynEditor->viewport()->update();
            return;
        }
        for (int i = 1; i <= Editor.SynEditor->LineCount(); ++i)
            lines.push_back(i);
    } else {
        // Without detail info only breakpoint lines are asked, so VerifiedLines then tells valid
        // breakpoints from invalid ones and nothing about other lines.
        for (const auto& b : Breakpoints)
            lines.push_back(b->GetLine());
    }
    for (int line : lines) {
        const int result = debugger->CheckSourceLine(Editor.GetFileName(), line);
        if (result == 1)
            VerifiedLines.insert(line);
        else if (result == -1)
            break;
    }
    DebugLinesChecked = true;
    Editor.SynEditor->viewport()->update();
}

void TDebugSupportPlugin::ToggleBreakpoint(int line) {
    if (!Editor.IsCppSource() || line < 1)
        return;
    const bool live = debugger && debugger->HasDebugger();
    // Nothing changes while gdb is busy, so the editor's list can't run ahead of the breakpoints
    // gdb holds.
    if (live && debugger->DebuggerBusy())
        return;
    TProject* project = debugger ? debugger->CurrentProject() : nullptr;
    if (HasBreakpointAt(Breakpoints, line)) {
        auto it = std::find_if(Breakpoints.begin(), Breakpoints.end(),
                               [line](const auto& b) { return b->GetLine() == line; });
        if (live && DebugLinesChecked && InDebugSession) {
            // gdb deletes by number, so the number is fetched before the project's entry goes.
            const int number = project ? project->GetBreakpointNumber(Editor.GetFileName(), line) : (*it)->GetNumber();
            if (number > 0)
                debugger->DeleteBreakpoint(number);
        }
        if (project)
            project->RemoveBreakpoint(Editor.GetFileName(), line);
        Breakpoints.erase(it);
        // Without detail info the line was verified only for its breakpoint, so it goes along;
        // with it, the line still holds code and keeps its mark.
        if (debugger && !debugger->ShowDetailInfo())
            VerifiedLines.erase(line);
    } else {
        Breakpoints.push_back(std::make_unique<TBreakpoint>(Editor.GetFileName(), line));
        if (project)
            project->AddBreakpoint(Editor.GetFileName(), line);
        if (live && DebugLinesChecked && InDebugSession) {
            const int number = debugger->SetBreakpoint(Editor.GetFileName(), line);
            // The number is kept where the removal looks for it: in the project if there is one,
            // otherwise in the breakpoint just appended.
            if (project)
                project->SetBreakpointNumber(Editor.GetFileName(), line, number);
            else
                Breakpoints.back()->SetNumber(number);
            if (!debugger->ShowDetailInfo() && debugger->CheckSourceLine(Editor.GetFileName(), line) == 1)
                VerifiedLines.insert(line);
        }
    }
    Repaint(line);
}

// Goes through the editor's own list and stores gdb's numbers there, not in the project.
int TDebugSupportPlugin::SendBreakpointsToDebugger() {
    if (!debugger || !debugger->HasDebugger())
        return 0;
    int sent = 0;
    for (const auto& b : Breakpoints) {
        const int number = debugger->SetBreakpoint(Editor.GetFileName(), b->GetLine());
        b->SetNumber(number);
        // A condition is attached by number, so a breakpoint that got no positive number is
        // skipped here, yet it still counts as sent.
        if (number > 0 && !b->GetCondition().empty())
            debugger->SetCondition(number, b->GetCondition());
        ++sent;
    }
    return sent;
}

void TDebugSupportPlugin::RunToCursor() {
    if (debugger && debugger->HasDebugger() && InDebugSession && !debugger->DebuggerBusy())
        debugger->RunToLine(Editor.GetFileName(), Editor.SynEditor->CaretY());
}

bool TDebugSupportPlugin::IsModifiedWhileDebugging() {
    // Matters because gdb's line numbers belong to the text that was compiled, not to later edits.
    return debugger && debugger->HasDebugger() && InDebugSession && Editor.SynEditor->Modified();
}

void TDebugSupportPlugin::FileLoaded() {
    TProject* project = debugger ? debugger->CurrentProject() : nullptr;
    // Returns before the clear: without a project this list is the only record of the breakpoints.
    if (!project)
        return;
    Breakpoints.clear();
    project->CopyBreakpointsOfFile(Editor.GetFileName(), Breakpoints);
}

// Renames the editor's copies only; the project's entries are not touched here.
void TDebugSupportPlugin::FileRenamed(const std::string& name) {
    for (const auto& breakpoint : Breakpoints)
        breakpoint->SetFileName(name);
}

void TDebugSupportPlugin::ChangesSaved() {
    // Adds to the lines saved earlier instead of replacing them, so bars from previous saves stay.
    SavedChangedLines.insert(ChangedLines.begin(), ChangedLines.end());
    ChangedLines.clear();
}

void TDebugSupportPlugin::ClearChangeBars() {
    ChangedLines.clear();
    SavedChangedLines.clear();
}

// The caller owns the plug-in; editor and options are kept by reference and must outlive it.
std::unique_ptr<TEditorDebugSupport> MakeDebugSupport(TEditorForm& editor, TEditorDebugger* debugger,
                                                      const TEditorOptions& options) {
    return std::make_unique<TDebugSupportPlugin>(editor, debugger, options);
}

TDebugSupportPlugin* DebugSupportOf(const TEditorForm* editor) {
    // The unchecked cast relies on MakeDebugSupport being the maker of the editor's debug support;
    // a null support stays null.
    return editor ? static_cast<TDebugSupportPlugin*>(editor->DebugSupport()) : nullptr;
}

void TDebugSupportPlugin::Repaint(int line) {
    // Both parts are needed, since a breakpoint changes the line's colours as well as its glyph.
    // The lower bound is for LinesInserted, which may pass 0.
    Editor.SynEditor->InvalidateLine(std::max(line, 1));
    Editor.SynEditor->InvalidateGutterLine(std::max(line, 1));
}
