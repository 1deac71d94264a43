// search_bench [SOURCE_TREE]: prints the search figures.
//  - Find in Files ("*.*", subfolders) of a fixed word over SOURCE_TREE (default /usr/include) copied to about
//    200 MB, beside "grep -rn -F" on the same tree, both warm: MB/s of each (goal: at least half of grep's).
//  - Replace All (plain and regular expression) of 100,000 matches in a 1,000,000-line file, beside sed
//    (goal: under 1 s).
//  - One Find Next (plain, and regular expression in an unchanged editor) from spread carets in a 1,000,000-line
//    file, beside QTextDocument::find from the same positions (goal: under 16 ms each).
#include <chrono>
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
#include "RegexLibrary.h"
#include "SearchEscapes.h"
#include "TempDir.h"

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

struct TCountSink : TFindInFilesSink {
    long long lines = 0;
    void Lines(const std::vector<TFindHit>& hits) override { lines += static_cast<long long>(hits.size()); }
};

void FindInFilesFigures(const std::string& source, const fs::path& scratch) {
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
    std::atomic<bool> stop{false};
    double ours = 0;
    long long hits = 0;
    for (int run = 0; run < 2; ++run) { // the first run warms the page cache
        TCountSink sink;
        TFindInFilesRun search(request);
        const auto start = TClock::now();
        search.Execute(sink, stop);
        ours = MsSince(start);
        hits = sink.lines;
    }
    const std::string grep = "grep -rn -F size_t '" + tree.string() + "' > /dev/null";
    double theirs = 0;
    for (int run = 0; run < 2; ++run) {
        const auto start = TClock::now();
        if (std::system(grep.c_str()) < 0)
            std::printf("grep could not run\n");
        theirs = MsSince(start);
    }
    std::printf("find in files: %.0f MB, %lld lines, %.0f ms = %.0f MB/s; grep -rn -F %.0f ms = %.0f MB/s; ratio %.2f "
                "(goal >= 0.5)\n",
                mb, hits, ours, mb / (ours / 1000), theirs, mb / (theirs / 1000), theirs / ours);
}

std::string MakeFile(const fs::path& path, int lines, int matchEvery) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i)
        out << "int value" << i << " = compute(" << i % 97 << ");" << (i % matchEvery == 0 ? " // AAA" : "") << "\n";
    return path.string();
}

void ReplaceAllFigures(const fs::path& scratch) {
    const std::string file = MakeFile(scratch / "replace.c", 1000000, 10);
    for (bool regex : {false, true}) {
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
        bool fromCaret = true, stale = true;
        TEditorSearch search(model, &model, fromCaret, stale);
        search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
        search.ShowNotFound = [](const std::string&) {};
        const auto start = TClock::now();
        search.SearchAfterDialog(true);
        std::printf("replace all (%s): %d replaced in %.0f ms (goal < 1000)\n", regex ? "regex" : "plain",
                    search.Replaced, MsSince(start));
    }
    const std::string sed = "sed 's/AAA/B/g' '" + file + "' > /dev/null";
    const auto start = TClock::now();
    if (std::system(sed.c_str()) < 0)
        std::printf("sed could not run\n");
    std::printf("sed 's/A/B/g': %.0f ms\n", MsSince(start));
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
        bool fromCaret = true, stale = true;
        TEditorSearch search(model, &model, fromCaret, stale);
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
        std::printf("find next (%s): worst %.2f ms (goal < 16); QTextDocument::find worst %.2f ms\n",
                    regex ? "regex" : "plain", worst, worstQt);
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    SetRegexLibraryFile(QV_RXMATCH);
    if (!LoadRegexLibrary("/nowhere")) {
        std::fprintf(stderr, "rxmatch.so could not be loaded\n");
        return 1;
    }
    TTempDir scratch;
    ReplaceAllFigures(scratch.path);
    FindNextFigures(scratch.path);
    FindInFilesFigures(argc > 1 ? argv[1] : "/usr/include", scratch.path);
    return 0;
}
