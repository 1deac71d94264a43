// peak_of PROGRAM [ARGS...]: runs PROGRAM as the child of this small process and writes the child's peak resident
// memory in KiB to descriptor 3; exits with the child's exit code. A program started straight from a large process
// inherits that process's peak in its resource use; started from here, it counts its own.
#include <cerrno>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    const pid_t pid = ::fork();
    if (pid < 0)
        return 71;
    if (pid == 0) {
        ::close(3);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    ::dprintf(3, "%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
