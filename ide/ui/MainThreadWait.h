#pragma once
// Waits of the main thread for workers. A wait keeps serving the calls that workers hand to the main thread
// (SynchronizedCall) and the messages sent to its windows, so that a worker that needs the main thread
// before it can end never deadlocks with the wait. Never a bare join.
#include <functional>
#include <thread>

// Runs events of the calling (main) thread until done() answers true.
void WaitServing(const std::function<bool()>& done);
// Waits serving until the thread has ended, then joins it. A thread that is not joinable returns at once.
void WaitForThread(std::thread& thread, const std::function<bool()>& finished);
// Runs call on the main thread and returns when it has run: directly when called there, else as a blocking
// queued call that the main thread serves from its event loop or from a WaitServing.
void SynchronizedCall(const std::function<void()>& call);
