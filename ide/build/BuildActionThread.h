#pragma once
// One build action ("Compile", "Make", "Build", "Run", "Debug", "Clean" or any other a configuration defines)
// run on a worker thread: binds the configuration's message handler, lists the files, runs the pre-action
// batch, the dependency pass, the steps with their commands and nested actions, the end text and the
// post-action batch. Every line the user sees goes to the Build page's log; the end is posted to the host.
//
// The worker works on its request alone (its own copy of the configuration, a snapshot of the project and of
// the settings), so nothing the main thread does meanwhile can change a running build. What needs the main
// thread (questions, the program picker, the write-back of a located program, the debug request) is a call
// the worker hands over, through the host.
#include "BuildLog.h"
#include "BuildRequest.h"
#include "BuildThreadHost.h"
#include "CapturedOutput.h"
#include "MessageHandlerInterface.h"
#include "ProcessExecution.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

class TBuilderAction;
class TBuilderCommand;
class TBuildDependency;
class TDynamicLibrary;
class TLanguage;
class TMainThreadCalls;

extern "C" {
// Hands one line of the running handler to the build that called it (the calling thread's build).
void EmitHandlerLine(const char* line);
}

// The handler bound by the newest build object; null when it bound none.
extern std::atomic<THandleMessageProc> HandleMessagePtr;

class TBuildActionThread {
public:
    // Made on the main thread; starts at once unless createSuspended (then Start starts it). host and log must
    // outlive the object.
    TBuildActionThread(bool createSuspended, TBuildRequest request, TBuildThreadHost& host, TBuildLog& log);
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
    // Main thread: delivers the lines appended so far and runs the calls the worker is waiting for now. A
    // running Qt event loop does this by itself; a caller without one that polls instead of waiting calls it.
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
    // The captured output's file, made in the temp folder by the first captured command.
    bool OpenOutput(std::string& error);
    void ShowCapturedOutput();
    void WriteCapturedOutputToLog();

    // The dependency pass of a Make-like action, on the live file list (the caller saves and restores it).
    void CheckDependencies(TBuilderAction* action, bool projectMode);

    void OpenBuildLog(bool projectMode);
    void WriteBuildLog(const std::string& text, bool framed = false);
    void RunActionBatch(bool pre, TBuilderAction* action, const std::string& text, bool projectMode);
    void ShowHeader();

    int DetectSourceKind(const std::string& path);
    static void ConvertLineBreaks(std::string& text);

    // The lines go to the Build page's log without waiting; the other calls run on the main thread once it has
    // delivered every line appended before them, and the worker waits for them.
    void SyncAddText(const std::string& text, TMessageKind kind);
    void SyncAddLine(const std::string& text, TMessageKind kind);
    void SyncGotoFirstError();
    int SyncMessageBox(const std::string& text, int id, int flags, const std::string& arg);
    // Runs call on the main thread after the lines appended so far, and waits for it.
    void CallMainThread(const std::function<void()>& call);

private:
    void Body();
    // A text of the request's language, and a configuration's message text in it.
    std::string Text(const std::string& section, int id, const std::string& english) const;
    std::string BuilderItem(const std::string& text) const;
    // The located program goes into the build's copy and, on the main thread, into the caller's configuration.
    void StoreLocatedProgram(TBuilderCommand* command, const std::string& picked, bool hostApp);
    // What path names among the files that a command's target never may be, as the command writes or removes its
    // target: the project's units, the project file, the project group's file and the files of its projects.
    // The words the refusal says it is ("one of the project's files"), "" for any other path.
    std::string KeptFileRole(const std::string& path);
    // Two of the project's sources that one target of the action's per-file commands would take (a/util.c and
    // b/util.c, both compiled to obj/Debug/util.o): the second would overwrite the first's, and the link would fail
    // far from the cause. The refusal that names both and the target; "" when each source has targets of its own.
    std::string SharedTargetFault(const TBuilderAction& action) const;

    TBuildRequest request;
    TBuilderFile& config; // the request's copy
    const TLanguage& language;
    TBuildThreadHost& host;
    TBuildLog& lines; // the Build page's lines (not the build-log file of WriteBuildLog)

    std::unique_ptr<TBuildMacros> macros;
    std::unique_ptr<TBuildDependency> dependencies;
    TBuilderAction* currentAction = nullptr; // the action whose steps run (changes while nested actions run)
    TCapturedOutput output;                  // the last command's captured output
    bool outputOpen = false;

    std::unique_ptr<TDynamicLibrary> handlerLibrary;
    THandleMessageProc handleMessage = nullptr;
    std::string refusedHandler; // the configuration's handler name, when it is no plain file name
    // SameFileKey of every file KeptFileRole names, with its words; made at the first need.
    std::unordered_map<std::string, std::string> keptFiles;
    bool keptFilesMade = false;

    std::string logFileName;
    bool logEnabled = false;
    std::unique_ptr<std::ofstream> logStream;

    TChildProcess child;
    std::shared_ptr<TMainThreadCalls> calls;
    std::thread worker;
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> succeeded{false};
};
