// debug_bench: the debugger's front end beside gdb alone, after one warm-up round, the order rotated each round
// (A B C, B C A ...).
//  1. 200 "next" through a loop whose body spans lines (gdb single-steps a loop of one line), through
//     "qvcheck debug" beside "gdb -batch -x" on the same commands, each a whole process. Goal: median ratio <= 1.1.
//     Beside them gdb_pipe_driver: the floor of any front end that waits for each reply (one thread writes a
//     line and reads its reply to the prompt), which shows how much of the ratio is the round trip itself.
//  2. A generated program of 50 files, from gdb's start to the stop at the first breakpoint shown: through the
//     front end in this process (gdb's start, the set-up, loading, the breakpoint, run, until the watcher has
//     reported the stop) beside "gdb -batch" breaking there, until it has printed the stop (the command after "run"
//     prints the time; gdb's own ending after it is left out, as the front end's is). Goal: median ratio <= 1.2.
// Usage: debug_bench [ROUNDS]   (default 11)
#include "PairedSeries.h"
#include "Process.h"
#include "RunGDB.h"
#include "TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The clock that gdb's Python reads as time.monotonic().
double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Runs a program to its end; the seconds it took, NaN when it failed.
double Timed(const std::vector<std::string>& argv, const std::string& folder) {
    const auto start = Clock::now();
    const TRunCapturedResult result = RunCaptured(argv, folder, 120000);
    if (!result.started || result.exitCode != 0) {
        std::fprintf(stderr, "%s failed (%d): %s%s\n", argv[0].c_str(), result.exitCode, result.error.c_str(),
                     result.output.substr(0, 400).c_str());
        return std::nan("");
    }
    return Seconds(start);
}

class TQuietHost : public TRunGDBHost {
public:
    void ConsoleInput(const std::string&) override {}
    void ConsoleOutput(const std::string&) override {}
    void ProgramOutput(const std::string&) override {}
    void Stopped() override { stopped = true; }
    void Gone() override {}
    bool stopped = false;
};

void Report(const char* what, const TPairedSeries& series, double goal) {
    const double ratio = series.MedianRatio(0, 1);
    std::printf("%s\n  front end: %.3f s   gdb alone: %.3f s   ratio %.2f (goal <= %.1f: %s)\n", what, series.Median(0),
                series.Median(1), ratio, goal, Verdict(ratio, goal));
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    TTempDir dir;

    // 1. Stepping.
    Write(dir / "loop.c", "int main(void) {\n"
                          "    volatile int s = 0;\n"
                          "    int i;\n"
                          "    for (i = 0; i < 1000; i++) {\n"
                          "        s += i;\n"
                          "        s ^= 1;\n"
                          "    }\n"
                          "    return 0;\n"
                          "}\n");
    if (std::system(("gcc -g -O0 -o " + (dir / "loop") + " " + (dir / "loop.c")).c_str()) != 0)
        return 1;
    std::string script = "break loop.c 5\nrun\n", gdbScript = "break \"" + (dir / "loop.c") + "\":5\nrun\n";
    for (int i = 0; i < 200; ++i) {
        script += "next\n";
        gdbScript += "next\n";
    }
    Write(dir / "steps.script", script);
    Write(dir / "steps.gdb", gdbScript);
    // Sides: the front end, gdb alone, the pipe driver.
    const std::vector<std::vector<std::string>> stepSides{
        {QV_QVCHECK, "debug", dir / "loop", dir / "steps.script"},
        {"gdb", "-nx", "-batch", "-x", dir / "steps.gdb", dir / "loop"},
        {QV_GDB_PIPE_DRIVER, dir / "loop", dir / "steps.gdb"},
    };
    TPairedSeries steps(stepSides.size());
    // Round -1 warms up.
    for (int round = -1; round < rounds; ++round) {
        if (round >= 0)
            steps.NextRound();
        for (const size_t side : RotatedOrder(stepSides.size(), static_cast<size_t>(round + 1))) {
            const double seconds = Timed(stepSides[side], dir / "");
            if (round >= 0)
                steps.Add(side, seconds);
        }
    }
    Report("200 steps through a loop", steps, 1.1);
    std::printf("  one-thread pipe driver: %.3f s   ratio %.2f to gdb alone; the front end %.2f to it\n",
                steps.Median(2), steps.MedianRatio(2, 1), steps.MedianRatio(0, 2));

    // 2. Start to the first breakpoint in a program of 50 files.
    std::string mainText = "#include <stdio.h>\n";
    std::string build = "gcc -g -O0 -o " + (dir / "big");
    for (int i = 0; i < 50; ++i) {
        const std::string name = "part" + std::to_string(i) + ".c";
        std::string text = "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n";
        for (int f = 0; f < 20; ++f)
            text += "int part" + std::to_string(i) + "_" + std::to_string(f) +
                    "(int x) {\n    int y = x * 3;\n    if (y > 10)\n        y -= 7;\n    return y + " +
                    std::to_string(f) + ";\n}\n";
        Write(dir / name, text);
        mainText += "int part" + std::to_string(i) + "_0(int);\n";
        build += " " + (dir / name);
    }
    mainText += "int main(void) {\n    int total = 0;\n";
    for (int i = 0; i < 50; ++i)
        mainText += "    total += part" + std::to_string(i) + "_0(" + std::to_string(i) + ");\n";
    mainText += "    printf(\"%d\\n\", total);\n    return 0;\n}\n";
    Write(dir / "main.c", mainText);
    const int breakLine = 3 + 50 + 2; // the first call
    if (std::system((build + " " + (dir / "main.c")).c_str()) != 0)
        return 1;
    // The front end: from the session's start (gdb started) until the watcher has reported the stop.
    auto frontEnd = [&] {
        const double begin = MonotonicSeconds();
        TQuietHost host;
        TRunGDB gdb(host, "gdb", dir / "big", "", "", false, 32, 100);
        if (gdb.StartSession() != 1 || gdb.SetBreakpoint(dir / "main.c", breakLine) <= 0)
            return std::nan("");
        gdb.Run();
        gdb.JoinWatcher();
        return host.stopped && gdb.StopLine == breakLine ? MonotonicSeconds() - begin : std::nan("");
    };
    // gdb alone: from its start until it has shown the stop, when its next command prints the monotonic clock.
    auto gdbAlone = [&] {
        const double begin = MonotonicSeconds();
        const TRunCapturedResult result = RunCaptured(
            {"gdb", "-nx", "-batch", "-ex", "break \"" + (dir / "main.c") + "\":" + std::to_string(breakLine), "-ex",
             "run", "-ex", "python import time; print('stopped at %.6f' % time.monotonic())", dir / "big"},
            dir / "", 120000);
        const size_t at = result.output.find("stopped at ");
        if (!result.started || result.exitCode != 0 || at == std::string::npos) {
            std::fprintf(stderr, "gdb did not say when it stopped (it needs its Python): %s\n",
                         result.output.substr(0, 400).c_str());
            return std::nan("");
        }
        return std::strtod(result.output.c_str() + at + 11, nullptr) - begin;
    };
    TPairedSeries start(2);
    for (int round = -1; round < rounds; ++round) {
        if (round >= 0)
            start.NextRound();
        for (const size_t side : RotatedOrder(2, static_cast<size_t>(round + 1))) {
            const double seconds = side == 0 ? frontEnd() : gdbAlone();
            if (round >= 0)
                start.Add(side, seconds);
        }
    }
    Report("From gdb's start to the stop at the first breakpoint shown, 50 files", start, 1.2);
    return 0;
}
