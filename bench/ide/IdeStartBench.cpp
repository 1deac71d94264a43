// ide_start_bench: the start of the installed Bramble, each side a whole process on one private virtual display.
//  1. Bramble with the sample group beside a bare Qt window and Geany, and Bramble's first start (no pictures kept
//     from an earlier start, so that it draws the splash and the command pictures), alternated with the order rotated
//     each round (A B C D, B C D A ...) after one warm-up run of each. Goals: the first paint of a later start
//     within 1.8 times the bare Qt window's, of the first start within 2.2 times (medians of the per-round ratios).
//     Measured goals: to its first paint Bramble's main thread runs 1.09 times the bare window's instructions on a
//     later start; the rest of the gap is the splash's round trips with the display and drawing a maximized window
//     full of bars, panels and an editor where the bare window draws an empty one. A first start also draws the
//     splash picture and the command pictures (about 27 million instructions). Repeated runs of 15 to 41 rounds
//     measured 1.55-1.70 and 1.89-2.07; the goals leave room for that scatter and catch a real step back.
//  2. Bramble whose last browsed folder holds 500 files beside the same start with a small folder, the directory
//     window once as a hidden tab (the shipped layout) and once as the tab shown. Goal: no growth (a ratio within
//     the 5 % that repeated runs of one side scatter by).
// Each side's figures: the median time from the start of the process to the first paint of its main window, the
// processor time until then, the time until the window comes to rest, and its peak resident memory (WindowWatch.h).
// Usage: ide_start_bench [ROUNDS [BRAMBLE [EARLIER]]]   (defaults: 11, and build/install/bin/Bramble as scripts/run
// installs it; the installation folder is the one beside the program). An EARLIER installation's Bramble joins the
// first comparison as a fifth side, so that a change is measured in the same rounds as its peers.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "InstalledBramble.h"
#include "Registry.h"
#include "TempDir.h"
#include "VirtualDisplay.h"
#include "WindowSides.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path program = argc > 2 ? fs::path(argv[2]) : fs::path(QV_INSTALLED_BRAMBLE);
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
    TTempDir scratch;
    TInstalledBramble bramble(program, scratch.path, watch);
    if (!bramble.Error().empty()) {
        std::fprintf(stderr, "%s\n", bramble.Error().c_str());
        return 1;
    }
    const std::string samples = (bramble.InstallDir() / "samples/samples.qvpg").string();
    std::unique_ptr<TInstalledBramble> earlier;
    if (argc > 3) {
        fs::create_directories(scratch.path / "earlier");
        earlier = std::make_unique<TInstalledBramble>(argv[3], scratch.path / "earlier", watch);
        if (!earlier->Error().empty()) {
            std::fprintf(stderr, "%s\n", earlier->Error().c_str());
            return 1;
        }
    }
    auto withSamples = [&](const std::string& settings) {
        return [&bramble, &samples, settings] { return bramble.Start({samples}, settings); };
    };
    int status = 0;

    std::printf(
        "Start to the main window: whole processes on a virtual display, %d rounds (A B C D, B C D A ...), medians\n",
        rounds);
    std::vector<TWindowSide> peers{
        {"bare Qt window",
         [&] {
             return watch.Run({{QV_BARE_QT_WINDOW}, bramble.Environment(), "Bare Qt window"});
         }},
        {"Bramble with the sample group", withSamples({})},
        {"Geany",
         [&] {
             return watch.Run({{"geany", "-i", "-c", scratch / "geany"}, bramble.Environment(), "Geany"});
         }},
        {"Bramble's first start",
         [&] {
             bramble.ForgetPictures();
             return bramble.Start({samples});
         }},
    };
    if (earlier) {
        const std::string earlierSamples = (earlier->InstallDir() / "samples/samples.qvpg").string();
        peers.push_back({"the earlier Bramble, sample group",
                         [&earlier, earlierSamples] { return earlier->Start({earlierSamples}); }});
    }
    TWindowSeries start(peers.size());
    if (AlternateWindows(peers, rounds, start)) {
        PrintWindowSides(peers, start);
        const double toQt = start.FirstPaint.MedianRatio(1, 0), firstToQt = start.FirstPaint.MedianRatio(3, 0);
        std::printf(
            "  Bramble / bare Qt window, first paint: %.2f (median of the rounds' ratios; goal set from measurement: "
            "<= 1.8): %s\n",
            toQt, Verdict(toQt, 1.8));
        std::printf("  Bramble's first start / bare Qt window, first paint: %.2f (goal set from measurement: <= 2.2): "
                    "%s\n",
                    firstToQt, Verdict(firstToQt, 2.2));
        std::printf("  Bramble / Geany, first paint: %.2f; at rest: %.2f\n", start.FirstPaint.MedianRatio(1, 2),
                    start.Settled.MedianRatio(1, 2));
        if (earlier)
            std::printf("  the earlier Bramble / bare Qt window, first paint: %.2f; Bramble / the earlier one: %.2f\n",
                        start.FirstPaint.MedianRatio(4, 0), start.FirstPaint.MedianRatio(1, 4));
    } else {
        status = 1;
    }

    // The last browsed folder: 500 files against 5, the directory window hidden behind the file tree and shown.
    for (int i = 0; i < 500; ++i)
        scratch.Write("big/file" + std::to_string(i) + ".c", "");
    for (int i = 0; i < 5; ++i)
        scratch.Write("small/file" + std::to_string(i) + ".c", "");
    auto prepare = [&](const std::string& name, const std::string& folder, bool shown) {
        const std::string file = scratch / name;
        fs::copy_file(bramble.Defaults(), file, fs::copy_options::overwrite_existing);
        TRegistry reg(file);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        bool ok = reg.OpenKey(SettingsKey, false) && reg.WriteString("FileBrowserDir", folder) && reg.CloseKey();
        // The shipped layout's tab host shows the file tree (3) in front; the directory window is 2.
        ok = ok && reg.OpenKey(SettingsKey + "\\Docking\\TabDockHost0", false) &&
             reg.WriteString("ActivePage", shown ? "2" : "3") && reg.CloseKey();
        if (!ok)
            std::fprintf(stderr, "cannot prepare %s: %s\n", file.c_str(), reg.LastError().c_str());
        return file;
    };
    for (const bool shown : {false, true}) {
        const char* tag = shown ? "shown" : "hidden";
        const std::vector<TWindowSide> folders{
            {"last browsed folder of 5 files",
             withSamples(prepare(std::string("small-") + tag + ".reg", scratch / "small", shown))},
            {"last browsed folder of 500 files",
             withSamples(prepare(std::string("big-") + tag + ".reg", scratch / "big", shown))},
        };
        std::printf("Bramble's start with the directory window %s, %d rounds (A B, B A ...), medians\n",
                    shown ? "shown" : "as a hidden tab", rounds);
        TWindowSeries series(folders.size());
        if (!AlternateWindows(folders, rounds, series)) {
            status = 1;
            continue;
        }
        PrintWindowSides(folders, series);
        const double growth = series.FirstPaint.MedianRatio(1, 0);
        std::printf("  500 files / 5 files, first paint: %.2f (goal: no growth, <= 1.05): %s; at rest: %.2f\n", growth,
                    Verdict(growth, 1.05), series.Settled.MedianRatio(1, 0));
    }
    return status;
}
