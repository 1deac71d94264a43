#include "Process.h"

#include "AsciiText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the child reports through the error pipe when it cannot become the program.
enum TChildStage : int { StageSetup, StageFolder, StageExec };
struct TChildFailure {
    int stage;
    int error;
};

// Everything the child needs, prepared before fork: after fork the child may only make system calls.
struct TChildPlan {
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::vector<const char*> candidates;
    const char* workDir = nullptr;
    int inputFd = -1;  // becomes 0; -1 keeps the caller's
    int outputFd = -1; // becomes 1 and 2; -1 keeps the caller's
    int reportFd = -1;
    int maxFd = 0;
};

class TFd {
public:
    TFd() = default;
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int Release() { return std::exchange(fd, -1); }
    int fd = -1;
};

bool MakePipe(TFd& readEnd, TFd& writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd.fd = ends[0];
    writeEnd.fd = ends[1];
    return true;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void IgnoreSigpipeOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) != 0)
            return;
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGPIPE, &ignore, nullptr);
        }
    });
}

// The files execvp would try for name, in its order.
std::vector<std::string> ProgramCandidates(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return {name};
    const char* path = ::getenv("PATH");
    std::vector<std::string> candidates;
    for (const std::string& dir : SplitText(path ? path : "/bin:/usr/bin", ':'))
        candidates.push_back(dir.empty() ? name : dir + "/" + name);
    return candidates;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        std::string_view name = text.substr(0, text.find('='));
        bool replaced = std::any_of(extra.begin(), extra.end(), [&](const auto& e) { return e.first == name; });
        if (!replaced)
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : extra)
        entries.push_back(name + "=" + value);
    return entries;
}

int MaxDescriptor() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 20))
        return 1 << 20;
    return static_cast<int>(limit.rlim_cur);
}

[[noreturn]] void ChildFail(int reportFd, int stage, int error) {
    TChildFailure failure{stage, error};
    while (::write(reportFd, &failure, sizeof failure) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// Moves a descriptor that sits on 0, 1 or 2 out of the way of the dup2 calls.
int LiftAbove2(int fd) {
    return fd >= 0 && fd < 3 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 3) : fd;
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void RunChild(TChildPlan& plan) {
    int report = LiftAbove2(plan.reportFd);
    if (report < 0)
        ::_exit(127);
    if (::setpgid(0, 0) != 0)
        ChildFail(report, StageSetup, errno);
    int input = LiftAbove2(plan.inputFd);
    int output = LiftAbove2(plan.outputFd);
    if ((plan.inputFd >= 0 && input < 0) || (plan.outputFd >= 0 && output < 0))
        ChildFail(report, StageSetup, errno);
    if (input >= 0 && ::dup2(input, 0) < 0)
        ChildFail(report, StageSetup, errno);
    if (output >= 0 && (::dup2(output, 1) < 0 || ::dup2(output, 2) < 0))
        ChildFail(report, StageSetup, errno);
    // Descriptors that other code opened without O_CLOEXEC must not leak into the program either.
    bool closed = (report == 3 || ::close_range(3, static_cast<unsigned>(report) - 1, 0) == 0) &&
                  ::close_range(static_cast<unsigned>(report) + 1, ~0u, 0) == 0;
    if (!closed)
        for (int fd = 3; fd < plan.maxFd; ++fd)
            if (fd != report)
                ::close(fd);
    if (plan.workDir && ::chdir(plan.workDir) != 0)
        ChildFail(report, StageFolder, errno);

    // Handlers of ours must not run in the child, and an ignored SIGPIPE (ours) must not be passed on.
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP)
            continue;
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0)
            continue;
        bool handled =
            (current.sa_flags & SA_SIGINFO) != 0 || (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (handled || sig == SIGPIPE) {
            struct sigaction deflt {};
            deflt.sa_handler = SIG_DFL;
            ::sigaction(sig, &deflt, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    int error = ENOENT;
    bool denied = false;
    for (const char* candidate : plan.candidates) {
        ::execve(candidate, plan.argv.data(), plan.envp.data());
        error = errno;
        if (error == EACCES)
            denied = true;
        else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV && error != ETIMEDOUT)
            break;
    }
    ChildFail(report, StageExec, denied && (error == ENOENT || error == ENOTDIR) ? EACCES : error);
}

} // namespace

TProcess::~TProcess() {
    Release();
}

bool TProcess::Start(const std::vector<std::string>& argv, const std::string& workDir, const TProcessOptions& options) {
    Release();
    error.clear();
    if (argv.empty()) {
        error = "cannot start: no program given";
        return false;
    }
    IgnoreSigpipeOnce();
    const std::string& name = argv[0];
    auto fail = [&](int code, const std::string& where = {}) {
        error = "cannot start " + name + where + ": " + std::strerror(code);
        return false;
    };

    TFd inRead, inWrite, outRead, outWrite, reportRead, reportWrite, stop;
    if (options.input == TProcessInput::Pipe && !MakePipe(inRead, inWrite))
        return fail(errno);
    if (options.input == TProcessInput::Null && (inRead.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0)
        return fail(errno);
    if (options.output == TProcessOutput::Capture) {
        if (!MakePipe(outRead, outWrite))
            return fail(errno);
        if ((stop.fd = ::eventfd(0, EFD_CLOEXEC)) < 0)
            return fail(errno);
    }
    if (!MakePipe(reportRead, reportWrite))
        return fail(errno);

    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = ChildEnvironment(options.environment);
    std::vector<std::string> candidates = ProgramCandidates(name);
    TChildPlan plan;
    for (std::string& a : arguments)
        plan.argv.push_back(a.data());
    plan.argv.push_back(nullptr);
    for (std::string& e : environment)
        plan.envp.push_back(e.data());
    plan.envp.push_back(nullptr);
    for (const std::string& c : candidates)
        plan.candidates.push_back(c.c_str());
    plan.workDir = workDir.empty() ? nullptr : workDir.c_str();
    plan.inputFd = inRead.fd;
    plan.outputFd = outWrite.fd;
    plan.reportFd = reportWrite.fd;
    plan.maxFd = MaxDescriptor();

    // No signal handler of ours may run in the child before it has reset them.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    pid_t child = ::fork();
    if (child == 0)
        RunChild(plan);
    int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return fail(forkError);

    inRead.Close();
    outWrite.Close();
    reportWrite.Close();
    // The error pipe closes at a successful exec; before that the child reports why it could not get there.
    TChildFailure failure{};
    ssize_t got;
    do
        got = ::read(reportRead.fd, &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    if (got > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (got != static_cast<ssize_t>(sizeof failure))
            return fail(EIO);
        return fail(failure.error, failure.stage == StageFolder ? " in " + workDir : std::string());
    }

    {
        std::lock_guard lock(mutex);
        pid = child;
        started = true;
        exited = false;
        outputDone = options.output != TProcessOutput::Capture;
        reaped = false;
        abandonOutput = false;
        stopSent = false;
        exitCode = -1;
        signaled = false;
        collected.clear();
    }
    onOutput = options.onOutput;
    collectLimit = options.collectLimit;
    {
        std::lock_guard lock(inputMutex);
        inputFd = inWrite.Release();
    }
    outputFd = outRead.Release();
    stopFd = stop.Release();
    try {
        waiter = std::thread(&TProcess::WaitForExit, this);
        if (outputFd >= 0)
            reader = std::thread(&TProcess::ReadOutput, this);
    } catch (const std::system_error& e) {
        ::kill(-child, SIGKILL);
        if (!waiter.joinable()) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            std::lock_guard lock(mutex);
            exited = true;
            reaped = true;
        }
        {
            std::lock_guard lock(mutex);
            outputDone = true;
            if (exited)
                ReapLocked();
        }
        Release();
        error = "cannot start " + name + ": " + e.what();
        return false;
    }
    return true;
}

void TProcess::Release() {
    bool active;
    {
        std::lock_guard lock(mutex);
        active = started && !(exited && outputDone);
    }
    if (active)
        Kill();
    Wait(Forever);
    if (reader.joinable())
        reader.join();
    if (waiter.joinable())
        waiter.join();
    {
        std::lock_guard lock(inputMutex);
        CloseFd(inputFd);
    }
    CloseFd(outputFd);
    CloseFd(stopFd);
    std::lock_guard lock(mutex);
    started = false;
    pid = -1;
    exitCode = -1;
    signaled = false;
}

void TProcess::ReadOutput() {
    std::string chunk(64 * 1024, '\0');
    pollfd watched[2] = {{outputFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    bool stopping = false;
    for (;;) {
        if (!stopping) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (watched[1].revents & POLLIN) {
                // Take what the pipe holds now, then stop: only processes outside the group still hold it.
                stopping = true;
                ::fcntl(outputFd, F_SETFL, ::fcntl(outputFd, F_GETFL) | O_NONBLOCK);
            } else if (watched[0].revents == 0) {
                continue;
            }
        }
        ssize_t n = ::read(outputFd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::string_view piece(chunk.data(), static_cast<size_t>(n));
        if (onOutput)
            onOutput(piece);
        if (collectLimit > 0) {
            std::lock_guard lock(mutex);
            size_t room = collectLimit - std::min(collectLimit, collected.size());
            collected.append(piece.substr(0, room));
        }
    }
    std::lock_guard lock(mutex);
    outputDone = true;
    if (exited)
        ReapLocked();
    changed.notify_all();
}

void TProcess::WaitForExit() {
    // WNOWAIT leaves the child a zombie: its pid, and with it the group id, cannot be reused while Kill may
    // still signal the group. It is reaped once its output has ended too.
    siginfo_t info{};
    int result;
    do {
        info = {};
        result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    std::lock_guard lock(mutex);
    exited = true;
    if (result == 0) {
        signaled = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
        exitCode = signaled ? 128 + info.si_status : info.si_status;
    } else {
        // Someone else took the status (SIGCHLD set to be ignored): nothing is left to reap.
        reaped = true;
    }
    if (abandonOutput)
        StopReadingLocked();
    if (outputDone)
        ReapLocked();
    changed.notify_all();
}

void TProcess::ReapLocked() {
    if (reaped)
        return;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
}

void TProcess::StopReadingLocked() {
    if (stopFd < 0 || stopSent)
        return;
    uint64_t one = 1;
    stopSent = ::write(stopFd, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
}

bool TProcess::SignalGroup(int signal, bool abandon) {
    std::lock_guard lock(mutex);
    if (!started || reaped)
        return false;
    if (abandon) {
        abandonOutput = true;
        if (exited)
            StopReadingLocked();
    }
    return ::kill(-pid, signal) == 0;
}

bool TProcess::Kill() {
    return SignalGroup(SIGKILL, true);
}

bool TProcess::Terminate() {
    return SignalGroup(SIGTERM, false);
}

bool TProcess::Wait(int timeoutMs) {
    std::unique_lock lock(mutex);
    auto done = [this] { return !started || (exited && outputDone); };
    if (timeoutMs < 0) {
        changed.wait(lock, done);
        return true;
    }
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool TProcess::Running() const {
    std::lock_guard lock(mutex);
    return started && !exited;
}

int TProcess::ExitCode() const {
    std::lock_guard lock(mutex);
    return exitCode;
}

bool TProcess::Signaled() const {
    std::lock_guard lock(mutex);
    return signaled;
}

bool TProcess::WriteInput(std::string_view bytes) {
    std::lock_guard lock(inputMutex);
    if (inputFd < 0)
        return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(inputFd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void TProcess::CloseInput() {
    std::lock_guard lock(inputMutex);
    CloseFd(inputFd);
}

std::string TProcess::TakeOutput() {
    std::lock_guard lock(mutex);
    return std::exchange(collected, std::string());
}

TRunCapturedResult RunCaptured(const std::vector<std::string>& argv, const std::string& workDir, int timeoutMs) {
    TRunCapturedResult result;
    TProcess process;
    if (!process.Start(argv, workDir)) {
        result.error = process.Error();
        return result;
    }
    result.started = true;
    if (!process.Wait(timeoutMs)) {
        result.timedOut = true;
        process.Kill();
        process.Wait();
    }
    result.exitCode = process.ExitCode();
    result.output = process.TakeOutput();
    return result;
}
