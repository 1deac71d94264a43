// The parser library beside Universal Ctags on one generated 100,000-line C++ file: lines per second of both,
// best of three runs each. Goal: the library reaches at least 0.75 times ctags' rate.
//   symparse_bench [LIBRARY [CTAGS]]   (LIBRARY defaults to the one built beside this program, CTAGS to "ctags";
//   ctags is skipped when it cannot be run)
#include "DynamicLibrary.h"
#include "Process.h"
#include "TempDir.h"
#include "TextFile.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string GenerateSource(int lines) {
    std::string s;
    int written = 0;
    for (int i = 0; written < lines; ++i) {
        std::string n = std::to_string(i);
        const std::string block[] = {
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
        for (const std::string& l : block) {
            if (written == lines)
                break;
            s += l;
            s += '\n';
            ++written;
        }
    }
    return s;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

int main(int argc, char** argv) {
    std::string library = argc > 1 ? argv[1] : QV_SYMPARSE_LIB;
    const int lines = 100000;
    std::string ctags = argc > 2 ? argv[2] : "ctags";
    TTempDir scratch;
    const std::string dir = scratch.path.string();
    std::string file = dir + "/generated.cpp";
    if (!WriteFileAtomic(file, GenerateSource(lines))) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    std::remove((file + "~").c_str());

    TDynamicLibrary lib;
    if (!lib.Load(library)) {
        std::fprintf(stderr, "%s\n", lib.Error().c_str());
        return 1;
    }
    auto init = lib.Function<void (*)(int*, intptr_t)>("InitSymParseDll");
    auto parse = lib.Function<int (*)(const char*, int, int)>("Parse");
    auto newOption = lib.Function<int (*)()>("NewOption");
    auto deleteOption = lib.Function<void (*)(int)>("DeleteOption");
    auto destroy = lib.Function<void (*)()>("DestroySymParseDll");
    if (!init || !parse || !newOption || !deleteOption || !destroy) {
        std::fprintf(stderr, "the library lacks an export\n");
        return 1;
    }
    int stop = 0;
    init(&stop, 0);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        int option = newOption();
        auto a = std::chrono::steady_clock::now();
        int handle = parse(file.c_str(), option, 1);
        auto b = std::chrono::steady_clock::now();
        deleteOption(option);
        if (handle <= 0) {
            std::fprintf(stderr, "parse failed\n");
            return 1;
        }
        best = std::min(best, Seconds(a, b));
    }
    destroy();
    double ours = lines / best;
    std::printf("symparse: %d lines in %.3f s = %.0f lines/s\n", lines, best, ours);

    double bestCtags = 1e9;
    for (int run = 0; run < 3; ++run) {
        auto a = std::chrono::steady_clock::now();
        TRunCapturedResult r =
            RunCaptured({ctags, "--output-format=json", "--fields=+neKSZstaE", "-o", "/dev/null", file});
        auto b = std::chrono::steady_clock::now();
        if (!r.started || r.exitCode != 0) {
            std::printf("ctags: not run (%s)\n", r.started ? "it failed" : r.error.c_str());
            return 0;
        }
        bestCtags = std::min(bestCtags, Seconds(a, b));
    }
    double theirs = lines / bestCtags;
    std::printf("ctags:    %d lines in %.3f s = %.0f lines/s\n", lines, bestCtags, theirs);
    std::printf("ratio:    %.2f (goal >= 0.75)\n", ours / theirs);
    return 0;
}
