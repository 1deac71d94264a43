/*
 * Decides from plain values what the gutter shows for a line and where line marks go after an
 * edit. Nothing here paints or talks to gdb: callers pass a line's state in and apply the glyph,
 * colours or shift they get back. Only ShiftBreakpoints changes its argument, and it reports the
 * moves and removals so that the caller can repeat them in other records.
 */
#include "DebugGutter.h"

#include <algorithm>

#include "EditorOptions.h"

TGutterGlyph GutterGlyph(const TGutterLine& line) {
    TGutterGlyph glyph = ggNone;
    if (line.checked) {
        if (line.verified)
            glyph = line.breakpoint ? ggBreakpoint : ggVerified;
        else if (line.breakpoint)
            glyph = line.inSession ? ggInvalidBreakpoint : ggPlainBreakpoint;
        // Tested last, so the execution point replaces whichever glyph was chosen above. On
        // unchecked lines it is not looked at.
        if (line.execution)
            glyph = line.breakpoint ? ggExecutionBreakpoint : ggExecution;
    } else if (line.breakpoint) {
        glyph = ggPlainBreakpoint;
    }
    return glyph;
}

TLineColors DebugLineColors(const TEditorOptions& options, const TGutterLine& line, bool marked, bool markVisible,
                            bool debugging) {
    TLineColors colors;
    if (marked) {
        colors.special = markVisible;
        colors.foreground = options.ErrorForeColor;
        colors.background = options.ErrorBackColor;
        // A visible mark wins over breakpoint and execution colours. A hidden one leaves its
        // colours with special false, and the cases below may still replace them.
        if (colors.special)
            return colors;
    }
    if (line.breakpoint) {
        colors.foreground = options.NBForeColor;
        colors.background = options.NBBackColor;
        if (line.checked && !line.verified) {
            colors.foreground = options.IvBForeColor;
            colors.background = options.IvBBackColor;
        }
        colors.special = true;
    }
    if (debugging && line.execution) {
        colors.foreground = options.VBForeColor;
        colors.background = options.VBBackColor;
        colors.special = true;
    }
    return colors;
}

std::set<int> ShiftLineSet(const std::set<int>& lines, int first, int count) {
    std::set<int> shifted;
    for (int line : lines) {
        if (line <= first)
            shifted.insert(line);
        else if (count >= 0 || line > first - count)
            shifted.insert(line + count);
    }
    return shifted;
}

TBreakpointShift ShiftBreakpoints(TEditorBreakpoints& breakpoints, int first, int count, int keepLine) {
    TBreakpointShift shift;
    // The default -1, like other values outside the joined lines, falls back to first.
    if (keepLine < first || count >= 0 || keepLine > first - count)
        keepLine = first;
    for (auto it = breakpoints.begin(); it != breakpoints.end();) {
        TBreakpoint& b = **it;
        const int line = b.GetLine();
        if (count < 0 && line >= first && line <= first - count) {
            if (line == keepLine) {
                if (line != first) {
                    shift.moved.emplace_back(line, first);
                    b.SetLine(first);
                }
            } else {
                // Copied before erase destroys the object. The copy keeps the old line number, by
                // which the caller finds the breakpoint in the project.
                shift.removed.push_back(b);
                it = breakpoints.erase(it);
                continue;
            }
            ++it;
            continue;
        }
        if (line > first && count != 0) {
            shift.moved.emplace_back(line, line + count);
            b.SetLine(line + count);
        }
        ++it;
    }
    return shift;
}

bool HasBreakpointAt(const TEditorBreakpoints& breakpoints, int line) {
    return std::any_of(breakpoints.begin(), breakpoints.end(),
                       [line](const std::unique_ptr<TBreakpoint>& b) { return b->GetLine() == line; });
}
