// symparse_bench: the parser library beside Universal Ctags, each as a whole process:
//   - one generated 100,000-line file, for C and for C++: our side is symparse_parse (loads the library, parses
//     the file, writes its symbols), ctags writes JSON with the fields our entries carry;
//   - two trees of this machine's headers, listed at run time: every header of Qt 6 (the include folder that
//     pkg-config gives for Qt6Core) and every header under /usr/include. Our side parses each file into the
//     index as the IDE's parser thread parses a file without an editor (#include files followed four levels
//     deep, but no include folder given: ctags reads each header on its own) and writes each file's symbol
//     text to a file; ctags runs as "ctags -L LIST -o FILE".
// Both sides are started and reaped the same way and run alternately, the order rotated each pair (A B, B A ...),
// after one warm-up run each.
// Printed for each input: the median time and the peak RSS of each side, the median of the per-pair speed
// ratios (ctags' time / ours) and the memory ratio (our peak / ctags'), each with its goal and verdict.
// Goal: ratio >= 2, and our peak RSS no more than ctags'.
//   symparse_bench [LIBRARY [CTAGS [PAIRS]]]   (defaults: the installed library, BUILD/install as scripts/run
//   installs it, also for an empty LIBRARY; "ctags"; 11)
#include "InstallationFolder.h"
#include "PairedSeries.h"
#include "TempDir.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int Lines = 100000;
constexpr double SpeedGoal = 2.0;  // times ctags' speed, at least
constexpr double MemoryGoal = 1.0; // of ctags' peak RSS, at most

// Repeats a block of typical code, numbered so that every name is new, until the text has the given lines. The
// blocks have 25 lines, so the text ends with a whole one: ctags parses a file with an open brace twice.
template <typename Block> std::string Generate(int lines, Block block) {
    std::string s;
    int written = 0;
    for (int i = 0; written < lines; ++i) {
        for (const std::string& l : block(std::to_string(i))) {
            if (written == lines)
                break;
            s += l;
            s += '\n';
            ++written;
        }
    }
    return s;
}

std::vector<std::string> CppBlock(const std::string& n) {
    return {
        "// block " + n,
        "#define LIMIT_" + n + " 42",
        "namespace ns_" + n + " {",
        "struct Point_" + n + " {",
        "    int x, y;",
        "    double Length() const;",
        "    void Move(int dx, int dy) { x += dx; y += dy; }",
        "};",
        "class Shape_" + n + " : public Point_" + n + " {",
        "public:",
        "    virtual ~Shape_" + n + "();",
        "    int Area(int scale) const;",
        "private:",
        "    std::vector<int> items; /* kept */",
        "};",
        "int Shape_" + n + "::Area(int scale) const {",
        "    int total = 0;",
        "    for (int k = 0; k < scale; ++k) {",
        "        total += x * k + LIMIT_" + n + ";",
        "    }",
        "    return total;",
        "}",
        "} // namespace ns_" + n,
        "static int helper_" + n + "(const char* text, int n) { return n + (text ? 1 : 0); }",
        "",
    };
}

std::vector<std::string> CBlock(const std::string& n) {
    return {
        "/* block " + n + " */",
        "#define MAX_" + n + " 42",
        "#define SQUARE_" + n + "(x) ((x) * (x))",
        "typedef struct node_" + n + " {",
        "    int value;",
        "    struct node_" + n + " *next;",
        "} node_" + n + "_t;",
        "enum color_" + n + " { RED_" + n + ", GREEN_" + n + ", BLUE_" + n + " };",
        "static int counter_" + n + " = 0;",
        "typedef int (*compare_" + n + ")(const void *a, const void *b);",
        "int list_length_" + n + "(const node_" + n + "_t *head);",
        "static void list_push_" + n + "(node_" + n + "_t **head, node_" + n + "_t *item)",
        "{",
        "    item->next = *head;",
        "    *head = item;",
        "}",
        "int list_length_" + n + "(const node_" + n + "_t *head)",
        "{",
        "    int count = 0;",
        "    while (head) {",
        "        ++count;",
        "        head = head->next;",
        "    }",
        "    return count + counter_" + n + " + SQUARE_" + n + "(MAX_" + n + ");",
        "}",
    };
}

struct TRun {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// One whole process, started and reaped the same way for both sides, its output to /dev/null, its errors to
// errors when given (else to /dev/null).
TRun Measure(const std::vector<std::string>& argv, const std::string& errors = {}) {
    TRun run;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.empty() ? "/dev/null" : errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return run;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs both sides in pairs and prints their figures; per is what a second of our time is counted in (lines or
// megabytes). Returns false when our side failed (with its message); ctags that cannot run is reported and skipped.
bool Compare(const std::vector<std::string>& ours, const std::vector<std::string>& theirs, int pairs, double amount,
             const char* per, const TTempDir& scratch) {
    // The warm-up run keeps what our side says when it fails: a library that does not load, a file not read.
    const std::string errors = scratch / "symparse_parse.err";
    if (const TRun warm = Measure(ours, errors); !warm.ok) {
        std::string why;
        ReadFileBytes(errors, why);
        std::printf("  symparse: failed: %s\n", why.empty() ? "no message" : why.c_str());
        return false;
    }
    const bool withCtags = Measure(theirs).ok;
    TPairedSeries times(2);
    double ourPeak = 0, theirPeak = 0;
    for (int i = 0; i < pairs; ++i) {
        times.NextRound();
        for (const size_t side : RotatedOrder(withCtags ? 2 : 1, static_cast<size_t>(i))) {
            const TRun run = Measure(side == 0 ? ours : theirs);
            if (side == 0 && !run.ok) {
                std::printf("  symparse: failed\n");
                return false;
            }
            if (run.ok) {
                times.Add(side, run.seconds);
                double& peak = side == 0 ? ourPeak : theirPeak;
                peak = std::max(peak, run.peakMiB);
            }
        }
    }
    auto side = [&](const char* name, size_t which, double peak) {
        const double t = times.Median(which);
        std::printf("  %-9s median %.3f s = %.1f %s/s, peak RSS %.1f MiB\n", name, t, amount / t, per, peak);
    };
    side("symparse:", 0, ourPeak);
    if (!withCtags) {
        std::printf("  ctags:    not run\n");
        return true;
    }
    side("ctags:", 1, theirPeak);
    // The verdicts compare our share of ctags' time and memory with the goals' inverse and value.
    const double share = times.MedianRatio(0, 1), memory = ourPeak / theirPeak;
    std::printf("  speed:    %.2f times ctags' (median of the pairs; goal >= %.0f): %s\n", 1 / share, SpeedGoal,
                Verdict(share, 1 / SpeedGoal));
    std::printf("  memory:   %.2f of ctags' peak RSS (goal <= %.0f): %s\n", memory, MemoryGoal,
                Verdict(memory, MemoryGoal));
    return true;
}

bool CompareGenerated(const char* language, const std::string& file, const std::string& library,
                      const std::string& ctags, int pairs, const TTempDir& scratch) {
    std::printf("%s, %d lines, %d pairs\n", language, Lines, pairs);
    return Compare({QV_SYMPARSE_PARSE, library, file},
                   {ctags, "--output-format=json", "--fields=+neKSZstaE", "-o", "/dev/null", file}, pairs, Lines,
                   "lines", scratch);
}

// The Qt 6 include folder as pkg-config gives it, or "" without pkg-config or Qt.
std::string QtIncludeFolder() {
    std::string folder;
    if (std::FILE* p = ::popen("pkg-config --variable=includedir Qt6Core 2>/dev/null", "r")) {
        char line[4096];
        if (std::fgets(line, sizeof line, p))
            folder = line;
        ::pclose(p);
    }
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r'))
        folder.pop_back();
    return folder;
}

// Every regular file named "*.h" below folder, in name order (symbolic links are not followed), and their size.
std::vector<std::string> Headers(const std::string& folder, uintmax_t& bytes) {
    std::vector<std::string> files;
    bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_symlink() || !it->is_regular_file() || it->path().extension() != ".h")
            continue;
        files.push_back(it->path().string());
        bytes += it->file_size();
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool CompareTree(const char* title, const std::string& folder, const TTempDir& scratch, const std::string& library,
                 const std::string& ctags, int pairs) {
    uintmax_t bytes = 0;
    const std::vector<std::string> files = folder.empty() ? std::vector<std::string>() : Headers(folder, bytes);
    if (files.empty()) {
        std::printf("%s: no headers found%s%s, not measured\n", title, folder.empty() ? "" : " in ", folder.c_str());
        return true;
    }
    std::string list;
    for (const std::string& f : files)
        list += f + "\n";
    const std::string listFile = scratch / "headers.list";
    if (!WriteFileAtomic(listFile, list)) {
        std::fprintf(stderr, "cannot write %s\n", listFile.c_str());
        return false;
    }
    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("%s (%s): %zu files, %.1f MB, %d pairs\n", title, folder.c_str(), files.size(), megabytes, pairs);
    return Compare({QV_SYMPARSE_PARSE, library, "-L", listFile, "-o", scratch / "symbols.txt"},
                   {ctags, "-L", listFile, "-o", scratch / "tags"}, pairs, megabytes, "MB", scratch);
}

} // namespace

int main(int argc, char** argv) {
    // The library a user's session loads: the installation's, unless one is given.
    const bool installed = argc <= 1 || *argv[1] == '\0';
    std::string library = installed ? QV_INSTALL_DIR "/symparse.so" : argv[1];
    if (installed)
        if (const std::string missing = InstallationMissing(QV_INSTALL_DIR); !missing.empty()) {
            std::fprintf(stderr, "%s\n", missing.c_str());
            return 1;
        }
    if (!fs::exists(library)) {
        std::fprintf(stderr, "no parser library at %s\n", library.c_str());
        return 1;
    }
    std::string ctags = argc > 2 ? argv[2] : "ctags";
    int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
    TTempDir scratch;
    struct TInput {
        const char* language;
        std::string file;
        std::string text;
    };
    const TInput inputs[] = {
        {"C", scratch / "generated.c", Generate(Lines, CBlock)},
        {"C++", scratch / "generated.cpp", Generate(Lines, CppBlock)},
    };
    bool ok = true;
    for (const TInput& input : inputs) {
        if (!WriteFileAtomic(input.file, input.text)) {
            std::fprintf(stderr, "cannot write %s\n", input.file.c_str());
            return 1;
        }
        ok = CompareGenerated(input.language, input.file, library, ctags, pairs, scratch) && ok;
    }
    ok = CompareTree("Qt 6 headers", QtIncludeFolder(), scratch, library, ctags, pairs) && ok;
    ok = CompareTree("System headers", "/usr/include", scratch, library, ctags, pairs) && ok;
    return ok ? 0 : 1;
}
