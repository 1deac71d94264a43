/*
 * Prepares a tool run on the caller's thread and then carries it out on a thread of its own.
 * MakeToolRunRequest gathers everything into one request, whose ExeKind decides in the constructor
 * whether a console run is made. Start launches Execute, which logs the command, runs the program
 * one of two ways and calls done last. The exit code and error are plain members written by that
 * thread, so read them after Wait.
 */
#include "ToolRun.h"

#include "CommandLine.h"
#include "Path.h"
#include "ProcessExecution.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

std::string FindToolProgram(const std::string& program, const std::string& workDir) {
    if (program.empty())
        return program;
    if (program.find('/') != std::string::npos)
        return IsAbsolutePath(program) || workDir.empty() ? program : JoinPath(workDir, program);
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // For "/a:/b" the pieces start at 0 and 3, then start becomes 6, past the size of 5, and the
    // loop ends. Empty pieces are skipped, so they don't mean the current folder.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = JoinPath(dir, program);
            struct stat st {};
            // Folders can carry the execute bit too, so only a regular file counts.
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return program;
}

int GetToolKind(const std::string& file) {
    const int kind = GetExeSubsystem(file);
    if (kind != -1 || access(file.c_str(), X_OK) != 0)
        return kind;
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    // A file that can't be read or holds fewer than two bytes stays -1.
    return in.gcount() == 2 && magic[0] == '#' && magic[1] == '!' ? 0 : -1;
}

TToolRunRequest MakeToolRunRequest(const TTool& tool, const TToolMacroValues& values, const std::string& installDir,
                                   int pipeSizeKB) {
    TToolRunRequest r;
    r.Tool = tool;
    const std::string program = ExpandToolMacros(tool.GetProgram(), values);
    // The program goes in unsplit, so a path with blanks remains one argument.
    r.Argv.push_back(program);
    for (std::string& a : ExpandToolArguments(tool.GetParameters(), values))
        r.Argv.push_back(std::move(a));
    r.WorkDir = ExpandToolMacros(tool.GetWorkingDir(), values);
    // Needs the expanded working folder, as a relative program path is joined to it.
    r.ProgramFile = FindToolProgram(program, r.WorkDir);
    // The log shows what runs, one quoted argument each where needed.
    std::vector<std::string> params(r.Argv.begin() + 1, r.Argv.end());
    r.CommandLine = "\"" + program + "\" " + JoinCommandLine(params);
    r.LogPath = JoinPath(installDir, "tool.log");
    r.InstallDir = installDir;
    r.PipeSizeKB = pipeSizeKB;
    r.ExeKind = GetToolKind(r.ProgramFile);
    return r;
}

std::string ToolLogLine(const std::string& commandLine) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Runs on several threads may log at once, so the time goes into a local struct, not
    // localtime's shared one.
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%x %X", &local);
    return std::string("[") + stamp + "] " + commandLine;
}

TToolRun::TToolRun(TToolRunRequest r, TToolConsoleSink* s, TDone d)
    : request(std::move(r)), sink(s), done(std::move(d)), child(std::make_unique<TChildProcess>()) {
    // Tests the member, as r has been moved from.
    if (request.ExeKind == 0)
        console =
            std::make_unique<TRunTool>(JoinCommandLine(request.Argv), request.PipeSizeKB, sink, request.InstallDir);
}

TToolRun::~TToolRun() {
    Stop();
    Wait();
}

void TToolRun::Start() {
    thread = std::thread([this] { Execute(); });
}

void TToolRun::Wait() {
    // A call from done is on the run's own thread, which can't join itself.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

void TToolRun::Stop() {
    // Set before the lock is taken: Execute either sees the flag under startMutex and starts
    // nothing, or has already set startedConsole, and the child is killed below.
    stop = true;
    child->Stop();
    std::lock_guard lock(startMutex);
    if (console && startedConsole)
        console->Kill();
    else if (console)
        console->Release();
}

std::string TToolRun::GetConsoleText() const {
    return console ? console->GetConsoleText() : std::string();
}

void TToolRun::WriteLog() {
    std::ofstream log(request.LogPath, std::ios::app | std::ios::binary);
    if (log.is_open())
        log << ToolLogLine(request.CommandLine) << "\r\n" << std::flush;
}

void TToolRun::Execute() {
    // Logged first, so a run that fails to start leaves its line too.
    WriteLog();
    struct stat st {};
    if (!request.WorkDir.empty() && (stat(request.WorkDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        exitCode = ExecuteFailed;
        error = "cannot enter the working folder " + request.WorkDir;
    } else if (request.ExeKind != 0) {
        exitCode = stop ? ExecuteFailed
                        : ExecuteProgram(request.Argv, request.ProgramFile, request.WorkDir, child.get(), &error);
    } else {
        TRunTool* run = console.get();
        bool startedRun = false;
        {
            std::lock_guard lock(startMutex);
            // The stop test, the start and the flag share one lock, so Stop can't slip between
            // them.
            startedRun = startedConsole = !stop && run->Start(request.WorkDir);
        }
        if (!startedRun) {
            exitCode = ExecuteFailed;
            error = stop ? "stopped" : run->StartError();
        } else {
            // Without a console window nobody can type to the tool or end a pause: it reads the end of its
            // input, and the run ends with it.
            if (!sink)
                run->CloseInput();
            exitCode = run->WaitForExit();
            if (sink && request.Tool.GetControlOption(TTool::PauseWhenDone) && !stop)
                run->Pause(PausePrompt, stop);
        }
    }
    if (done)
        done(this);
}
