// The Dev-C++ converter through its real plug-in: failures, project kinds, folders and units, the output name,
// folder lists and the option texts made from the project's settings and the template's own texts.
#include "ConvertCommon.h"
#include "ConvertTestSupport.h"
#include "TempDir.h"

#include "BuilderFile.h"
#include "Folder.h"
#include "Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A .dev file from its [Project] lines and any further sections, CR LF as Dev-C++ writes it.
std::string DevText(const std::vector<std::string>& projectLines, const std::string& more = "") {
    std::string text = "[Project]\r\n";
    for (const std::string& line : projectLines)
        text += line + "\r\n";
    return text + more;
}

std::string Unit(int number, const std::string& fileName, const std::string& folder) {
    return "[Unit" + std::to_string(number) + "]\r\nFileName=" + fileName + "\r\nFolder=" + folder +
           "\r\nCompile=1\r\n";
}

class LarchTest : public ::testing::Test {
protected:
    TTempDir dir;

    // Converts "<dir>/Game.dev" with the given text; expects success and the project file next to it.
    std::unique_ptr<TReadBack> Convert(const std::string& text, const std::string& builder = QV_GCC_TEMPLATE) {
        const std::string source = dir.Write("Game.dev", text);
        TConvertRun run = RunConverter("Larch", source, builder);
        EXPECT_TRUE(run.Loaded);
        EXPECT_EQ(run.Result, CONVERT_OK);
        EXPECT_EQ(run.Output, dir / "Game.qvp");
        auto back = std::make_unique<TReadBack>(dir / "Game.qvp");
        EXPECT_EQ(back->project.GetErrorCode(), 0);
        EXPECT_EQ(back->project.GetConfigs().size(), 1u);
        return back;
    }

    // A template whose Debug User and Release User texts (compiler and linker) are the given ones.
    std::string TemplateWith(const std::string& compilerDebug, const std::string& compilerRelease,
                             const std::string& linkerDebug, const std::string& linkerRelease) {
        TBuilderFile config;
        EXPECT_EQ(config.LoadFromFile(QV_GCC_TEMPLATE), 1);
        config.GetCompilerOptions().SetRawDebugUser(compilerDebug);
        config.GetCompilerOptions().SetRawReleaseUser(compilerRelease);
        config.GetLinkerOptions().SetRawDebugUser(linkerDebug);
        config.GetLinkerOptions().SetRawReleaseUser(linkerRelease);
        std::string xml;
        config.ToXml(xml);
        return dir.Write("templates/custom.bdr", xml);
    }
};

TEST_F(LarchTest, FailuresWriteNothing) {
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"empty name", DevText({"Name=", "Type=1"}), CONVERT_ERR_EMPTY},
        {"no name", DevText({"Type=1", "UnitCount=0"}), CONVERT_ERR_EMPTY},
        {"no project section", "[Unit1]\r\nFileName=a.c\r\n", CONVERT_ERR_EMPTY},
        {"type 4", DevText({"Name=Game", "Type=4"}), CONVERT_ERR_TYPE},
        {"type not a digit", DevText({"Name=Game", "Type=GUI"}), CONVERT_ERR_TYPE},
        {"type with a sign", DevText({"Name=Game", "Type=+1"}), CONVERT_ERR_TYPE},
        {"type present but empty", DevText({"Name=Game", "Type="}), CONVERT_ERR_TYPE},
        {"binary bytes", std::string("\0\x01\xff[Project\r\n\0Name", 18), CONVERT_ERR_EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TConvertRun run = RunConverter("Larch", dir.Write("Game.dev", c.text));
        EXPECT_EQ(run.Result, c.result);
        EXPECT_FALSE(std::filesystem::exists(dir / "Game.qvp"));
    }

    // The template comes after the units, and its failure leaves no file behind either.
    const std::string source = dir.Write("Game.dev", DevText({"Name=Game", "UnitCount=1"}, Unit(1, "a.c", "")));
    EXPECT_EQ(RunConverter("Larch", source, dir / "missing.bdr").Result, CONVERT_ERR_TEMPLATE);
    EXPECT_EQ(RunConverter("Larch", source, dir.Write("broken.bdr", "<Builder")).Result, CONVERT_ERR_TEMPLATE);
    EXPECT_FALSE(std::filesystem::exists(dir / "Game.qvp"));

    // Sources that cannot be read, and names the plug-in does not convert.
    EXPECT_EQ(RunConverter("Larch", dir / "absent.dev").Result, CONVERT_ERR_OPEN);
    std::filesystem::create_directory(dir / "folder.dev");
    EXPECT_EQ(RunConverter("Larch", dir / "folder.dev").Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(RunConverter("Larch", "").Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(RunConverter("Larch", dir.Write("Game.dsp", DevText({"Name=Game"}))).Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(RunConverter("Larch", dir.Write("Game.dev.bak", DevText({"Name=Game"}))).Result, CONVERT_ERR_OPEN);
}

TEST_F(LarchTest, CapitalExtensionAndOutputPath) {
    const std::string source = dir.Write("sub dir/My.Game.DEV", DevText({"Name=Game"}));
    TConvertRun run = RunConverter("Larch", source);
    EXPECT_EQ(run.Result, CONVERT_OK);
    EXPECT_EQ(run.Output, dir / "sub dir/My.Game.qvp");
    TReadBack back(run.Output);
    EXPECT_EQ(back.project.GetErrorCode(), 0);
    EXPECT_EQ(back.project.GetName(), "Game");
}

TEST_F(LarchTest, OutputPathThatDoesNotFitFails) {
    // The project file's path is as long as the source's: 259 bytes still fit the caller's buffer, 260 do not.
    const std::string base = dir / "";
    auto sourceOfLength = [&](size_t length) {
        std::string folder = std::string(length - base.size() - 7, 'd');
        return base + folder.substr(0, 200) + "/" + folder.substr(200) + "/G.dev";
    };
    for (size_t length : {259u, 260u}) {
        const std::string source = sourceOfLength(length);
        ASSERT_EQ(source.size(), length);
        std::filesystem::create_directories(ExtractDir(source));
        dir.Write(source.substr(base.size()), DevText({"Name=Game"}));
        TConvertRun run = RunConverter("Larch", source);
        const std::string project = ReplaceTail(source, 3, "qvp");
        if (length == 259) {
            EXPECT_EQ(run.Result, CONVERT_OK);
            EXPECT_EQ(run.Output, project);
            EXPECT_TRUE(std::filesystem::exists(project));
        } else {
            EXPECT_EQ(run.Result, CONVERT_ERR_WRITE);
            EXPECT_EQ(run.Output, "");
            EXPECT_FALSE(std::filesystem::exists(project));
        }
    }
}

TEST_F(LarchTest, ProjectFileThatCannotBeWrittenFails) {
    const std::string source = dir.Write("Game.dev", DevText({"Name=Game"}));
    std::filesystem::create_directory(dir / "Game.qvp"); // a folder in the way fails for root as well
    TConvertRun run = RunConverter("Larch", source);
    EXPECT_EQ(run.Result, CONVERT_ERR_WRITE);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Game.qvp"));
}

// The kind's target type is this platform's ending of the built file, as a project made by the wizard has it: none
// for a program, "a" and "so" for the libraries.
TEST_F(LarchTest, ProjectKinds) {
    struct Case {
        const char* typeLine;
        const char* type;
        const char* targetType;
    };
    const Case cases[] = {
        {"Type=0", "GUI", ""},   {"Type=1", "CUI", ""}, {"Type=2", "LIB", "a"},
        {"Type=3", "DLL", "so"}, {"Ver=2", "GUI", ""}, // no Type line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeLine);
        auto back = Convert(DevText({"Name=Space Game", c.typeLine}));
        EXPECT_EQ(back->project.GetName(), "Space Game");
        EXPECT_EQ(back->project.GetTargetName(), "Space Game");
        EXPECT_EQ(back->project.GetType(), c.type);
        EXPECT_EQ(back->project.GetTargetType(), c.targetType);
        EXPECT_EQ(back->Config().GetName(), "Default");
        EXPECT_EQ(back->Config().GetTargetName(), "Space Game");
        EXPECT_EQ(back->Config().GetTargetType(), c.targetType);
    }
}

TEST_F(LarchTest, FolderLists) {
    struct Case {
        const char* folders;
        std::vector<std::string> names; // as read back, the pseudo folder last
    };
    const Case cases[] = {
        {"Folders=a,,b", {"a", "b"}}, // the empty-named folder is written, the reader passes it over
        {"Folders=a,", {"a"}},
        {"Folders=a,a,b", {"a", "b"}},
        {"Folders=", {}},
        {"Folders=src/core, b", {"src/core", " b"}},
        // Quoted names keep their names, whether or not the whole value is quoted.
        {"Folders=\"My Files\",c", {"My Files", "c"}},
        {"Folders=\"My Files\",\"Other Files\"", {"My Files", "Other Files"}},
        {"Folders=c,\"My Files\"", {"c", "My Files"}},
        {"Folders=\"My Files\"", {"My Files"}},
        {"Folders=a\"b", {"a\"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folders);
        auto back = Convert(DevText({"Name=Game", c.folders}));
        std::vector<std::string> expected = c.names;
        expected.push_back(NotInFolderName);
        EXPECT_EQ(back->Folders(), expected);
    }
    Convert(DevText({"Name=Game", "Folders=a,,b"}));
    const std::string written = ReadAllBytes(dir / "Game.qvp");
    EXPECT_LT(written.find("<Folder name=\"a\">"), written.find("<Folder name=\"\">"));
    EXPECT_LT(written.find("<Folder name=\"\">"), written.find("<Folder name=\"b\">"));
}

TEST_F(LarchTest, UnitsLandInTheirFolders) {
    const std::string units = Unit(1, "main.cpp", "") + Unit(2, "src\\engine.cpp", "core") +
                              Unit(3, "game.h", "Game") +             // the project's name: not a folder of its own
                              Unit(4, "./main.cpp", "other") +        // listed already: refused
                              Unit(5, "", "empty") +                  // no file: the folder is not made
                              Unit(6, "..\\shared\\util.c", "game") + // names compare case-sensitively
                              Unit(7, "\"My Files\\x.c\"", "\"My Files\"") + Unit(9, "late.c", "core") +
                              Unit(10, "beyond.c", "core"); // past UnitCount
    auto back = Convert(
        DevText({"Name=Game", "Folders=core,My Files", "UnitCount=9", "PrivateResource=Game_private.rc"}, units));
    const std::string d = dir / "";
    // A unit's folder is made before its file is refused as one listed already.
    EXPECT_EQ(back->Folders(), (std::vector<std::string>{"core", "My Files", NotInFolderName, "other", "game"}));
    EXPECT_TRUE(back->Files("other").empty());
    EXPECT_EQ(back->Files(NotInFolderName),
              (std::vector<std::string>{d + "main.cpp", d + "game.h", d + "Game_private.rc"}));
    EXPECT_EQ(back->Files("core"), (std::vector<std::string>{d + "src/engine.cpp", d + "late.c"}));
    EXPECT_EQ(back->Files("game"), (std::vector<std::string>{ExtractDir(ExtractDir(d)) + "/shared/util.c"}));
    // A unit's file name and folder lose outer quotes like every profile value.
    EXPECT_EQ(back->Files("My Files"), (std::vector<std::string>{d + "My Files/x.c"}));
}

TEST_F(LarchTest, UnitCountFarBeyondTheFile) {
    // Only the sections that exist are looked up, so a huge count finishes at once with the same result.
    const std::string units = Unit(2, "b.c", "") + Unit(1, "a.c", "") + "[Unit01]\r\nFileName=dup.c\r\n" +
                              "[unit3]\r\nFileName=c.c\r\n[Unit04]\r\nFileName=zero.c\r\n[Units5]\r\nFileName=s.c\r\n" +
                              Unit(2147483647, "last.c", "");
    auto back = Convert(DevText({"Name=Game", "UnitCount=2147483647"}, units));
    const std::string d = dir / "";
    EXPECT_EQ(back->Files(NotInFolderName), (std::vector<std::string>{d + "a.c", d + "b.c", d + "c.c", d + "last.c"}));

    back = Convert(DevText({"Name=Game", "UnitCount=-3"}, units));
    EXPECT_TRUE(back->Files(NotInFolderName).empty());
}

// An output name's Windows ending becomes this platform's ("prog.exe" is built as "prog", "x.dll" as "x.so");
// any other ending stays.
TEST_F(LarchTest, OutputName) {
    struct Case {
        std::vector<std::string> lines;
        const char* targetName;
        const char* targetType;
    };
    const Case cases[] = {
        {{"OverrideOutput=1", "OverrideOutputName=prog.exe"}, "prog", ""},
        {{"OverrideOutput=1", "OverrideOutputName=Prog.EXE"}, "Prog", ""},
        {{"OverrideOutput=1", "OverrideOutputName=21.Quake3Explorer.exe"}, "21.Quake3Explorer", ""},
        {{"OverrideOutput=1", "OverrideOutputName=calc.dll"}, "calc", "so"},
        {{"OverrideOutput=1", "OverrideOutputName=engine.lib"}, "engine", "a"},
        {{"OverrideOutput=1", "OverrideOutputName=prog"}, "prog", ""},
        {{"OverrideOutput=1", "OverrideOutputName=lib.v2.a"}, "lib.v2", "a"},
        {{"OverrideOutput=1", "OverrideOutputName=prog.bin"}, "prog", "bin"},
        {{"OverrideOutput=1", "OverrideOutputName=prog."}, "prog", ""},
        {{"OverrideOutput=1"}, "Game", ""}, // the project name by default, which has no dot
        {{"OverrideOutput=0", "OverrideOutputName=prog.exe"}, "Game", "so"},
        {{"OverrideOutputName=prog.exe"}, "Game", "so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        std::vector<std::string> lines = {"Name=Game", "Type=3"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        auto back = Convert(DevText(lines));
        EXPECT_EQ(back->Config().GetTargetName(), c.targetName);
        EXPECT_EQ(back->Config().GetTargetType(), c.targetType);
        EXPECT_EQ(back->project.GetTargetName(), "Game");
        EXPECT_EQ(back->project.GetTargetType(), "so");
    }
}

TEST_F(LarchTest, IncludeAndLibraryFolders) {
    auto paths = [](const TBuilderPaths& list) {
        std::vector<std::string> r;
        for (int i = 0; i < list.GetPathCount(); ++i)
            r.push_back(list.GetPath(i));
        return r;
    };
    auto back = Convert(DevText({"Name=Game", "Includes=..\\..\\include;;C:\\sdk\\inc;", "Libs=lib;"}));
    // The empty piece is written as an empty folder entry, which the reader passes over.
    EXPECT_EQ(paths(back->Config().GetIncPaths()), (std::vector<std::string>{"../../include", "C:\\sdk\\inc"}));
    EXPECT_NE(ReadAllBytes(dir / "Game.qvp").find("<Path></Path>"), std::string::npos);
    EXPECT_EQ(paths(back->Config().GetLibPaths()), (std::vector<std::string>{"lib"}));

    // Dev-C++ quotes folders with blanks; the quotes are no part of the folder.
    back = Convert(DevText({"Name=Game", "Includes=\"C:\\Program Files\\sdk\\include\";\"my inc\"",
                            "Libs=\"C:\\Program Files\\sdk\\lib\";plain"}));
    EXPECT_EQ(paths(back->Config().GetIncPaths()),
              (std::vector<std::string>{"C:\\Program Files\\sdk\\include", "my inc"}));
    EXPECT_EQ(paths(back->Config().GetLibPaths()), (std::vector<std::string>{"C:\\Program Files\\sdk\\lib", "plain"}));
}

TEST_F(LarchTest, FoldersAndRunSettings) {
    auto back = Convert(DevText({"Name=Game"}));
    EXPECT_EQ(back->Config().GetInterimDir(), "Default");
    EXPECT_EQ(back->Config().GetTargetDir(), "Default");
    EXPECT_EQ(back->Config().GetParameters(), "");
    EXPECT_EQ(back->Config().GetHostApp(), "");

    back = Convert(DevText({"Name=Game", "ObjectOutput=obj\\debug", "ExeOutput=..\\..\\bin\\Win32-gcc",
                            "CommandLine=-level 2 \"my map\"", "HostApplication=C:\\host.exe"}));
    EXPECT_EQ(back->Config().GetInterimDir(), "obj/debug");
    EXPECT_EQ(back->Config().GetTargetDir(), "../../bin/Win32-gcc");
    EXPECT_EQ(back->Config().GetParameters(), "-level 2 \"my map\"");
    EXPECT_EQ(back->Config().GetHostApp(), "C:\\host.exe");

    back = Convert(DevText({"Name=Game", "ObjectOutput=", "ExeOutput="}));
    EXPECT_EQ(back->Config().GetInterimDir(), "");
    EXPECT_EQ(back->Config().GetTargetDir(), "");
}

TEST_F(LarchTest, ValuesAreCutToTheReadBuffer) {
    auto back = Convert(DevText({"Name=Game", "CommandLine=" + std::string(70000, 'p')}));
    EXPECT_EQ(back->Config().GetParameters(), std::string(65535, 'p'));
}

// Option texts: the project's text, a blank and the template's own User text, then debug without
// optimisation flags and release without debug flags. The project reader trims the blanks around each text,
// so the expected texts have none there; the blanks inside are exact.
TEST_F(LarchTest, OptionTextsWithTheShippedTemplate) {
    TBuilderFile shipped;
    ASSERT_EQ(shipped.LoadFromFile(QV_GCC_TEMPLATE), 1);
    ASSERT_EQ(shipped.GetCompilerOptions().GetRawDebugUser(), "-g -Wall");
    ASSERT_EQ(shipped.GetCompilerOptions().GetRawReleaseUser(), "-O2 -Wall");
    ASSERT_EQ(shipped.GetLinkerOptions().GetRawDebugUser(), "");
    ASSERT_EQ(shipped.GetLinkerOptions().GetRawReleaseUser(), "-s");

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* compilerDebug;
        const char* compilerRelease;
        const char* linkerDebug;
        const char* linkerRelease;
    };
    const Case cases[] = {
        {"nothing of its own", {}, "-g -Wall", "-O2 -Wall", "", "-s"},
        // Positions 10 and 15: -O1 and -g3.
        {"settings digits", {"CompilerSettings=000000000010000100"}, "-g3 -g -Wall", "-O1 -O2 -Wall", "", "-s"},
        {"two options with separators",
         {"Compiler=-DA_@@_-DB_@@_"},
         "-DA -DB  -g -Wall",
         "-DA -DB  -O2 -Wall",
         "",
         "-s"},
        {"flags then C then C++ options",
         {"CompilerSettings=1000001", "Compiler=-DX_@@_", "CppCompiler=-std=c++11_@@_"},
         "-ansi -fexceptions -DX -std=c++11  -g -Wall",
         "-ansi -fexceptions -DX -std=c++11  -O2 -Wall",
         "",
         "-s"},
        {"the last position",
         {"CompilerSettings=000000000000000001"},
         "-mwindows -g -Wall",
         "-mwindows -O2 -Wall",
         "",
         "-s"},
        // Newer Dev-C++ versions write longer digit strings with other meanings: they are not read.
        {"longer settings", {"CompilerSettings=0000000000001000001000000"}, "-g -Wall", "-O2 -Wall", "", "-s"},
        {"linker text",
         {"Linker=-static-libgcc -lmingw32_@@_-s_@@_"},
         "-g -Wall",
         "-O2 -Wall",
         "-static-libgcc -lmingw32",
         "-static-libgcc -lmingw32 -s  -s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = {"Name=Game"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        auto back = Convert(DevText(lines));
        const TBuilderOptions& compiler = back->Config().GetCompilerOptions();
        const TBuilderOptions& linker = back->Config().GetLinkerOptions();
        EXPECT_EQ(compiler.GetRawDebugUser(), c.compilerDebug);
        EXPECT_EQ(compiler.GetRawReleaseUser(), c.compilerRelease);
        EXPECT_EQ(linker.GetRawDebugUser(), c.linkerDebug);
        EXPECT_EQ(linker.GetRawReleaseUser(), c.linkerRelease);
        // The Default texts stay the template's.
        EXPECT_EQ(compiler.GetRawDebugDefault(), shipped.GetCompilerOptions().GetRawDebugDefault());
        EXPECT_EQ(compiler.GetRawReleaseDefault(), shipped.GetCompilerOptions().GetRawReleaseDefault());
        EXPECT_EQ(linker.GetRawReleaseDefault(), shipped.GetLinkerOptions().GetRawReleaseDefault());
    }
}

TEST_F(LarchTest, FlagStrippingTakesWholeOptionsOnly) {
    struct Case {
        const char* what;
        const char* debugTemplate;   // stripped of optimisation flags
        const char* releaseTemplate; // stripped of debug flags
        const char* debug;           // as read back
        const char* release;
    };
    const Case cases[] = {
        {"options that merely contain a flag", "-static -s -Os2 -O", "-gdwarf-2x -g -ggdb", "-static -Os2",
         "-gdwarf-2x"},
        {"one removal per entry", "-O2 -O2 -s -s", "-g -g -g3 -g3", "-O2 -s", "-g -g3"},
        // "-O2" goes before "-O".
        {"table order", "-O -O2 -Os", "-g -gdwarf-2 -ggdb3", "", ""},
        {"flag at either end", "-O3 -Wall -s", "-g1 -Wall -g2", "-Wall", "-Wall"},
        {"neighbours stay one blank apart", "-Wall -O2 -pipe", "-Wall -g -pipe", "-Wall -pipe", "-Wall -pipe"},
        {"tabs separate too", "-O2\t-Wall", "-Wall\t-g", "-Wall", "-Wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string builder =
            TemplateWith(c.debugTemplate, c.releaseTemplate, c.debugTemplate, c.releaseTemplate);
        auto back = Convert(DevText({"Name=Game"}), builder);
        EXPECT_EQ(back->Config().GetCompilerOptions().GetRawDebugUser(), c.debug);
        EXPECT_EQ(back->Config().GetCompilerOptions().GetRawReleaseUser(), c.release);
        EXPECT_EQ(back->Config().GetLinkerOptions().GetRawDebugUser(), c.debug);
        EXPECT_EQ(back->Config().GetLinkerOptions().GetRawReleaseUser(), c.release);
    }
}

TEST_F(LarchTest, LineEndsDoNotMatter) {
    const std::string units = Unit(1, "a.c", "core");
    std::string lf = DevText({"Name=Game", "Folders=core", "UnitCount=1", "Compiler=-DA_@@_"}, units);
    std::erase(lf, '\r');
    auto back = Convert(lf);
    EXPECT_EQ(back->Files("core"), (std::vector<std::string>{dir / "a.c"}));
    EXPECT_EQ(back->Config().GetCompilerOptions().GetRawDebugUser(), "-DA  -g -Wall");
}

} // namespace
