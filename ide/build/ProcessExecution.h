#pragma once
// Starting the programs of a build and waiting for them: captured commands (compilers, linkers), programs run
// for the user (console programs through conhold inside a terminal window, others directly) and the test that
// tells a console program from a GUI one.
//
// Every child gets its own working folder (the IDE never changes its own), argv is passed as is (no shell),
// and a child runs in a process group of its own, so that a stop ends everything it started.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TCapturedOutput;
class TProcess;

// The result of a runner whose child could not be started.
constexpr int ExecuteFailed = -65536;

// The child a build is waiting for, shared between the worker that waits and the main thread that stops it.
class TChildProcess {
public:
    // Kills the running child's process group. Also remembered for a child that is about to start, which is
    // then killed as soon as it runs. True when a child was running.
    bool Stop();
    bool StopRequested() const;
    bool Running() const;

    // For the runners: Arm before starting a child (it counts as running from then on, so that a stop in the
    // moment of its start is reported like any other), Attach once started (killed at once when a stop came
    // first), Detach when it has ended or could not start.
    void Arm();
    void Attach(TProcess* process);
    void Detach();

private:
    mutable std::mutex mutex;
    TProcess* current = nullptr;
    bool armed = false;
    bool stopRequested = false;
};

// Runs argv in workDir with standard input from /dev/null and stdout and stderr captured, all of it, into output
// (opened by the caller; emptied first). Drained while it runs, so a large output never blocks the child.
// Returns the exit code (128 + signal for a death by signal), or ExecuteFailed with why in *error.
int ExecuteCaptured(const std::vector<std::string>& argv, const std::string& workDir, TCapturedOutput& output,
                    TChildProcess* child, std::string* error = nullptr);

// Runs a program for the user and waits for it. A console program (GetExeSubsystem 0) runs through conhold in
// a terminal window titled with the quoted command line; any other file starts directly. Returns the exit
// code of what was started (the terminal for a console program), or ExecuteFailed.
int ExecuteProgram(const std::vector<std::string>& argv, const std::string& programFile, const std::string& workDir,
                   TChildProcess* child, std::string* error = nullptr);
// Runs argv through conhold in a terminal window whatever kind of file argv[0] is (the action batches).
int ExecuteInConsole(const std::vector<std::string>& argv, const std::string& title, const std::string& workDir,
                     TChildProcess* child, std::string* error = nullptr);

// 1 GUI program, 0 console program, -1 anything else: an ELF file that links a GUI library (libX11, libxcb,
// libwayland-client, GTK, Qt Gui) is GUI, another ELF file is console; a file that is no ELF file or cannot
// be read gives -1.
int GetExeSubsystem(const std::string& file);

// The terminal window's title of the last program started through ExecuteProgram or ExecuteInConsole.
std::string LastConsoleTitle();

// The terminal command a console program runs in: $QUARVEL_TERMINAL (a command line) when set, else
// x-terminal-emulator when it is on the PATH, else xterm. "-T TITLE -e PROGRAM ARGS..." is appended.
std::vector<std::string> TerminalCommand();

// The folder of the running executable.
std::string ExecutableFolder();

// Where the helper programs (conhold, kindscan) are: beside the running executable unless set here (tests
// and tools that do not live beside them).
std::string HelperProgramPath(const std::string& name);
void SetHelperProgramPath(const std::string& name, const std::string& path);
