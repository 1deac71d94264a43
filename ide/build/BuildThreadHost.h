#pragma once
// What a build running on its worker thread asks of the program that started it: the message window's
// Build page, the run settings, the installation folder and the active editor. The build controller
// provides it; a command-line driver provides a console version. Unless noted, each call is made on the
// main thread (the worker hands it over and waits).
#include <memory>
#include <string>

// The tag of a Build-page line: how the message window draws it.
enum TMessageKind { Default = 0, Head = 1, Desc = 2, Output = 3, User = 4 };

// The debug request that a configuration's "Debugger" command turns into; owned by whoever receives it.
struct TDebugInfo {
    std::string Program;    // the debugger to run
    std::string Target;     // the program to debug
    std::string Parameters; // run parameters
    std::string HostApp;    // host application of a library
    int IsDll = 0;
};

class TBuildThreadHost {
public:
    virtual ~TBuildThreadHost() = default;

    // The message window.
    virtual void AddText(const std::string& text, int tag) = 0;           // split into lines, Build page
    virtual void AddLine(const std::string& text, int page, int tag) = 0; // one line
    virtual void GotoErrorFrom(int index) = 0;                            // open the first error at or after
    // The main window's state that a build reads.
    virtual std::string InstallDir() = 0;
    virtual std::string Parameters() = 0;      // run arguments of the global configuration
    virtual std::string HostApplication() = 0; // host program of a library built with it
    virtual bool BeepWhenDone() = 0;
    virtual bool OutputAllBuild() { return false; } // show every captured output besides the handler's lines
    virtual void Beep() {}                          // the end-of-action beep when BeepWhenDone is set
    virtual std::string ActiveEditorTitle() = 0;    // the active editor's file, "" when none
    // A "Debugger" command's request; delivered to the main thread without waiting (posted).
    virtual void DebugRequest(std::unique_ptr<TDebugInfo> info) = 0;
};
