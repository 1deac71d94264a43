// long_line_bench: a click and a keystroke in an editor window on a long line, beside the same on a short line.
// Three C files, each one line "int x = 1; /* " + a run of 'y' + " */": the run 20 characters long (the short
// line), 2,097,152 (a 2 MB word) and 52,428,800 (a 50 MB line). Each is open in its own editor window of one main
// window (the installation's settings, so that the parser library, the highlighter library and the symbol panel
// work as in a real session). A round takes each file in turn, the order rotated from round to round (A B C, B C
// A ...) after a warm-up round: with the caret placed in the middle of the run (untimed), a click at the caret
// (the scope bar follows it) and then a typed letter, each until the window has repainted and every posted event
// is handled. Figures: the main thread's processor time (the time the window cannot react; what other processes
// take of the machine does not count) and the wall time, medians.
// Goal: a click and a keystroke on the 2 MB word and on the 50 MB line cost no more than twice those on the short
// line (median of the rounds' ratios).
// Also: the open of the 50 MB line (OpenFile and its first paint) beside reading the file and scanning it once as the
// edit control's text list loads it (read, UTF-8 check, lines), the main thread's processor time. Goal: within
// twice that.
// Usage: long_line_bench [ROUNDS]   (default 11; offscreen unless a display is set; needs the installation that
// scripts/run makes, BUILD/install)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "FirstStartStore.h"
#include "PairedSeries.h"
#include "ThreadClock.h"

#include "EditorForm.h"
#include "FileCommands.h"
#include "Installation.h"
#include "MainForm.h"
#include "SynEditTextBuffer.h"
#include "TempDir.h"
#include "Wiring.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const Head = "int x = 1; /* ";

void WriteLine(const std::string& path, size_t run) {
    std::ofstream out(path, std::ios::binary);
    out << Head << std::string(run, 'y') << " */\n";
}

struct TFigures {
    double Cpu = 0, Wall = 0;
};

// Runs the work and everything it posts, then the window's repaint.
template <class F> TFigures Timed(TSynEdit* control, F work) {
    const auto start = Clock::now();
    const double cpu = CpuMs();
    work();
    QApplication::processEvents();
    control->viewport()->repaint();
    QApplication::processEvents();
    return {CpuMs() - cpu, Ms(start)};
}

struct TSide {
    const char* Name;
    std::string File;
    size_t Run;
    TEditorForm* Editor = nullptr;
};

// Reading the file and scanning it once, as the edit control's text list loads a file (read, UTF-8 check, lines): what
// an open cannot do without (the main thread's processor time).
double ReadAndScanMs(const std::string& file) {
    const double start = CpuMs();
    TSynEditStringList text;
    const bool loaded = text.LoadFromFile(file);
    const double ms = CpuMs() - start;
    if (!loaded || text.Count() != 1)
        std::fprintf(stderr, "unexpected file %s\n", file.c_str());
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    TTempDir scratch;
    const fs::path& work = scratch.path;
    const std::string store = FirstStartStoreIn(work, QV_INSTALL_DIR);
    if (store.empty())
        return 1;
    std::vector<TSide> sides = {{"short line", (work / "short.c").string(), 20},
                                {"2 MB word", (work / "word.c").string(), 2097152},
                                {"50 MB line", (work / "line.c").string(), 52428800}};
    for (const TSide& side : sides)
        WriteLine(side.File, side.Run);

    TMainForm form(WireSubsystems, TMainForm::TOptions{store, (work / "rt").string()});
    form.resize(1200, 900);
    form.show();
    auto& editors = *Subsystems(form).Editors;
    editors.FindHighlighter(sides[0].File);
    QApplication::processEvents();
    // A first load of a large file pays for fresh memory, a later one may find it freed: the open is compared with the
    // faster of two loads, one before it and one after it.
    double readAndScan = ReadAndScanMs(sides.back().File);
    double openCpu = 0, openWall = 0;
    for (TSide& side : sides) {
        const auto start = Clock::now();
        const double cpu = CpuMs();
        editors.OpenFile(side.File);
        side.Editor = editors.ActiveEditor();
        side.Editor->SynEditor->repaint();
        QApplication::processEvents();
        if (&side == &sides.back()) {
            openCpu = CpuMs() - cpu;
            openWall = Ms(start);
        }
    }

    readAndScan = std::min(readAndScan, ReadAndScanMs(sides.back().File));

    TPairedSeries clickCpu(sides.size()), keyCpu(sides.size()), clickWall(sides.size()), keyWall(sides.size());
    for (int round = 0; round <= rounds; ++round) {
        if (round > 0) {
            for (auto* s : {&clickCpu, &keyCpu, &clickWall, &keyWall})
                s->NextRound();
        }
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t s = (k + static_cast<size_t>(round)) % sides.size();
            TSide& side = sides[s];
            editors.SetActiveEditor(side.Editor);
            TSynEdit* control = side.Editor->SynEditor;
            control->setFocus();
            control->SetCaretXY({static_cast<int>(std::strlen(Head) + side.Run / 2), 1});
            QApplication::processEvents();
            const QPoint at = control->RowColumnToPixels(control->CaretXY()) + QPoint(1, control->LineHeight() / 2);
            const TFigures click = Timed(control, [&] {
                QMouseEvent press(QEvent::MouseButtonPress, at, control->viewport()->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(control->viewport(), &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, control->viewport()->mapToGlobal(at),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(control->viewport(), &release);
            });
            const TFigures key = Timed(control, [&] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
                QApplication::sendEvent(control, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
                QApplication::sendEvent(control, &release);
            });
            if (round > 0) {
                clickCpu.Add(s, click.Cpu);
                keyCpu.Add(s, key.Cpu);
                clickWall.Add(s, click.Wall);
                keyWall.Add(s, key.Wall);
            }
        }
    }
    const size_t typed = sides[1].Editor->SynEditor->LineText(1).size() - (std::strlen(Head) + sides[1].Run + 3);
    std::printf(
        "A click and a typed letter in the middle of a line's run of 'y', %d rounds (A B C, B C A ...), medians "
        "of the main thread's processor time (wall time)\n",
        rounds);
    std::printf("  %-12s %22s %22s\n", "", "click", "keystroke");
    for (size_t s = 0; s < sides.size(); ++s)
        std::printf("  %-12s %10.2f ms (%6.2f ms) %10.2f ms (%6.2f ms)\n", sides[s].Name, clickCpu.Median(s),
                    clickWall.Median(s), keyCpu.Median(s), keyWall.Median(s));
    for (size_t s = 1; s < sides.size(); ++s) {
        const double click = clickCpu.MedianRatio(s, 0), key = keyCpu.MedianRatio(s, 0);
        std::printf("  %s / short line (median of the rounds' ratios; goal <= 2.0): click %.2f %s, keystroke %.2f %s\n",
                    sides[s].Name, click, Verdict(click, 2.0), key, Verdict(key, 2.0));
    }
    if (typed != static_cast<size_t>(rounds) + 1)
        std::printf("  the letters typed did not all reach the 2 MB word's line (%zu of %d)\n", typed, rounds + 1);
    const double openRatio = openCpu / readAndScan;
    std::printf("The 50 MB line opened and painted: main thread %.0f ms (wall %.0f ms) beside reading it and scanning "
                "it once, %.0f ms (the faster of a load before and one after): %.2f (goal <= 2.0): %s\n",
                openCpu, openWall, readAndScan, openRatio, Verdict(openRatio, 2.0));
    return 0;
}
