/*
 * Runs one build action on a worker thread: an optional batch first, a dependency pass where the
 * action asks for it, the steps, then an optional closing batch. The constructor prepares macros
 * and output handler on the caller's thread; Start launches Body, and Execute leads through
 * RunAction, RunStep and RunCommandGroup to RunCommand, nested actions recursing into RunAction.
 * Display lines are queued and host calls go through the main thread, which has to serve them or a
 * waiting worker stays blocked. The steps share the macros' file list: a successful command adds
 * its target, so later steps find it.
 */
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
#include "MainThreadWait.h"
#include "Path.h"
#include "Process.h"
#include "PromptService.h"
#include "TempFile.h"

#include <cstring>
#include <ctime>
#include <filesystem>

// Holds the handler of the build constructed last, or null when that build has none. A destroyed
// build clears it only while it is still its own.
std::atomic<THandleMessageProc> HandleMessagePtr{nullptr};

namespace {

// The build whose handler runs on this thread: the handler calls back on the thread that called it.
thread_local TBuildActionThread* emittingBuild = nullptr;

// The language of a request without one: every text keeps its English default.
const TLanguage& NoLanguage() {
    // A function-local static is built once, even with several threads, and lives until the
    // program ends, so a build can keep a reference to it.
    static const TLanguage none("");
    return none;
}

// The request's configuration; an empty one when it has none.
TBuilderFile& EnsureConfig(TBuildRequest& request) {
    // The request owns the configuration made here, so the reference returned is valid only while
    // that request keeps its Config.
    if (!request.Config)
        request.Config = std::make_unique<TBuilderFile>();
    return *request.Config;
}

// Replaces the first occurrence of macro (any letter case) in text.
void ReplaceFirstText(std::string& text, const std::string& macro, const std::string& value) {
    // The search runs on upper-cased copies but the replacement on the original, which works
    // because changing ASCII case keeps every offset. "$(prjdir)/a.log" thus matches "$(PRJDIR)"
    // at 0, and exactly the macro's length is replaced.
    std::string upper = UpperCaseAscii(text);
    size_t at = upper.find(UpperCaseAscii(macro));
    if (at != std::string::npos)
        text.replace(at, macro.size(), value);
}

// Removes what an interrupted command left as its target, so that a later Make builds it again: a target that
// was not there before the command, or that changed since. A target it never touched is still the earlier,
// complete one.
void RemoveInterruptedTarget(const std::string& target, const std::string& source, const TFileStamp& before) {
    // A command without a Target template has its own source as target, and a stopped build must
    // not delete that source.
    if (target.empty() || SameFile(target, source))
        return;
    const TFileStamp now = StampOf(target);
    // A target absent before the command has a differing stamp too, so this one comparison covers
    // both new and changed files. A failed removal is ignored through ec.
    if (now.Exists && now != before) {
        std::error_code ec;
        std::filesystem::remove(target, ec);
    }
}

// Copies the handler's text, reading at most HandlerTextLimit bytes even if no terminator comes
// earlier; null becomes an empty line.
std::string BoundedLine(const char* line) {
    if (!line)
        return {};
    return std::string(line, strnlen(line, HandlerTextLimit));
}

} // namespace

// The C callback carries no context argument, so the build is found through the thread-local
// pointer that HandleOutput sets around its handler calls. A call on another thread, or outside
// that span, finds null and is dropped.
extern "C" void EmitHandlerLine(const char* line) {
    if (emittingBuild)
        emittingBuild->EmitLine(line);
}

// config and language refer into the member request, not into the parameter it was moved from, so
// request has to be initialised before both. The parameter hides the member, hence this-> in the
// body. The worker starts last, once everything it reads is in place.
TBuildActionThread::TBuildActionThread(bool createSuspended, TBuildRequest request, TBuildThreadHost& host,
                                       TBuildLog& log)
    : request(std::move(request)), config(EnsureConfig(this->request)),
      language(this->request.Language ? *this->request.Language : NoLanguage()), host(host), lines(log),
      calls(TMainThreadCalls::Create()) {
    // Trimmed in place before the macros are made, so that they and the later path joins work with
    // the same form of the folder.
    std::string& installDir = this->request.InstallDir;
    installDir = ExcludeTrailingPathDelimiter(installDir);
    macros = std::make_unique<TBuildMacros>(this->request.HostApplication, this->request.Parameters, &config,
                                            this->request.Project, installDir,
                                            [this](const std::string& path) { return DetectSourceKind(path); });

    // The handler is a bare file name in the installation's data folder ("Heron.dll" names "Heron.so" here). The
    // configuration may come with a project, so a name that would reach outside that folder loads nothing.
    const std::string& handlerName = config.GetCommands().GetMsgHandler();
    // A name such as "sub/Heron.dll" is not a plain file name. It is only remembered here, since
    // the build log is not open yet; Execute reports it after the header.
    if (!handlerName.empty() && !IsPlainFileName(handlerName)) {
        refusedHandler = handlerName;
    } else if (!handlerName.empty()) {
        std::string path = JoinPath(JoinPath(installDir, "data"), PlatformLibraryName(handlerName));
        if (FileExists(path)) {
            auto library = std::make_unique<TDynamicLibrary>();
            // The library has to stay loaded as long as handleMessage may be called, so the member
            // takes it over. If loading fails, handleMessage gets no function and HandleOutput
            // falls back to showing the raw output.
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

// Must run on the thread that serves the worker's calls, as WaitFor does. Serving once more
// afterwards runs what is still queued, possibly the BuildEnded notice, so host must still be
// alive here.
TBuildActionThread::~TBuildActionThread() {
    if (worker.joinable()) {
        Stop();
        WaitFor();
    }
    ServeCalls();
    // A failed compare_exchange overwrites its expected value, so it gets a copy. If a newer build
    // has stored its own handler meanwhile, the exchange fails and that pointer stays.
    THandleMessageProc mine = handleMessage;
    HandleMessagePtr.compare_exchange_strong(mine, nullptr);
    logStream.reset();
}

void TBuildActionThread::Start() {
    // One object runs one build: a second call does nothing while the worker exists, and finished
    // blocks a restart after the join.
    if (!worker.joinable() && !finished)
        worker = std::thread([this] { Body(); });
}

// The order matters. The closing notice is posted before finished is set, so a waiter that sees
// finished can still serve it with a last ServeCalls; Wake comes last so that the woken waiter
// finds the flag set. succeeded was settled inside Execute, so setting terminated here does not
// turn a good build into a failed one.
void TBuildActionThread::Body() {
    Execute();
    terminated = true;
    calls->Post([this] {
        lines.Deliver();
        host.BuildEnded();
    });
    finished = true;
    calls->Wake();
}

// terminated is set before the child is stopped. Otherwise the worker could return from the
// stopped command and begin the next one before seeing the flag.
void TBuildActionThread::Stop() {
    terminated = true;
    if (child.Running())
        lines.AddText(Text("msg_info", 76054, "Terminating...") + "\n", TMessageKind::User);
    child.Stop();
}

namespace {
constexpr int IdleSliceMs = 5;
} // namespace

void TBuildActionThread::WaitFor() {
    if (!worker.joinable())
        return;
    // A plain join could deadlock: the worker may be blocked in CallMainThread until this thread
    // serves it. The condition therefore serves calls first and tests finished afterwards.
    WaitServing(
        [this] {
            ServeCalls();
            return finished.load();
        },
        // Between slices the wait sleeps until the worker asks for a call or ends (both wake it at once), or at
        // most a few milliseconds for the program's other events: waking every millisecond would take the
        // processor from the commands that the build runs.
        [this](int) { calls->WaitForWork(IdleSliceMs); });
    // The wait serves the program's events too: one of them may have waited for this build already.
    if (worker.joinable())
        worker.join();
    // The worker can post its closing notice and set finished between the condition's ServeCalls
    // and its test, so what was queued in that gap is served here.
    ServeCalls();
}

// Lines go before calls, so that text queued ahead of a message box is on show when the box opens.
void TBuildActionThread::ServeCalls() {
    lines.Deliver();
    calls->Serve();
}

std::string TBuildActionThread::Text(const std::string& section, int id, const std::string& english) const {
    return LanguageText(request.Language, section, id, english);
}

std::string TBuildActionThread::BuilderItem(const std::string& text) const {
    std::string out;
    language.GetBuilderMsgItem(text, out);
    return out;
}

// ---- synchronised calls

// Lines are handed over without waiting for the main thread to show them: the worker goes on with the next
// command meanwhile.
void TBuildActionThread::SyncAddText(const std::string& text, TMessageKind kind) {
    lines.AddText(text, kind);
}

void TBuildActionThread::SyncAddLine(const std::string& text, TMessageKind kind) {
    lines.AddLine(text, kind);
}

// The lambda holds call by reference, and callers hold their own locals the same way, so this
// depends on Call returning only after the main thread ran it. Work that must not hold up the
// worker uses Post instead.
void TBuildActionThread::CallMainThread(const std::function<void()>& call) {
    calls->Call([&] {
        lines.Deliver();
        call();
    });
}

void TBuildActionThread::SyncGotoFirstError() {
    CallMainThread([&] { host.GotoFirstError(); });
}

int TBuildActionThread::SyncMessageBox(const std::string& text, int id, int flags, const std::string& arg) {
    // Starting from IDCANCEL means that a question never put to the user counts as cancelled,
    // which makes RunCommand stop rather than go on.
    int answer = IDCANCEL;
    CallMainThread([&] { answer = language.ShowMessageFmt(text, id, flags, arg); });
    return answer;
}

// ---- the action flow

void TBuildActionThread::Execute() {
    TBuilderAction* action = config.GetActions().FindAction(request.ActionName);
    if (!action) {
        SyncMessageBox("Unrecognized action name \"%s\"", 76050, MB_OK | MB_ICONERROR, request.ActionName);
        return;
    }
    macros->ClearFiles();
    // With an open project whose action has no project steps, the action still runs on the active
    // file, using its file steps.
    bool projectMode = request.Project.Open && action->GetProjectStepCount() > 0;
    if (projectMode) {
        // Each file goes to the front: the list ends up in reverse project order.
        for (const std::string& file : request.Project.Files)
            macros->AddFile(file);
    } else {
        macros->AddFile(request.ActiveFile);
    }
    // The header and SharedTargetFault read the builder type, so it is settled before both. The
    // log is opened before the header as well, because WriteBuildLog drops text while there is no
    // stream.
    macros->DetectBuilderType(projectMode);
    OpenBuildLog(projectMode);
    ShowHeader();
    // The refusal is only reported: the build goes on without a handler, and captured output is
    // shown as it came.
    if (!refusedHandler.empty()) {
        std::string text =
            "Fail to load message handler \"" + refusedHandler + "\": a plug-in is named by its file name alone.";
        SyncAddText(text, TMessageKind::User);
        WriteBuildLog(text);
    }
    // A target name with a folder in it would be built, and cleaned away, outside the target folder.
    if (request.Project.Open && request.Project.Version != "1.0") {
        const std::string fault = TargetNameFault(config.GetTargetName());
        if (!fault.empty()) {
            SyncAddText(fault, TMessageKind::User);
            WriteBuildLog(fault);
            return;
        }
    }
    // Only project mode puts several source files in the list, so only there can two of them meet
    // in one target. The check comes before RunAction, so a clash stops the build before the
    // pre-action has run.
    if (projectMode) {
        const std::string fault = SharedTargetFault(*action);
        if (!fault.empty()) {
            SyncAddText(fault, TMessageKind::User);
            WriteBuildLog(fault);
            return;
        }
    }
    // A stop during the closing batch comes after RunAction has settled its result, so the stop
    // request is checked again here.
    succeeded = RunAction(action, projectMode) && !child.StopRequested();
}

std::string TBuildActionThread::SharedTargetFault(const TBuilderAction& action) const {
    // Macros of its own, so that the build's start with its pre-action sees the values it always saw.
    TBuildMacros probe(request.HostApplication, request.Parameters, &config, request.Project, request.InstallDir, {});
    // The probe resolves targets as RunCommandGroup will, so it needs the builder type already
    // detected for the real macros; it is given no source detection of its own.
    probe.SetBuilderType(macros->GetBuilderType());
    TSameFileKeys keys;
    std::unordered_map<std::string, std::string> sourceOf; // a target's key -> the first source that gives it
    // Recurses into nested actions with one shared map, so a clash between an outer and an inner
    // action is found too. It returns the first fault, or an empty string when there is none.
    std::function<std::string(const TBuilderAction&)> check = [&](const TBuilderAction& a) -> std::string {
        for (int step = 0; step < a.GetProjectStepCount(); ++step)
            for (int i = 0; i < a.GetProjectStepItemCount(step); ++i) {
                const TCommandObject* item = a.GetProjectStepItem(step, i);
                if (item && item->GetKind() != 0) {
                    if (std::string fault = check(static_cast<const TBuilderAction&>(*item)); !fault.empty())
                        return fault;
                    continue;
                }
                const auto* command = static_cast<const TBuilderCommand*>(item);
                // A command without a file macro runs at most once, and one without a Target
                // template names no output of its own, so neither can make two sources clash.
                if (!command || !UsesFileMacro(command) || command->GetTarget().empty())
                    continue;
                for (const std::string& file : request.Project.Files) {
                    if (!MatchFileFilter(file, command->GetFileExt()))
                        continue;
                    // The file has to be set before the target, since the target is worked out for
                    // the current file.
                    probe.SetCurrentFile(file, config.GetInterimDir());
                    probe.SetTarget(command, config.GetTargetDir(), config.GetTargetName(), config.GetTargetType());
                    if (!probe.IsTargetTypeAllowed(command->GetTargetType()))
                        continue;
                    const std::string& target = probe.GetTarget();
                    // If a/util.c and b/util.c both give out/util.o, the first is stored under the
                    // target's key; the second is not added and its own key differs, so it is a
                    // fault. The same file reaching the same target through another command has an
                    // equal key and passes.
                    const auto [first, added] = sourceOf.try_emplace(keys.Key(target), file);
                    if (!added && keys.Key(first->second) != keys.Key(file))
                        return "\"" + first->second + "\" and \"" + file + "\" would both give \"" + target + "\" (\"" +
                               command->GetName() +
                               "\"), the second overwriting the first's: the build stops. Rename one of them.";
                }
            }
        return {};
    };
    return check(action);
}

// Runs for the requested action and again for each action nested in a step, so a nested action has
// its own batches, dependency pass and closing message. The result covers the steps and a stop,
// not the outcome of the batches, which report none.
bool TBuildActionThread::RunAction(TBuilderAction* action, bool projectMode) {
    currentAction = action;
    if (!action->GetPreAction().empty())
        RunActionBatch(true, action, action->GetPreAction(), projectMode);

    if (action->GetDepend()) {
        std::string text = Text("msg_info", 76055, "Checking file dependency...");
        SyncAddText(text, TMessageKind::Desc);
        WriteBuildLog(text);
        // The pass works on the same macros as the build, so the file list is saved and put back;
        // the steps then start from the original files.
        TBuildFileList saved = macros->GetFiles();
        CheckDependencies(action, projectMode);
        macros->SetFiles(saved);
        currentAction = action;
    }

    bool failed = false;
    int steps = projectMode ? action->GetProjectStepCount() : action->GetFileStepCount();
    for (int i = 0; i < steps && !terminated; ++i) {
        // Done marks keep a file handled by one item of a step from being taken again by a later
        // item. Clearing them lets the next step work on the same files.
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
    // Line breaks are converted before macros are expanded, so a backslash followed by n inside an
    // expanded value, such as a path, stays as it is.
    ConvertLineBreaks(endText);
    macros->Expand(endText, nullptr);
    endText = "\n" + endText;
    SyncAddText(endText, TMessageKind::Desc);
    WriteBuildLog(endText);
    SyncGotoFirstError();
    if (request.BeepWhenDone)
        CallMainThread([&] { host.Beep(); });

    // Condition 0 runs the closing batch whatever the result, after a stop too; any other value
    // runs it only after success.
    if ((action->GetPostActionCon() == 0 || !failed) && !action->GetPostAction().empty())
        RunActionBatch(false, action, action->GetPostAction(), projectMode);
    return !failed;
}

// Runs the items in order and ends at the first that fails, with 0 as the sign for the caller. An
// item is either a command or, when its kind is not 0, a whole action.
int TBuildActionThread::RunStep(TBuilderAction* action, int step, bool projectMode) {
    int count = projectMode ? action->GetProjectStepItemCount(step) : action->GetFileStepItemCount(step);
    for (int i = 0; i < count && !terminated; ++i) {
        TCommandObject* item = projectMode ? action->GetProjectStepItem(step, i) : action->GetFileStepItem(step, i);
        if (!item)
            continue;
        if (item->GetKind() != 0) {
            // RunCommandGroup reads the Depend setting from currentAction, so it must name the
            // nested action while that runs and the outer one again for the items that follow.
            currentAction = static_cast<TBuilderAction*>(item);
            bool ok = RunAction(currentAction, projectMode);
            currentAction = action;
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
    // A command that names a file macro runs for each matching file. One that does not looks at
    // the front entry alone, so it runs at most once, and not at all if that entry is done or
    // fails the filter.
    const size_t rounds = UsesFileMacro(command) ? initial : std::min<size_t>(initial, 1);
    const bool perFile = UsesFileMacro(command);
    for (size_t i = 0; i < rounds && !terminated; ++i) {
        const TBuildFileList& files = macros->GetFiles();
        // Say the list began as c, b, a, so initial is 3. Round 0 takes c and its target goes to
        // the front, making the size 4. Round 1 then reads index 1 + (4 - 3) = 2, which is b;
        // plain index 1 would give c again.
        const TBuildFileEntry& entry = files[i + (files.size() - initial)];
        if (entry.Done || !MatchFileFilter(entry.Path, command->GetFileExt()))
            continue;
        // A copy, because entry refers into the list, and adding a target below can move or
        // invalidate its elements.
        std::string file = entry.Path;
        macros->SetCurrentFile(file, config.GetInterimDir());
        macros->SetTarget(command, config.GetTargetDir(), config.GetTargetName(), config.GetTargetType());
        if (!macros->IsTargetTypeAllowed(command->GetTargetType()))
            continue;
        // A target that is still current counts as made: it joins the list without a run, so a
        // later command that collects targets gets it just like a fresh one.
        if (currentAction && currentAction->GetDepend() && dependencies &&
            !dependencies->IsTargetStale(macros->GetTarget())) {
            if (perFile)
                macros->MarkDone(file, true);
            macros->AddFile(macros->GetTarget());
            continue;
        }
        // Without a Target template the target is the file itself, which the command only reads.
        const std::string role = command->GetTarget().empty() ? std::string() : KeptFileRole(macros->GetTarget());
        if (!role.empty()) {
            std::string text = "\"" + macros->GetTarget() + "\" is " + role + ": \"" + command->GetName() +
                               "\" does not run, as it would overwrite or remove it.";
            SyncAddText(text, TMessageKind::User);
            WriteBuildLog(text);
            return false;
        }
        if (!RunCommand(command))
            return false;
    }
    return true;
}

// Returns what the path is to the project, for the message, or an empty string when a command may
// write there. The map is made on the first call and kept, so it relies on the project's lists
// staying the same during the build.
std::string TBuildActionThread::KeptFileRole(const std::string& path) {
    const TBuildProjectInfo& project = request.Project;
    if (!project.Open || path.empty())
        return {};
    if (!keptFilesMade) {
        TSameFileKeys keys;
        auto keep = [&](const std::string& file, const char* role) {
            if (!file.empty())
                keptFiles.insert_or_assign(keys.Key(file), role);
        };
        for (const std::string& file : project.Files)
            keep(file, "one of the project's files");
        for (const std::string& file : project.GroupProjects)
            keep(file, "the file of a project of the project group");
        // insert_or_assign lets the later role win: a project file that is also listed among the
        // project's files is reported as the project file.
        keep(project.FileName, "the project file");
        keep(project.GroupFileName, "the project group file");
        keptFilesMade = true;
    }
    auto found = keptFiles.find(SameFileKey(path));
    return found == keptFiles.end() ? std::string() : found->second;
}

// The first existing candidate wins: the configured paths in order, then the project's folder,
// then the installation folder. An absolute path is only checked for existence. program changes
// only on success, so RunCommand can still quote the original name in its question.
bool TBuildActionThread::LocateProgram(std::string& program) {
    if (program.size() < 2)
        return false;
    if (IsAbsolutePath(program))
        return FileExists(program);
    std::vector<std::string> candidates;
    const TBuilderPaths& exePaths = config.GetExePaths();
    for (int i = 0; i < exePaths.GetPathCount(); ++i) {
        std::string dir = GetExpandedPath(exePaths, i, request.InstallDir);
        // Relative entries are taken from the IDE's own folder, as they always were.
        candidates.push_back(JoinPath(MakeAbsolutePath(ExecutableFolder(), ToNativePath(dir)), program));
    }
    if (request.Project.Open && request.Project.Version != "1.0")
        candidates.push_back(JoinPath(ExtractFileDir(request.Project.FileName), program));
    candidates.push_back(JoinPath(request.InstallDir, program));
    for (const std::string& candidate : candidates)
        if (FileExists(candidate)) {
            program = CleanPath(candidate);
            return true;
        }
    return false;
}

// Applied twice: to the build's own configuration, so that later commands of this run find the
// program, and on the main thread to the live one the host names, if any. The command belongs to
// the build's configuration, so its live counterpart is looked up by name.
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
    apply(&config, command);
    const std::string name = command->GetName();
    CallMainThread([&] {
        TBuilderFile* live = host.LocatedProgramTarget();
        apply(live, live ? live->GetCommands().FindCommand(name) : nullptr);
    });
}

// True means that the build may go on: the command succeeded, was handed over as a debug request,
// or was skipped by the user. A cancelled search, a missing folder, a stop, a failed start or a
// non-zero exit code gives false and ends the step.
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
        // No skips just this command, so its target does not join the file list. Cancel ends the
        // step.
        if (answer == IDNO)
            return true;
        if (answer != IDYES)
            return false;
        std::string picked = program;
        bool chosen = false;
        CallMainThread([&] { chosen = SelectExecutable(picked, folder); });
        if (!chosen)
            return false;
        StoreLocatedProgram(command, picked, dll);
        program = picked;
    }

    std::string description = BuilderItem(command->GetMsgID());
    macros->Expand(description, command);
    SyncAddText(description, TMessageKind::Desc);
    WriteBuildLog(description);

    if (command->GetName() == "Debugger") {
        // The shared_ptr around the unique_ptr keeps the posted lambda copyable. The values are
        // taken now because the worker does not wait for the call, and the macros may have moved
        // to another file by then.
        auto info = std::make_shared<std::unique_ptr<TDebugInfo>>(std::make_unique<TDebugInfo>());
        (*info)->Program = program;
        (*info)->Target = macros->GetTarget();
        // Without a project, or with a "1.0" one, parameters and host application come from the
        // request; otherwise the configuration supplies them.
        bool globalRun = !request.Project.Open || request.Project.Version == "1.0";
        (*info)->Parameters = globalRun ? request.Parameters : config.GetParameters();
        (*info)->HostApp = globalRun ? request.HostApplication : config.GetHostApp();
        (*info)->IsDll = SameText(macros->GetBuilderType(), "DLL") ? 1 : 0;
        calls->Post([this, info] {
            lines.Deliver();
            host.DebugRequest(std::move(*info));
        });
        return true;
    }

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The joined line serves the log only; the program is started from the separate arguments.
    WriteBuildLog(JoinCommandLine(argv));

    // An empty folder means the program's own. A relative one is taken from the IDE's folder, as
    // the relative search paths in LocateProgram are.
    if (folder.empty())
        folder = ExtractFileDir(program);
    else
        folder = MakeAbsolutePath(ExecutableFolder(), ToNativePath(folder));
    if (!DirectoryExists(folder)) {
        // Never run a command somewhere else than it asked for.
        std::string text = Text("msg_info", 76003, "Fail to execute the command.");
        SyncAddText(text + " (" + folder + ")", TMessageKind::User);
        WriteBuildLog(text);
        return false;
    }

    // Taken before the start, so that after a stop a half-written target can be told from an
    // earlier one the command never touched.
    const TFileStamp before = StampOf(macros->GetTarget());
    std::string error;
    // Starts as failed, so that when the capture file cannot be opened, nothing runs and the
    // failure branch below reports the error text.
    int code = ExecuteFailed;
    output.Clear();
    macros->FileFacts().Forget(); // the command may change any file
    if (!command->GetIo())
        code = ExecuteProgram(argv, program, folder, &child, &error);
    else if (OpenOutput(error))
        code = ExecuteCaptured(argv, folder, output, &child, &error);

    // Checked before the exit code, since the code of a stopped command says nothing about its
    // work.
    if (child.StopRequested()) {
        RemoveInterruptedTarget(macros->GetTarget(), macros->GetCurrentFile(), before);
        std::string text = "Stopped: " + ExtractFileName(program);
        SyncAddText(text, TMessageKind::User);
        WriteBuildLog(text);
        return false;
    }
    if (code == ExecuteFailed) {
        std::string text = Text("msg_info", 76056, "Run program error.");
        SyncAddText(error.empty() ? text : text + "\n" + error, TMessageKind::User);
        WriteBuildLog(text);
        return false;
    }
    WriteBuildLog("Run program Ok, exit code=" + std::to_string(code));
    // The output is logged and handled before the exit code is judged, because a failing command's
    // messages are the ones the user needs.
    WriteCapturedOutputToLog();
    HandleOutput(command);
    if (code != 0)
        return false;
    // Only a success gets here: the source is marked done for the rest of this step, and the
    // target joins the list for the commands that follow.
    macros->MarkDone(macros->GetCurrentFile(), true);
    macros->AddFile(macros->GetTarget());
    return true;
}

// Opened at the first captured command and reused after that, with RunCommand clearing it each
// time. After a failure outputOpen stays false, so the next captured command tries again.
bool TBuildActionThread::OpenOutput(std::string& error) {
    if (outputOpen)
        return true;
    std::string folder = TempFolderOf(request.InstallDir, &error);
    outputOpen = !folder.empty() && output.Open(folder, &error);
    return outputOpen;
}

void TBuildActionThread::ShowCapturedOutput() {
    std::string chunk;
    // The log, this method and the handler each read the same output from its start, so each
    // rewinds before reading.
    output.Rewind();
    while (output.NextChunk(chunk, HandlerTextLimit))
        SyncAddText(chunk, TMessageKind::Output);
}

void TBuildActionThread::HandleOutput(TBuilderCommand* command) {
    if (!command->GetIo())
        return;
    // Raw output is shown at most once: up front when the request wants all output, otherwise only
    // if no handler dealt with it.
    bool shown = false;
    if (request.OutputAllBuild && !output.Empty()) {
        ShowCapturedOutput();
        shown = true;
    }
    bool handled = false;
    if (handleMessage) {
        // The handler takes at most a buffer's worth per call: it gets the output in chunks that end at line
        // ends, each with counters of its own, and their sum is the command's. It reads our chunk, never a
        // text that the lines it emits could change.
        int32_t errors = 0, warnings = 0;
        const std::string name = command->GetName();
        std::string chunk;
        output.Rewind();
        output.NextChunk(chunk, HandlerTextLimit); // an empty output is handled too, as ""
        emittingBuild = this;
        // A handler that returns 0 for a chunk ends the loop, and the counts gathered so far are
        // dropped. Unless it was shown already, the output then appears raw from its beginning.
        do {
            int32_t chunkErrors = 0, chunkWarnings = 0;
            handled = handleMessage(chunk.c_str(), name.c_str(), EmitHandlerLine, &chunkErrors, &chunkWarnings) != 0;
            errors += chunkErrors;
            warnings += chunkWarnings;
        } while (handled && output.NextChunk(chunk, HandlerTextLimit));
        // Cleared straight after the loop, so that a late callback on this thread does not add
        // lines to a build that is past its handling.
        emittingBuild = nullptr;
        if (handled) {
            macros->AddErrors(errors);
            macros->AddWarnings(warnings);
        }
    }
    if (!handled && !shown && !output.Empty())
        ShowCapturedOutput();
    if (!output.Error().empty())
        SyncAddText(output.Error(), TMessageKind::User);
}

void TBuildActionThread::EmitLine(const char* line) {
    SyncAddLine(BoundedLine(line), TMessageKind::Output);
}

// ---- dependency pass

void TBuildActionThread::CheckDependencies(TBuilderAction* action, bool projectMode) {
    // Made once and kept, so nested actions and RunCommandGroup's stale check use the same object.
    // It shares the macros' file facts, so the Forget before a command or batch counts for both.
    if (!dependencies)
        dependencies = std::make_unique<TBuildDependency>(TBuildDependency::IncludeFolders(config, request.InstallDir),
                                                          &macros->FileFacts(), request.Includes);
    TBuildDependency::TPassHooks hooks;
    hooks.terminated = [this] { return terminated.load(); };
    if (logEnabled && logStream) // the lines are only made for a log that takes them
        hooks.log = [this](const std::string& line) { WriteBuildLog(line); };
    dependencies->CheckDependencies(*macros, config, *action, projectMode, hooks);
}

// ---- header, build log and batches

void TBuildActionThread::ShowHeader() {
    char when[64] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local buffer, where localtime would use one shared with other threads.
    // If it fails, when stays empty and the header has no time.
    if (localtime_r(&now, &local))
        std::strftime(when, sizeof when, "%x %X", &local);
    WriteBuildLog("\n[" + std::string(when) + "]\tCommand: " + request.ActionName + "\n");

    bool release = IsReleaseMode(config);
    std::string header = "--------------------" + Text("msg_info", 76057, "Configuration:") + " " + config.GetName() +
                         " - " + macros->GetBuilderType() + " " + (release ? "Release" : "Debug") + ", " +
                         Text("msg_info", 76058, "Builder Type:") + " " + config.GetType() + "--------------------\n\n";
    SyncAddText(header, TMessageKind::Head);
    WriteBuildLog(header);
}

void TBuildActionThread::OpenBuildLog(bool projectMode) {
    // $(PRJDIR) stands for the folder of the project file, or the installation folder when no
    // project is open or it has no file name. For "/work/demo/demo.prj", "$(PRJDIR)/build.log"
    // becomes "/work/demo/build.log".
    std::string projectFolder = (projectMode || request.Project.Open) && !request.Project.FileName.empty()
                                    ? ExtractFileDir(request.Project.FileName)
                                    : request.InstallDir;
    logFileName = config.GetConfig(ConfigBuildLog);
    ReplaceFirstText(logFileName, "$(QVROOT)", request.InstallDir);
    ReplaceFirstText(logFileName, "$(PRJDIR)", projectFolder);
    logFileName = ToNativePath(logFileName);
    logEnabled = config.IsBuildLogEnabled();
    if (!logEnabled)
        return;
    logStream = std::make_unique<std::ofstream>(logFileName, std::ios::app);
    if (!*logStream) {
        // Without the stream the log methods return at once, so the build goes on unlogged once
        // the warning is answered.
        logStream.reset();
        SyncMessageBox("Fail to create build log file \"%s\".", 76053, MB_OK | MB_ICONWARNING, logFileName);
    }
}

void TBuildActionThread::WriteCapturedOutputToLog() {
    if (!logEnabled || !logStream)
        return;
    std::ofstream& out = *logStream;
    out << "Begin Capture Output--->\n\n";
    std::string piece;
    output.Rewind();
    // Copied piece by piece, so a long output is never gathered in one string. The frame matches
    // the one WriteBuildLog writes for framed text.
    while (output.NextPiece(piece))
        out << piece;
    out << "\n<---End Capture Output\n\n";
    out.flush();
}

void TBuildActionThread::WriteBuildLog(const std::string& text, bool framed) {
    if (!logEnabled || !logStream)
        return;
    std::ofstream& out = *logStream;
    if (framed)
        out << "Begin Capture Output--->\n\n" << text << "\n<---End Capture Output\n\n";
    else
        out << text << "\n";
    // Flushed after each entry, so that what was logged is already handed to the system if the
    // program ends abruptly.
    out.flush();
}

void TBuildActionThread::RunActionBatch(bool pre, TBuilderAction* action, const std::string& text, bool projectMode) {
    std::string base = projectMode ? request.Project.FileName : request.ActiveFile;
    // The batch takes its working folder from this file, so without an active or project file it
    // is left out.
    if (base.empty())
        return;
    std::string folder = ExtractFileDir(base);
    std::string title = (pre ? Text("builder_msg", 81017, "Pre-Action Execution")
                             : Text("builder_msg", 81018, "Post-Action Execution")) +
                        " (" + action->GetName() + ")";
    SyncAddText(title + "\n\n", TMessageKind::Desc);
    WriteBuildLog(title);

    // The title only ever lands in a comment line.
    std::string safeTitle = ReplaceAll(ReplaceAll(title, "\r", " "), "\n", " ");
    // A line break in the action's name would end the comment line and let the rest run as a
    // command, hence the cleaned title. CRLF becomes LF because the shell would take the carriage
    // return as part of a line's last word.
    std::string script =
        "#!/bin/sh\n# " + safeTitle + "\n" + macros->ExpandShellScript(ReplaceAll(text, "\r\n", "\n")) + "\n";
    // The script is the IDE's own file, never one beside the user's: a name of its own in the temp folder,
    // removed after its run. It still runs in the project's (or the file's) folder.
    std::string error;
    std::string tempFolder = TempFolderOf(request.InstallDir, &error);
    TTempFile file;
    // If the script cannot be written, the error is shown and logged and the batch is skipped,
    // while the action goes on.
    if (tempFolder.empty() || !file.Create(tempFolder, pre ? "pre_action-" : "post_action-", ".sh", script, &error)) {
        SyncAddText(error, TMessageKind::User);
        WriteBuildLog(error);
        return;
    }
    macros->FileFacts().Forget(); // the batch may change any file
    // Naming /bin/sh means the script needs no execute permission. Passing child lets Stop reach
    // the batch, and file must stay in scope until the call returns, as the shell reads the script
    // from it.
    ExecuteInConsole({"/bin/sh", file.Path()}, title, folder, &child);
}

// The helper's exit code is the kind itself: 2 gives 2. An exit status holds only 0 to 255, so a
// helper that ends with -1 arrives as 255; that and a failed start both give -1.
int TBuildActionThread::DetectSourceKind(const std::string& path) {
    TRunCapturedResult result = RunCaptured({HelperProgramPath("kindscan"), path});
    if (!result.started)
        return -1;
    return result.exitCode == 255 ? -1 : result.exitCode;
}

void TBuildActionThread::ConvertLineBreaks(std::string& text) {
    // Turns the two characters backslash and n, as they stand in message texts, into one real line
    // break.
    text = ReplaceAll(text, "\\n", "\n");
}
