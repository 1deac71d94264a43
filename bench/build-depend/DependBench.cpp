// depend_bench: the up-to-date decision of a Make over a generated project of 2,000 C files (each with its own
// header, a shared group header and a common header found through the include folders; every object and the
// program built after the sources). Measures what the build's plain logic spends on it: the file list, the
// dependency pass over a per-file compile and a link, and the skip decision of the real run for every file.
// Prints the best and the median of several rounds. Goal for the whole up-to-date Make: under 200 ms.
#include "BuildDependency.h"
#include "BuildMacros.h"
#include "BuilderFile.h"
#include "Helperfunctions.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr int Files = 2000;
constexpr int Groups = 20;
constexpr int Rounds = 9;
constexpr time_t Base = 1700000000;

void Write(const fs::path& path, const std::string& text, time_t when) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void Generate(const fs::path& root) {
    Write(root / "inc/common.h", "#pragma once\n#include \"version.h\"\n", Base);
    Write(root / "inc/version.h", "#define VERSION 1\n", Base);
    for (int g = 0; g < Groups; ++g)
        Write(root / ("src/group" + std::to_string(g) + ".h"), "#include \"common.h\"\nint group(void);\n", Base);
    for (int i = 0; i < Files; ++i) {
        std::string n = std::to_string(i);
        Write(root / ("src/unit" + n + ".h"), "int unit" + n + "(void);\n", Base);
        Write(root / ("src/unit" + n + ".c"),
              "#include <stdio.h>\n#include \"unit" + n + ".h\"\n#include \"group" + std::to_string(i % Groups) +
                  ".h\"\n#include \"common.h\"\n\nint unit" + n + "(void) { return " + n + "; }\n",
              Base);
        Write(root / ("obj/unit" + n + ".o"), "o", Base + 10);
    }
    Write(root / "app", "elf", Base + 20);
}

struct TSetup {
    TBuilderFile config;
    TBuilderAction* make = nullptr;
    TBuilderCommand* compile = nullptr;
    TBuildProjectInfo project;
};

void Configure(TSetup& s, const fs::path& root) {
    TBuilderCommands& commands = s.config.GetCommands();
    s.compile = commands.AddCommand("C Compiler", "gcc", "-c $(FileName) -o $(Path)$(Name).o $(CompilerOptions)", "c",
                                    "$(Path)$(Name).o", true, true, true, "", true, "", "");
    s.compile->SetKind(0);
    commands
        .AddCommand("Linker", "gcc", "$(ObjFiles) -o $(Target) -l$(Libs)", "o", "$(Target)", true, true, true, "", true,
                    "", "")
        ->SetKind(0);
    s.config.GetIncPaths().AddPath("$(QVRoot)/inc");
    s.config.SetInterimDir("obj");
    s.config.SetTargetName("app");
    TBuilderActions& actions = s.config.GetActions();
    s.make = actions.AddAction("Make", true);
    s.make->AddProjectStepItem(0, commands, actions, "C Compiler", 0);
    s.make->AddProjectStepItem(1, commands, actions, "Linker", 0);
    s.project.Open = true;
    s.project.FileName = (root / "bench.qvp").string();
    s.project.Version = "2.0";
    s.project.Type = "CUI";
    s.project.OutputName = "bench";
    for (int i = 0; i < Files; ++i)
        s.project.Files.push_back((root / ("src/unit" + std::to_string(i) + ".c")).string());
}

// One up-to-date Make as the build runs it; returns the number of commands that would run.
int UpToDateMake(TSetup& s, const std::string& installDir) {
    TBuildMacros macros("", "", &s.config, s.project, installDir, {});
    for (const std::string& file : s.project.Files)
        macros.AddFile(file);
    macros.DetectBuilderType(true);
    TBuildDependency deps(TBuildDependency::IncludeFolders(s.config, installDir));
    TBuildFileList saved = macros.GetFiles();
    deps.CheckDependencies(macros, s.config, *s.make, true, {});
    macros.SetFiles(saved);
    // The real run of the per-file step: every entry is decided, marked and its target added.
    int run = 0;
    macros.ClearDoneMarks();
    TBuildFileList entries = macros.GetFiles();
    for (const TBuildFileEntry& entry : entries) {
        if (!MatchFileFilter(entry.Path, s.compile->GetFileExt()))
            continue;
        macros.SetCurrentFile(entry.Path, s.config.GetInterimDir());
        macros.SetTarget(s.compile, s.config.GetTargetDir(), s.config.GetTargetName(), s.config.GetTargetType());
        if (deps.IsTargetStale(macros.GetTarget())) {
            ++run;
            continue;
        }
        macros.MarkDone(entry.Path, true);
        macros.AddFile(macros.GetTarget());
    }
    return run;
}

} // namespace

int main() {
    TTempDir scratch;
    if (scratch.path.empty())
        return 1;
    const fs::path& root = scratch.path;
    Generate(root);
    TSetup setup;
    Configure(setup, root);

    std::vector<double> times;
    int stale = 0;
    for (int r = 0; r < Rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        stale = UpToDateMake(setup, root.string());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("up-to-date Make decisions, %d files (3 quoted includes each): best %.1f ms, median %.1f ms, "
                "%d stale (expected 0); goal for the whole Make: < 200 ms\n",
                Files, times.front(), times[times.size() / 2], stale);
    return stale == 0 ? 0 : 1;
}
