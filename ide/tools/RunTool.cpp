#include "RunTool.h"

#include "ProcessExecution.h"
#include "TempFile.h"

#include <algorithm>
#include <chrono>

TRunTool::TRunTool(const std::string& commandLine, int pipeSizeKB, TToolConsoleSink* sink, std::string installDir)
    : TRunExe(commandLine, pipeSizeKB), sink(sink), installDir(std::move(installDir)) {
    // A tool that prints faster than its output is kept waits for it, instead of filling the memory.
    OutputBound = std::max<size_t>(PipeSize, 256 * 1024);
}

TRunTool::~TRunTool() {
    Kill();
}

bool TRunTool::Start(const std::string& workDir) {
    {
        std::lock_guard lock(textMutex);
        const std::string folder = TempFolderOf(installDir, &textError);
        if (!folder.empty())
            text.Open(folder, &textError);
    }
    if (!TRunExe::Start(workDir))
        return false;
    started = true;
    reader = std::thread([this] { ReadOutput(); });
    return true;
}

void TRunTool::ReadOutput() {
    // To the end of the output, not just to the child's end: its last words arrive after it has gone.
    for (;;) {
        std::string piece;
        bool ended = false;
        {
            std::unique_lock lock(OutputMutex);
            OutputChanged.wait(lock, [this] { return !Output.empty() || OutputEnded; });
            piece.swap(Output);
            ended = OutputEnded;
        }
        OutputTaken.notify_all();
        if (!piece.empty())
            Capture(piece);
        else if (ended)
            return;
    }
}

void TRunTool::Capture(const std::string& piece) {
    {
        std::lock_guard lock(textMutex);
        text.Append(piece);
    }
    if (sink)
        sink->AddOutput(piece);
}

int TRunTool::WaitForExit() {
    if (!started)
        return ExecuteFailed;
    {
        std::unique_lock lock(OutputMutex);
        OutputChanged.wait(lock, [this] { return OutputEnded && !running; });
    }
    JoinReader();
    std::lock_guard lock(OutputMutex);
    return ExitCode;
}

void TRunTool::Kill() {
    Release();
    Terminate();
    JoinReader();
}

void TRunTool::JoinReader() {
    std::lock_guard lock(readerMutex);
    if (reader.joinable())
        reader.join();
}

void TRunTool::WriteToConsole(const std::string& prompt) {
    if (sink)
        sink->AddOutput(prompt);
}

std::string TRunTool::GetConsoleText() const {
    std::lock_guard lock(textMutex);
    uint64_t skipped = 0;
    std::string shown = text.Tail(MaxToolConsoleText, skipped);
    if (skipped > 0)
        shown.insert(0, "[" + std::to_string(skipped) + " bytes of output before these lines are not shown]\n");
    const std::string& why = textError.empty() ? text.Error() : textError;
    if (!why.empty())
        shown += "[the output could not be kept: " + why + "]\n";
    return shown;
}

void TRunTool::Pause(const std::string& prompt, const std::atomic<bool>& stop) {
    {
        std::lock_guard lock(pauseMutex);
        PauseState = 1;
    }
    WriteToConsole(prompt);
    std::unique_lock lock(pauseMutex);
    // The wait wakes for a line, a Release or a stop; the timeout only bounds how late a stop is seen.
    while (PauseState == 1 && !stop)
        pauseChanged.wait_for(lock, std::chrono::milliseconds(100));
}

void TRunTool::Release() {
    {
        std::lock_guard lock(pauseMutex);
        if (PauseState == 1)
            PauseState = 0;
    }
    pauseChanged.notify_all();
}

int TRunTool::SendCommand(const char* line, int length) {
    std::string s(line ? line : "", line && length > 0 ? static_cast<size_t>(length) : 0);
    {
        std::lock_guard lock(pauseMutex);
        if (PauseState == 1) {
            PauseState = 0;
            pauseChanged.notify_all();
            return 0;
        }
    }
    // The line shows before it is written: a quick answer of the tool must come after it.
    {
        std::lock_guard lock(textMutex);
        text.Append(">" + s + "\n");
    }
    if (sink)
        sink->AddInput(s);
    return WriteLine(s);
}
