#pragma once
// A console tool's run: the child on pipes (TRunExe), read by the run's own thread while it waits for the end, which
// copies everything the child prints into the console sink and into the run's captured text; and the pause after
// the end.
#include "CapturedOutput.h"
#include "RunExe.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

// Where a console run's text goes while it runs (the IDE's console window). Called on the thread that waits for
// the run (WaitForExit).
class TToolConsoleSink {
public:
    virtual ~TToolConsoleSink() = default;
    virtual void AddOutput(const std::string& text) = 0;
    virtual void AddInput(const std::string& text) = 0;
};

// The captured text goes to a file of the installation's temp folder, so that its length costs no memory; the
// run's result shows its last lines, up to this many bytes.
constexpr size_t MaxToolConsoleText = 1024 * 1024;

class TRunTool : public TRunExe {
public:
    // installDir: the installation whose temp folder takes the captured text.
    TRunTool(const std::string& commandLine, int pipeSizeKB, TToolConsoleSink* sink, std::string installDir);
    ~TRunTool() override;

    // Starts the child in workDir; false (StartError() says why) when the child cannot start. The caller's thread
    // calls WaitForExit next: until then nothing reads the child's output.
    bool Start(const std::string& workDir);
    // Reads the child's output until the child has ended and all its output was read; its exit code (-65536 when
    // it never started).
    int WaitForExit();
    // Ends the child; the WaitForExit in progress returns.
    void Kill();
    // Text of the IDE's own (the pause prompt): shown in the console, never part of the captured text.
    void WriteToConsole(const std::string& text);
    // What the child printed and the lines sent to it, as the console showed them: the last MaxToolConsoleText
    // bytes of it, after a line that says how much came before them.
    std::string GetConsoleText() const;

    // -1 no pause asked, 1 waiting for the user's line, 0 released.
    std::atomic<int> PauseState{-1};
    // Shows the prompt, then waits until a line (or Release) ends the pause or stop is set.
    void Pause(const std::string& prompt, const std::atomic<bool>& stop);
    // Ends a pause from outside (the run being stopped).
    void Release();

    int SendCommand(const char* text, int length) override;
    bool IsBusy() override { return false; }

private:
    // Each piece is kept before the next is read: a tool that prints faster than that waits for it.
    void OutputArrived(std::string_view piece) override;
    void Capture(const std::string& piece);

    TToolConsoleSink* sink;
    std::string installDir;
    bool started = false;
    mutable std::mutex textMutex;
    TCapturedOutput text;
    std::string textError; // why the captured text could not be kept
    std::mutex pauseMutex;
    std::condition_variable pauseChanged;
};
