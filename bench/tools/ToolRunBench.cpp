// toolrun_bench: `true` started 100 times through the user tools' runner (macro expansion, the tool.log line, the
// kind test, the console run's pipes and the captured text) and 100 times directly with the platform's process
// layer, in rounds. Prints the best time of each and their ratio. Goal: ratio at most 1.2.
#include "Process.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

constexpr int Runs = 100;
constexpr int Rounds = 5;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main() {
    TTempDir dir;
    TTool tool("true");
    tool.SetProgram("true");
    tool.SetParameters("$(FileName)");
    tool.SetControlOption(TTool::PauseWhenDone, false);
    TToolMacroValues values;
    values.FileName = dir / "a.c";
    values.InstallDir = dir.path.string();

    // The best of several rounds of each, so that the load of a shared machine weighs less.
    double viaTools = 1e9, direct = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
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
                return 1;
            }
        }
        viaTools = std::min(viaTools, Seconds(start));

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < Runs; ++i) {
            TProcess process;
            TProcessOptions options;
            options.input = TProcessInput::Pipe;
            if (!process.Start({"true", values.FileName}, {}, options) || !process.Wait() || process.ExitCode() != 0) {
                std::fprintf(stderr, "direct run failed\n");
                return 1;
            }
        }
        direct = std::min(direct, Seconds(start));
    }
    std::printf("%d runs of true: tool runner %.3f s, direct %.3f s, ratio %.2f (goal <= 1.2)\n", Runs, viaTools,
                direct, viaTools / direct);
    return 0;
}
