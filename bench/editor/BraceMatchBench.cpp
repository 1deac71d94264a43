// brace_match_bench: typing in a function near the top of a 200,000-line C file, above a bracket that the function
// leaves unclosed, beside typing at the same place of the same file whose brackets balance. The two files differ in
// one line only ("    y = g(" or "    y = g();" under the typed line); each is open in its own editor window of one
// main window (the installation's settings, so that the highlighter library and the bracket pair work as in a real
// session). After each change the editor looks for the bracket pair around the caret: with the unclosed "(" no
// closer below the caret ever brings the count back to 0, and a search that counted every bracket it passes would
// read all the lines below. The caret keys look for the pair too. A round types in each window in turn, the order
// rotated from round to round (A B, B A ...) after a warm-up round: a letter, then a line break and its undo, then the
// caret down a line and back up, each until the window has repainted and every posted event is handled. Figures: the
// main thread's processor time (what other processes take of the machine does not count) and the wall time, medians.
// Goal: a key above the unclosed bracket costs no more than twice the same key where the brackets balance (median of
// the rounds' ratios), the letter, the line break and the caret keys alike.
// Usage: brace_match_bench [ROUNDS]   (default 21; offscreen unless a display is set; needs the installation that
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

#include "FirstStartStore.h"
#include "PairedSeries.h"
#include "ThreadClock.h"

#include "EditorForm.h"
#include "FileCommands.h"
#include "Installation.h"
#include "MainForm.h"
#include "TempDir.h"
#include "Wiring.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int FileLines = 200000;
// The typed line: in the first function, above its "y = g(" line.
constexpr int TypedLine = 3;
const char* const TypedText = "    int x = 1;";

// A function whose "y = g(" line is unclosed or not, then functions with balanced brackets up to FileLines lines.
void WriteFile(const std::string& path, bool unclosed) {
    std::ofstream out(path, std::ios::binary);
    out << "int first(int a)\n{\n" << TypedText << "\n    int y = g(" << (unclosed ? "" : ");") << "\n}\n";
    int lines = 5;
    for (int i = 0; lines + 6 <= FileLines; ++i, lines += 6)
        out << "static int f" << i << "(int b[], int n)\n{\n    if (n > 0) { b[n - 1] = (n * 2); }\n"
            << "    /* (n) */ return g(b[0], \"(\");\n    return n;\n}\n";
    for (; lines < FileLines; ++lines)
        out << "\n";
}

struct TFigures {
    double Cpu = 0, Wall = 0;
};

void Send(QWidget* control, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(control, &release);
}

// Runs the keys and everything they post, then the window's repaint.
template <class F> TFigures Timed(TSynEdit* control, F keys) {
    const auto start = Clock::now();
    const double cpu = CpuMs();
    keys();
    QApplication::processEvents();
    control->viewport()->repaint();
    QApplication::processEvents();
    return {CpuMs() - cpu, Ms(start)};
}

struct TSide {
    const char* Name;
    std::string File;
    bool Unclosed;
    TEditorForm* Editor = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    TTempDir scratch;
    const fs::path& work = scratch.path;
    const std::string store = FirstStartStoreIn(work, QV_INSTALL_DIR);
    if (store.empty())
        return 1;
    std::vector<TSide> sides = {{"balanced", (work / "balanced.c").string(), false},
                                {"unclosed", (work / "unclosed.c").string(), true}};
    for (const TSide& side : sides)
        WriteFile(side.File, side.Unclosed);

    TMainForm form(WireSubsystems, TMainForm::TOptions{store, (work / "rt").string()});
    form.resize(1200, 900);
    form.show();
    auto& editors = *Subsystems(form).Editors;
    QApplication::processEvents();
    for (TSide& side : sides) {
        editors.OpenFile(side.File);
        side.Editor = editors.ActiveEditor();
        QApplication::processEvents();
    }

    TPairedSeries letterCpu(sides.size()), letterWall(sides.size()), breakCpu(sides.size()), breakWall(sides.size()),
        caretCpu(sides.size()), caretWall(sides.size());
    for (int round = 0; round <= rounds; ++round) {
        if (round > 0)
            for (auto* s : {&letterCpu, &letterWall, &breakCpu, &breakWall, &caretCpu, &caretWall})
                s->NextRound();
        for (size_t s : RotatedOrder(sides.size(), static_cast<size_t>(round))) {
            TSide& side = sides[s];
            editors.SetActiveEditor(side.Editor);
            TSynEdit* control = side.Editor->SynEditor;
            control->setFocus();
            // Before the line's ";", where the letters go.
            control->SetCaretXY({static_cast<int>(std::strlen(TypedText)), TypedLine});
            QApplication::processEvents();
            const TFigures letter = Timed(control, [&] { Send(control, Qt::Key_Z, QStringLiteral("z")); });
            const TFigures lineBreak = Timed(control, [&] {
                Send(control, Qt::Key_Return, QStringLiteral("\r"));
                side.Editor->Undo();
            });
            const TFigures caretKeys = Timed(control, [&] {
                Send(control, Qt::Key_Down, QString());
                Send(control, Qt::Key_Up, QString());
            });
            if (round > 0) {
                letterCpu.Add(s, letter.Cpu);
                letterWall.Add(s, letter.Wall);
                breakCpu.Add(s, lineBreak.Cpu);
                breakWall.Add(s, lineBreak.Wall);
                caretCpu.Add(s, caretKeys.Cpu);
                caretWall.Add(s, caretKeys.Wall);
            }
        }
    }
    std::printf("Keys typed in a function at the top of a %d-line C file, above an unclosed \"(\" beside balanced "
                "brackets, %d rounds (A B, B A ...), medians of the main thread's processor time (wall time)\n",
                FileLines, rounds);
    std::printf("  %-10s %22s %22s %22s\n", "", "letter", "line break and undo", "down and up");
    for (size_t s = 0; s < sides.size(); ++s)
        std::printf("  %-10s %10.2f ms (%6.2f ms) %10.2f ms (%6.2f ms) %10.2f ms (%6.2f ms)\n", sides[s].Name,
                    letterCpu.Median(s), letterWall.Median(s), breakCpu.Median(s), breakWall.Median(s),
                    caretCpu.Median(s), caretWall.Median(s));
    const double letter = letterCpu.MedianRatio(1, 0), lineBreak = breakCpu.MedianRatio(1, 0),
                 caret = caretCpu.MedianRatio(1, 0);
    std::printf("  unclosed / balanced (median of the rounds' ratios; goal <= 2.0): letter %.2f %s, line break %.2f "
                "%s, down and up %.2f %s\n",
                letter, Verdict(letter, 2.0), lineBreak, Verdict(lineBreak, 2.0), caret, Verdict(caret, 2.0));
    // Every letter reached its line, and each line break went again with its undo.
    const std::string expected =
        std::string(TypedText).insert(std::strlen(TypedText) - 1, static_cast<size_t>(rounds) + 1, 'z');
    for (const TSide& side : sides)
        if (side.Editor->SynEditor->LineText(TypedLine) != expected || side.Editor->SynEditor->LineCount() != FileLines)
            std::printf("  the keys did not all reach the %s file as typed: line %d reads \"%s\"\n", side.Name,
                        TypedLine, std::string(side.Editor->SynEditor->LineText(TypedLine)).c_str());
    return 0;
}
