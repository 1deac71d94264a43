// The Visual C++ 6 converter through its real plug-in: .dsp projects and .dsw workspaces written into a scratch
// folder, converted, and the result read back through the project and group readers.
#include "ConvertCommon.h"
#include "ConvertTestSupport.h"
#include "TempDir.h"

#include "IniFile.h"
#include "Project.h"
#include "ProjectGroup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lines joined with CR LF, as the other IDE writes them.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string Header(const std::string& name) {
    return "# Microsoft Developer Studio Project File - Name=\"" + name + "\" - Package Owner=<4>";
}

// The compiler template with a library in every list, so that clearing only the User lists shows.
std::string TemplateWithLibs(const TTempDir& dir) {
    std::string text = ReadAllBytes(QV_GCC_TEMPLATE);
    for (const char* list : {"<LibsDebug enabled=\"1\">", "<LibsRelease enabled=\"0\">"}) {
        size_t at = text.find(list);
        EXPECT_NE(at, std::string::npos);
        at = text.find("<Default>", at) + 9;
        text.insert(at, "<Lib>deflib</Lib>");
        at = text.find("<User>", at) + 6;
        text.insert(at, "<Lib>userlib</Lib>");
    }
    return dir.Write("libs.bdr", text);
}

const std::vector<std::string> TwoConfigProject = {
    Header("demo"),
    "# Microsoft Developer Studio Generated Build File, Format Version 6.00",
    "# TARGTYPE \"Win32 (x86) Console Application\" 0x0103",
    "CFG=demo - Win32 Debug",
    "!MESSAGE NMAKE /f \"demo.mak\" CFG=\"demo - Win32 Release\"",
    "# Begin Project",
    "SOURCE=.\\before_target.c",
    "!IF  \"$(CFG)\" == \"demo - Win32 Release\"",
    "# PROP BASE Intermediate_Dir \"BaseRelease\"",
    "# PROP Intermediate_Dir \"Release\\obj\"",
    "# ADD BASE CPP /nologo /O2",
    "# ADD CPP /nologo /W3 /O2 /D \"NDEBUG\"",
    "# ADD BASE LINK32 kernel32.lib /nologo",
    "# ADD LINK32 kernel32.lib user32.lib /nologo /machine:I386",
    "!ELSEIF  \"$(CFG)\" == \"demo - Win32 Debug\"",
    "# PROP Intermediate_Dir \"Debug\"",
    "# ADD CPP /nologo /W3 /Zi /Od",
    "# ADD LINK32 kernel32.lib /debug",
    "!ENDIF ",
    "# Begin Target",
    "# Name \"demo - Win32 Release\"",
    "# Begin Group \"Source Files\"",
    "SOURCE=.\\main.c",
    "# Begin Group \"inner\"",
    "SOURCE=..\\shared\\inner.c",
    "# End Group",
    "SOURCE=.\\after_inner.c",
    "# End Group",
    "# Begin Source File",
    "SOURCE=\\src\\rooted.c",
    "!IF  \"$(CFG)\" == \"demo - Win32 Release\"",
    "# ADD CPP /Yc\"stdafx.h\"",
    "!ENDIF ",
    "# End Source File",
    "SOURCE=\"..\\with blank\\b c.cpp\"",
    "SOURCE=",
    "# End Target",
    "# End Project",
};

} // namespace

TEST(AlderProject, TwoConfigurationsFilesAndFolders) {
    TTempDir dir;
    const std::string source = dir.Write("proj/demo.dsp", CrLf(TwoConfigProject));
    TConvertRun run = RunConverter("Alder", source, TemplateWithLibs(dir));
    ASSERT_TRUE(run.Loaded);
    ASSERT_EQ(run.Result, CONVERT_OK);
    EXPECT_EQ(run.Output, dir / "proj/demo.qvp");

    TReadBack read(run.Output);
    ASSERT_EQ(read.project.GetErrorCode(), 0);
    const TProject& p = read.project;
    EXPECT_EQ(p.GetName(), "demo");
    EXPECT_EQ(p.GetTargetName(), "");
    EXPECT_EQ(p.GetType(), "CUI");
    EXPECT_EQ(p.GetTargetType(), ""); // a program is built under its bare name here

    // Two configurations in file order; CFG= names the second, so it is the default. The per-file block inside
    // the target neither adds a configuration nor changes one.
    EXPECT_EQ(read.Configs(), (std::vector<std::string>{"demo - Win32 Release", "demo - Win32 Debug"}));
    EXPECT_EQ(p.GetDefConfig(), "demo - Win32 Debug");
    const TBuilderFile& release = *p.GetConfigs()[0];
    const TBuilderFile& debug = *p.GetConfigs()[1];
    for (const TBuilderFile* config : {&release, &debug}) {
        EXPECT_EQ(config->GetTargetName(), "demo");
        EXPECT_EQ(config->GetTargetType(), "");
        // The linker's User libraries are emptied; the Default ones stay the template's.
        const TBuilderOptions& linker = config->GetLinkerOptions();
        EXPECT_EQ(linker.GetLibCount(0), 0);
        EXPECT_EQ(linker.GetLibCount(1), 0);
        ASSERT_EQ(linker.GetLibCount(2), 1);
        EXPECT_EQ(linker.GetLib(2, 0), "deflib");
        EXPECT_EQ(linker.GetLibCount(3), 1);
    }
    EXPECT_EQ(release.GetInterimDir(), "Release/obj");
    EXPECT_EQ(release.GetCompilerOptions().GetRawDebugUser(), "/nologo /W3 /O2 /D \"NDEBUG\"");
    EXPECT_EQ(release.GetCompilerOptions().GetRawReleaseUser(), "/nologo /W3 /O2 /D \"NDEBUG\"");
    EXPECT_EQ(release.GetCompilerOptions().GetRawDebugDefault(), "/nologo /O2");
    EXPECT_EQ(release.GetCompilerOptions().GetRawReleaseDefault(), "/nologo /O2");
    EXPECT_EQ(release.GetLinkerOptions().GetRawDebugUser(), "kernel32.lib user32.lib /nologo /machine:I386");
    EXPECT_EQ(release.GetLinkerOptions().GetRawReleaseUser(), "kernel32.lib user32.lib /nologo /machine:I386");
    EXPECT_EQ(release.GetLinkerOptions().GetRawDebugDefault(), "kernel32.lib /nologo");
    EXPECT_EQ(debug.GetInterimDir(), "Debug");
    EXPECT_EQ(debug.GetCompilerOptions().GetRawDebugUser(), "/nologo /W3 /Zi /Od");
    EXPECT_EQ(debug.GetLinkerOptions().GetRawReleaseUser(), "kernel32.lib /debug");
    // Without BASE lines the Default texts stay the template's.
    EXPECT_EQ(debug.GetCompilerOptions().GetRawDebugDefault(), "-g -Wall");

    // Groups become folders; the end of the inner group returns to the top level; SOURCE= before the target is
    // not read; a rooted path is one of drive C; a quoted path loses its quotes; an empty one is no entry.
    EXPECT_EQ(read.Folders(), (std::vector<std::string>{"Source Files", "inner", NotInFolderName}));
    EXPECT_EQ(read.Files("Source Files"), (std::vector<std::string>{dir / "proj/main.c"}));
    EXPECT_EQ(read.Files("inner"), (std::vector<std::string>{dir / "shared/inner.c"}));
    EXPECT_EQ(read.Files(NotInFolderName),
              (std::vector<std::string>{dir / "proj/after_inner.c", "C:\\src\\rooted.c", dir / "with blank/b c.cpp"}));
}

TEST(AlderProject, LineFeedOnlyReadsLikeCrLf) {
    TTempDir dir;
    std::string lf;
    for (const std::string& line : TwoConfigProject)
        lf += line + "\n";
    TConvertRun crlfRun = RunConverter("Alder", dir.Write("a/demo.dsp", CrLf(TwoConfigProject)));
    TConvertRun lfRun = RunConverter("Alder", dir.Write("b/demo.dsp", lf));
    ASSERT_EQ(crlfRun.Result, CONVERT_OK);
    ASSERT_EQ(lfRun.Result, CONVERT_OK);
    // The project stores its files relative to itself, so the two files are byte for byte the same.
    EXPECT_EQ(ReadAllBytes(lfRun.Output), ReadAllBytes(crlfRun.Output));
    TReadBack read(lfRun.Output);
    EXPECT_EQ(read.project.GetDefConfig(), "demo - Win32 Debug");
    EXPECT_EQ(read.Files("Source Files"), (std::vector<std::string>{dir / "b/main.c"}));
}

TEST(AlderProject, SingleConfigurationFromCfgLine) {
    TTempDir dir;
    const std::string source = dir.Write("one.DSP", CrLf({
                                                        Header("one"),
                                                        "CFG=one - Win32 Release",
                                                        "# PROP Output_Dir \"Release\"",
                                                        "# ADD BASE CPP /O1",
                                                        "# ADD CPP /O2",
                                                        "# Begin Target",
                                                        "SOURCE=a.c",
                                                    }));
    TConvertRun run = RunConverter("Alder", source);
    ASSERT_EQ(run.Result, CONVERT_OK);
    // The extension in capitals is converted too, its last three letters replaced.
    EXPECT_EQ(run.Output, dir / "one.qvp");
    TReadBack read(run.Output);
    ASSERT_EQ(read.project.GetErrorCode(), 0);
    // Created by the first property line, named by CFG=, and not made the default configuration.
    EXPECT_EQ(read.Configs(), (std::vector<std::string>{"one - Win32 Release"}));
    EXPECT_EQ(read.project.GetDefConfig(), "");
    const TBuilderFile& config = *read.project.GetConfigs()[0];
    EXPECT_EQ(config.GetCompilerOptions().GetRawDebugDefault(), "/O1");
    EXPECT_EQ(config.GetCompilerOptions().GetRawReleaseUser(), "/O2");
    // No TARGTYPE line: the kind stays empty and is left out of the file (an empty <Type> would read back as
    // "LIB"), so the IDE detects it when it opens the project.
    EXPECT_EQ(ReadAllBytes(run.Output).find("<Type>"), std::string::npos);
    EXPECT_EQ(read.project.GetType(), "");
    EXPECT_EQ(config.GetTargetType(), "");
    EXPECT_EQ(read.Files(NotInFolderName), (std::vector<std::string>{dir / "a.c"}));
}

// The kind's target type is this platform's ending of the built file: none for a program, "so" and "a" for the
// libraries.
TEST(AlderProject, ProjectKindByTargType) {
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"\"Win32 (x86) Application\" 0x0101", {"GUI", ""}},
        {"\"Win32 (x86) Dynamic-Link Library\" 0x0102", {"DLL", "so"}},
        {"\"Win32 (x86) Console Application\" 0x0103", {"CUI", ""}},
        {"\"Win32 (x86) Static Library\" 0x0104", {"LIB", "a"}},
        {"\"Win32 (x86) Generic Project\" 0x010a", {"LIB", "a"}},
        {"\"Win32 (x86) External Target\" 0x0106", {"LIB", "a"}},
        {"\"short\" 0x01", {"LIB", "a"}},
    };
    for (const auto& [line, kind] : cases) {
        SCOPED_TRACE(line);
        TTempDir dir;
        const std::string source = dir.Write(
            "k.dsp", CrLf({Header("k"), std::string("# TARGTYPE ") + line, "!IF  \"$(CFG)\" == \"k - Win32 Debug\""}));
        TConvertRun run = RunConverter("Alder", source);
        ASSERT_EQ(run.Result, CONVERT_OK);
        TReadBack read(run.Output);
        EXPECT_EQ(read.project.GetType(), kind.first);
        EXPECT_EQ(read.project.GetTargetType(), kind.second);
        ASSERT_EQ(read.project.GetConfigs().size(), 1u);
        EXPECT_EQ(read.project.GetConfigs()[0]->GetTargetType(), kind.second);
    }
}

TEST(AlderProject, FailuresWriteNothing) {
    const std::string ifLine = "!IF  \"$(CFG)\" == \"x - Win32 Debug\"";
    const struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"empty file", "", CONVERT_ERR_FORMAT},
        {"no marker", CrLf({"# Microsoft Developer Studio Generated Build File", ifLine}), CONVERT_ERR_FORMAT},
        {"marker on the second line", CrLf({"", Header("x")}), CONVERT_ERR_FORMAT},
        {"empty project name", CrLf({Header(""), ifLine}), CONVERT_ERR_FORMAT},
        {"name not closed", CrLf({"# Microsoft Developer Studio Project File - Name=\"x\"-"}), CONVERT_ERR_FORMAT},
        {"TARGTYPE without 0x", CrLf({Header("x"), "# TARGTYPE \"Win32 (x86) Application\" 0101"}), CONVERT_ERR_FORMAT},
        {"IF name not closed", CrLf({Header("x"), "!IF  \"$(CFG)\" == \"x - Win32 Debug"}), CONVERT_ERR_FORMAT},
        {"ELSEIF name not closed", CrLf({Header("x"), ifLine, "!ELSEIF  \"$(CFG)\" == \"y"}), CONVERT_ERR_FORMAT},
        {"Intermediate_Dir not closed", CrLf({Header("x"), ifLine, "# PROP Intermediate_Dir \"Debug"}),
         CONVERT_ERR_FORMAT},
        {"group name not closed", CrLf({Header("x"), ifLine, "# Begin Target", "# Begin Group \"Source"}),
         CONVERT_ERR_FORMAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir dir;
        TConvertRun run = RunConverter("Alder", dir.Write("x.dsp", c.text));
        EXPECT_EQ(run.Result, c.result);
        EXPECT_FALSE(std::filesystem::exists(dir / "x.qvp"));
    }

    TTempDir dir;
    // Not readable: missing, or a folder.
    EXPECT_EQ(RunConverter("Alder", dir / "missing.dsp").Result, CONVERT_ERR_OPEN);
    std::filesystem::create_directory(dir / "folder.dsp");
    EXPECT_EQ(RunConverter("Alder", dir / "folder.dsp").Result, CONVERT_ERR_OPEN);
    // Extensions other than the two are refused at once, whatever the file holds.
    const std::string text = CrLf({Header("x"), ifLine});
    EXPECT_EQ(RunConverter("Alder", dir.Write("x.txt", text)).Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(RunConverter("Alder", dir.Write("x.dsp.bak", text)).Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(RunConverter("Alder", "").Result, CONVERT_ERR_OPEN);
    // The template is loaded for each configuration: a broken one ends the conversion.
    const std::string source = dir.Write("x.dsp", text);
    EXPECT_EQ(RunConverter("Alder", source, dir / "none.bdr").Result, CONVERT_ERR_TEMPLATE);
    EXPECT_EQ(RunConverter("Alder", source, dir.Write("bad.bdr", "<Builder")).Result, CONVERT_ERR_TEMPLATE);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.qvp"));
    // A project that is never given a configuration needs no template.
    EXPECT_EQ(RunConverter("Alder", dir.Write("bare.dsp", CrLf({Header("bare")})), dir / "none.bdr").Result,
              CONVERT_OK);
}

TEST(AlderProject, OutputPathThatDoesNotFitIsRefused) {
    TTempDir dir;
    // The project file's path must fit the caller's 260 bytes with its NUL.
    const std::string base = dir.path.string() + "/";
    const std::string fits = std::string(259 - base.size() - 4, 'f') + ".dsp";
    const std::string tooLong = std::string(260 - base.size() - 4, 'g') + ".dsp";
    const std::string text = CrLf({Header("x"), "!IF  \"$(CFG)\" == \"x\""});
    TConvertRun ok = RunConverter("Alder", dir.Write(fits, text));
    EXPECT_EQ(ok.Result, CONVERT_OK);
    EXPECT_EQ(ok.Output.size(), 259u);
    TConvertRun refused = RunConverter("Alder", dir.Write(tooLong, text));
    EXPECT_EQ(refused.Result, CONVERT_ERR_WRITE);
    EXPECT_EQ(refused.Output, "");
    EXPECT_FALSE(std::filesystem::exists(ReplaceTail(dir / tooLong, 3, "qvp")));
    // An unwritable folder is reported too.
    MakeReadOnly(dir.path.string());
    if (access(dir.path.c_str(), W_OK) != 0) {
        EXPECT_EQ(RunConverter("Alder", dir / fits).Result, CONVERT_ERR_WRITE);
    }
}

namespace {

std::string Workspace(const std::vector<std::string>& projectLines) {
    std::vector<std::string> lines = {"Microsoft Developer Studio Workspace File, Format Version 6.00",
                                      "# WARNING: DO NOT EDIT OR DELETE THIS WORKSPACE FILE!", ""};
    for (const std::string& line : projectLines) {
        lines.push_back(line);
        lines.push_back("");
        lines.push_back("Package=<5>");
        lines.push_back("{{{");
        lines.push_back("}}}");
    }
    lines.push_back("Global:");
    return CrLf(lines);
}

std::string Member(const std::string& name) {
    return CrLf({Header(name), "# TARGTYPE \"Win32 (x86) Static Library\" 0x0104", "CFG=" + name + " - Win32 Debug",
                 "!IF  \"$(CFG)\" == \"" + name + " - Win32 Debug\"", "# Begin Target", "SOURCE=.\\" + name + ".c"});
}

} // namespace

TEST(AlderWorkspace, MembersConvertedAndListed) {
    TTempDir dir;
    dir.Write("ws/one/one.dsp", Member("one"));
    dir.Write("ws/two/two.dsp", Member("two"));
    dir.Write("ws/my dir/three.dsp", Member("three"));
    const std::string source =
        dir.Write("ws/all.dsw", Workspace({
                                    "Project: \"one\"=\".\\one\\one.dsp\" - Package Owner=<4>",
                                    "Project: \"two\"=.\\two\\two.dsp - Package Owner=<4>",
                                    "Project: \"none\"=.\\none\\none.dsp",
                                    "Project: \"three\"=\"my dir\\three.dsp\" - Package Owner=<4>",
                                }));
    TConvertRun run = RunConverter("Alder", source);
    ASSERT_EQ(run.Result, CONVERT_OK);
    EXPECT_EQ(run.Output, dir / "ws/all.qvpg");
    // Quoted member paths are read inside their quotes; the line without " - Package Owner=" is skipped.
    EXPECT_EQ(ReadAllBytes(run.Output), "<Projects version=\"2.0\">\r\n"
                                        "\t<Project active=\"1\">./one/one.qvp</Project>\r\n"
                                        "\t<Project active=\"0\">./two/two.qvp</Project>\r\n"
                                        "\t<Project active=\"0\">my dir/three.qvp</Project>\r\n"
                                        "</Projects>\r\n");
    {
        TProjectGroup group("", run.Output);
        ASSERT_EQ(group.GetErrorCode(), 0);
        EXPECT_EQ(group.GetProjectPaths(), (std::vector<std::string>{dir / "ws/one/one.qvp", dir / "ws/two/two.qvp",
                                                                     dir / "ws/my dir/three.qvp"}));
    }
    TReadBack two(dir / "ws/two/two.qvp");
    ASSERT_EQ(two.project.GetErrorCode(), 0);
    EXPECT_EQ(two.project.GetName(), "two");
    EXPECT_EQ(two.project.GetType(), "LIB");
    EXPECT_EQ(two.Files(NotInFolderName), (std::vector<std::string>{dir / "ws/two/two.c"}));
}

TEST(AlderWorkspace, FailingMemberIsReportedAndLeftOut) {
    TTempDir dir;
    dir.Write("ws/b/b.dsp", Member("b"));
    dir.Write("ws/c/c.dsp", "not a project\r\n");
    const std::string source = dir.Write("ws/x.DSW", Workspace({
                                                         "Project: \"a\"=.\\a\\a.dsp - Package Owner=<4>",
                                                         "Project: \"b\"=.\\b\\b.dsp - Package Owner=<4>",
                                                         "Project: \"c\"=.\\c\\c.dsp - Package Owner=<4>",
                                                     }));
    TConvertRun run = RunConverter("Alder", source);
    // The group is written: the converted member is its active project, the failing ones are listed apart with
    // their codes.
    EXPECT_EQ(run.Result, CONVERT_OK);
    EXPECT_EQ(run.Output, dir / "ws/x.qvpg");
    EXPECT_EQ(ReadAllBytes(run.Output), "<Projects version=\"2.0\">\r\n"
                                        "\t<Project active=\"1\">./b/b.qvp</Project>\r\n"
                                        "\t<NotConverted result=\"-1\">./a/a.dsp</NotConverted>\r\n"
                                        "\t<NotConverted result=\"-2\">./c/c.dsp</NotConverted>\r\n"
                                        "</Projects>\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "ws/c/c.qvp"));

    // No member converts: the failure, no group, and the caller's buffer untouched by the members.
    TConvertRun none = RunConverter("Alder", dir.Write("ws/y.dsw", Workspace({
                                                                       "Project: \"c\"=.\\c\\c.dsp - Package Owner=<4>",
                                                                       "Project: \"a\"=.\\a\\a.dsp - Package Owner=<4>",
                                                                   })));
    EXPECT_EQ(none.Result, CONVERT_ERR_FORMAT);
    EXPECT_EQ(none.Output, std::string(259, 'x'));
    EXPECT_FALSE(std::filesystem::exists(dir / "ws/y.qvpg"));
}

TEST(AlderWorkspace, FormatAndEmptyWorkspaces) {
    TTempDir dir;
    EXPECT_EQ(RunConverter("Alder", dir / "missing.dsw").Result, CONVERT_ERR_OPEN);
    EXPECT_EQ(
        RunConverter("Alder", dir.Write("old.dsw", "Microsoft Developer Studio Workspace File, Format "
                                                   "Version 5.00\r\nProject: \"a\"=a.dsp - Package Owner=<4>\r\n"))
            .Result,
        CONVERT_ERR_FORMAT);
    EXPECT_EQ(RunConverter("Alder", dir.Write("empty.dsw", "")).Result, CONVERT_ERR_FORMAT);
    // No project line, or only lines without " - Package Owner=": nothing to convert.
    EXPECT_EQ(RunConverter("Alder", dir.Write("none.dsw", Workspace({}))).Result, CONVERT_ERR_EMPTY);
    EXPECT_EQ(RunConverter("Alder", dir.Write("skipped.dsw", Workspace({"Project: \"a\"=a.dsp"}))).Result,
              CONVERT_ERR_EMPTY);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.qvpg"));
}

TEST(AlderDescriptor, NamesThePluginAndItsFilter) {
    // The host lists a converter by its descriptor beside the compiler template.
    TIniFile pct(ExtractDir(QV_GCC_TEMPLATE) + "/Alder.pct");
    ASSERT_TRUE(pct.LoadOk());
    EXPECT_EQ(pct.ReadString("general", "name", ""), "Visual C++ 6 Project or Workspace");
    EXPECT_EQ(pct.ReadString("general", "cnvt", ""), "Alder.cnvt");
    EXPECT_EQ(pct.ReadString("general", "filter", ""), "Visual C++ 6 Project or Workspace (*.dsp;*.dsw)|*.dsp;*.dsw");
    EXPECT_EQ(pct.ReadString("general", "bldr", ""), "gcc");
    EXPECT_FALSE(pct.ReadString("general", "desp", "").empty());
    EXPECT_TRUE(std::filesystem::exists(ConverterPath("Alder")));
}
