// ide_start_bench: the start of the installed Bramble, each side a whole process on one private virtual display.
//  1. Bramble with the sample group beside a bare Qt window and Geany, alternated A B C A B C ... after one
//     warm-up run of each. Goal: Bramble's first paint within 1.5 times the bare Qt window's (median of the
//     per-round ratios).
//  2. Bramble whose last browsed folder holds 500 files beside the same start with a small folder, the directory
//     window once as a hidden tab (the shipped layout) and once as the tab shown. Goal: no growth.
// Each side's figures: the median time from the start of the process to the first paint of its main window and to
// the window coming to rest, and its peak resident memory (see WindowWatch.h).
// Usage: ide_start_bench [ROUNDS [BRAMBLE]]   (defaults: 11, and build/install/bin/Bramble as scripts/run installs
// it; the installation folder is the one beside the program)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PairedSeries.h"
#include "Registry.h"
#include "TempDir.h"
#include "VirtualDisplay.h"
#include "WindowWatch.h"

namespace fs = std::filesystem;

namespace {

struct TSide {
    const char* Name;
    std::function<TWindowFigures()> Run;
};

struct TSeries {
    explicit TSeries(size_t sides) : firstPaint(sides), cpu(sides), settled(sides), peak(sides) {}
    TPairedSeries firstPaint, cpu, settled, peak;
};

// Runs the sides alternately, one warm-up run each first; false when a side failed (reported).
bool Alternate(const std::vector<TSide>& sides, int rounds, TSeries& series) {
    for (const TSide& side : sides)
        if (TWindowFigures f = side.Run(); !f.Ok) {
            std::fprintf(stderr, "  %s: %s\n", side.Name, f.Error.c_str());
            return false;
        }
    for (int r = 0; r < rounds; ++r) {
        series.firstPaint.NextRound();
        series.cpu.NextRound();
        series.settled.NextRound();
        series.peak.NextRound();
        for (size_t s = 0; s < sides.size(); ++s) {
            TWindowFigures f = sides[s].Run();
            if (!f.Ok) {
                std::fprintf(stderr, "  %s: %s\n", sides[s].Name, f.Error.c_str());
                continue;
            }
            series.firstPaint.Add(s, f.FirstPaintMs);
            series.cpu.Add(s, f.FirstPaintCpuMs);
            series.settled.Add(s, f.SettledMs);
            series.peak.Add(s, static_cast<double>(f.SettledPeakKiB));
        }
    }
    return true;
}

void PrintSides(const std::vector<TSide>& sides, const TSeries& series) {
    std::printf("  %-34s %12s %14s %12s %12s\n", "", "first paint", "(processor)", "at rest", "peak RSS");
    for (size_t s = 0; s < sides.size(); ++s)
        std::printf("  %-34s %9.1f ms %11.1f ms %9.1f ms %8.1f MiB\n", sides[s].Name, series.firstPaint.Median(s),
                    series.cpu.Median(s), series.settled.Median(s), series.peak.Median(s) / 1024);
}

const char* Verdict(double ratio, double goal) {
    return std::isnan(ratio) ? "not measured" : ratio <= goal ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path program = argc > 2 ? fs::path(argv[2]) : fs::path(QV_INSTALLED_BRAMBLE);
    const fs::path installDir = program.parent_path().parent_path() / "share/quarvel";
    const fs::path samples = installDir / "samples/samples.qvpg";
    if (!fs::exists(program) || !fs::exists(samples)) {
        std::fprintf(stderr,
                     "no installed Bramble at %s: install it first (scripts/run, or cmake --install BUILD "
                     "--prefix BUILD/install)\n",
                     program.c_str());
        return 1;
    }
    TVirtualDisplay display;
    if (display.Name().empty()) {
        std::fprintf(stderr, "%s\n", display.Error().c_str());
        return 1;
    }
    TWindowWatch watch(display.Name());
    if (!watch.Error().empty()) {
        std::fprintf(stderr, "%s\n", watch.Error().c_str());
        return 1;
    }

    // Every side gets the same fresh per-user folders; Geany its own configuration folder, and GTK no animations,
    // which would only repaint a settled window (the fading scroll bars).
    TTempDir scratch;
    const fs::path& dir = scratch.path;
    fs::create_directories(dir / "rt");
    fs::permissions(dir / "rt", fs::perms::owner_all);
    scratch.Write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n");
    const std::string store = (dir / "registry.reg").string();
    const std::vector<std::pair<std::string, std::string>> environment{{"QUARVEL_REGISTRY", store},
                                                                       {"XDG_RUNTIME_DIR", (dir / "rt").string()},
                                                                       {"XDG_DATA_HOME", (dir / "data").string()},
                                                                       {"XDG_CONFIG_HOME", (dir / "config").string()},
                                                                       {"XDG_CACHE_HOME", (dir / "cache").string()}};

    // Bramble starts from a copy of a stored settings file each time, as the user's every start after the first.
    // The warm-up start makes it: the first start imports the installation's defaults, the end stores them.
    auto bramble = [&](const std::string& settings) {
        return [&, settings] {
            std::error_code ec;
            if (!settings.empty())
                fs::copy_file(settings, store, fs::copy_options::overwrite_existing, ec);
            return watch.Run({{program.string(), samples.string()}, environment, "Quarvel"});
        };
    };
    const std::string defaults = (dir / "defaults.reg").string();
    if (TWindowFigures f = bramble("")(); !f.Ok) {
        std::fprintf(stderr, "Bramble: %s\n", f.Error.c_str());
        return 1;
    }
    fs::copy_file(store, defaults);

    std::printf("Start to the main window: whole processes on a virtual display, %d rounds (A B C ...), medians\n",
                rounds);
    const std::vector<TSide> peers{
        {"bare Qt window",
         [&] {
             return watch.Run({{QV_BARE_QT_WINDOW}, environment, "Bare Qt window"});
         }},
        {"Bramble with the sample group", bramble(defaults)},
        {"Geany",
         [&] {
             return watch.Run({{"geany", "-i", "-c", (dir / "geany").string()}, environment, "Geany"});
         }},
    };
    TSeries start(peers.size());
    int status = 0;
    if (Alternate(peers, rounds, start)) {
        PrintSides(peers, start);
        const double toQt = start.firstPaint.MedianRatio(1, 0);
        std::printf("  Bramble / bare Qt window, first paint: %.2f (median of the rounds' ratios; goal <= 1.5): %s\n",
                    toQt, Verdict(toQt, 1.5));
        std::printf("  Bramble / Geany, first paint: %.2f; at rest: %.2f\n", start.firstPaint.MedianRatio(1, 2),
                    start.settled.MedianRatio(1, 2));
    } else {
        status = 1;
    }

    // The last browsed folder: 500 files against 5, the directory window hidden behind the file tree and shown.
    for (int i = 0; i < 500; ++i)
        scratch.Write("big/file" + std::to_string(i) + ".c", "");
    for (int i = 0; i < 5; ++i)
        scratch.Write("small/file" + std::to_string(i) + ".c", "");
    for (const bool shown : {false, true}) {
        auto prepare = [&](const std::string& name, const fs::path& folder) {
            const std::string file = (dir / name).string();
            fs::copy_file(defaults, file, fs::copy_options::overwrite_existing);
            TRegistry reg(file);
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            bool ok =
                reg.OpenKey(SettingsKey, false) && reg.WriteString("FileBrowserDir", folder.string()) && reg.CloseKey();
            // The tab host of the shipped layout shows the file tree (3); the directory window is 2.
            ok = ok && reg.OpenKey(SettingsKey + "\\Docking\\TabDockHost0", false) &&
                 reg.WriteString("ActivePage", shown ? "2" : "3") && reg.CloseKey() && reg.Flush();
            if (!ok)
                std::fprintf(stderr, "cannot prepare %s: %s\n", file.c_str(), reg.LastError().c_str());
            return file;
        };
        const std::vector<TSide> folders{
            {"last browsed folder of 5 files",
             bramble(prepare(shown ? "small-shown.reg" : "small.reg", dir / "small"))},
            {"last browsed folder of 500 files", bramble(prepare(shown ? "big-shown.reg" : "big.reg", dir / "big"))},
        };
        std::printf("Bramble's start with the directory window %s, %d rounds (A B ...), medians\n",
                    shown ? "shown" : "as a hidden tab", rounds);
        TSeries series(folders.size());
        if (!Alternate(folders, rounds, series)) {
            status = 1;
            continue;
        }
        PrintSides(folders, series);
        const double growth = series.firstPaint.MedianRatio(1, 0);
        std::printf("  500 files / 5 files, first paint: %.2f (goal: no growth, <= 1.05): %s; at rest: %.2f\n", growth,
                    Verdict(growth, 1.05), series.settled.MedianRatio(1, 0));
    }
    return status;
}
