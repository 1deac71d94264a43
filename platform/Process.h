#pragma once
// One child process started directly (never through a shell), with its output drained while it runs.
//
// The child runs in a process group of its own, so that Kill and Terminate reach everything it started
// (compilers started by make, the program under a debugger's shell). It inherits no descriptor of ours but
// the three it is given. Children are spawned, not forked, so starting one costs the same from a large IDE
// as from a small tool; one output thread, shared by every process, reads their output and sees them end
// (or the thread that waits for the child, see readInWait).
//
// SIGPIPE: the first Start sets SIGPIPE to ignored for the whole IDE (unless someone installed a handler),
// so that writing to a child that has gone returns an error instead of ending the IDE. Children get the
// default action back before their program starts.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

enum class TProcessInput {
    Null,    // /dev/null
    Pipe,    // a pipe the caller writes with WriteInput and closes with CloseInput
    Inherit, // the caller's own standard input
};

enum class TProcessOutput {
    Capture, // stdout and stderr merged into one pipe, in the order the child writes them
    Inherit, // the caller's own stdout and stderr (a console program in a terminal window)
};

// Called on the output thread with each piece of output as it arrives. That thread serves every process: the
// callback must not throw, block, Wait for any process or destroy one; Kill, Terminate and WriteInput (of
// input the child reads at once) are fine.
using TProcessOutputCallback = std::function<void(std::string_view)>;

struct TProcessOptions {
    TProcessInput input = TProcessInput::Null;
    TProcessOutput output = TProcessOutput::Capture;
    TProcessOutputCallback onOutput;
    // At most this many bytes of captured output wait in the buffer that TakeOutput empties; what comes beyond
    // is still read (the child never blocks) but dropped. 0 keeps nothing (a callback-only caller).
    size_t collectLimit = SIZE_MAX;
    // Set in the child's environment (NAME, value), replacing variables of the same name.
    std::vector<std::pair<std::string, std::string>> environment;
    // How long output may gather in the pipe, once there is some, before it is read. A child that writes in
    // many tiny pieces (gdb writes one a token) then costs itself and the reader a few wake-ups rather than one
    // a piece; zero reads each piece at once.
    std::chrono::microseconds gatherOutput{0};
    // The output is read, and the end seen, by the thread that calls Wait instead of the output thread: for a
    // caller that waits for the child as soon as it has started it (a build's commands). The child's end then
    // wakes that thread itself, as it wakes a make, and a chain of such children stays on the processors whose
    // caches hold them; through the output thread a build of small compilations ran about 5% longer. Output
    // callbacks run inside Wait and ReadSome, and only one thread at a time may call them. Until one is called
    // nothing reads the pipe (a child that fills it waits), and Running and ExitCode learn of the end there.
    bool readInWait = false;
};

struct TProcessState;

class TProcess {
public:
    static constexpr int Forever = -1;

    TProcess() = default;
    // A child still running is killed (SIGKILL to its group) and reaped, and its output ended.
    ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // Starts argv[0] with the arguments argv. A name without '/' is looked up in the caller's PATH like
    // execvp; a relative name with '/' is taken in the working folder. workDir empty: the caller's folder.
    // Returns false when the program cannot be started (missing, not executable, working folder missing ...);
    // Error() then says why, e.g. "cannot start gdb: No such file or directory", and no child is left.
    // A child of an earlier Start of this object is ended first, as by the destructor.
    // Not to be called while other threads use this object.
    bool Start(const std::vector<std::string>& argv, const std::string& workDir = {},
               const TProcessOptions& options = {});
    const std::string& Error() const { return error; }

    // Waits until the child has ended and all its output has been read (end of the pipe: processes it started
    // that still hold the pipe are waited for too). timeoutMs < 0 waits without limit. True when both
    // happened (or nothing was started); every output callback has returned by then.
    bool Wait(int timeoutMs = Forever);
    // readInWait: one look, for threads that take turns reading the child (one at a time): waits at most
    // timeoutMs (< 0: without limit) until output arrives, the child ends or wakeFd (an eventfd; -1: none) is
    // written, and takes what came (wakeFd's count included). True once the child has ended and all its output
    // has been read, as Wait. Without readInWait it only looks.
    bool ReadSome(int timeoutMs, int wakeFd = -1);
    // True from a successful Start until the child has ended (its output may still be arriving).
    bool Running() const;
    pid_t Pid() const { return pid; }
    // A normal exit's code; 128 + the signal number for a death by signal (then Signaled() is true);
    // -1 while running, before Start and when the status could not be had.
    int ExitCode() const;
    bool Signaled() const;

    // SIGKILL to the whole process group. Output is then read only as long as the group held the pipe:
    // processes that left the group (a new session) and keep the pipe open no longer hold up Wait.
    // True when the signal was sent. Safe from any thread, also while another one waits in Wait.
    bool Kill();
    // SIGTERM to the whole process group; the child may still write its last words.
    bool Terminate();

    // How long output may gather from now on (TProcessOptions::gatherOutput). Safe from any thread.
    void SetGatherOutput(std::chrono::microseconds gather);

    // Writes all bytes to the child's standard input (TProcessInput::Pipe). Blocks while the pipe is full.
    // False when there is no input pipe, it was closed, or the child has gone.
    bool WriteInput(std::string_view bytes);
    // Closes the input pipe: the child reads end of file. Waits for a WriteInput in progress.
    void CloseInput();

    // The collected output so far, taken out of the buffer.
    std::string TakeOutput();

private:
    void Release();
    bool SignalGroup(int signal, bool abandon);

    std::string error;
    pid_t pid = -1;
    // What the output thread shares with this object; null before Start and after a failed one.
    std::shared_ptr<TProcessState> state;

    std::mutex inputMutex;
    int inputFd = -1;
};

struct TRunCapturedResult {
    bool started = false;
    int exitCode = -1; // as TProcess::ExitCode
    bool timedOut = false;
    std::string output; // stdout and stderr merged
    std::string error;  // why it could not be started
};

// Runs a program with its input from /dev/null and its output collected, and waits for it at most timeoutMs
// (< 0: without limit). A child that overruns is killed with its group and reported as timedOut.
TRunCapturedResult RunCaptured(const std::vector<std::string>& argv, const std::string& workDir = {},
                               int timeoutMs = TProcess::Forever);

// A child that nothing here waits for or ends, for a program that may outlive its starter (the desktop's opener,
// which can run a browser until the user closes it). Started as TProcess::Start starts one, with its input from
// /dev/null and the caller's own output. The caller reaps it (waitpid) once pidFd is readable (or, where the
// system has no pidfd, by asking now and then) and closes pidFd.
struct TUnownedChild {
    pid_t pid = -1;
    int pidFd = -1; // readable once the child has ended; -1 where the system gives none
};
// False when argv cannot be started; error then says why, as TProcess::Error does, and no child is left.
bool StartUnowned(const std::vector<std::string>& argv, TUnownedChild& child, std::string& error);
