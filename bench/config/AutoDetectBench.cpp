// autodetect_bench: Auto-detect over /usr with the shipped GCC template's patterns, beside
// "find /usr -name include -type d" timed in the same run. Best of several warm rounds each. Goal: under 1 s.
// Usage: autodetect_bench [ROUNDS] [ROOT]   (default 5, /usr)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BuilderFile.h"
#include "CompilerAutoDetect.h"

using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string root = argc > 2 ? argv[2] : "/usr";
    TBuilderFile rules;
    if (!rules.LoadFromFile(std::string(QV_DATA_DIR) + "/gcc.bdr")) {
        std::fprintf(stderr, "cannot read the GCC template (%d)\n", rules.GetLastError());
        return 1;
    }
    double bestDetect = 1e9, bestFind = 1e9;
    int found = 0;
    for (int i = 0; i <= rounds; ++i) { // round 0 warms the caches
        TBuilderPaths inc, lib, exe;
        for (auto [from, to] : {std::pair{&rules.GetIncPaths(), &inc}, std::pair{&rules.GetLibPaths(), &lib},
                                std::pair{&rules.GetExePaths(), &exe}})
            for (int p = 0; p < from->GetPatternCount(); ++p)
                to->AddPattern(from->GetPattern(p));
        Clock::time_point start = Clock::now();
        found = AppendMatchingFolders({root}, inc, lib, exe);
        const double detect = Seconds(start);
        start = Clock::now();
        const std::string command = "find '" + root + "' -name include -type d > /dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return 1;
        const double find = Seconds(start);
        if (i > 0) {
            bestDetect = std::min(bestDetect, detect);
            bestFind = std::min(bestFind, find);
        }
    }
    std::printf("auto-detect over %s: %d folders, best %.3f s (goal < 1 s: %s)\n", root.c_str(), found, bestDetect,
                bestDetect < 1.0 ? "met" : "MISSED");
    std::printf("find %s -name include -type d: best %.3f s\n", root.c_str(), bestFind);
    return 0;
}
