// Every Dev-C++ project of the corpus converts, reads back, and holds the folders and files its .dev file
// lists, compared with a small reading of the .dev file of its own.
#include "ConvertCommon.h"
#include "ConvertTestSupport.h"
#include "TempDir.h"

#include "BuilderFile.h"
#include "Folder.h"
#include "Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// byte above 127 gives where plain char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Carriage returns count as blanks here because ReadDev splits at line feeds only, so each line of
// a CR LF file still ends in one. Once a first non-blank is found, the search for the last one
// cannot fail.
std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// section -> key -> value, names lower-cased; the first section and key of a name count, and a value's outer
// pair of matching quotes is dropped.
using TDevValues = std::map<std::string, std::map<std::string, std::string>>;

// One pass over the lines, with `current` pointing at the section being filled. It is null before
// the first header and inside a repeated section, so lines there are dropped. The pointer stays
// good while sections are added, since a std::map does not move its elements.
TDevValues ReadDev(const std::string& text) {
    TDevValues values;
    std::set<std::string> seen;
    std::map<std::string, std::string>* current = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            const std::string name = Lower(Trimmed(line.substr(1, line.size() - 2)));
            current = seen.insert(name).second ? &values[name] : nullptr;
            continue;
        }
        const size_t eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        std::string value = Trimmed(line.substr(eq + 1));
        // The size check keeps a lone quote from counting as both ends. Only the outermost pair
        // goes, so `"a","b"` becomes `a","b`, and the pieces of such a list need Unquoted
        // afterwards.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        // emplace leaves an existing key alone, which is what makes the first of two equal keys
        // count.
        current->emplace(Lower(Trimmed(line.substr(0, eq))), value);
    }
    return values;
}

// A missing section, a missing key and an empty value all come back as "", so callers cannot tell
// them apart.
std::string Value(const TDevValues& values, const std::string& section, const std::string& key) {
    auto s = values.find(Lower(section));
    if (s == values.end())
        return "";
    auto k = s->second.find(Lower(key));
    return k == s->second.end() ? "" : k->second;
}

// Each end is handled on its own, unlike the matching pair in ReadDev. After the outer quotes of
// `"a","b"` are gone, splitting at the comma leaves `a"` and `"b`, each with one quote to lose.
std::string Unquoted(std::string piece) {
    if (!piece.empty() && piece.front() == '"')
        piece.erase(0, 1);
    if (!piece.empty() && piece.back() == '"')
        piece.pop_back();
    return piece;
}

struct TExpected {
    std::string name;
    std::map<std::string, std::vector<std::string>> files; // folder -> files in order
};

// Folders come first, then the units in number order, then the private resource, so each file list
// has the order the converted project is compared against. `dir` must be the folder holding the
// converted .dev file, since relative file names are resolved from it.
TExpected ExpectedProject(const TDevValues& dev, const std::filesystem::path& dir) {
    TExpected expected;
    expected.name = Value(dev, "Project", "Name");
    // Indexing creates the entry, so the pseudo-folder is expected even when no file lands in it.
    expected.files[NotInFolderName];
    std::stringstream folders(Value(dev, "Project", "Folders"));
    for (std::string piece; std::getline(folders, piece, ',');)
        if (!Unquoted(piece).empty())
            expected.files[Unquoted(piece)];
    // Shared by all folders: a file counts only where it is listed first. Paths are normalised
    // before the check, so `main.cpp` and `./main.cpp` are one file.
    std::set<std::string> listed;
    auto add = [&](const std::string& folder, const std::string& file) {
        std::string native = file;
        std::replace(native.begin(), native.end(), '\\', '/');
        const std::string path = (dir / native).lexically_normal().string();
        // Taken before the duplicate check, so a folder is expected even if its only file was
        // listed earlier elsewhere.
        auto& list = expected.files[folder];
        if (listed.insert(path).second)
            list.push_back(path);
    };
    // atoi gives 0 for a missing or non-numeric count, and then no unit is read.
    const int count = std::atoi(Value(dev, "Project", "UnitCount").c_str());
    for (int i = 1; i <= count; ++i) {
        const std::string unit = "Unit" + std::to_string(i);
        const std::string file = Value(dev, unit, "FileName");
        if (file.empty())
            continue;
        std::string folder = Value(dev, unit, "Folder");
        // Units without a folder, or with the project's own name as folder, go to the
        // pseudo-folder. The comparison is case-sensitive.
        add(folder.empty() || folder == expected.name ? NotInFolderName : folder, file);
    }
    if (!Value(dev, "Project", "PrivateResource").empty())
        add(NotInFolderName, Value(dev, "Project", "PrivateResource"));
    return expected;
}

std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QV_CORPUS_DIR) / "dev"))
        if (entry.path().extension() == ".dev")
            files.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LarchCorpus, EveryProjectConvertsAndListsItsFiles) {
    const auto corpus = CorpusFiles();
    ASSERT_FALSE(corpus.empty());
    for (const auto& original : corpus) {
        SCOPED_TRACE(original.filename().string());
        TTempDir dir;
        const std::string text = ReadAllBytes(original.string());
        const std::string source = dir.Write(original.filename().string(), text);
        const TExpected expected = ExpectedProject(ReadDev(text), dir.path);
        // The converter rejects a project without a name, so such a corpus file would not suit
        // this test.
        ASSERT_FALSE(expected.name.empty());

        const TConvertRun run = RunConverter("Larch", source);
        ASSERT_EQ(run.Result, CONVERT_OK);
        EXPECT_EQ(run.Output, ReplaceTail(source, 3, "qvp"));

        TProject project("", run.Output, "2.0", false);
        EXPECT_EQ(project.GetErrorCode(), 0);
        EXPECT_EQ(project.GetName(), expected.name);
        EXPECT_EQ(project.GetConfigs().size(), 1u);
        std::vector<std::string> folders;
        project.GetFolderNames(folders);
        // The expected names come out of a std::map in sorted order, so the read names are sorted
        // to match. Folder order is therefore not checked here, while file order within a folder
        // is.
        std::sort(folders.begin(), folders.end());
        std::vector<std::string> expectedFolders;
        for (const auto& [folder, files] : expected.files)
            expectedFolders.push_back(folder);
        EXPECT_EQ(folders, expectedFolders);
        size_t fileCount = 0;
        for (const auto& [folder, files] : expected.files) {
            std::vector<std::string> got;
            project.GetFileList(folder, got);
            EXPECT_EQ(got, files) << folder;
            fileCount += files.size();
        }
        // Keeps a project from passing merely because both sides list no files.
        EXPECT_GT(fileCount, 0u);
        // Only EXPECT checks stand between opening the project and this call, so a mismatch cannot
        // return from the test before the project is discarded.
        project.Discard();
    }
}

// What the build of each converted project makes, as its configuration names it (target name, then the target
// type as the file's ending): a console or GUI program its bare name, as on this platform a program has no ending,
// a static library ".a" and a DLL ".so"; an output name the project sets ("21.Quake3Explorer.exe") loses its
// Windows ending the same way.
TEST(LarchCorpus, ProgramsAreBuiltUnderTheirBareNamesAndLibrariesAsAAndSo) {
    // Keyed by corpus file name. Together with the size check below, at() ties the table to the
    // corpus: adding, removing or renaming a .dev file needs a matching change here.
    const std::map<std::string, std::string> built = {
        {"IvoWams__Engine__Engine.dev", "Engine.a"},
        {"SammedDoshi03__calculator-using-native-code__dll.dev", "dll.so"},
        {"Taejin101__2D-Game-Engine__Game.dev", "Game"},
        {"jtd12__MiniGameEngineC-OpenGL-DirectX__Projet1.dev", "Projet1"},
        {"kordiak__SDL__Projekt1.dev", "Projekt1"},
        {"murilocamargos__PacLibrary__Library.dev", "Library"},
        {"netpipe__IrrlichtDemos__Games_COT_Pharaoh_Curse of the Pharaoh.dev", "Curse of the Pharaoh"},
        {"zaki__irrlicht__examples_21.Quake3Explorer_Quake3Explorer.dev", "21.Quake3Explorer"},
    };
    const auto corpus = CorpusFiles();
    ASSERT_EQ(corpus.size(), built.size());
    for (const auto& original : corpus) {
        SCOPED_TRACE(original.filename().string());
        TTempDir dir;
        const std::string source = dir.Write(original.filename().string(), ReadAllBytes(original.string()));
        const TConvertRun run = RunConverter("Larch", source);
        ASSERT_EQ(run.Result, CONVERT_OK);
        TReadBack back(run.Output);
        ASSERT_EQ(back.project.GetConfigs().size(), 1u);
        const TBuilderFile& config = *back.project.GetConfigs()[0];
        const std::string type = config.GetTargetType();
        // The dot is added only when there is a type: "Engine" with "a" gives "Engine.a", while
        // "Game" with an empty type stays "Game".
        EXPECT_EQ(config.GetTargetName() + (type.empty() ? "" : "." + type), built.at(original.filename().string()));
        // The project's own target type, which new configurations take, is the same ending.
        EXPECT_EQ(back.project.GetTargetType(), type);
    }
}

} // namespace
