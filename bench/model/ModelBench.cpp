// model_bench: generates a project of 10,000 files in five folders with 20 build configurations (plus some
// breakpoints, positions and watches), then reads and writes it several times and prints the best and the
// median time of each step. Goal: reading and each kind of write under 100 ms.
#include "BuilderFile.h"
#include "Project.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds one large project file in a temporary folder and times the project model on it, with
// every round in the same process. Generate fills a TProject and saves it; main then loads that
// file in each round, saves it in two ways and keeps the three times for Report. Each round writes
// back to the path it read, so from the second round on the input is what the round before wrote.
// A failed read, a wrong number of configurations or a failed write ends the program with 1, while
// a missed goal is only printed.
constexpr int Folders = 5;
constexpr int FilesPerFolder = 2000;
constexpr int Configurations = 20;
// An odd count gives the sorted times a true middle: with 9 rounds Report takes index 4, the fifth
// smallest.
constexpr int Rounds = 9;

// A configuration of the size a real tool-chain template has: option categories, commands and actions.
std::string ConfigText() {
    std::string t = "<Builder name=\"Template\" type=\"GCC\" version=\"1.0\">\n"
                    "<TargetName>bench</TargetName><TargetType>exe</TargetType><InterimDir>obj</InterimDir>\n"
                    "<IncPaths><Path>/usr/include</Path><Path>/usr/local/include</Path></IncPaths>\n"
                    "<LibPaths><Path>/usr/lib</Path></LibPaths><ExePaths><Path>/usr/bin</Path></ExePaths>\n"
                    "<CompilerOptions>\n";
    // Six categories of eight options give 48 options per configuration; category 2, option 3 gets
    // the value "-f2-3".
    for (int c = 0; c < 6; ++c) {
        t += "<Category name=\"Category " + std::to_string(c) + "\">\n";
        for (int o = 0; o < 8; ++o)
            t += "<Option value=\"-f" + std::to_string(c) + "-" + std::to_string(o) + "\" desc=\"Option " +
                 std::to_string(o) + " of category " + std::to_string(c) + "\"/>\n";
        t += "</Category>\n";
    }
    t += "<RawOptionsDebug enabled=\"1\"><Default>-g -O0</Default><User>-g -O0 -Wall</User></RawOptionsDebug>\n"
         "<RawOptionsRelease enabled=\"0\"><Default>-O2</Default><User>-O2 -s</User></RawOptionsRelease>\n"
         "</CompilerOptions>\n<LinkerOptions><LibsDebug enabled=\"1\"><Default><Lib>m</Lib></Default>"
         "<User><Lib>m</Lib><Lib>pthread</Lib></User></LibsDebug></LinkerOptions>\n"
         "<Configs><BuildLog enabled=\"1\">build.log</BuildLog><ObjExt>o</ObjExt></Configs>\n"
         "<Commands msghandler=\"libgccmsg.so\">\n";
    const char* commands[] = {"C Compiler",  "C++ Compiler",   "Resource Compiler", "Linker(CUI)",
                              "Linker(GUI)", "Linker for DLL", "Linker for Lib",    "Debugger"};
    for (const char* name : commands)
        t += std::string("<Command name=\"") + name +
             "\" io=\"1\"><Program enabled=\"1\">gcc</Program><Parameter enabled=\"1\">-c $(FILENAME) -o "
             "$(TARGET) $(OPTIONS)</Parameter><FileExt enabled=\"1\">c;cpp</FileExt><Target>$(INTERIMDIR)/"
             "$(FILETITLE).o</Target><MsgID>Compiling#20001</MsgID></Command>\n";
    t += "</Commands>\n<Actions>\n";
    // The PreAction text carries backslash, r, backslash, n as four literal characters, not as a
    // line break.
    for (const char* name : {"Compile", "Make", "Build", "Run", "Debug", "Clean"})
        t += std::string("<Action name=\"") + name +
             "\" depend=\"1\"><File><Command>\"C Compiler\"\"C++ Compiler\"</Command><Command>\"Linker(CUI)\""
             "</Command></File><Project><Command>\"C Compiler\"</Command></Project><PreAction>echo a\\r\\necho b"
             "</PreAction><PostAction con=\"1\">echo done</PostAction></Action>\n";
    t += "</Actions>\n</Builder>\n";
    return t;
}

void Generate(const std::string& dir, const std::string& path) {
    TProject project("bench", "", "2.0", false);
    project.SetType("CUI");
    for (int f = 0; f < Folders; ++f) {
        std::string folder = "Module " + std::to_string(f);
        project.AddFolder(folder);
        // The paths are only strings handed to the project: this function creates no source files
        // under src.
        for (int i = 0; i < FilesPerFolder; ++i)
            project.InsertFile(
                folder, dir + "/src/module" + std::to_string(f) + "/source_file_" + std::to_string(i) + ".cpp", i);
    }
    for (int f = 0; f < Folders; ++f) {
        // Steps of 97 spread the 20 marked files over the folder; the last is 19 * 97 = 1843,
        // still below FilesPerFolder. The path must be built exactly as for InsertFile above, so
        // that it names a file the project holds.
        for (int i = 0; i < 20; ++i) {
            std::string file =
                dir + "/src/module" + std::to_string(f) + "/source_file_" + std::to_string(i * 97) + ".cpp";
            project.SetFileAttribute(file, 10 + i, 4, 20 + i);
            project.AddBreakpoint(file, 30 + i);
        }
        project.GetWatches().push_back("counter_" + std::to_string(f));
    }
    TBuilderFile config;
    config.LoadFromText(ConfigText());
    // The text is parsed once and cloned, so the name set here is what tells the configurations
    // apart. SetDefConfig below relies on the name from the first pass, "Configuration 0".
    for (int c = 0; c < Configurations; ++c) {
        std::unique_ptr<TBuilderFile> copy = CloneBuilderFile(&config);
        copy->SetName("Configuration " + std::to_string(c));
        project.AddConfig(copy);
    }
    project.SetDefConfig("Configuration 0");
    project.SaveAs(path);
    project.Discard();
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the times by value, so sorting leaves the caller's vector alone. The list must not be
// empty, because the first and middle elements are read unchecked. The verdict goes by the median,
// so a single slow round does not decide it.
void Report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s best %7.2f ms   median %7.2f ms   goal < 100 ms: %s\n", what, times.front(),
                times[times.size() / 2], times[times.size() / 2] < 100.0 ? "met" : "MISSED");
}

} // namespace

int main() {
    TTempDir scratch;
    const std::string dir = scratch.path.string();
    std::string path = dir + "/bench.qvp";
    Generate(dir, path);
    std::printf("project: %d files in %d folders, %d configurations, %ju bytes\n", Folders * FilesPerFolder, Folders,
                Configurations, static_cast<uintmax_t>(std::filesystem::file_size(path)));

    std::vector<double> reads, saves, finals;
    for (int round = 0; round < Rounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        auto project = std::make_unique<TProject>("", path, "2.0", false);
        auto t1 = std::chrono::steady_clock::now();
        // A project that loads without an error code but with a different number of configurations
        // would make the write times meaningless, so it counts as a failed read too.
        if (project->GetErrorCode() != 0 || project->GetConfigs().size() != Configurations) {
            std::fprintf(stderr, "read failed: %d\n", project->GetErrorCode());
            return 1;
        }
        bool saved = project->SaveAs(path);
        auto t2 = std::chrono::steady_clock::now();
        // Runs on the project SaveAs has just written, with no change in between. Both results are
        // checked only after t3, which keeps the check out of the write times.
        bool written = project->Save();
        auto t3 = std::chrono::steady_clock::now();
        if (!saved || !written) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        // Reached only when the read and both writes succeeded, so the three vectors stay equally
        // long. The project is destroyed at the end of the round, after t3, and that cost is in
        // none of the times.
        reads.push_back(Ms(t1 - t0));
        saves.push_back(Ms(t2 - t1));
        finals.push_back(Ms(t3 - t2));
    }
    Report("read (open a project)", reads);
    Report("write (explicit save, whole file)", saves);
    Report("write (final write on close)", finals);
    return 0;
}
