#pragma once
// What a build running on its worker thread still asks of the program that started it, beyond its request
// value and its log: the calls that need the main thread. The build controller provides it; a command-line
// driver provides a console version. Each call is made on the main thread, after every line the worker
// appended before it was delivered; the worker waits for the answer unless noted.
#include <memory>
#include <string>

class TBuilderFile;

// The debug request that a configuration's "Debugger" command turns into; owned by whoever receives it.
struct TDebugInfo {
    std::string Program;    // the debugger to run
    std::string Target;     // the program to debug
    std::string Parameters; // run parameters
    std::string HostApp;    // host program of a library
    int IsDll = 0;
};

class TBuildThreadHost {
public:
    virtual ~TBuildThreadHost() = default;

    // The caller's live configuration, which learns where the user located a missing program as the build's
    // own copy does (null: only the copy learns it).
    virtual TBuilderFile* LocatedProgramTarget() { return nullptr; }
    // After the end text: opens the first error line the Build page shows, if any.
    virtual void GotoFirstError() {}
    // The end-of-action beep when the request asks for it.
    virtual void Beep() {}
    // A "Debugger" command's request; posted, the worker goes on.
    virtual void DebugRequest(std::unique_ptr<TDebugInfo> info) = 0;
    // The worker has ended; posted once, after its last line.
    virtual void BuildEnded() {}
};
