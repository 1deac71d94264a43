// qvcheck debug PROGRAM SCRIPT: a debug session through the real front end and the gdb of PATH on PROGRAM,
// driven by SCRIPT's commands, one a line:
//   break FILE LINE [CONDITION] | run | next | step | finish | continue | cursor FILE LINE | locals |
//   eval EXPR | watch EXPR | inspect EXPR [FIRST COUNT] | memory EXPR BYTES | stop | bound MS
// FILE is relative to the script's folder; "bound" sets how long a function of the program that a question calls
// may run (milliseconds). After every stop: "stop FILE LINE" (FILE absolute), or "stop" when the stop has no
// source file; the program's end, also inside a question's call: "exited CODE" (decimal, or the signal's name);
// "stop": "stopped"; "locals": the Locals window's rows, "NAME = VALUE" a line; "eval" and "watch" (which adds once
// and prints the Watch window's rows): "EXPR = VALUE", VALUE " Not Available" when gdb cannot evaluate it;
// "inspect": the Inspector's rows, each structure or array row followed by the rows of inspecting it, two
// blanks further in; with FIRST and COUNT, of an array the COUNT rows from FIRST as they come into view; "memory": the
// first BYTES/8 lines (rounded up) of the Memory window's dump. The program's own output goes to stderr and it reads
// this program's stdin. Exit 0 when the script ran to its end, 1 when the session could not start (the IDE's message on
// stderr), 64 for usage or an unknown line. A signal that ends this program ends gdb and the program with it.
#include "QvCheck.h"

#include "DebugViews.h"
#include "RunGDB.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

struct TScriptLine {
    std::string command;
    std::string file;
    int line = 0;     // or inspect's FIRST
    int count = -1;   // inspect's COUNT; -1: every row
    std::string rest; // condition or expression
};

// gdb's process group while a session runs: a signal that ends this program (a timeout's SIGTERM, Ctrl+C, a closed
// terminal) ends gdb with it at once, and the program with gdb, instead of leaving them to the end of gdb's input,
// which a gdb held up elsewhere does not read.
volatile sig_atomic_t gdbGroup = 0;

void EndWithGdb(int signal) {
    if (gdbGroup > 0)
        ::kill(-gdbGroup, SIGKILL);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Ends gdb's group with this program while it lives.
class TEndWithGdb {
public:
    explicit TEndWithGdb(pid_t gdb) {
        gdbGroup = gdb;
        struct sigaction action = {};
        action.sa_handler = EndWithGdb;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(Ending); ++i) {
            sigaction(Ending[i], nullptr, &kept[i]);
            // A signal ignored from the start (a background job's SIGINT) stays ignored.
            if (kept[i].sa_handler != SIG_IGN)
                sigaction(Ending[i], &action, nullptr);
        }
    }
    ~TEndWithGdb() {
        for (size_t i = 0; i < std::size(Ending); ++i)
            sigaction(Ending[i], &kept[i], nullptr);
        gdbGroup = 0;
    }
    TEndWithGdb(const TEndWithGdb&) = delete;
    TEndWithGdb& operator=(const TEndWithGdb&) = delete;

private:
    static constexpr int Ending[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction kept[std::size(Ending)] = {};
};

// The IDE's messages of a failed start.
const char* const NoSymbolsMessage =
    "No debugging symbols found in EXE. please rebuild the file/project with Debug configuration";

class TDriverHost : public TRunGDBHost {
public:
    void ConsoleInput(const std::string&) override {}
    void ConsoleOutput(const std::string&) override {}
    void ProgramOutput(const std::string& text) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    void Stopped() override { stopped = true; }
    void Gone() override { gone = true; }

    std::atomic<bool> stopped{false};
    std::atomic<bool> gone{false};
};

// Forwards this program's standard input to the debugged program's terminal until told to stop.
class TInputForwarder {
public:
    explicit TInputForwarder(TRunGDB& gdb) : gdb(gdb) {
        if (pipe2(wake, O_CLOEXEC) == 0)
            thread = std::thread([this] { Loop(); });
    }
    ~TInputForwarder() {
        if (thread.joinable()) {
            const char c = 1;
            [[maybe_unused]] ssize_t n = write(wake[1], &c, 1);
            thread.join();
        }
        for (int fd : wake)
            if (fd >= 0)
                close(fd);
    }

private:
    void Loop() {
        char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{0, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                return;
            if (fds[1].revents)
                return;
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0) {
                gdb.WriteProgramInput("\x04"); // end of input for a reader of the terminal
                return;
            }
            gdb.WriteProgramInput(std::string(buffer, static_cast<size_t>(n)));
        }
    }

    TRunGDB& gdb;
    int wake[2] = {-1, -1};
    std::thread thread;
};

bool ParseScript(const std::string& path, std::vector<TScriptLine>& lines) {
    std::ifstream in(path);
    if (!in)
        return false;
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::istringstream words(text);
        TScriptLine line;
        words >> line.command;
        const auto restOf = [&] {
            std::string rest;
            std::getline(words, rest);
            const size_t start = rest.find_first_not_of(' ');
            return start == std::string::npos ? std::string() : rest.substr(start);
        };
        const std::string& c = line.command;
        if (c == "break" || c == "cursor") {
            std::string file;
            if (!(words >> file >> line.line) || line.line < 1)
                return false;
            line.file = (folder / file).lexically_normal().string();
            line.rest = restOf();
            if (c == "cursor" && !line.rest.empty())
                return false;
        } else if (c == "eval" || c == "watch") {
            line.rest = restOf();
            if (line.rest.empty())
                return false;
        } else if (c == "inspect") {
            line.rest = restOf();
            if (line.rest.empty())
                return false;
            // Two numbers at the end: FIRST and COUNT.
            static const std::regex range(R"((.*\S)\s+(\d+)\s+(\d+))");
            std::smatch parts;
            if (std::regex_match(line.rest, parts, range)) {
                line.line = std::stoi(parts[2]);
                line.count = std::stoi(parts[3]);
                line.rest = parts[1];
            }
        } else if (c == "bound") {
            if (!(words >> line.line) || line.line < 1 || !restOf().empty())
                return false;
        } else if (c == "memory") {
            std::string rest = restOf();
            const size_t blank = rest.rfind(' ');
            if (blank == std::string::npos)
                return false;
            line.rest = rest.substr(0, blank);
            line.line = std::atoi(rest.c_str() + blank + 1);
            if (line.rest.empty() || line.line < 1)
                return false;
        } else if (c == "run" || c == "next" || c == "step" || c == "finish" || c == "continue" || c == "locals" ||
                   c == "stop") {
            if (!restOf().empty())
                return false;
        } else {
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

std::string ShownValue(TRunGDB& gdb, const std::string& expression) {
    std::string value;
    if (gdb.Evaluate(expression, value))
        return DebugViews::ShownValue(value);
    return " Not Available";
}

void PrintRows(const TValueRows& rows) {
    for (const TValueRow& row : rows.Rows)
        std::printf("%s = %s\n", row.Name.c_str(), row.Value.c_str());
}

// The Inspector's rows of expression (of an array count rows from first as they come into view; -1: all), and
// under each structure or array the rows of inspecting it.
void PrintInspected(TRunGDB& gdb, const std::string& expression, int depth, long first = 0, long count = -1) {
    TInspectorModel inspector;
    inspector.Inspect(gdb, expression);
    const long end = count < 0 ? inspector.RowCount() : std::min(inspector.RowCount(), first + count);
    inspector.ReadElements(gdb, first, end - 1);
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    for (long i = first; i < end; ++i) {
        const TValueRow row = inspector.Row(i);
        std::printf("%s%s = %s\n", indent.c_str(), row.Name.c_str(), row.Value.c_str());
        const std::string full = DebugViews::MemberName(expression, row.Name);
        if (depth < 8 && InspectOrChange(gdb, full, row.Value) == TInspectAction::Inspect)
            PrintInspected(gdb, full, depth + 1);
    }
}

int CheckDebug(const std::vector<std::string>& args) {
    std::vector<TScriptLine> script;
    if (args.size() != 2 || !ParseScript(args[1], script)) {
        std::fprintf(stderr, "usage: qvcheck debug PROGRAM SCRIPT\n");
        return 64;
    }
    TDriverHost host;
    // A reply ends at gdb's prompt; the capture delay only bounds a silence part-way through a reply, and a busy
    // machine can hold gdb up there for longer than the IDE's preset of 100 ms.
    TRunGDB gdb(host, "gdb", args[0], "", "", false, 32, 3000);
    const int started = gdb.StartSession();
    const TEndWithGdb endWithGdb(gdb.Pid());
    if (started != 1) {
        std::string lower = gdb.ErrorText;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("no debugging symbols found") != std::string::npos)
            std::fprintf(stderr, "%s\n", NoSymbolsMessage);
        else if (started < 0)
            std::fprintf(stderr, "%s %s\n", gdb.ErrorText.c_str(), gdb.StartError().c_str());
        else
            std::fprintf(stderr, "%s\n", gdb.ErrorText.c_str());
        return 1;
    }
    TInputForwarder forwarder(gdb);
    std::vector<std::string> watches;
    TLocalsModel locals;
    TWatchModel watch;
    watch.SetWatchList(&watches);
    bool exited = false;
    // The program's end, once.
    const auto reportEnd = [&] {
        if (!exited &&
            (gdb.GetState() == dsFinished || ((host.gone || gdb.GetState() == dsGone) && !gdb.ExitReport.empty()))) {
            exited = true;
            std::printf("exited %s\n", gdb.ExitReport.c_str());
        }
    };
    const auto report = [&] {
        gdb.JoinWatcher();
        if (host.stopped.exchange(false)) {
            if (gdb.StopFileName.empty())
                std::printf("stop\n");
            else
                std::printf("stop %s %d\n", gdb.StopFileName.c_str(), gdb.StopLine);
        } else {
            reportEnd();
        }
        std::fflush(stdout);
    };
    for (const TScriptLine& line : script) {
        const std::string& c = line.command;
        if (c == "break") {
            const int number = gdb.SetBreakpoint(line.file, line.line);
            if (number > 0 && !line.rest.empty())
                gdb.SetCondition(std::to_string(number), line.rest);
        } else if (c == "run" || c == "next" || c == "step" || c == "finish" || c == "continue") {
            if (c == "run")
                gdb.Run();
            else if (c == "next")
                gdb.Next();
            else if (c == "step")
                gdb.Step();
            else if (c == "finish")
                gdb.Finish();
            else
                gdb.Continue();
            report();
        } else if (c == "cursor") {
            gdb.RunToLine(line.file, line.line);
            report();
        } else if (c == "locals") {
            locals.Refresh(gdb);
            PrintRows(locals.List);
        } else if (c == "eval") {
            std::printf("%s = %s\n", line.rest.c_str(), ShownValue(gdb, line.rest).c_str());
        } else if (c == "watch") {
            watch.AddWatch(line.rest);
            watch.Refresh(gdb);
            PrintRows(watch.List);
        } else if (c == "inspect") {
            PrintInspected(gdb, line.rest, 0, line.count < 0 ? 0 : line.line, line.count);
        } else if (c == "memory") {
            std::string address = line.rest, reply;
            if (gdb.ExamineMemory(address, reply)) {
                const std::vector<std::string> dump = DebugViews::DumpLines(reply, address);
                const size_t count = std::min(dump.size(), static_cast<size_t>((line.line + 7) / 8));
                for (size_t i = 0; i < count; ++i)
                    std::printf("%s\n", dump[i].c_str());
            }
        } else if (c == "stop") {
            gdb.Stop();
            gdb.JoinWatcher();
            std::printf("stopped\n");
            exited = true; // the session's end is that line
        } else if (c == "bound") {
            gdb.CallBoundMs = line.line;
        }
        // A question's call may have ended the program.
        reportEnd();
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

QV_CHECK_COMMAND("debug", "PROGRAM SCRIPT", CheckDebug);
