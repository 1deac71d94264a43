#include "UrlOpener.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

#include "Process.h"

namespace {

const char* const Opener = "xdg-open";

// One started opener, watched from the owner's event loop; it goes with the opener's end or with the owner.
class TOpenerWatch : public QObject {
public:
    TOpenerWatch(QObject* owner, TUnownedChild started, TOpenerFailed failed)
        : QObject(owner), child(started), failed(std::move(failed)) {
        if (child.pidFd >= 0) {
            auto* notifier = new QSocketNotifier(child.pidFd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this] { Look(); });
        } else {
            // Without a pidfd the end is asked for now and then.
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] { Look(); });
            timer->start(200);
        }
    }
    ~TOpenerWatch() override {
        if (child.pidFd >= 0)
            ::close(child.pidFd);
    }

private:
    void Look() {
        if (done)
            return;
        int status = 0;
        const pid_t ended = ::waitpid(child.pid, &status, WNOHANG);
        if (ended == 0 || (ended < 0 && errno == EINTR))
            return;
        done = true;
        // The report may open a message box with an event loop of its own: this object is not needed for it.
        TOpenerFailed report = std::move(failed);
        deleteLater();
        if (ended != child.pid) // someone else took the status: nothing is known
            return;
        if (WIFSIGNALED(status))
            report(std::string(Opener) + " was ended by signal " + std::to_string(WTERMSIG(status)));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            report(std::string(Opener) + " ended with exit code " + std::to_string(WEXITSTATUS(status)));
    }

    TUnownedChild child;
    TOpenerFailed failed;
    bool done = false;
};

} // namespace

bool StartUrlOpener(QObject* owner, const std::string& url, TOpenerFailed failed, std::string& why) {
    TUnownedChild child;
    if (!StartUnowned({Opener, url}, child, why))
        return false;
    new TOpenerWatch(owner, child, std::move(failed));
    return true;
}
