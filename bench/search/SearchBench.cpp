// search_bench [PAIRS [SOURCE_TREE [PART [EARLIER_QVCHECK [FILE]]]]]: the search figures (PART: replace, joins,
// longline, next or files, all of them by default; or instructions, which needs valgrind and runs only when asked).
// search_bench PAIRS "" joins LINES...: the joins at each count of lines given.
// Sides that compare with another program run in rounds after one warm-up run each, the side that runs first moving on
// by one each round (A B C D, B C D A ...), PAIRS rounds (default 11); each side's median and the median of the
// per-round ratios are printed with the goal's verdict.
//  - Replace All of 100,000 matches in a 1,000,000-line file of about 40 MB, as whole processes: "qvcheck replace"
//    (the file loaded into an editor's text, Replace All, the text written out), plain and with a regular
//    expression, beside sed doing the same replacement on the same file, with each one's peak memory. Goal: within
//    2x sed's time.
//    Beside them, the Replace All step alone in this process.
//  - (also PART joins) Replaces that join lines: the regular expression "\n" by a blank over 40,000 short lines,
//    Replace All forward and backward, and over 10,000 lines Yes to each forward and backward, beside the same count of
//    replacements within the lines ("x" by "z", one a line): the step alone, both alternately in one process, the
//    first one swapped each round. Goal: within 2x the time within the lines.
//  - Replace All of 40,000 matches along one line of about 200 KB, ASCII and with letters of two bytes, plain and
//    with a regular expression, beside the same text in lines of 100 characters: the step alone, in this process.
//    Goal: within 2x the short lines' time.
//  - Find in Files ("*.*", subfolders) of a fixed word as whole processes: the find_in_files driver (the real
//    search, every result line printed; it starts much sooner than qvcheck, so that less start is subtracted)
//    beside "grep -rn -F", both writing their output into a file (grep reads a file only to its first match when its
//    output is /dev/null), warm, each side's start (its run on an empty folder) subtracted. Over 1,024 generated
//    files of 128 KB with one match each, with case and without it (beside grep -i), and over SOURCE_TREE (default
//    /usr/include) copied until it passes 200 MB, with many matches. Goal: at least 0.9x grep's speed.
//  - One Find Next (plain, and regular expression in an unchanged editor) from spread carets in a 1,000,000-line
//    file, beside QTextDocument::find from the same positions. Goal: under 16 ms each.
//  - PART instructions: the instructions that "qvcheck replace" runs as a whole process (callgrind's count, the same on
//    a busy machine) beside EARLIER_QVCHECK, an earlier build's, over FILE, SQLite's amalgamation sqlite3.c (see
//    replace_memory_bench): "sqlite3" by "sqlite4" plain, as the regular expression "[s]qlite3" forward and backward,
//    every "r" by nothing, the same over the file's lines joined 2,000 at a time, and a word the file lacks. Both
//    sides must write the same text. Goal: within 1.05x the earlier build's count on every row that replaces.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "EditorSearch.h"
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

// The lines a program wrote into a file.
long LineCount(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// Find in Files of word over tree through the find_in_files driver (the real search, each result line printed)
// beside "grep -rn -F", both whole processes writing their output into a file. Each round runs both sides, the first
// one swapped each round, each on tree and then on an empty folder; a side's time is its run on tree less the median of
// its runs on the empty folder (its start and end). Prints the medians and the median of the rounds' ratios.
void CompareFindInFiles(const std::string& title, const fs::path& tree, const std::string& word, bool caseSensitive,
                        const fs::path& scratch, int pairs) {
    const fs::path empty = scratch / "empty", output = scratch / "found.txt";
    fs::create_directories(empty);
    const double mb = static_cast<double>(TreeBytes(tree)) / (1024.0 * 1024.0);
    auto command = [&](size_t side, const fs::path& folder) -> std::vector<std::string> {
        if (side == 0)
            return {QV_FIND_IN_FILES, folder.string(), word, caseSensitive ? "c" : ""};
        if (caseSensitive)
            return {"grep", "-rn", "-F", word, folder.string()};
        return {"grep", "-rn", "-F", "-i", word, folder.string()};
    };
    // grep ends with 1 when it finds nothing, as it must on the empty folder.
    auto run = [&](size_t side, const fs::path& folder) {
        const TWholeProcessRun r = RunWholeProcess(command(side, folder), output.string());
        return r.Ok || (side == 1 && folder == empty && r.ExitCode == 1) ? r.Seconds : NAN;
    };
    // The warm-up runs fill the page cache; their output is the one counted.
    long lines[2] = {};
    for (size_t side = 0; side < 2; ++side) {
        run(side, tree);
        lines[side] = LineCount(output);
    }
    std::vector<double> full[2], start[2];
    for (int round = 0; round < pairs; ++round)
        for (size_t turn = 0; turn < 2; ++turn) {
            const size_t side = (turn + static_cast<size_t>(round)) % 2;
            full[side].push_back(run(side, tree));
            start[side].push_back(run(side, empty));
        }
    TPairedSeries series(2);
    const double starts[2] = {Median(start[0]), Median(start[1])};
    for (int round = 0; round < pairs; ++round) {
        series.NextRound();
        for (size_t side = 0; side < 2; ++side)
            series.Add(side, full[side][static_cast<size_t>(round)] - starts[side]);
    }
    const double speed = series.MedianRatio(1, 0);
    // The driver's output ends with the summary.
    std::printf("find in files, %s: %.0f MB, %ld result lines beside grep's %ld, %d pairs (order swapped each "
                "round), whole processes writing their output to a file, each side's start on an empty folder "
                "subtracted\n"
                "  ours %.0f ms (start %.0f ms) = %.0f MB/s; grep -rn -F%s %.0f ms (start %.0f ms) = %.0f MB/s; %.2f "
                "of grep's speed (goal >= 0.9: %s)\n",
                title.c_str(), mb, lines[0] - 1, lines[1], pairs, series.Median(0) * 1000, starts[0] * 1000,
                mb / series.Median(0), caseSensitive ? "" : " -i", series.Median(1) * 1000, starts[1] * 1000,
                mb / series.Median(1), speed, AtLeast(speed, 0.9));
}

// 1,024 files of 128 KB in 16 folders, each holding the word once, on a line that moves through the files.
void WriteGeneratedTree(const fs::path& tree, const std::string& word) {
    for (int file = 0; file < 1024; ++file) {
        std::string text;
        for (int line = 0; text.size() < 128 * 1024; ++line) {
            if (line == (file * 2654) % 2000)
                text += "    " + word + "(value, " + std::to_string(line) + ");\n";
            text += "    total += compute(value" + std::to_string(line) + ", buffer[" + std::to_string(line % 97) +
                    "]); // step\n";
        }
        text.resize(128 * 1024 - 1);
        text += '\n';
        const fs::path folder = tree / ("part" + std::to_string(file / 64));
        fs::create_directories(folder);
        std::ofstream(folder / ("file" + std::to_string(file) + ".c"), std::ios::binary) << text;
    }
}

void FindInFilesFigures(const std::string& source, const fs::path& scratch, int pairs) {
    const fs::path generated = scratch / "generated";
    WriteGeneratedTree(generated, "needle_call");
    for (const bool caseSensitive : {true, false})
        CompareFindInFiles(std::string("1,024 files of 128 KB, one match each, ") +
                               (caseSensitive ? "case sensitive" : "without case"),
                           generated, "needle_call", caseSensitive, scratch, pairs);
    fs::remove_all(generated);
    const fs::path tree = scratch / "tree";
    fs::create_directories(tree);
    uintmax_t bytes = 0;
    for (int copy = 0; bytes < 200ull * 1024 * 1024 && copy < 8; ++copy) {
        std::error_code ec;
        fs::copy(source, tree / ("copy" + std::to_string(copy)),
                 fs::copy_options::recursive | fs::copy_options::skip_symlinks, ec);
        bytes = TreeBytes(tree);
    }
    CompareFindInFiles("copies of " + source + ", \"size_t\", case sensitive", tree, "size_t", true, scratch, pairs);
}

// Lines of about 40 bytes; every matchEvery-th ends with " // AAA".
std::string MakeFile(const fs::path& path, int lines, int matchEvery) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i)
        out << "int value" << i << " = compute(" << i % 97 << ", buffer);" << (i % matchEvery == 0 ? " // AAA" : "")
            << "\n";
    return path.string();
}

// The replace step alone: the shared settings of an accepted dialog (backward from the end of the text), the model
// loaded beforehand; each match answered "Yes", or "All" at the first.
double ReplaceStep(const std::string& file, const std::string& searchText, const std::string& replaceText, bool regex,
                   bool backward, bool yesToEach, int& replaced) {
    TSynEditModel model;
    model.LoadFromFile(file);
    TSharedSearch& shared = SharedSearch();
    shared = TSharedSearch{};
    shared.SearchText = searchText;
    shared.ReplaceText = replaceText;
    shared.Options.RegularExpressions = regex;
    shared.Options.CaseSensitive = true;
    shared.Options.Backward = backward;
    if (regex) {
        shared.AcceptedPattern = ExpandSearchPattern(shared.SearchText, true);
        shared.AcceptedCaseSensitive = true;
        CompileRegexPattern(shared.AcceptedPattern, true);
        shared.AcceptedCompile = RegexCompileCount();
    }
    TEditorSearch search(model, &model);
    search.AskReplace = [yesToEach](const std::string&, const std::string&, int, int) {
        return yesToEach ? raReplace : raReplaceAll;
    };
    search.ShowNotFound = [](const std::string&) {};
    const auto start = TClock::now();
    search.SearchAfterDialog(true);
    const double ms = MsSince(start);
    replaced = search.Replaced;
    return ms;
}

double ReplaceAllStep(const std::string& file, const std::string& searchText, const std::string& replaceText,
                      bool regex, int& replaced) {
    return ReplaceStep(file, searchText, replaceText, regex, false, false, replaced);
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
        // A B C D, B C D A, ...
        for (size_t turn = 0; turn < sides.size(); ++turn) {
            const size_t side = (turn + static_cast<size_t>(round)) % sides.size();
            series.Add(side, run(side));
        }
        steps.NextRound();
        for (int regex = 0; regex < 2; ++regex)
            steps.Add(static_cast<size_t>(regex),
                      ReplaceAllStep(file, regex ? "A+" : "AAA", "B", regex != 0, replaced[regex]));
    }
    std::printf("replace all: %.0f MB, 100,000 matches, %d rounds (A B C D, B C D A ...), whole processes\n", mb,
                pairs);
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

// Replace All of 40,000 matches along one line of 160 KB (ASCII) or 200 KB (a letter of two bytes between the
// matches), beside the same text in lines of 100 characters, plain and with a regular expression: the Replace All step
// alone, both layouts alternately in one process, the first one swapped each round.
void LongLineFigures(const fs::path& scratch, int pairs) {
    std::printf("replace all along one line: 40,000 matches, the step alone beside the same text in lines of 100 "
                "characters, %d rounds (order swapped each round)\n",
                pairs);
    for (const bool wide : {false, true}) {
        const std::string piece = wide ? "y \xc3\xa9 " : "y a ";
        std::string line;
        for (int i = 0; i < 40000; ++i)
            line += piece;
        // The same characters cut into lines of 100: four pieces of four characters make 16, so cuts fall on pieces.
        std::string lines;
        for (size_t at = 0, chars = 0; at < line.size(); at += piece.size(), chars += 4) {
            if (chars > 0 && chars % 100 == 0)
                lines += '\n';
            lines += piece;
        }
        const fs::path longFile = scratch / "long.txt", shortFile = scratch / "short.txt";
        std::ofstream(longFile, std::ios::binary) << line << '\n';
        std::ofstream(shortFile, std::ios::binary) << lines << '\n';
        for (const bool regex : {false, true}) {
            const std::string files[2] = {longFile.string(), shortFile.string()};
            int replaced[2] = {};
            for (size_t side = 0; side < 2; ++side)
                ReplaceAllStep(files[side], "y", "Y", regex, replaced[side]);
            TPairedSeries series(2);
            for (int round = 0; round < pairs; ++round) {
                series.NextRound();
                for (size_t side : RotatedOrder(2, static_cast<size_t>(round)))
                    series.Add(side, ReplaceAllStep(files[side], "y", "Y", regex, replaced[side]));
            }
            const double ratio = series.MedianRatio(0, 1);
            std::printf("  %s, %s: one line %.1f ms (%d replaced), lines of 100 %.1f ms (%d replaced); %.2f times "
                        "(goal <= 2: %s)\n",
                        wide ? "with letters of two bytes" : "ASCII", regex ? "regular expression" : "plain",
                        series.Median(0), replaced[0], series.Median(1), replaced[1], ratio, Verdict(ratio, 2));
        }
    }
}

// Replaces that join lines ("\n" by a blank) beside the same count within the lines ("x" by "z"), each step alone, both
// alternately in one process, the first one swapped each round.
void JoinFigures(const fs::path& scratch, int pairs, const std::vector<int>& lineCounts) {
    std::printf("replaces that join lines: the regular expression \\n by a blank beside \"x\" by \"z\" in the same "
                "lines, one match a line, the step alone, %d rounds (order swapped each round)\n",
                pairs);
    struct TRun {
        const char* what;
        int lines;
        bool backward, yesToEach;
    };
    std::vector<TRun> runs;
    if (lineCounts.empty()) {
        runs = {
            {"Replace All", 40000, false, false},
            {"Replace All backward", 40000, true, false},
            {"Yes to each", 10000, false, true},
            {"Yes to each backward", 10000, true, true},
        };
    } else {
        for (const int lines : lineCounts)
            runs.insert(runs.end(), {{"Replace All", lines, false, false},
                                     {"Replace All backward", lines, true, false},
                                     {"Yes to each", lines, false, true},
                                     {"Yes to each backward", lines, true, true}});
    }
    for (const auto& run : runs) {
        const fs::path path = scratch / "joins.c";
        {
            std::ofstream out(path, std::ios::binary);
            for (int i = 0; i < run.lines; ++i)
                out << "item " << i << " = x;\n";
        }
        const std::string file = path.string();
        auto step = [&](size_t side, int& replaced) {
            return side == 0 ? ReplaceStep(file, "\\n", " ", true, run.backward, run.yesToEach, replaced)
                             : ReplaceStep(file, "x", "z", true, run.backward, run.yesToEach, replaced);
        };
        int replaced[2] = {};
        for (size_t side = 0; side < 2; ++side)
            step(side, replaced[side]);
        TPairedSeries series(2);
        for (int round = 0; round < pairs; ++round) {
            series.NextRound();
            for (size_t side : RotatedOrder(2, static_cast<size_t>(round)))
                series.Add(side, step(side, replaced[side]));
        }
        const double ratio = series.MedianRatio(0, 1);
        std::printf("  %s, %d lines: joined %.1f ms (%d replaced), within the lines %.1f ms (%d replaced); %.2f times "
                    "(goal <= 2: %s)\n",
                    run.what, run.lines, series.Median(0), replaced[0], series.Median(1), replaced[1], ratio,
                    Verdict(ratio, 2));
    }
}

// A word put in single quotes for the shell.
std::string Quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The instructions of one "qvcheck replace" as a whole process under callgrind, its output written into output; -1
// when it did not run.
long long QvcheckInstructions(const std::string& qvcheck, const std::vector<std::string>& args, const fs::path& output,
                              const fs::path& log) {
    std::string command = "valgrind --tool=callgrind --callgrind-out-file=/dev/null " + Quoted(qvcheck) + " replace";
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " >" + Quoted(output.string()) + " 2>" + Quoted(log.string());
    if (std::system(command.c_str()) != 0)
        return -1;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("Collected : "); at != std::string::npos)
            return std::atoll(line.c_str() + at + 12);
    return -1;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void InstructionFigures(const fs::path& scratch, const std::string& earlier, const std::string& file) {
    if (earlier.empty() || file.empty() || !fs::exists(file)) {
        std::printf("instructions: not measured (give an earlier build's qvcheck and sqlite3.c)\n");
        return;
    }
    // The file's lines joined 2,000 at a time.
    const fs::path joined = scratch / "joined.c";
    {
        std::ifstream in(file, std::ios::binary);
        std::ofstream out(joined, std::ios::binary);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            out << line << (++count % 2000 == 0 ? "\n" : " ");
        out << "\n";
    }
    struct {
        const char* what;
        std::vector<std::string> args;
        bool replaces;
    } rows[] = {
        {"plain", {file, "sqlite3", "sqlite4", "c"}, true},
        {"regular expression", {file, "[s]qlite3", "sqlite4", "rc"}, true},
        {"regular expression, backward", {file, "[s]qlite3", "sqlite4", "rcb"}, true},
        {"\"r\" by nothing", {file, "r", "", "c"}, true},
        {"lines of 2,000 joined", {joined.string(), "sqlite3", "sqlite4", "c"}, true},
        {"nothing to replace", {file, "sqlite3_no_such_word", "x", "c"}, false},
    };
    std::printf("instructions of qvcheck replace (callgrind), %s beside %s:\n", QV_QVCHECK, earlier.c_str());
    for (const auto& row : rows) {
        long long counts[2] = {};
        std::string outputs[2];
        // Counted instructions do not depend on the order; the earlier build runs first every other row anyway.
        for (size_t side : RotatedOrder(2, static_cast<size_t>(&row - rows))) {
            const fs::path output = scratch / ("out" + std::to_string(side)), log = scratch / "callgrind.log";
            counts[side] = QvcheckInstructions(side == 0 ? QV_QVCHECK : earlier, row.args, output, log);
            outputs[side] = ReadFile(output);
        }
        const double ratio = counts[0] > 0 && counts[1] > 0 ? static_cast<double>(counts[0]) / counts[1] : NAN;
        std::printf("  %s: %.1f M beside %.1f M, %.3f times%s%s\n", row.what, counts[0] / 1e6, counts[1] / 1e6, ratio,
                    row.replaces ? (std::string(" (goal <= 1.05: ") + Verdict(ratio, 1.05) + ")").c_str() : "",
                    outputs[0] == outputs[1] ? "" : "; the texts written DIFFER");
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
    const std::string part = argc > 3 ? argv[3] : "all";
    TTempDir scratch;
    if (part == "all" || part == "replace")
        ReplaceAllFigures(scratch.path, pairs);
    if (part == "all" || part == "replace" || part == "joins") {
        // search_bench PAIRS "" joins LINES...: each count of lines in turn.
        std::vector<int> lineCounts;
        for (int i = 4; part == "joins" && i < argc; ++i)
            lineCounts.push_back(std::max(1, std::atoi(argv[i])));
        JoinFigures(scratch.path, pairs, lineCounts);
    }
    if (part == "instructions")
        InstructionFigures(scratch.path, argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "");
    if (part == "all" || part == "longline")
        LongLineFigures(scratch.path, pairs);
    if (part == "all" || part == "next")
        FindNextFigures(scratch.path);
    if (part == "all" || part == "files")
        FindInFilesFigures(argc > 2 ? argv[2] : "/usr/include", scratch.path, pairs);
    return 0;
}
