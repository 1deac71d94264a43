/*
 * Runs the sides in turn and prints a table of their medians. After one unrecorded run of each
 * side, every round opens a slot in all series, runs the sides in rotated order and adds the
 * figures of the runs that went well.
 */
#include "WindowSides.h"

#include <cstdio>

bool AlternateWindows(const std::vector<TWindowSide>& sides, int rounds, TWindowSeries& series) {
    for (const TWindowSide& side : sides)
        if (TWindowFigures f = side.Run(); !f.Ok) {
            std::fprintf(stderr, "  %s: %s\n", side.Name, f.Error.c_str());
            return false;
        }
    for (int r = 0; r < rounds; ++r) {
        // All seven series open the round together, so one index means the same round in each. A
        // side that fails below leaves NaN in its slots.
        for (TPairedSeries* s : {&series.FirstPaint, &series.Processor, &series.Settled, &series.Peak, &series.Editable,
                                 &series.Final, &series.LongestPause})
            s->NextRound();
        for (const size_t s : RotatedOrder(sides.size(), static_cast<size_t>(r))) {
            const TWindowFigures f = sides[s].Run();
            if (!f.Ok) {
                std::fprintf(stderr, "  %s: %s\n", sides[s].Name, f.Error.c_str());
                continue;
            }
            series.FirstPaint.Add(s, f.FirstPaintMs);
            series.Processor.Add(s, f.FirstPaintCpuMs);
            series.Settled.Add(s, f.SettledMs);
            series.Peak.Add(s, static_cast<double>(f.SettledPeakKiB));
            // A run without this figure must not enter a zero, which would pull the median down.
            if (f.EditableMs > 0)
                series.Editable.Add(s, f.EditableMs);
            if (f.FinalMs > 0) {
                series.Final.Add(s, f.FinalMs);
                series.LongestPause.Add(s, f.LongestPauseMs);
            }
        }
    }
    return true;
}

void PrintWindowSides(const std::vector<TWindowSide>& sides, const TWindowSeries& series) {
    // The first side decides for the whole table whether the two final columns appear.
    const bool final = series.Final.Count(0) > 0;
    std::printf("  %-34s %12s %14s %12s %12s", "", "first paint", "(processor)", "at rest", "peak RSS");
    std::printf(final ? " %12s %14s\n" : "\n", "final paint", "longest pause");
    for (size_t s = 0; s < sides.size(); ++s) {
        // The widths match the headings: "%9.1f ms" fills 12 columns and "%11.1f ms" fills 14.
        std::printf("  %-34s %9.1f ms %11.1f ms %9.1f ms %8.1f MiB", sides[s].Name, series.FirstPaint.Median(s),
                    series.Processor.Median(s), series.Settled.Median(s), series.Peak.Median(s) / 1024);
        if (final)
            std::printf(" %9.1f ms %11.1f ms", series.Final.Median(s), series.LongestPause.Median(s));
        std::printf("\n");
    }
}
