// build_bench: the build thread against make on the same work.
//  1. A generated C project of 50 files built with the shipped GCC configuration through the build thread
//     (Build action), beside "make -j1" on a Makefile that runs the same gcc/g++ commands. Goal: ratio < 1.1.
//  2. An up-to-date Make of a generated 2,000-file project (objects and program newer than every source and
//     header), where the dependency check decides that nothing runs. Goal: under 200 ms.
//  3. A compile that prints 100 MB, every line of it read by the message handler: the captured output is kept
//     out of memory and handed over in chunks. Goal: the build's peak memory grows by less than 32 MB.
// Usage: build_bench [DATA_DIR MSGHANDLER_DIR] (defaults: this tree's data/ and handler folder).
#include "BuildActionThread.h"
#include "BuildLog.h"
#include "BuildThreadHost.h"
#include "BuilderFile.h"
#include "Process.h"
#include "ProcessExecution.h"
#include "Project.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TCountingHost : public TBuildThreadHost, public TBuildLogWatcher {
public:
    explicit TCountingHost(std::string installDir) : installDir(std::move(installDir)) { log.SetWatcher(this); }
    void LinesAdded(const std::vector<TBuildLogLine>& added) override {
        lines += static_cast<long>(added.size());
        for (const TBuildLogLine& line : added)
            if (!line.Text.empty())
                marks.push_back({std::chrono::steady_clock::now(), line.Text.substr(0, 40)});
    }
    void DebugRequest(std::unique_ptr<TDebugInfo>) override {}
    TBuildLog log;
    std::string installDir;
    long lines = 0;
    // When each non-empty line was delivered, for the breakdown of one action.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> marks;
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

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double RunAction(const std::string& action, TBuilderFile& config, const TProject& project, TCountingHost& host,
                 bool& ok) {
    auto start = std::chrono::steady_clock::now();
    TBuildRequest request;
    request.ActionName = action;
    request.Config = CloneBuilderFile(&config);
    request.Project = SnapshotProject(&project);
    request.InstallDir = host.installDir;
    TBuildActionThread build(false, std::move(request), host, host.log);
    build.WaitFor();
    ok = build.Succeeded();
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    std::string dataDir = argc > 2 ? argv[1] : QV_DATA_DIR;
    std::string handlerDir = argc > 2 ? argv[2] : QV_MSGHANDLER_DIR;
    SetHelperProgramPath("conhold", QV_CONHOLD);
    SetHelperProgramPath("kindscan", QV_KINDSCAN);

    TTempDir scratch;
    if (scratch.path.empty())
        return 1;
    const fs::path& root = scratch.path;
    fs::path install = root / "install";
    fs::create_directories(install / "data");
    fs::create_directories(install / "config");
    fs::copy_file(handlerDir + "/Heron.so", install / "data/Heron.so");
    fs::copy_file(dataDir + "/config/GCC.cfg", install / "config/GCC.cfg");
    TBuilderFile config;
    if (!config.LoadFromFile((install / "config/GCC.cfg").string())) {
        std::fprintf(stderr, "cannot read GCC.cfg\n");
        return 1;
    }
    TCountingHost host(install.string());
    int status = 0;

    // 1. 50 files: the thread's Build beside make -j1 running the same commands, alternated so that both see
    //    the same machine load; the best of three rounds each is compared.
    {
        fs::path folder = root / "p50";
        std::string projectFile = MakeProject(folder, 50);
        TProject project("", projectFile, "2.0", false);
        project.Discard();
        std::string makefile = "all:\n";
        std::string objects;
        for (int i = 0; i < 50; ++i) {
            std::string name = i == 49 ? "main" : "f" + std::to_string(i);
            std::string source = (folder / (name + ".c")).string();
            std::string object = (folder / "obj" / (name + ".o")).string();
            makefile += "\tgcc -c " + source + " -o " + object + " -g -Wall\n";
            objects = " " + object + objects;
        }
        makefile += "\tg++ -o " + (folder / "bench").string() + objects + "\n";
        Write(folder / "Makefile", makefile);
        double bestThread = 1e9, bestMake = 1e9;
        for (int round = 0; round < 3; ++round) {
            fs::remove_all(folder / "obj");
            fs::remove(folder / "bench");
            bool ok = false;
            bestThread = std::min(bestThread, RunAction("Build", config, project, host, ok));
            if (!ok || !fs::exists(folder / "bench")) {
                std::fprintf(stderr, "the thread's build failed\n");
                status = 1;
            }
            fs::remove_all(folder / "obj");
            fs::create_directories(folder / "obj");
            fs::remove(folder / "bench");
            auto start = std::chrono::steady_clock::now();
            TRunCapturedResult make = RunCaptured({"make", "-j1", "-s", "-C", folder.string()});
            bestMake = std::min(bestMake, Seconds(start));
            if (!make.started || make.exitCode != 0) {
                std::fprintf(stderr, "make failed: %s%s\n", make.error.c_str(), make.output.c_str());
                status = 1;
            }
        }
        std::printf("50-file build (best of 3): thread %.3f s, make -j1 %.3f s, ratio %.3f (goal < 1.1)\n", bestThread,
                    bestMake, bestThread / bestMake);
    }

    // 2. 2,000 files up to date: objects and program stamped newer than the sources, then Make.
    {
        fs::path folder = root / "p2000";
        std::string projectFile = MakeProject(folder, 2000);
        fs::create_directories(folder / "obj");
        auto later = fs::file_time_type::clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < 2000; ++i) {
            fs::path object = folder / "obj" / ((i == 1999 ? std::string("main") : "f" + std::to_string(i)) + ".o");
            Write(object, "");
            fs::last_write_time(object, later);
        }
        Write(folder / "bench", "");
        fs::last_write_time(folder / "bench", later + std::chrono::seconds(1));
        TProject project("", projectFile, "2.0", false);
        project.Discard();
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            bool ok = false;
            long before = host.lines;
            host.marks.clear();
            auto start = std::chrono::steady_clock::now();
            times.push_back(RunAction("Make", config, project, host, ok));
            if (!ok || host.lines - before > 8) { // header, checking, end text and their blank lines: nothing ran
                std::fprintf(stderr, "the up-to-date Make ran commands or failed\n");
                status = 1;
            }
            if (round == 4)
                for (const auto& [when, text] : host.marks)
                    std::printf("  +%6.1f ms  %s\n", std::chrono::duration<double>(when - start).count() * 1000,
                                text.substr(0, text.find('\n')).c_str());
        }
        std::sort(times.begin(), times.end());
        std::printf("2000-file up-to-date Make: best %.1f ms, median %.1f ms (goal < 200 ms)\n", times[0] * 1000,
                    times[times.size() / 2] * 1000);
    }

    // 3. 100 MB of compiler output, all of it context lines that the handler reads and drops, so that only the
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
        auto start = std::chrono::steady_clock::now();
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
