// Rowan, the Visual C++ 7 converter, through its real plug-in file: projects (.vcproj) and solutions (.sln).
#include "ConvertTestSupport.h"
#include "TempDir.h"

#include "ConvertCommon.h"
#include "Project.h"
#include "ProjectGroup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The trailing newline is part of the contract. The converter skips the first line of a project
// before it parses, so the declaration needs a line to itself, and a text without a line break is
// refused with CONVERT_ERR_FORMAT.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n";

// rootAttributes replaces the default list as a whole, so a caller that passes its own must repeat
// ProjectType and Name or test what happens without them. The newline and tab after the element
// name keep it apart from its first attribute, even in a test that strips the newlines.
std::string VcProject(const std::string& body,
                      const std::string& rootAttributes = "ProjectType=\"Visual C++\" Version=\"7.10\" Name=\"demo\"") {
    return Declaration + "<VisualStudioProject\n\t" + rootAttributes + ">\n" + body + "</VisualStudioProject>\n";
}

// One configuration element with the given attributes and tool elements.
std::string Configuration(const std::string& attributes, const std::string& tools = "") {
    // Both arguments are pasted in as they stand, so a value must arrive already entity-encoded. A
    // quote inside an attribute, for example, has to be written as &quot; or the element is
    // damaged.
    return "<Configuration " + attributes + ">\n" + tools + "</Configuration>\n";
}

// This tool element decides the project's kind and carries the include directories. Its mere
// presence counts: with an empty PreprocessorDefinitions the kind becomes LIB, while a
// configuration without this tool leaves the kind as it was.
std::string Compiler(const std::string& attributes) {
    return "<Tool Name=\"VCCLCompilerTool\" " + attributes + "/>\n";
}

// Takes the concatenated results of Configuration. An empty string still yields the Configurations
// element, just with no children.
std::string Configurations(const std::string& configurations) {
    return "<Configurations>\n" + configurations + "</Configurations>\n";
}

// Copies the indexed paths into a vector so that one comparison checks their number, order and
// text together.
std::vector<std::string> Paths(const TBuilderPaths& paths) {
    std::vector<std::string> result;
    for (int i = 0; i < paths.GetPathCount(); ++i)
        result.push_back(paths.GetPath(i));
    return result;
}

} // namespace

TEST(RowanProject, WorkedExample) {
    TTempDir dir;
    const std::string source = dir.Write(
        "app/app.vcproj",
        VcProject(Configurations(
                      Configuration("Name=\"Debug|Win32\" OutputDirectory=\".\\Debug\" "
                                    "IntermediateDirectory=\"\\obj\\Debug\"",
                                    Compiler("PreprocessorDefinitions=\"WIN32;_DEBUG;_CONSOLE\" "
                                             "AdditionalIncludeDirectories=\"..\\inc;\\sdk\\include\"") +
                                        "<Tool Name=\"VCLinkerTool\" "
                                        "AdditionalDependencies=\"kernel32.lib &quot;my lib.lib&quot;\"/>\n"
                                        "<Tool Name=\"VCMIDLTool\"/>\n") +
                      Configuration("Name=\"Release|Win32\" OutputDirectory=\"$(SolutionDir)$(ConfigurationName)\"",
                                    Compiler("PreprocessorDefinitions=\"WIN32;NDEBUG;_CONSOLE\""))) +
                  "<Files>\n"
                  "<Filter Name=\"Source Files\" Filter=\"cpp;c\">\n"
                  "  <File RelativePath=\".\\main.cpp\">\n"
                  "    <FileConfiguration Name=\"Debug|Win32\"><Tool Name=\"VCCLCompilerTool\"/></FileConfiguration>\n"
                  "  </File>\n"
                  "  <Filter Name=\"Nested\"><File RelativePath=\"nested.cpp\"/></Filter>\n"
                  "  <File RelativePath=\"..\\shared\\util.c\"/>\n"
                  "</Filter>\n"
                  "<Filter Name=\"Header Files\"></Filter>\n"
                  "<File RelativePath=\"ReadMe.txt\"/>\n"
                  "</Files>\n"));

    const TConvertRun run = RunConverter("Rowan", source);
    ASSERT_TRUE(run.Loaded);
    ASSERT_EQ(run.Result, CONVERT_OK);
    EXPECT_EQ(run.Output, dir / "app/app.qvp");

    // p and the configuration references below point into this object, so it has to live until the
    // end of the test.
    TReadBack read(run.Output);
    ASSERT_EQ(read.project.GetErrorCode(), 0);
    const TProject& p = read.project;
    EXPECT_EQ(p.GetName(), "demo");
    EXPECT_EQ(p.GetTargetName(), "demo");
    EXPECT_EQ(p.GetType(), "CUI");
    EXPECT_EQ(p.GetTargetType(), ""); // a program is built under its bare name here
    EXPECT_EQ(p.GetDefConfig(), "");
    // A filter inside a filter has no folder of its own; its files join the outer filter's.
    EXPECT_EQ(FoldersOf(p),
              (TFolderFiles{{"Source Files", {dir / "app/main.cpp", dir / "app/nested.cpp", dir / "shared/util.c"}},
                            {"Header Files", {}},
                            {NotInFolderName, {dir / "app/ReadMe.txt"}}}));

    ASSERT_EQ(p.GetConfigs().size(), 2u);
    const TBuilderFile& debug = *p.GetConfigs()[0];
    EXPECT_EQ(debug.GetName(), "Debug|Win32");
    EXPECT_EQ(debug.GetTargetName(), "demo");
    EXPECT_EQ(debug.GetTargetType(), "");
    // Directories are rewritten, not resolved. A relative one only has its slashes turned, so
    // ".\Debug" stays relative as "./Debug". One that begins with a backslash gets "C:" in front
    // and keeps its backslashes. Macros such as $(SolutionDir) pass through unchanged.
    EXPECT_EQ(debug.GetTargetDir(), "./Debug");
    EXPECT_EQ(debug.GetInterimDir(), "C:\\obj\\Debug");
    EXPECT_EQ(Paths(debug.GetIncPaths()), (std::vector<std::string>{"../inc", "C:\\sdk\\include"}));
    // The libraries follow the template's linker options as options of their own (the template has none for
    // Debug and "-s" for Release).
    EXPECT_EQ(debug.GetLinkerOptions().GetRawDebugUser(), "kernel32.lib \"my lib.lib\"");
    // One configuration fills both option sets, so the libraries are appended to each: an empty
    // template option gives the list alone, and "-s" gives "-s", a space and the list. The decoded
    // quotes around "my lib.lib" must survive, or the name would fall apart at its space.
    EXPECT_EQ(debug.GetLinkerOptions().GetRawReleaseUser(), "-s kernel32.lib \"my lib.lib\"");
    EXPECT_EQ(debug.GetCompilerOptions().GetRawDebugUser(), "-g -Wall"); // the template's, untouched

    const TBuilderFile& release = *p.GetConfigs()[1];
    EXPECT_EQ(release.GetName(), "Release|Win32");
    EXPECT_EQ(release.GetTargetDir(), "$(SolutionDir)$(ConfigurationName)");
    // This configuration has no IntermediateDirectory, no include directories and no linker tool.
    // The first two come back empty, and the linker options are just the template's, with nothing
    // carried over from Debug before it.
    EXPECT_EQ(release.GetInterimDir(), "");
    EXPECT_EQ(Paths(release.GetIncPaths()), std::vector<std::string>{});
    EXPECT_EQ(release.GetLinkerOptions().GetRawReleaseUser(), "-s");
}

// The rows fix the order in which the markers are tried. _CONSOLE beats _USRDLL, and both _USRDLL
// and _LIB beat _WINDOWS, so a library that also defines _WINDOWS is not taken for a GUI program.
// Changing that order in the converter changes the kind of projects that define two markers.
TEST(RowanProject, KindFromPreprocessorDefinitions) {
    struct Case {
        const char* definitions;
        const char* type;
        const char* targetType;
    };
    // The target type is this platform's ending of the built file: none for a program, "so" and "a" for the
    // libraries.
    const Case cases[] = {
        {"WIN32;_DEBUG;_CONSOLE", "CUI", ""},
        {"WIN32;_USRDLL;_WINDOWS", "DLL", "so"},
        {"_CONSOLE;_USRDLL", "CUI", ""}, // the console test comes first
        {"WIN32;NDEBUG;_LIB", "LIB", "a"},
        {"WIN32;_LIB;_WINDOWS", "LIB", "a"},
        {"WIN32;NDEBUG", "LIB", "a"}, // none of the markers: a library
        {"", "LIB", "a"},
        {"WIN32;_WINDOWS", "GUI", ""},
        {"WIN32,_WINDOWS,_MBCS", "GUI", ""},
        {"_CONSOLEX", "CUI", ""}, // plain substring tests
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definitions);
        TTempDir dir;
        // The row with empty definitions still writes the compiler tool with an empty attribute.
        // That is why it expects LIB, and not the GUI kind that a project without the tool gets.
        const std::string source = dir.Write(
            "k.vcproj",
            VcProject(Configurations(Configuration(
                "Name=\"Debug\"", Compiler(std::string("PreprocessorDefinitions=\"") + c.definitions + "\"")))));
        const TConvertRun run = RunConverter("Rowan", source);
        ASSERT_EQ(run.Result, CONVERT_OK);
        TReadBack read(run.Output);
        ASSERT_EQ(read.project.GetErrorCode(), 0);
        EXPECT_EQ(read.project.GetType(), c.type);
        EXPECT_EQ(read.project.GetTargetType(), c.targetType);
        ASSERT_EQ(read.project.GetConfigs().size(), 1u);
        // With a single configuration, the project and that configuration must agree on the target
        // type. The next test covers the cases where they differ.
        EXPECT_EQ(read.project.GetConfigs()[0]->GetTargetType(), c.targetType);
    }
}

// The kind is one running value: it starts as GUI, each compiler tool sets it, and it is not reset
// between configurations. Each configuration takes its target type from the value at that point,
// and the project takes the final one. In "mixed", A reads _USRDLL and gets "so", then B reads
// _CONSOLE and gets an empty type, so the project ends as CUI although A is a DLL.
TEST(RowanProject, KindCarriesOverBetweenConfigurations) {
    struct Case {
        const char* name;
        std::string configurations;
        const char* type;
        const char* targetType;
        // One entry for each configuration in file order, so the comparison also checks how many
        // were written.
        std::vector<std::string> configTargetTypes;
    };
    const std::string console = Compiler("PreprocessorDefinitions=\"_CONSOLE\"");
    const std::string dll = Compiler("PreprocessorDefinitions=\"_USRDLL\"");
    const Case cases[] = {
        // A configuration without a compiler tool keeps the kind found last.
        {"carried", Configuration("Name=\"A\"", console) + Configuration("Name=\"B\""), "CUI", "", {"", ""}},
        // Before any compiler tool the kind is a GUI program; the project ends with the last kind read.
        {"last wins", Configuration("Name=\"A\"") + Configuration("Name=\"B\"", dll), "DLL", "so", {"", "so"}},
        {"mixed", Configuration("Name=\"A\"", dll) + Configuration("Name=\"B\"", console), "CUI", "", {"so", ""}},
        // Without a compiler tool the project's own target type stays empty.
        {"no tool", Configuration("Name=\"A\""), "GUI", "", {""}},
        {"no configurations", "", "GUI", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string source = dir.Write("k.vcproj", VcProject(Configurations(c.configurations)));
        const TConvertRun run = RunConverter("Rowan", source);
        ASSERT_EQ(run.Result, CONVERT_OK);
        TReadBack read(run.Output);
        ASSERT_EQ(read.project.GetErrorCode(), 0);
        EXPECT_EQ(read.project.GetType(), c.type);
        EXPECT_EQ(read.project.GetTargetType(), c.targetType);
        std::vector<std::string> types;
        for (const auto& config : read.project.GetConfigs())
            types.push_back(config->GetTargetType());
        EXPECT_EQ(types, c.configTargetTypes);
    }
}

// One separator is chosen for the whole list: a comma if there is one anywhere, otherwise a
// semicolon. So "a;b,c" splits into "a;b" and "c". Each piece then follows the directory rule:
// relative paths get forward slashes, a leading backslash gets "C:", and a path with a drive
// letter keeps its backslashes.
TEST(RowanProject, IncludeDirectoryLists) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"..\\inc", {"../inc"}},
        {"a;b", {"a", "b"}},
        {"a;b,c", {"a;b", "c"}}, // a comma wins over semicolons
        {"a,,b,", {"a", "b"}},   // empty pieces are dropped
        {";;", {}},
        {"\\inc", {"C:\\inc"}},
        {"D:\\sdk\\inc;$(ProjectDir)x", {"D:\\sdk\\inc", "$(ProjectDir)x"}},
        {"&quot;..\\a b&quot;", {"\"../a b\""}}, // entity-decoded, otherwise as written
    };
    for (const auto& [list, expected] : cases) {
        SCOPED_TRACE(list);
        TTempDir dir;
        const std::string source = dir.Write(
            "i.vcproj", VcProject(Configurations(Configuration(
                            "Name=\"D\"", Compiler(std::string("AdditionalIncludeDirectories=\"") + list + "\"")))));
        const TConvertRun run = RunConverter("Rowan", source);
        ASSERT_EQ(run.Result, CONVERT_OK);
        TReadBack read(run.Output);
        // This must stop the test, as the next line indexes the first configuration.
        ASSERT_EQ(read.project.GetConfigs().size(), 1u);
        EXPECT_EQ(Paths(read.project.GetConfigs()[0]->GetIncPaths()), expected);
    }
}

TEST(RowanProject, IncludeDirectoriesAreNotTrimmed) {
    TTempDir dir;
    // The list splits at the semicolon into " a " and " b", and both keep their spaces.
    const std::string source = dir.Write(
        "i.vcproj",
        VcProject(Configurations(Configuration("Name=\"D\"", Compiler("AdditionalIncludeDirectories=\" a ; b\"")))));
    const TConvertRun run = RunConverter("Rowan", source);
    ASSERT_EQ(run.Result, CONVERT_OK);
    // The project reader trims element texts, so the file itself shows it.
    const std::string written = ReadAllBytes(run.Output);
    // The search includes the tags because only they show the spaces on either side of the name.
    // Looking for the letter alone would succeed after trimming too.
    EXPECT_NE(written.find("<Path> a </Path>"), std::string::npos);
    EXPECT_NE(written.find("<Path> b</Path>"), std::string::npos);
}

// Covers which entries count and where they land. A File without a path, or with an empty one,
// adds nothing. An element that is not a File is passed over even if it has a RelativePath, and an
// unknown container is not entered, so lost.c is absent. Folders appear in order of first use, and
// the second Src filter adds more.c to the first one.
TEST(RowanProject, FilesAndFilters) {
    TTempDir dir;
    const std::string source =
        dir.Write("f/f.vcproj", VcProject("<Files>\n"
                                          "<Filter Name=\"Src\">\n"
                                          "  <File RelativePath=\"\\src\\a.c\"/>\n"
                                          "  <File RelativePath=\"a&amp;b.c\"/>\n"
                                          "  <File RelativePath=\"a&amp;b.c\"/>\n"
                                          "  <File/>\n"
                                          "  <File RelativePath=\"\"/>\n"
                                          "  <Other RelativePath=\"other.c\"/>\n"
                                          "</Filter>\n"
                                          "<Filter></Filter>\n"
                                          "<Filter/>\n"
                                          "<Filter Name=\"\"><File RelativePath=\"anon.c\"/></Filter>\n"
                                          "<Filter><File RelativePath=\"bare.c\"/></Filter>\n"
                                          "<Filter Name=\"Empty\"/>\n"
                                          "<Filter Name=\"Src\"><File RelativePath=\"more.c\"/></Filter>\n"
                                          "<File/>\n"
                                          "<File RelativePath=\"top.c\"></File>\n"
                                          "<Unknown><File RelativePath=\"lost.c\"/></Unknown>\n"
                                          "</Files>\n"));
    const TConvertRun run = RunConverter("Rowan", source);
    ASSERT_EQ(run.Result, CONVERT_OK);
    TReadBack read(run.Output);
    ASSERT_EQ(read.project.GetErrorCode(), 0);
    // A file listed twice stays twice (appended as listed); the files of a filter without a name land with
    // the ungrouped files rather than being lost.
    EXPECT_EQ(FoldersOf(read.project),
              (TFolderFiles{{"Src", {"C:\\src\\a.c", dir / "f/a&b.c", dir / "f/a&b.c", dir / "f/more.c"}},
                            {NotInFolderName, {dir / "f/anon.c", dir / "f/bare.c", dir / "f/top.c"}},
                            {"Empty", {}}}));
}

// Missing attributes are read as empty values and are not errors, except for the project type and
// the name, which Refusals covers. The root here has no Version, one Tool has no Name, and the
// compiler tool has no definitions, yet that tool still turns the kind from GUI into LIB.
TEST(RowanProject, ElementsWithoutAttributes) {
    TTempDir dir;
    const std::string source =
        dir.Write("n.vcproj", VcProject(Configurations("<Configuration>\n<Tool/>\n<Tool Name=\"VCCLCompilerTool\"/>\n"
                                                       "<Tool Name=\"VCLinkerTool\"/>\n</Configuration>\n"
                                                       "<Configuration/>\n") +
                                            "<Files/>\n",
                                        "ProjectType=\"Visual C++\" Name=\"n\""));
    const TConvertRun run = RunConverter("Rowan", source);
    ASSERT_EQ(run.Result, CONVERT_OK);
    TReadBack read(run.Output);
    ASSERT_EQ(read.project.GetErrorCode(), 0);
    EXPECT_EQ(read.project.GetType(), "LIB");
    // Two configurations of one (empty) name: the second is not added twice.
    ASSERT_EQ(read.project.GetConfigs().size(), 1u);
    EXPECT_EQ(read.project.GetConfigs()[0]->GetLinkerOptions().GetRawDebugUser(), "");
}

TEST(RowanProject, LineEndsAndTheFirstLine) {
    TTempDir dir;
    const std::string body =
        VcProject(Configurations(Configuration("Name=\"Debug\"", Compiler("PreprocessorDefinitions=\"_CONSOLE\""))) +
                  "<Files><File RelativePath=\"m.c\"/></Files>\n");
    std::string crlf;
    // Each newline becomes a carriage return and newline, and other characters are copied, so the
    // two sources differ in their line ends alone.
    for (char c : body)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const TConvertRun lf = RunConverter("Rowan", dir.Write("lf/p.vcproj", body));
    const TConvertRun withCr = RunConverter("Rowan", dir.Write("crlf/p.vcproj", crlf));
    ASSERT_EQ(lf.Result, CONVERT_OK);
    ASSERT_EQ(withCr.Result, CONVERT_OK);
    // The sources share a file name but lie in different folders. Equal bytes therefore show two
    // things: line ends do not leak into the output, and neither does the folder the project was
    // converted in.
    EXPECT_EQ(ReadAllBytes(lf.Output), ReadAllBytes(withCr.Output));

    // A project on one single line has no line to skip.
    std::string oneLine = body;
    // The tab in the root tag still separates the element name from its attributes, so the text
    // remains well-formed and the refusal comes from the missing line break alone.
    std::erase(oneLine, '\n');
    EXPECT_EQ(RunConverter("Rowan", dir.Write("one/p.vcproj", oneLine)).Result, CONVERT_ERR_FORMAT);
    EXPECT_FALSE(fs::exists(dir / "one/p.qvp"));
}

TEST(RowanProject, Refusals) {
    struct Case {
        const char* name;
        std::string text; // empty: no source file at all
        // An empty string asks the loop to write a damaged template into the scratch folder. Other
        // values are passed on as the template path.
        std::string builder;
        int result;
    };
    // It needs a configuration, because without one the template is not read and the two template
    // rows would succeed.
    const std::string good = VcProject(Configurations(Configuration("Name=\"Debug\"")));
    const Case cases[] = {
        {"missing file", "", QV_GCC_TEMPLATE, CONVERT_ERR_OPEN},
        {"other project type", VcProject("", "ProjectType=\"Visual C#\" Name=\"x\""), QV_GCC_TEMPLATE,
         CONVERT_ERR_FORMAT},
        {"type compared exactly", VcProject("", "ProjectType=\"visual c++\" Name=\"x\""), QV_GCC_TEMPLATE,
         CONVERT_ERR_FORMAT},
        {"no project type", VcProject("", "Name=\"x\""), QV_GCC_TEMPLATE, CONVERT_ERR_FORMAT},
        // The project reader refuses a project without a name, so none is written.
        {"no name", VcProject("", "ProjectType=\"Visual C++\""), QV_GCC_TEMPLATE, CONVERT_ERR_EMPTY},
        {"blank name", VcProject("", "ProjectType=\"Visual C++\" Name=\" \""), QV_GCC_TEMPLATE, CONVERT_ERR_EMPTY},
        {"damaged XML", Declaration + "<VisualStudioProject ProjectType=\"Visual C++\" Name=\"x\n", QV_GCC_TEMPLATE,
         CONVERT_ERR_FORMAT},
        {"only a declaration", Declaration, QV_GCC_TEMPLATE, CONVERT_ERR_FORMAT},
        {"template missing", good, "/no/such/gcc.bdr", CONVERT_ERR_TEMPLATE},
        {"template damaged", good, "", CONVERT_ERR_TEMPLATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        // For the missing file only the path is formed and nothing is written, so the converter
        // fails to open it.
        const std::string source = c.text.empty() ? dir / "p.vcproj" : dir.Write("p.vcproj", c.text);
        std::string builder = c.builder;
        if (builder.empty())
            builder = dir.Write("bad.bdr", "<Builder name=\"x\" version=\"1.0\"><Commands></Builder>");
        EXPECT_EQ(RunConverter("Rowan", source, builder).Result, c.result);
        // A refusal must leave no output behind, whichever step it came from.
        EXPECT_FALSE(fs::exists(dir / "p.qvp"));
    }
    // A template is needed only for a configuration.
    TTempDir dir;
    EXPECT_EQ(RunConverter("Rowan", dir.Write("p.vcproj", VcProject("")), "/no/such/gcc.bdr").Result, CONVERT_OK);
}

// The limit is on the written path, not on the source. The caller's 260-byte buffer holds 259
// characters and the terminating zero. The accepted source is itself 262 bytes long, because
// ".vcproj" is three bytes longer than ".qvp".
TEST(RowanProject, OutputPathIsBounded) {
    TTempDir dir;
    // A project path of exactly 259 bytes still fits the caller's buffer; one byte more does not.
    const std::string base = dir.path.string() + "/";
    // The length is spread over two folders, 222 bytes with their slashes, because file systems
    // commonly limit a single name to 255 bytes.
    const std::string deep = std::string(120, 'd') + "/" + std::string(100, 'e') + "/";
    auto sourceFor = [&](size_t outputLength) {
        // The subtraction is unsigned, so the scratch folder's path must be short enough. With a
        // base of 20 bytes and a wanted length of 259, the name gets 259 - 20 - 222 - 4 = 13
        // letters. A base above 33 bytes would wrap round to a huge length.
        const size_t nameLength = outputLength - base.size() - deep.size() - 4; // ".qvp"
        return deep + std::string(nameLength, 'p') + ".vcproj";
    };
    const std::string fits = dir.Write(sourceFor(259), VcProject(""));
    const TConvertRun ok = RunConverter("Rowan", fits);
    ASSERT_EQ(ok.Result, CONVERT_OK);
    EXPECT_EQ(ok.Output.size(), 259u);
    EXPECT_TRUE(fs::exists(ok.Output));

    const std::string tooLong = dir.Write(sourceFor(260), VcProject(""));
    const TConvertRun refused = RunConverter("Rowan", tooLong);
    EXPECT_EQ(refused.Result, CONVERT_ERR_WRITE);
    // When the path does not fit, the output buffer comes back as an empty string, not as a
    // shortened path.
    EXPECT_EQ(refused.Output, "");
    EXPECT_FALSE(fs::exists(ReplaceTail(tooLong, 6, "qvp")));
}

// The extension alone selects the reader, without regard to case. The text is a valid project each
// time, yet .vcxproj and .dsp are refused, and with the open error rather than the format error.
// The output keeps the case of the base name but gets a lower-case ending.
TEST(RowanDispatch, ByExtension) {
    TTempDir dir;
    const std::string text = VcProject("");
    const TConvertRun upper = RunConverter("Rowan", dir.Write("UP.VCPROJ", text));
    EXPECT_EQ(upper.Result, CONVERT_OK);
    EXPECT_EQ(upper.Output, dir / "UP.qvp");
    EXPECT_EQ(RunConverter("Rowan", dir.Write("p.vcxproj", text)).Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(RunConverter("Rowan", dir.Write("p.dsp", text)).Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(RunConverter("Rowan", "").Result, CONVERT_ERR_OPEN);
}

// ---- solutions

namespace {

const std::string Marker9 = "Microsoft Visual Studio Solution File, Format Version 9.00\r\n";

// The same type id is written for every member, including solution folders and C# projects. The
// converter therefore has to tell members apart by their path, and the expected results rely on
// that.
std::string ProjectLine(const std::string& name, const std::string& path) {
    return "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"" + name + "\", \"" + path +
           "\", \"{B744EF3C-AB6F-4125-B656-F91A19A1AD7C}\"\r\nEndProject\r\n";
}

// The single listed file is named after the member, which shows whose project was read back. There
// is no configuration, so converting a member does not depend on the template.
std::string MemberProject(const std::string& name) {
    return VcProject("<Files><File RelativePath=\"" + name + ".cpp\"/></Files>\n",
                     "ProjectType=\"Visual C++\" Name=\"" + name + "\"");
}

// The group file's members as its reader resolves them.
std::vector<std::string> GroupMembers(const std::string& groupPath) {
    TProjectGroup group("", groupPath);
    // A helper that returns a value cannot use the ASSERT macros, which need a void function. A
    // failure is recorded here and the caller's comparison still runs.
    EXPECT_EQ(group.GetErrorCode(), 0);
    return group.GetProjectPaths();
}

} // namespace

TEST(RowanSolution, WorkedExample) {
    TTempDir dir;
    dir.Write("one/one.vcproj", MemberProject("one"));
    dir.Write("two/Two.VCPROJ", MemberProject("two"));
    dir.Write("odd/lib.vcproj.v2", MemberProject("odd"));
    // Four entries must be passed over: the folder, the C# project, the line without spaces around
    // its equals sign and commas, and "m.Vcproj", whose ending is neither all lower nor all upper
    // case. None of their files exist, so taking one for a member would add a not-converted entry
    // and break the byte comparison below. In "lib.vcproj.v2" the last six characters are
    // "roj.v2", which leaves "lib.vcp" and gives "lib.vcpqvp".
    const std::string solution = dir.Write(
        "all.sln",
        Marker9 + "# Visual Studio 2005\r\n" + ProjectLine("Docs", "Docs") + // a solution folder
            ProjectLine("cs", "cs\\cs.csproj") + ProjectLine("one", "one\\one.vcproj") +
            "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\")=\"tight\",\"tight\\tight.vcproj\",\"{X}\"\r\n" +
            ProjectLine("two", "two\\Two.VCPROJ") + ProjectLine("mixed case", "m\\m.Vcproj") +
            ProjectLine("odd", "odd\\lib.vcproj.v2") + "Global\r\nEndGlobal\r\n");

    const TConvertRun run = RunConverter("Rowan", solution);
    ASSERT_EQ(run.Result, CONVERT_OK);
    EXPECT_EQ(run.Output, dir / "all.qvpg");
    // Members keep the solution's order, the first active; a path that merely contains ".vcproj" still loses
    // its last six characters.
    EXPECT_EQ(ReadAllBytes(run.Output), "<Projects version=\"2.0\">\r\n"
                                        "\t<Project active=\"1\">one/one.qvp</Project>\r\n"
                                        "\t<Project active=\"0\">two/Two.qvp</Project>\r\n"
                                        "\t<Project active=\"0\">odd/lib.vcpqvp</Project>\r\n"
                                        "</Projects>\r\n");
    EXPECT_EQ(GroupMembers(run.Output),
              (std::vector<std::string>{dir / "one/one.qvp", dir / "two/Two.qvp", dir / "odd/lib.vcpqvp"}));
    for (const char* member : {"one/one.qvp", "two/Two.qvp", "odd/lib.vcpqvp"}) {
        TReadBack read(dir / member);
        EXPECT_EQ(read.project.GetErrorCode(), 0) << member;
    }
    TReadBack one(dir / "one/one.qvp");
    EXPECT_EQ(FoldersOf(one.project), (TFolderFiles{{NotInFolderName, {dir / "one/one.cpp"}}}));
}

// The marker must be the first line that is not blank, after an optional byte-order mark, and must
// name version 8.00 or 9.00. The member converts in each row, so the head of the file alone
// decides the result.
TEST(RowanSolution, FormatMarker) {
    struct Case {
        const char* name;
        std::string head;
        int result;
    };
    const Case cases[] = {
        {"version 9.00", Marker9, CONVERT_OK},
        {"version 8.00", "Microsoft Visual Studio Solution File, Format Version 8.00\r\n", CONVERT_OK},
        // Solutions of format 9.00 are saved with an empty line (after a byte-order mark) before the marker.
        {"empty first line", "\r\n" + Marker9, CONVERT_OK},
        {"byte-order mark and empty line", "\xEF\xBB\xBF\r\n" + Marker9, CONVERT_OK},
        {"version 10.00", "Microsoft Visual Studio Solution File, Format Version 10.00\r\n", CONVERT_ERR_FORMAT},
        {"version 7.00", "Microsoft Visual Studio Solution File, Format Version 7.00\r\n", CONVERT_ERR_FORMAT},
        {"marker after another line", "# comment\r\n" + Marker9, CONVERT_ERR_FORMAT},
        {"only blank lines", "\r\n \r\n", CONVERT_ERR_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        dir.Write("a/a.vcproj", MemberProject("a"));
        const std::string solution = dir.Write("s.sln", c.head + ProjectLine("a", "a\\a.vcproj"));
        EXPECT_EQ(RunConverter("Rowan", solution).Result, c.result);
        // The group file must exist exactly when the conversion succeeds.
        EXPECT_EQ(fs::exists(dir / "s.qvpg"), c.result == CONVERT_OK);
    }
    TTempDir dir;
    // An empty solution can be opened but has no marker, so its code differs from that of a
    // missing one.
    EXPECT_EQ(RunConverter("Rowan", dir.Write("empty.sln", "")).Result, CONVERT_ERR_FORMAT);
    EXPECT_EQ(RunConverter("Rowan", dir / "missing.sln").Result, CONVERT_ERR_OPEN);
}

TEST(RowanSolution, MemberFailuresAreReported) {
    TTempDir dir;
    dir.Write("ok/ok.vcproj", MemberProject("ok"));
    // This project has the wrong type and no name either. The expected CONVERT_ERR_FORMAT shows
    // that the type is checked before the name, which would give CONVERT_ERR_EMPTY.
    dir.Write("bad/bad.vcproj", VcProject("", "ProjectType=\"Visual C#\""));
    // A failing member stands on either side of the good one. The active project must therefore be
    // the first one converted, not the first one listed, and a failure must not stop the members
    // after it.
    const std::string solution =
        dir.Write("s.sln", Marker9 + ProjectLine("gone", "gone\\gone.vcproj") + ProjectLine("ok", "ok\\ok.vcproj") +
                               ProjectLine("bad", "bad\\bad.vcproj"));
    // The group is written with the converted member as its project (and active); the failing members are
    // listed apart with their codes.
    const TConvertRun run = RunConverter("Rowan", solution);
    EXPECT_EQ(run.Result, CONVERT_OK);
    EXPECT_EQ(run.Output, dir / "s.qvpg");
    EXPECT_EQ(ReadNotConvertedMembers(dir / "s.qvpg"),
              (std::vector<TNotConvertedMember>{{"gone/gone.vcproj", CONVERT_ERR_OPEN},
                                                {"bad/bad.vcproj", CONVERT_ERR_FORMAT}}));
    EXPECT_EQ(GroupMembers(dir / "s.qvpg"), std::vector<std::string>{dir / "ok/ok.qvp"});
    EXPECT_FALSE(fs::exists(dir / "bad/bad.qvp"));
}

TEST(RowanSolution, NothingConverted) {
    struct Case {
        const char* name;
        std::string members;
        std::string builder;
        int result;
    };
    // When no member converts, the solution fails with the code its members failed with, such as
    // the open or template error. When there is no member to try, the code is CONVERT_ERR_EMPTY.
    const Case cases[] = {
        {"members absent", ProjectLine("a", "a\\a.vcproj") + ProjectLine("b", "..\\b\\b.vcproj"), QV_GCC_TEMPLATE,
         CONVERT_ERR_OPEN},
        {"no project member", ProjectLine("cs", "cs\\cs.csproj") + ProjectLine("f", "Folder"), QV_GCC_TEMPLATE,
         CONVERT_ERR_EMPTY},
        {"no project line", "Global\r\nEndGlobal\r\n", QV_GCC_TEMPLATE, CONVERT_ERR_EMPTY},
        {"template missing", ProjectLine("m", "m\\m.vcproj"), "/no/such/gcc.bdr", CONVERT_ERR_TEMPLATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        // The project is written for each row but named only by the last one, so elsewhere it also
        // shows that unlisted projects are left alone. It has a configuration because otherwise
        // the missing template would not matter.
        dir.Write("m/m.vcproj", VcProject(Configurations(Configuration("Name=\"D\""))));
        const TConvertRun run = RunConverter("Rowan", dir.Write("s.sln", Marker9 + c.members), c.builder);
        EXPECT_EQ(run.Result, c.result);
        EXPECT_FALSE(fs::exists(dir / "s.qvpg"));
        EXPECT_FALSE(fs::exists(dir / "m/m.qvp"));
        // The members wrote into a buffer of their own: the caller's is untouched.
        EXPECT_EQ(run.Output, std::string(259, 'x'));
    }
}

TEST(RowanSolution, GroupPathIsBounded) {
    TTempDir dir;
    const std::string base = dir.path.string() + "/";
    const std::string deep = std::string(120, 'd') + "/" + std::string(100, 'e') + "/";
    // Five bytes are reserved for ".qvpg", so the group path is 260 bytes, one too many, while the
    // solution's own path is 259. The member's output path is shorter still, which leaves the
    // group path as the only one over the limit.
    const std::string name = std::string(260 - base.size() - deep.size() - 5, 's') + ".sln"; // ".qvpg": 260 bytes
    dir.Write(deep + "a/a.vcproj", MemberProject("a"));
    const std::string solution = dir.Write(deep + name, Marker9 + ProjectLine("a", "a\\a.vcproj"));
    const TConvertRun run = RunConverter("Rowan", solution);
    EXPECT_EQ(run.Result, CONVERT_ERR_WRITE);
    // The buffer is emptied here, unlike in NothingConverted, where the caller's bytes stay as
    // they were.
    EXPECT_EQ(run.Output, "");
    EXPECT_FALSE(fs::exists(ReplaceTail(solution, 3, "qvpg")));
}
