#pragma once
// The lines a build writes for the message window's Build page (not the build-log file a configuration may ask
// for, which the build thread writes itself). The worker appends them under a lock; one queued call per batch
// hands them to the watcher on the main thread, in the order they were appended, so a line never overtakes
// another. Whoever waits for the worker on the main thread calls Deliver to be sure that it has seen every line
// appended before (the queued call then finds nothing left).
#include <mutex>
#include <string>
#include <vector>

#include <QObject>

#include "MessageLine.h"

struct TBuildLogLine {
    std::string Text;
    TMessageKind Kind = TMessageKind::Default;
    bool operator==(const TBuildLogLine&) const = default;
};

class TBuildLogWatcher {
public:
    virtual ~TBuildLogWatcher() = default;
    // Main thread: the lines appended since the last delivery, oldest first.
    virtual void LinesAdded(const std::vector<TBuildLogLine>& lines) = 0;
};

// A QObject only as the target of the queued deliveries: they die with it.
class TBuildLog : public QObject {
public:
    // Main thread. Lines delivered while there is no watcher are dropped.
    void SetWatcher(TBuildLogWatcher* value) { watcher = value; }
    TBuildLogWatcher* Watcher() const { return watcher; }

    // Any thread: every line of a multi-line text (SplitMessageText), or one line as it is.
    void AddText(const std::string& text, TMessageKind kind);
    void AddLine(const std::string& text, TMessageKind kind);

    // Main thread: hands every line appended so far to the watcher.
    void Deliver();

private:
    void Append(std::vector<TBuildLogLine> lines);

    std::mutex mutex;
    std::vector<TBuildLogLine> pending;
    bool posted = false; // a delivery is queued and will take what is pending
    TBuildLogWatcher* watcher = nullptr;
};
