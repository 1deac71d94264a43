#include "RunExe.h"

#include <cstring>

#include "CommandLine.h"

TRunExe::TRunExe(const std::string& commandLine, int pipeSizeKB)
    : PipeSize(static_cast<size_t>(pipeSizeKB > 0 ? pipeSizeKB : 1) * 1024), commandLine(commandLine) {}

TRunExe::~TRunExe() {
    Terminate();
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
        OutputEnded = true;
        return false;
    }
    TProcessOptions options;
    options.input = TProcessInput::Pipe;
    options.output = TProcessOutput::Capture;
    options.collectLimit = 0;
    options.readInWait = OutputBound > 0;
    options.onOutput = [this](std::string_view piece) {
        bool wakes;
        {
            std::unique_lock lock(OutputMutex);
            if (OutputBound > 0)
                OutputTaken.wait(lock, [this] { return Output.size() < OutputBound; });
            const size_t from = Output.size();
            Output.append(piece);
            LastArrival = std::chrono::steady_clock::now();
            wakes = OutputWakes(from);
        }
        if (wakes)
            OutputChanged.notify_all();
    };
    if (!process.Start(argv, workDir, options)) {
        startError = process.Error();
        std::lock_guard lock(OutputMutex);
        OutputEnded = true;
        return false;
    }
    running = true;
    worker = std::thread([this] {
        process.Wait(TProcess::Forever);
        {
            std::lock_guard lock(OutputMutex);
            ExitCode = process.ExitCode();
            OutputEnded = true;
            running = false;
        }
        OutputChanged.notify_all();
        ProcessEnded();
    });
    return true;
}

int TRunExe::WriteLine(std::string_view text) {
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
    JoinWorker();
    running = false;
}

void TRunExe::JoinWorker() {
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}
