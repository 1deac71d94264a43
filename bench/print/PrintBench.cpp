// print_bench [PAIRS]: prints a generated 10,000-line C file to PDF through the print engine (highlight and line
// numbers on) and the same text through QTextDocument::print, in this process, alternately after a warm-up run each,
// the order rotated each pair (medians and the median ratio). Goal: within 1.5 times the peer and under 3 s.
// Then the HTML export of a generated 100,000-line C file, a whole process on each side: "qvcheck export html FILE
// OUT" (the program's start, loading the highlighter, reading the file, highlighting, writing the page) beside
// "pygmentize -l c -f html -o OUT FILE", alternated the same way. Goal: the whole export at least 20 MB/s of source.
// Printed beside it, not the goal's figure: the export alone, of a model already loaded and highlighted, into
// memory (what the Export command adds to an open editor).
#include "HighlighterList.h"
#include "PairedSeries.h"
#include "SynEditPrint.h"
#include "SynExporterHTML.h"
#include "TempDir.h"
#include "WholeProcess.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextDocument>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string MakeSource(int lines) {
    static const char* block[] = {
        "/* Function %d: computes a value from its arguments */",
        "static double compute_%d(const char* name, int count, double scale)",
        "{",
        "\tdouble total = 1.5e-3 * scale + count; // running sum",
        "\tfor (int i = 0; i < count && name[i] != '\\0'; ++i)",
        "\t\ttotal += (double)name[i] / 3.0f - 0x%X;",
        "\tif (total > 10UL) printf(\"total %%f for %%s <%%d>\\n\", total, name, %d);",
        "\treturn total >= 0 ? total : -total;",
        "}",
        "",
    };
    std::string text;
    char buffer[256];
    for (int n = 0, made = 0; made < lines; ++n)
        for (const char* pattern : block) {
            if (made++ == lines)
                break;
            std::snprintf(buffer, sizeof buffer, pattern, n, n);
            text += buffer;
            text += '\n';
        }
    return text;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TTempDir dir;
    THighlighterList highlighters;
    highlighters.LoadHighlighters(QV_BUILD_DIR, nullptr);
    const QFont font = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(10);
        return f;
    }();

    // Printing.
    const std::string source = MakeSource(10000);
    const std::string file = dir.Write("print.c", source);
    TSynEditModel model;
    model.LoadFromFile(file);
    model.SetHighlighter(highlighters.FindHighlighter(file));
    TSynEditPrint print;
    print.SynEdit = &model;
    print.Font = font;
    print.Title = file;
    print.LineNumbers = true;
    print.Highlight = true;
    FillHeaderFooter(TRichText::FromLines({"$TITLE$ $RIGHT$Page: $PAGENUM$ of $PAGECOUNT$"}, TRichFont{}),
                     print.Header);
    int pages = 0;
    auto engineRun = [&] {
        const auto start = std::chrono::steady_clock::now();
        QPdfWriter writer(QString::fromStdString(dir / "engine.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        pages = print.PageCount(writer);
        print.Print(writer);
        return Seconds(start);
    };
    auto peerRun = [&] {
        const auto start = std::chrono::steady_clock::now();
        QTextDocument document;
        document.setDefaultFont(font);
        document.setPlainText(QString::fromStdString(source));
        QPdfWriter writer(QString::fromStdString(dir / "peer.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        document.print(&writer);
        return Seconds(start);
    };
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    engineRun();
    peerRun();
    TPairedSeries series(2);
    for (int round = 0; round < pairs; ++round) {
        series.NextRound();
        for (const size_t side : RotatedOrder(2, static_cast<size_t>(round)))
            series.Add(side, side == 0 ? engineRun() : peerRun());
    }
    const double engine = series.Median(0), peer = series.Median(1), ratio = series.MedianRatio(0, 1);
    const bool printGoal = ratio <= 1.5 && engine < 3.0;
    std::printf("print 10,000 lines (%d pages), %d pairs   engine %.3f s   QTextDocument::print %.3f s   "
                "ratio %.2f   goal <= 1.5x and < 3 s: %s\n",
                pages, pairs, engine, peer, ratio, printGoal ? "met" : "MISSED");
    model.SetHighlighter(nullptr);

    // HTML export, whole processes: each reads the file and writes its page.
    const std::string big = dir.Write("export.c", MakeSource(100000));
    const double mb = static_cast<double>(std::ifstream(big, std::ios::ate).tellg()) / (1024.0 * 1024.0);
    const std::vector<std::vector<std::string>> exports{
        {QV_QVCHECK, "export", "html", big, dir / "export.html"},
        {"pygmentize", "-l", "c", "-f", "html", "-o", dir / "peer.html", big},
    };
    const bool withPeer = RunWholeProcess(exports[1]).Ok;
    if (!RunWholeProcess(exports[0]).Ok) {
        std::fprintf(stderr, "qvcheck export html failed\n");
        return 1;
    }
    TPairedSeries whole(2);
    for (int round = 0; round < pairs; ++round) {
        whole.NextRound();
        for (const size_t side : RotatedOrder(withPeer ? 2 : 1, static_cast<size_t>(round)))
            if (const TWholeProcessRun run = RunWholeProcess(exports[side]); run.Ok)
                whole.Add(side, run.Seconds);
    }
    const double exportSeconds = whole.Median(0);
    const double outMb = static_cast<double>(std::ifstream(dir / "export.html", std::ios::ate).tellg()) / 1048576.0;
    std::printf("HTML export of 100,000 lines (%.1f MB in, %.1f MB out), whole processes, %d pairs, medians\n"
                "  qvcheck export html   %.3f s   %.1f MB/s   goal >= 20 MB/s: %s\n",
                mb, outMb, pairs, exportSeconds, mb / exportSeconds, mb / exportSeconds >= 20 ? "met" : "MISSED");
    if (withPeer)
        std::printf("  pygmentize -l c -f html   %.3f s   %.1f MB/s   (the export: %.1f times its speed, median of the "
                    "pairs' ratios)\n",
                    whole.Median(1), mb / whole.Median(1), whole.MedianRatio(1, 0));
    else
        std::printf("  pygmentize is not installed: no peer figure\n");

    // The export alone, in this process: a model already loaded and highlighted, written into memory.
    TSynEditModel exportModel;
    exportModel.LoadFromFile(big);
    exportModel.SetHighlighter(highlighters.FindHighlighter(big));
    TSynExporterHTML exporter;
    exporter.Title = big;
    std::vector<double> inMemory;
    for (int run = 0; run <= pairs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::ostringstream out;
        exporter.ExportRange(exportModel, 1, exportModel.LineCount(), out);
        if (run > 0) // the first run warms up
            inMemory.push_back(Seconds(start));
    }
    exportModel.SetHighlighter(nullptr);
    std::printf("  not the goal's figure: the export alone of the loaded, highlighted model into memory, median of %d "
                "runs   %.3f s   %.1f MB/s\n",
                pairs, Median(inMemory), mb / Median(inMemory));
    return 0;
}
