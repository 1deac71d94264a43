#include "Process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileDescriptor.h"

extern char** environ;

// What a TProcess shares with its reader: the output thread, or the thread that waits for a child read in Wait.
// The reader alone reads and closes outputFd and pidFd once the child has started; everything else is guarded
// by mutex.
struct TProcessState {
    pid_t pid = -1;
    TProcessOutputCallback onOutput; // fixed before the hand-over
    size_t collectLimit = SIZE_MAX;
    std::atomic<std::chrono::microseconds::rep> gatherOutput{0}; // may change while the child runs
    bool readInWait = false;                                     // the thread in Wait reads, not the output thread
    int outputFd = -1;
    int pidFd = -1; // -1: the end is found by asking now and then (no pidfd to be had)

    std::mutex mutex;
    std::condition_variable changed;
    bool exited = false;    // the child has ended (it may still be a zombie we hold, see ReapLocked)
    bool outputDone = true; // the output pipe reached its end, or there is none
    bool reaped = false;    // from then on the pid may name another process: no more signals
    bool abandonOutput = false;
    bool stopOutput = false; // take what the pipe holds now, then end: only processes outside the group hold it
    int exitCode = -1;
    bool signaled = false;
    std::string collected;

    TProcessState() = default;
    TProcessState(const TProcessState&) = delete;
    TProcessState& operator=(const TProcessState&) = delete;
    ~TProcessState() {
        if (outputFd >= 0)
            ::close(outputFd);
        if (pidFd >= 0)
            ::close(pidFd);
    }

    bool Finished() const { return exited && outputDone; }

    void ReapLocked() {
        if (reaped)
            return;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
    }
};

namespace {

bool MakePipe(TFd& readEnd, TFd& writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd.fd = ends[0];
    writeEnd.fd = ends[1];
    return true;
}

// Moves a descriptor that sits on 0, 1 or 2 (the caller closed its own) out of the way of the child's dup2s.
bool LiftAbove2(TFd& end) {
    if (end.fd < 0 || end.fd > 2)
        return true;
    int lifted = ::fcntl(end.fd, F_DUPFD_CLOEXEC, 3);
    if (lifted < 0)
        return false;
    end.Close();
    end.fd = lifted;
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

// The spawn reports one error code for all its steps: when the working folder cannot be entered, that step is
// what failed (it comes before the program's).
bool FolderUnusable(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), X_OK) != 0;
}

class TSpawnActions {
public:
    TSpawnActions() { ok = ::posix_spawn_file_actions_init(&actions) == 0; }
    ~TSpawnActions() {
        if (ok)
            ::posix_spawn_file_actions_destroy(&actions);
    }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    posix_spawn_file_actions_t actions;
    bool ok;
};

class TSpawnAttributes {
public:
    TSpawnAttributes() { ok = ::posix_spawnattr_init(&attributes) == 0; }
    ~TSpawnAttributes() {
        if (ok)
            ::posix_spawnattr_destroy(&attributes);
    }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
    posix_spawnattr_t attributes;
    bool ok;
};

// Starts the child: the steps a forked child would take before exec, as spawn file actions and attributes.
// Returns 0 or the error code of the step that failed; no child is left then.
int SpawnChild(pid_t& child, const std::vector<std::string>& argv, const std::string& workDir, int inputFd,
               bool nullInput, int outputFd, const std::vector<std::string>& environment) {
    TSpawnActions file;
    TSpawnAttributes attr;
    if (!file.ok || !attr.ok)
        return ENOMEM;
    posix_spawn_file_actions_t* actions = &file.actions;
    int rc = 0;
    auto step = [&rc](int result) {
        if (rc == 0)
            rc = result;
    };
    if (nullInput)
        step(::posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0));
    else if (inputFd >= 0)
        step(::posix_spawn_file_actions_adddup2(actions, inputFd, 0));
    if (outputFd >= 0) {
        step(::posix_spawn_file_actions_adddup2(actions, outputFd, 1));
        step(::posix_spawn_file_actions_adddup2(actions, outputFd, 2));
    }
    // Descriptors that other code opened without O_CLOEXEC must not leak into the program either.
    step(::posix_spawn_file_actions_addclosefrom_np(actions, 3));
    if (!workDir.empty())
        step(::posix_spawn_file_actions_addchdir_np(actions, workDir.c_str()));

    // A group of its own, nothing blocked, and SIGPIPE back to its default (ours is ignored). Handlers of ours
    // never run in the child: spawn resets them before the program starts, and exec would anyway.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_t* attributes = &attr.attributes;
    step(::posix_spawnattr_setflags(
        attributes, static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)));
    step(::posix_spawnattr_setpgroup(attributes, 0));
    step(::posix_spawnattr_setsigmask(attributes, &none));
    step(::posix_spawnattr_setsigdefault(attributes, &defaults));
    if (rc != 0)
        return rc;

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // A name without '/' is looked up in our PATH (/bin:/usr/bin without one), with execvp's rules for the
    // errors on the way; one with '/' is taken as it is, in the working folder.
    return ::posix_spawnp(&child, argv[0].c_str(), actions, attributes, args.data(), envp.data());
}

bool StopAsked(TProcessState& state) {
    std::lock_guard lock(state.mutex);
    return state.stopOutput;
}

bool Exited(TProcessState& state) {
    std::lock_guard lock(state.mutex);
    return state.exited;
}

void Deliver(TProcessState& state, std::string_view piece) {
    if (state.onOutput)
        state.onOutput(piece);
    if (state.collectLimit > 0) {
        std::lock_guard lock(state.mutex);
        size_t room = state.collectLimit - std::min(state.collectLimit, state.collected.size());
        state.collected.append(piece.substr(0, room));
    }
}

// The descriptor is closed before anyone can see the output done: a finished process holds none.
void EndOutput(TProcessState& state) {
    CloseFd(state.outputFd);
    std::lock_guard lock(state.mutex);
    state.outputDone = true;
    if (state.exited)
        state.ReapLocked();
    state.changed.notify_all();
}

// One read per wake-up, so that one busy child cannot starve the others.
void ReadOnce(TProcessState& state, std::string& chunk) {
    ssize_t n = ::read(state.outputFd, chunk.data(), chunk.size());
    if (n > 0)
        Deliver(state, std::string_view(chunk.data(), static_cast<size_t>(n)));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        EndOutput(state);
}

void Drain(TProcessState& state, std::string& chunk) {
    for (;;) {
        ssize_t n = ::read(state.outputFd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        Deliver(state, std::string_view(chunk.data(), static_cast<size_t>(n)));
    }
    EndOutput(state);
}

void SeeExit(TProcessState& state, int flags) {
    // WNOWAIT leaves the child a zombie: its pid, and with it the group id, cannot be reused while Kill may
    // still signal the group. It is reaped once its output has ended too.
    siginfo_t info{};
    int result;
    do {
        info = {};
        result = ::waitid(P_PID, static_cast<id_t>(state.pid), &info, WEXITED | WNOWAIT | flags);
    } while (result < 0 && errno == EINTR);
    if (result == 0 && info.si_pid == 0)
        return; // still running
    CloseFd(state.pidFd);
    std::lock_guard lock(state.mutex);
    state.exited = true;
    if (result == 0) {
        state.signaled = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
        state.exitCode = state.signaled ? 128 + info.si_status : info.si_status;
    } else {
        // Someone else took the status (SIGCHLD set to be ignored): nothing is left to reap.
        state.reaped = true;
    }
    if (state.abandonOutput && !state.outputDone)
        state.stopOutput = true;
    if (state.outputDone)
        state.ReapLocked();
    state.changed.notify_all();
}

// A child's output pipe (output) or pidfd is ready: read from the pipe, or see the end.
void ServeReady(TProcessState& state, bool output, std::string& chunk) {
    if (!output) {
        SeeExit(state, 0);
        return;
    }
    // The other children wait as long; only the debugger's gdb asks for it.
    if (const auto gather = state.gatherOutput.load(std::memory_order_relaxed); gather > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(gather));
    ReadOnce(state, chunk);
}

// One round of what the output thread does for all its children, done by a thread that reads one child itself:
// waits at most waitMs (< 0: without limit) for the child's output, its end, or wakeFd (an eventfd, -1: none),
// and serves what is ready.
void ReadRound(TProcessState& state, int waitMs, int wakeFd) {
    thread_local std::string chunk(64 * 1024, '\0');
    if (state.outputFd >= 0 && StopAsked(state)) {
        Drain(state, chunk);
        return;
    }
    // Once the child has ended, only processes it started hold the pipe; a Kill from another thread may
    // abandon them, which is looked for now and then. Without a pidfd the end itself is asked for so.
    int slice = -1;
    if (Exited(state))
        slice = 100;
    else if (state.pidFd < 0)
        slice = 10;
    if (slice > 0)
        waitMs = waitMs < 0 ? slice : std::min(waitMs, slice);
    pollfd polled[3];
    nfds_t count = 0;
    const int outputFd = state.outputFd, pidFd = state.pidFd;
    if (outputFd >= 0)
        polled[count++] = {outputFd, POLLIN, 0};
    if (pidFd >= 0)
        polled[count++] = {pidFd, POLLIN, 0};
    if (wakeFd >= 0)
        polled[count++] = {wakeFd, POLLIN, 0};
    if (::poll(polled, count, waitMs) < 0 && errno != EINTR)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (nfds_t k = 0; k < count; ++k) {
        if (polled[k].revents == 0)
            continue;
        if (polled[k].fd == wakeFd) {
            uint64_t wakes;
            while (::read(wakeFd, &wakes, sizeof wakes) < 0 && errno == EINTR) {
            }
        } else {
            ServeReady(state, polled[k].fd == outputFd, chunk);
        }
    }
    if (state.pidFd < 0 && !Exited(state))
        SeeExit(state, WNOHANG);
}

bool Finished(TProcessState& state) {
    std::lock_guard lock(state.mutex);
    return state.Finished();
}

// What the output thread does for all its children, done by the thread in Wait for one child read there; false
// when timeoutMs (>= 0) passed first.
bool ReadUntilFinished(TProcessState& state, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (Finished(state))
            return true;
        int wait = -1;
        bool last = false; // the time is up: one look without waiting, then the answer
        if (timeoutMs >= 0) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            last = left <= 0;
            wait = static_cast<int>(std::max<decltype(left)>(left, 0));
        }
        ReadRound(state, wait, -1);
        if (last)
            return Finished(state);
    }
}

// The one thread that reads the output of every child and sees each one end. It polls the output pipes, a
// pidfd per child (readable when the child has ended) and an eventfd that brings news from other threads.
// Made on the first Start and kept for the rest of the program: a start costs no thread.
class TOutputThread {
public:
    static TOutputThread& Instance() {
        // Never destroyed: a process object may still end its child while statics are destroyed.
        static TOutputThread* thread = new TOutputThread;
        return *thread;
    }

    // Takes a started child over; false with why when the thread cannot be made.
    bool Add(std::shared_ptr<TProcessState> state, std::string& why) {
        {
            std::lock_guard lock(mutex);
            if (wakeFd < 0 && (wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0) {
                why = std::strerror(errno);
                return false;
            }
            if (!started) {
                try {
                    std::thread(&TOutputThread::Run, this).detach();
                } catch (const std::system_error& e) {
                    why = e.what();
                    return false;
                }
                started = true;
            }
            incoming.push_back(std::move(state));
        }
        Wake();
        return true;
    }

    void Wake() {
        uint64_t one = 1;
        while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

private:
    TOutputThread() = default;

    struct TWatch {
        size_t state;
        bool output; // the output pipe, else the pidfd
    };

    void Run() {
        std::vector<std::shared_ptr<TProcessState>> states;
        std::vector<pollfd> polled;
        std::vector<TWatch> watches;
        chunk.resize(64 * 1024);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                for (auto& state : incoming)
                    states.push_back(std::move(state));
                incoming.clear();
            }
            for (auto& state : states)
                if (state->outputFd >= 0 && StopAsked(*state))
                    Drain(*state, chunk);
            // Children that are done are no concern of this thread any more.
            std::erase_if(states, [](const auto& state) {
                std::lock_guard lock(state->mutex);
                return state->Finished();
            });
            bool asking = false;
            polled.assign(1, pollfd{wakeFd, POLLIN, 0});
            watches.clear();
            for (size_t k = 0; k < states.size(); ++k) {
                const TProcessState& state = *states[k];
                if (state.outputFd >= 0) {
                    polled.push_back({state.outputFd, POLLIN, 0});
                    watches.push_back({k, true});
                }
                if (state.pidFd >= 0) {
                    polled.push_back({state.pidFd, POLLIN, 0});
                    watches.push_back({k, false});
                } else if (!Exited(*states[k])) {
                    asking = true;
                }
            }

            if (::poll(polled.data(), polled.size(), asking ? 10 : -1) < 0 && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (polled[0].revents) {
                uint64_t count;
                while (::read(wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
                }
            }
            for (size_t k = 1; k < polled.size(); ++k) {
                if (polled[k].revents == 0)
                    continue;
                ServeReady(*states[watches[k - 1].state], watches[k - 1].output, chunk);
            }
            if (asking)
                for (auto& state : states)
                    if (state->pidFd < 0 && !Exited(*state))
                        SeeExit(*state, WNOHANG);
        }
    }

    std::mutex mutex;
    std::vector<std::shared_ptr<TProcessState>> incoming;
    int wakeFd = -1;
    bool started = false;
    std::string chunk; // the output thread's read buffer
};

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

    TFd inRead, inWrite, outRead, outWrite;
    if (options.input == TProcessInput::Pipe && (!MakePipe(inRead, inWrite) || !LiftAbove2(inRead)))
        return fail(errno);
    if (options.output == TProcessOutput::Capture) {
        if (!MakePipe(outRead, outWrite) || !LiftAbove2(outWrite))
            return fail(errno);
        // Only the output thread reads it, and it must never block on one child.
        if (::fcntl(outRead.fd, F_SETFL, O_NONBLOCK) != 0)
            return fail(errno);
    }

    pid_t child = -1;
    int rc = SpawnChild(child, argv, workDir, inRead.fd, options.input == TProcessInput::Null, outWrite.fd,
                        ChildEnvironment(options.environment));
    if (rc != 0)
        return fail(rc, !workDir.empty() && FolderUnusable(workDir) ? " in " + workDir : std::string());
    inRead.Close();
    outWrite.Close();

    auto shared = std::make_shared<TProcessState>();
    shared->pid = child;
    shared->onOutput = options.onOutput;
    shared->collectLimit = options.collectLimit;
    shared->gatherOutput = options.gatherOutput.count();
    shared->readInWait = options.readInWait;
    shared->outputDone = options.output != TProcessOutput::Capture;
    shared->outputFd = outRead.Release();
    // Without a pidfd (a kernel or sandbox that has none) the output thread asks for the end now and then.
    // (The call itself, as glibc 2.36's <sys/pidfd.h> cannot be included from C++.)
    shared->pidFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    std::string why;
    if (!shared->readInWait && !TOutputThread::Instance().Add(shared, why)) {
        ::kill(-child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        error = "cannot start " + name + ": " + why;
        return false;
    }
    {
        std::lock_guard lock(inputMutex);
        inputFd = inWrite.Release();
    }
    state = std::move(shared);
    pid = child;
    return true;
}

void TProcess::Release() {
    if (state) {
        bool active;
        {
            std::lock_guard lock(state->mutex);
            active = !state->Finished();
        }
        if (active)
            Kill();
        Wait(Forever);
    }
    {
        std::lock_guard lock(inputMutex);
        CloseFd(inputFd);
    }
    state.reset();
    pid = -1;
}

bool TProcess::SignalGroup(int signal, bool abandon) {
    if (!state)
        return false;
    bool wake = false;
    bool sent;
    {
        std::lock_guard lock(state->mutex);
        if (state->reaped)
            return false;
        if (abandon) {
            state->abandonOutput = true;
            if (state->exited && !state->outputDone && !state->stopOutput)
                wake = state->stopOutput = true;
        }
        sent = ::kill(-state->pid, signal) == 0;
    }
    if (wake && !state->readInWait)
        TOutputThread::Instance().Wake();
    return sent;
}

bool TProcess::Kill() {
    return SignalGroup(SIGKILL, true);
}

bool TProcess::Terminate() {
    return SignalGroup(SIGTERM, false);
}

bool TProcess::Wait(int timeoutMs) {
    if (!state)
        return true;
    if (state->readInWait)
        return ReadUntilFinished(*state, timeoutMs);
    std::unique_lock lock(state->mutex);
    auto done = [this] { return state->Finished(); };
    if (timeoutMs < 0) {
        state->changed.wait(lock, done);
        return true;
    }
    return state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool TProcess::ReadSome(int timeoutMs, int wakeFd) {
    if (!state)
        return true;
    if (!state->readInWait)
        return Wait(0);
    if (Finished(*state))
        return true;
    ReadRound(*state, timeoutMs, wakeFd);
    return Finished(*state);
}

bool TProcess::Running() const {
    if (!state)
        return false;
    std::lock_guard lock(state->mutex);
    return !state->exited;
}

int TProcess::ExitCode() const {
    if (!state)
        return -1;
    std::lock_guard lock(state->mutex);
    return state->exitCode;
}

bool TProcess::Signaled() const {
    if (!state)
        return false;
    std::lock_guard lock(state->mutex);
    return state->signaled;
}

void TProcess::SetGatherOutput(std::chrono::microseconds gather) {
    if (state)
        state->gatherOutput = gather.count();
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
    if (!state)
        return {};
    std::lock_guard lock(state->mutex);
    return std::exchange(state->collected, std::string());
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

bool StartUnowned(const std::vector<std::string>& argv, TUnownedChild& child, std::string& error) {
    child = {};
    if (argv.empty()) {
        error = "cannot start: no program given";
        return false;
    }
    IgnoreSigpipeOnce();
    pid_t pid = -1;
    if (const int rc = SpawnChild(pid, argv, {}, -1, true, -1, ChildEnvironment({})); rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    child.pid = pid;
    child.pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return true;
}
