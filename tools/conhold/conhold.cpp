// conhold PROGRAM [ARGUMENTS...]: runs a console program in the terminal window the IDE opened for it, then
// waits for a key so that the user can read what the program wrote before the window closes.
// The arguments reach the program exactly as conhold got them. conhold exits with the program's exit code
// (128 + the signal number when a signal ended it, 127 when it could not be started).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int CannotStart = 127;

// Starts argv[0] (looked up in PATH when it has no '/') with SIGINT and SIGQUIT at their defaults, and waits
// for it.
int RunProgram(char** argv) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int failure = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);

    int exitCode = CannotStart;
    if (failure != 0) {
        std::fprintf(stderr, "conhold: cannot start %s: %s\n", argv[0], std::strerror(failure));
    } else {
        int status = 0;
        pid_t done;
        while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (done == pid && WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        else if (done == pid && WIFSIGNALED(status))
            exitCode = 128 + WTERMSIG(status);
    }
    return exitCode;
}

// Shows the prompt and waits for one key. On a terminal the key need not be followed by Enter and is not
// echoed; Ctrl-C counts as a key too, and keys typed before the prompt (that the program did not read) do
// not. Elsewhere one byte (or the end of the input) ends the wait.
void Pause() {
    termios saved;
    bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= ~(ICANON | ECHO | ISIG);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    }
    // Only now: a key pressed as soon as the prompt shows must find the terminal ready.
    std::fputs("Press any key to continue . . . ", stdout);
    std::fflush(stdout);
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("\nConHold is a utility program required by Quarvel.\n\n", stdout);
        return 0;
    }
    std::fflush(stdout);
    // Ctrl-C and Ctrl-\ end the program, not conhold: the pause after it must still come.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, nullptr);
    sigaction(SIGQUIT, &ignore, nullptr);
    int exitCode = RunProgram(argv + 1);
    // Also after a failed start: the message must stay readable before the window closes.
    Pause();
    return exitCode;
}
