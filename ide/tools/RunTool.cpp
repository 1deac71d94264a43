#include "RunTool.h"

#include "ProcessExecution.h"

#include <algorithm>
#include <chrono>

TRunTool::TRunTool(const std::string& commandLine, int pipeSizeKB, TToolConsoleSink* sink)
    : TRunExe(commandLine, pipeSizeKB, TReader::Owner), sink(sink) {}

TRunTool::~TRunTool() {
    Kill();
}

bool TRunTool::Start(const std::string& workDir) {
    if (!TRunExe::Start(workDir))
        return false;
    started = true;
    return true;
}

void TRunTool::OutputArrived(std::string_view piece) {
    Capture(std::string(piece));
}

void TRunTool::Capture(const std::string& piece) {
    {
        std::lock_guard lock(textMutex);
        const size_t room = text.size() < MaxToolConsoleText ? MaxToolConsoleText - text.size() : 0;
        text.append(piece, 0, std::min(room, piece.size()));
        dropped += piece.size() - std::min(room, piece.size());
    }
    if (sink)
        sink->AddOutput(piece);
}

int TRunTool::WaitForExit() {
    if (!started)
        return ExecuteFailed;
    // To the end of the output, not just to the child's end: its last words arrive after it has gone.
    AwaitEnd();
    std::lock_guard lock(OutputMutex);
    return ExitCode;
}

void TRunTool::Kill() {
    Release();
    Terminate();
}

void TRunTool::WriteToConsole(const std::string& prompt) {
    if (sink)
        sink->AddOutput(prompt);
}

std::string TRunTool::GetConsoleText() const {
    std::lock_guard lock(textMutex);
    if (dropped == 0)
        return text;
    return text + "\n[" + std::to_string(dropped) + " more bytes of output were not kept]\n";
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
        if (text.size() + s.size() + 2 <= MaxToolConsoleText)
            text += ">" + s + "\n";
    }
    if (sink)
        sink->AddInput(s);
    return WriteLine(s);
}
