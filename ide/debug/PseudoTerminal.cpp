/*
 * Creates a pseudo-terminal pair, hands what arrives on the master to a callback from a reader
 * thread, and writes typed bytes to the master. Open builds the pair, then the wake pipe, and
 * starts the thread last, so ReadLoop finds the descriptors and the callback set. Close wakes that
 * thread through the pipe and joins it before closing what it polls.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

TPseudoTerminal::~TPseudoTerminal() {
    Close();
}

bool TPseudoTerminal::Open(TOutput out) {
    Close();
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        Close();
        return false;
    }
    const char* name = ptsname(master);
    if (!name) {
        Close();
        return false;
    }
    slaveName = name;
    // Close-on-exec on both ends means that a started program reaches the terminal by opening
    // slaveName, not by inheriting a descriptor.
    slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        Close();
        return false;
    }
    termios modes{};
    if (tcgetattr(slave, &modes) == 0) {
        // Typed lines are shown by the console window already; output keeps its plain line ends.
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(slave, TCSANOW, &modes);
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        Close();
        return false;
    }
    wakeRead = wake[0];
    wakeWrite = wake[1];
    output = std::move(out);
    reader = std::thread([this] { ReadLoop(); });
    return true;
}

bool TPseudoTerminal::Write(std::string_view bytes) {
    while (!bytes.empty() && master >= 0) {
        const ssize_t n = write(master, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // One write may take only part: with 4 of 10 bytes written, the next pass offers the last
        // 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return bytes.empty();
}

void TPseudoTerminal::ReadLoop() {
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake pipe is looked at first, so Close ends the loop even while output is pending,
        // which then stays unread.
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0 && output)
                output(std::string_view(buffer, static_cast<size_t>(n)));
            else if (n < 0 && errno != EINTR && errno != EAGAIN)
                return;
        } else if (fds[0].revents) {
            return;
        }
    }
}

void TPseudoTerminal::Close() {
    if (reader.joinable()) {
        const char wake = 1;
        [[maybe_unused]] ssize_t n = write(wakeWrite, &wake, 1);
        reader.join();
    }
    // The -1 lets Close run twice, or after an Open that failed half-way.
    for (int* fd : {&master, &slave, &wakeRead, &wakeWrite})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    slaveName.clear();
}
