// qvcheck symbols [--sort N] [--mask N] FILE: parses FILE through the real parser library and prints the tree
// that the symbol panel builds from it, one node a line, two blanks per depth, "IMAGE TEXT".
// qvcheck functions [--refresh FILE]... PROJECT: parses the project through the real parse queue, expands every
// node of the Functions view, parses each FILE again as an editor parse does, and prints the rows in tree order,
// "NAME<TAB>FILE:LINE" where Go to Implementation leads (FILE relative to the project), "-" for none.
//
// The library is the one in the settings store's InstallDir, else the one of this build tree; exit 1 with the
// message on standard error when it or the file cannot be read.
#include "QvCheck.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <QCoreApplication>

#include "AsciiText.h"
#include "CodeIntel.h"
#include "CodeIntelHost.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "FuncViewModel.h"
#include "MainThreadWait.h"
#include "Path.h"
#include "Project.h"
#include "Registry.h"
#include "SourceParser.h"
#include "SymbolTree.h"

namespace {

// An installed library wins over the one in the build tree, but only when InstallDir is set, not
// empty and its library file exists; a stale folder falls back to the build tree.
std::string LibraryFile() {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKeyReadOnly("\\SOFTWARE\\Quarvel\\4"))
        if (auto dir = registry.ReadString("InstallDir"); dir && !dir->empty()) {
            const std::string file = SourceParserFile(*dir);
            if (std::filesystem::exists(file))
                return file;
        }
    return QV_SYMPARSE_LIB;
}

// The error code overload turns a missing path into false instead of an exception. Folders are
// refused as well, and access tests the read permission, which the file type does not tell.
bool Readable(const std::string& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && access(file.c_str(), R_OK) == 0;
}

bool Number(const std::string& text, long long& value) {
    auto parsed = ParseInt(text);
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

// Walks depth first and prints the children of node, not node itself. Called with the root and
// depth 0, it leaves the root out; a grandchild of the root is printed at depth 1, after two
// blanks.
void PrintSymbols(const TSymbolNode& node, int depth) {
    for (const auto& c : node.Children) {
        std::printf("%s%d %s\n", std::string(static_cast<size_t>(depth) * 2, ' ').c_str(), c->ImageIndex,
                    c->Text.c_str());
        PrintSymbols(*c, depth + 1);
    }
}

int Symbols(const std::vector<std::string>& args) {
    long long sort = 0, mask = AllSymbolKinds;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--sort" || args[i] == "--mask") && i + 1 < args.size()) {
            // sort and mask are both long long so that this choice yields a reference to the
            // variable itself, which Number then fills.
            if (!Number(args[i + 1], args[i] == "--sort" ? sort : mask)) {
                std::fprintf(stderr, "not a number: %s\n", args[i + 1].c_str());
                return 64;
            }
            // Steps over the value, which the next round would otherwise take for the file name.
            ++i;
        } else {
            file = args[i];
        }
    }
    if (file.empty())
        return 64;
    TSourceParser parser;
    const std::string library = LibraryFile();
    if (parser.Load(library) != 1) {
        std::fprintf(stderr, "Fail to load source parser library. (%s)\n", library.c_str());
        return 1;
    }
    if (!Readable(file)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    // The parser is given the address of stop, so the variable has to stay alive until Free below.
    int stop = 0;
    parser.InitSymParseDll(&stop, 0);
    const int option = parser.NewOption();
    parser.SetOption(option, 0, 4);
    const int handle =
        parser.Parse(MakeAbsolutePath(std::filesystem::current_path().string(), file).c_str(), option, 1);
    parser.DeleteOption(option);
    // A null result counts as empty text, which gives an empty tree. The tree is built and printed
    // before Free, and the same sort goes to the parser and to Rebuild.
    const char* text = parser.GetSerializedEntries(handle, static_cast<int>(sort));
    TSymbolTree tree;
    // The cast keeps the low 32 bits of the mask: -1 becomes 4294967295, with every bit set.
    tree.Rebuild(text ? text : "", static_cast<uint32_t>(mask), static_cast<int>(sort));
    PrintSymbols(tree.Root, 0);
    parser.Free();
    return 0;
}

// The main window as the Functions view's check needs it: no editors, the project's include folders none.
class TCheckHost : public TCodeIntelHost, public TNavigation {
public:
    std::string InstallDir() override { return {}; }
    std::vector<TEditorForm*> EditorsLastToFirst() override { return {}; }
    TEditorForm* ActiveEditor() override { return nullptr; }
    bool IsCppFile(const std::string& fileName) override {
        for (const char* ext : {".c", ".cpp", ".cc", ".cxx", ".h", ".hpp", ".hxx"})
            if (SameText(ExtractFileExt(fileName), ext))
                return true;
        return false;
    }
    std::vector<std::string> IncludeFolders() override { return {}; }
    TNavigation& Navigation() override { return *this; }
    TEditorOptions& EditorOptions() override { return options; }
    QWidget* DialogOwner() override { return nullptr; }
    void ParserButtonsChanged() override {}
    void AutoSaveStep() override {}
    void PostFileParsed(const std::string&, int) override {}
    void SetFuncSortType(int) override {}
    void ShowFilePropertiesDialog(const std::string&, const std::vector<std::string>&) override {}
    TFuncViewForm* FuncView() override { return nullptr; }
    bool HighlightLine(const std::string&, int, int) override { return false; }
    void SetTrackCursor(bool) override {}
    bool OpenFileAtLine(const std::string&, int, int) override { return false; }
    void MoveCaretTo(int, int) override {}

    TEditorOptions options;
};

int Functions(const std::vector<std::string>& args) {
    std::vector<std::string> refresh;
    std::string projectFile;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--refresh" && i + 1 < args.size())
            refresh.push_back(args[++i]);
        else
            projectFile = args[i];
    }
    if (projectFile.empty())
        return 64;
    const std::string cwd = std::filesystem::current_path().string();
    projectFile = MakeAbsolutePath(cwd, projectFile);
    bool unreadable = false;
    // An empty version stands both for a file that cannot be read and for one whose first line
    // VersionOfFile does not accept, so one message serves the two.
    const std::string version = Readable(projectFile) ? VersionOfFile(projectFile, unreadable) : std::string();
    if (version.empty()) {
        std::fprintf(stderr, "cannot read %s\n", projectFile.c_str());
        return 1;
    }
    TProject project("", projectFile, version, false);
    // Comes before the error check so that the early return below also drops the project without
    // its final write.
    project.Discard();
    if (project.GetErrorCode() != 0) {
        std::fprintf(stderr, "cannot read %s\n", projectFile.c_str());
        return 1;
    }
    int argc = 1;
    char name[] = "qvcheck";
    char* argv[] = {name, nullptr};
    // Declared before host and codeIntel, so that it is destroyed after both. Qt keeps argc by
    // reference, so argc and argv have to live as long as the application object.
    QCoreApplication app(argc, argv);
    TCheckHost host;
    TCodeIntel codeIntel(host, LibraryFile());
    if (codeIntel.LoadSourceParser() != 1) {
        std::fprintf(stderr, "Fail to load source parser library.\n");
        return 1;
    }
    // The load above only tests that the library can be used; it is undone here, and
    // EnsureParserLoaded sees to the load again once CurrentProject is set.
    codeIntel.Parser().Free();
    TProject* previous = CurrentProject;
    // The global points at a local object from here on, so the way out has to pass the line that
    // restores it. That is why a failure in the block sets status and does not return.
    CurrentProject = &project;
    int status = 0;
    {
        codeIntel.EnsureParserLoaded();
        codeIntel.ParseProject();
        // ParseProject works through a queue, so the wait has to come before LoadProjectEntries,
        // which gives false while the files are still being parsed.
        codeIntel.WaitUntilIdle();
        std::vector<std::string> files;
        project.GetFileList({}, files);
        const TProjectFiles projectFiles{project.GetChangeStamp(), [&files] { return files; }};
        TFuncViewModel view;
        view.ResetTree(project.GetName(), "Macros and Constants", "Globals");
        TSourceParser& parser = codeIntel.Parser();
        if (!view.LoadProjectEntries(parser, projectFiles)) {
            std::fprintf(stderr, "It is parsing project files, please wait a moment.\n");
            status = 1;
        }
        // The range is fetched once, before anything is expanded. The printing loop calls
        // TreeOrder again and so sees the tree after expansion and refresh.
        for (TFuncNode* n : view.TreeOrder())
            view.NodeExpanded(*n);
        for (const std::string& f : refresh) {
            // An editor's parse: the file parsed again, then its part of the tree refreshed.
            const std::string path = MakeAbsolutePath(cwd, f);
            const int option = parser.NewOption();
            parser.SetOption(option, 0, 4);
            const int handle = parser.Parse(path.c_str(), option, 1);
            parser.DeleteOption(option);
            view.RefreshFile(parser, projectFiles, path, handle);
        }
        const std::string folder = ExtractFileDir(projectFile);
        for (TFuncNode* n : view.TreeOrder()) {
            std::string where = "-";
            std::vector<TFindResult> found = view.FindImplementation(parser, projectFiles, *n, {});
            if (!found.empty() && found[0].Line >= 0)
                where = MakeRelativePath(folder, found[0].File) + ":" + std::to_string(found[0].Line);
            std::printf("%s\t%s\n", n->Text.c_str(), where.c_str());
        }
    }
    CurrentProject = previous;
    return status;
}

} // namespace

QV_CHECK_COMMAND("symbols", "[--sort N] [--mask N] FILE", Symbols);
QV_CHECK_COMMAND("functions", "[--refresh FILE]... PROJECT", Functions);
