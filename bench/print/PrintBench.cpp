// print_bench [PAIRS]: prints a generated 10,000-line C file to PDF through the print engine (highlight and line
// numbers on) and the same text through QTextDocument::print, alternately after a warm-up run each (medians and
// the median ratio); then exports a generated 100,000-line C file to HTML PAIRS times after a warm-up run (the
// median) and runs "pygmentize -l c -f html" over the same file once when it is installed. Prints times and goals.
#include "HighlighterList.h"
#include "PairedSeries.h"
#include "SynEditPrint.h"
#include "SynExporterHTML.h"
#include "TempDir.h"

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
        series.Add(0, engineRun());
        series.Add(1, peerRun());
    }
    const double engine = series.Median(0), peer = series.Median(1), ratio = series.MedianRatio(0, 1);
    const bool printGoal = ratio <= 1.5 && engine < 3.0;
    std::printf("print 10,000 lines (%d pages), %d pairs   engine %.3f s   QTextDocument::print %.3f s   "
                "ratio %.2f   goal <= 1.5x and < 3 s: %s\n",
                pages, pairs, engine, peer, ratio, printGoal ? "met" : "MISSED");
    model.SetHighlighter(nullptr);

    // HTML export: the median of several runs, beside one run of pygmentize (a few seconds).
    const std::string big = dir.Write("export.c", MakeSource(100000));
    TSynEditModel exportModel;
    exportModel.LoadFromFile(big);
    exportModel.SetHighlighter(highlighters.FindHighlighter(big));
    TSynExporterHTML exporter;
    exporter.Title = big;
    size_t outBytes = 0;
    std::vector<double> exports;
    for (int run = 0; run <= pairs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::ostringstream out;
        exporter.ExportRange(exportModel, 1, exportModel.LineCount(), out);
        // The first run is a warm-up, as for the printing.
        if (run > 0)
            exports.push_back(Seconds(start));
        outBytes = out.str().size();
    }
    exportModel.SetHighlighter(nullptr);
    const double exportSeconds = Median(exports);
    const double mb = static_cast<double>(std::ifstream(big, std::ios::ate).tellg()) / (1024.0 * 1024.0);
    std::printf("HTML export 100,000 lines (%.1f MB in, %.1f MB out), median of %d runs   %.3f s   %.1f MB/s   "
                "goal >= 20 MB/s: %s\n",
                mb, static_cast<double>(outBytes) / (1024.0 * 1024.0), pairs, exportSeconds, mb / exportSeconds,
                mb / exportSeconds >= 20 ? "met" : "MISSED");
    const std::string command = "pygmentize -l c -f html -o " + (dir / "peer.html") + " " + big + " 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) == 0) {
        const double seconds = Seconds(start);
        std::printf("pygmentize -l c -f html              %.3f s   %.1f MB/s   (the export: %.1f times its speed)\n",
                    seconds, mb / seconds, seconds / exportSeconds);
    } else {
        std::printf("pygmentize is not installed: no peer figure\n");
    }
    return 0;
}
