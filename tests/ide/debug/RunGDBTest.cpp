// The gdb front end against the real gdb of PATH on small programs compiled here with gcc -g.
#include "RunGDB.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DebugViews.h"
#include "Eventually.h"
#include "Process.h"
#include "TempDir.h"

namespace {

class TRecordingHost : public TRunGDBHost {
public:
    void ConsoleInput(const std::string& line) override {
        std::lock_guard lock(mutex);
        inputs.push_back(line);
    }
    void ConsoleOutput(const std::string& text) override {
        std::lock_guard lock(mutex);
        console += text;
    }
    void ProgramOutput(const std::string& text) override {
        std::lock_guard lock(mutex);
        program += text;
        changed.notify_all();
    }
    void Stopped() override {
        std::lock_guard lock(mutex);
        ++stops;
        stopThreads.insert(gettid());
        changed.notify_all();
    }
    void Gone() override {
        std::lock_guard lock(mutex);
        ++gone;
        changed.notify_all();
    }
    // Waits at most the time for the condition; true when it held.
    template <class F> bool WaitFor(F condition, int ms = 10000) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), condition);
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> inputs;
    std::string console, program;
    int stops = 0, gone = 0;
    std::set<pid_t> stopThreads; // the threads that reported stops
};

class RunGDBTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TTempDir;
        const struct {
            const char *name, *source, *flags;
        } programs[] = {
            {"loop", "loop", ""},
            {"reader", "reader", ""},
            {"deep", "deep", ""},
            {"calls", "calls", ""},
            {"children", "children", ""},
            {"threads", "threads", "-pthread"},
            {"threads-gone", "threads", "-pthread -DLEADER_EXITS"},
            {"racers", "racers", "-pthread"},
            {"sleeper", "sleeper", "-pthread"},
            {"sleeper-gone", "sleeper", "-pthread -DLEADER_EXITS"},
        };
        for (const auto& program : programs) {
            const std::string command = std::string("gcc -g ") + program.flags + " -o " + (*folder / program.name) +
                                        " " + QV_FIXTURES_DIR + "/debug/" + program.source + ".c";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        const std::string strip =
            "cp " + (*folder / "loop") + " " + (*folder / "stripped") + " && strip " + (*folder / "stripped");
        ASSERT_EQ(std::system(strip.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static TTempDir* folder;
};
TTempDir* RunGDBTest::folder = nullptr;

// Processes of ours that run the program (their executable is that file); asleep: only those that sleep.
std::vector<pid_t> ProcessesOf(const std::string& program, bool asleep = false) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::error_code linkError;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
        if (linkError || exe != program)
            continue;
        // The state follows the name in parentheses: "PID (NAME) S ...".
        const std::string line = ReadAllBytes(entry.path() / "stat");
        const size_t close = line.rfind(") ");
        if (!asleep || (close != std::string::npos && line.compare(close + 2, 1, "S") == 0))
            found.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return found;
}

int ProcessesRunning(const std::string& program, bool asleep = false) {
    return static_cast<int>(ProcessesOf(program, asleep).size());
}

// Waits until the program runs (or until none runs); whether one runs. A running one counts once it
// sleeps: until then gdb may still be starting it, and a program whose gdb dies then is left running.
bool WaitForProcesses(const std::string& program, bool running) {
    Eventually([&] { return (ProcessesRunning(program, running) > 0) == running; });
    return ProcessesRunning(program) > 0;
}

const std::string LoopSource = QV_FIXTURES_DIR "/debug/loop.c";
const std::string CallsSource = QV_FIXTURES_DIR "/debug/calls.c";
const std::string ChildrenSource = QV_FIXTURES_DIR "/debug/children.c";
const std::string ThreadsSource = QV_FIXTURES_DIR "/debug/threads.c";
const std::string RacersSource = QV_FIXTURES_DIR "/debug/racers.c";
const std::string SleeperSource = QV_FIXTURES_DIR "/debug/sleeper.c";
constexpr int SleeperMain = 35;  // main's line after n = 1, beside the sleeping thread
constexpr int SleeperAlone = 22; // the sleeping thread's first line, once the first thread has ended
constexpr int RacersPass = 56;   // the line the workers pass
constexpr int RacersMeet = 23;   // the first line of the thread spawn() makes
constexpr int RacersSleep = 68;  // the main thread's sleep

size_t ThreadsRunning() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

TEST_F(RunGDBTest, BreakRunStepAndEnd) {
    TRecordingHost host;
    const size_t threads = ThreadsRunning();
    {
        TRunGDB gdb(host, "gdb", *folder / "loop", "", "", false, 32, 3000);
        ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
        EXPECT_EQ(gdb.SetBreakpoint(LoopSource, 11), 1);
        EXPECT_EQ(gdb.SetBreakpoint(QV_FIXTURES_DIR "/debug/nosuch.c", 3), 0);
        EXPECT_EQ(gdb.CheckSourceLine(LoopSource, 11), 1);
        EXPECT_EQ(gdb.CheckSourceLine(LoopSource, 1), 0);
        EXPECT_EQ(gdb.CheckSourceLine(QV_FIXTURES_DIR "/debug/nosuch.c", 1), -1);
        std::string function;
        EXPECT_EQ(gdb.GetCurrentFunction(function), 0); // not running yet

        gdb.Run();
        gdb.JoinWatcher();
        EXPECT_EQ(host.stops, 1);
        // The session's own threads: the program's terminal reader and the watcher, which reads gdb's output
        // itself, with no thread between gdb and it.
        EXPECT_EQ(ThreadsRunning(), threads + 2);
        EXPECT_EQ(gdb.GetState(), dsStopped);
        EXPECT_EQ(gdb.StopFileName, LoopSource);
        EXPECT_EQ(gdb.StopLine, 11);
        EXPECT_EQ(gdb.GetCurrentFunction(function), 1);
        EXPECT_EQ(function, " main () ");
        std::string value;
        EXPECT_EQ(gdb.Evaluate("p", value), 1);
        EXPECT_EQ(value, "= {x = 1, y = 2}");
        std::string type;
        EXPECT_EQ(gdb.WhatIs("p", type), 1);
        EXPECT_EQ(type, "struct P");

        // A condition cut at its line break never becomes a second command.
        gdb.SetCondition("1", "i == 2\nkill");
        gdb.SetVariable("t", "40");
        gdb.Continue();
        gdb.JoinWatcher();
        EXPECT_EQ(host.stops, 2);
        EXPECT_EQ(gdb.Evaluate("i", value), 1);
        EXPECT_EQ(value, "= 2");
        EXPECT_EQ(gdb.Evaluate("t", value), 1);
        EXPECT_EQ(value, "= 41");

        gdb.Step();
        gdb.JoinWatcher();
        EXPECT_EQ(gdb.StopLine, 4); // into add
        gdb.Finish();
        gdb.JoinWatcher();
        EXPECT_EQ(gdb.StopLine, 11);

        gdb.Continue();
        gdb.JoinWatcher();
        ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
        EXPECT_EQ(gdb.ExitReport, "43");
        EXPECT_NE(host.console.find("exited with code 053"), std::string::npos);
        // The console shows gdb's usual prompt, never the session's own.
        EXPECT_NE(host.console.find("(gdb) "), std::string::npos);
        EXPECT_EQ(host.console.find('\x1f'), std::string::npos);
        // A query on a session that has gone fails at once.
        EXPECT_EQ(gdb.Evaluate("i", value), 0);
        gdb.Stop();
    }
    EXPECT_EQ(host.gone, 1);
    EXPECT_EQ(host.stops, 4);
    EXPECT_EQ(ThreadsRunning(), threads);
    // One watcher thread serves the whole session.
    EXPECT_EQ(host.stopThreads.size(), 1u);
}

// The queries of one refresh go out together: each answer lands on its own query, a failing one in the middle
// included, and the session answers single queries as before afterwards.
TEST_F(RunGDBTest, QueriesAskedTogetherKeepTheirOrder) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "loop", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
    ASSERT_EQ(gdb.SetBreakpoint(LoopSource, 11), 1);
    std::vector<TDebugQuery> early{TDebugQuery::Make(TDebugQuery::Evaluate, "t")};
    gdb.AskAll(early);
    EXPECT_EQ(early[0].Result, 0); // no program yet
    gdb.Run();
    gdb.JoinWatcher();
    ASSERT_EQ(gdb.GetState(), dsStopped);

    std::vector<TDebugQuery> queries{
        TDebugQuery::Make(TDebugQuery::CurrentFunction),
        TDebugQuery::Make(TDebugQuery::Evaluate, "p"),
        TDebugQuery::Make(TDebugQuery::Evaluate, "nosuch"),
        TDebugQuery::Make(TDebugQuery::WhatIs, "p"),
        TDebugQuery::Make(TDebugQuery::Evaluate, "p.y\nkill"), // a line break never makes a second command
        TDebugQuery::Make(TDebugQuery::InfoLocals),
        TDebugQuery::Make(TDebugQuery::ExamineMemory, "&p"),
        TDebugQuery::Make(TDebugQuery::Evaluate, "t"),
    };
    gdb.AskAll(queries);
    std::vector<std::string> answers;
    for (const TDebugQuery& query : queries)
        answers.push_back(std::to_string(query.Result) + " " + query.Answer.substr(0, query.Answer.find('\n')));
    EXPECT_EQ(answers, (std::vector<std::string>{"1  main () ", "1 = {x = 1, y = 2}", "0 ", "1 struct P", "1 = 2",
                                                 "1 p = {x = 1, y = 2}", "1 " + answers[6].substr(2), "1 = 0"}));
    EXPECT_NE(queries[6].Answer.find(":\t0x01\t0x00\t0x00\t0x00\t0x02"), std::string::npos) << queries[6].Answer;

    std::string value;
    EXPECT_EQ(gdb.Evaluate("i", value), 1);
    EXPECT_EQ(value, "= 0");
    gdb.Stop();
    gdb.JoinWatcher();
}

// A breakpoint is set, its line checked and the program stops there whatever the folder of its source is called:
// gdb's linespec takes no escapes and cannot quote a quote.
TEST_F(RunGDBTest, BreakpointsInFoldersOfAnyName) {
    const struct {
        std::string folder, file;
    } cases[] = {
        {"Bob's", "loop.c"},    {"say\"hi", "loop.c"},   {"a b", "loop.c"}, {"d$x", "loop.c"},
        {"back\\sl", "loop.c"}, {"it's,x if", "loop.c"}, {"q'a", "it's.c"}, {"plain", "it\"s.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + "/" + c.file);
        TTempDir own;
        const std::filesystem::path folder = std::filesystem::path(own / c.folder) / "src";
        std::filesystem::create_directories(folder);
        // The program itself lies in a plain folder: gdb starts it through a shell, which would take a backslash
        // in its path as an escape.
        const std::string source = (folder / c.file).string(), program = own / "loop";
        std::filesystem::copy_file(LoopSource, source);
        ASSERT_EQ(RunCaptured({"gcc", "-g", "-o", program, source}, folder.string()).exitCode, 0);
        TRecordingHost host;
        TRunGDB gdb(host, "gdb", program, "", "", false, 32, 3000);
        ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
        EXPECT_EQ(gdb.CheckSourceLine(source, 11), 1);
        std::set<int> lines;
        EXPECT_EQ(gdb.CodeLines(source, lines), 1);
        EXPECT_EQ(lines.count(11), 1u);
        EXPECT_GT(gdb.SetBreakpoint(source, 11), 0);
        gdb.Run();
        gdb.JoinWatcher();
        EXPECT_EQ(host.stops, 1);
        EXPECT_EQ(gdb.StopFileName, source);
        EXPECT_EQ(gdb.StopLine, 11);
    }
}

// The line table in one question gives the same lines as asking line by line.
TEST_F(RunGDBTest, CodeLinesMatchTheLineByLineChecks) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "loop", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    std::set<int> table, byLine;
    ASSERT_EQ(gdb.CodeLines(LoopSource, table), 1);
    for (int line = 1; line <= 16; ++line)
        if (gdb.CheckSourceLine(LoopSource, line) == 1)
            byLine.insert(line);
    EXPECT_EQ(table, byLine);
    EXPECT_FALSE(table.empty());
    std::set<int> none;
    EXPECT_EQ(gdb.CodeLines(QV_FIXTURES_DIR "/debug/nosuch.c", none), -1);
}

// A query waits for gdb's answer however long gdb takes to begin it: the Locals of the first stop are filled
// when gdb's first look at the program's symbols takes seconds.
TEST_F(RunGDBTest, LocalsWaitForALateFirstAnswer) {
    struct TRefreshingHost : TRecordingHost {
        void Stopped() override {
            locals.Refresh(*gdb);
            TRecordingHost::Stopped();
        }
        TRunGDB* gdb = nullptr;
        TLocalsModel locals;
    } host;
    TRunGDB gdb(host, "sh " QV_FIXTURES_DIR "/debug/late-gdb.sh 2", *folder / "loop", "", "", false, 32, 100);
    host.gdb = &gdb;
    ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
    ASSERT_EQ(gdb.SetBreakpoint(LoopSource, 11), 1);
    gdb.Run();
    gdb.JoinWatcher();
    ASSERT_EQ(host.stops, 1);
    std::vector<std::string> rows;
    for (const TValueRow& row : host.locals.List.Rows)
        rows.push_back(row.Name + " = " + row.Value);
    EXPECT_EQ(rows, (std::vector<std::string>{"p = {x = 1, y = 2}", "i = 0", "t = 0"}));
}

// gdb's output counted as it arrives.
class TCountingGDB : public TRunGDB {
public:
    using TRunGDB::TRunGDB;
    // The reading ends before the count goes.
    ~TCountingGDB() override { Terminate(); }
    std::atomic<size_t> Bytes{0};

protected:
    void OutputArrived(std::string_view piece) override {
        Bytes += piece.size();
        TRunGDB::OutputArrived(piece);
    }
};

// A stop at the bottom of a runaway recursion (some hundred thousand frames) fills Locals from the innermost frame
// alone: gdb prints as little for it as for a stop in main.
TEST_F(RunGDBTest, ADeepStackCostsTheLocalsNoMore) {
    TRecordingHost host;
    TCountingGDB gdb(host, "gdb", *folder / "deep", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
    gdb.Run();
    gdb.JoinWatcher();
    ASSERT_EQ(host.stops, 1);
    EXPECT_EQ(gdb.StopFileName, QV_FIXTURES_DIR "/debug/deep.c");
    const size_t before = gdb.Bytes;
    TLocalsModel locals;
    locals.Refresh(gdb);
    locals.Refresh(gdb);
    // The whole stack would be megabytes; the innermost frame and its one local take a few hundred bytes.
    EXPECT_LT(gdb.Bytes - before, 4096u);
    EXPECT_NE(locals.Context.find(" in depth ("), std::string::npos) << locals.Context;
    ASSERT_EQ(locals.List.Rows.size(), 1u);
    EXPECT_EQ(locals.List.Rows[0].Name, "pad");
    // The stop stays answerable: gdb continues into the program's end by the signal.
    gdb.Continue();
    gdb.JoinWatcher();
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
    EXPECT_EQ(gdb.ExitReport, "SIGSEGV");
}

// A query that gdb never answers is ended by Stop from another thread.
TEST_F(RunGDBTest, StopEndsAQueryGdbNeverAnswers) {
    TRecordingHost host;
    TRunGDB gdb(host, "sh " QV_FIXTURES_DIR "/debug/late-gdb.sh 3600", *folder / "loop", "", "", false, 32, 100);
    ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
    ASSERT_EQ(gdb.SetBreakpoint(LoopSource, 11), 1);
    gdb.Run();
    gdb.JoinWatcher();
    std::thread stopper([&] {
        // Once the query waits for its answer.
        Eventually([&] { return gdb.IsBusy(); });
        gdb.Stop();
    });
    std::string text;
    EXPECT_FALSE(gdb.InfoLocals(text));
    stopper.join();
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
}

// Where a session stops first: on calls.c in main at line 35 (n = 1).
struct TStopAt {
    std::string Source = CallsSource;
    int Line = 35;
};

// A session stopped at its first place, with the call bound and the capture delay given.
class TCallsSession {
public:
    TCallsSession(TRecordingHost& host, const std::string& program, int boundMs, std::vector<int> breakpoints = {},
                  const TStopAt& at = {}, int captureDelayMs = 3000)
        : gdb(host, "gdb", program, "", "", false, 32, captureDelayMs) {
        gdb.CallBoundMs = boundMs;
        EXPECT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
        for (int line : breakpoints)
            EXPECT_GT(gdb.SetBreakpoint(at.Source, line), 0);
        EXPECT_GT(gdb.SetBreakpoint(at.Source, at.Line), 0);
        gdb.Run();
        gdb.JoinWatcher();
        EXPECT_EQ(gdb.StopLine, at.Line);
    }
    // Each query's result and the first line of its answer.
    std::vector<std::string> Ask(std::vector<TDebugQuery> queries) {
        gdb.AskAll(queries);
        std::vector<std::string> answers;
        for (const TDebugQuery& query : queries)
            answers.push_back(std::to_string(query.Result) + " " + query.Answer.substr(0, query.Answer.find('\n')));
        return answers;
    }
    void Next(int line) {
        gdb.Next();
        gdb.JoinWatcher();
        EXPECT_EQ(gdb.StopLine, line);
    }
    TRunGDB gdb;
};

TDebugQuery Evaluate(const std::string& expression) {
    return TDebugQuery::Make(TDebugQuery::Evaluate, expression);
}

// A call that never returns (also one deaf to SIGINT) is interrupted at the bound and gdb unwinds it: the query
// has no answer, the others of its batch do, the program stands where it stood and steps on. The wait serves the
// host, and the session answers nothing else meanwhile.
TEST_F(RunGDBTest, ACallThatNeverReturnsIsGivenUp) {
    struct TServingHost : TRecordingHost {
        void Waiting() override {
            ++waits;
            std::string value;
            refused = refused && gdb->Evaluate("n", value) == 0 && gdb->SetBreakpoint(CallsSource, 36) == 0;
            gdb->Next(); // refused: nothing is written to gdb while it owes an answer
        }
        TRunGDB* gdb = nullptr;
        int waits = 0;
        bool refused = true;
    } host;
    TCallsSession session(host, *folder / "calls", 300);
    host.gdb = &session.gdb;
    EXPECT_EQ(session.Ask({Evaluate("spin()"), Evaluate("n"), TDebugQuery::Make(TDebugQuery::CurrentFunction)}),
              (std::vector<std::string>{"0 ", "1 = 1", "1  main () "}));
    EXPECT_GT(host.waits, 0);
    EXPECT_TRUE(host.refused);
    EXPECT_EQ(session.Ask({Evaluate("deaf()"), Evaluate("n + 1")}), (std::vector<std::string>{"0 ", "1 = 2"}));
    EXPECT_EQ(host.stops, 1);
    session.Next(36);
    EXPECT_EQ(session.Ask({Evaluate("n")}), (std::vector<std::string>{"1 = 2"}));
}

// Stop while a call runs (the user's Debug > Stop, served by the wait) ends the session: no gdb and no program
// is left.
TEST_F(RunGDBTest, StopDuringACallEndsTheSession) {
    struct TStoppingHost : TRecordingHost {
        void Waiting() override {
            if (!gdb)
                return;
            gdb->Stop();
            gdb = nullptr;
        }
        TRunGDB* gdb = nullptr;
    } host;
    TCallsSession session(host, *folder / "calls", 3600000);
    host.gdb = &session.gdb;
    std::string value;
    EXPECT_EQ(session.gdb.Evaluate("spin()", value), 0);
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
    session.gdb.JoinWatcher();
    EXPECT_FALSE(WaitForProcesses(*folder / "calls", false));
    EXPECT_EQ(host.gone, 1);
}

// A call that stops inside the program (a breakpoint, also one far down a recursion, and under a value to set)
// is unwound: the program stands where it stood, the queries after it are answered there, and the next step
// goes to main's next line.
TEST_F(RunGDBTest, ACallThatStopsInsideIsUnwound) {
    TRecordingHost host;
    TCallsSession session(host, *folder / "calls", 60000, {21});
    EXPECT_EQ(session.Ask({Evaluate("n"), Evaluate("twice(3)"), Evaluate("down(100)"), Evaluate("n + 1"),
                           TDebugQuery::Make(TDebugQuery::CurrentFunction)}),
              (std::vector<std::string>{"1 = 1", "0 ", "0 ", "1 = 2", "1  main () "}));
    session.gdb.SetVariable("n", "twice(5)");
    EXPECT_EQ(session.Ask({Evaluate("n")}), (std::vector<std::string>{"1 = 1"}));
    EXPECT_EQ(host.stops, 1);
    session.Next(36);
    session.Next(37);
    EXPECT_EQ(session.Ask({Evaluate("n")}), (std::vector<std::string>{"1 = 6"}));
}

// A line typed in the console: its echo and gdb's reply, once the session stands again (or has gone).
std::string Typed(TRecordingHost& host, TRunGDB& gdb, const std::string& line) {
    size_t from = 0;
    int stops = 0;
    {
        std::lock_guard lock(host.mutex);
        from = host.console.size();
        stops = host.stops;
    }
    EXPECT_EQ(gdb.SendCommand(line.data(), static_cast<int>(line.size())), 1) << line;
    const bool stands = host.WaitFor([&] { return host.stops > stops || host.gone > 0; }, 60000);
    EXPECT_TRUE(stands) << line;
    if (stands)
        gdb.JoinWatcher();
    std::lock_guard lock(host.mutex);
    return host.console.substr(from);
}

const std::string CalledFrame = "<function called from gdb>";

// The program ending inside a call, by itself or killed from outside, ends the session with its exit report and leaves
// no program: also with another thread held meanwhile (gdb then loses count of the program and takes its end for a
// stop of the call), after the first thread has ended, and for a call typed in the console.
TEST_F(RunGDBTest, AnEndInsideACallEndsTheSession) {
    const struct {
        std::string program, expression, report;
        TStopAt at;
        bool kill = false, typed = false;
    } cases[] = {
        {"calls", "leave(4)", "4", {}},
        {"calls", "spin()", "SIGKILL", {}, true},
        {"sleeper", "ex()", "4", {SleeperSource, SleeperMain}},
        {"sleeper", "die()", "SIGKILL", {SleeperSource, SleeperMain}},
        {"sleeper-gone", "ex()", "4", {SleeperSource, SleeperAlone}},
        {"sleeper", "ex()", "4", {SleeperSource, SleeperMain}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + " " + c.expression + (c.typed ? " typed" : ""));
        struct TKillingHost : TRecordingHost {
            void Waiting() override {
                if (program.empty())
                    return;
                for (pid_t pid : ProcessesOf(program))
                    kill(pid, SIGKILL);
                program.clear();
            }
            std::string program;
        } host;
        const std::string program = *folder / c.program;
        TCallsSession session(host, program, 3600000, {}, c.at);
        if (c.kill)
            host.program = program;
        if (c.typed)
            Typed(host, session.gdb, "p " + c.expression);
        else
            EXPECT_EQ(session.Ask({Evaluate(c.expression), Evaluate("n")}), (std::vector<std::string>{"0 ", "0 "}));
        ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
        session.gdb.JoinWatcher();
        EXPECT_EQ(session.gdb.ExitReport, c.report);
        EXPECT_EQ(session.gdb.GetState(), dsGone);
        EXPECT_EQ(host.stops, 1);
        EXPECT_FALSE(WaitForProcesses(program, false));
    }
}

// A call during which gdb prints (a child's news) and which then runs on is waited for to its value, with the IDE's
// capture delay: gdb's silence part-way through the reply is the call at work.
TEST_F(RunGDBTest, ACallThatPrintsIsWaitedFor) {
    TRecordingHost host;
    TCallsSession session(host, *folder / "children", 60000, {}, {ChildrenSource, 37}, 100);
    EXPECT_EQ(session.Ask({Evaluate("slow(400)"), Evaluate("n")}), (std::vector<std::string>{"1 = 7", "1 = 3"}));
    session.Next(38);
    EXPECT_EQ(session.Ask({Evaluate("n")}), (std::vector<std::string>{"1 = 4"}));
}

// Stopped in a worker thread beside a busy one, also after the first thread has ended: a call that never returns is
// interrupted in the worker. The worker stays selected: the next question and the next step are its own.
TEST_F(RunGDBTest, ACallInAWorkerThreadIsGivenUpThere) {
    for (const char* program : {"threads", "threads-gone"}) {
        SCOPED_TRACE(program);
        TRecordingHost host;
        TCallsSession session(host, *folder / program, 500, {}, {ThreadsSource, 27});
        EXPECT_EQ(session.Ask({Evaluate("spin()"), Evaluate("twice(w)")}), (std::vector<std::string>{"0 ", "1 = 10"}));
        session.Next(28);
        EXPECT_EQ(session.Ask({Evaluate("w")}), (std::vector<std::string>{"1 = 6"}));
        EXPECT_EQ(host.stops, 2);
    }
}

// A value typed in the console whose call never returns is given up at the bound as a watch's: the program stands
// where it stood and steps on.
TEST_F(RunGDBTest, ATypedCallIsBounded) {
    TRecordingHost host;
    TCallsSession session(host, *folder / "calls", 300);
    const std::string typed = "p spin()";
    EXPECT_EQ(session.gdb.SendCommand(typed.data(), static_cast<int>(typed.size())), 1);
    ASSERT_TRUE(host.WaitFor([&] { return host.stops == 2; }, 60000)) << host.console;
    session.gdb.JoinWatcher();
    {
        std::lock_guard lock(host.mutex);
        EXPECT_NE(host.console.find("signaled while in a function called from GDB"), std::string::npos) << host.console;
    }
    EXPECT_EQ(session.gdb.StopLine, 35);
    EXPECT_EQ(session.Ask({Evaluate("n")}), (std::vector<std::string>{"1 = 1"}));
    session.Next(36);
}

// Workers keep passing the breakpoint while the stop's watches call the program's functions: the calls leave them
// where the stop left them, so that every watch is answered for the stop's thread (a call that never returns is given
// up), no call stays on any thread's stack, and each Continue stops at the next hit of the breakpoint. Several stops,
// so that a failure that depends on timing shows.
TEST_F(RunGDBTest, WorkersPassingTheBreakpointDuringCallsChangeNoAnswer) {
    TRecordingHost host;
    TCallsSession session(host, *folder / "racers", 2000, {}, {RacersSource, RacersPass});
    for (int stop = 0; stop < 4; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        std::string id, seen;
        ASSERT_EQ(session.gdb.Evaluate("id", id), 1);
        ASSERT_EQ(session.gdb.Evaluate("seen", seen), 1);
        const std::vector<std::string> answers =
            session.Ask({Evaluate("spin()"), Evaluate("twice(id)"), Evaluate("seen"), Evaluate("id"),
                         TDebugQuery::Make(TDebugQuery::CurrentFunction)});
        ASSERT_EQ(answers.size(), 5u);
        EXPECT_EQ(answers[0], "0 ");
        EXPECT_EQ(answers[1], "1 = " + std::to_string(2 * std::stoi(id.substr(2))));
        EXPECT_EQ(answers[2], "1 " + seen);
        EXPECT_EQ(answers[3], "1 " + id);
        EXPECT_EQ(answers[4].rfind("1  Work (", 0), 0u) << answers[4];
        const std::string stacks = Typed(host, session.gdb, "thread apply all backtrace");
        EXPECT_EQ(stacks.find(CalledFrame), std::string::npos) << stacks;
        const std::string reply = Typed(host, session.gdb, "continue");
        EXPECT_NE(reply.find("hit Breakpoint 1, Work ("), std::string::npos) << reply;
        EXPECT_EQ(session.gdb.StopLine, RacersPass);
    }
}

// A call whose own new thread stops at a breakpoint stays on the stop's stack, and gdb has switched to the new thread;
// a call asked there stays in that one. Each is unwound in its own thread, and the lines after it are asked again in
// the stop's thread and frame, so that each has its value there.
TEST_F(RunGDBTest, CallsLeftInOtherThreadsAreUnwoundThere) {
    TRecordingHost host;
    TCallsSession session(host, *folder / "racers", 60000, {RacersMeet}, {RacersSource, RacersPass});
    std::string id, seen;
    ASSERT_EQ(session.gdb.Evaluate("id", id), 1);
    ASSERT_EQ(session.gdb.Evaluate("seen", seen), 1);
    const std::string thread = Typed(host, session.gdb, "thread");
    std::vector<std::string> answers =
        session.Ask({Evaluate("spawn()"), Evaluate("seen"), Evaluate("spawn()"), Evaluate("id"), Evaluate("twice(id)"),
                     TDebugQuery::Make(TDebugQuery::CurrentFunction)});
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers.back().rfind("1  Work (", 0), 0u) << answers.back();
    answers.pop_back();
    EXPECT_EQ(answers, (std::vector<std::string>{"0 ", "1 " + seen, "0 ", "1 " + id,
                                                 "1 = " + std::to_string(2 * std::stoi(id.substr(2)))}));
    const std::string stacks = Typed(host, session.gdb, "thread apply all backtrace");
    EXPECT_EQ(stacks.find(CalledFrame), std::string::npos) << stacks;
    EXPECT_EQ(Typed(host, session.gdb, "thread"), thread);
    EXPECT_EQ(session.gdb.StopLine, RacersPass);
    // The next stop is a breakpoint's hit: a worker's, or one of the threads the calls made, which stand at theirs (one
    // whose call was unwound there reaches it again), never the end of a call left behind.
    const std::string reply = Typed(host, session.gdb, "continue");
    EXPECT_TRUE(reply.find("hit Breakpoint 2, Work (") != std::string::npos ||
                reply.find("hit Breakpoint 1, Meet (") != std::string::npos)
        << reply;
}

// A call typed in the console is handled as a watch's: with gdb's own scheduling the other threads are held for the
// line, so that none of them stops a call that takes a while, also through "thread apply"; with a mode the user chose
// they run, and a call that another thread's hit stops is unwound in its thread. Either way no call stays on any
// thread's stack, the stop's thread stays selected, and Continue stops at a real hit of the breakpoint.
TEST_F(RunGDBTest, ACallTypedInTheConsoleIsHandledAsAWatchs) {
    TRecordingHost host;
    TCallsSession session(host, *folder / "racers", 60000, {}, {RacersSource, RacersPass});
    const std::string thread = Typed(host, session.gdb, "thread");
    const auto standsAsTheStopLeftIt = [&] {
        const std::string stacks = Typed(host, session.gdb, "thread apply all backtrace");
        EXPECT_EQ(stacks.find(CalledFrame), std::string::npos) << stacks;
        EXPECT_EQ(Typed(host, session.gdb, "thread"), thread);
        EXPECT_EQ(session.gdb.StopLine, RacersPass);
    };
    const struct {
        std::string line, value;
    } cases[] = {
        {"p nap()", "= 5"},
        {"call nap() + 1", "= 6"},
        {"output nap()", "5(gdb) "},
        {"thread apply 1 p nap()", "= 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string reply = Typed(host, session.gdb, c.line);
        EXPECT_NE(reply.find(c.value), std::string::npos) << reply;
        standsAsTheStopLeftIt();
    }
    Typed(host, session.gdb, "set scheduler-locking off");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("the user's mode, call " + std::to_string(i));
        Typed(host, session.gdb, "p nap()");
        standsAsTheStopLeftIt();
        EXPECT_NE(Typed(host, session.gdb, "show scheduler-locking").find("\"off\""), std::string::npos);
    }
    const std::string reply = Typed(host, session.gdb, "continue");
    EXPECT_NE(reply.find("hit Breakpoint 1, Work ("), std::string::npos) << reply;
    EXPECT_EQ(session.gdb.StopLine, RacersPass);
}

// Calls that a typed line leaves stopped inside the program (a breakpoint in the function), one in each thread or frame
// it applies the call to, also where gdb prints nothing of them, are unwound in their threads: no call stays on any
// stack, the stop's thread stays selected, and the watches are answered there.
TEST_F(RunGDBTest, CallsATypedLineLeavesAreUnwoundInTheirThreads) {
    constexpr int InTwice = 17;
    TRecordingHost host;
    TCallsSession session(host, *folder / "racers", 60000, {InTwice}, {RacersSource, RacersPass});
    const std::string thread = Typed(host, session.gdb, "thread");
    std::string id;
    ASSERT_EQ(session.gdb.Evaluate("id", id), 1);
    for (const std::string line :
         {"p twice(id)", "thread apply all -c p twice(2)", "taas p twice(2)", "frame apply all -c p twice(2)"}) {
        SCOPED_TRACE(line);
        Typed(host, session.gdb, line);
        const std::string stacks = Typed(host, session.gdb, "thread apply all backtrace");
        EXPECT_EQ(stacks.find(CalledFrame), std::string::npos) << stacks;
        EXPECT_EQ(Typed(host, session.gdb, "thread"), thread);
        EXPECT_EQ(session.Ask({Evaluate("id")}), (std::vector<std::string>{"1 " + id}));
    }
}

// A typed "thread apply" whose call never returns is interrupted in the thread that runs it, the only one that runs,
// where gdb unwinds it. With a mode of the user's own the other threads run too (no breakpoint left to stop them), and
// the interrupt may reach one of them: the call is then unwound in its thread. Either way no call stays on any stack
// and the stop's thread stays selected.
TEST_F(RunGDBTest, ATypedCallInAppliedThreadsIsGivenUpInItsThread) {
    for (const std::string mode : {"", "off"}) {
        SCOPED_TRACE(mode);
        TRecordingHost host;
        TCallsSession session(host, *folder / "racers", 500, {}, {RacersSource, RacersPass});
        session.gdb.DeleteBreakpoint(1);
        if (!mode.empty())
            Typed(host, session.gdb, "set scheduler-locking " + mode);
        const std::string thread = Typed(host, session.gdb, "thread");
        const std::string reply = Typed(host, session.gdb, "thread apply all p spin()");
        if (mode.empty()) {
            EXPECT_NE(reply.find("signaled while in a function called from GDB"), std::string::npos) << reply;
            EXPECT_EQ(reply.find("another thread"), std::string::npos) << reply;
        }
        const std::string stacks = Typed(host, session.gdb, "thread apply all backtrace");
        EXPECT_EQ(stacks.find(CalledFrame), std::string::npos) << stacks;
        EXPECT_EQ(Typed(host, session.gdb, "thread"), thread);
        EXPECT_EQ(session.gdb.GetState(), dsStopped);
    }
}

// A call that ends its own thread, the stop's, is given up: gdb reports it at once for a watch and for a typed one
// (the other threads stand meanwhile), and a typed one under the user's own scheduling, during which the other threads
// run (none reaching a breakpoint) and gdb waits for the call, is interrupted past the bound through another thread.
// Nothing more is answered for the ended thread, and the session steps on.
TEST_F(RunGDBTest, ACallThatEndsItsThreadIsGivenUp) {
    for (const std::string how : {"watch", "typed", "typed, the other threads running"}) {
        SCOPED_TRACE(how);
        // A wait that never ends ends the session instead of the test.
        struct TPatientHost : TRecordingHost {
            void Waiting() override {
                if (gdb && std::chrono::steady_clock::now() > begun + std::chrono::seconds(60))
                    std::exchange(gdb, nullptr)->Stop();
            }
            TRunGDB* gdb = nullptr;
            std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
        } host;
        TCallsSession session(host, *folder / "racers", 1000, {}, {RacersSource, RacersPass});
        host.gdb = &session.gdb;
        session.gdb.DeleteBreakpoint(1);
        if (how == "watch") {
            EXPECT_EQ(session.Ask({Evaluate("leave()"), Evaluate("seen")}), (std::vector<std::string>{"0 ", "0 "}));
            EXPECT_EQ(session.Ask({Evaluate("seen")}), (std::vector<std::string>{"0 "}));
        } else {
            if (how != "typed")
                Typed(host, session.gdb, "set scheduler-locking off");
            const std::string reply = Typed(host, session.gdb, "p leave()");
            ASSERT_NE(reply.find("(leave) will be abandoned."), std::string::npos) << reply;
        }
        ASSERT_EQ(session.gdb.GetState(), dsStopped);
        const int stops = host.stops;
        session.gdb.Next();
        session.gdb.JoinWatcher();
        EXPECT_EQ(host.stops, stops + 1);
        EXPECT_EQ(session.gdb.GetState(), dsStopped);
        EXPECT_EQ(host.gone, 0);
        EXPECT_EQ(session.Ask({TDebugQuery::Make(TDebugQuery::CurrentFunction)}).front().rfind("1 ", 0), 0u);
    }
}

// Every line typed while the program stands, but one that resumes it, is bounded: a memory dump, a variable set, a
// display whose call never returns is given up and the program stands where it stood. A line that resumes the program
// runs as long as it takes.
TEST_F(RunGDBTest, EveryTypedLineButOneThatResumesIsBounded) {
    {
        TRecordingHost host;
        TCallsSession session(host, *folder / "calls", 500);
        for (const std::string line : {"x/d spin()", "set var n = spin()", "display spin()", "output spin()"}) {
            SCOPED_TRACE(line);
            const std::string reply = Typed(host, session.gdb, line);
            ASSERT_NE(reply.find("signaled while in a function called from GDB"), std::string::npos) << reply;
            EXPECT_EQ(session.gdb.StopLine, 35);
        }
        EXPECT_EQ(session.Ask({Evaluate("n")}), (std::vector<std::string>{"1 = 1"}));
        session.Next(36);
    }
    // The main thread sleeps a second at its breakpoint: far beyond the bound.
    TRecordingHost host;
    TCallsSession session(host, *folder / "racers", 200, {}, {RacersSource, RacersSleep});
    for (const std::string line : {"next", "continue"}) {
        SCOPED_TRACE(line);
        const std::string reply = Typed(host, session.gdb, line);
        EXPECT_EQ(reply.find("SIGINT"), std::string::npos) << reply;
        EXPECT_NE(session.gdb.StopLine, 0) << reply;
    }
}

TEST_F(RunGDBTest, RunToCursorServesOneStop) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "loop", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    gdb.SetBreakpoint(LoopSource, 8);
    gdb.Run();
    gdb.JoinWatcher();
    gdb.RunToLine(LoopSource, 11);
    gdb.JoinWatcher();
    EXPECT_EQ(gdb.StopLine, 11);
    std::string value;
    EXPECT_EQ(gdb.Evaluate("i", value), 1);
    EXPECT_EQ(value, "= 0");
    // The temporary breakpoint is gone: the program runs to its end.
    gdb.Continue();
    gdb.JoinWatcher();
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
    EXPECT_EQ(gdb.ExitReport, "3");
    EXPECT_EQ(host.stops, 2);
    // A line gdb refuses writes no continue.
    TRecordingHost other;
    TRunGDB second(other, "gdb", *folder / "loop", "", "", false, 32, 3000);
    ASSERT_EQ(second.StartSession(), 1);
    second.RunToLine(QV_FIXTURES_DIR "/debug/nosuch.c", 3);
    EXPECT_FALSE(second.WatcherActive());
    EXPECT_EQ(std::count(other.inputs.begin(), other.inputs.end(), "c"), 0);
}

TEST_F(RunGDBTest, TypedLinesReachTheProgramNeverGdb) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "reader", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    gdb.Run();
    // While it runs, a typed line is the program's input, echoed once.
    const std::string line = "info prog";
    EXPECT_EQ(gdb.SendCommand(line.data(), static_cast<int>(line.size())), 1);
    ASSERT_TRUE(host.WaitFor([&] { return host.program.find("got info prog") != std::string::npos; }));
    gdb.WriteProgramInput("second\n\x04");
    gdb.JoinWatcher();
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
    EXPECT_EQ(gdb.ExitReport, "2");
    EXPECT_NE(host.program.find("got second"), std::string::npos);
}

// A line after which gdb would read more lines (a block, an interpreter's input) is not sent: the console shows it
// with the reason, and the session goes on, answering the next line and stepping.
TEST_F(RunGDBTest, ALineThatOpensABlockIsRefused) {
    TRecordingHost host;
    TCallsSession session(host, *folder / "calls", 60000);
    for (const std::string line : {"define foo", "document foo", "commands", "if 1", "while 0", "python", "pi",
                                   "thread apply all python", "shell", "with print pretty -- define foo"}) {
        SCOPED_TRACE(line);
        size_t from = 0;
        {
            std::lock_guard lock(host.mutex);
            from = host.console.size();
            host.inputs.clear();
        }
        EXPECT_EQ(session.gdb.SendCommand(line.data(), static_cast<int>(line.size())), 0);
        std::lock_guard lock(host.mutex);
        EXPECT_EQ(host.inputs, std::vector<std::string>{line});
        EXPECT_EQ(host.console.substr(from), std::string(TRunGDB::BlockRefusal) + "\n(gdb) ");
    }
    EXPECT_NE(Typed(host, session.gdb, "p n + 1").find("= 2"), std::string::npos);
    // The one-line forms of the same commands are sent.
    EXPECT_EQ(Typed(host, session.gdb, "python print(6 * 7)"), "42\n(gdb) ");
    session.Next(36);
    EXPECT_EQ(host.stops, 4);
}

TEST_F(RunGDBTest, TypedQuitIsRefused) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "loop", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    for (std::string quit : {"quit", "QUIT", "q", "qui", "exit"})
        EXPECT_EQ(gdb.SendCommand(quit.data(), static_cast<int>(quit.size())), 0) << quit;
    std::string value;
    EXPECT_EQ(gdb.Evaluate("sizeof(int)", value), 1);
    EXPECT_EQ(value, "= 4");
    // Any other typed line goes to gdb and its reply to the console.
    const std::string typed = "p 6*7";
    EXPECT_EQ(gdb.SendCommand(typed.data(), static_cast<int>(typed.size())), 1);
    gdb.JoinWatcher();
    EXPECT_NE(host.console.find("= 42"), std::string::npos);
}

TEST_F(RunGDBTest, StopWhileTheProgramSleeps) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "reader", "wait", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    gdb.Run();
    ASSERT_TRUE(WaitForProcesses(*folder / "reader", true));
    ASSERT_TRUE(gdb.IsBusy() || gdb.ProgramRunning());
    // While the program runs a query fails at once.
    std::string value;
    EXPECT_EQ(gdb.Evaluate("1", value), 0);
    const auto start = std::chrono::steady_clock::now();
    gdb.Stop();
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }, 30000));
    gdb.JoinWatcher();
    // The program ends with gdb, long before its sleep of 30 s would end it.
    EXPECT_FALSE(WaitForProcesses(*folder / "reader", false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    gdb.Stop(); // a second stop reports nothing more
    EXPECT_EQ(host.gone, 1);
    EXPECT_EQ(host.stops, 0);
}

TEST_F(RunGDBTest, StopWhenStoppedKillsAndEnds) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "loop", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    gdb.SetBreakpoint(LoopSource, 11);
    gdb.Run();
    gdb.JoinWatcher();
    gdb.Stop();
    gdb.JoinWatcher();
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }));
    EXPECT_EQ(host.gone, 1);
    EXPECT_EQ(std::count(host.inputs.begin(), host.inputs.end(), "y"), 0);
}

TEST_F(RunGDBTest, AGdbThatDiesIsReportedOnce) {
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", *folder / "reader", "wait", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    gdb.Run();
    ASSERT_TRUE(WaitForProcesses(*folder / "reader", true));
    ASSERT_GT(gdb.Pid(), 0);
    kill(gdb.Pid(), SIGKILL);
    ASSERT_TRUE(host.WaitFor([&] { return host.gone > 0; }, 30000));
    gdb.JoinWatcher();
    EXPECT_EQ(gdb.GetState(), dsGone);
    // The program ends with gdb, long before its sleep of 30 s would end it.
    EXPECT_FALSE(WaitForProcesses(*folder / "reader", false));
    gdb.Stop();
    gdb.Run();
    std::string value;
    EXPECT_EQ(gdb.Evaluate("1", value), 0);
    EXPECT_EQ(host.gone, 1);
    EXPECT_EQ(host.stops, 0);
}

// A stop whose source file is gone here is reported without a file, never at the place before.
TEST_F(RunGDBTest, AStopWithoutItsSourceHasNoFile) {
    TTempDir own;
    const std::string source = own / "gone.c";
    std::filesystem::copy_file(LoopSource, source);
    ASSERT_EQ(std::system(("gcc -g -o " + (own / "gone") + " " + source).c_str()), 0);
    TRecordingHost host;
    TRunGDB gdb(host, "gdb", own / "gone", "", "", false, 32, 3000);
    ASSERT_EQ(gdb.StartSession(), 1);
    ASSERT_GT(gdb.SetBreakpoint(source, 8), 0);
    gdb.Run();
    gdb.JoinWatcher();
    EXPECT_EQ(gdb.StopFileName, source);
    std::filesystem::remove(source);
    gdb.Next();
    gdb.JoinWatcher();
    EXPECT_EQ(host.stops, 2);
    EXPECT_EQ(gdb.StopFileName, "");
    EXPECT_EQ(gdb.StopLine, 0);
}

// A library is debugged through the program that loads it: its breakpoints wait until it is loaded.
TEST_F(RunGDBTest, ALibraryStopsInItsHost) {
    TTempDir own;
    const std::string lib = own / "libtwice.so", host = own / "host";
    const std::string libSource = QV_FIXTURES_DIR "/debug/lib.c";
    ASSERT_EQ(std::system(("gcc -g -shared -fPIC -o " + lib + " " + libSource).c_str()), 0);
    ASSERT_EQ(std::system(("gcc -g -o " + host + " " + QV_FIXTURES_DIR "/debug/host.c -L" + (own / "") +
                           " -ltwice -Wl,-rpath," + (own / ""))
                              .c_str()),
              0);
    TRecordingHost recorder;
    TRunGDB gdb(recorder, "gdb", lib, "", host, true, 32, 100);
    ASSERT_EQ(gdb.StartSession(), 1) << gdb.ErrorText;
    EXPECT_GT(gdb.SetBreakpoint(libSource, 3), 0);
    gdb.Run();
    gdb.JoinWatcher();
    EXPECT_EQ(recorder.stops, 1);
    EXPECT_EQ(gdb.StopFileName, libSource);
    EXPECT_EQ(gdb.StopLine, 3);
}

TEST_F(RunGDBTest, FailedStarts) {
    TRecordingHost host;
    {
        TRunGDB gdb(host, "gdb", *folder / "stripped", "", "", false, 32, 3000);
        EXPECT_EQ(gdb.StartSession(), 0);
        EXPECT_NE(gdb.ErrorText.find("No debugging symbols found"), std::string::npos) << gdb.ErrorText;
    }
    {
        TRunGDB gdb(host, "gdb", QV_FIXTURES_DIR "/debug/loop.c", "", "", false, 32, 3000);
        EXPECT_EQ(gdb.StartSession(), 0);
        EXPECT_NE(gdb.ErrorText.find("not in executable format"), std::string::npos) << gdb.ErrorText;
    }
    {
        TRunGDB gdb(host, *folder / "no-such-gdb", *folder / "loop", "", "", false, 32, 3000);
        EXPECT_EQ(gdb.StartSession(), -1);
        EXPECT_EQ(gdb.ErrorText, "Run GDB fail!");
    }
    EXPECT_EQ(host.gone, 0);
}

} // namespace
