/*
 * Collects build lines from any thread in a pending batch and passes them to the watcher on the
 * main thread. The posted flag lets only the first append of a batch queue a delivery; later ones
 * join it.
 */
#include "BuildLog.h"

#include <QCoreApplication>

#include "MainThreadCalls.h"

void TBuildLog::AddText(const std::string& text, TMessageKind kind) {
    std::vector<TBuildLogLine> lines;
    for (std::string& line : SplitMessageText(text))
        lines.push_back({std::move(line), kind});
    Append(std::move(lines));
}

void TBuildLog::AddLine(const std::string& text, TMessageKind kind) {
    Append({{text, kind}});
}

void TBuildLog::Append(std::vector<TBuildLogLine> lines) {
    if (lines.empty())
        return;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (pending.empty())
            pending = std::move(lines);
        else
            pending.insert(pending.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
        post = !posted;
        posted = true;
    }
    // Without an event loop (a command-line driver) the waiting main thread delivers.
    if (post && QCoreApplication::instance())
        PostToMainThread(this, [this] { Deliver(); });
}

void TBuildLog::Deliver() {
    std::vector<TBuildLogLine> lines;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The swap empties the batch under the lock, and the watcher runs after its release, so
        // LinesAdded may append lines itself without a deadlock.
        lines.swap(pending);
        posted = false;
    }
    if (!lines.empty() && watcher)
        watcher->LinesAdded(lines);
}
