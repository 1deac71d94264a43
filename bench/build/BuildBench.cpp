// build_bench: the IDE's builds beside make running the very same commands. Every comparison runs its sides
// alternately, the order rotated each pair (A B, B A ...), after one warm-up run each.
//  1. A generated C project of 50 files built as a user builds it: the project open in the main window, Ctrl+F11
//     (Build) pressed, until the message window shows the build's last line. Beside it "make -j1" on a Makefile
//     of the compiler commands that the IDE ran (recorded once through wrappers put first among the
//     configuration's executable folders: the same programs, arguments and order). Goal: median of the per-pair
//     ratios <= 1.05. The key is pressed once the command line's project is open; a key that starts no build, and
//     a last line that the list has not painted 10 s after the build's end, are told then.
//  2. The same build through the build thread alone (no window), beside the same make. Goal: <= 1.03.
//  3. An up-to-date Make of a generated 2,000-file project (objects and program newer than every source and
//     header), where the dependency check decides that nothing runs, beside make (a whole process) on a Makefile
//     that names each object's source and header. Two figures:
//     - the IDE's own Make: the build thread of a running IDE, from the command to its end, as a user waits for
//       Make in the IDE, with the session's knowledge of the files it read before. Goal: under 200 ms.
//     - the same Make as a whole process: "qvcheck build", the command-line driver, whose figure also holds its
//       own start (loading the build configuration and the message handlers, reading the project) and a first
//       look at every file. Goal: within 1.2x make.
//  4. A compile that prints 100 MB, every line of it read by the message handler: the captured output is kept
//     out of memory and handed over in chunks. Goal: the build's peak memory grows by less than 32 MB.
// Every part runs against the installation beside BRAMBLE (as scripts/run installs it), so that the main window
// has what a user's session has: the parser library, the tools, the templates. The main window is offscreen
// unless a display is set (QT_QPA_PLATFORM chooses another platform).
// Usage: build_bench [PAIRS [BRAMBLE]]   (defaults: 11, build/install/bin/Bramble); QV_BENCH_THREAD_ONLY=1 runs
// the build thread's builds alone.
#include "BuildActionThread.h"
#include "BuildController.h"
#include "BuildLog.h"
#include "BuildThreadHost.h"
#include "BuilderFile.h"
#include "BuilderPaths.h"
#include "MainForm.h"
#include "MainSettings.h"
#include "MessageForm.h"
#include "PairedSeries.h"
#include "Process.h"
#include "ProcessExecution.h"
#include "Project.h"
#include "PromptService.h"
#include "Registry.h"
#include "ScannedIncludes.h"
#include "SingleWindows.h"
#include "TempDir.h"
#include "WholeProcess.h"
#include "Wiring.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class TCountingHost : public TBuildThreadHost, public TBuildLogWatcher {
public:
    explicit TCountingHost(std::string installDir) : installDir(std::move(installDir)) { log.SetWatcher(this); }
    void LinesAdded(const std::vector<TBuildLogLine>& added) override {
        lines += static_cast<long>(added.size());
        for (const TBuildLogLine& line : added)
            if (!line.Text.empty())
                marks.push_back({Clock::now(), line.Text.substr(0, 40)});
    }
    void DebugRequest(std::unique_ptr<TDebugInfo>) override {}
    TBuildLog log;
    std::string installDir;
    // What the builds read of their sources, kept from build to build as a session keeps it.
    std::shared_ptr<TScannedIncludes> includes = std::make_shared<TScannedIncludes>();
    long lines = 0;
    // When each non-empty line was delivered, for the breakdown of one action.
    std::vector<std::pair<Clock::time_point, std::string>> marks;
};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A project of count C files: f0..f{n-2} each define one function, main.c calls them all; every file includes
// common.h. Returns the project file.
std::string MakeProject(const fs::path& folder, int count) {
    std::string files, decls, calls;
    for (int i = 0; i + 1 < count; ++i) {
        std::string name = "f" + std::to_string(i);
        Write(folder / (name + ".c"), "#include \"common.h\"\nint " + name + "(int x) { return x * " +
                                          std::to_string(i + 1) + " + COMMON; }\n");
        files += "\t<File>" + name + ".c</File>\r\n";
        decls += "int " + name + "(int x);\n";
        calls += "    sum += " + name + "(sum & 7);\n";
    }
    Write(folder / "common.h", "#define COMMON 3\n" + decls);
    Write(folder / "main.c", "#include \"common.h\"\n#include <stdio.h>\nint main(void) {\n    int sum = 0;\n" + calls +
                                 "    printf(\"%d\\n\", sum);\n    return 0;\n}\n");
    files += "\t<File>main.c</File>\r\n\t<File>common.h</File>\r\n";
    std::string project = (folder / "bench.qvp").string();
    Write(project,
          "<Project version=\"2.0\">\r\n<Name>bench</Name>\r\n<Type>CUI</Type>\r\n<TargetName></TargetName>\r\n"
          "<TargetType></TargetType>\r\n<Folder name=\"Source Files\">\r\n" +
              files + "</Folder>\r\n</Project>\r\n");
    return project;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when it cannot be read.
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// Processor seconds (user and system) of this process or of its ended children until now.
double ProcessorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double RunAction(const std::string& action, TBuilderFile& config, const TProject& project, TCountingHost& host,
                 bool& ok) {
    auto start = Clock::now();
    TBuildRequest request;
    request.ActionName = action;
    request.Config = CloneBuilderFile(&config);
    request.Project = SnapshotProject(&project);
    request.InstallDir = host.installDir;
    request.Includes = host.includes;
    TBuildActionThread build(false, std::move(request), host, host.log);
    build.WaitFor();
    ok = build.Succeeded();
    return Seconds(start);
}

// A command the IDE ran: its working folder and its argv.
struct TRecorded {
    std::string Folder;
    std::vector<std::string> Argv;
};

// Wrappers of the compilers that record each command before running the real one: the program the build would
// have taken from the configuration's executable folders, with the arguments and in the folder it was given.
class TCommandRecorder {
public:
    TCommandRecorder(const fs::path& folder, const TBuilderPaths& exePaths) : log(folder / "commands.log") {
        for (const char* compiler : {"gcc", "g++"}) {
            std::string real;
            for (int i = 0; i < exePaths.GetPathCount() && real.empty(); ++i)
                if (fs::exists(fs::path(exePaths.GetPath(i)) / compiler))
                    real = (fs::path(exePaths.GetPath(i)) / compiler).string();
            const fs::path wrapper = folder / "wrap" / compiler;
            Write(wrapper, "#!/bin/sh\n{ printf '%s' \"$PWD\"; printf '\\t%s' '" + real +
                               "' \"$@\"; printf '\\n'; } >> '" + log.string() + "'\nexec '" + real + "' \"$@\"\n");
            fs::permissions(wrapper, fs::perms::owner_all);
        }
    }

    std::vector<TRecorded> Commands() const {
        std::vector<TRecorded> commands;
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            TRecorded c;
            std::istringstream fields(line);
            std::string field;
            std::getline(fields, c.Folder, '\t');
            while (std::getline(fields, field, '\t'))
                c.Argv.push_back(field);
            commands.push_back(std::move(c));
        }
        return commands;
    }

private:
    fs::path log;
};

// The last "-o" argument of a command: what it writes.
std::string OutputOf(const TRecorded& c) {
    for (size_t i = 0; i + 1 < c.Argv.size(); ++i)
        if (c.Argv[i] == "-o")
            return c.Argv[i + 1];
    return {};
}

// Removes what a build wrote and makes the folders it writes into, as before a fresh build.
void CleanOutputs(const std::vector<TRecorded>& commands) {
    for (const TRecorded& c : commands) {
        const fs::path out = fs::path(c.Folder) / OutputOf(c);
        std::error_code ec;
        fs::remove(out, ec);
        fs::create_directories(out.parent_path(), ec);
    }
}

// make -j1 on the commands, run in their folder; the seconds it took, or a negative number when it failed.
double RunMake(const fs::path& folder) {
    const auto start = Clock::now();
    TRunCapturedResult make = RunCaptured({"make", "-j1", "-s", "-C", folder.string()});
    const double seconds = Seconds(start);
    if (!make.started || make.exitCode != 0) {
        std::fprintf(stderr, "make failed: %s%s\n", make.error.c_str(), make.output.c_str());
        return -1;
    }
    return seconds;
}

// The message window has shown the build's last line: the first paint of its list after that line came.
class TEndOfBuild : public QObject {
public:
    explicit TEndOfBuild(QEventLoop& loop) : loop(loop) {
        MessageForm->list_Message->viewport()->installEventFilter(this);
    }
    ~TEndOfBuild() override { MessageForm->list_Message->viewport()->removeEventFilter(this); }
    std::string LastLine;

    // The build's last line in the message window's lines, empty while there is none.
    static std::string EndLine() {
        for (const TMessageLine& line : MessageForm->Model.Lines())
            if (line.Text.rfind("Build finished:", 0) == 0 || line.Text.rfind("Build failed:", 0) == 0)
                return line.Text;
        return {};
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && LastLine.empty()) {
            LastLine = EndLine();
            // Quit once this paint is done.
            if (!LastLine.empty())
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop& loop;
};

// Ctrl+F11 in the main window until the message window shows the last line; seconds, negative on failure.
double BuildInTheWindow(TMainForm& form, const std::vector<TRecorded>& commands) {
    CleanOutputs(commands);
    QApplication::processEvents();
    QEventLoop loop;
    TEndOfBuild end(loop);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // A build that has ended with its last line in the list, which the list has not painted 10 s later, is told
    // then, with what the window looked like, not after the wait for a paint that does not come.
    bool unpainted = false;
    Clock::time_point ended{};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!end.LastLine.empty() || Subsystems(form).Build->BuildThreadRunning() || TEndOfBuild::EndLine().empty())
            ended = {};
        else if (ended == Clock::time_point{})
            ended = Clock::now();
        else if (Clock::now() - ended > std::chrono::seconds(10)) {
            unpainted = true;
            loop.quit();
        }
    });
    watch.start(100);
    const auto start = Clock::now();
    QTest::keyClick(form.windowHandle(), Qt::Key_F11, Qt::ControlModifier);
    // The build starts at once: a key that reached no build is told now, not after the wait for the build's end.
    if (!QTest::qWaitFor([&] { return !end.LastLine.empty() || Subsystems(form).Build->BuildThreadRunning(); },
                         10000)) {
        std::fprintf(stderr, "Ctrl+F11 started no build in the main window (on the %s platform)\n",
                     qPrintable(QGuiApplication::platformName()));
        return -1;
    }
    if (end.LastLine.empty())
        loop.exec();
    const double seconds = Seconds(start);
    if (unpainted) {
        const QWidget* list = MessageForm->list_Message;
        std::fprintf(stderr,
                     "the message window did not paint the build's last line (%s) in 10 s: the window %s, page %d, "
                     "list %dx%d showing %d rows\n",
                     TEndOfBuild::EndLine().c_str(), MessageForm->isVisible() ? "shown" : "hidden",
                     MessageForm->TabSet->currentIndex(), list->width(), list->height(),
                     MessageForm->list_Message->VisibleRows());
        return -1;
    }
    if (end.LastLine.rfind("Build finished: 0 error(s)", 0) != 0 ||
        !fs::exists(fs::path(commands.back().Folder) / OutputOf(commands.back()))) {
        std::fprintf(stderr, "the build in the main window failed: %s\n", end.LastLine.c_str());
        for (const TMessageLine& line : MessageForm->Model.Lines())
            std::fprintf(stderr, "  %s\n", line.Text.c_str());
        return -1;
    }
    return seconds;
}

// The 2,000-file project of part 3, up to date, with a Makefile that names what gcc -MM would give: each object's
// source and the header it includes. The objects and the program go where the recorded build of the small project
// (in folder) wrote its own.
struct TUpToDateProject {
    fs::path Folder;
    std::string ProjectFile;
    fs::path Program; // relative to Folder
};
TUpToDateProject MakeUpToDateProject(const fs::path& big, const fs::path& folder,
                                     const std::vector<TRecorded>& commands) {
    TUpToDateProject made{big, MakeProject(big, 2000), {}};
    const fs::path objects = fs::path(OutputOf(commands.front())).parent_path().lexically_relative(folder);
    made.Program = fs::path(OutputOf(commands.back())).lexically_relative(folder);
    fs::create_directories(big / objects);
    // Sources an hour old, objects half an hour, the program a minute: nothing in the future, so that make sees
    // a tree it trusts.
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(big))
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(), now - std::chrono::hours(1));
    std::string makefile = made.Program.string() + ":";
    std::string rules;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = i == 1999 ? std::string("main") : "f" + std::to_string(i);
        const fs::path object = objects / (name + ".o");
        Write(big / object, "");
        fs::last_write_time(big / object, now - std::chrono::minutes(30));
        makefile += " " + object.string();
        rules += object.string() + ": " + name + ".c common.h\n\tgcc -c " + name + ".c -o " + object.string() +
                 " -g -Wall\n";
    }
    makefile += "\n\tg++ -o $@ $^\n" + rules;
    Write(big / "Makefile", makefile);
    Write(big / made.Program, "");
    fs::last_write_time(big / made.Program, now - std::chrono::minutes(1));
    return made;
}

void PrintPairs(const char* ours, const TPairedSeries& series, double goal) {
    const double ratio = series.MedianRatio(0, 1);
    std::printf("  %-34s %8.3f s\n  %-34s %8.3f s\n  ratio %.3f (median of %zu pairs' ratios; goal <= %.2f): %s\n",
                ours, series.Median(0), "make -j1, the same commands", series.Median(1), ratio, series.Rounds(), goal,
                Verdict(ratio, goal));
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path program = argc > 2 ? fs::path(argv[2]) : fs::path(QV_INSTALLED_BRAMBLE);
    SetHelperProgramPath("conhold", QV_CONHOLD);
    SetHelperProgramPath("kindscan", QV_KINDSCAN);

    // The installation folder beside the program, complete as a user's is.
    const fs::path install = program.parent_path().parent_path() / "share/quarvel";
    for (const char* part : {"config/GCC.cfg", "data/Heron.so", "symparse.so", "Tools.dat", "settings.reg"})
        if (!fs::exists(install / part)) {
            std::fprintf(stderr,
                         "%s lacks %s: install Quarvel first (scripts/run, or cmake --install build --prefix "
                         "build/install)\n",
                         install.c_str(), part);
            return 1;
        }
    TTempDir scratch;
    if (scratch.path.empty())
        return 1;
    const fs::path& root = scratch.path;
    TBuilderFile config;
    if (!config.LoadFromFile((install / "config/GCC.cfg").string())) {
        std::fprintf(stderr, "cannot read GCC.cfg\n");
        return 1;
    }
    TCountingHost host(install.string());
    int status = 0;

    // The 50-file project, and the commands a build of it runs, recorded from one build through the thread.
    const fs::path folder = root / "p50";
    const std::string projectFile = MakeProject(folder, 50);
    TProject project("", projectFile, "2.0", false);
    project.Discard();
    std::vector<TRecorded> commands;
    {
        // The recording build takes its compilers from the wrappers' folder, put first among the executable folders.
        TCommandRecorder recorder(root, config.GetExePaths());
        std::string text = ReadAllBytes((install / "config/GCC.cfg").string());
        text.replace(text.find("<ExePaths>"), 10, "<ExePaths>\n\t\t<Path>" + (root / "wrap").string() + "</Path>");
        Write(root / "Record.cfg", text);
        TBuilderFile recording;
        if (!recording.LoadFromFile((root / "Record.cfg").string())) {
            std::fprintf(stderr, "cannot read the recording configuration\n");
            return 1;
        }
        bool ok = false;
        RunAction("Build", recording, project, host, ok);
        commands = recorder.Commands();
        if (!ok || commands.size() != 51 || OutputOf(commands.back()).empty()) {
            std::fprintf(stderr, "the recording build failed (%zu commands)\n", commands.size());
            for (const auto& [when, text] : host.marks)
                std::fprintf(stderr, "  %s\n", text.c_str());
            return 1;
        }
    }
    std::string makefile = "all:\n";
    for (const TRecorded& c : commands) {
        makefile += "\t";
        for (const std::string& a : c.Argv)
            makefile += a + (&a == &c.Argv.back() ? "\n" : " ");
    }
    Write(folder / "Makefile", makefile);
    if (std::getenv("QV_BENCH_VERBOSE"))
        std::printf("%s", makefile.c_str());
    // Made now, so that by part 3 its files are as settled as a user's: a file written within the file system's
    // clock step of a read is read again by the next build.
    const TUpToDateProject big = MakeUpToDateProject(root / "p2000", folder, commands);

    // With QV_BENCH_THREAD_ONLY set, only the build thread's builds run (for profiling, e.g. under callgrind with
    // --collect-atstart=no --toggle-collect='TBuildActionThread::Execute()').
    const bool threadOnly = std::getenv("QV_BENCH_THREAD_ONLY") != nullptr;

    // 1. Through the main window, as a user builds.
    if (!threadOnly) {
        const std::string store = (root / "registry.reg").string();
        {
            TRegistry reg(store);
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            if (!reg.ImportRegFile((install / "settings.reg").string()) || !reg.OpenKey(SettingsKey, false) ||
                !reg.WriteString("InstallDir", install.string()) || !reg.CloseKey()) {
                std::fprintf(stderr, "cannot prepare the settings store: %s\n", reg.LastError().c_str());
                return 1;
            }
        }
        fs::create_directories(root / "rt");
        fs::permissions(root / "rt", fs::perms::owner_all);
        // The first build of a project without configurations asks whether to build with the global one: OK.
        TScriptedPromptService prompts;
        prompts.Answer(IDOK);
        TPromptServiceScope answering(prompts);
        TMainForm form(WireSubsystems, TMainForm::TOptions{store, (root / "rt").string()});
        CreateSingleWindows(&form);
        form.SingleWindowsCreated();
        form.Opener().SetCommandLine({projectFile}, folder.string());
        form.resize(1200, 900);
        form.show();
        // The command line opens right after the first paint.
        const bool opened = QTest::qWaitFor([] { return CurrentProject != nullptr; }, 60000);
        form.activateWindow();
        if (!opened)
            std::fprintf(stderr, "the main window did not open %s\n", projectFile.c_str());
        TPairedSeries series(2);
        auto run = [&](size_t side) {
            if (side == 0)
                return BuildInTheWindow(form, commands);
            CleanOutputs(commands);
            return RunMake(folder);
        };
        bool ok = opened && run(0) > 0 && run(1) > 0;
        for (int i = 0; ok && i < pairs; ++i) {
            series.NextRound();
            for (const size_t side : RotatedOrder(2, static_cast<size_t>(i))) {
                const double seconds = run(side);
                ok = ok && seconds > 0;
                series.Add(side, seconds);
            }
        }
        std::printf("50-file C project, Build (Ctrl+F11) in the main window until the message window shows its end\n");
        for (const TScriptedPromptService::TShown& shown : prompts.shown)
            if (prompts.unexpected > 0)
                std::fprintf(stderr, "unexpected question: %s\n", shown.text.c_str());
        if (ok) {
            PrintPairs("Bramble's main window", series, 1.05);
        } else {
            status = 1;
        }
        form.hide();
        FreeSingleWindows();
    }

    // 2. The build thread alone, beside the same make.
    {
        TPairedSeries series(2);
        // The processor time of this process during the builds (its own work: the thread, the output reader, the
        // handler) and of the commands each side ran (for make, make's own included).
        TPairedSeries processor(3);
        bool ok = true;
        // The first pair warms up.
        for (int i = 0; ok && i <= pairs; ++i) {
            if (i > 0) {
                series.NextRound();
                processor.NextRound();
            }
            for (const size_t side : RotatedOrder(2, static_cast<size_t>(i))) {
                CleanOutputs(commands);
                const double self = ProcessorSeconds(RUSAGE_SELF), children = ProcessorSeconds(RUSAGE_CHILDREN);
                bool built = false;
                const double seconds = side == 0 ? RunAction("Build", config, project, host, built) : RunMake(folder);
                ok = ok && (side == 0 ? built : seconds > 0);
                if (i == 0)
                    continue;
                series.Add(side, seconds);
                if (side == 0) {
                    processor.Add(0, ProcessorSeconds(RUSAGE_SELF) - self);
                    processor.Add(1, ProcessorSeconds(RUSAGE_CHILDREN) - children);
                } else {
                    processor.Add(2, ProcessorSeconds(RUSAGE_CHILDREN) - children);
                }
            }
        }
        std::printf("The same build through the build thread alone\n");
        if (ok) {
            std::printf(
                "  processor time, medians: the IDE's own %.3f s (%.2f ms a command); the commands it ran %.3f s;"
                " make with the same commands %.3f s\n",
                processor.Median(0), processor.Median(0) * 1000 / static_cast<double>(commands.size()),
                processor.Median(1), processor.Median(2));
            PrintPairs("the build thread", series, 1.03);
        } else {
            std::fprintf(stderr, "the thread's build failed\n");
            status = 1;
        }
    }

    if (threadOnly)
        return status;

    // 3. 2,000 files up to date: objects and program newer than every source and header, then Make.
    {
        TProject bigProject("", big.ProjectFile, "2.0", false);
        bigProject.Discard();
        const std::vector<std::string> make{"make", "-s", "-C", big.Folder.string()};
        // The IDE's own Make, beside make: the session's first Make reads every file (a warm-up, as it is one
        // user's first Make of the project); the rounds after it are a running IDE's later ones.
        TPairedSeries thread(2);
        std::vector<size_t> reads;
        Clock::time_point lastStart; // of the last Make through the thread, whose lines are listed
        bool ok = true;
        for (int round = 0; ok && round <= pairs; ++round) {
            if (round > 0)
                thread.NextRound();
            for (const size_t side : RotatedOrder(2, static_cast<size_t>(round))) {
                double seconds = 0;
                if (side == 0) {
                    const size_t readBefore = host.includes->Reads();
                    const long before = host.lines;
                    host.marks.clear();
                    lastStart = Clock::now();
                    seconds = RunAction("Make", config, bigProject, host, ok);
                    reads.push_back(host.includes->Reads() - readBefore);
                    // header, checking, end text and their blank lines: nothing ran
                    if (ok && host.lines - before > 8) {
                        std::fprintf(stderr, "the up-to-date Make ran commands\n");
                        ok = false;
                    }
                } else {
                    const TWholeProcessRun run = RunWholeProcess(make);
                    ok = ok && run.Ok;
                    seconds = run.Seconds;
                }
                if (round > 0)
                    thread.Add(side, seconds);
            }
        }
        if (!ok) {
            std::fprintf(stderr, "the up-to-date Make through the build thread failed\n");
            status = 1;
        } else {
            for (const auto& [when, text] : host.marks)
                std::printf("  +%6.1f ms  %s\n", std::chrono::duration<double>(when - lastStart).count() * 1000,
                            text.substr(0, text.find('\n')).c_str());
            const double ms = thread.Median(0) * 1000;
            std::printf("2000-file up-to-date Make, %zu pairs (A B, B A ...), medians\n"
                        "  the IDE's own Make (the build thread of a running IDE, from the command to its end): "
                        "%.1f ms (goal < 200 ms): %s\n"
                        "  make (a whole process): %.1f ms; the IDE's Make / make %.2f (median of the pairs' "
                        "ratios)\n"
                        "  files read: %zu by the session's first Make, %zu by its last\n",
                        thread.Rounds(), ms, Verdict(ms, 200), thread.Median(1) * 1000, thread.MedianRatio(0, 1),
                        reads.front(), reads.back());
        }

        // The same Make as a whole process, the command-line driver, beside make.
        const std::string store = (root / "qvcheck.reg").string();
        Write(store, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\r\n\"InstallDir\"=\"" +
                         install.string() + "\"\r\n\"BuildConfigName\"=\"GCC\"\r\n");
        ::setenv("QUARVEL_REGISTRY", store.c_str(), 1);
        const std::vector<std::vector<std::string>> sides = {{QV_QVCHECK, "build", big.ProjectFile, "Make"}, make};
        TPairedSeries series(2);
        ok = true;
        for (int round = 0; ok && round <= pairs; ++round) {
            if (round > 0)
                series.NextRound(); // the first pair warms up
            for (const size_t side : RotatedOrder(2, static_cast<size_t>(round))) {
                const TWholeProcessRun run = RunWholeProcess(sides[side]);
                ok = ok && run.Ok;
                if (round > 0)
                    series.Add(side, run.Seconds);
            }
        }
        if (ok && fs::last_write_time(big.Folder / big.Program) <
                      fs::file_time_type::clock::now() - std::chrono::seconds(30)) {
            const double ratio = series.MedianRatio(0, 1);
            std::printf("  as a whole process, qvcheck build (the driver's start, reading the configuration and the "
                        "project, and a first Make that reads every file): %.1f ms, make %.1f ms; ratio %.2f (median "
                        "of %zu pairs' ratios; goal <= 1.2): %s\n",
                        series.Median(0) * 1000, series.Median(1) * 1000, ratio, series.Rounds(), Verdict(ratio, 1.2));
        } else {
            std::fprintf(stderr, "the whole-process up-to-date Make failed or ran a command\n");
            status = 1;
        }
    }

    // 4. 100 MB of compiler output, all of it context lines that the handler reads and drops, so that only the
    //    capture itself can make the memory grow.
    {
        std::string text;
        config.ToXml(text);
        const std::string program = "<Program enabled=\"1\">gcc</Program>";
        const std::string parameter =
            "<Parameter enabled=\"1\">-c $(FileName) -o $(Target) $(CompilerOptions) -I$(IncPaths)</Parameter>";
        size_t at = text.find(program); // the C compiler's, the first command
        text.replace(at, program.size(), "<Program enabled=\"1\">/bin/sh</Program>");
        at = text.find(parameter, at);
        text.replace(at, parameter.size(),
                     "<Parameter enabled=\"1\">-c \"yes 'x.c: In function f:' | head -c 104857600\"</Parameter>");
        TBuilderFile chatty;
        if (!chatty.LoadFromText(text)) {
            std::fprintf(stderr, "cannot make the chatty configuration\n");
            return 1;
        }
        Write(root / "chatty/a.c", "int main(void) { return 0; }\n");
        TBuildRequest request;
        request.ActionName = "Compile";
        request.Config = CloneBuilderFile(&chatty);
        request.ActiveFile = (root / "chatty/a.c").string();
        request.InstallDir = host.installDir;
        long before = StatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        auto start = Clock::now();
        TBuildActionThread build(false, std::move(request), host, host.log);
        build.WaitFor();
        double seconds = Seconds(start);
        long peak = StatusKb("VmHWM");
        if (!build.Succeeded()) {
            std::fprintf(stderr, "the chatty compile failed\n");
            status = 1;
        }
        std::printf("100 MB of compiler output through the handler: %.2f s, peak memory %+.1f MB (goal < 32 MB)\n",
                    seconds, (peak - before) / 1024.0);
    }
    return status;
}
