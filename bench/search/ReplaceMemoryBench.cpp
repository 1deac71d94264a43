// replace_memory_bench [ROUNDS [FILE [BRAMBLE]]] (an empty FILE: the generated one): the peak memory of Replace All in
// a large C file as a user does it, the installed Bramble beside Geany, whole processes on one private virtual display,
// alternated (A B, B A ...) after one warm-up run each, ROUNDS rounds (default 5), plain and with a regular expression.
// FILE: by default a generated C file of the size and shape of SQLite's amalgamation, sqlite3.c (9.5 MB, nearly half
// of it comments, a token in every eight bytes, about 29,000 "sqlite3"); the amalgamation itself where it is at hand
// (Debian's source package of sqlite3 makes it: apt-get source sqlite3, then ./configure && make sqlite3.c).
// Each run works on a fresh copy of the file:
//  - the program is started with it and waits until it is idle (its symbols parsed and listed);
//  - the Replace dialog, as a user fills it: "sqlite3" by "sqlite4", case sensitive, plain or as the regular
//    expression "[s]qlite3" (the same matches), Replace All (Bramble: Ctrl+R, Enter, "Yes to all"; Geany: Ctrl+H,
//    Replace All "In Document");
//  - Ctrl+S, and the saved file must be the file with every "sqlite3" replaced (the same work on both sides);
//  - the program idle again (Bramble parses the changed text again, Geany its tags), then its peak resident memory
//    (VmHWM) is read and it is ended.
// A program is idle when its processor time (all its threads) grew by less than 3% of one processor over 3 s, longer
// than Bramble's 1 s timer before a parse. Goal: Bramble's peak at most 1.2 times Geany's (median of the rounds'
// ratios), plain and with the regular expression.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "InstalledBramble.h"
#include "PairedSeries.h"
#include "Process.h"
#include "TempDir.h"
#include "VirtualDisplay.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The size of the amalgamation that the figures this goal came from were taken on.
constexpr size_t AmalgamationBytes = 9'500'000;

// C in the amalgamation's shape: each function with its block comment of prose (nearly half the bytes), a macro, a
// structure with commented members, conditional debug code and loops; lines of 36 bytes on average, a token in
// every eight bytes, "sqlite3" about once in 300 bytes.
void WriteAmalgamationLike(const fs::path& path, size_t bytes) {
    static const char* const prose[] = {
        "The routine below is called by the",      "virtual machine when the opcode needs it.",
        "It returns SQLITE_OK on success or an",   "error code when the page could not be read,",
        "and the cursor is then left as it was.",  "Every caller holds the mutex of the",
        "connection, so that no other thread can", "change the b-tree while cells move about.",
    };
    static const char* const types[] = {"int", "u8", "u16", "u32", "i64", "char *", "const char *", "void *"};
    std::ofstream out(path, std::ios::binary);
    std::string unit;
    size_t written = 0;
    for (int i = 0; written < bytes; ++i) {
        unit.clear();
        const std::string n = std::to_string(i);
        const std::string type = "Step" + n;
        unit += "/*\n";
        for (int k = 0; k < 13 + i % 5; ++k)
            unit += std::string("** ") + prose[(i + k) % 8] + "\n";
        unit += "*/\n#define SQLITE_STEP_" + n + " " + std::to_string(i % 97) + "\n";
        unit += "typedef struct " + type + " " + type + ";\nstruct " + type + " {\n";
        unit += "  sqlite3 *db;              /* The database connection */\n";
        for (int k = 0; k < 3 + i % 4; ++k)
            unit += std::string("  ") + types[(i + k) % 8] + " aCellData" + std::to_string(k) +
                    ";   /* A field of the cell */\n";
        unit += "};\n\nstatic int sqlite3Step" + n + "(" + type + " *p, int iArgument, sqlite3_value **apVal){\n";
        unit += "  int rc = SQLITE_OK;        /* Return code */\n  int i;                     /* Loop counter */\n";
        unit += i % 2 ? "  sqlite3 *db = p->db;       /* The database connection */\n"
                      : "  Btree *pBtree = p->pBt;    /* The b-tree of the table */\n";
        unit += "  if( p->aCellData0>iArgument && sqlite3_value_type(apVal[0])!=SQLITE_NULL ){\n";
        unit += "    rc = sqlite3StepHelper(db, p->aCellData1, iArgument, \"step " + n + "\");\n";
        unit += "  }else{\n    rc = misuseErrorAtLine(" + std::to_string(i % 1000) + ");\n  }\n\n";
        unit +=
            "#ifdef SQLITE_DEBUG\n  sqlite3DebugPrintf(\"%s: %d\\n\", \"step number " + n + "\", iArgument);\n#endif\n";
        for (int k = 0; k < 1 + i % 3; ++k) {
            unit += "  for(i=0; i<p->aCellData0; i++){\n";
            unit += "    if( (p->aCellData2 & (1<<i))==0 ) continue;   /* Not a column of this index */\n";
            unit += "    rc = vdbeMemSetInt64(&p->aCellData" + std::to_string(k) + "[i], (i64)(iArgument + i*" +
                    std::to_string(k + 2) + "));\n";
            unit += "    if( rc!=SQLITE_OK ) break;\n  }\n";
        }
        unit += "\n  return rc;\n}\n\n\n";
        out << unit;
        written += unit.size();
    }
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

long StatusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    return 0;
}

// Processor time of the whole process (its threads, ended ones too) in ms.
double ProcessCpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // After the command's closing parenthesis: state is field 3, utime and stime fields 14 and 15.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    for (size_t at = close + 2; at < text.size();) {
        const size_t end = std::min(text.find(' ', at), text.size());
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 13)
        return 0;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * 1000.0 /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
}

// Waits until the process is idle (see the top); false when it ended or did not come to rest within timeoutMs.
bool WaitIdle(const TProcess& process, int timeoutMs = 180000) {
    constexpr int windowMs = 3000, stepMs = 250;
    std::vector<double> samples; // one per step
    const auto start = Clock::now();
    while (process.Running() && Sleep(stepMs)) {
        samples.push_back(ProcessCpuMs(process.Pid()));
        constexpr size_t steps = windowMs / stepMs;
        if (samples.size() > steps && samples.back() - samples[samples.size() - 1 - steps] < windowMs * 0.03)
            return true;
        if (Clock::now() - start > std::chrono::milliseconds(timeoutMs))
            return false;
    }
    return false;
}

// The newest shown window of the process whose name matches pattern (xdotool's), waited for; empty when none came.
std::string WaitWindow(const TProcess& process, const std::string& pattern, int timeoutMs = 60000) {
    const auto start = Clock::now();
    while (process.Running()) {
        const TRunCapturedResult r = RunCaptured(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(process.Pid()), "--name", pattern});
        std::vector<unsigned long> ids;
        for (size_t at = 0; at < r.output.size();) {
            const size_t end = std::min(r.output.find('\n', at), r.output.size());
            if (end > at)
                ids.push_back(std::strtoul(r.output.substr(at, end - at).c_str(), nullptr, 10));
            at = end + 1;
        }
        if (!ids.empty())
            return std::to_string(*std::max_element(ids.begin(), ids.end()));
        if (Clock::now() - start > std::chrono::milliseconds(timeoutMs))
            break;
        Sleep(100);
    }
    return {};
}

bool WaitGone(const TProcess& process, const std::string& pattern) {
    for (int tries = 0; tries < 600 && process.Running(); ++tries) {
        const TRunCapturedResult r = RunCaptured(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(process.Pid()), "--name", pattern});
        if (r.output.empty())
            return true;
        Sleep(100);
    }
    return false;
}

bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunCaptured(args, {}, 30000).exitCode == 0;
}

// A window that has just been shown may drop the first keys after it took the focus.
bool Focus(const std::string& window) {
    return Xdotool({"windowfocus", "--sync", window}) && Sleep(1000);
}

bool Keys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "key");
    return Xdotool(keys) && Sleep(200);
}

bool Type(const std::string& text) {
    return Xdotool({"type", "--delay", "20", text}) && Sleep(200);
}

struct TPattern {
    const char* Name;
    std::string Search;
    bool Regex;
};

struct TRunResult {
    std::string Error; // empty when the run went through
    long PeakKiB = 0;
    long RestKiB = 0; // resident at the end
};

// The steps of one program: its main window's title, its Replace All, as a user does them.
struct TSide {
    const char* Name;
    std::string Title;
    std::function<std::vector<std::string>(const fs::path& file)> Argv;
    std::function<void()> BeforeStart;
    std::function<std::string(const TProcess&, const std::string& main, const TPattern&)> ReplaceAll;
};

std::string BrambleReplaceAll(const TProcess& process, const std::string& main, const TPattern& pattern) {
    if (!Focus(main) || !Keys({"ctrl+r"}))
        return "no keys";
    const std::string dialog = WaitWindow(process, "^Replace Text");
    if (dialog.empty())
        return "Ctrl+R showed no Replace dialog";
    // The search text, the replacement, case sensitivity and regular expressions on, Enter.
    if (!Focus(dialog) || !Type(pattern.Search) || !Keys({"alt+p"}) || !Type("sqlite4") || !Keys({"alt+a"}) ||
        (pattern.Regex && !Keys({"alt+r"})) || !Keys({"Return"}))
        return "no keys";
    const std::string confirm = WaitWindow(process, "^Confirm replace");
    if (confirm.empty())
        return "no question before the first replacement";
    if (!Focus(confirm) || !Keys({"alt+a"}))
        return "no keys";
    if (!WaitGone(process, "^Confirm replace"))
        return "the question stayed";
    return Focus(main) && Keys({"ctrl+s"}) ? "" : "no keys";
}

std::string GeanyReplaceAll(const TProcess& process, const std::string& main, const TPattern& pattern) {
    if (!Focus(main) || !Keys({"ctrl+h"}))
        return "no keys";
    const std::string dialog = WaitWindow(process, "^Replace$");
    if (dialog.empty())
        return "Ctrl+H showed no Replace dialog";
    // The search text, "Replace with", "Case sensitive", "Use regular expressions", the "Replace All" buttons shown,
    // "In Document" (the dialog closes).
    if (!Focus(dialog) || !Type(pattern.Search) || !Keys({"alt+h"}) || !Type("sqlite4") || !Keys({"alt+a"}) ||
        (pattern.Regex && !Keys({"alt+u"})) || !Keys({"alt+p"}) || !Keys({"alt+i"}))
        return "no keys";
    if (!WaitGone(process, "^Replace$"))
        return "the Replace dialog stayed";
    return Focus(main) && Keys({"ctrl+s"}) ? "" : "no keys";
}

TRunResult RunSide(const TSide& side, const TPattern& pattern, const fs::path& source, const std::string& expected,
                   const fs::path& work, const std::vector<std::pair<std::string, std::string>>& environment) {
    TRunResult result;
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path file = work / "sqlite3.c";
    fs::copy_file(source, file);
    side.BeforeStart();
    TProcessOptions options;
    options.collectLimit = 0;
    options.environment = environment;
    options.environment.emplace_back("QT_QPA_PLATFORM", "xcb");
    TProcess process;
    if (!process.Start(side.Argv(file), {}, options)) {
        result.Error = process.Error();
        return result;
    }
    auto fail = [&](const std::string& why) {
        result.Error = why;
        return result;
    };
    const std::string main = WaitWindow(process, side.Title);
    if (main.empty() || !WaitIdle(process)) {
        process.Kill();
        process.Wait();
        return fail("the program did not come to rest with the file open");
    }
    result.Error = side.ReplaceAll(process, main, pattern);
    // The saved file, once it is whole, must be the replaced text.
    bool saved = false;
    for (int tries = 0; result.Error.empty() && tries < 1200 && process.Running() && !saved; ++tries)
        saved = fs::file_size(file) == expected.size() && ReadAll(file) == expected ? true : Sleep(100) && false;
    if (result.Error.empty() && !saved)
        result.Error = "the saved file is not the file with every match replaced";
    if (result.Error.empty() && !WaitIdle(process))
        result.Error = "the program did not come to rest after the replace";
    result.PeakKiB = StatusKiB(process.Pid(), "VmHWM");
    result.RestKiB = StatusKiB(process.Pid(), "VmRSS");
    process.Terminate();
    // A program that asks whether to keep unsaved text before it ends waits for nobody.
    if (!process.Wait(10000)) {
        process.Kill();
        process.Wait();
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TTempDir scratch;
    fs::path source = argc > 2 ? fs::path(argv[2]) : fs::path();
    const bool generated = source.empty();
    if (generated) {
        source = scratch.path / "generated.c";
        WriteAmalgamationLike(source, AmalgamationBytes);
    }
    const std::string text = ReadAll(source);
    if (text.empty()) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return 1;
    }
    const std::string expected = ReplacedAll(text, "sqlite3", "sqlite4");
    TVirtualDisplay display;
    if (display.Name().empty()) {
        std::fprintf(stderr, "%s\n", display.Error().c_str());
        return 1;
    }
    // xdotool, and the programs, on the private display.
    setenv("DISPLAY", display.Name().c_str(), 1);
    TWindowWatch watch(display.Name());
    if (!watch.Error().empty()) {
        std::fprintf(stderr, "%s\n", watch.Error().c_str());
        return 1;
    }
    TInstalledBramble bramble(argc > 3 ? fs::path(argv[3]) : fs::path(QV_INSTALLED_BRAMBLE), scratch.path / "user",
                              watch);
    if (!bramble.Error().empty()) {
        std::fprintf(stderr, "%s\n", bramble.Error().c_str());
        return 1;
    }
    auto environment = bramble.Environment();
    environment.emplace_back("DISPLAY", display.Name());
    const fs::path geanyConfig = scratch.path / "geany";
    const std::vector<TSide> sides{
        {"Bramble", "^Quarvel",
         [&](const fs::path& file) {
             return std::vector<std::string>{bramble.Program(), file};
         },
         [&] { bramble.UseSettings(); }, BrambleReplaceAll},
        // A new instance with a fresh configuration each run, as Bramble starts from the same settings each run.
        {"Geany", "Geany",
         [&](const fs::path& file) {
             return std::vector<std::string>{"geany", "-i", "-c", geanyConfig.string(), file.string()};
         },
         [&] { fs::remove_all(geanyConfig); }, GeanyReplaceAll},
    };
    const size_t occurrences = [&] {
        size_t count = 0;
        for (size_t at = text.find("sqlite3"); at != std::string::npos; at = text.find("sqlite3", at + 7))
            ++count;
        return count;
    }();
    std::printf("Replace All of %zu \"sqlite3\" by \"sqlite4\" in %s (%.1f MB, %zu lines), saved, each program idle "
                "after it: whole processes on a virtual display, %d rounds (A B, B A ...) after a warm-up run each; "
                "peak resident memory (VmHWM), medians\n",
                occurrences, generated ? "a generated C file of the amalgamation's shape" : source.c_str(),
                static_cast<double>(text.size()) / 1e6, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')),
                rounds);
    const std::vector<TPattern> patterns{{"plain", "sqlite3", false}, {"regular expression", "[s]qlite3", true}};
    int status = 0;
    for (const TPattern& pattern : patterns) {
        TPairedSeries peaks(sides.size()), rests(sides.size());
        auto run = [&](size_t s, bool counted) {
            const TRunResult r = RunSide(sides[s], pattern, source, expected, scratch.path / "work", environment);
            if (!r.Error.empty()) {
                std::fprintf(stderr, "  %s, %s: %s\n", sides[s].Name, pattern.Name, r.Error.c_str());
                return false;
            }
            if (counted) {
                peaks.Add(s, static_cast<double>(r.PeakKiB) / 1024);
                rests.Add(s, static_cast<double>(r.RestKiB) / 1024);
            }
            return true;
        };
        bool warm = true;
        for (size_t s = 0; s < sides.size(); ++s)
            warm = run(s, false) && warm;
        if (!warm) {
            status = 1;
            continue;
        }
        for (int round = 0; round < rounds; ++round) {
            peaks.NextRound();
            rests.NextRound();
            for (const size_t s : RotatedOrder(sides.size(), static_cast<size_t>(round)))
                run(s, true);
        }
        const double ratio = peaks.MedianRatio(0, 1);
        std::printf("  %s: Bramble peak %.1f MiB (%.1f MiB at the end), Geany peak %.1f MiB (%.1f MiB at the end); "
                    "%.2f times Geany's peak (goal <= 1.2: %s)\n",
                    pattern.Name, peaks.Median(0), rests.Median(0), peaks.Median(1), rests.Median(1), ratio,
                    Verdict(ratio, 1.2));
    }
    return status;
}
