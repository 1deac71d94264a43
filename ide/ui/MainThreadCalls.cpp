/*
 * Carries work from worker threads to the main thread. In TMainThreadCalls, Call and Post put a
 * pending entry in a shared queue, and Serve takes entries out in order, runs them and marks them
 * done. One mutex guards the queue, the done marks and the woken flag, and one condition variable
 * announces a change to any of them.
 */
#include "MainThreadCalls.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>

#include <QThread>

void PostToMainThread(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

void CallOnMainThread(QObject* context, std::function<void()> work) {
    // A blocking queued call to the caller's own thread would wait for itself for ever, so there
    // the work runs directly.
    if (context->thread() == QThread::currentThread())
        work();
    else
        QMetaObject::invokeMethod(context, std::move(work), Qt::BlockingQueuedConnection);
}

void TMainThreadCalls::Enqueue(const std::shared_ptr<TPending>& pending) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(pending);
    }
    changed.notify_all();
    // The main thread's event loop serves the call too; the weak reference keeps a late event harmless.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        std::weak_ptr<TMainThreadCalls> self = weak_from_this();
        PostToMainThread(app, [self] {
            if (auto calls = self.lock())
                calls->Serve();
        });
    }
}

void TMainThreadCalls::Call(std::function<void()> call) {
    auto pending = std::make_shared<TPending>();
    pending->call = std::move(call);
    Enqueue(pending);
    std::unique_lock<std::mutex> lock(mutex);
    // All waiters share one condition variable, so a wake-up may concern another call; the
    // predicate checks this one's mark. The thread that serves the queue must not wait here, as it
    // could not run its own entry.
    changed.wait(lock, [&] { return pending->done; });
}

void TMainThreadCalls::Post(std::function<void()> call) {
    auto pending = std::make_shared<TPending>();
    pending->call = std::move(call);
    Enqueue(pending);
}

bool TMainThreadCalls::Serve() {
    bool ran = false;
    for (;;) {
        std::shared_ptr<TPending> next;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (queue.empty())
                break;
            // The entry leaves the queue under the lock but runs without it, so the work may
            // itself call Post or Serve.
            next = queue.front();
            queue.pop_front();
        }
        next->call();
        ran = true;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex, so that Call cannot miss it between testing the mark and going
            // to sleep.
            next->done = true;
        }
        changed.notify_all();
    }
    return ran;
}

void TMainThreadCalls::WaitForWork(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue.empty() || woken; });
    // Cleared on every return, also after a timeout or a queued call. A Wake that came before the
    // wait still ends it at once, and several such Wakes end only one wait.
    woken = false;
}

void TMainThreadCalls::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        woken = true;
    }
    changed.notify_all();
}
