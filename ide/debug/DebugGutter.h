#pragma once
// The decisions of the breakpoint gutter without a control: which glyph a line gets, its colours, and how line
// marks move when lines are inserted or deleted.
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Breakpoint.h"
#include "Colors.h"

struct TEditorOptions;

using TEditorBreakpoints = std::vector<std::unique_ptr<TBreakpoint>>;

// Indexes of the gutter glyphs.
enum TGutterGlyph {
    ggNone = -1,
    ggVerified = 0,            // gdb accepts the line, no breakpoint
    ggExecution = 1,           // the execution point
    ggExecutionBreakpoint = 2, // the execution point on a breakpoint
    ggBreakpoint = 3,          // a breakpoint gdb accepts
    ggInvalidBreakpoint = 4,   // a breakpoint gdb does not accept, in a file of the session
    ggPlainBreakpoint = 6,     // a breakpoint outside a checked session file
};

struct TGutterLine {
    bool checked = false;   // the lines were examined for this run
    bool inSession = false; // the file belongs to the program debugged
    bool verified = false;  // gdb accepts a breakpoint here
    bool breakpoint = false;
    bool execution = false; // the execution point
};

TGutterGlyph GutterGlyph(const TGutterLine& line);

struct TLineColors {
    bool special = false;
    TColor foreground = clNone;
    TColor background = clNone;
};

// markedLine: the line marked by the main window and whether that mark shows.
TLineColors DebugLineColors(const TEditorOptions& options, const TGutterLine& line, bool marked, bool markVisible,
                            bool debugging);

// Lines after first move by count; with a negative count the lines first+1 .. first-count are gone and their
// entries with them.
std::set<int> ShiftLineSet(const std::set<int>& lines, int first, int count);

struct TBreakpointShift {
    std::vector<std::pair<int, int>> moved; // old line, new line
    std::vector<TBreakpoint> removed;       // breakpoints on deleted lines
};
// With a negative count the breakpoints on the old lines first .. first-count meet on line first: the one on
// keepLine (first unless the caller knows that another line's text stays there) stays, moved to first; the
// others are removed.
TBreakpointShift ShiftBreakpoints(TEditorBreakpoints& breakpoints, int first, int count, int keepLine = -1);

bool HasBreakpointAt(const TEditorBreakpoints& breakpoints, int line);
