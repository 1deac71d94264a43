#include "DesktopOpener.h"

#include <QObject>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "MainThreadCalls.h"
#include "Process.h"

namespace {

const char* const Opener = "xdg-open";

// One opener call on its way: a child of its owner until its end is known, and gone then or with the owner. The
// call's thread reaches this object only through its link, under the link's lock; this object empties the link as
// it goes, so that a call that returns after the owner has gone posts nothing.
class TOpenerCall : public QObject {
public:
    struct TLink {
        std::mutex mutex;
        TOpenerCall* call = nullptr;
    };

    TOpenerCall(QObject* owner, TOpenerFailed failed)
        : QObject(owner), link(std::make_shared<TLink>()), failed(std::move(failed)) {
        link->call = this;
    }
    ~TOpenerCall() override {
        std::lock_guard lock(link->mutex);
        link->call = nullptr;
    }

    // From the call's thread: its end goes to the owner's thread, unless the owner has gone.
    static void Returned(const std::shared_ptr<TLink>& link, bool ok, const std::string& why) {
        std::lock_guard lock(link->mutex);
        if (TOpenerCall* call = link->call)
            PostToMainThread(call, [call, ok, why] { call->Ended(ok, why); });
    }

    const std::shared_ptr<TLink> link;

private:
    void Ended(bool ok, const std::string& why) {
        // The report may open a message box with an event loop of its own: this object is not needed for it.
        TOpenerFailed report = std::move(failed);
        deleteLater();
        if (!ok)
            report(why);
    }

    TOpenerFailed failed;
};

} // namespace

bool StartOpenerCall(QObject* owner, std::function<bool(std::string& why)> open, TOpenerFailed failed,
                     std::string& why) {
    auto call = std::make_unique<TOpenerCall>(owner, std::move(failed));
    try {
        // Never joined: the call may wait for a viewer until the user closes it, and the program may end first.
        std::thread([open = std::move(open), link = call->link] {
            std::string said;
            const bool ok = open(said);
            TOpenerCall::Returned(link, ok, said);
        }).detach();
    } catch (const std::system_error& error) {
        why = std::string("cannot start a thread: ") + error.what();
        return false;
    }
    static_cast<void>(call.release()); // its owner's child now, until the call's end
    return true;
}

bool StartUrlOpener(QObject* owner, const std::string& url, TOpenerFailed failed, std::string& why) {
    TUnownedChild child;
    if (!StartUnowned({Opener, url}, child, why))
        return false;
    if (child.pidFd >= 0) // its thread waits for it instead
        ::close(child.pidFd);
    const auto wait = [pid = child.pid](std::string& said) {
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended != pid) // someone else took the status: nothing is known
            return true;
        if (WIFSIGNALED(status))
            said = std::string(Opener) + " was ended by signal " + std::to_string(WTERMSIG(status));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            said = std::string(Opener) + " ended with exit code " + std::to_string(WEXITSTATUS(status));
        return said.empty();
    };
    return StartOpenerCall(owner, wait, std::move(failed), why);
}
