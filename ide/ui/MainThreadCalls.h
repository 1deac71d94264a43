#pragma once
// The calls a worker hands to the main thread: Call waits until the main thread has run it, Post does not.
// The main thread runs them from its event loop (when a Qt application exists) or from Serve, which a wait of
// the main thread calls, so that a worker that needs the main thread never deadlocks with that wait.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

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
