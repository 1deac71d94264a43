// symparse_variants: how parser libraries read half-typed code, measured on real trees. Each tree's functions are
// sampled at random (the same ones for every library); each sampled function gives three variants of its file, one
// line added to the complete text:
//   body    "if (x) {" before a statement of the function, at that statement's indentation, never closed;
//   col1    the same line at column 1;
//   head    "int typing(int v) {" after the function, at its head's indentation, never closed.
// A variant is right when its symbol tree, the added line taken out, equals the complete text's outside the
// function typed in: every entry whose name stands outside that function (for head, every entry but those on the
// added line) with its depth, name, kind, text, place and range; the function itself by all of those but the end of
// its range. Anything else is wrong.
//   symparse_variants [--sites N] [--seed S] [--last] [--explain] LIBRARY... -- TREE...
// TREE is LABEL=PATH, PATH a file or a folder (its C and C++ sources and headers, recursively). N functions are
// sampled per tree (default 100); every library parses the same variants, each library in a process of its own.
// Printed: per tree and library the variants right and wrong, then, for each other library, the variants right
// with it and wrong with the first one (the first ones of them by place), and the files whose complete texts' trees
// differ between the first library and another. --last samples only functions that are the last of their
// namespace, class or extern block, where a block left open takes the scope's brace. --explain prints each wrong
// variant's first differences.
#include "DynamicLibrary.h"
#include "TempDir.h"
#include "TextFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int FunctionKind = 19; // a function with a body
constexpr int MethodKind = 36;   // a member function with a body
constexpr size_t ShownRegressions = 20;
const char* const Kinds[] = {"body", "col1", "head"};

struct TLibrary {
    TDynamicLibrary module;
    int stop = 0;
    void (*init)(int*, intptr_t) = nullptr;
    void (*destroy)() = nullptr;
    int (*parse)(const char*, int, int) = nullptr;
    int (*newOption)() = nullptr;
    void (*deleteOption)(int) = nullptr;
    void (*setOption)(int, int, int) = nullptr;
    const char* (*entries)(int, int) = nullptr;
    const char* (*lineColumn)(int, int*, int*, int) = nullptr;
    int (*displayType)(int) = nullptr;
    void (*scope)(int, int, int*, int*, int*, int*) = nullptr;
    const char* (*entryText)(int, int) = nullptr;

    bool Open(const std::string& path) {
        if (!module.Load(path)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), module.Error().c_str());
            return false;
        }
        init = module.Function<decltype(init)>("InitSymParseDll");
        destroy = module.Function<decltype(destroy)>("DestroySymParseDll");
        parse = module.Function<decltype(parse)>("Parse");
        newOption = module.Function<decltype(newOption)>("NewOption");
        deleteOption = module.Function<decltype(deleteOption)>("DeleteOption");
        setOption = module.Function<decltype(setOption)>("SetOption");
        entries = module.Function<decltype(entries)>("GetSerializedEntries");
        lineColumn = module.Function<decltype(lineColumn)>("GetLineColumn");
        displayType = module.Function<decltype(displayType)>("GetDisplayType");
        scope = module.Function<decltype(scope)>("GetEntryScope");
        entryText = module.Function<decltype(entryText)>("GetEntryText");
        if (!(init && destroy && parse && newOption && deleteOption && setOption && entries && lineColumn &&
              displayType && scope && entryText)) {
            std::fprintf(stderr, "%s lacks an export\n", path.c_str());
            return false;
        }
        init(&stop, 0);
        return true;
    }
    ~TLibrary() {
        if (destroy)
            destroy();
    }
};

// One entry of a symbol tree.
struct TEntry {
    int depth = 0, kind = 0;
    std::string name, text;
    int line = 0, column = 0, startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
};

// The tree of the file at path (no #include files followed).
std::vector<TEntry> Tree(TLibrary& lib, const std::string& path) {
    std::vector<TEntry> tree;
    const int option = lib.newOption();
    lib.setOption(option, 0, 0); // no include files
    lib.setOption(option, 1, 1); // the file itself, never a snapshot
    const int handle = lib.parse(path.c_str(), option, 1);
    lib.deleteOption(option);
    const char* text = handle > 0 ? lib.entries(handle, 0) : nullptr;
    std::istringstream lines(text ? text : "");
    for (std::string line; std::getline(lines, line);) {
        const size_t dollar = line.find('$'), grave = line.find('`');
        if (dollar == std::string::npos || grave == std::string::npos)
            continue;
        TEntry e;
        const size_t start = line.find_first_not_of('\t');
        e.depth = static_cast<int>(start);
        e.name = line.substr(start, dollar - start);
        const int entry = std::atoi(line.c_str() + dollar + 1);
        e.kind = lib.displayType(entry);
        lib.lineColumn(entry, &e.line, &e.column, 0);
        lib.scope(0, entry, &e.startLine, &e.startColumn, &e.endLine, &e.endColumn);
        const char* t = lib.entryText(entry, 0);
        e.text = t ? t : "";
        tree.push_back(std::move(e));
    }
    return tree;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// What each line holds outside comments and literals: its first and last code characters (0: none) and whether it
// is a preprocessor line (continued lines too).
struct TLineCode {
    char first = 0, last = 0;
    bool directive = false;
    std::string firstWord;
};

std::vector<TLineCode> LineCodes(const std::vector<std::string>& lines) {
    std::vector<TLineCode> codes(lines.size());
    bool comment = false, continued = false;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& s = lines[l];
        TLineCode& c = codes[l];
        c.directive = continued;
        char quote = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const char ch = s[i];
            if (comment) {
                if (ch == '*' && i + 1 < s.size() && s[i + 1] == '/') {
                    comment = false;
                    ++i;
                }
                continue;
            }
            if (quote) {
                if (ch == '\\')
                    ++i;
                else if (ch == quote)
                    quote = 0;
                c.last = ch;
                continue;
            }
            if (ch == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                comment = true;
                ++i;
                continue;
            }
            if (ch == '/' && i + 1 < s.size() && s[i + 1] == '/')
                break;
            if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')
                continue;
            if (ch == '"' || ch == '\'')
                quote = ch;
            if (!c.first) {
                c.first = ch;
                c.directive = c.directive || ch == '#';
                size_t w = i;
                while (w < s.size() && (std::isalnum(static_cast<unsigned char>(s[w])) || s[w] == '_'))
                    ++w;
                c.firstWord = s.substr(i, w - i);
            }
            c.last = ch;
        }
        continued = c.directive && c.last == '\\';
    }
    return codes;
}

std::string IndentOf(const std::string& line) {
    return line.substr(0, line.find_first_not_of(" \t"));
}

// One variant: the line inserted before line `at` (1-based; lines.size() + 1 appends), the function typed in
// (its range in the complete text; none for head).
struct TSite {
    size_t file = 0;
    int kind = 0;
    int at = 0;
    std::string inserted;
    int functionStart = 0, functionEnd = 0; // the lines of its range
    int nameLine = 0, nameColumn = 0;
};

bool StatementStart(const std::vector<TLineCode>& codes, size_t l, size_t bodyFrom) {
    const TLineCode& c = codes[l];
    if (c.directive || !(std::isalpha(static_cast<unsigned char>(c.first)) || c.first == '_'))
        return false;
    for (const char* w : {"else", "case", "default", "public", "private", "protected", "catch", "while"})
        if (c.firstWord == w)
            return false;
    for (size_t p = l; p-- > bodyFrom;) {
        if (codes[p].directive || !codes[p].first)
            continue;
        return codes[p].last == ';' || codes[p].last == '{' || codes[p].last == '}';
    }
    return false;
}

// The sites of one tree: n functions at random, each with its three variants where the text allows them.
bool IsBody(const TEntry& e) {
    return e.kind == FunctionKind || e.kind == MethodKind;
}

// Whether the function at f of the tree is the last one in a namespace, class or extern block: no function of its
// depth follows it before that scope's end.
bool LastInScope(const std::vector<TEntry>& tree, size_t f) {
    const TEntry& fn = tree[f];
    size_t p = f;
    while (p-- > 0 && tree[p].depth >= fn.depth) {
    }
    if (p == SIZE_MAX)
        return false; // at file scope
    for (size_t k = f + 1; k < tree.size() && tree[k].depth >= fn.depth; ++k)
        if (tree[k].depth == fn.depth && IsBody(tree[k]) && tree[k].startLine > fn.endLine &&
            tree[k].startLine <= tree[p].endLine)
            return false;
    return true;
}

std::vector<TSite> Sample(TLibrary& lib, const std::vector<std::string>& files, size_t firstFile, size_t n,
                          bool lastOnly, std::mt19937& random) {
    struct TFunction {
        size_t file;
        TEntry entry;
    };
    std::vector<TFunction> functions;
    for (size_t f = 0; f < files.size(); ++f) {
        const std::vector<TEntry> tree = Tree(lib, files[f]);
        for (size_t e = 0; e < tree.size(); ++e)
            if (IsBody(tree[e]) && tree[e].endLine > tree[e].startLine + 1 && (!lastOnly || LastInScope(tree, e)))
                functions.push_back({f, tree[e]});
    }
    std::shuffle(functions.begin(), functions.end(), random);
    std::vector<TSite> sites;
    std::map<size_t, std::vector<std::string>> texts;
    size_t taken = 0;
    for (const TFunction& fn : functions) {
        if (taken == n)
            break;
        std::vector<std::string>& lines = texts[fn.file];
        if (lines.empty()) {
            std::string text;
            if (ReadFileBytes(files[fn.file], text) != TFileReadResult::Ok)
                continue;
            lines = SplitLines(text);
        }
        const std::vector<TLineCode> codes = LineCodes(lines);
        const size_t from = static_cast<size_t>(fn.entry.startLine) - 1, to = static_cast<size_t>(fn.entry.endLine) - 1;
        if (to >= lines.size())
            continue;
        std::vector<size_t> statements;
        for (size_t l = from + 1; l < to; ++l)
            if (StatementStart(codes, l, from))
                statements.push_back(l);
        const bool closed = codes[to].first == '}' && (codes[to].last == '}' || codes[to].last == ';');
        if (statements.empty() || !closed)
            continue;
        ++taken;
        const size_t l = statements[random() % statements.size()];
        TSite site{firstFile + fn.file,     0,
                   static_cast<int>(l) + 1, IndentOf(lines[l]) + "if (x) {\n",
                   fn.entry.startLine,      fn.entry.endLine,
                   fn.entry.line,           fn.entry.column};
        sites.push_back(site);
        site.kind = 1;
        site.inserted = "if (x) {\n";
        sites.push_back(site);
        site.kind = 2;
        site.at = static_cast<int>(to) + 2;
        site.inserted = IndentOf(lines[from]) + "int typing(int v) {\n";
        site.functionStart = site.functionEnd = site.nameLine = site.nameColumn = 0;
        sites.push_back(site);
    }
    return sites;
}

// A tree entry as compared: the inserted line taken out of its lines; its range left out when cut is set.
std::string Key(const TEntry& e, int at, bool cut) {
    auto line = [at](int l) { return l > at ? l - 1 : l == at ? -1 : l; };
    std::ostringstream s;
    s << e.depth << ' ' << e.name << ' ' << e.kind << ' ' << line(e.line) << ':' << e.column << ' ' << e.text;
    if (!cut)
        s << ' ' << line(e.startLine) << ':' << e.startColumn << '-' << line(e.endLine) << ':' << e.endColumn;
    return s.str();
}

bool IsFunction(const TEntry& e, const TSite& site) {
    return site.functionStart && e.line == site.nameLine && e.column == site.nameColumn;
}
bool Inside(const TEntry& e, const TSite& site) {
    return site.functionStart && e.line >= site.functionStart && e.line <= site.functionEnd && !IsFunction(e, site);
}

std::vector<std::string> Keys(const std::vector<TEntry>& tree, const TSite& site, bool variant) {
    std::vector<std::string> keys;
    TSite mapped = site;
    if (variant && site.functionStart) { // the function's lines in the variant
        mapped.functionStart += site.functionStart >= site.at;
        mapped.nameLine += site.nameLine >= site.at;
        mapped.functionEnd += 1;
    }
    for (const TEntry& e : tree) {
        if (variant && e.line == site.at)
            continue;
        if (Inside(e, mapped))
            continue;
        keys.push_back(Key(e, variant ? site.at : INT32_MAX, IsFunction(e, mapped)));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string Fingerprint(const std::vector<TEntry>& tree) {
    std::string s;
    for (const TEntry& e : tree)
        s += Key(e, INT32_MAX, false) + "\n";
    return std::to_string(std::hash<std::string>()(s));
}

// A wrong variant's first differences on stderr: "-" what complete code has, "+" what the variant has instead.
void Explain(const std::string& file, const TSite& site, const std::vector<std::string>& want,
             const std::vector<std::string>& got) {
    std::vector<std::string> missing, extra;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::fprintf(stderr, "%s %s line %d: %zu missing, %zu extra\n", file.c_str(), Kinds[site.kind], site.at,
                 missing.size(), extra.size());
    for (size_t i = 0; i < missing.size() && i < 3; ++i)
        std::fprintf(stderr, "  - %s\n", missing[i].c_str());
    for (size_t i = 0; i < extra.size() && i < 3; ++i)
        std::fprintf(stderr, "  + %s\n", extra[i].c_str());
}

// The child's side: every site's verdict with one library, one line each ("r" or "w"), then one fingerprint line
// per file of its complete text's tree.
int RunOne(const std::string& library, const std::vector<std::string>& files, const std::vector<TSite>& sites,
           const std::string& output, bool explain) {
    TLibrary lib;
    if (!lib.Open(library))
        return 1;
    TTempDir scratch;
    std::ofstream out(output);
    std::vector<std::string> fingerprints(files.size());
    size_t loaded = SIZE_MAX;
    std::vector<std::string> lines;
    std::vector<TEntry> complete;
    std::string path;
    for (const TSite& site : sites) {
        if (site.file != loaded) {
            loaded = site.file;
            std::string text;
            ReadFileBytes(files[site.file], text);
            lines = SplitLines(text);
            path =
                scratch.Write(std::to_string(site.file) + "/" + fs::path(files[site.file]).filename().string(), text);
            complete = Tree(lib, path);
            fingerprints[site.file] = Fingerprint(complete);
        }
        std::string variant;
        for (size_t l = 0; l <= lines.size(); ++l) {
            if (static_cast<int>(l) + 1 == site.at)
                variant += site.inserted;
            if (l < lines.size())
                variant += lines[l];
        }
        if (!lines.empty() && lines.back().back() != '\n' && site.at == static_cast<int>(lines.size()) + 1)
            variant.insert(variant.size() - site.inserted.size(), "\n");
        scratch.Write(fs::path(path).lexically_relative(scratch.path).string(), variant);
        const std::vector<std::string> got = Keys(Tree(lib, path), site, true), want = Keys(complete, site, false);
        out << (got == want ? "r" : "w") << "\n";
        if (explain && got != want)
            Explain(files[site.file], site, want, got);
    }
    for (const std::string& f : fingerprints)
        out << "f " << f << "\n";
    return out.good() ? 0 : 1;
}

// The sites as the children read them: one a line.
void WriteSites(const std::string& path, const std::vector<TSite>& sites) {
    std::ofstream out(path);
    for (const TSite& s : sites)
        out << s.file << ' ' << s.kind << ' ' << s.at << ' ' << s.functionStart << ' ' << s.functionEnd << ' '
            << s.nameLine << ' ' << s.nameColumn << ' ' << s.inserted.size() << ' ' << s.inserted;
}
std::vector<TSite> ReadSites(const std::string& path) {
    std::vector<TSite> sites;
    std::ifstream in(path);
    TSite s;
    size_t size;
    while (in >> s.file >> s.kind >> s.at >> s.functionStart >> s.functionEnd >> s.nameLine >> s.nameColumn >> size) {
        in.get();
        s.inserted.assign(size, '\0');
        in.read(s.inserted.data(), static_cast<std::streamsize>(size));
        sites.push_back(s);
    }
    return sites;
}

bool IsSource(const fs::path& p) {
    const std::string e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".hh" || e == ".hxx" || e == ".c" || e == ".cc" || e == ".cpp" ||
           e == ".cxx";
}

int Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: symparse_variants [--sites N] [--seed S] [--last] [--explain] LIBRARY... -- LABEL=PATH...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "--one") == 0) { // a child: LIBRARY FILES SITES OUTPUT EXPLAIN
        std::vector<std::string> files;
        std::ifstream list(argv[3]);
        for (std::string f; std::getline(list, f);)
            files.push_back(f);
        return RunOne(argv[2], files, ReadSites(argv[4]), argv[5], std::strcmp(argv[6], "1") == 0);
    }
    size_t perTree = 100;
    unsigned seed = 1;
    std::vector<std::string> libraries;
    std::vector<std::pair<std::string, std::string>> trees;
    bool afterLibraries = false, explain = false, lastOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!afterLibraries && a == "--sites" && i + 1 < argc)
            perTree = std::strtoul(argv[++i], nullptr, 10);
        else if (!afterLibraries && a == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (!afterLibraries && a == "--explain")
            explain = true;
        else if (!afterLibraries && a == "--last")
            lastOnly = true;
        else if (a == "--")
            afterLibraries = true;
        else if (!afterLibraries)
            libraries.push_back(fs::absolute(a).string());
        else if (const size_t eq = a.find('='); eq != std::string::npos)
            trees.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        else
            return Usage();
    }
    if (libraries.empty() || trees.empty())
        return Usage();

    std::vector<std::string> files;
    std::vector<TSite> sites;
    std::vector<size_t> treeOfSite;
    {
        TLibrary first;
        if (!first.Open(libraries[0]))
            return 1;
        std::mt19937 random(seed);
        for (size_t t = 0; t < trees.size(); ++t) {
            std::vector<std::string> tree;
            const fs::path root = trees[t].second;
            std::error_code ec;
            if (fs::is_directory(root, ec)) {
                for (const fs::directory_entry& d : fs::recursive_directory_iterator(root, ec))
                    if (d.is_regular_file(ec) && IsSource(d.path()))
                        tree.push_back(d.path().string());
                std::sort(tree.begin(), tree.end());
            } else {
                tree.push_back(root.string());
            }
            for (TSite& s : Sample(first, tree, files.size(), perTree, lastOnly, random)) {
                sites.push_back(std::move(s));
                treeOfSite.push_back(t);
            }
            files.insert(files.end(), tree.begin(), tree.end());
        }
    }
    // The children read the sites in file order, so that each file is read and parsed complete once.
    std::vector<size_t> order(sites.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sites[a].file < sites[b].file; });
    std::vector<TSite> sorted;
    std::vector<size_t> sortedTree;
    for (size_t i : order) {
        sorted.push_back(sites[i]);
        sortedTree.push_back(treeOfSite[i]);
    }

    TTempDir scratch;
    {
        std::ofstream list(scratch / "files");
        for (const std::string& f : files)
            list << f << "\n";
    }
    WriteSites(scratch / "sites", sorted);
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::vector<std::string> verdicts(libraries.size());
    std::vector<std::vector<std::string>> fingerprints(libraries.size());
    for (size_t l = 0; l < libraries.size(); ++l) {
        const std::string output = scratch / ("out" + std::to_string(l));
        if (Spawn({self, "--one", libraries[l], scratch / "files", scratch / "sites", output, explain ? "1" : "0"}) !=
            0) {
            std::fprintf(stderr, "%s failed\n", libraries[l].c_str());
            return 1;
        }
        std::ifstream in(output);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("f "))
                fingerprints[l].push_back(line.substr(2));
            else
                verdicts[l] += line;
        }
        if (verdicts[l].size() != sorted.size()) {
            std::fprintf(stderr, "%s gave %zu verdicts for %zu variants\n", libraries[l].c_str(), verdicts[l].size(),
                         sorted.size());
            return 1;
        }
    }

    std::printf("%zu variants of %zu files in %zu trees (%zu functions a tree, seed %u)\n", sorted.size(), files.size(),
                trees.size(), perTree, seed);
    for (size_t l = 0; l < libraries.size(); ++l)
        std::printf("library %zu: %s\n", l + 1, libraries[l].c_str());
    std::printf("%-28s %-5s %8s", "tree", "kind", "variants");
    for (size_t l = 0; l < libraries.size(); ++l)
        std::printf("   wrong %zu", l + 1);
    std::printf("\n");
    for (size_t t = 0; t <= trees.size(); ++t) {
        for (int k = 0; k <= 3; ++k) {
            size_t count = 0;
            std::vector<size_t> wrong(libraries.size());
            for (size_t i = 0; i < sorted.size(); ++i) {
                if ((t < trees.size() && sortedTree[i] != t) || (k < 3 && sorted[i].kind != k))
                    continue;
                ++count;
                for (size_t l = 0; l < libraries.size(); ++l)
                    wrong[l] += verdicts[l][i] == 'w';
            }
            if (count == 0)
                continue;
            std::printf("%-28s %-5s %8zu", t < trees.size() ? trees[t].first.c_str() : "all", k < 3 ? Kinds[k] : "all",
                        count);
            for (size_t w : wrong)
                std::printf(" %5zu %4.1f%%", w, 100.0 * static_cast<double>(w) / static_cast<double>(count));
            std::printf("\n");
        }
    }
    int worse = 0;
    for (size_t l = 1; l < libraries.size(); ++l) {
        std::vector<size_t> regressions;
        for (size_t i = 0; i < sorted.size(); ++i)
            if (verdicts[l][i] == 'r' && verdicts[0][i] == 'w')
                regressions.push_back(i);
        std::printf("right with library %zu, wrong with library 1: %zu\n", l + 1, regressions.size());
        worse += regressions.empty() ? 0 : 1;
        for (size_t r = 0; r < regressions.size() && r < ShownRegressions; ++r) {
            const TSite& s = sorted[regressions[r]];
            std::printf("  %s %s line %d\n", files[s.file].c_str(), Kinds[s.kind], s.at);
        }
        size_t differing = 0;
        for (size_t f = 0; f < fingerprints[0].size() && f < fingerprints[l].size(); ++f)
            if (!fingerprints[0][f].empty() && fingerprints[0][f] != fingerprints[l][f])
                std::printf("  complete text read differently: %s\n", files[f].c_str()), ++differing;
        std::printf("complete texts read differently by libraries 1 and %zu: %zu\n", l + 1, differing);
    }
    return worse ? 1 : 0;
}
