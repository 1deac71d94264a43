#include "WindowSides.h"

#include <cstdio>

bool AlternateWindows(const std::vector<TWindowSide>& sides, int rounds, TWindowSeries& series) {
    for (const TWindowSide& side : sides)
        if (TWindowFigures f = side.Run(); !f.Ok) {
            std::fprintf(stderr, "  %s: %s\n", side.Name, f.Error.c_str());
            return false;
        }
    for (int r = 0; r < rounds; ++r) {
        for (TPairedSeries* s :
             {&series.FirstPaint, &series.Processor, &series.Settled, &series.Peak, &series.Editable})
            s->NextRound();
        // Each round starts one side later (A B C, B C A, C A B ...): a side that always follows the same one
        // inherits its after-effects (caches, the display server's state), which biased a slot by about 5%.
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t s = (r + k) % sides.size();
            const TWindowFigures f = sides[s].Run();
            if (!f.Ok) {
                std::fprintf(stderr, "  %s: %s\n", sides[s].Name, f.Error.c_str());
                continue;
            }
            series.FirstPaint.Add(s, f.FirstPaintMs);
            series.Processor.Add(s, f.FirstPaintCpuMs);
            series.Settled.Add(s, f.SettledMs);
            series.Peak.Add(s, static_cast<double>(f.SettledPeakKiB));
            if (f.EditableMs > 0)
                series.Editable.Add(s, f.EditableMs);
        }
    }
    return true;
}

void PrintWindowSides(const std::vector<TWindowSide>& sides, const TWindowSeries& series) {
    std::printf("  %-34s %12s %14s %12s %12s\n", "", "first paint", "(processor)", "at rest", "peak RSS");
    for (size_t s = 0; s < sides.size(); ++s)
        std::printf("  %-34s %9.1f ms %11.1f ms %9.1f ms %8.1f MiB\n", sides[s].Name, series.FirstPaint.Median(s),
                    series.Processor.Median(s), series.Settled.Median(s), series.Peak.Median(s) / 1024);
}
