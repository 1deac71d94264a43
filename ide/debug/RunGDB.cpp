#include "RunGDB.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GdbReplies.h"

namespace {

// A question's wait serves the host's events once it has lasted a moment, and then in slices of this length.
constexpr auto QuestionPatience = std::chrono::milliseconds(100);
constexpr auto WaitSlice = std::chrono::milliseconds(20);
// Past the call bound the program's processes are looked at this often until one runs.
constexpr auto CallLookInterval = std::chrono::milliseconds(100);
// The frames of a backtrace read at a time while the frame of a stopped call is looked for.
constexpr int UnwindChunk = 64;

// What a process's or thread's stat file tells: its state letter (0 when the file cannot be read), its parent, its
// flags (the kernel's PF_ ones) and its exit status as wait() gives it (-1 when the file does not show it).
struct TTaskStat {
    char State = 0;
    long Parent = 0;
    unsigned long Flags = 0;
    int ExitStatus = -1;
};

TTaskStat TaskStat(const std::filesystem::path& stat) {
    TTaskStat task;
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    // "PID (NAME) STATE PPID PGRP SESSION TTY TPGID FLAGS ...", the exit status 52nd: the name may hold blanks and
    // parentheses.
    const size_t close = line.rfind(") ");
    if (close == std::string::npos)
        return task;
    std::istringstream fields(line.substr(close + 2));
    char state = 0;
    long parent = 0;
    fields >> state >> parent;
    if (!fields)
        return task;
    task.State = state;
    task.Parent = parent;
    std::string field;
    for (int i = 5; i <= 52 && fields; ++i) {
        fields >> field;
        if (i == 9 && fields)
            task.Flags = std::strtoul(field.c_str(), nullptr, 10);
    }
    if (fields)
        task.ExitStatus = std::atoi(field.c_str());
    return task;
}

char TaskState(const std::filesystem::path& stat) {
    return TaskStat(stat).State;
}

// A thread runs unless gdb holds it stopped ('t', 'T') or it has ended ('Z', 'X'): while gdb owes a question's
// answer only a function of the program that it called runs.
bool Runs(char state) {
    return state != 0 && std::string_view("tTZX").find(state) == std::string_view::npos;
}

bool Numeric(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The processes that gdb (parent) started.
std::vector<pid_t> ChildProcesses(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (!Numeric(name))
            continue;
        const TTaskStat stat = TaskStat(entry.path() / "stat");
        if (stat.State != 0 && stat.Parent == parent)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// Sends the signal to the processes that gdb (parent) started in which a thread runs (the first thread may have
// ended while others run on): for a call whose thread gdb did not name. Whether one was sent.
bool SignalRunningChildren(pid_t parent, int signal) {
    bool sent = false;
    for (const pid_t child : ChildProcesses(parent)) {
        std::error_code taskError;
        bool runs = false;
        const std::filesystem::path tasks = "/proc/" + std::to_string(child) + "/task";
        for (const auto& task : std::filesystem::directory_iterator(tasks, taskError))
            runs = runs || Runs(TaskState(task.path() / "stat"));
        if (runs && ::kill(child, signal) == 0)
            sent = true;
    }
    return sent;
}

// The process a thread belongs to, 0 when it has gone.
pid_t ProcessOfThread(pid_t thread) {
    std::ifstream in("/proc/" + std::to_string(thread) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Tgid:"))
            return static_cast<pid_t>(std::atol(line.c_str() + 5));
    return 0;
}

// Whether a thread has ended or is ending: it waits to be reaped, it is on its way out of the kernel (PF_EXITING, or
// PF_SIGNALED on the way there), or SIGKILL waits for it or its process.
bool Ending(const std::filesystem::path& task, const TTaskStat& stat) {
    constexpr unsigned long Exiting = 0x4, Signaled = 0x400;
    if (stat.State == 0 || stat.State == 'Z' || stat.State == 'X' || (stat.Flags & (Exiting | Signaled)) != 0)
        return true;
    std::ifstream in(task / "status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:"))
            if ((std::strtoull(line.c_str() + 7, nullptr, 16) & (1ull << (SIGKILL - 1))) != 0)
                return true;
    return false;
}

// Whether the program (its process) has ended: it has gone, or every thread of it has ended or is ending (gdb may lose
// count of such a program when a call ends it while the other threads are held, and take it for a call stopped
// inside). report receives how it ended, as GdbReplies::ExitReport gives it, when the kernel still tells.
bool ProcessHasEnded(pid_t process, std::string& report) {
    report.clear();
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    std::error_code error;
    if (!std::filesystem::is_directory(tasks, error))
        return true;
    // The exit status of the first thread, unless it ended on its own before (pthread_exit), when another thread's
    // tells the program's end.
    int leader = 0, other = 0;
    bool known = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const TTaskStat stat = TaskStat(task.path() / "stat");
        if (!Ending(task.path(), stat))
            return false;
        if ((stat.State != 'Z' && stat.State != 'X') || stat.ExitStatus < 0)
            continue;
        known = true;
        if (task.path().filename() == std::to_string(process))
            leader = stat.ExitStatus;
        else if (other == 0)
            other = stat.ExitStatus;
    }
    const int status = leader != 0 ? leader : other;
    if (!known)
        return true;
    if (WIFEXITED(status))
        report = std::to_string(WEXITSTATUS(status));
    else if (const char* name = WIFSIGNALED(status) ? sigabbrev_np(WTERMSIG(status)) : nullptr)
        report = std::string("SIG") + name;
    return true;
}

// A path inside double quotes as gdb's argument splitting reads it ("file"): backslashes and quotes escaped.
std::string Quoted(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A source file as a linespec names it. The linespec reads a quoted name as it stands, without escapes, and no
// name that holds a quote can be quoted: such a path is named by its folders after the last one that holds a
// quote, which gdb matches at the end of the file's full name (a file whose own name holds one goes bare).
// Quoted, blanks, commas, "$" and keywords such as "if" stay part of the name.
std::string SourceSpec(const std::string& path) {
    const size_t quote = path.find_last_of("'\"");
    if (quote == std::string::npos)
        return '"' + path + '"';
    const size_t folderEnd = path.find('/', quote);
    if (folderEnd == std::string::npos)
        return path.substr(path.rfind('/') + 1);
    return '"' + path.substr(folderEnd + 1) + '"';
}

// A prompt of the session's own, begun by a control character: gdb prints the prompt as it stands but shows
// a control character escaped in every value (and in "show prompt"), so no other output of gdb holds it, and
// the random part keeps the program from printing it.
std::string SessionPrompt() {
    std::random_device random;
    std::string prompt = "\x1f(gdb ";
    for (int i = 0; i < 16; ++i)
        prompt += "0123456789abcdef"[random() & 15];
    return prompt + ") ";
}

std::string Absolute(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The command line that asks a query.
std::string QueryCommand(const TDebugQuery& query) {
    switch (query.Kind) {
    case TDebugQuery::Evaluate:
        return "p " + GdbReplies::FirstLine(query.Expression);
    case TDebugQuery::WhatIs:
        return "whatis " + GdbReplies::FirstLine(query.Expression);
    case TDebugQuery::InfoLocals:
        return "info locals";
    case TDebugQuery::CurrentFunction:
        // The innermost frame only: the whole stack of a runaway recursion is some hundred thousand lines, and a
        // stop must cost the same at any depth.
        return "backtrace 1";
    case TDebugQuery::ExamineMemory:
        return "x /184xb " + GdbReplies::FirstLine(query.Expression);
    }
    return {};
}

// A query's result and answer from gdb's reply to it.
void TakeReply(TDebugQuery& query, const std::string& reply) {
    // A call that did not return leaves no value, whatever its reply shows.
    if (GdbReplies::CallOutcome(reply) != TCallOutcome::Returned) {
        query.Result = 0;
        return;
    }
    bool ok = true;
    switch (query.Kind) {
    case TDebugQuery::Evaluate:
        ok = GdbReplies::EvaluatedValue(reply, query.Answer);
        break;
    case TDebugQuery::WhatIs:
        ok = GdbReplies::TypeOf(reply, query.Answer);
        break;
    case TDebugQuery::InfoLocals:
        query.Answer = GdbReplies::LocalsText(reply);
        break;
    case TDebugQuery::CurrentFunction:
        ok = GdbReplies::CurrentFunction(reply, query.Answer);
        break;
    case TDebugQuery::ExamineMemory:
        query.Answer = reply;
        break;
    }
    query.Result = ok ? 1 : 0;
}

} // namespace

TRunGDB::TRunGDB(TRunGDBHost& host, const std::string& gdbCommandLine, const std::string& programPath,
                 const std::string& parameters, const std::string& hostApplication, bool useHost, int pipeSizeKB,
                 int captureDelayMs)
    : TRunExe(gdbCommandLine, pipeSizeKB, TReader::Turns), host(host), programPath(Absolute(programPath)),
      parameters(parameters), hostPath(Absolute(hostApplication)), useHost(useHost),
      captureDelayMs(captureDelayMs > 0 ? captureDelayMs : 100), sessionPrompt(SessionPrompt()) {}

TRunGDB::~TRunGDB() {
    destroying = true;
    stopFlag = true;
    OutputChanged.notify_all();
    WakeReader();
    if (GetState() != dsGone && TRunExe::GetState() && !busy && !runningUnread)
        WriteCommand("quit", false);
    Terminate();
    {
        std::lock_guard lock(OutputMutex);
        watcherEnds = true;
    }
    OutputChanged.notify_all();
    if (watcher.joinable())
        watcher.join();
    terminal.Close();
}

int TRunGDB::StartSession() {
    std::unique_lock reader(readerMutex);
    const std::string folder = std::filesystem::path(programPath).parent_path().string();
    if (!terminal.Open([this](std::string_view text) { host.ProgramOutput(std::string(text)); })) {
        ErrorText = "Run GDB fail!";
        return -1;
    }
    if (!Start(folder)) {
        ErrorText = "Run GDB fail!";
        state = dsGone;
        return -1;
    }
    {
        // From here on gdb's end is seen while nobody waits for a reply.
        std::lock_guard lock(OutputMutex);
        MakeWatcher();
    }
    // The greeting ends at gdb's own prompt, which nothing counts: the replies end at the session's from here.
    // "set prompt" writes the control character as an octal escape.
    WriteCommand("set prompt \\037" + sessionPrompt.substr(1), false);
    // A watched or typed expression whose function call faults gives up the call and leaves the program where it
    // stood: gdb would otherwise stay inside the call, and the next step would end the program with the signal.
    for (const char* setup : {"set width 0", "set height 0", "set confirm off", "set debuginfod enabled off",
                              "set filename-display absolute", "set unwindonsignal on"})
        WriteCommand(setup, false);
    WriteCommand("set inferior-tty " + terminal.SlaveName(), false);
    WriteCommand("file " + Quoted(programPath), true);
    const std::string reply = ReadReply(true);
    if (!GdbReplies::SymbolsLoaded(reply, programPath)) {
        ErrorText = reply;
        if (ErrorText.ends_with(GdbReplies::Prompt))
            ErrorText.resize(ErrorText.size() - std::string_view(GdbReplies::Prompt).size());
        while (!ErrorText.empty() && (ErrorText.back() == '\n' || ErrorText.back() == '\r' || ErrorText.back() == ' '))
            ErrorText.pop_back();
        if (ErrorText.empty() && TRunExe::GetState() == 0)
            ErrorText = "Run GDB fail!";
        return 0;
    }
    if (useHost) {
        // gdb stops in a library only when it debugs the program that loads it, with breakpoints pending
        // until the library is loaded.
        WriteCommand("file " + Quoted(hostPath), true);
        WriteCommand("set breakpoint pending on", false);
        ReadReply(true);
    }
    WriteCommand("set args " + GdbReplies::FirstLine(parameters), true);
    state = dsStopped;
    return 1;
}

int TRunGDB::WriteCommand(const std::string& text, bool withEcho) {
    return WriteCommands({text}, withEcho);
}

int TRunGDB::WriteCommands(const std::vector<std::string>& commands, bool withEcho, const std::string& before,
                           const std::string& after) {
    // An empty write would be an empty line, which gdb takes as its last command again.
    if (commands.empty())
        return 0;
    std::vector<std::string> lines;
    std::string text;
    const auto add = [&text](const std::string& command) {
        // A NUL would end the write early and leave the lines after it unwritten.
        std::string line = GdbReplies::FirstLine(command);
        line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
        if (!text.empty())
            text += '\n';
        text += line;
        return line;
    };
    if (!before.empty())
        add(before);
    for (const std::string& command : commands)
        lines.push_back(add(command));
    if (!after.empty())
        add(after);
    const long written = static_cast<long>(lines.size()) + (before.empty() ? 0 : 1) + (after.empty() ? 0 : 1);
    std::lock_guard writing(writeMutex);
    {
        std::lock_guard lock(OutputMutex);
        // The replies of earlier lines nobody read are dropped, unless a running command's reply is still
        // awaited: that reader takes these lines' replies with its own.
        if (!runningUnread)
            dropThrough = linesWritten;
        linesWritten += written;
    }
    const int bytes = WriteLine(text);
    if (withEcho)
        for (const std::string& line : lines)
            host.ConsoleInput(line);
    echo = withEcho;
    return bytes;
}

std::string TRunGDB::ReadReply(bool wait) {
    return JoinedReply(ReadReplies(wait));
}

std::string TRunGDB::JoinedReply(const std::vector<std::string>& pieces) {
    std::string reply;
    for (const std::string& piece : pieces)
        reply += piece;
    if (echo && !reply.empty())
        host.ConsoleOutput(reply);
    return reply;
}

std::vector<std::string> TRunGDB::ReadReplies(bool wait, TCalls calls) {
    busy = true;
    std::vector<std::string> replies;
    std::unique_lock lock(OutputMutex);
    const auto delay = std::chrono::milliseconds(captureDelayMs);
    const auto bound = std::chrono::milliseconds(CallBoundMs);
    const auto asked = std::chrono::steady_clock::now();
    auto served = asked + QuestionPatience - WaitSlice; // when the host last served its events
    auto looked = asked - CallLookInterval;             // when the program's threads were last looked at
    // gdb answers the lines one after another: each line's call is bounded from the answer before it.
    auto lineBegun = asked;
    auto interrupted = asked; // when the line's call was last interrupted
    int interrupts = 0;       // of the line's call
    bool reading = false;     // this thread reads gdb's pipe
    for (;;) {
        // Each line written is answered by one prompt.
        const long before = promptsTaken;
        while (promptsTaken < linesWritten) {
            const size_t at = Output.find(sessionPrompt, taken);
            if (at == std::string::npos)
                break;
            if (++promptsTaken > dropThrough) {
                replies.push_back(Output.substr(taken, at - taken) + GdbReplies::Prompt);
                if (calls != TCalls::Unbounded)
                    FollowSwitch(replies.back());
            }
            taken = wakeScan = at + sessionPrompt.size();
            wakePrompts = 0;
        }
        if (promptsTaken >= linesWritten)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (promptsTaken != before) {
            lineBegun = now;
            interrupts = 0;
        }
        // Silence before gdb has begun to answer is gdb at work (its first read of a large program's symbols can
        // take seconds, and so can an earlier line whose reply is dropped): only silence part-way through an
        // awaited reply gives up, a capture delay after the last output.
        const bool begun = promptsTaken >= dropThrough && Output.size() > taken;
        if (stopFlag || OutputEnded || (!wait && begun && now >= LastArrival + delay)) {
            if (Output.size() > taken)
                replies.push_back(Output.substr(taken));
            taken = wakeScan = Output.size();
            wakePrompts = 0;
            break;
        }
        if (calls != TCalls::Unbounded) {
            // A function of the program that has run for the bound is interrupted in its own thread, and gdb unwinds
            // the call ("set unwindonsignal on"). Only a call runs the program here, so gdb busy on its own (reading
            // symbols) is never interrupted. SIGINT first, which gdb keeps from the program; SIGSTOP a bound later
            // when that did not end the call (a call that blocks SIGINT).
            if (CallBoundMs > 0 && now >= (interrupts == 0 ? lineBegun : interrupted) + bound &&
                now >= looked + CallLookInterval) {
                looked = now;
                lock.unlock();
                const bool sent = InterruptCall(interrupts == 0 ? SIGINT : SIGSTOP);
                lock.lock();
                if (sent) {
                    ++interrupts;
                    interrupted = now;
                }
                continue;
            }
            if (calls == TCalls::Question && now >= served + WaitSlice) {
                served = now;
                lock.unlock();
                host.Waiting();
                lock.lock();
                continue;
            }
        }
        std::optional<std::chrono::steady_clock::time_point> until;
        if (!wait)
            until = begun ? LastArrival + delay : now + delay;
        if (calls != TCalls::Unbounded)
            until = std::min(until.value_or(now + WaitSlice), now + WaitSlice);
        // The thread that waits reads when no other does: gdb's output then wakes it without a thread between.
        if (reading || (reading = TakeTurn())) {
            const int timeoutMs = until ? static_cast<int>(std::max<long long>(
                                              std::chrono::ceil<std::chrono::milliseconds>(*until - now).count(), 0))
                                        : -1;
            ReadInTurn(lock, timeoutMs);
            continue;
        }
        // Another thread reads: its output only wakes this one at a prompt, or when it lets go of the pipe. The
        // start of a reply, and silence in it, are looked for.
        if (until)
            OutputChanged.wait_until(lock, *until);
        else
            OutputChanged.wait(lock);
    }
    if (reading)
        GiveTurn();
    // Taken text is not kept: a long session does not grow.
    if (taken > (1u << 20)) {
        Output.erase(0, taken);
        taken = wakeScan = 0;
        wakePrompts = 0;
    }
    lock.unlock();
    busy = false;
    return replies;
}

void TRunGDB::KnowStop() {
    if (stopKnown)
        return;
    stopKnown = true;
    stopThread.reset();
    callThread.reset();
    stopFrame = 0;
    lockingMode.clear();
    stopThreadGone = false;
    WriteCommands({"thread", "frame", "show scheduler-locking"}, false);
    const std::vector<std::string> replies = ReadReplies(false);
    if (replies.size() < 3)
        return;
    int number = 0;
    long id = 0;
    if (GdbReplies::CurrentThread(replies[0], number, id))
        if (const pid_t process = ProcessOfThread(static_cast<pid_t>(id)); process > 0)
            stopThread = TCallThread{number, process, static_cast<pid_t>(id)};
    callThread = stopThread;
    stopFrame = std::max(GdbReplies::FrameLevel(replies[1]), 0);
    lockingMode = GdbReplies::SchedulerLocking(replies[2]);
}

bool TRunGDB::InterruptCall(int signal) {
    // A signal to the whole process would reach the thread the kernel picks (the first one, when it takes the
    // signal): gdb then abandons the call in another thread and leaves it running there.
    if (!callThread)
        return SignalRunningChildren(Pid(), signal);
    const TCallThread& thread = *callThread;
    const std::filesystem::path tasks = "/proc/" + std::to_string(thread.Process) + "/task";
    if (Runs(TaskState(tasks / std::to_string(thread.Id) / "stat")))
        return ::syscall(SYS_tgkill, thread.Process, thread.Id, signal) == 0;
    // The call's thread does not run: it has ended inside the call (pthread_exit) and gdb waits for a call that cannot
    // return, or gdb holds it while another thread runs the call. The signal reaches gdb through a thread of the
    // program that runs, and gdb gives the call up.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const std::string name = task.path().filename().string();
        if (Numeric(name) && Runs(TaskState(task.path() / "stat")))
            return ::syscall(SYS_tgkill, thread.Process, static_cast<pid_t>(std::stol(name)), signal) == 0;
    }
    return false;
}

void TRunGDB::FollowSwitch(const std::string& reply) {
    if (const long id = GdbReplies::SwitchedThread(reply); id > 0 && callThread)
        callThread->Id = static_cast<pid_t>(id);
}

int TRunGDB::SendCommand(const char* text, int length) {
    if (Asking() || !AcceptsInput())
        return 0;
    std::string line(text, static_cast<size_t>(length > 0 ? length : 0));
    line = GdbReplies::FirstLine(line);
    if (runningUnread) {
        // The program runs: the line is the program's input.
        host.ProgramOutput(line + "\n");
        return WriteProgramInput(line + "\n") ? 1 : 0;
    }
    if (GdbReplies::IsQuitCommand(line))
        return 0;
    // gdb would read the lines of the block after such a line and answer nothing until its "end", which the console,
    // one line at a time, never sends.
    if (GdbReplies::OpensBlock(line)) {
        host.ConsoleInput(line);
        host.ConsoleOutput(std::string(BlockRefusal) + "\n" + GdbReplies::Prompt);
        return 0;
    }
    // Any line but one that resumes the program may call the program's functions (a value shown, a variable set, a
    // memory dump, a display): its call is bounded as a question's, in the thread gdb has selected.
    const bool bounded = state == dsStopped && !GdbReplies::ResumesProgram(line);
    // A line that evaluates an expression (print, call, x, display, set var, "thread apply ... print" and the like) is
    // handled as a question of the windows: the other threads are held for it, unless the user chose a
    // scheduler-locking mode of their own (any but gdb's preset "replay"), and a call left stopped is unwound in its
    // thread and the thread and frame selected before it are selected again. Other lines are sent as they are: one that
    // selects a thread or a frame, or changes a setting (the locking mode among them), keeps its effect.
    bool evaluates = false;
    std::string lockOn, lockOff;
    if (bounded) {
        TQuestion question(*this);
        if (question) {
            KnowStop();
            // Once the stop's thread has ended inside a call, the calls have no thread to be handled in.
            evaluates = !stopThreadGone && GdbReplies::EvaluatesExpression(line);
            if (evaluates && lockingMode == "replay") {
                lockOn = "set scheduler-locking on";
                lockOff = "set scheduler-locking " + lockingMode;
            }
        }
    }
    WriteCommands({line}, true, lockOn, lockOff);
    runningUnread = true;
    typedLine = true;
    typedBounded = bounded;
    typedEvaluates = evaluates;
    typedLocked = !lockOn.empty();
    StartStopWatcher();
    return 1;
}

TDebugState TRunGDB::Running(const char* command) {
    if (state == dsGone)
        return dsGone;
    // A question waits for its answer (its host serving events): gdb takes no other command before it.
    if (Asking())
        return state;
    WriteCommand(command, true);
    typedLine = typedBounded = typedEvaluates = typedLocked = false;
    // From here on nothing written drops its reply before the watcher has read it.
    runningUnread = true;
    return StartStopWatcher();
}

void TRunGDB::Quit() {
    WriteCommand("quit", true);
}

TDebugState TRunGDB::Stop() {
    if (busy || runningUnread || state == dsGone || !TRunExe::GetState()) {
        // gdb is waiting for the running program: ending gdb ends the program too.
        stopFlag = true;
        OutputChanged.notify_all();
        WakeReader();
        // A question of this thread waits further up its stack (its host serves events): it reads gdb's end or
        // leaves it to the next reader, and waiting for the end here would wait for that question.
        if (TRunExe::GetState() && asker.load() == std::this_thread::get_id())
            Kill();
        else if (TRunExe::GetState())
            Terminate();
        else
            ReportGone();
        return state;
    }
    // Under "set confirm off" kill asks nothing.
    WriteCommand("kill", true);
    runningUnread = true;
    typedLine = typedBounded = typedEvaluates = typedLocked = false;
    return StartStopWatcher();
}

TDebugState TRunGDB::StartStopWatcher() {
    if (TRunExe::GetState() && state != dsGone) {
        bool notify = true;
        {
            std::lock_guard lock(OutputMutex);
            ++watchesDue;
            MakeWatcher();
            if (watcherIdleReads) {
                // The watcher reads gdb's pipe: the reply wakes it, unless all of it has come already, or unless
                // it bounds a call that may never answer.
                notify = false;
                if (promptsTaken + wakePrompts >= linesWritten || typedBounded)
                    WakeReader();
            }
        }
        if (notify)
            OutputChanged.notify_all();
        return state;
    }
    runningUnread = false;
    state = dsGone;
    ReportGone();
    return state;
}

void TRunGDB::MakeWatcher() {
    if (!watcher.joinable())
        watcher = std::thread([this] { WatcherLoop(); });
}

bool TRunGDB::WatcherActive() {
    std::lock_guard lock(OutputMutex);
    return watchesDue > 0;
}

void TRunGDB::JoinWatcher() {
    std::unique_lock lock(OutputMutex);
    // The watcher cannot wait for itself (a host's Stopped that runs a command).
    if (watcher.get_id() == std::this_thread::get_id())
        return;
    watchChanged.wait(lock, [this] { return watchesDue == 0; });
}

void TRunGDB::WatcherLoop() {
    std::unique_lock lock(OutputMutex);
    bool reading = false; // this thread reads gdb's pipe while nothing else is due
    for (;;) {
        // A command due when the session ends is still watched: gdb has gone by then, so it ends at once.
        if (watchesDue > 0) {
            if (reading)
                GiveTurn();
            reading = watcherIdleReads = false;
            lock.unlock();
            WatchStop();
            lock.lock();
            --watchesDue;
            // Outside the lock: a waiter woken inside it would only wait for it again.
            lock.unlock();
            watchChanged.notify_all();
            lock.lock();
            continue;
        }
        if (watcherEnds)
            break;
        // While nothing else is due gdb's output and end are read here, when no one waiting for a reply reads them:
        // the next running command's reply then wakes this thread, which reports the stop, directly.
        if (!OutputEnded && (reading || (reading = TakeTurn()))) {
            watcherIdleReads = true;
            ReadInTurn(lock, -1);
            continue;
        }
        if (reading)
            GiveTurn();
        reading = watcherIdleReads = false;
        OutputChanged.wait(lock);
    }
    if (reading)
        GiveTurn();
    watcherIdleReads = false;
}

void TRunGDB::WatchStop() {
    std::unique_lock reader(readerMutex);
    std::vector<std::string> pieces = ReadReplies(true, typedBounded ? TCalls::Bounded : TCalls::Unbounded);
    // The silent lines that held the other threads for a typed line and gave the mode back answer nothing to show.
    if (typedLocked && pieces.size() > 1) {
        pieces.erase(pieces.begin());
        if (pieces.size() > 1)
            pieces.pop_back();
    }
    std::string reply = JoinedReply(pieces);
    runningUnread = false;
    if (typedEvaluates && !stopFlag && state != dsGone && TRunExe::GetState()) {
        TCallsShown shown = ShowCalls({reply});
        if (shown.Ended) {
            stopKnown = false;
            EndInsideCall(*shown.Ended);
            return;
        }
        // gdb's own list of the calls the program stands inside tells them also where the reply cannot: a line that
        // applies a call to threads or frames may leave one in each, and print nothing of them ("thread apply all -s").
        GdbReplies::CallsLeft(Ask("maint print dummy-frames"), shown.Left);
        const long stopId = stopThread ? stopThread->Id : 0;
        if (!shown.Left.empty() || shown.Running != stopId)
            Recover(shown.Left);
    }
    // The program ran (or may have): the stop's thread and frame are asked again.
    stopKnown = false;
    if (stopFlag || state == dsGone || !TRunExe::GetState())
        return;
    const std::string report = GdbReplies::ExitReport(reply);
    if (!report.empty())
        ExitReport = report;
    if (GdbReplies::LeftMain(reply))
        return;
    // A stepping command's reply that shows where the program stands needs no "info prog": one question less per step.
    // A typed line that does not resume the program leaves it standing unless the program ended in one of its calls,
    // which the program's threads tell without gdb: "info prog" after a call in another thread than the last stop's
    // fails inside gdb 13, and finds no thread once the stop's has ended inside a call. Another typed line, or a reply
    // that shows no place, is asked about.
    const bool shown = !typedLine && GdbReplies::ShowsStop(reply);
    bool stopped = shown, finished = false;
    if (const pid_t process = typedBounded ? ProgramProcess() : 0; process > 0) {
        std::string ended;
        finished = ProcessHasEnded(process, ended);
        stopped = !finished;
        if (finished && report.empty() && !ended.empty())
            ExitReport = ended;
    } else if (!shown) {
        reply = Ask("info prog");
        stopped = GdbReplies::ProgramStopped(reply);
        finished = GdbReplies::ProgramNotRunning(reply);
    }
    if (stopped) {
        state = dsStopped;
        const TStopPoint place = shown ? GdbReplies::StopShownIn(reply, StopFileName) : TStopPoint();
        std::error_code error;
        if (!place.FileName.empty() && std::filesystem::is_regular_file(place.FileName, error)) {
            StopFileName = std::filesystem::path(place.FileName).lexically_normal().string();
            StopLine = place.Line;
        } else {
            LocateStopPoint();
        }
        reader.unlock();
        if (!stopFlag)
            host.Stopped();
        return;
    }
    if (finished) {
        state = dsFinished;
        reader.unlock();
        Quit(); // gdb's end is reported when its process has ended
        return;
    }
    state = dsOther;
}

std::string TRunGDB::Ask(const std::string& command) {
    WriteCommand(command, false);
    return ReadReply(false);
}

void TRunGDB::LocateStopPoint() {
    // "info line -1" names the line before the stop, and nothing on line 1; the address names the stop itself.
    TStopPoint point = GdbReplies::StopPoint(Ask("info line *$pc"));
    if (!point.FileName.empty() && point.FileName.front() != '/') {
        const std::string source = Ask("info source");
        const size_t located = source.find("Located in ");
        const size_t end = located == std::string::npos ? located : source.find('\n', located);
        if (end != std::string::npos)
            point.FileName = source.substr(located + 11, end - located - 11);
    }
    std::error_code error;
    if (point.FileName.empty() || point.FileName.front() != '/' ||
        !std::filesystem::is_regular_file(point.FileName, error)) {
        // Never the old place: a stop without a source file here is reported without one.
        StopFileName.clear();
        StopLine = 0;
        return;
    }
    StopFileName = std::filesystem::path(point.FileName).lexically_normal().string();
    StopLine = point.Line;
}

bool TRunGDB::WriteProgramInput(const std::string& text) {
    return terminal.Write(text);
}

void TRunGDB::ProcessEnded() {
    state = dsGone;
    ReportGone();
}

bool TRunGDB::OutputWakes(size_t) {
    // The reader waits for the prompt that answers the last line written; the replies before it only gather.
    // Each wake-up costs the reader a turn on a busy machine.
    wakeScan = std::max(wakeScan, taken);
    for (size_t at = Output.find(sessionPrompt, wakeScan); at != std::string::npos;
         at = Output.find(sessionPrompt, wakeScan)) {
        ++wakePrompts;
        wakeScan = at + sessionPrompt.size();
    }
    // A prompt cut between two pieces is found with the next one.
    wakeScan = std::max(wakeScan, Output.size() - std::min(Output.size(), sessionPrompt.size() - 1));
    return promptsTaken + wakePrompts >= linesWritten;
}

void TRunGDB::ReportGone() {
    if (destroying || goneReported.exchange(true))
        return;
    host.Gone();
}

// ---- breakpoints and queries

int TRunGDB::SetBreakpoint(const std::string& file, int line, std::string* refusal) {
    if (refusal)
        refusal->clear();
    TQuestion question(*this);
    if (!question || runningUnread || state == dsGone)
        return 0;
    WriteCommand("break " + SourceSpec(file) + ":" + std::to_string(line), true);
    const std::string reply = ReadReply(false);
    const int number = GdbReplies::BreakpointNumber(reply);
    if (number == 0 && refusal)
        *refusal = GdbReplies::FirstLine(reply);
    return number;
}

void TRunGDB::DeleteBreakpoint(int number) {
    if (Asking())
        return;
    WriteCommand("delete breakpoint " + std::to_string(number), true);
}

void TRunGDB::SetCondition(const std::string& number, const std::string& expression) {
    if (Asking())
        return;
    WriteCommand("condition " + number + " " + GdbReplies::FirstLine(expression), true);
}

int TRunGDB::CheckSourceLine(const std::string& file, int line) {
    TQuestion question(*this);
    if (!question || runningUnread || state == dsGone)
        return -1;
    return static_cast<int>(
        GdbReplies::SourceLineCheck(Ask("info line " + SourceSpec(file) + ":" + std::to_string(line))));
}

int TRunGDB::CodeLines(const std::string& file, std::set<int>& lines) {
    TQuestion question(*this);
    if (!question || runningUnread || state == dsGone)
        return 0;
    // The first line's check reads the file's symbols in (the table lists only those read) and tells an
    // unknown file.
    if (GdbReplies::SourceLineCheck(Ask("info line " + SourceSpec(file) + ":1")) == TLineCheck::UnknownFile)
        return -1;
    // The command takes a pattern: the file's name with its special characters escaped.
    std::string pattern;
    for (char c : std::filesystem::path(file).filename().string()) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    std::set<int> found;
    if (!GdbReplies::LineTableLines(Ask("maint info line-table " + pattern), file, found))
        return 0;
    lines = std::move(found);
    return 1;
}

void TRunGDB::RunToLine(const std::string& file, int line) {
    const int number = SetBreakpoint(file, line);
    if (number == 0)
        return;
    Continue();
    // gdb takes it once the program has stopped, before the watcher reports the stop.
    DeleteBreakpoint(number);
}

int TRunGDB::Evaluate(const std::string& expression, std::string& value) {
    return AskOne(TDebugQuery::Evaluate, expression, value);
}

int TRunGDB::WhatIs(const std::string& expression, std::string& type) {
    return AskOne(TDebugQuery::WhatIs, expression, type);
}

bool TRunGDB::InfoLocals(std::string& text) {
    return AskOne(TDebugQuery::InfoLocals, {}, text) != 0;
}

int TRunGDB::GetCurrentFunction(std::string& name) {
    return AskOne(TDebugQuery::CurrentFunction, {}, name);
}

bool TRunGDB::ExamineMemory(const std::string& address, std::string& text) {
    return AskOne(TDebugQuery::ExamineMemory, address, text) != 0;
}

int TRunGDB::AskOne(TDebugQuery::TKind kind, const std::string& expression, std::string& answer) {
    std::vector<TDebugQuery> one{TDebugQuery::Make(kind, expression)};
    AskAll(one);
    if (one[0].Result)
        answer = std::move(one[0].Answer);
    return one[0].Result;
}

void TRunGDB::AskAll(std::vector<TDebugQuery>& queries) {
    for (TDebugQuery& query : queries) {
        query.Result = 0;
        query.Answer.clear();
    }
    TQuestion question(*this);
    if (!question || runningUnread || state == dsGone || state == dsFinished || queries.empty())
        return;
    std::vector<std::string> lines;
    lines.reserve(queries.size());
    for (const TDebugQuery& query : queries)
        lines.push_back(QueryCommand(query));
    // gdb writes its replies a token at a time: read as they come, the 300 lines of a large "info locals" cost
    // some 1,500 wake-ups of the reading thread, each one taking gdb's turn on a busy machine. Other replies
    // are read at once: a step's few pieces would only wait, a scheduler's turn on a busy machine.
    SetOutputGather(std::chrono::microseconds(50));
    // gdb answers the lines one after another, each reply ending at a prompt: one wait for all of them instead
    // of a round trip through the reader thread for each.
    const std::vector<std::string> replies = AskLines(lines, false);
    SetOutputGather(std::chrono::microseconds(0));
    // A query whose reply never came (the session ended meanwhile) has no answer.
    for (size_t i = 0; i < queries.size() && i < replies.size(); ++i)
        TakeReply(queries[i], replies[i]);
}

void TRunGDB::SetVariable(const std::string& name, const std::string& value) {
    TQuestion question(*this);
    if (!question || runningUnread || state == dsGone || state == dsFinished)
        return;
    // The new value may call a function of the program: the reply is read as a query's.
    AskLines({"set var " + GdbReplies::FirstLine(name) + "=" + GdbReplies::FirstLine(value)}, true);
}

std::vector<std::string> TRunGDB::AskLines(const std::vector<std::string>& lines, bool withEcho) {
    std::vector<std::string> answered;
    KnowStop();
    // Only the threads the calls make run meanwhile: the others stay where the stop left them, so that none reaches a
    // breakpoint, takes a signal or prints during a question, and the next running command finds them there. gdb's
    // own mode comes back after each write.
    const bool lock = !lockingMode.empty() && lockingMode != "on";
    const std::string lockOn = lock ? "set scheduler-locking on" : "";
    const std::string lockOff = lock ? "set scheduler-locking " + lockingMode : "";
    const long stopId = stopThread ? stopThread->Id : 0;
    for (size_t from = 0; from < lines.size() && !stopThreadGone && !stopFlag && state != dsGone;) {
        const std::vector<std::string> asked(lines.begin() + static_cast<long>(from), lines.end());
        WriteCommands(asked, withEcho, lockOn, lockOff);
        // The replies are waited for to their prompts: a call may print (a child's or a thread's news) and run on,
        // and given up there gdb would answer inside the next command.
        std::vector<std::string> replies = ReadReplies(true, TCalls::Question);
        if (lock && !replies.empty())
            replies.erase(replies.begin());
        if (replies.size() > asked.size())
            replies.resize(asked.size());
        if (withEcho)
            for (const std::string& reply : replies)
                host.ConsoleOutput(reply);
        const TCallsShown shown = ShowCalls(replies);
        answered.insert(answered.end(), replies.begin(), replies.begin() + static_cast<long>(shown.Trusted));
        if (shown.Ended) {
            EndInsideCall(*shown.Ended);
            break;
        }
        if (shown.Trusted == replies.size() && shown.Left.empty() && shown.Running == stopId)
            break;
        if (replies.size() < asked.size() || stopFlag || state == dsGone || !Recover(shown.Left))
            break;
        from += shown.Trusted;
    }
    return answered;
}

TRunGDB::TCallsShown TRunGDB::ShowCalls(const std::vector<std::string>& replies) {
    TCallsShown shown;
    shown.Trusted = replies.size();
    const long stopId = stopThread ? stopThread->Id : 0;
    shown.Running = stopId;
    // A call runs in the thread gdb has selected, the stop's until a reply shows gdb switching to another (one that
    // stopped a call): the lines after it were asked there, or inside the call, and the calls they left stopped count
    // in their own threads.
    for (size_t i = 0; i < replies.size(); ++i) {
        const TCallOutcome outcome = GdbReplies::CallOutcome(replies[i]);
        if (outcome == TCallOutcome::Ended) {
            shown.Ended = GdbReplies::ExitReport(replies[i]);
            shown.Trusted = std::min(shown.Trusted, i + 1);
            return shown;
        }
        if (outcome == TCallOutcome::Stopped)
            ++shown.Left[shown.Running];
        const long switched = GdbReplies::SwitchedThread(replies[i]);
        if (outcome == TCallOutcome::Stopped || switched > 0)
            shown.Trusted = std::min(shown.Trusted, i + 1);
        if (switched > 0)
            shown.Running = switched;
    }
    // A call that seems to have stopped may have ended the program: gdb, waiting for the thread it let run, can take
    // the end of all of them for a stop of the call ("No unwaited-for children left.") and lose the program, whose
    // threads then wait to be reaped.
    std::string report;
    if (!shown.Left.empty() || shown.Running != stopId)
        if (const pid_t process = ProgramProcess(); process > 0 && ProcessHasEnded(process, report))
            shown.Ended = report;
    return shown;
}

pid_t TRunGDB::ProgramProcess() {
    if (stopThread)
        return stopThread->Process;
    const std::vector<pid_t> children = ChildProcesses(Pid());
    return children.size() == 1 ? children.front() : 0;
}

void TRunGDB::EndInsideCall(const std::string& report) {
    if (!report.empty())
        ExitReport = report;
    state = dsFinished;
    WriteCommand("quit", true); // gdb's end is reported when its process has ended
}

bool TRunGDB::Recover(const std::map<long, int>& left) {
    const std::vector<GdbReplies::TThreadId> threads = GdbReplies::ThreadList(Ask("info threads"));
    // A list gdb did not give is no sign that the threads have gone: the stop's is taken for the one that lives.
    const auto numberOf = [&](long id) {
        const auto it = std::find_if(threads.begin(), threads.end(), [id](const auto& t) { return t.Id == id; });
        if (it != threads.end())
            return it->Number;
        return threads.empty() && stopThread && id == stopThread->Id ? stopThread->Number : 0;
    };
    // A call stopped by another thread stays on the stack of its own, and gdb has selected the other: each is
    // unwound in its own thread. A thread that has ended took its calls with it.
    bool unwound = true;
    for (const auto& [id, calls] : left) {
        if (id != 0) {
            const int number = numberOf(id);
            if (number == 0)
                continue;
            Ask("thread " + std::to_string(number));
        }
        unwound = UnwindCalls(calls) && unwound;
    }
    callThread = stopThread;
    if (!stopThread)
        return unwound;
    if (const int number = numberOf(stopThread->Id); number > 0) {
        WriteCommands({"thread " + std::to_string(number), "frame " + std::to_string(stopFrame)}, false);
        ReadReplies(false);
        return unwound;
    }
    // The stop's thread ended inside a call: nothing is answered for it any more. gdb then has no thread selected, and
    // one that lives is, so that the program can go on.
    stopThreadGone = true;
    int number = 0;
    long id = 0;
    if (!threads.empty() && (!GdbReplies::CurrentThread(Ask("thread"), number, id) || numberOf(id) == 0))
        Ask("thread " + std::to_string(threads.front().Number));
    return false;
}

bool TRunGDB::UnwindCalls(int calls) {
    while (calls > 0 && !stopFlag && state != dsGone) {
        const std::string trace = Ask("backtrace " + std::to_string(UnwindChunk));
        const int level = GdbReplies::CallFrameLevel(trace);
        if (level < 0 && !GdbReplies::MoreFramesFollow(trace))
            return false;
        // "return" in the frame gdb made for the call puts back the program as it stood before the call, and the
        // frames inside the call go with it. Far down a recursion a chunk of frames inside the call goes first.
        WriteCommands({"frame " + std::to_string(level >= 0 ? level : UnwindChunk - 1), "return"}, false);
        const std::vector<std::string> replies = ReadReplies(false);
        if (replies.size() < 2 || replies[1].find("#0 ") == std::string::npos)
            return false;
        if (level >= 0)
            --calls;
    }
    return calls == 0;
}

TRunGDB::TQuestion::TQuestion(TRunGDB& gdb) : gdb(gdb) {
    // The asking thread itself asks again when its host serves events during the wait: the lock is not taken
    // twice.
    if (gdb.Asking())
        return;
    reader = std::unique_lock(gdb.readerMutex, std::try_to_lock);
    if (reader)
        gdb.asker = std::this_thread::get_id();
}

TRunGDB::TQuestion::~TQuestion() {
    if (reader)
        gdb.asker = std::thread::id();
}
