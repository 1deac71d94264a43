// kept_text_bench: what bringing back a crash's kept text costs beside opening the file. One main window (the
// installation's settings, code intelligence wired as in a real session) and a C file of 1,000,000 short lines, of one
// line end and of mixed ends (runs of 500 lines, every other one CR LF). A round takes, in rotated order: the file
// opened into a new editor window; and its kept text restored as the next start does after a crash (the offer's look at
// the copies, Yes, and the restore into the file's editor), the parser's snapshot holding the editor's text with two
// lines changed and the record of its lines' ends that its write notes. Each step runs until the window has repainted
// and every posted event is handled; between steps the parser finishes and the editors close. Figures: wall time and
// the main thread's processor time, medians, and the median of the rounds' ratios. The restored text is checked against
// the editor's text at the crash, byte for byte as a save writes it. Goal: a restore takes at most twice the time of
// opening the file (wall time). Usage: kept_text_bench [ROUNDS]   (default 7; offscreen unless a display is set; needs
// the installation that scripts/run makes, BUILD/install)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>

#include "FirstStartStore.h"
#include "PairedSeries.h"
#include "ThreadClock.h"

#include "CodeIntel.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "FileStamp.h"
#include "KeptDetails.h"
#include "KeptLineEnds.h"
#include "MainForm.h"
#include "PromptService.h"
#include "RunRecord.h"
#include "SavedBytes.h"
#include "SynEditTextBuffer.h"
#include "TempDir.h"
#include "TextFile.h"
#include "Wiring.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int FileLines = 1000000;

// Answers the offer with Yes, as the user does.
class TYes : public TPromptService {
public:
    int MessageBox(const std::string&, const std::string&, int) override { return IDYES; }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    std::optional<std::string> OpenFile(const TFileDialogRequest&) override { return std::nullopt; }
};

struct TFigures {
    double Cpu = 0, Wall = 0;
};

struct TBenchFile {
    const char* Name;
    std::string Path;
    std::string Bytes;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TTempDir scratch;
    const fs::path& work = scratch.path;
    const std::string store = FirstStartStoreIn(work, QV_INSTALL_DIR);
    if (store.empty())
        return 1;
    std::vector<TBenchFile> files = {{"one end", (work / "one.c").string(), {}},
                                     {"mixed ends", (work / "mixed.c").string(), {}}};
    for (size_t f = 0; f < files.size(); ++f) {
        std::string& bytes = files[f].Bytes;
        bytes.reserve(FileLines * 14);
        for (int i = 0; i < FileLines; ++i)
            bytes += "int v" + std::to_string(i) + (f == 1 && i / 500 % 2 == 1 ? ";\r\n" : ";\n");
        WriteFileAtomic(files[f].Path, bytes);
    }

    TRunRecord::Begin((work / "state").string());
    TYes yes;
    SetPromptService(&yes);
    TMainForm form(WireSubsystems, TMainForm::TOptions{store, (work / "rt").string()});
    form.resize(1200, 900);
    form.show();
    auto& editors = *Subsystems(form).Editors;
    auto* intel = dynamic_cast<TCodeIntel*>(form.Links().CodeIntel);
    QApplication::processEvents();

    const auto settle = [&] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        while (intel && !intel->IsParserIdle()) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        QApplication::processEvents();
    };
    const auto timed = [&](auto step) {
        const auto start = Clock::now();
        const double cpu = CpuMs();
        step();
        QApplication::processEvents();
        if (TEditorForm* editor = editors.ActiveEditor())
            editor->SynEditor->viewport()->repaint();
        QApplication::processEvents();
        return TFigures{CpuMs() - cpu, Ms(start)};
    };
    const auto closeAll = [&] {
        editors.DestroyEditors();
        settle();
    };

    // The editor's text at the crash, two lines changed, as its snapshot holds it and a save would write it.
    std::vector<std::string> snapshots, expected, records;
    for (const TBenchFile& file : files) {
        TSynEditStringList lines;
        lines.LoadFromBytes(file.Bytes);
        lines.Raw()[10].SetText("int typed_near_the_top;");
        lines.Raw()[FileLines - 10].SetText("int typed_near_the_end;");
        snapshots.push_back(lines.Text());
        expected.push_back(SavedBytes(lines));
        records.push_back(LineEndsRecord(lines));
    }

    const char* sideNames[] = {"open", "restore"};
    int wrong = 0;
    std::printf("A %d-line C file opened beside its kept text restored after a crash (two lines changed), %d rounds "
                "(rotated order), medians\n",
                FileLines, rounds);
    for (size_t f = 0; f < files.size(); ++f) {
        const TBenchFile& file = files[f];
        const std::string snapshot = file.Path + "~";
        TPairedSeries wall(2), cpu(2);
        for (int round = 0; round <= rounds; ++round) {
            if (round > 0) {
                wall.NextRound();
                cpu.NextRound();
            }
            for (size_t side : RotatedOrder(2, static_cast<size_t>(round))) {
                TFigures figures;
                if (side == 0) {
                    figures = timed([&] { editors.OpenFile(file.Path); });
                } else {
                    // As a crash leaves it: the snapshot, noted with what its write said of it.
                    WriteFileAtomic(snapshot, snapshots[f]);
                    TRunRecord::Kept({snapshot, file.Path});
                    TKeptDetails details;
                    details.Origin = "1-1";
                    details.Format = TKeptDetails::TFormat::Parser;
                    details.File = TKnownFile{StampOf(file.Path), HashBytes(file.Bytes)};
                    details.Ends = records[f];
                    const std::vector<TRunRecord::TKept> kept{
                        {snapshot, file.Path, false, StampOf(snapshot), details.Text()}};
                    figures = timed([&] { editors.OfferKeptText(kept); });
                    TEditorForm* restored = editors.ActiveEditor();
                    if (!restored || SavedBytes(restored->SynEditor->Lines()) != expected[f])
                        ++wrong;
                }
                settle();
                closeAll();
                if (round > 0) {
                    wall.Add(side, figures.Wall);
                    cpu.Add(side, figures.Cpu);
                }
            }
        }
        const double ratio = wall.MedianRatio(1, 0);
        std::printf("  %-10s %s %8.1f ms (processor %7.1f ms), %s %8.1f ms (processor %7.1f ms): restore / open %.2f "
                    "(goal <= 2) %s; processor %.2f\n",
                    file.Name, sideNames[0], wall.Median(0), cpu.Median(0), sideNames[1], wall.Median(1), cpu.Median(1),
                    ratio, Verdict(ratio, 2.0), cpu.MedianRatio(1, 0));
    }
    if (wrong > 0)
        std::printf("  %d restores did not give the editor's text at the crash back byte for byte\n", wrong);
    SetPromptService(nullptr);
    TRunRecord::End();
    return wrong > 0 ? 1 : 0;
}
