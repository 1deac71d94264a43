/*
 * Starts a child process, gathers its output in a shared buffer and tells its end once to those
 * who wait. Each piece read passes through OutputArrived into Output under OutputMutex; Ended
 * later stores the exit code and notifies. The reading happens in AwaitEnd or, by turns, in
 * ReadInTurn between TakeTurn and GiveTurn. Start calls Terminate first, so a running child is
 * killed before the buffer is reset.
 */
#include "RunExe.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/eventfd.h>
#include <unistd.h>

#include "CommandLine.h"

// A size of 0 or less counts as 1 KB: PipeSize is then 1024, and 65536 for 64.
TRunExe::TRunExe(const std::string& commandLine, int pipeSizeKB, TReader reader)
    : PipeSize(static_cast<size_t>(pipeSizeKB > 0 ? pipeSizeKB : 1) * 1024), reader(reader), commandLine(commandLine) {}

TRunExe::~TRunExe() {
    Terminate();
    if (wakeFd >= 0)
        ::close(wakeFd);
}

bool TRunExe::Start(const std::string& workDir) {
    Terminate();
    {
        std::lock_guard lock(OutputMutex);
        Output.clear();
        Output.reserve(PipeSize);
        OutputEnded = false;
    }
    const std::vector<std::string> argv = SplitCommandLine(commandLine);
    if (argv.empty()) {
        startError = "no program to start";
        std::lock_guard lock(OutputMutex);
        // A failed start counts as ended too, so that no reader waits for a child that never ran.
        OutputEnded = true;
        return false;
    }
    TProcessOptions options;
    options.input = TProcessInput::Pipe;
    options.output = TProcessOutput::Capture;
    options.collectLimit = 0;
    options.onOutput = [this](std::string_view piece) { OutputArrived(piece); };
    // The thread that waits reads too: the child's output and end wake it directly, not through the output
    // thread, which would then have to wake it.
    options.readInWait = true;
    if (reader == TReader::Turns && wakeFd < 0 && (wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0) {
        startError = std::strerror(errno);
        std::lock_guard lock(OutputMutex);
        OutputEnded = true;
        return false;
    }
    if (!process.Start(argv, workDir, options)) {
        startError = process.Error();
        std::lock_guard lock(OutputMutex);
        OutputEnded = true;
        return false;
    }
    // Set before the worker exists: with a child that ends at once, a later store would undo the
    // false that Ended writes.
    running = true;
    if (reader == TReader::Worker)
        worker = std::thread([this] { AwaitEnd(); });
    return true;
}

void TRunExe::OutputArrived(std::string_view piece) {
    bool wakes;
    {
        std::lock_guard lock(OutputMutex);
        const size_t from = Output.size();
        Output.append(piece);
        LastArrival = std::chrono::steady_clock::now();
        wakes = OutputWakes(from);
    }
    if (wakes)
        OutputChanged.notify_all();
}

void TRunExe::AwaitEnd() {
    process.Wait(TProcess::Forever);
    Ended();
}

void TRunExe::Ended() {
    {
        std::lock_guard lock(OutputMutex);
        if (OutputEnded)
            return;
        ExitCode = process.ExitCode();
        OutputEnded = true;
        running = false;
    }
    OutputChanged.notify_all();
    ProcessEnded();
}

bool TRunExe::TakeTurn() {
    if (turnTaken)
        return false;
    turnTaken = true;
    return true;
}

void TRunExe::ReadInTurn(std::unique_lock<std::mutex>& lock, int timeoutMs) {
    if (!running)
        return;
    // OutputArrived and Ended lock OutputMutex on this same thread, so holding it across the read
    // would deadlock.
    lock.unlock();
    if (process.ReadSome(timeoutMs, wakeFd))
        Ended();
    lock.lock();
}

void TRunExe::GiveTurn() {
    turnTaken = false;
    OutputChanged.notify_all();
}

void TRunExe::WakeReader() {
    if (wakeFd < 0)
        return;
    const uint64_t one = 1;
    // Only an interrupted write is repeated; a full counter fails without blocking and leaves the
    // descriptor readable anyway.
    while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

int TRunExe::WriteLine(std::string_view text) {
    // Without a NUL the whole text is taken; "ab", a NUL and "cd" send "ab" with a line end and
    // return 3.
    const size_t nul = text.find('\0');
    std::string line(text.substr(0, nul));
    line += '\n'; // a line end on this platform
    if (!running || !process.WriteInput(line))
        return -1;
    return static_cast<int>(line.size());
}

void TRunExe::Terminate() {
    if (running)
        process.Kill();
    if (reader == TReader::Turns) {
        // The end is read by the thread that has the turn, or here.
        std::unique_lock lock(OutputMutex);
        // When another thread has the turn, this one sleeps until GiveTurn or Ended notifies, then
        // checks both conditions again.
        while (running) {
            if (TakeTurn()) {
                ReadInTurn(lock, TProcess::Forever);
                GiveTurn();
            } else {
                OutputChanged.wait(lock);
            }
        }
    }
    JoinWorker();
    running = false;
}

void TRunExe::JoinWorker() {
    // A thread cannot join itself, as it would when ProcessEnded calls Terminate on the worker.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}
