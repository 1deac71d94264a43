/*
 * Runs a command line under the peak_of helper, waits for its end and gathers time, exit code and
 * peak memory. The peak comes back as text through a pipe on the helper's descriptor 3, apart from
 * the program's own output.
 */
#include "WholeProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TWholeProcessRun RunWholeProcess(const std::vector<std::string>& argv, const std::string& output) {
    TWholeProcessRun run;
    // The helper comes first, as both the file to start and its argv[0]; posix_spawn takes it as a
    // path and does not search PATH.
    std::vector<char*> args = {const_cast<char*>(QV_PEAK_OF)};
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int peak[2];
    if (::pipe2(peak, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, peak[1], 3);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(peak[1]);
    if (rc == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Taken before the pipe is read. The helper's one short line fits into the pipe's buffer,
        // so it can end without a reader.
        run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Ok = run.ExitCode == 0;
        // The buffer is zeroed and one byte is held back, so atol finds an end.
        char text[32] = {};
        if (::read(peak[0], text, sizeof text - 1) > 0)
            run.PeakKiB = std::atol(text);
    }
    ::close(peak[0]);
    return run;
}
