#pragma once
// The front end of gdb: drives its plain command line over the pipes of TRunExe. Each command is one line;
// its reply ends at the prompt that answers it, a prompt of the session's own that no value gdb prints can
// hold (the console shows it as "(gdb) "). After a command that lets the program run, the session's watcher
// thread waits for the program to stop, asks gdb where, and tells the host. Whoever waits for a reply reads gdb's
// pipe itself when no other thread does; the watcher reads it while nothing else is due, so that a step's reply
// wakes the thread that reports the stop directly and gdb's end is seen at once. A question whose expression
// calls a function of the program leaves the program where it stood: only the threads its calls make run meanwhile
// (the others stay where the stop left them), a call that runs past a bound is interrupted in the thread that runs it
// (through another thread of the program when that one has ended; gdb then unwinds it), one that stops inside (a
// breakpoint, a thread of its own that stops) is unwound in its own thread, after which the stop's thread and frame
// are selected again and the lines after it asked again, and an end inside one ends the session. A question's reply is
// waited for to its prompt, whatever gdb prints meanwhile, so that gdb is never inside a call when the next command
// comes. A line typed in the console that evaluates an expression is handled as a question (under a scheduling mode
// the user chose, the other threads run as that mode says); one after which gdb would read more lines is not sent.
// No widgets: the IDE and the command-line driver each give a host.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DebugViews.h"
#include "PseudoTerminal.h"
#include "RunExe.h"

enum TDebugState : uint8_t {
    dsStopped = 0,  // the program stopped at StopFileName / StopLine
    dsFinished = 1, // the program has ended
    dsGone = 2,     // gdb has ended
    dsOther = 3,    // "info prog" said neither
};

// Who hears from the debugger. Except Stopped, the calls may come on any thread.
class TRunGDBHost {
public:
    virtual ~TRunGDBHost() = default;
    // A command written with echo, for the console window.
    virtual void ConsoleInput(const std::string& line) = 0;
    // gdb's reply to a command written with echo.
    virtual void ConsoleOutput(const std::string& text) = 0;
    // What the program printed on its own terminal, and lines typed for it.
    virtual void ProgramOutput(const std::string& text) = 0;
    // The program stopped (watcher thread); gdb answers queries until this returns.
    virtual void Stopped() = 0;
    // gdb has ended: called exactly once. The front end is freed later, never inside this call.
    virtual void Gone() = 0;
    // A question waits for gdb longer than a moment (a function of the program that it called may run): called
    // now and then on the asking thread while the wait lasts, so that a program with windows keeps serving its
    // events. The session answers nothing else meanwhile (Asking is true); Stop ends it.
    virtual void Waiting() {}
};

class TRunGDB : public TRunExe, public TDebugQueries {
public:
    TRunGDB(TRunGDBHost& host, const std::string& gdbCommandLine, const std::string& programPath,
            const std::string& parameters, const std::string& hostApplication, bool useHost, int pipeSizeKB,
            int captureDelayMs);
    ~TRunGDB() override;

    // How long a function of the program that a question calls (a watch, an evaluated expression, any line typed in
    // the console but one that resumes the program) may run before it is interrupted: gdb then unwinds the call.
    // Counted from the line that calls it. Set before the questions.
    static constexpr int DefaultCallBoundMs = 3000;
    int CallBoundMs = DefaultCallBoundMs;
    // What the console shows after a typed line that would make gdb read more lines (a block up to its "end", an
    // interpreter's input): such a line is not sent, and the session goes on.
    static constexpr const char* BlockRefusal =
        "Not sent: the console takes one line at a time, and gdb would wait for more lines after this one (write them "
        "into a file and use \"source FILE\").";

    // 1: the program is loaded; 0: gdb did not load it (ErrorText says why); -1: gdb did not start
    // (ErrorText "Run GDB fail!", StartError() the reason).
    int StartSession();

    int WriteCommand(const std::string& text, bool echo);
    // The reply to the last line written: everything up to the prompt that answers it, which ends it as
    // "(gdb) " (the replies of earlier lines nobody read are dropped). It ends early only when gdb ends or Stop
    // is called, and, with wait false, when gdb fell silent for the capture delay part-way through a reply;
    // never while gdb has not begun to answer.
    std::string ReadReply(bool wait);

    int SendCommand(const char* text, int length) override;
    bool IsBusy() override { return busy; }
    // A question is under way: a line typed now is sent once it has been answered.
    bool TakesLinesLater() override { return Asking(); }
    // Until the session is stopped or ends: gdb then quits, and a line written to it would be lost.
    bool AcceptsInput() override {
        return !stopFlag && state != dsGone && state != dsFinished && TRunExe::GetState() != 0;
    }
    int GetState() override { return state; }

    TDebugState Run() { return Running("run"); }
    TDebugState Continue() { return Running("c"); }
    TDebugState Next() { return Running("n"); }
    TDebugState Step() { return Running("s"); }
    TDebugState Finish() { return Running("finish"); }
    void Quit();
    TDebugState Stop();
    TDebugState StartStopWatcher();
    void LocateStopPoint();

    // The watcher has not finished with every running command yet (the IDE waits for it serving its calls
    // before it frees this).
    bool WatcherActive();
    // Waits until the watcher has finished with every running command written so far.
    void JoinWatcher();
    // The program is running: a running command's reply is still awaited.
    bool ProgramRunning() const { return runningUnread; }
    // Bytes for the program's standard input (its terminal).
    bool WriteProgramInput(const std::string& text);

    // A question is under way: its thread waits for gdb (its host may serve events meanwhile).
    bool Asking() const { return asker.load() != std::thread::id(); }

    // ---- breakpoints and queries; a query fails at once while another reader waits for gdb, and every command
    // while a question is under way.
    // gdb's number for the breakpoint, 0 when it set none. file: the full path. refusal, when given, receives
    // the first line of gdb's answer when gdb set none (empty when gdb could not be asked).
    int SetBreakpoint(const std::string& file, int line, std::string* refusal = nullptr);
    void DeleteBreakpoint(int number);
    void SetCondition(const std::string& number, const std::string& expression);
    // 1: code at the line; 0: none; -1: gdb knows no such source file (also when gdb cannot be asked now).
    int CheckSourceLine(const std::string& file, int line);
    // The lines of the file with code, from gdb's line table in one question: 1 with lines set, -1 gdb knows no
    // such source file, 0 when it could not be asked (the caller then checks line by line).
    int CodeLines(const std::string& file, std::set<int>& lines);
    void RunToLine(const std::string& file, int line);
    int Evaluate(const std::string& expression, std::string& value) override;
    int WhatIs(const std::string& expression, std::string& type) override;
    bool InfoLocals(std::string& text) override;
    int GetCurrentFunction(std::string& name) override;
    bool ExamineMemory(const std::string& address, std::string& text) override;
    void SetVariable(const std::string& name, const std::string& value) override;
    // Writes the queries in one go and splits gdb's replies at its prompts, in order. A query whose call did not
    // return has no answer.
    void AskAll(std::vector<TDebugQuery>& queries) override;
    bool Answers() override { return !runningUnread && state != dsGone; }

    std::string ErrorText;
    std::string StopFileName; // absolute; empty when the stop has no source file here
    int StopLine = 0;
    // How the program ended: the exit code in decimal or the signal's name; empty while unknown.
    std::string ExitReport;

protected:
    void ProcessEnded() override;
    bool OutputWakes(size_t from) override;

private:
    // What a read does with a function of the program that the lines call: nothing (no line calls one, or a running
    // command, whose program may run as long as it likes), interrupt it past the bound, or also serve the asking
    // thread's host while it waits (a question).
    enum class TCalls : uint8_t { Unbounded, Bounded, Question };
    // The thread gdb has selected, which runs a call: gdb's number for it, its process and the system's id of it.
    struct TCallThread {
        int Number = 0;
        pid_t Process = 0;
        pid_t Id = 0;
    };

    // A question's hold of gdb: the reader lock and the asking thread, both or neither (another reader holds the
    // lock, or a question is under way already, also one of this thread whose host serves events).
    class TQuestion {
    public:
        explicit TQuestion(TRunGDB& gdb);
        ~TQuestion();
        TQuestion(const TQuestion&) = delete;
        TQuestion& operator=(const TQuestion&) = delete;
        explicit operator bool() const { return reader.owns_lock(); }

    private:
        TRunGDB& gdb;
        std::unique_lock<std::mutex> reader;
    };

    TDebugState Running(const char* command);
    // Makes the session's watcher once; OutputMutex is held.
    void MakeWatcher();
    // The watcher thread: the reply of one running command and the stop after another, as they come due.
    void WatcherLoop();
    void WatchStop();
    // Writes and reads one silent command; the reader lock is held.
    std::string Ask(const std::string& command);
    // Writes the command lines with one write, before and after them the silent lines given (none when empty); the
    // replies of earlier lines nobody read are dropped.
    int WriteCommands(const std::vector<std::string>& commands, bool echo, const std::string& before = {},
                      const std::string& after = {});
    // The replies up to the prompt that answers the last line written, one a prompt; text after the last
    // prompt read (when the read gave up) is the last item.
    std::vector<std::string> ReadReplies(bool wait, TCalls calls = TCalls::Unbounded);
    // The pieces of a reply as one text, also shown in the console when the line was written with echo.
    std::string JoinedReply(const std::vector<std::string>& pieces);
    // Asks gdb for the stop's thread and frame and how it schedules the threads, once per stop; the reader lock is
    // held.
    void KnowStop();
    // Sends the signal to the thread that runs a call, when it runs (gdb does not hold it stopped), else to another
    // thread of its program that runs; whether it was sent.
    bool InterruptCall(int signal);
    // Follows gdb to the thread a question's reply shows it switching to: the next line's call runs there.
    void FollowSwitch(const std::string& reply);
    // What the replies of a question's lines, asked in the stop's thread, show of the calls they made.
    struct TCallsShown {
        // The replies that hold: up to the first that shows a call stopped inside the program or a switch to another
        // thread (the lines after it were asked there, or inside the call), or the program's end.
        size_t Trusted = 0;
        // The calls left stopped inside the program, by the system's id of the thread that ran each (0: the selected
        // one).
        std::map<long, int> Left;
        // The thread gdb has selected after the replies, which runs the next line's call.
        long Running = 0;
        // The program ended inside a call: how, as ExitReport tells it (empty when not known).
        std::optional<std::string> Ended;
    };
    TCallsShown ShowCalls(const std::vector<std::string>& replies);
    // The process of the program, 0 when not known.
    pid_t ProgramProcess();
    // The program ended inside a question's call: the session ends as after a running command that ended it.
    void EndInsideCall(const std::string& report);
    // Writes the lines of a question and reads a reply for each. A call that stops inside the program is unwound
    // and the lines after it are asked again in the stop's thread and frame; an end of the program inside a call ends
    // the session and the replies there. Fewer replies than lines when the session ended or the stop's thread did.
    std::vector<std::string> AskLines(const std::vector<std::string>& lines, bool withEcho);
    // Unwinds the calls a question left stopped inside the program, in each thread (by the system's id; 0: the
    // selected one) as many as it left there, and selects the stop's thread and frame again. False when a call was
    // not found, or when the stop's thread has ended (a thread that lives is selected then).
    bool Recover(const std::map<long, int>& left);
    // Takes the program out of calls that stopped inside the selected thread, innermost first. False when gdb shows no
    // such call.
    bool UnwindCalls(int calls);
    // One query through AskAll: its result, and the answer when there is one.
    int AskOne(TDebugQuery::TKind kind, const std::string& expression, std::string& answer);
    void ReportGone();

    TRunGDBHost& host;
    std::string programPath;
    std::string parameters;
    std::string hostPath;
    bool useHost;
    int captureDelayMs;
    // What gdb prints when it waits for the next command (set at the session's start).
    const std::string sessionPrompt;
    TPseudoTerminal terminal;

    std::atomic<TDebugState> state{dsOther};
    std::atomic<bool> busy{false};
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> echo{false};
    std::atomic<bool> runningUnread{false};
    std::atomic<bool> goneReported{false};
    std::atomic<bool> destroying{false};
    // The running command was typed in the console: its reply is not trusted to show the stop.
    std::atomic<bool> typedLine{false};
    // The running command was typed while the program stood and does not resume it: a call of its is bounded.
    std::atomic<bool> typedBounded{false};
    // The running command was typed and evaluates an expression: its calls are handled as a question's, and it was
    // written between the lines that hold the other threads for it and give the user's mode back (typedLocked).
    std::atomic<bool> typedEvaluates{false};
    std::atomic<bool> typedLocked{false};
    // The thread of the question under way; none while there is none.
    std::atomic<std::thread::id> asker{};

    // One reader of gdb's replies at a time.
    std::mutex readerMutex;
    // Guarded by the reader lock, asked at the first question after each stop: the stop's thread (empty when gdb named
    // none) and frame level, which the questions answer for; gdb's scheduler-locking mode outside questions (empty
    // when it named none: the questions then leave it as it is); the thread that runs a call now.
    bool stopKnown = false;
    std::optional<TCallThread> stopThread;
    int stopFrame = 0;
    std::string lockingMode;
    std::optional<TCallThread> callThread;
    // The stop's thread has ended inside a call: the questions have no answer until the program runs again.
    bool stopThreadGone = false;
    // Guarded by OutputMutex: lines written, prompts taken, and up to which prompt replies are dropped.
    long linesWritten = 0;
    long promptsTaken = 0;
    long dropThrough = 0;
    size_t taken = 0; // position in Output up to which replies were taken
    // Prompts in Output from taken up to wakeScan: the reader is woken once the prompt it waits for is there.
    size_t wakeScan = 0;
    long wakePrompts = 0;
    std::mutex writeMutex;

    // The session's watcher, made when gdb starts and ended with the session. Guarded by OutputMutex: the running
    // commands it has not finished with, whether it reads gdb's pipe with nothing else due, and the session's end.
    std::thread watcher;
    std::condition_variable watchChanged; // a running command finished with
    int watchesDue = 0;
    bool watcherIdleReads = false;
    bool watcherEnds = false;
};
