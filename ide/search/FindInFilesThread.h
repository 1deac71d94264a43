#pragma once
// The worker of a Find in Files run: one thread that runs TFindInFilesRun with the request it was given, a stop
// flag that the main thread sets, and the flag that says the run has ended. It never touches a widget; what it
// reports goes through the sink it was given.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "FindInFilesRun.h"

class TFindInFilesThread {
public:
    TFindInFilesThread(TFindInFilesRequest request, std::shared_ptr<TFindInFilesSink> sink);
    // Joins a thread that has ended; callers wait for Finished() first (serving its calls meanwhile).
    ~TFindInFilesThread();
    TFindInFilesThread(const TFindInFilesThread&) = delete;
    TFindInFilesThread& operator=(const TFindInFilesThread&) = delete;

    // Starts the run; done runs on the worker once the summary has been reported.
    void Start(std::function<void()> done);
    void Terminate() { stop = true; }
    bool Terminated() const { return stop; }
    bool Started() const { return worker.joinable(); }
    bool Finished() const { return finished; }
    void Join();

private:
    TFindInFilesRequest request;
    std::shared_ptr<TFindInFilesSink> sink;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
};
