// toolrun_bench: `true` started through the user tools' runner (macro expansion, the tool.log line, the kind test,
// the console run's pipes and the captured text) beside `true` started directly with the platform's process layer
// (its input a pipe, its output read), in blocks of 20 runs alternated A B, B A ... after a warm-up pair. Prints each
// side's median time a run and the median of the pairs' ratios, and what each run costs this process whatever the
// machine's load: processor time and context switches (every thread that is woken for a run switches). Goal: ratio
// at most 1.2.
// Usage: toolrun_bench [PAIRS]   (default 21)
#include "PairedSeries.h"
#include "Process.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <sys/resource.h>

namespace {

constexpr int Runs = 20;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// This process's processor seconds and context switches until now (all its threads).
struct TUse {
    double Processor = 0;
    double Switches = 0;
};
TUse Use() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw)};
}

} // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    TTempDir dir;
    TTool tool("true");
    tool.SetProgram("true");
    tool.SetParameters("$(FileName)");
    tool.SetControlOption(TTool::PauseWhenDone, false);
    TToolMacroValues values;
    values.FileName = dir / "a.c";
    values.InstallDir = dir.path.string();

    // A block of runs each way; the seconds it took, negative when a run failed.
    auto viaTools = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Runs; ++i) {
            std::mutex mutex;
            std::condition_variable changed;
            bool done = false;
            TToolRun run(MakeToolRunRequest(tool, values, values.InstallDir, 32), nullptr, [&](TToolRun*) {
                std::lock_guard lock(mutex);
                done = true;
                changed.notify_all();
            });
            run.Start();
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return done; });
            lock.unlock();
            run.Wait();
            if (run.ExitCode() != 0) {
                std::fprintf(stderr, "tool run failed: %d %s\n", run.ExitCode(), run.Error().c_str());
                return -1.0;
            }
        }
        return Seconds(start);
    };
    auto direct = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Runs; ++i) {
            TProcess process;
            TProcessOptions options;
            options.input = TProcessInput::Pipe;
            if (!process.Start({"true", values.FileName}, {}, options) || !process.Wait() || process.ExitCode() != 0) {
                std::fprintf(stderr, "direct run failed\n");
                return -1.0;
            }
        }
        return Seconds(start);
    };

    // Per side: seconds, processor seconds and context switches, each a run.
    TPairedSeries series(2), processor(2), switches(2);
    bool ok = viaTools() > 0 && direct() > 0;
    for (int i = 0; ok && i < pairs; ++i) {
        series.NextRound();
        processor.NextRound();
        switches.NextRound();
        for (const size_t side : RotatedOrder(2, static_cast<size_t>(i))) {
            const TUse before = Use();
            const double seconds = side == 0 ? viaTools() : direct();
            const TUse after = Use();
            ok = ok && seconds > 0;
            series.Add(side, seconds / Runs);
            processor.Add(side, (after.Processor - before.Processor) / Runs);
            switches.Add(side, (after.Switches - before.Switches) / Runs);
        }
    }
    if (!ok)
        return 1;
    const double ratio = series.MedianRatio(0, 1);
    std::printf("true through the tool runner %.2f ms a run, directly %.2f ms; ratio %.2f (median of %zu pairs' ratios "
                "of %d runs each; goal <= 1.2): %s\n",
                series.Median(0) * 1000, series.Median(1) * 1000, ratio, series.Rounds(), Runs, Verdict(ratio, 1.2));
    std::printf("  each run in this process: tool runner %.0f us of processor time and %.1f context switches, directly "
                "%.0f us and %.1f\n",
                processor.Median(0) * 1e6, switches.Median(0), processor.Median(1) * 1e6, switches.Median(1));
    return 0;
}
