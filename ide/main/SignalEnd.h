#pragma once
// The end on SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, kill). The signal handler only writes
// the signal's number to a pipe, the one thing it may safely do; the event loop reads the pipe and hands the
// signal to OnSignal, on the main thread. From then on the signals act as without the watcher again, so a
// second one ends the process at once. A signal that was ignored when the watcher was made stays ignored
// (a program started under nohup keeps running when its terminal closes).
#include <functional>

#include <QObject>

#include "PromptService.h"

class QSocketNotifier;

class TSignalEnd : public QObject {
    Q_OBJECT
public:
    explicit TSignalEnd(QObject* parent = nullptr);
    ~TSignalEnd() override;
    TSignalEnd(const TSignalEnd&) = delete;
    TSignalEnd& operator=(const TSignalEnd&) = delete;

    // The pipe and the handlers are in place.
    bool Installed() const { return notifier != nullptr; }
    // The first signal that arrives, by its number.
    std::function<void(int signal)> OnSignal;

private:
    void Read();
    void RestoreHandlers();

    QSocketNotifier* notifier = nullptr;
};

// From now on every question gets the answer of an end that nobody watches (TUnattendedPrompts), and the menu and
// the modal window that show are closed, so that the event loops they run return.
void BeginUnattendedEnd();
// Such an end has begun: nothing is to be asked that its answers would settle for the user.
bool UnattendedEndBegun();

// The questions of an end that nobody watches: No to a Yes/No question (nothing is saved over the user's
// files), OK to an OK/Cancel one (a running build is stopped), Cancel to Retry/Cancel, the first button of any
// other box; every picker is cancelled. Each question and its answer go to standard error.
class TUnattendedPrompts : public TPromptService {
public:
    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFolder) override;
    std::optional<std::string> OpenFile(const TFileDialogRequest& request) override;
};
