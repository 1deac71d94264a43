#include "BuildActionThread.h"

#include "AsciiText.h"
#include "BuildDependency.h"
#include "BuildMacros.h"
#include "BuilderFile.h"
#include "CommandLine.h"
#include "DynamicLibrary.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "MainThreadCalls.h"
#include "Path.h"
#include "Process.h"
#include "Project.h"
#include "PromptService.h"
#include "TextFile.h"

#include <QCoreApplication>

#include <cstring>
#include <ctime>
#include <filesystem>

std::atomic<THandleMessageProc> HandleMessagePtr{nullptr};

namespace {

// The build whose handler runs on this thread: the handler calls back on the thread that called it.
thread_local TBuildActionThread* emittingBuild = nullptr;

const TLanguage& Lang() {
    if (CurrentLanguage)
        return *CurrentLanguage;
    static const TLanguage none("");
    return none;
}

std::string BuilderItem(const std::string& text) {
    std::string out;
    Lang().GetBuilderMsgItem(text, out);
    return out;
}

// Replaces the first occurrence of macro (any letter case) in text.
void ReplaceFirstText(std::string& text, const std::string& macro, const std::string& value) {
    std::string upper = UpperCaseAscii(text);
    size_t at = upper.find(UpperCaseAscii(macro));
    if (at != std::string::npos)
        text.replace(at, macro.size(), value);
}

// Now on the scale of FileModifiedNs (nanoseconds since the epoch). The file system stamps files with the
// coarse clock, which lags the precise one by up to a tick: a file written right after this call must not look
// older than it.
int64_t FileClockNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string BoundedLine(const char* line) {
    if (!line)
        return {};
    return std::string(line, strnlen(line, HandlerTextLimit));
}

} // namespace

extern "C" void EmitHandlerLine(const char* line) {
    if (emittingBuild)
        emittingBuild->EmitLine(line);
}

TBuildActionThread::TBuildActionThread(bool createSuspended, const std::string& actionName, TBuilderFile* config,
                                       TBuildThreadHost& host)
    : actionName(actionName), liveConfig(config), config(CloneBuilderFile(config)), host(host),
      project(std::make_unique<TBuildProjectInfo>(SnapshotProject(CurrentProject))), calls(TMainThreadCalls::Create()) {
    if (!this->config)
        this->config = std::make_unique<TBuilderFile>();
    activeFile = host.ActiveEditorTitle();
    installDir = ExcludeTrailingPathDelimiter(host.InstallDir());
    parameters = host.Parameters();
    hostApplication = host.HostApplication();
    beepWhenDone = host.BeepWhenDone();
    outputAllBuild = host.OutputAllBuild();
    macros = std::make_unique<TBuildMacros>(hostApplication, parameters, this->config.get(), *project, installDir,
                                            [this](const std::string& path) { return DetectSourceKind(path); });

    // The handler is a bare file name in the installation's data folder ("Heron.dll" names "Heron.so" here).
    const std::string& handlerName = this->config->GetCommands().GetMsgHandler();
    if (!handlerName.empty()) {
        std::string path = JoinPath(JoinPath(installDir, "data"), PlatformLibraryName(handlerName));
        if (FileExists(path)) {
            auto library = std::make_unique<TDynamicLibrary>();
            if (library->Load(path)) {
                handleMessage = library->Function<THandleMessageProc>("HandleMessage");
                handlerLibrary = std::move(library);
            }
        }
    }
    HandleMessagePtr = handleMessage;
    if (!createSuspended)
        Start();
}

TBuildActionThread::~TBuildActionThread() {
    if (worker.joinable()) {
        Stop();
        WaitFor();
    }
    calls->Serve();
    THandleMessageProc mine = handleMessage;
    HandleMessagePtr.compare_exchange_strong(mine, nullptr);
    LogStream.reset();
}

void TBuildActionThread::Start() {
    if (!worker.joinable() && !finished)
        worker = std::thread([this] { Body(); });
}

void TBuildActionThread::Body() {
    Execute();
    terminated = true;
    finished = true;
    calls->Wake();
}

void TBuildActionThread::Stop() {
    terminated = true;
    if (child.Running())
        host.AddText(LanguageText("msg_info", 76054, "Terminating...") + "\n", User);
    child.Stop();
}

void TBuildActionThread::WaitFor() {
    if (!worker.joinable())
        return;
    while (!finished) {
        calls->Serve();
        if (finished)
            break;
        // Keeps the main window responsive; the build's own calls are served either way.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        calls->WaitForWork(10);
    }
    // A wait nested in another one's event processing may have joined it already.
    if (worker.joinable())
        worker.join();
    calls->Serve();
}

void TBuildActionThread::ServeCalls() {
    calls->Serve();
}

// ---- synchronised calls

// Lines are handed over without waiting for the main thread to show them: the worker goes on with the next
// command meanwhile. Every call keeps its place in the one queue, so nothing overtakes a line.
void TBuildActionThread::SyncAddText(const std::string& text, int kind) {
    calls->Post([this, text, kind] { host.AddText(text, kind); });
}

void TBuildActionThread::SyncAddLine(const std::string& text, int kind) {
    calls->Post([this, text, kind] { host.AddLine(text, 0, kind); });
}

void TBuildActionThread::SyncGotoFirstError() {
    calls->Call([&] { host.GotoErrorFrom(0); });
}

int TBuildActionThread::SyncMessageBox(const std::string& text, int id, int flags, const std::string& arg) {
    int answer = IDCANCEL;
    calls->Call([&] { answer = Lang().ShowMessageFmt(text, id, flags, arg); });
    return answer;
}

// ---- the action flow

void TBuildActionThread::Execute() {
    TBuilderAction* action = config->GetActions().FindAction(actionName);
    if (!action) {
        SyncMessageBox("Unrecognized action name \"%s\"", 76050, MB_OK | MB_ICONERROR, actionName);
        return;
    }
    macros->ClearFiles();
    bool projectMode = project->Open && action->GetProjectStepCount() > 0;
    if (projectMode) {
        // Each file goes to the front: the list ends up in reverse project order.
        for (const std::string& file : project->Files)
            macros->AddFile(file);
    } else {
        macros->AddFile(activeFile);
    }
    macros->DetectBuilderType(projectMode);
    OpenBuildLog(projectMode);
    ShowHeader();
    succeeded = RunAction(action, projectMode) && !child.StopRequested();
}

bool TBuildActionThread::RunAction(TBuilderAction* action, bool projectMode) {
    Action = action;
    if (!action->GetPreAction().empty())
        RunActionBatch(true, action, action->GetPreAction(), projectMode);

    if (action->GetDepend()) {
        std::string text = LanguageText("msg_info", 76055, "Checking file dependency...");
        SyncAddText(text, Desc);
        WriteBuildLog(text);
        TBuildFileList saved = macros->GetFiles();
        CheckDependencies(action, projectMode);
        macros->SetFiles(saved);
        Action = action;
    }

    bool failed = false;
    int steps = projectMode ? action->GetProjectStepCount() : action->GetFileStepCount();
    for (int i = 0; i < steps && !terminated; ++i) {
        macros->ClearDoneMarks();
        if (RunStep(action, i, projectMode) == 0) {
            failed = true;
            break;
        }
    }
    // A stopped action did not do its work, whether or not a command was running at the time.
    if (terminated)
        failed = true;

    std::string endText = BuilderItem(failed ? action->GetErrMsgID() : action->GetMsgID());
    ConvertLineBreaks(endText);
    macros->Expand(endText, nullptr);
    endText = "\n" + endText;
    SyncAddText(endText, Desc);
    WriteBuildLog(endText);
    SyncGotoFirstError();
    if (beepWhenDone)
        calls->Call([&] { host.Beep(); });

    if ((action->GetPostActionCon() == 0 || !failed) && !action->GetPostAction().empty())
        RunActionBatch(false, action, action->GetPostAction(), projectMode);
    return !failed;
}

int TBuildActionThread::RunStep(TBuilderAction* action, int step, bool projectMode) {
    int count = projectMode ? action->GetProjectStepItemCount(step) : action->GetFileStepItemCount(step);
    for (int i = 0; i < count && !terminated; ++i) {
        TCommandObject* item = projectMode ? action->GetProjectStepItem(step, i) : action->GetFileStepItem(step, i);
        if (!item)
            continue;
        if (item->GetKind() != 0) {
            Action = static_cast<TBuilderAction*>(item);
            bool ok = RunAction(Action, projectMode);
            Action = action;
            if (!ok)
                return 0;
        } else if (!RunCommandGroup(static_cast<TBuilderCommand*>(item))) {
            return 0;
        }
    }
    return count;
}

bool TBuildActionThread::RunCommandGroup(TBuilderCommand* command) {
    // Up-to-date and successful files only ever go to the front of the list, so the entry that was at index i
    // when the loop began is at i + (what was added since).
    const size_t initial = macros->GetFiles().size();
    const size_t rounds = UsesFileMacro(command) ? initial : std::min<size_t>(initial, 1);
    const bool perFile = UsesFileMacro(command);
    for (size_t i = 0; i < rounds && !terminated; ++i) {
        const TBuildFileList& files = macros->GetFiles();
        const TBuildFileEntry& entry = files[i + (files.size() - initial)];
        if (entry.Done || !MatchFileFilter(entry.Path, command->GetFileExt()))
            continue;
        std::string file = entry.Path;
        macros->SetCurrentFile(file, config->GetInterimDir());
        macros->SetTarget(command, config->GetTargetDir(), config->GetTargetName(), config->GetTargetType());
        if (!macros->IsTargetTypeAllowed(command->GetTargetType()))
            continue;
        if (Action && Action->GetDepend() && dependencies && !dependencies->IsTargetStale(macros->GetTarget())) {
            if (perFile)
                macros->MarkDone(file, true);
            macros->AddFile(macros->GetTarget());
            continue;
        }
        if (!RunCommand(command))
            return false;
    }
    return true;
}

bool TBuildActionThread::LocateProgram(std::string& program) {
    if (program.size() < 2)
        return false;
    if (IsAbsolutePath(program))
        return FileExists(program);
    std::vector<std::string> candidates;
    const TBuilderPaths& exePaths = config->GetExePaths();
    for (int i = 0; i < exePaths.GetPathCount(); ++i) {
        std::string dir = GetExpandedPath(exePaths, i, installDir);
        // Relative entries are taken from the IDE's own folder, as they always were.
        candidates.push_back(JoinPath(MakeAbsolutePath(ExecutableFolder(), ToNativePath(dir)), program));
    }
    if (project->Open && project->Version != "1.0")
        candidates.push_back(JoinPath(ExtractFileDir(project->FileName), program));
    candidates.push_back(JoinPath(installDir, program));
    for (const std::string& candidate : candidates)
        if (FileExists(candidate)) {
            program = CleanPath(candidate);
            return true;
        }
    return false;
}

void TBuildActionThread::StoreLocatedProgram(TBuilderCommand* command, const std::string& picked, bool hostApp) {
    auto apply = [&](TBuilderFile* target, TBuilderCommand* cmd) {
        if (!target)
            return;
        if (hostApp) {
            target->SetHostApp(picked);
            return;
        }
        if (cmd)
            cmd->SetProgram(ExtractFileName(picked));
        if (target->GetExePaths().GetPathCount() > 0)
            target->GetExePaths().AddPath(ExtractFilePath(picked));
    };
    apply(config.get(), command);
    const std::string name = command->GetName();
    calls->Call([&] { apply(liveConfig, liveConfig ? liveConfig->GetCommands().FindCommand(name) : nullptr); });
}

bool TBuildActionThread::RunCommand(TBuilderCommand* command) {
    std::string program = command->GetProgram();
    macros->Expand(program, command);
    program = Trim(program);
    std::vector<std::string> arguments = macros->ExpandArguments(command->GetParameter(), command);
    std::string folder = command->GetCurrentDir();
    macros->Expand(folder, command);
    folder = Trim(folder);

    if (!LocateProgram(program)) {
        bool dll = SameText(macros->GetBuilderType(), "DLL");
        int answer = dll ? SyncMessageBox("Can not find the host application file \"%s\" in executable files "
                                          "paths.\\n Do you want to locate it manually?",
                                          76051, MB_YESNOCANCEL | MB_ICONQUESTION, program)
                         : SyncMessageBox("Can not find the program \"%s\" in executable files paths.\\n Do you "
                                          "want to locate it manually?",
                                          76052, MB_YESNOCANCEL | MB_ICONQUESTION, program);
        if (answer == IDNO)
            return true;
        if (answer != IDYES)
            return false;
        std::string picked = program;
        bool chosen = false;
        calls->Call([&] { chosen = SelectExecutable(picked, folder); });
        if (!chosen)
            return false;
        StoreLocatedProgram(command, picked, dll);
        program = picked;
    }

    std::string description = BuilderItem(command->GetMsgID());
    macros->Expand(description, command);
    SyncAddText(description, Desc);
    WriteBuildLog(description);

    if (command->GetName() == "Debugger") {
        auto info = std::make_shared<std::unique_ptr<TDebugInfo>>(std::make_unique<TDebugInfo>());
        (*info)->Program = program;
        (*info)->Target = macros->GetTarget();
        bool globalRun = !project->Open || project->Version == "1.0";
        (*info)->Parameters = globalRun ? parameters : config->GetParameters();
        (*info)->HostApp = globalRun ? hostApplication : config->GetHostApp();
        (*info)->IsDll = SameText(macros->GetBuilderType(), "DLL") ? 1 : 0;
        calls->Post([this, info] { host.DebugRequest(std::move(*info)); });
        return true;
    }

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    WriteBuildLog(JoinCommandLine(argv));

    if (folder.empty())
        folder = ExtractFileDir(program);
    else
        folder = MakeAbsolutePath(ExecutableFolder(), ToNativePath(folder));
    if (!DirectoryExists(folder)) {
        // Never run a command somewhere else than it asked for.
        std::string text = LanguageText("msg_info", 76003, "Fail to execute the command.");
        SyncAddText(text + " (" + folder + ")", User);
        WriteBuildLog(text);
        return false;
    }

    int64_t started = FileClockNowNs();
    std::string error;
    int code;
    if (command->GetIo()) {
        code = ExecuteCaptured(argv, folder, Buffer, &child, &error);
    } else {
        Buffer.clear();
        code = ExecuteProgram(argv, program, folder, &child, &error);
    }

    if (child.StopRequested()) {
        RemoveInterruptedTarget(started);
        std::string text = "Stopped: " + ExtractFileName(program);
        SyncAddText(text, User);
        WriteBuildLog(text);
        return false;
    }
    if (code == ExecuteFailed) {
        std::string text = LanguageText("msg_info", 76056, "Run program error.");
        SyncAddText(error.empty() ? text : text + "\n" + error, User);
        WriteBuildLog(text);
        return false;
    }
    WriteBuildLog("Run program Ok, exit code=" + std::to_string(code));
    WriteBuildLog(Buffer, true);
    HandleOutput(command);
    if (code != 0)
        return false;
    macros->MarkDone(macros->GetCurrentFile(), true);
    macros->AddFile(macros->GetTarget());
    return true;
}

void TBuildActionThread::RemoveInterruptedTarget(int64_t startedNs) {
    const std::string& target = macros->GetTarget();
    // Only what the command wrote: a target it never touched is still the earlier, complete one.
    if (target.empty() || !FileExists(target) || SameFile(target, macros->GetCurrentFile()))
        return;
    if (FileModifiedNs(target) >= startedNs) {
        std::error_code ec;
        std::filesystem::remove(target, ec);
    }
}

void TBuildActionThread::HandleOutput(TBuilderCommand* command) {
    if (!command->GetIo())
        return;
    bool shown = false;
    if (outputAllBuild && !Buffer.empty()) {
        SyncAddText(Buffer, Output);
        shown = true;
    }
    bool handled = false;
    if (handleMessage) {
        int32_t errors = 0, warnings = 0;
        // The handler reads its own copy: the lines it emits must not change what it is reading.
        const std::string output = Buffer;
        const std::string name = command->GetName();
        emittingBuild = this;
        handled = handleMessage(output.c_str(), name.c_str(), EmitHandlerLine, &errors, &warnings) != 0;
        emittingBuild = nullptr;
        if (handled) {
            macros->AddErrors(errors);
            macros->AddWarnings(warnings);
        }
    }
    if (!handled && !shown && !Buffer.empty())
        SyncAddText(Buffer, Output);
}

void TBuildActionThread::EmitLine(const char* line) {
    SyncAddLine(BoundedLine(line), Output);
}

// ---- dependency pass

void TBuildActionThread::CheckDependencies(TBuilderAction* action, bool projectMode) {
    if (!dependencies)
        dependencies = std::make_unique<TBuildDependency>(TBuildDependency::IncludeFolders(*config, installDir));
    TBuildDependency::TPassHooks hooks;
    hooks.terminated = [this] { return terminated.load(); };
    hooks.log = [this](const std::string& line) { WriteBuildLog(line); };
    dependencies->CheckDependencies(*macros, *config, *action, projectMode, hooks);
}

// ---- header, build log and batches

void TBuildActionThread::ShowHeader() {
    char when[64] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(when, sizeof when, "%x %X", &local);
    WriteBuildLog("\n[" + std::string(when) + "]\tCommand: " + actionName + "\n");

    bool release = IsReleaseMode(*config);
    std::string header = "--------------------" + LanguageText("msg_info", 76057, "Configuration:") + " " +
                         config->GetName() + " - " + macros->GetBuilderType() + " " + (release ? "Release" : "Debug") +
                         ", " + LanguageText("msg_info", 76058, "Builder Type:") + " " + config->GetType() +
                         "--------------------\n\n";
    SyncAddText(header, Head);
    WriteBuildLog(header);
}

void TBuildActionThread::OpenBuildLog(bool projectMode) {
    std::string projectFolder =
        (projectMode || project->Open) && !project->FileName.empty() ? ExtractFileDir(project->FileName) : installDir;
    LogFileName = config->GetConfig(ConfigBuildLog);
    ReplaceFirstText(LogFileName, "$(QVROOT)", installDir);
    ReplaceFirstText(LogFileName, "$(PRJDIR)", projectFolder);
    LogFileName = ToNativePath(LogFileName);
    LogEnabled = config->IsBuildLogEnabled();
    if (!LogEnabled)
        return;
    LogStream = std::make_unique<std::ofstream>(LogFileName, std::ios::app);
    if (!*LogStream) {
        LogStream.reset();
        SyncMessageBox("Fail to create build log file \"%s\".", 76053, MB_OK | MB_ICONWARNING, LogFileName);
    }
}

void TBuildActionThread::WriteBuildLog(const std::string& text, bool framed) {
    if (!LogEnabled || !LogStream)
        return;
    std::ofstream& out = *LogStream;
    if (framed)
        out << "Begin Capture Output--->\n\n" << text << "\n<---End Capture Output\n\n";
    else
        out << text << "\n";
    out.flush();
}

void TBuildActionThread::RunActionBatch(bool pre, TBuilderAction* action, const std::string& text, bool projectMode) {
    std::string expanded = text;
    macros->Expand(expanded, nullptr);
    std::string base = projectMode ? project->FileName : activeFile;
    if (base.empty())
        return;
    std::string folder = ExtractFileDir(base);
    std::string file = JoinPath(folder, pre ? "pre_action.sh" : "post_action.sh");
    std::string title = (pre ? LanguageText("builder_msg", 81017, "Pre-Action Execution")
                             : LanguageText("builder_msg", 81018, "Post-Action Execution")) +
                        " (" + action->GetName() + ")";
    SyncAddText(title + "\n\n", Desc);
    WriteBuildLog(title);

    // The title only ever lands in a comment line.
    std::string safeTitle = ReplaceAll(ReplaceAll(title, "\r", " "), "\n", " ");
    std::string script = "#!/bin/sh\n# " + safeTitle + "\n" + ReplaceAll(expanded, "\r\n", "\n") + "\n";
    if (!WriteFileAtomic(file, script))
        return;
    ExecuteInConsole({"/bin/sh", file}, title, folder, &child);
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

int TBuildActionThread::DetectSourceKind(const std::string& path) {
    TRunCapturedResult result = RunCaptured({HelperProgramPath("kindscan"), path});
    if (!result.started)
        return -1;
    return result.exitCode == 255 ? -1 : result.exitCode;
}

void TBuildActionThread::ConvertLineBreaks(std::string& text) {
    text = ReplaceAll(text, "\\n", "\n");
}
