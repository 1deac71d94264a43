#pragma once
// One child process driven through pipes: the owner writes lines to its standard input and reads what it
// printed (standard output and standard error in one stream). One thread at a time reads the child's output and
// sees it end: a worker of the object's own, the owner's thread in AwaitEnd, or whichever of the owner's threads
// has the turn. That thread is woken by the child itself, with no other thread between them.
// Readers wait on OutputChanged, which is notified for every piece of output (unless a derived class says which
// pieces matter) and at the child's end, so a read wakes when something arrives instead of polling.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Process.h"

class TRunExe {
public:
    // Which thread reads the output and sees the end: a worker that Start makes, the owner's, which calls
    // AwaitEnd right after Start (a tool's run, which has a thread of its own already), or the owner's threads by
    // turns, each reading while it waits for output (the debugger: the thread that wants a reply reads gdb's pipe
    // itself, with no thread between them).
    enum class TReader { Worker, Owner, Turns };
    // commandLine: the program first, split with the platform's quoting rules. pipeSizeKB: what a reader
    // reserves for the output at first; the output grows beyond it as needed.
    TRunExe(const std::string& commandLine, int pipeSizeKB, TReader reader = TReader::Worker);
    virtual ~TRunExe();
    TRunExe(const TRunExe&) = delete;
    TRunExe& operator=(const TRunExe&) = delete;

    // Starts the child in workDir (empty: the caller's folder); a running child is ended first. False when it
    // could not be started; StartError() then says why.
    bool Start(const std::string& workDir = {});
    const std::string& StartError() const { return startError; }
    // Writes the text (up to its first NUL) and a line end with one write. The bytes written, or -1.
    int WriteLine(std::string_view text);
    // The child reads the end of its input from now on: for a run that nobody can type to.
    void CloseInput() { process.CloseInput(); }
    // The child's process id, -1 when none was started.
    pid_t Pid() const { return process.Pid(); }
    // Ends the child (and what it started) and waits for the worker (with turns: until its end has been read).
    void Terminate();
    // Ends the child (and what it started) without waiting: for a thread that itself reads the output further up
    // its stack, which sees the end there or leaves it to the next reader.
    void Kill() {
        if (running)
            process.Kill();
    }

    // 1 while the child runs.
    virtual int GetState() { return running ? 1 : 0; }
    // A line typed in the console window.
    virtual int SendCommand(const char* text, int length) = 0;
    // True while the console window must not send.
    virtual bool IsBusy() = 0;
    // Whether the console window's Send is enabled now.
    virtual bool AcceptsInput() { return !IsBusy(); }
    // A line typed now is not taken yet: the console window keeps it and sends it once this is false.
    virtual bool TakesLinesLater() { return false; }

protected:
    // Called on the reading thread once the child has ended and all its output arrived. A derived class that
    // overrides it (or OutputArrived) calls Terminate in its own destructor, so that the worker is gone before its
    // parts are.
    virtual void ProcessEnded() {}
    // Each piece of output as it arrives, on the reading thread: by default it joins Output and wakes the readers
    // that OutputWakes says it concerns.
    virtual void OutputArrived(std::string_view piece);
    // TReader::Owner: reads the output on this thread until the child has ended and all its output arrived.
    void AwaitEnd();
    // Whether the output that has just arrived (Output from position from on) wakes the readers; called on the
    // reading thread with OutputMutex held. A reader that waits for a mark is woken only when it comes, not by
    // every piece before it.
    virtual bool OutputWakes(size_t from) {
        (void)from;
        return true;
    }

    // The child's output, guarded by OutputMutex.
    std::mutex OutputMutex;
    std::condition_variable OutputChanged;
    std::string Output;
    std::chrono::steady_clock::time_point LastArrival; // when the last piece came
    bool OutputEnded = false;
    // TReader::Turns, each with OutputMutex held. TakeTurn: whether this thread now has the turn to read (false
    // while another thread has it: that one reads, and waking the waiters on OutputChanged is up to it).
    // ReadInTurn, with the turn: lets go of the lock while it waits at most timeoutMs (< 0: without limit) for
    // output, the child's end or WakeReader, and takes what came; the end is seen there (ProcessEnded is called
    // without the lock). GiveTurn: lets another thread read, and wakes the waiters so that one may.
    bool TakeTurn();
    void ReadInTurn(std::unique_lock<std::mutex>& lock, int timeoutMs);
    void GiveTurn();
    // Ends the wait of the thread that reads in its turn (safe from any thread, with or without OutputMutex).
    void WakeReader();

    // How long the child's output gathers before it is read from now on (TProcessOptions::gatherOutput; not at
    // all at the start).
    void SetOutputGather(std::chrono::microseconds gather) { process.SetGatherOutput(gather); }
    std::atomic<bool> running{false};
    int ExitCode = 0;
    const size_t PipeSize;

private:
    void JoinWorker();
    // The child has ended and all its output arrived: said once, on the thread that saw it.
    void Ended();

    const TReader reader;
    bool turnTaken = false; // guarded by OutputMutex
    int wakeFd = -1;        // TReader::Turns: an eventfd that ends the wait of the thread in ReadInTurn
    std::string commandLine;
    std::string startError;
    std::thread worker;
    // Last, so that it goes first: its output callback writes into the fields above.
    TProcess process;
};
