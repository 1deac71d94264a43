// codeintel_bench [tree|project|functions|all] [FILES]: code intelligence with the real parser library, offscreen.
//   tree: a generated 10,000-line C++ file; from the end of its parse to its symbol tree painted, the first build
//         and a rebuild (the same text merged into the tree it made). Goal: each <= 100 ms. Beside it, Universal
//         Ctags' time for the file (a whole process).
//   project: a generated 1,000-file project queued as a project is, parsed on the parser thread while the main
//         thread rebuilds an open editor's tree every 100 ms and its highlighting asks the parser for a word
//         every millisecond; printed: the main thread's longest stall (the largest gap of a 1 ms timer; goal
//         < 16 ms) and files per second, beside "ctags -R --output-format=json" on the same folder.
//   functions: a generated project of FILES files (10,000 by default) in the Functions view as `qvcheck functions`
//         takes it: parsed as a project is, its tree loaded and expanded, Go to Implementation asked for every node.
//         Printed: the whole (goal < 5 s) beside ctags -R on the folder; the main thread's time for one
//         Go to Implementation, each node's timed once as the user asks it (a common name's first look-up among
//         them), median and slowest, and of the commonest name right after an editor parse (goal < 1 ms each); and
//         its time for the view's refresh after an editor parse.
#include "CodeIntel.h"
#include "CodeIntelTestHost.h"
#include "EditorForm.h"
#include "FuncViewModel.h"
#include "Project.h"
#include "SymbolPanel.h"
#include "TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// How often the machine has taken the processor from this thread for another.
long InvoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

std::string Block(int n) {
    const std::string s = std::to_string(n);
    return "#define LIMIT_" + s + " 42\nnamespace ns_" + s + " {\nstruct Point_" + s +
           " {\n    int x, y;\n    double Length() const;\n};\nclass Shape_" + s + " : public Point_" + s +
           " {\npublic:\n    int Area(int scale) const;\nprivate:\n    int items;\n};\nint Shape_" + s +
           "::Area(int scale) const {\n    int total = 0;\n    for (int k = 0; k < scale; ++k)\n        total += x * "
           "k;\n"
           "    return total;\n}\n} // namespace ns_" +
           s + "\nstatic int helper_" + s + "(int n) { return n + 1; }\n\n";
}

// Whole blocks until the text has at least the given number of lines.
std::string Generate(int lines) {
    std::string text;
    for (int i = 0; std::count(text.begin(), text.end(), '\n') < lines; ++i)
        text += Block(i);
    return text;
}

double CtagsMs(const std::string& args) {
    const auto start = TClock::now();
    const int status = std::system(("ctags " + args + " > /dev/null 2>&1").c_str());
    const double ms = Ms(TClock::now() - start);
    return status == 0 ? ms : -1;
}

void Pump() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

int TreeBench(TTempDir& dir) {
    TCodeIntelTestHost host;
    host.options.SymbolType = 0x7FFFFF; // every symbol shown: the largest tree
    TCodeIntel intel(host, QV_SYMPARSE_LIB);
    host.queue = &intel;
    intel.HighlighterFound();
    const std::string file = dir / "large.cpp";
    std::ofstream(file) << Generate(10000);
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    editor->SetCppSource(1);
    editor->SetFileName(file);
    editor->resize(900, 700);
    editor->show();
    TSymbolPanel* panel = intel.PanelOf(editor);
    editor->LoadFile(file);
    host.active = editor;
    intel.WaitUntilIdle(); // the parse, its hand-off and the posted rebuild
    Pump();
    auto paintedIn = [&] {
        const auto start = TClock::now();
        Pump();
        panel->SymbolTree->viewport()->repaint();
        return Ms(TClock::now() - start);
    };
    // The first build: the same hand-off into an empty tree.
    panel->ClearTreeOnRebuild = true;
    panel->SetParseHandle(panel->State.ParseHandle);
    const double first = paintedIn();
    const int nodes = static_cast<int>(panel->Tree.DisplayOrder().size());
    double rebuild = 0;
    constexpr int rounds = 5;
    for (int i = 0; i < rounds; ++i) {
        panel->SetParseHandle(panel->State.ParseHandle);
        rebuild += paintedIn();
    }
    rebuild /= rounds;
    std::printf("tree: %d lines, %d nodes: first build %.1f ms, rebuild %.1f ms (goal <= 100 ms each); "
                "ctags %.1f ms\n",
                editor->SynEditor->LineCount(), nodes, first, rebuild,
                CtagsMs("--output-format=json --fields=+n -f - " + file));
    host.queue = nullptr;
    delete editor;
    return first <= 100 && rebuild <= 100 ? 0 : 1;
}

int ProjectBench(TTempDir& dir) {
    const std::string folder = dir / "project";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < 1000; ++i) {
        files.push_back(folder + "/unit" + std::to_string(i) + ".cpp");
        std::ofstream(files.back()) << Block(i) << Block(i + 100000);
    }
    TCodeIntelTestHost host;
    TCodeIntel intel(host, QV_SYMPARSE_LIB);
    host.queue = &intel;
    intel.HighlighterFound();
    const std::string open = dir / "open.cpp";
    std::ofstream(open) << Generate(2000);
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    editor->SetCppSource(1);
    editor->SetFileName(open);
    editor->resize(900, 700);
    editor->show();
    editor->LoadFile(open);
    host.active = editor;
    intel.WaitUntilIdle();
    Pump();
    TSymbolPanel* panel = intel.PanelOf(editor);
    intel.SetPaintedHandle(panel->State.ParseHandle);

    double longest = 0;
    QElapsedTimer sinceLast;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = static_cast<double>(sinceLast.nsecsElapsed()) / 1e6;
        sinceLast.restart();
        longest = std::max(longest, gap);
        // The highlighting of the open editor asks for a word; every 100 ms its tree is rebuilt and painted.
        TCodeIntel::FindSymbolCallback(5 + ticks % 20, 5, 6);
        if (++ticks % 100 == 0) {
            panel->RebuildSymbolTree();
            panel->SymbolTree->viewport()->repaint();
        }
    });
    const auto start = TClock::now();
    for (const std::string& f : files)
        intel.Queue(nullptr, f, false);
    sinceLast.start();
    tick.start();
    while (!intel.IsParserIdle())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = Ms(TClock::now() - start) / 1000;
    tick.stop();
    const double ctags = CtagsMs("-R --output-format=json -f - " + folder);
    std::printf("project: 1000 files in %.2f s (%.0f files/s); main thread's longest stall %.1f ms (goal < 16 ms); "
                "ctags -R %.0f ms (%.0f files/s)\n",
                seconds, 1000 / seconds, longest, ctags, ctags > 0 ? 1000 / (ctags / 1000) : 0.0);
    host.queue = nullptr;
    delete editor;
    return longest < 16 ? 0 : 1;
}

struct TTimes {
    std::vector<double> ms;
    double Median() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double Slowest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

int FunctionsBench(TTempDir& dir, int count) {
    const std::string folder = dir / "functions";
    std::filesystem::create_directories(folder);
    std::ofstream projectFile(folder + "/p.qvp");
    projectFile << "<Project version=\"2.0\">\n<Name>p</Name>\n<Type>CUI</Type>\n<Folder name=\"Source Files\">\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "unit" + std::to_string(i) + ".cpp";
        std::ofstream(folder + "/" + name) << Block(i);
        projectFile << "\t<File>" << name << "</File>\n";
    }
    projectFile << "</Folder>\n</Project>\n";
    projectFile.close();
    TProject project("", folder + "/p.qvp", "2.0", false);
    project.Discard();
    TProject* previous = CurrentProject;
    CurrentProject = &project;
    // What the Functions view hands to its model: the project's stamp, its file list read only when needed.
    const TProjectFiles files{project.GetChangeStamp(), [&project] {
                                  std::vector<std::string> list;
                                  project.GetFileList({}, list);
                                  return list;
                              }};

    TCodeIntelTestHost host;
    TCodeIntel intel(host, QV_SYMPARSE_LIB);
    const auto start = TClock::now();
    intel.EnsureParserLoaded();
    intel.ParseProject();
    intel.WaitUntilIdle();
    const double parsed = Ms(TClock::now() - start);
    TSourceParser& parser = intel.Parser();
    TFuncViewModel view;
    view.ResetTree(project.GetName(), "Macros and Constants", "Globals");
    const auto loadStart = TClock::now();
    const bool loaded = view.LoadProjectEntries(parser, files);
    const double load = Ms(TClock::now() - loadStart);
    for (TFuncNode* n : view.TreeOrder())
        view.NodeExpanded(*n);
    // Each node's look-up is timed once, as the user asks it: a common name's first look-up counts with the rest.
    // Those during which the machine gave the processor to another program are counted apart as well, to tell a
    // busy machine's pauses from the look-ups' own time.
    TTimes lookups, uninterrupted;
    size_t found = 0;
    const TFuncNode* slowestNode = nullptr;
    double slowestMs = 0;
    for (TFuncNode* n : view.TreeOrder()) {
        const long switchesBefore = InvoluntarySwitches();
        const auto at = TClock::now();
        found += view.FindImplementation(parser, files, *n, {}).empty() ? 0 : 1;
        lookups.ms.push_back(Ms(TClock::now() - at));
        if (InvoluntarySwitches() == switchesBefore)
            uninterrupted.ms.push_back(lookups.ms.back());
        if (!slowestNode || lookups.ms.back() > slowestMs) {
            slowestNode = n;
            slowestMs = lookups.ms.back();
        }
    }
    const double whole = Ms(TClock::now() - start);
    const std::string slowestName = slowestNode ? slowestNode->Text : std::string();
    const std::vector<TFuncNode*> nodes = view.TreeOrder();
    // After an editor parse (the parse itself runs on the parser thread): the file's part of the tree, and the
    // first Go to Implementation of the project's commonest name, whose entries the parser then walks anew.
    std::map<std::string, int> counts;
    for (const TFuncNode* n : nodes)
        ++counts[n->Text];
    const std::string common =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    TTimes refreshes, afterParse;
    std::vector<std::string> list = files.List();
    for (size_t i = 0; i < list.size(); i += std::max<size_t>(1, list.size() / 50)) {
        const int option = parser.NewOption();
        const int handle = parser.Parse(list[i].c_str(), option, 1);
        parser.DeleteOption(option);
        auto at = TClock::now();
        view.RefreshFile(parser, files, list[i], handle);
        refreshes.ms.push_back(Ms(TClock::now() - at));
        const std::vector<TFuncNode*> now = view.TreeOrder();
        const auto node = std::find_if(now.begin(), now.end(), [&](auto* n) { return n->Text == common; });
        at = TClock::now();
        view.FindImplementation(parser, files, **node, {});
        afterParse.ms.push_back(Ms(TClock::now() - at));
    }
    view.ProjectOption.Release(parser);
    CurrentProject = previous;
    const double ctags = CtagsMs("-R --output-format=json -f - " + folder);
    const double slowest = lookups.Slowest(), refresh = refreshes.Median();
    const bool met = loaded && whole < 5000 && slowest < 1 && afterParse.Slowest() < 1;
    std::printf("functions: %d files, %zu nodes (%zu found) in %.2f s (goal < 5 s): parse %.2f s, the tree loaded "
                "%.0f ms; ctags -R %.2f s\n"
                "  Go to Implementation of every node, each timed once: median %.3f ms, slowest %.3f ms (\"%s\"); "
                "\"%s\" (%d nodes) right after a parse: median %.3f ms, slowest %.3f ms (goal < 1 ms, each): %s\n"
                "  the machine took the processor away during %zu look-ups; the slowest of the others %.3f ms\n"
                "  refresh after a parse %.2f ms, slowest %.2f ms\n",
                count, nodes.size(), found, whole / 1000, parsed / 1000, load, ctags / 1000, lookups.Median(), slowest,
                slowestName.c_str(), common.c_str(), counts[common], afterParse.Median(), afterParse.Slowest(),
                met ? "met" : "MISSED", lookups.ms.size() - uninterrupted.ms.size(), uninterrupted.Slowest(), refresh,
                refreshes.Slowest());
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "all";
    TTempDir dir;
    int status = 0;
    if (mode == "tree" || mode == "all")
        status |= TreeBench(dir);
    if (mode == "project" || mode == "all")
        status |= ProjectBench(dir);
    if (mode == "functions" || mode == "all")
        status |= FunctionsBench(dir, argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000);
    return status;
}
