// snapshot_bench: what keeping a C/C++ editor's crash copy (its snapshot "<file>~") up to date costs the main thread.
// One main window (the installation's settings, code intelligence wired as in a real session) holds two C files of
// 100,000 lines and two plain-text files of the same lines. A round takes each pair in turn, the order rotated from
// round to round (A B, B A ...) after a warm-up round: a tab switch to the pair's first editor, a letter typed in it,
// the tab switch to the second editor that leaves the first one modified behind it, then two ticks of the one-second
// timer: the first writes the left editor's text into its snapshot (C files only; plain text has none), the second
// finds nothing to write. Each step runs until the window has repainted and every posted event is handled. Figures:
// the main thread's processor time and the wall time, medians; the letter and the tab switch are to be compared
// between builds (the snapshot is never written on their way). The run's scratch files are recorded as in a session.
// Goal: the tick that writes the left editor's snapshot costs no more than the tick after it by 1.5 times what copying
// the editor's text and writing it as a file (WriteFileAtomic) costs here (median of the rounds' differences).
// Usage: snapshot_bench [ROUNDS]   (default 15; offscreen unless a display is set; needs the installation that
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
#include <QTimer>

#include "FirstStartStore.h"
#include "PairedSeries.h"
#include "ThreadClock.h"

#include "CodeIntelLink.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "HighTabControl.h"
#include "Installation.h"
#include "MainForm.h"
#include "RunRecord.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Wiring.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int FileLines = 100000;

void WriteFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < FileLines / 5; ++i)
        out << "static int f" << i << "(int b[], int n)\n{\n    if (n > 0) { b[n - 1] = (n * 2); }\n"
            << "    return n;\n}\n";
}

struct TFigures {
    double Cpu = 0, Wall = 0;
};

template <class F> TFigures Timed(TEditorForm* editor, F step) {
    const auto start = Clock::now();
    const double cpu = CpuMs();
    step();
    QApplication::processEvents();
    editor->SynEditor->viewport()->repaint();
    QApplication::processEvents();
    return {CpuMs() - cpu, Ms(start)};
}

struct TSide {
    const char* Name;
    std::string Files[2];
    TEditorForm* Editors[2] = {};
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    TTempDir scratch;
    const fs::path& work = scratch.path;
    const std::string store = FirstStartStoreIn(work, QV_INSTALL_DIR);
    if (store.empty())
        return 1;
    std::vector<TSide> sides = {{"C sources", {(work / "a.c").string(), (work / "b.c").string()}},
                                {"plain text", {(work / "a.txt").string(), (work / "b.txt").string()}}};
    for (const TSide& side : sides)
        for (const std::string& file : side.Files)
            WriteFile(file);

    // The scratch files are recorded as in a session, the kept text's hashes and all.
    TRunRecord::Begin((work / "state").string());
    TMainForm form(WireSubsystems, TMainForm::TOptions{store, (work / "rt").string()});
    form.resize(1200, 900);
    form.show();
    // The ticks come when the rounds ask for them.
    if (auto* timer = form.findChild<QTimer*>("RefreshSymbolsTimer"))
        timer->stop();
    auto& editors = *Subsystems(form).Editors;
    TCodeIntelLink& intel = *form.Links().CodeIntel;
    QApplication::processEvents();
    for (TSide& side : sides)
        for (int i = 0; i < 2; ++i) {
            editors.OpenFile(side.Files[i]);
            side.Editors[i] = editors.ActiveEditor();
            QApplication::processEvents();
        }
    // The tab of an editor, for the switch a click on it makes.
    const auto tabOf = [&](TEditorForm* editor) {
        THighTabControl* tabs = editors.FileTabs();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->EditorOf(i) == editor)
                return i;
        return -1;
    };
    const auto key = [](TEditorForm* editor) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(editor->SynEditor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(editor->SynEditor, &release);
    };

    TPairedSeries keyCpu(sides.size()), keyWall(sides.size()), switchCpu(sides.size()), switchWall(sides.size()),
        writingCpu(sides.size()), idleCpu(sides.size()), extraCpu(1), floorCpu(1);
    for (int round = 0; round <= rounds; ++round) {
        if (round > 0)
            for (auto* s : {&keyCpu, &keyWall, &switchCpu, &switchWall, &writingCpu, &idleCpu, &extraCpu, &floorCpu})
                s->NextRound();
        for (size_t s : RotatedOrder(sides.size(), static_cast<size_t>(round))) {
            TSide& side = sides[s];
            TEditorForm* first = side.Editors[0];
            TEditorForm* second = side.Editors[1];
            Timed(first, [&] { editors.FileTabs()->setCurrentIndex(tabOf(first)); });
            first->SynEditor->setFocus();
            const TFigures letter = Timed(first, [&] { key(first); });
            const TFigures away = Timed(second, [&] { editors.FileTabs()->setCurrentIndex(tabOf(second)); });
            const TFigures writing = Timed(second, [&] { intel.RefreshSymbolsTimerTimer(); });
            const TFigures idle = Timed(second, [&] { intel.RefreshSymbolsTimerTimer(); });
            if (round > 0) {
                keyCpu.Add(s, letter.Cpu);
                keyWall.Add(s, letter.Wall);
                switchCpu.Add(s, away.Cpu);
                switchWall.Add(s, away.Wall);
                writingCpu.Add(s, writing.Cpu);
                idleCpu.Add(s, idle.Cpu);
                if (s == 0)
                    extraCpu.Add(0, writing.Cpu - idle.Cpu);
            }
        }
        // The floor of the tick's write: the left C editor's text copied and written as a file.
        const double cpu = CpuMs();
        const std::string text = sides[0].Editors[0]->SynEditor->Text();
        WriteFileAtomic((work / "floor.c~").string(), text);
        if (round > 0)
            floorCpu.Add(0, CpuMs() - cpu);
    }
    std::printf("A letter, the tab switch that leaves its editor modified behind, and the timer's next two ticks, in "
                "two %d-line C files beside two plain-text files, %d rounds (A B, B A ...), medians of the main "
                "thread's processor time (wall time)\n",
                FileLines, rounds);
    std::printf("  %-11s %22s %22s %13s %13s\n", "", "letter", "tab switch", "first tick", "second tick");
    for (size_t s = 0; s < sides.size(); ++s)
        std::printf("  %-11s %10.2f ms (%6.2f ms) %10.2f ms (%6.2f ms) %10.2f ms %10.2f ms\n", sides[s].Name,
                    keyCpu.Median(s), keyWall.Median(s), switchCpu.Median(s), switchWall.Median(s),
                    writingCpu.Median(s), idleCpu.Median(s));
    std::printf("  C / plain text (median of the rounds' ratios): letter %.2f, tab switch %.2f\n",
                keyCpu.MedianRatio(0, 1), switchCpu.MedianRatio(0, 1));
    const double extra = extraCpu.Median(0), floor = floorCpu.Median(0), ratio = extra / floor;
    std::printf("  the C editors' first tick beyond the second: %.2f ms, beside copying the text and writing it: %.2f "
                "ms (goal <= 1.5): %.2f %s\n",
                extra, floor, ratio, Verdict(ratio, 1.5));
    // The left editor's snapshot holds its text after the tick.
    std::string snapshot;
    ReadFileBytes(sides[0].Files[0] + "~", snapshot);
    if (snapshot != sides[0].Editors[0]->SynEditor->Text())
        std::printf("  the left C editor's snapshot does not hold its text after the tick\n");
    TRunRecord::End();
    return 0;
}
