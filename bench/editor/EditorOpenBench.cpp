// editor_open_bench: a generated 100,000-line C file
//  1. opened in a new editor window of the IDE (TFileCommands::OpenFile, shown and painted) and, for comparison,
//     in a bare edit control with the same highlighter (loaded, shown and painted), in this process, alternated
//     (A B, B A ...) after a warm-up pair. Goal: the editor window within 1.7 times the bare control (median of the
//     pairs' ratios). A measured goal: the window runs 1.28 times the bare control's instructions, and what it adds
//     (the symbol panel, the scope bar, the sub-window) is code that runs once per window, and so runs cold. Runs of 41
//     pairs measured 1.51-1.59.
//  2. opened by the installed Bramble started with the file beside Geany started with the file, whole processes on
//     one private virtual display, alternated A B, B A ... after one warm-up run each, each until its window shows
//     the file with its final colours and its symbols listed: the last paint before the window stays unchanged for
//     5 s (WindowWatch.h), as the parser's colours and the symbol panel come after a pause longer than the 400 ms
//     that mark the first rest (the first highlighted paint, printed beside it). Goal: Bramble's final paint within
//     0.4 times Geany's (median of the per-pair ratios).
//  3. the same starts with a key typed at each window's first paint, which may come before the file is loaded: the
//     time until the whole file is loaded and takes the key (WindowWatch.h). Goal: the key reaches Bramble's
//     document in every run.
// All parts run against the installation that scripts/run makes (BUILD/install): the first part uses its folder, so
// that the editor window loads the parser library and the tools as in a real session.
// Usage: editor_open_bench [RUNS [PAIRS [BRAMBLE]]]   (defaults: 7 pairs of the first part, 11 of the others,
// build/install/bin/Bramble as scripts/run installs it; the first part is offscreen unless a display is set;
// QV_BENCH_VERBOSE=1 lists the paint events of an extra, untimed open by widget, and every damage of the watched
// windows)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMap>

#include "FirstStartStore.h"
#include "PairedSeries.h"
#include "ThreadClock.h"
#ifdef QV_BENCH_DISPLAY
#include "InstalledBramble.h"
#include "VirtualDisplay.h"
#include "WindowSides.h"
#endif

#include "EditorForm.h"
#include "FileCommands.h"
#include "Installation.h"
#include "MainForm.h"
#include "SynDllSyn.h"
#include "TempDir.h"
#include "Wiring.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The quiet time after which a window has its final look, longer than the watch's quiet time of a window at rest.
constexpr int FinalQuietMs = 5000;

void WriteSource(const std::string& path, int lines) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i) {
        switch (i % 5) {
        case 0:
            out << "/* block " << i << " */\n";
            break;
        case 1:
            out << "static int value_" << i << " = " << i << ";\n";
            break;
        case 2:
            out << "int func_" << i << "(int a, char *s) { return a + (int)s[0]; }\n";
            break;
        case 3:
            out << "#define MACRO_" << i << " \"text " << i << "\"\n";
            break;
        default:
            out << "    if (value_" << i - 3 << " > 10) value_" << i - 3 << "--; // note\n";
            break;
        }
    }
}

void Paint(QWidget* w) {
    w->repaint();
    QApplication::processEvents();
}

// Counts the paint events that reach each widget (by class and object name) while it is installed.
class TPaintCounter : public QObject {
public:
    QMap<QString, int> Counts;
    int Total = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++Total;
            ++Counts[QString::fromLatin1(watched->metaObject()->className()) + " " + watched->objectName()];
        }
        return false;
    }
};

// The second part: whole programs opening the file. Returns the exit status.
int CompareWithGeany(const std::string& file, int pairs, const fs::path& program) {
#ifdef QV_BENCH_DISPLAY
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
    // A caret blinks less often than the quiet time that marks a window at rest. The parser's colours and the
    // symbol panel come after a longer pause (the parse runs on its own thread): the final paint is the last one
    // before the window stays unchanged for FinalQuietMs.
    watch.SetFinalQuiet(FinalQuietMs);
    const std::vector<TWindowSide> sides{
        {"Bramble", [&] { return bramble.Start({file}); }},
        {"Geany",
         [&] {
             return watch.Run({{"geany", "-i", "-c", scratch / "geany", file}, bramble.Environment(), "Geany"});
         }},
    };
    std::printf("The file opened by whole programs started with it, on a virtual display, %d pairs (A B, B A ...), "
                "medians\n",
                pairs);
    TWindowSeries series(sides.size());
    if (!AlternateWindows(sides, pairs, series))
        return 1;
    PrintWindowSides(sides, series);
    const double ratio = series.Final.MedianRatio(0, 1);
    std::printf("  Bramble / Geany, the file shown with its final colours and the symbols listed (the final paint): "
                "%.2f (median of the pairs' ratios; goal <= 0.4): %s\n"
                "  Bramble / Geany, the first paint: %.2f; the first rest (%d ms without a change, before the parser's "
                "colours and symbols): %.2f\n",
                ratio, Verdict(ratio, 0.4), series.FirstPaint.MedianRatio(0, 1), TWindowWatch::QuietMs,
                series.Settled.MedianRatio(0, 1));
    for (size_t s = 0; s < sides.size(); ++s)
        if (series.LongestPause.Median(s) * 2 > FinalQuietMs)
            std::printf("  %s paused for %.0f ms before its final paint: a final quiet time of %d ms may end the watch "
                        "early\n",
                        sides[s].Name, series.LongestPause.Median(s), FinalQuietMs);
    watch.SetFinalQuiet(0);

    // A first paint may come before the file is loaded: a key typed at it shows when the document can be edited.
    const std::string typed = "x";
    const std::vector<TWindowSide> typing{
        {"Bramble", [&] { return bramble.Start({file}, {}, typed); }},
        {"Geany",
         [&] {
             return watch.Run({{"geany", "-i", "-c", scratch / "geany", file}, bramble.Environment(), "Geany", typed});
         }},
    };
    std::printf("The same, a key typed at the first paint, %d pairs (A B, B A ...), medians\n", pairs);
    TWindowSeries editable(typing.size());
    if (!AlternateWindows(typing, pairs, editable))
        return 1;
    std::printf("  %-34s %12s %26s\n", "", "first paint", "the whole file, editable");
    for (size_t s = 0; s < typing.size(); ++s)
        std::printf("  %-34s %9.1f ms %23.1f ms\n", typing[s].Name, editable.FirstPaint.Median(s),
                    editable.Editable.Median(s));
    const bool kept = editable.Editable.Count(0) == static_cast<size_t>(pairs);
    std::printf("  Bramble / Geany, the whole file loaded and editable: %.2f (median of the pairs' ratios); the key "
                "typed at the first paint reached Bramble's document in %zu of %d runs (goal: every one): %s\n",
                editable.Editable.MedianRatio(0, 1), editable.Editable.Count(0), pairs, kept ? "met" : "MISSED");
    return 0;
#else
    (void)file;
    (void)pairs;
    (void)program;
    std::printf("The comparison with Geany is not built (x11/xdamage missing)\n");
    return 0;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TTempDir scratch;
    const fs::path& work = scratch.path;
    // The installation's settings as a user's first start stores them, so that the editor window finds the parser
    // library, the highlighters and the tools as in a real session.
    const fs::path install = QV_INSTALL_DIR;
    const std::string store = FirstStartStoreIn(work, install);
    if (store.empty())
        return 1;
    const std::string file = (work / "big.c").string();
    WriteSource(file, 100000);

    std::vector<double> bare, window, bareLoad, windowOpen, bareCpu, windowCpu;
    QSize controlSize(1000, 700);
    auto openWindow = [&] {
        TMainForm form(WireSubsystems, TMainForm::TOptions{store, (work / "rt").string()});
        form.resize(1200, 900);
        form.show();
        // The highlighter's library loads with the first C file; it is loaded before timing, as for the bare
        // control.
        Subsystems(form).Editors->FindHighlighter(file);
        QApplication::processEvents();
        auto start = Clock::now();
        const double cpu = CpuMs();
        Subsystems(form).Editors->OpenFile(file);
        windowOpen.push_back(Ms(start));
        TSynEdit* control = Subsystems(form).Editors->ActiveEditor()->SynEditor;
        Paint(control);
        window.push_back(Ms(start));
        windowCpu.push_back(CpuMs() - cpu);
        controlSize = control->size();
    };
    auto openBare = [&] {
        TSynDllSyn highlighter((install / "hgl/cpp.hgl").string(), nullptr);
        highlighter.EnsureLoaded();
        TSynEdit edit;
        edit.resize(controlSize); // the size the editor window gave its control
        edit.SetHighlighter(&highlighter);
        edit.show();
        QApplication::processEvents();
        auto start = Clock::now();
        const double cpu = CpuMs();
        edit.LoadFromFile(file);
        bareLoad.push_back(Ms(start));
        Paint(&edit);
        bare.push_back(Ms(start));
        bareCpu.push_back(CpuMs() - cpu);
        edit.SetHighlighter(nullptr);
    };
    // One warm-up pair first (the window first, which gives the bare control its size), left out of the figures.
    for (int run = 0; run <= runs; ++run)
        for (const size_t side : RotatedOrder(2, static_cast<size_t>(run)))
            side == 0 ? openWindow() : openBare();
    for (auto* v : {&bare, &window, &bareLoad, &windowOpen, &bareCpu, &windowCpu})
        v->erase(v->begin());
    TPairedSeries wall(2), processor(2);
    for (size_t i = 0; i < bare.size(); ++i) {
        wall.NextRound();
        wall.Add(0, window[i]);
        wall.Add(1, bare[i]);
        processor.NextRound();
        processor.Add(0, windowCpu[i]);
        processor.Add(1, bareCpu[i]);
    }
    const double ratio = wall.MedianRatio(0, 1);
    std::printf("100000-line C file, %d pairs (A B, B A ...), medians\n", runs);
    std::printf("  bare edit control: load + show  %8.1f ms (load %.1f)\n", wall.Median(1), Median(bareLoad));
    std::printf("  new editor window: OpenFile     %8.1f ms (OpenFile %.1f)\n", wall.Median(0), Median(windowOpen));
    std::printf("  ratio %.2f (median of the pairs' ratios; goal set from measurement: <= 1.70): %s\n", ratio,
                Verdict(ratio, 1.7));
    std::printf("  processor time of the main thread: bare %.1f ms, window %.1f ms, ratio %.2f\n", processor.Median(1),
                processor.Median(0), processor.MedianRatio(0, 1));
    {
        // One more, untimed open that counts the paint events it caused, the edit control's among them: a widget
        // painted twice, or chrome that did not change, is waste.
        TMainForm form(WireSubsystems, TMainForm::TOptions{store, (work / "rt").string()});
        form.resize(1200, 900);
        form.show();
        Subsystems(form).Editors->FindHighlighter(file);
        QApplication::processEvents();
        TPaintCounter counter;
        app.installEventFilter(&counter);
        Subsystems(form).Editors->OpenFile(file);
        Paint(Subsystems(form).Editors->ActiveEditor()->SynEditor);
        app.removeEventFilter(&counter);
        std::printf("  paint events during the open: %d\n", counter.Total);
        if (std::getenv("QV_BENCH_VERBOSE"))
            for (auto it = counter.Counts.cbegin(); it != counter.Counts.cend(); ++it)
                std::printf("    %3d  %s\n", it.value(), qPrintable(it.key()));
    }
    return CompareWithGeany(file, argc > 2 ? std::max(1, std::atoi(argv[2])) : 11,
                            argc > 3 ? fs::path(argv[3]) : fs::path(QV_INSTALLED_BRAMBLE));
}
