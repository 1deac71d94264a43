#pragma once
// The parser thread: a first-in first-out queue of parse requests that one worker thread works off. The main
// thread pushes, the worker pops; a request pushed while the worker is about to go idle is still taken. The
// worker starts idle ("suspended"); Pause holds it before its next request and before the hand-off of the parse
// under way (a thread cannot be frozen from outside here), and counts as suspended at once.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ParseRequest.h"

class TCParserThread {
public:
    // The parse step, run on the worker for the front request, which stays queued meanwhile.
    using TParseStep = std::function<void(TParseRequest& request)>;
    explicit TCParserThread(TParseStep step);
    // Stops and joins the worker when that has not happened yet; every request still queued has its snapshot
    // deleted (only a snapshot of ours) and is freed.
    ~TCParserThread();
    TCParserThread(const TCParserThread&) = delete;
    TCParserThread& operator=(const TCParserThread&) = delete;

    // Appends the request and resumes the worker; false (the request freed) while blocked.
    bool Push(std::unique_ptr<TParseRequest> request);
    // Marks the worker terminated, sets the stop word to 1 and resumes it; Wait then joins it.
    void Stop();
    void Wait();
    bool HasPending() const;
    bool IsBlocked() const;
    void SetBlocked(bool value);
    // Idle with an empty queue, or paused.
    bool IsSuspended() const;
    void Pause();
    void Resume();
    bool IsPaused() const;
    // For the parse step: waits while paused; false once the worker is terminated.
    bool HoldWhilePaused();
    bool Terminated() const;
    // The worker waits: for a request or a resume, or in HoldWhilePaused. Nothing changes until the main thread acts.
    bool IsWaiting() const;
    // The worker has left its loop (Stop was seen).
    bool Finished() const { return finished.load(); }

    // Its address is the library's stop word; written once by Stop, read by the library on the worker.
    int StopWord = 0;

private:
    void Execute();

    TParseStep step;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<std::unique_ptr<TParseRequest>> queue;
    bool blocked = false;
    bool paused = false;
    bool idle = true;
    bool waiting = false;
    bool terminated = false;
    std::atomic<bool> finished{false};
    std::thread worker;
};
