/*
 * Turns SIGTERM, SIGHUP and SIGINT into an OnSignal call from the Qt event loop, and lets the
 * program end with nobody to answer its questions. The signal handler writes the signal's number
 * to a pipe, a socket notifier wakes Read, and Read reports it once. BeginUnattendedEnd then
 * replaces the prompt service and closes the popup and modal window in the way.
 */
#include "SignalEnd.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// One watcher at a time: the handler reaches its pipe through these.
int pipeRead = -1, pipeWrite = -1;
struct sigaction previous[std::size(EndSignals)];
bool handled[std::size(EndSignals)] = {};

// Runs in signal context, where Qt calls are not allowed but write is. errno is put back because
// the interrupted code may be about to check it.
extern "C" void WriteSignalToPipe(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal to act on; this one adds nothing.
    [[maybe_unused]] const ssize_t written = write(pipeWrite, &number, 1);
    errno = savedErrno;
}

} // namespace

TSignalEnd::TSignalEnd(QObject* parent) : QObject(parent) {
    // A second watcher stays without a notifier, and its destructor then leaves the first one's
    // pipe and handlers alone.
    if (pipeRead >= 0)
        return;
    int fds[2];
    // O_NONBLOCK keeps the handler from waiting on a full pipe and lets the loop in Read end on an
    // empty one. O_CLOEXEC keeps both ends out of programs started later.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Set before any handler is installed, since a signal may arrive right after sigaction.
    pipeRead = fds[0];
    pipeWrite = fds[1];
    for (size_t i = 0; i < std::size(EndSignals); ++i) {
        struct sigaction current {};
        // A signal ignored at startup, as SIGHUP is under nohup, stays ignored.
        if (sigaction(EndSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = WriteSignalToPipe;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        handled[i] = sigaction(EndSignals[i], &action, &previous[i]) == 0;
    }
    notifier = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TSignalEnd::Read);
}

TSignalEnd::~TSignalEnd() {
    if (!notifier)
        return;
    // Handlers go before the pipe closes, or a late signal would write to a closed or reused
    // descriptor.
    RestoreHandlers();
    delete notifier;
    close(pipeRead);
    close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

void TSignalEnd::RestoreHandlers() {
    for (size_t i = 0; i < std::size(EndSignals); ++i)
        if (handled[i]) {
            sigaction(EndSignals[i], &previous[i], nullptr);
            handled[i] = false;
        }
}

void TSignalEnd::Read() {
    unsigned char number = 0;
    ssize_t got = 0;
    unsigned char byte;
    // Empties the pipe but keeps the first byte: SIGTERM followed by SIGINT is reported as
    // SIGTERM.
    while (read(pipeRead, &byte, 1) == 1) {
        if (got++ == 0)
            number = byte;
    }
    if (got == 0)
        return;
    // One end is enough; should it hang, the next signal ends the process as it would without the watcher.
    notifier->setEnabled(false);
    RestoreHandlers();
    if (OnSignal)
        OnSignal(number);
}

namespace {

bool unattendedEnd = false;

} // namespace

void BeginUnattendedEnd() {
    // Static, so that the service outlives this call.
    static TUnattendedPrompts unattended;
    unattendedEnd = true;
    // Replaced before the windows close, so a question raised by their closing is already answered
    // without asking.
    SetPromptService(&unattended);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

bool UnattendedEndBegun() {
    return unattendedEnd;
}

int TUnattendedPrompts::MessageBox(const std::string& text, const std::string& caption, int flags) {
    int answer;
    // The low four bits select the buttons; higher bits do not matter, so 0x24 and 0x04 both give
    // 4.
    switch (flags & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        // No is taken even where Cancel is offered, so a caller that stops on Cancel goes on.
        answer = IDNO;
        break;
    case MB_OKCANCEL:
        answer = IDOK;
        break;
    case MB_RETRYCANCEL:
        answer = IDCANCEL; // nobody is there to mend what failed
        break;
    default:
        answer = MessageBoxButtons(flags).front();
        break;
    }
    std::fprintf(stderr, "%s: %s [answered %d without asking]\n", caption.c_str(), text.c_str(), answer);
    return answer;
}

// No value means that no folder was chosen.
std::optional<std::string> TUnattendedPrompts::BrowseForFolder(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> TUnattendedPrompts::OpenFile(const TFileDialogRequest&) {
    return std::nullopt;
}
