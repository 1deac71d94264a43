#pragma once
// How work reaches the main thread. PostToMainThread and CallOnMainThread hand it to the thread of a context
// object (for the IDE's controllers and windows, the main thread) through its event loop: Post queues it behind
// what was posted before and returns, Call waits until it has run (at once when called on that thread). Work
// whose context is gone by then is dropped.
//
// TMainThreadCalls serves drivers without an event loop as well: the main thread runs its calls from its event
// loop (when a Qt application exists) or from Serve, which a wait of the main thread calls, so that a worker that
// needs the main thread never deadlocks with that wait.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

void PostToMainThread(QObject* context, std::function<void()> work);
void CallOnMainThread(QObject* context, std::function<void()> work);

class TMainThreadCalls : public std::enable_shared_from_this<TMainThreadCalls> {
public:
    static std::shared_ptr<TMainThreadCalls> Create() {
        return std::shared_ptr<TMainThreadCalls>(new TMainThreadCalls);
    }

    // Worker side.
    void Call(std::function<void()> call);
    void Post(std::function<void()> call);

    // Main-thread side: runs every pending call; true when one ran.
    bool Serve();
    // Blocks at most timeoutMs until a call is pending or Wake was called.
    void WaitForWork(int timeoutMs);
    void Wake();

private:
    TMainThreadCalls() = default;
    struct TPending {
        std::function<void()> call;
        bool done = false;
    };
    void Enqueue(const std::shared_ptr<TPending>& pending);

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<TPending>> queue;
    bool woken = false;
};
