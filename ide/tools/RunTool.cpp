#include "RunTool.h"

#include "ProcessExecution.h"
#include "TempFile.h"

#include <chrono>

TRunTool::TRunTool(const std::string& commandLine, int pipeSizeKB, TToolConsoleSink* sink, std::string installDir)
    : TRunExe(commandLine, pipeSizeKB, TReader::Owner), sink(sink), installDir(std::move(installDir)) {}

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
    return true;
}

void TRunTool::OutputArrived(std::string_view piece) {
    Capture(std::string(piece));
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
