#pragma once
// Waits of the main thread for workers. A wait keeps serving the calls that workers hand to the main thread
// (blocking queued calls) and the messages sent to its windows, so that a worker that needs the main thread
// before it can end never deadlocks with the wait. Never a bare join. Qt Core only: programs without widgets
// wait with it too.
#include <functional>

// Runs events of the calling (main) thread until done() answers true. Between slices it sleeps a millisecond;
// idle, when given, is called instead with that millisecond and may return as soon as a worker hands
// something over (a wait without an event loop serves the worker's calls in done()).
void WaitServing(const std::function<bool()>& done, const std::function<void(int ms)>& idle = {});
