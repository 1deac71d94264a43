#pragma once
// One run of a user tool on a thread of its own. Everything it needs is worked out on the main thread before
// it starts (MakeToolRunRequest): the expanded program, arguments and working folder, the kind of program and
// a copy of the tool, so that applying a new tool list or closing editors during the run touches nothing it
// reads.
#include "RunTool.h"
#include "Tool.h"
#include "ToolMacros.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TChildProcess;

struct TToolRunRequest {
    TTool Tool{""};
    std::vector<std::string> Argv; // the program first
    std::string ProgramFile;       // the program as found (on PATH for a bare name)
    std::string WorkDir;           // empty: the IDE's folder
    std::string CommandLine;       // as logged: the program in double quotes, a blank, the parameters
    std::string LogPath;           // tool.log
    std::string InstallDir;        // its temp folder takes a console run's captured text
    int PipeSizeKB = 32;
    int ExeKind = -1; // 0 console program (also a "#!" script), 1 GUI program, -1 anything else
};

// The program file a name runs: a name without '/' looked up on PATH, else the name (from the working folder
// when relative).
std::string FindToolProgram(const std::string& program, const std::string& workDir);
// The kind of program: GetExeSubsystem's, with an executable "#!" script counting as a console program.
int GetToolKind(const std::string& file);
TToolRunRequest MakeToolRunRequest(const TTool& tool, const TToolMacroValues& values, const std::string& installDir,
                                   int pipeSizeKB);
// "[date time] command line" as tool.log gets it.
std::string ToolLogLine(const std::string& commandLine);

class TToolRun {
public:
    // done is called on the run's thread when it has ended; the owner then posts the run to the main thread.
    using TDone = std::function<void(TToolRun*)>;
    // sink: the console of a console run (null: the output is only captured; the tool reads the end of its input
    // and is not paused when done, as nobody could answer).
    TToolRun(TToolRunRequest request, TToolConsoleSink* sink, TDone done);
    ~TToolRun();
    TToolRun(const TToolRun&) = delete;
    TToolRun& operator=(const TToolRun&) = delete;

    void Start();
    // Ends the run: releases a pause, ends a console child and a program started for the run.
    void Stop();
    // Waits for the run's thread.
    void Wait();

    const TToolRunRequest& Request() const { return request; }
    const TTool& Tool() const { return request.Tool; }
    int ExeKind() const { return request.ExeKind; }
    int ExitCode() const { return exitCode; }
    // Why the program could not start (empty when it started).
    const std::string& Error() const { return error; }
    // The console text of a console run (without the IDE's prompt); empty otherwise.
    std::string GetConsoleText() const;
    // The console run of a console program (made with the run, on the caller's thread), else null.
    TRunTool* Console() const { return console.get(); }

    static constexpr const char* PausePrompt = "Press any key to continue...\r\n";

private:
    void Execute();
    void WriteLog();

    TToolRunRequest request;
    TToolConsoleSink* sink;
    TDone done;
    std::mutex startMutex; // a Stop either comes before the console child's start or finds it to end
    bool startedConsole = false;
    std::unique_ptr<TRunTool> console;
    std::unique_ptr<TChildProcess> child;
    std::atomic<bool> stop{false};
    int exitCode = 0;
    std::string error;
    std::thread thread;
};
