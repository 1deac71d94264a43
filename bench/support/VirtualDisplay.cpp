/*
 * Starts Xvfb in the constructor, reads the display number it chose through a pipe and turns that
 * into the display's name. The destructor ends the server and waits for it, so the display lives
 * as long as the object.
 */
#include "VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TVirtualDisplay::TVirtualDisplay() {
    // Xvfb picks a free display number itself and writes it to the descriptor it is given.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* args[] = {"Xvfb",        "-displayfd", "3",   "-screen",  "0",
                          "1280x800x24", "-nolisten",  "tcp", "-noreset", nullptr};
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's writing end closed, a server that dies early ends the read below at once
    // instead of leaving it to the time limit.
    close(fds[1]);
    if (rc != 0) {
        // A failed spawn leaves pid unspecified; -1 keeps the destructor from signalling some
        // other process.
        pid = -1;
        close(fds[0]);
        error = std::string("cannot start Xvfb: ") + std::strerror(rc);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // The limit of 10 seconds holds for each byte, not for the whole number. "12" and a newline
    // give ":12".
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not report its display";
        return;
    }
    name = ":" + number;
}

TVirtualDisplay::~TVirtualDisplay() {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}
