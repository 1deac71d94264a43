/*
 * Runs the caller's step on one worker thread for each queued request, in order of arrival. The
 * calls from outside only change flags and the queue under one mutex, and the worker tests them
 * again each time the condition variable is signalled. A request leaves the queue after its step
 * has returned, so HasPending stays true during the parse. Stop must come before Wait, because the
 * worker leaves its loop only once terminated is set.
 */
#include "ParserThread.h"

#include "ParseSnapshot.h"

TCParserThread::TCParserThread(TParseStep step) : step(std::move(step)) {
    // The thread may run at once; worker is declared last, so the members that Execute uses are
    // already constructed.
    worker = std::thread([this] { Execute(); });
}

TCParserThread::~TCParserThread() {
    Stop();
    Wait();
    // The worker is joined by now, so the queue can be walked without the lock.
    for (auto& request : queue)
        TParseSnapshot::Delete(request->FileName);
    queue.clear();
}

bool TCParserThread::Push(std::unique_ptr<TParseRequest> request) {
    {
        std::lock_guard guard(lock);
        if (blocked || terminated)
            return false;
        queue.push_back(std::move(request));
        paused = false;
    }
    wake.notify_all();
    return true;
}

void TCParserThread::Stop() {
    {
        std::lock_guard guard(lock);
        terminated = true;
        paused = false;
        // The library reads this plain int on the worker while it is written here, hence the
        // atomic store.
        __atomic_store_n(&StopWord, 1, __ATOMIC_RELAXED);
    }
    wake.notify_all();
}

void TCParserThread::Wait() {
    if (worker.joinable())
        worker.join();
}

bool TCParserThread::HasPending() const {
    std::lock_guard guard(lock);
    return !queue.empty();
}

bool TCParserThread::IsBlocked() const {
    std::lock_guard guard(lock);
    return blocked;
}

void TCParserThread::SetBlocked(bool value) {
    std::lock_guard guard(lock);
    blocked = value;
}

bool TCParserThread::IsSuspended() const {
    std::lock_guard guard(lock);
    // A request just pushed makes this false even before the worker has woken and cleared idle.
    return paused || (idle && queue.empty());
}

void TCParserThread::Pause() {
    std::lock_guard guard(lock);
    if (!terminated)
        paused = true;
}

void TCParserThread::Resume() {
    {
        std::lock_guard guard(lock);
        paused = false;
    }
    wake.notify_all();
}

bool TCParserThread::IsPaused() const {
    std::lock_guard guard(lock);
    return paused;
}

bool TCParserThread::Terminated() const {
    std::lock_guard guard(lock);
    return terminated;
}

bool TCParserThread::HoldWhilePaused() {
    std::unique_lock guard(lock);
    waiting = true;
    wake.wait(guard, [this] { return !paused || terminated; });
    waiting = false;
    return !terminated;
}

bool TCParserThread::IsWaiting() const {
    std::lock_guard guard(lock);
    return waiting;
}

void TCParserThread::Execute() {
    for (;;) {
        TParseRequest* front = nullptr;
        {
            std::unique_lock guard(lock);
            // The emptiness test and the wait are one step under the lock, so a push in between still wakes us.
            idle = true;
            waiting = true;
            wake.wait(guard, [this] { return terminated || (!queue.empty() && !paused); });
            waiting = false;
            if (terminated) {
                finished = true;
                return;
            }
            idle = false;
            // The pointer stays good without the lock: a push does not move the request, and while
            // the worker runs only it removes one.
            front = queue.front().get();
        }
        step(*front);
        // Declared outside the locked block, so the request is destroyed after the lock is
        // released.
        std::unique_ptr<TParseRequest> done;
        {
            std::lock_guard guard(lock);
            done = std::move(queue.front());
            queue.pop_front();
        }
    }
}
