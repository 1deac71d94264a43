#pragma once
// One build action ("Compile", "Make", "Build", "Run", "Debug", "Clean" or any other a configuration defines)
// run on a worker thread: binds the configuration's message handler, lists the files, runs the pre-action
// batch, the dependency pass, the steps with their commands and nested actions, the end text and the
// post-action batch. Every line the user sees goes to the host on the main thread.
//
// The worker works on its own copy of the configuration and on a snapshot of the project and of the host's
// settings taken when the object is made, so nothing the main thread does meanwhile can change a running
// build. The only write back is the program the user locates for a missing one, made on the main thread.
#include "BuildThreadHost.h"
#include "MessageHandlerInterface.h"
#include "ProcessExecution.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

class TBuilderAction;
class TBuilderCommand;
class TBuilderFile;
class TBuildDependency;
class TBuildMacros;
class TDynamicLibrary;
class TMainThreadCalls;
struct TBuildProjectInfo;

extern "C" {
// Hands one line of the running handler to the build that called it (the calling thread's build).
void EmitHandlerLine(const char* line);
}

// The handler bound by the newest build object; null when it bound none.
extern std::atomic<THandleMessageProc> HandleMessagePtr;

class TBuildActionThread {
public:
    // Made on the main thread; starts at once unless createSuspended (then Start starts it).
    TBuildActionThread(bool createSuspended, const std::string& actionName, TBuilderFile* config,
                       TBuildThreadHost& host);
    // Stops a build still running and waits for it.
    virtual ~TBuildActionThread();
    TBuildActionThread(const TBuildActionThread&) = delete;
    TBuildActionThread& operator=(const TBuildActionThread&) = delete;

    void Start();
    // Set by Stop and when the action has ended.
    bool IsTerminated() const { return terminated; }
    // Main thread: ends the running child's whole process group and skips the rest of the action.
    void Stop();
    // Main thread: waits for the worker to end, serving its calls to the main thread meanwhile.
    void WaitFor();
    // Main thread: runs the calls the worker is waiting for now. A running Qt event loop does this by itself;
    // a caller without one that polls instead of waiting calls it.
    void ServeCalls();
    // After the end: whether the action was found and every step succeeded (a stopped command fails its step).
    bool Succeeded() const { return succeeded; }

    // The running handler's line, shown on the Build page.
    void EmitLine(const char* line);

protected:
    virtual void Execute();

    bool RunAction(TBuilderAction* action, bool projectMode);
    int RunStep(TBuilderAction* action, int step, bool projectMode);
    bool RunCommandGroup(TBuilderCommand* command);
    bool RunCommand(TBuilderCommand* command);
    bool LocateProgram(std::string& program);
    void HandleOutput(TBuilderCommand* command);

    // The dependency pass of a Make-like action, on the live file list (the caller saves and restores it).
    void CheckDependencies(TBuilderAction* action, bool projectMode);

    void OpenBuildLog(bool projectMode);
    void WriteBuildLog(const std::string& text, bool framed = false);
    void RunActionBatch(bool pre, TBuilderAction* action, const std::string& text, bool projectMode);
    void ShowHeader();

    int DetectSourceKind(const std::string& path);
    static void ConvertLineBreaks(std::string& text);

    // The calls to the host, all run on the main thread in the order they were made: the message lines are
    // handed over without waiting, the others (questions, pickers) while the worker waits for the answer.
    void SyncAddText(const std::string& text, int kind);
    void SyncAddLine(const std::string& text, int kind);
    void SyncGotoFirstError();
    int SyncMessageBox(const std::string& text, int id, int flags, const std::string& arg);

private:
    void Body();
    // The located program goes into the build's copy and, on the main thread, into the caller's configuration.
    void StoreLocatedProgram(TBuilderCommand* command, const std::string& picked, bool hostApp);
    // Removes what an interrupted command left as its target, so that a later Make builds it again.
    void RemoveInterruptedTarget(int64_t startedNs);

    std::string actionName;
    TBuilderFile* liveConfig; // the caller's; touched only on the main thread
    std::unique_ptr<TBuilderFile> config;
    TBuildThreadHost& host;
    std::unique_ptr<TBuildProjectInfo> project;
    std::string activeFile;
    std::string installDir;
    std::string parameters;
    std::string hostApplication;
    bool beepWhenDone = false;
    bool outputAllBuild = false;

    std::unique_ptr<TBuildMacros> macros;
    std::unique_ptr<TBuildDependency> dependencies;
    TBuilderAction* Action = nullptr;
    std::string Buffer; // the last command's captured output

    std::unique_ptr<TDynamicLibrary> handlerLibrary;
    THandleMessageProc handleMessage = nullptr;

    std::string LogFileName;
    bool LogEnabled = false;
    std::unique_ptr<std::ofstream> LogStream;

    TChildProcess child;
    std::shared_ptr<TMainThreadCalls> calls;
    std::thread worker;
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> succeeded{false};
};
