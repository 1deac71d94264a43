#pragma once
// Programs compared by their main windows (see WindowWatch.h), run alternately with the order rotated each
// round (A B C, B C A, C A B ...) after one warm-up run each, with per side the median time to the first paint,
// the processor time until then, the time to rest and the peak resident memory (and, when the watch has a final
// quiet time, the time to the final paint and the longest pause before it).
#include <functional>
#include <vector>

#include "PairedSeries.h"
#include "WindowWatch.h"

struct TWindowSide {
    const char* Name;
    std::function<TWindowFigures()> Run;
};

struct TWindowSeries {
    explicit TWindowSeries(size_t sides)
        : FirstPaint(sides), Processor(sides), Settled(sides), Peak(sides), Editable(sides), Final(sides),
          LongestPause(sides) {}
    TPairedSeries FirstPaint, Processor, Settled, Peak;
    TPairedSeries Editable;            // of the runs that typed at the first paint
    TPairedSeries Final, LongestPause; // when the watch has a final quiet time
};

// False when a side failed its warm-up run (reported); a side that fails a later run leaves that round out.
bool AlternateWindows(const std::vector<TWindowSide>& sides, int rounds, TWindowSeries& series);
// A table of the sides' medians.
void PrintWindowSides(const std::vector<TWindowSide>& sides, const TWindowSeries& series);
