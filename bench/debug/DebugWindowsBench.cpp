// debug_windows_bench: the debug windows beside gdb alone, at the same stop, alternated A B, B A ... after a
// warm-up round.
//  1. A function with 300 locals and 50 watches: one step, then the Watch, Locals and Memory windows refresh
//     (offscreen), beside "backtrace 1", "info locals" and the 50 "p" written through a bare pipe to a second gdb
//     stopped at the same line. Goal: median ratio <= 1.5.
//     Beside the times: the context switches of this process (all its threads) in each, a figure the load of a
//     shared machine leaves alone: gdb writes its replies a token at a time, and each piece read on its own
//     costs a switch.
//  2. Inspect on int big[1000000], every element listed and those in view read: how long the Inspector holds the
//     event loop (its longest block), beside the same "whatis" and element queries answered by the bare gdb.
//     Goal: <= 100 ms.
// Usage: debug_windows_bench [ROUNDS]   (default 11)
#include "DebugWindows.h"
#include "PairedSeries.h"
#include "RunGDB.h"
#include "TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Voluntary and forced context switches of this process so far.
double Switches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
}

class TQuietHost : public TRunGDBHost {
public:
    void ConsoleInput(const std::string&) override {}
    void ConsoleOutput(const std::string&) override {}
    void ProgramOutput(const std::string&) override {}
    void Stopped() override {}
    void Gone() override {}
};

class TWindowsHost : public TDebugWindowsHost {
public:
    explicit TWindowsHost(TRunGDB& gdb) : gdb(gdb) {}
    TRunGDB* Session() override { return &gdb; }
    void ShowDebugWindow(QWidget*) override {}
    void HideDebugWindow(QWidget*) override {}
    void RefreshDebugWindows() override {}

private:
    TRunGDB& gdb;
};

// gdb over two plain pipes: a command line in, its reply read up to the prompt.
class TBareGdb {
public:
    explicit TBareGdb(const std::string& program) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            execlp("gdb", "gdb", "-q", "-nx", "--interpreter=console", program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGdb = in[1];
        fromGdb = out[0];
        Reply();
    }
    ~TBareGdb() {
        if (pid > 0) {
            Ask("kill");
            close(toGdb);
            close(fromGdb);
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (write(toGdb, line.data(), line.size()) < 0)
            return {};
        return Reply();
    }

private:
    std::string Reply() {
        std::string text;
        char buffer[65536];
        while (text.size() < 6 || text.compare(text.size() - 6, 6, "(gdb) ") != 0) {
            const ssize_t n = read(fromGdb, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

    pid_t pid = -1;
    int toGdb = -1, fromGdb = -1;
};

void Report(const char* what, const TPairedSeries& series, double goal) {
    const double ratio = series.MedianRatio(0, 1);
    std::printf("%s\n  windows: %.4f s   gdb alone: %.4f s   ratio %.2f (goal <= %.1f: %s)\n", what, series.Median(0),
                series.Median(1), ratio, goal, Verdict(ratio, goal));
}

} // namespace

int main(int argc, char** argv) {
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    TTempDir dir;
    // 300 locals that the loop changes, a big array to inspect.
    std::string text = "static int big[1000000];\nint main(void) {\n";
    for (int i = 0; i < 300; ++i)
        text += "    int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    text += "    for (int n = 0; n < 1000000; ++n) {\n        big[n % 1000000] = n;\n";
    for (int i = 0; i < 300; ++i)
        text += "        v" + std::to_string(i) + " += n;\n";
    text += "    }\n    return v0 == 1;\n}\n";
    const int loopLine = 300 + 4; // big[...] = n
    std::ofstream(dir / "many.c") << text;
    const std::string program = dir / "many";
    if (std::system(("gcc -g -O0 -o " + program + " " + std::string(dir / "many.c")).c_str()) != 0)
        return 1;

    TQuietHost quiet;
    TRunGDB gdb(quiet, "gdb", program, "", "", false, 32, 100);
    if (gdb.StartSession() != 1)
        return 1;
    gdb.SetBreakpoint(dir / "many.c", loopLine);
    gdb.Run();
    gdb.JoinWatcher();
    TBareGdb bare(program);
    bare.Ask("break " + std::string(dir / "many.c") + ":" + std::to_string(loopLine));
    bare.Ask("run");

    TWindowsHost host(gdb);
    TLocalsForm locals("LocalsForm", "Locals", nullptr);
    TWatchForm watch("WatchForm", "Watch", nullptr);
    TMemoryForm memory("MemoryForm", "Memory", nullptr);
    TInspectorForm inspector("InspectorForm", "Inspector", nullptr);
    const TDebugForms forms{&locals, &watch, &memory, &inspector};
    for (TDebugForm* form : forms.All())
        form->Attach(&host, forms);
    std::vector<std::string> watches;
    for (int i = 0; i < 50; ++i)
        watches.push_back("v" + std::to_string(i * 6));
    watch.SetWatchList(&watches);
    memory.edit_Address->setText("&v0");
    locals.show();
    watch.show();
    memory.show();
    inspector.show();

    TPairedSeries refresh(2);
    TPairedSeries switches(2);
    TPairedSeries inspect(2);
    for (int round = 0; round <= rounds; ++round) {
        // One step on both, then the same queries.
        gdb.Next();
        gdb.JoinWatcher();
        bare.Ask("next");
        // Each pair in turn, the order rotated each round (A B, B A ...).
        double windows = 0, alone = 0, windowSwitches = 0, bareSwitches = 0, held = 0, bareInspect = 0;
        for (const size_t side : RotatedOrder(2, static_cast<size_t>(round))) {
            const double switched = Switches();
            const auto start = Clock::now();
            if (side == 0) {
                watch.Refresh();
                locals.Refresh();
                memory.Refresh();
                windows = Seconds(start);
                windowSwitches = Switches() - switched;
            } else {
                bare.Ask("backtrace 1");
                bare.Ask("info locals");
                for (const std::string& w : watches)
                    bare.Ask("p " + w);
                bare.Ask("x /184xb &v0");
                alone = Seconds(start);
                bareSwitches = Switches() - switched;
            }
        }
        // The bare gdb reads the rows the Inspector shows (the same array each round, so the same rows).
        for (const size_t side : RotatedOrder(2, static_cast<size_t>(round))) {
            const auto start = Clock::now();
            if (side == 0) {
                inspector.Inspect("big");
                held = Seconds(start);
            } else {
                bare.Ask("whatis big");
                const auto [first, last] = inspector.ListView()->RowsInView();
                for (int i = first; i <= last; ++i)
                    bare.Ask("p big[" + std::to_string(i) + "]");
                bareInspect = Seconds(start);
            }
        }
        if (round == 0)
            continue; // warm-up
        refresh.NextRound();
        refresh.Add(0, windows);
        refresh.Add(1, alone);
        switches.NextRound();
        switches.Add(0, windowSwitches);
        switches.Add(1, bareSwitches);
        inspect.NextRound();
        inspect.Add(0, held);
        inspect.Add(1, bareInspect);
    }
    const int localRows = locals.ListView()->model()->rowCount();
    const int watchRows = watch.ListView()->model()->rowCount();
    const int elementRows = inspector.ListView()->model()->rowCount();
    if (localRows < 300 || watchRows != 50 || elementRows != 1000000) {
        std::fprintf(stderr, "the windows did not fill: %d locals, %d watches, %d elements\n", localRows, watchRows,
                     elementRows);
        return 1;
    }
    Report("Refresh after a step: 300 locals, 50 watches, a memory dump", refresh, 1.5);
    std::printf("  context switches: windows %.0f   gdb alone %.0f\n", switches.Median(0), switches.Median(1));
    const double held = inspect.Median(0) * 1000;
    std::printf("Inspect on int big[1000000]: the event loop held %.1f ms (goal <= 100 ms: %s); bare gdb %.1f ms\n",
                held, held <= 100 ? "met" : "MISSED", inspect.Median(1) * 1000);
    for (TDebugForm* form : forms.All())
        form->Attach(nullptr, {});
    gdb.Stop();
    gdb.JoinWatcher();
    return 0;
}
