#pragma once
// Waits of the main thread for workers. A wait keeps serving the calls that workers hand to the main thread
// (blocking queued calls) and the messages sent to its windows, so that a worker that needs the main thread
// before it can end never deadlocks with the wait. Never a bare join.
#include <functional>

// Runs events of the calling (main) thread until done() answers true.
void WaitServing(const std::function<bool()>& done);
