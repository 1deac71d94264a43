/*
 * Runs one request on a worker thread that reports through the shared sink; the destructor raises
 * the stop flag before it joins, so that the run can end early.
 */
#include "FindInFilesThread.h"

TFindInFilesThread::TFindInFilesThread(TFindInFilesRequest value, std::shared_ptr<TFindInFilesSink> target)
    : request(std::move(value)), sink(std::move(target)) {}

TFindInFilesThread::~TFindInFilesThread() {
    stop = true;
    Join();
}

void TFindInFilesThread::Start(std::function<void()> done) {
    if (worker.joinable())
        return;
    worker = std::thread([this, done = std::move(done)] {
        TFindInFilesRun run(request);
        run.Execute(*sink, stop);
        // Set before done is called, so that done already finds Finished() true.
        finished = true;
        if (done)
            done();
    });
}

void TFindInFilesThread::Join() {
    if (worker.joinable())
        worker.join();
}
