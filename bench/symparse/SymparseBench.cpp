// symparse_bench: the parser library beside Universal Ctags, each as a whole process on one generated
// 100,000-line file, for C and for C++. Our side is symparse_parse (loads the library, parses the file, writes
// its symbols); ctags writes JSON with the fields our entries carry. Both are started and reaped the same way
// and run alternately (A B A B ...) after one warm-up run each. Printed per language: the median time and the
// peak RSS of each side and the median of the per-pair speed ratios (ctags' time / ours).
// Goal: ratio >= 2, and our peak RSS no more than ctags'.
//   symparse_bench [LIBRARY [CTAGS [PAIRS]]]   (defaults: the library built beside this program, "ctags", 11)
#include "TempDir.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int Lines = 100000;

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
    long peakKiB = 0;
    bool ok = false;
};

// One whole process, started and reaped the same way for both sides, its output to /dev/null.
TRun Measure(const std::vector<std::string>& argv) {
    TRun run;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Returns false when our side failed; ctags that cannot run is reported and skipped.
bool Compare(const char* language, const std::string& file, const std::string& library, const std::string& ctags,
             int pairs) {
    const std::vector<std::string> ours = {QV_SYMPARSE_PARSE, library, file};
    const std::vector<std::string> theirs = {ctags, "--output-format=json", "--fields=+neKSZstaE", "-o", "/dev/null",
                                             file};
    std::printf("%s, %d lines, %d pairs\n", language, Lines, pairs);
    if (!Measure(ours).ok) {
        std::printf("  symparse: failed\n");
        return false;
    }
    bool withCtags = Measure(theirs).ok;
    std::vector<double> ourTimes, theirTimes, ratios, ourPeaks, theirPeaks;
    for (int i = 0; i < pairs; ++i) {
        TRun a = Measure(ours);
        if (!a.ok) {
            std::printf("  symparse: failed\n");
            return false;
        }
        ourTimes.push_back(a.seconds);
        ourPeaks.push_back(static_cast<double>(a.peakKiB));
        if (!withCtags)
            continue;
        TRun b = Measure(theirs);
        theirTimes.push_back(b.seconds);
        theirPeaks.push_back(static_cast<double>(b.peakKiB));
        ratios.push_back(b.seconds / a.seconds);
    }
    auto side = [](const char* name, const std::vector<double>& times, const std::vector<double>& peaks) {
        double t = Median(times);
        std::printf("  %-9s median %.3f s = %.0f lines/s, peak RSS %.1f MiB\n", name, t, Lines / t,
                    *std::max_element(peaks.begin(), peaks.end()) / 1024);
    };
    side("symparse:", ourTimes, ourPeaks);
    if (!withCtags) {
        std::printf("  ctags:    not run\n");
        return true;
    }
    side("ctags:", theirTimes, theirPeaks);
    double memory =
        *std::max_element(ourPeaks.begin(), ourPeaks.end()) / *std::max_element(theirPeaks.begin(), theirPeaks.end());
    std::printf("  ratio:    %.2f times ctags' speed (median of the pairs; goal >= 2), memory %.2f of ctags' "
                "(goal <= 1)\n",
                Median(ratios), memory);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string library = argc > 1 ? argv[1] : QV_SYMPARSE_LIB;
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
        ok = Compare(input.language, input.file, library, ctags, pairs) && ok;
    }
    return ok ? 0 : 1;
}
