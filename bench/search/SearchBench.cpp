// search_bench [PAIRS [SOURCE_TREE]]: the search figures. Sides that compare with another program run alternately
// (A B A B ...) after one warm-up run each, PAIRS rounds (default 11); each side's median and the median of the
// per-round ratios are printed with the goal's verdict.
//  - Replace All of 100,000 matches in a 1,000,000-line file of about 40 MB, as whole processes: "qvcheck replace"
//    (the file loaded into an editor's text, Replace All, the text written out), plain and with a regular
//    expression, beside sed doing the same replacement on the same file, with each one's peak memory. Goal: within
//    2x sed's time.
//    Beside them, the Replace All step alone in this process.
//  - Find in Files ("*.*", subfolders) of a fixed word over SOURCE_TREE (default /usr/include) copied to about
//    200 MB, beside "grep -rn -F" on the same tree, both warm. Goal: at least 0.9x grep's speed.
//  - One Find Next (plain, and regular expression in an unchanged editor) from spread carets in a 1,000,000-line
//    file, beside QTextDocument::find from the same positions. Goal: under 16 ms each.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "EditorSearch.h"
#include "FindInFilesRun.h"
#include "PairedSeries.h"
#include "RegexLibrary.h"
#include "SearchEscapes.h"
#include "TempDir.h"
#include "WholeProcess.h"

namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

uintmax_t TreeBytes(const fs::path& root) {
    uintmax_t total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            total += it->file_size(ec);
    return total;
}

const char* AtLeast(double ratio, double goal) {
    return std::isnan(ratio) ? "not measured" : ratio >= goal ? "met" : "MISSED";
}

struct TCountSink : TFindInFilesSink {
    long long lines = 0;
    void Lines(const std::vector<TFindHit>& hits) override { lines += static_cast<long long>(hits.size()); }
};

void FindInFilesFigures(const std::string& source, const fs::path& scratch, int pairs) {
    const fs::path tree = scratch / "tree";
    fs::create_directories(tree);
    uintmax_t bytes = 0;
    for (int copy = 0; bytes < 200ull * 1024 * 1024 && copy < 8; ++copy) {
        std::error_code ec;
        fs::copy(source, tree / ("copy" + std::to_string(copy)),
                 fs::copy_options::recursive | fs::copy_options::skip_symlinks, ec);
        bytes = TreeBytes(tree);
    }
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    TFindInFilesRequest request;
    request.SearchText = "size_t";
    request.FileTypes = "*.*";
    request.Scope = 2;
    request.Folder = tree.string();
    request.SubFolders = true;
    request.CaseSensitive = true;
    const std::atomic<bool> stop{false};
    long long hits = 0;
    auto ours = [&] {
        TCountSink sink;
        TFindInFilesRun search(request);
        const auto start = TClock::now();
        search.Execute(sink, stop);
        hits = sink.lines;
        return MsSince(start) / 1000;
    };
    const std::vector<std::string> grep = {"grep", "-rn", "-F", "size_t", tree.string()};
    // grep exits with 1 when it finds nothing, which this tree rules out.
    auto theirs = [&] {
        const TWholeProcessRun run = RunWholeProcess(grep);
        return run.Ok ? run.Seconds : NAN;
    };
    ours(); // the warm-up runs fill the page cache
    theirs();
    TPairedSeries series(2);
    for (int round = 0; round < pairs; ++round) {
        series.NextRound();
        series.Add(0, ours());
        series.Add(1, theirs());
    }
    const double speed = series.MedianRatio(1, 0);
    std::printf("find in files: %.0f MB, %lld lines, %d pairs\n"
                "  ours %.0f ms = %.0f MB/s; grep -rn -F %.0f ms = %.0f MB/s; %.2f of grep's speed (goal >= 0.9: "
                "%s)\n",
                mb, hits, pairs, series.Median(0) * 1000, mb / series.Median(0), series.Median(1) * 1000,
                mb / series.Median(1), speed, AtLeast(speed, 0.9));
}

// Lines of about 40 bytes; every matchEvery-th ends with " // AAA".
std::string MakeFile(const fs::path& path, int lines, int matchEvery) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i)
        out << "int value" << i << " = compute(" << i % 97 << ", buffer);" << (i % matchEvery == 0 ? " // AAA" : "")
            << "\n";
    return path.string();
}

// The Replace All step alone: the shared settings of an accepted dialog, the model loaded beforehand.
double ReplaceAllStep(const std::string& file, bool regex, int& replaced) {
    TSynEditModel model;
    model.LoadFromFile(file);
    TSharedSearch& shared = SharedSearch();
    shared = TSharedSearch{};
    shared.SearchText = regex ? "A+" : "AAA";
    shared.ReplaceText = "B";
    shared.Options.RegularExpressions = regex;
    shared.Options.CaseSensitive = true;
    if (regex) {
        shared.AcceptedPattern = ExpandSearchPattern(shared.SearchText, true);
        shared.AcceptedCaseSensitive = true;
        CompileRegexPattern(shared.AcceptedPattern, true);
        shared.AcceptedCompile = RegexCompileCount();
    }
    TEditorSearch search(model, &model);
    search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
    search.ShowNotFound = [](const std::string&) {};
    const auto start = TClock::now();
    search.SearchAfterDialog(true);
    const double ms = MsSince(start);
    replaced = search.Replaced;
    return ms;
}

void ReplaceAllFigures(const fs::path& scratch, int pairs) {
    const std::string file = MakeFile(scratch / "replace.c", 1000000, 10);
    const double mb = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    // Ours and sed's, plain and regular expression.
    const std::vector<std::vector<std::string>> sides = {
        {QV_QVCHECK, "replace", file, "AAA", "B", "c"},
        {QV_QVCHECK, "replace", file, "A+", "B", "rc"},
        {"sed", "s/AAA/B/g", file},
        {"sed", "-E", "s/A+/B/g", file},
    };
    std::vector<long> peaks(sides.size());
    auto run = [&](size_t side) {
        const TWholeProcessRun r = RunWholeProcess(sides[side]);
        peaks[side] = std::max(peaks[side], r.PeakKiB);
        return r.Ok ? r.Seconds : NAN;
    };
    for (size_t side = 0; side < sides.size(); ++side)
        run(side);
    TPairedSeries series(sides.size());
    TPairedSeries steps(2);
    int replaced[2] = {};
    for (int round = 0; round < pairs; ++round) {
        series.NextRound();
        for (size_t side = 0; side < sides.size(); ++side)
            series.Add(side, run(side));
        steps.NextRound();
        for (int regex = 0; regex < 2; ++regex)
            steps.Add(static_cast<size_t>(regex), ReplaceAllStep(file, regex != 0, replaced[regex]));
    }
    std::printf("replace all: %.0f MB, 100,000 matches, %d pairs, whole processes\n", mb, pairs);
    for (int regex = 0; regex < 2; ++regex) {
        const size_t side = static_cast<size_t>(regex), sed = side + 2;
        const double ratio = series.MedianRatio(side, sed);
        std::printf("  %s: qvcheck replace %.0f ms, peak %.0f MiB; sed %.0f ms, peak %.0f MiB; %.2f times sed's time "
                    "(goal <= 2: %s); the Replace All step alone %.0f ms (%d replaced)\n",
                    regex ? "regular expression" : "plain", series.Median(side) * 1000,
                    static_cast<double>(peaks[side]) / 1024, series.Median(sed) * 1000,
                    static_cast<double>(peaks[sed]) / 1024, ratio, Verdict(ratio, 2), steps.Median(side),
                    replaced[regex]);
    }
}

void FindNextFigures(const fs::path& scratch) {
    const std::string file = MakeFile(scratch / "find.c", 1000000, 100000);
    TSynEditModel model;
    model.LoadFromFile(file);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QTextDocument document(QString::fromStdString(bytes));
    for (bool regex : {false, true}) {
        TSharedSearch& shared = SharedSearch();
        shared = TSharedSearch{};
        shared.SearchText = "AAA";
        shared.Options.RegularExpressions = regex;
        shared.Options.CaseSensitive = true;
        if (regex) {
            shared.AcceptedPattern = "AAA";
            shared.AcceptedCaseSensitive = true;
            CompileRegexPattern("AAA", true);
            shared.AcceptedCompile = RegexCompileCount();
        }
        TEditorSearch search(model, &model);
        search.ShowNotFound = [](const std::string&) {};
        // The editor is matched once; the steps measured below ask only for positions.
        model.SetCaretXY({1, 1});
        search.FindNext(false);
        double worst = 0, worstQt = 0;
        for (int line = 2; line < 1000000; line += 100000) {
            model.SetCaretXY({1, line});
            auto start = TClock::now();
            search.FindNext(false);
            worst = std::max(worst, MsSince(start));
            QTextCursor from(document.findBlockByNumber(line - 1));
            start = TClock::now();
            document.find("AAA", from, QTextDocument::FindCaseSensitively);
            worstQt = std::max(worstQt, MsSince(start));
        }
        std::printf("find next (%s): worst %.2f ms (goal < 16: %s); QTextDocument::find worst %.2f ms\n",
                    regex ? "regex" : "plain", worst, worst < 16 ? "met" : "MISSED", worstQt);
    }
}

} // namespace

int main(int argc, char** argv) {
    // QTextDocument needs an application, not a display.
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    SetRegexLibraryFile(QV_RXMATCH);
    if (!LoadRegexLibrary("/nowhere")) {
        std::fprintf(stderr, "rxmatch.so could not be loaded\n");
        return 1;
    }
    TTempDir scratch;
    ReplaceAllFigures(scratch.path, pairs);
    FindNextFigures(scratch.path);
    FindInFilesFigures(argc > 2 ? argv[2] : "/usr/include", scratch.path, pairs);
    return 0;
}
