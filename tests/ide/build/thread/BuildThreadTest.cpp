// Real builds through the build thread: the shipped GCC configuration, gcc/g++, the Heron handler, kindscan.
#include "BuildTestSupport.h"

#include "AsciiText.h"
#include "Process.h"
#include "PromptService.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<TProject> OpenProject(const std::string& file) {
    auto project = std::make_unique<TProject>("", file, "2.0", false);
    project->Discard(); // never written back by the tests
    return project;
}

std::string Header(const std::string& mode) {
    return "--------------------Configuration: GCC - " + mode + ", Builder Type: GNU GCC--------------------";
}

int CountOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// A configuration whose first action (Compile) has the given pre- and post-action texts (XML-encoded); its
// post-action runs after success only when onlyAfterSuccess.
std::unique_ptr<TBuilderFile> WithBatches(const TBuilderFile& config, const std::string& pre, const std::string& post,
                                          bool onlyAfterSuccess) {
    std::string text;
    config.ToXml(text);
    size_t at = text.find("<PreAction></PreAction>");
    text.replace(at, 23, "<PreAction>" + pre + "</PreAction>");
    at = text.find("<PostAction con=\"0\"></PostAction>");
    text.replace(at, 32,
                 std::string("<PostAction con=\"") + (onlyAfterSuccess ? "1" : "0") + "\">" + post + "</PostAction>");
    auto batch = std::make_unique<TBuilderFile>();
    EXPECT_EQ(batch->LoadFromText(text), 1);
    return batch;
}

} // namespace

using BuildThreadTest = TBuildFixture;

// The batches run in the fake terminal of the fixtures, which records what the batch printed.
class BuildBatchTest : public TBuildFixture {
protected:
    void SetUp() override {
        TBuildFixture::SetUp();
        fs::create_directories(temp / "term");
        fs::copy_file(std::string(QV_FIXTURES_DIR) + "/build/fake-terminal.sh", terminal);
        fs::permissions(terminal, fs::perms::owner_all);
        setenv("QUARVEL_TERMINAL", terminal.c_str(), 1);
    }
    void TearDown() override { unsetenv("QUARVEL_TERMINAL"); }

    std::string Printed() const { return ReadAllBytes(temp / "term/terminal-output"); }

    std::string terminal = temp / "term/fake-terminal.sh";
};

TEST_F(BuildThreadTest, HelloProjectMakesOnceRunsNothingWhenUpToDateAndCleans) {
    std::string folder = CopySample("hello");
    auto project = OpenProject(folder + "/hello.qvp");
    ASSERT_EQ(project->GetErrorCode(), 0);
    openProject = project.get();
    // The log name spells the root macro in lower case; the log is appended by every build.
    config.SetBuildLogEnabled(true);
    config.SetConfig(ConfigBuildLog, "$(qvroot)/build.log");

    TRecordingHost first(install);
    ASSERT_TRUE(Run("Make", first)) << first.All();
    EXPECT_EQ(first.lines.at(0).text, Header("CUI Debug"));
    EXPECT_EQ(first.lines.at(0).kind, TMessageKind::Head);
    EXPECT_EQ(first.Count("Checking file dependency..."), 1);
    EXPECT_EQ(first.Count("Compiling " + folder + "/hello.c"), 1);
    EXPECT_EQ(first.Count("Linking " + folder + "/bin/Debug/hello"), 1);
    EXPECT_EQ(first.lines.back().text, "Make finished: 0 error(s), 0 warning(s).");
    ASSERT_TRUE(FileExists(folder + "/obj/Debug/hello.o"));
    TRunCapturedResult run = RunCaptured({folder + "/bin/Debug/hello"});
    EXPECT_EQ(run.output, "Hello, world!\n");

    TRecordingHost second(install);
    ASSERT_TRUE(Run("Make", second)) << second.All();
    EXPECT_EQ(second.Count("Compiling"), 0) << second.All();
    EXPECT_EQ(second.Count("Linking"), 0) << second.All();
    EXPECT_EQ(second.lines.back().text, "Make finished: 0 error(s), 0 warning(s).");
    // The session keeps what the check read: the next up-to-date Make reads no file again.
    const size_t reads = includes->Reads();
    TRecordingHost third(install);
    ASSERT_TRUE(Run("Make", third)) << third.All();
    EXPECT_EQ(third.Count("Compiling"), 0) << third.All();
    EXPECT_EQ(includes->Reads(), reads);

    TRecordingHost clean(install);
    ASSERT_TRUE(Run("Clean", clean)) << clean.All();
    EXPECT_FALSE(FileExists(folder + "/obj/Debug/hello.o"));
    EXPECT_FALSE(FileExists(folder + "/bin/Debug/hello"));
    EXPECT_TRUE(FileExists(folder + "/hello.c"));

    std::string log = ReadAllBytes(install + "/build.log");
    EXPECT_EQ(CountOf(log, "\tCommand: Make\n"), 3);
    EXPECT_NE(log.find("Run program Ok, exit code=0"), std::string::npos);
    EXPECT_NE(log.find("Begin Capture Output--->"), std::string::npos);
}

// Clean removes what the build makes and nothing else, and a build never writes over what it reads: a target name
// that names a folder is refused before any command runs, and a command whose target is one of the project's
// files, the project file, the project group's file or another project's file of the group does not run.
TEST_F(BuildThreadTest, CleanAndBuildNeverRemoveOrOverwriteTheProjectsFilesOrWhatLiesOutsideTheTarget) {
    const struct {
        const char* what;
        const char* targetDir;
        const char* targetName;
        const char* kept;  // below the scratch folder; must survive the Clean and the Build
        const char* shown; // on the Build page
    } cases[] = {
        {"a target name with a parent folder", "", "../outside.c", "outside.c", "names a folder"},
        {"a target name with a backslash", "", "..\\outside.c", "outside.c", "names a folder"},
        {"a target that is the project's source", "", "hello.c", "hello/hello.c", "is one of the project's files"},
        {"a target that is the project file", "", "hello.qvp", "hello/hello.qvp", "is the project file"},
        {"a target that is the group file", "..", "all.qvpg", "all.qvpg", "is the project group file"},
        {"a target that is another project's file", "../two", "hello.qvp", "two/hello.qvp",
         "is the file of a project of the project group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir scratch;
        const std::string folder = scratch / "hello";
        fs::copy(std::string(QV_DATA_DIR) + "/samples/hello", folder, fs::copy_options::recursive);
        fs::copy(std::string(QV_DATA_DIR) + "/samples/hello", scratch / "two", fs::copy_options::recursive);
        scratch.Write("outside.c", "int outside;\n");
        TProjectGroup group;
        for (const std::string& file : {folder + "/hello.qvp", scratch / "two/hello.qvp"}) {
            auto member = OpenProject(file);
            ASSERT_TRUE(group.AddProject(member));
        }
        ASSERT_TRUE(group.SaveAs(scratch / "all.qvpg"));
        const std::string kept = scratch / c.kept;
        const std::string before = ReadAllBytes(kept);
        openProject = group.FindProject(folder + "/hello.qvp");
        openGroup = &group;
        config.SetTargetName(c.targetName);
        config.SetTargetType("");
        config.SetTargetDir(c.targetDir);

        for (const char* action : {"Clean", "Build"}) {
            TRecordingHost host(install);
            EXPECT_FALSE(Run(action, host)) << action;
            EXPECT_EQ(ReadAllBytes(kept), before) << action << "\n" << host.All();
            EXPECT_EQ(host.Count(c.shown), 1) << action << "\n" << host.All();
            EXPECT_EQ(host.Count("Removing " + kept), 0) << host.All();
            EXPECT_EQ(host.Count("Linking " + kept), 0) << host.All();
        }
        openProject = nullptr;
        openGroup = nullptr;
    }
}

// A backslash is an ordinary letter of a file name here: such a source compiles, links and runs like any other.
TEST_F(BuildThreadTest, ASourceNamedWithABackslashBuilds) {
    TRecordingHost host(install);
    host.activeFile = temp.Write("a\\b.c", "#include <stdio.h>\nint main(void) { puts(\"built\"); return 0; }\n");
    ASSERT_TRUE(Run("Make", host)) << host.All();
    EXPECT_TRUE(FileExists(temp / "a\\b.o")) << host.All();
    TRunCapturedResult run = RunCaptured({temp / "a\\b"});
    EXPECT_EQ(run.output, "built\n") << host.All();

    // As a project's unit, after the project was saved and opened again.
    const std::string folder = temp / "p";
    fs::create_directories(folder);
    fs::copy_file(host.activeFile, folder + "/a\\b.c");
    {
        TProject project("p", "", "2.0", false);
        project.SetType("CUI");
        project.AddFolder("Source");
        project.AddFile("Source", folder + "/a\\b.c");
        ASSERT_TRUE(project.SaveAs(folder + "/p.qvp"));
    }
    auto project = OpenProject(folder + "/p.qvp");
    openProject = project.get();
    TRecordingHost make(install);
    ASSERT_TRUE(Run("Make", make)) << make.All();
    EXPECT_EQ(make.Count("Compiling " + folder + "/a\\b.c"), 1) << make.All();
    EXPECT_EQ(RunCaptured({folder + "/bin/Debug/p"}).output, "built\n") << make.All();
}

// Two sources of one name in different folders (or a C and a C++ source of one name) would be compiled to one object
// file of the intermediate folder, the second over the first: the build stops before any command runs, naming both.
// With the objects beside their sources each has its own, and the program builds and runs.
TEST_F(BuildThreadTest, SourcesThatWouldShareAnObjectFileStopTheBuildNamingBoth) {
    const std::string folder = temp / "p";
    const std::string first = temp.Write("p/a/util.c", "int fa(void) { return 1; }\n");
    const std::string second = temp.Write("p/b/util.c", "int fb(void) { return 2; }\n");
    const std::string same = temp.Write("p/b/util.cpp", "extern \"C\" int fc(void) { return 3; }\n");
    const std::string main = temp.Write("p/main.c", "#include <stdio.h>\nint fa(void);\nint fb(void);\n"
                                                    "int main(void) { printf(\"%d %d\\n\", fa(), fb()); return 0; }\n");
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::string clash; // the two named, "" when the build goes through
        const char* interimDir;
    } cases[] = {
        {"one name in two folders", {main, first, second}, "\"" + first + "\" and \"" + second + "\"", "obj"},
        {"a C and a C++ source of one name",
         {main, first, second, same},
         "\"" + second + "\" and \"" + same + "\"",
         ""},
        {"objects beside their sources", {main, first, second}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TProject project("p", "", "2.0", false);
            project.SetType("CUI");
            project.AddFolder("Source");
            for (const std::string& file : c.files)
                project.AddFile("Source", file);
            ASSERT_TRUE(project.SaveAs(folder + "/p.qvp"));
        }
        auto project = OpenProject(folder + "/p.qvp");
        openProject = project.get();
        config.SetInterimDir(c.interimDir);
        for (const char* action : {"Make", "Build"}) {
            TRecordingHost host(install);
            EXPECT_EQ(Run(action, host), c.clash.empty()) << action << "\n" << host.All();
            if (c.clash.empty()) {
                EXPECT_EQ(RunCaptured({folder + "/bin/Debug/p"}).output, "1 2\n") << host.All();
                continue;
            }
            EXPECT_EQ(host.Count(c.clash + " would both give"), 1) << action << "\n" << host.All();
            EXPECT_EQ(host.Count("Compiling"), 0) << host.All();
            EXPECT_FALSE(FileExists(folder + "/obj/util.o"));
        }
        openProject = nullptr;
    }
}

// The shipped configuration keeps the two build modes apart: after a Debug Make, switching to Release and
// Make builds the Release program from Release objects, and the Debug program stays as it was.
TEST_F(BuildThreadTest, SwitchingToReleaseBuildsTheOtherModeBesideTheFirst) {
    std::string folder = CopySample("hello");
    auto project = OpenProject(folder + "/hello.qvp");
    ASSERT_EQ(project->GetErrorCode(), 0);
    openProject = project.get();
    TRecordingHost debug(install);
    ASSERT_TRUE(Run("Make", debug)) << debug.All();
    const std::string debugProgram = folder + "/bin/Debug/hello";
    ASSERT_TRUE(FileExists(debugProgram));
    const std::string debugBytes = ReadAllBytes(debugProgram);

    config.GetCompilerOptions().SetBuildMode(1);
    config.GetLinkerOptions().SetBuildMode(1);
    TRecordingHost release(install);
    ASSERT_TRUE(Run("Make", release)) << release.All();
    EXPECT_EQ(release.lines.at(0).text, Header("CUI Release"));
    EXPECT_EQ(release.Count("Compiling " + folder + "/hello.c"), 1) << release.All();
    EXPECT_EQ(release.Count("Linking " + folder + "/bin/Release/hello"), 1) << release.All();
    EXPECT_TRUE(FileExists(folder + "/obj/Release/hello.o"));
    EXPECT_EQ(RunCaptured({folder + "/bin/Release/hello"}).output, "Hello, world!\n");
    // The release program is stripped; the debug one is untouched.
    EXPECT_NE(ReadAllBytes(folder + "/bin/Release/hello"), debugBytes);
    EXPECT_EQ(ReadAllBytes(debugProgram), debugBytes);

    // Back in Debug, everything of that mode is up to date.
    config.GetCompilerOptions().SetBuildMode(0);
    config.GetLinkerOptions().SetBuildMode(0);
    TRecordingHost again(install);
    ASSERT_TRUE(Run("Make", again)) << again.All();
    EXPECT_EQ(again.Count("Compiling"), 0) << again.All();
    EXPECT_EQ(again.Count("Linking"), 0) << again.All();
}

TEST_F(BuildThreadTest, TouchingAHeaderRebuildsItsIncludersOnly) {
    std::string folder = CopySample("shapes");
    auto project = OpenProject(folder + "/shapes.qvp");
    openProject = project.get();
    TRecordingHost first(install);
    ASSERT_TRUE(Run("Make", first)) << first.All();
    EXPECT_EQ(first.Count("Compiling"), 2);
    EXPECT_EQ(RunCaptured({folder + "/bin/Debug/shapes"}).output, "square: 2 x 2 = 4\nstrip: 10 x 0.5 = 5\n");

    // Both sources include shape.h with a quoted include. Times are set in the past, never ahead of the
    // clock, so the files the next Make writes are newer than all of them.
    auto outputs = {folder + "/obj/Debug/main.o", folder + "/obj/Debug/shape.o", folder + "/bin/Debug/shapes"};
    for (const std::string& output : outputs)
        SetAge(output, -120);
    SetAge(folder + "/shape.h", -60);
    TRecordingHost afterHeader(install);
    ASSERT_TRUE(Run("Make", afterHeader)) << afterHeader.All();
    EXPECT_EQ(afterHeader.Count("Compiling " + folder + "/main.cpp"), 1);
    EXPECT_EQ(afterHeader.Count("Compiling " + folder + "/shape.cpp"), 1);
    EXPECT_EQ(afterHeader.Count("Linking"), 1);

    for (const std::string& output : outputs)
        SetAge(output, -30);
    for (const char* source : {"/shape.h", "/shape.cpp"})
        SetAge(folder + source, -60);
    SetAge(folder + "/main.cpp", -10);
    TRecordingHost afterSource(install);
    ASSERT_TRUE(Run("Make", afterSource)) << afterSource.All();
    EXPECT_EQ(afterSource.Count("Compiling " + folder + "/main.cpp"), 1);
    EXPECT_EQ(afterSource.Count("Compiling " + folder + "/shape.cpp"), 0);
    EXPECT_EQ(afterSource.Count("Linking"), 1);
}

TEST_F(BuildThreadTest, FaultyFileGivesErrorLinesCountsAndFailure) {
    std::string file = temp.Write("src/faulty.c", ReadAllBytes(std::string(QV_FIXTURES_DIR) + "/build/faulty.c"));
    TRecordingHost host(install);
    host.activeFile = file;
    EXPECT_FALSE(Run("Compile", host));
    EXPECT_EQ(host.lines.at(0).text, Header("CUI Debug"));
    EXPECT_GE(host.Count("[Error] "), 1) << host.All();
    EXPECT_GE(host.Count("[Warning] "), 1) << host.All();
    EXPECT_EQ(host.lines.back().text, "Compile failed: 1 error(s), 1 warning(s).") << host.All();
    EXPECT_FALSE(FileExists(temp / "src/faulty.o"));

    // Without a handler the compiler's own text is shown, once, as program output, also when every output
    // is to be shown anyway.
    config.GetCommands().SetMsgHandler("Missing.so");
    TRecordingHost raw(install);
    raw.activeFile = file;
    raw.outputAll = true;
    EXPECT_FALSE(Run("Compile", raw));
    EXPECT_EQ(raw.Count("[Error] "), 0);
    EXPECT_EQ(raw.Count("error: "), 1) << raw.All();
    EXPECT_EQ(raw.lines.back().text, "Compile failed: 0 error(s), 0 warning(s).");
}

// A configuration names its handler by a bare file name in the installation's data folder. A name that reaches
// anywhere else is refused with a message, and no library is loaded: the output is shown raw.
TEST_F(BuildThreadTest, HandlerNamesThatLeaveTheDataFolderAreRefused) {
    std::string file = temp.Write("src/faulty.c", ReadAllBytes(std::string(QV_FIXTURES_DIR) + "/build/faulty.c"));
    // A working handler wherever the names below would reach.
    for (const std::string& place : {temp / "evil.so", install + "/data/sub/Heron.so", install + "/Heron.so"}) {
        fs::create_directories(ExtractFileDir(place));
        fs::copy_file(install + "/data/Heron.so", place);
    }
    const std::string names[] = {
        "../../evil.so", "sub/Heron.so", "../Heron.so", "..\\Heron.so", temp / "evil.so", "..", "Heron..so",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        config.GetCommands().SetMsgHandler(name);
        TRecordingHost host(install);
        host.activeFile = file;
        EXPECT_FALSE(Run("Compile", host));
        EXPECT_EQ(
            host.Count("Fail to load message handler \"" + name + "\": a plug-in is named by its file name alone."), 1)
            << host.All();
        EXPECT_EQ(host.Count("[Error] "), 0) << host.All();
        EXPECT_EQ(host.Count("error: "), 1) << host.All();
    }
    config.GetCommands().SetMsgHandler("Heron.so");
    TRecordingHost host(install);
    host.activeFile = file;
    EXPECT_FALSE(Run("Compile", host));
    EXPECT_EQ(host.Count("Fail to load message handler"), 0) << host.All();
    EXPECT_GE(host.Count("[Error] "), 1) << host.All();
}

// gcc's output of far more than the handler's buffer holds: every line is classified and the counts are gcc's.
// Its real error comes last, after 600 warnings.
TEST_F(BuildThreadTest, LongCompilerOutputReachesTheHandlerWholeAndKeepsTheLastError) {
    std::string source = "int main(void) {\n";
    for (int i = 0; i < 600; ++i)
        source += "    int unused_variable_with_a_name_long_enough_to_fill_the_output_" + std::to_string(i) + ";\n";
    source += "    return missing_name;\n}\n";
    TRecordingHost host(install);
    host.activeFile = temp.Write("src/long.c", source);
    EXPECT_FALSE(Run("Compile", host));
    EXPECT_EQ(host.Count("[Warning] "), 600);
    EXPECT_EQ(host.Count("[Error] "), 1) << host.All();
    EXPECT_EQ(host.Count("[Error] " + host.activeFile + ":602:12: error: "), 1) << host.All();
    EXPECT_EQ(host.Count("missing_name"), 1) << host.All();
    EXPECT_EQ(host.lines.back().text, "Compile failed: 1 error(s), 600 warning(s).");
    // Only gcc's own lines reach the page between the header and the end text: none was cut in two.
    for (const TShownLine& line : host.lines)
        EXPECT_TRUE(line.text.empty() || line.text.starts_with("[") || line.text.starts_with(host.activeFile + ":") ||
                    line.text.find(": note: ") != std::string::npos || line.text.starts_with("---") ||
                    line.text.starts_with("Compil"))
            << line.text;
}

TEST_F(BuildThreadTest, RunStartsTheConsoleProgramThroughConholdInTheTerminal) {
    std::string terminal = temp / "term/fake-terminal.sh";
    fs::create_directories(temp / "term");
    fs::copy_file(std::string(QV_FIXTURES_DIR) + "/build/fake-terminal.sh", terminal);
    fs::permissions(terminal, fs::perms::owner_all);
    setenv("QUARVEL_TERMINAL", terminal.c_str(), 1);

    std::string file = temp.Write("hello.c", ReadAllBytes(std::string(QV_DATA_DIR) + "/samples/hello/hello.c"));
    TRecordingHost host(install);
    host.activeFile = file;
    host.parameters = "one \"two words\"";
    bool ok = Run("Run", host);
    unsetenv("QUARVEL_TERMINAL");
    ASSERT_TRUE(ok) << host.All();

    std::string program = temp / "hello";
    std::vector<std::string> args = SplitText(ReadAllBytes(temp / "term/terminal-args"), '\n');
    std::vector<std::string> expected = {
        "-T", program + " one \"two words\"", "-e", QV_CONHOLD, program, "one", "two words", ""};
    EXPECT_EQ(args, expected);
    EXPECT_EQ(LastConsoleTitle(), program + " one \"two words\"");
    EXPECT_NE(ReadAllBytes(temp / "term/terminal-output").find("Hello, world!"), std::string::npos);
    EXPECT_EQ(host.Count("Running " + program), 1);
    // The nested Make shows its own end text before Run goes on.
    EXPECT_EQ(host.Count("Make finished: 0 error(s), 0 warning(s)."), 1);
    EXPECT_EQ(host.lines.back().text, "Run finished.");
}

TEST_F(BuildThreadTest, DebugPostsOneRequestAfterMaking) {
    std::string file = temp.Write("hello.c", ReadAllBytes(std::string(QV_DATA_DIR) + "/samples/hello/hello.c"));
    TRecordingHost host(install);
    host.activeFile = file;
    ASSERT_TRUE(Run("Debug", host)) << host.All();
    ASSERT_EQ(host.debugRequests.size(), 1u);
    EXPECT_EQ(host.debugRequests[0].Program, "/usr/bin/gdb");
    EXPECT_EQ(host.debugRequests[0].Target, temp / "hello");
    EXPECT_EQ(host.debugRequests[0].IsDll, 0);
    EXPECT_TRUE(FileExists(temp / "hello"));
}

TEST_F(BuildThreadTest, UnknownActionAsksNothingElseAndFails) {
    TScriptedPromptService prompts;
    TPromptServiceScope scope(prompts);
    prompts.Answer(IDOK);
    TRecordingHost host(install);
    host.activeFile = temp.Write("a.c", "int main(void) { return 0; }\n");
    EXPECT_FALSE(Run("Nope", host));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Unrecognized action name \"Nope\"");
    EXPECT_TRUE(host.lines.empty());
}

// A configuration with one command that runs script (after $(Target) is expanded), starts a grandchild and
// then waits for it.
std::string SlowConfig(const std::string& script, bool depend) {
    return R"(<Builder name="Slow" type="Test" version="1.0">
	<ExePaths><Path>/bin</Path><Path>/usr/bin</Path></ExePaths>
	<Commands msghandler="">
		<Command name="Slow" io="1">
			<Program enabled="1">sh</Program>
			<Parameter enabled="1">-c ")" +
           script + R"(; sleep 60 &amp; echo $! > $(Path)grandchild; wait" $(FileName)</Parameter>
			<FileExt enabled="1">c</FileExt>
			<Target>$(Path)$(Name).o</Target>
			<MsgID>Slow $(FileName)</MsgID>
		</Command>
	</Commands>
	<Actions>
		<Action name="Make" depend=")" +
           (depend ? "1" : "0") + R"(">
			<File><Command>"Slow"</Command></File>
			<MsgID>Done.</MsgID>
			<ErrMsgID>Failed.</ErrMsgID>
		</Action>
	</Actions>
</Builder>
)";
}

// The pid of the slow command's grandchild, once the command is well under way; 0 when it never came.
pid_t WaitForGrandchild(TBuildActionThread& build, const std::string& marker) {
    for (int i = 0; i < 2000 && ReadAllBytes(marker).find('\n') == std::string::npos; ++i) {
        build.ServeCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::atoi(ReadAllBytes(marker).c_str());
}

TEST_F(BuildThreadTest, StopKillsTheWholeGroupFailsTheStepAndRemovesTheTarget) {
    TBuilderFile slow;
    ASSERT_EQ(slow.LoadFromText(SlowConfig("echo partial > $(Target)", true)), 1);
    TRecordingHost host(install);
    host.activeFile = temp.Write("a.c", "int main(void) { return 0; }\n");
    std::string target = temp / "a.o";

    TBuildActionThread build(false, host.Request("Make", slow), host, host.log);
    pid_t grandchild = WaitForGrandchild(build, temp / "grandchild");
    ASSERT_TRUE(FileExists(target)) << host.All();
    ASSERT_GT(grandchild, 0);

    build.Stop();
    EXPECT_TRUE(build.IsTerminated());
    build.WaitFor();
    EXPECT_FALSE(build.Succeeded());
    EXPECT_EQ(host.Count("Terminating..."), 1) << host.All();
    EXPECT_EQ(host.Count("Stopped: sh"), 1) << host.All();
    EXPECT_EQ(host.lines.back().text, "Failed.");
    EXPECT_FALSE(FileExists(target)) << "the interrupted target must not look up to date";
    // The grandchild was in the command's group: it is gone (or only waits to be reaped by init).
    bool gone = false;
    for (const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !gone && std::chrono::steady_clock::now() < ceiling;) {
        std::string stat = ReadAllBytes("/proc/" + std::to_string(grandchild) + "/stat");
        gone = stat.empty() || stat.find(") Z ") != std::string::npos;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(gone);
    if (!gone)
        kill(grandchild, SIGKILL);
}

// Whether the stopped command wrote its target is decided by what the target was before the command, not by its
// time: file times come from a coarse clock and may be anything a command sets.
TEST_F(BuildThreadTest, StopRemovesTheTargetOnlyWhenTheCommandMadeOrChangedIt) {
    struct TCase {
        const char* what;
        bool existed;       // a complete target was there before the build
        const char* script; // what the command does to it
        bool stays;
    };
    const TCase cases[] = {
        // Newer than the command's start (a clock ahead of this one, a copy from elsewhere), never touched.
        {"an untouched target from the future", true, "true", true},
        {"a target made with a time long past", false, "touch -d @946684800 $(Target)", false},
        {"a target rewritten with a time long past", true, "echo partial > $(Target); touch -d @946684800 $(Target)",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir folder;
        TBuilderFile slow;
        ASSERT_EQ(slow.LoadFromText(SlowConfig(c.script, false)), 1);
        TRecordingHost host(install);
        host.activeFile = folder.Write("a.c", "int main(void) { return 0; }\n");
        const std::string target = folder / "a.o";
        if (c.existed) {
            folder.Write("a.o", "complete object\n");
            SetAge(target, 3600);
        }

        TBuildActionThread build(false, host.Request("Make", slow), host, host.log);
        pid_t grandchild = WaitForGrandchild(build, folder / "grandchild");
        ASSERT_GT(grandchild, 0) << host.All();
        build.Stop();
        build.WaitFor();
        EXPECT_EQ(host.Count("Stopped: sh"), 1) << host.All();
        EXPECT_EQ(FileExists(target), c.stays);
        if (c.stays) {
            EXPECT_EQ(ReadAllBytes(target), "complete object\n");
        }
    }
}

TEST_F(BuildThreadTest, MissingWorkingFolderFailsTheStepInsteadOfRunningElsewhere) {
    std::string text;
    config.ToXml(text);
    text = ReplaceAll(text, "<CurrentDir></CurrentDir>", "<CurrentDir>/no/such/folder</CurrentDir>");
    TBuilderFile moved;
    ASSERT_EQ(moved.LoadFromText(text), 1);
    TRecordingHost host(install);
    host.activeFile = temp.Write("a.c", "int main(void) { return 0; }\n");
    EXPECT_FALSE(Run("Compile", host, &moved));
    EXPECT_EQ(host.Count("Fail to execute the command. (/no/such/folder)"), 1) << host.All();
    EXPECT_FALSE(FileExists(temp / "a.o"));
}

TEST_F(BuildBatchTest, ActionBatchesRunAsShellScriptsInTheTerminalAndAreRemoved) {
    // The post-action runs only after success.
    auto batch = WithBatches(config, "echo first &gt; one.txt\r\necho $(ProjectFiles) &gt; two.txt",
                             "echo post &gt;&gt; post.txt", true);
    TRecordingHost host(install);
    host.activeFile = temp.Write("a.c", "int main(void) { return 0; }\n");
    bool ok = Run("Compile", host, batch.get());
    TRecordingHost failing(install);
    failing.activeFile = temp.Write("b.c", "int main(void) { return nothing; }\n");
    bool failed = !Run("Compile", failing, batch.get());
    EXPECT_TRUE(ok) << host.All();
    EXPECT_EQ(host.Count("Pre-Action Execution (Compile)"), 1) << host.All();
    EXPECT_EQ(host.Count("Post-Action Execution (Compile)"), 1) << host.All();
    EXPECT_EQ(ReadAllBytes(temp / "one.txt"), "first\n");
    // A batch runs before any command: of the file macros only the list has a value yet.
    EXPECT_EQ(ReadAllBytes(temp / "two.txt"), temp / "b.c" + "\n");
    EXPECT_TRUE(failed);
    EXPECT_EQ(failing.Count("Post-Action Execution"), 0) << failing.All();
    EXPECT_EQ(ReadAllBytes(temp / "post.txt"), "post\n");
}

// The scripts are the IDE's own temporary files: made under names of their own in the installation's temp
// folder (made when missing) and removed after their run. A user's files of the old names stay as they are.
TEST_F(BuildBatchTest, ActionScriptsAreTemporaryFilesOfTheirOwnAndLeaveTheUsersFilesAlone) {
    auto batch = WithBatches(config, "echo pre", "echo post", false);
    const std::string userPre = temp.Write("pre_action.sh", "echo mine\n");
    const std::string userPost = temp.Write("post_action.sh", "echo mine too\n");
    ASSERT_FALSE(fs::exists(install + "/temp"));
    TRecordingHost host(install);
    host.activeFile = temp.Write("a.c", "int main(void) { return 0; }\n");
    EXPECT_TRUE(Run("Compile", host, batch.get())) << host.All();
    EXPECT_EQ(ReadAllBytes(userPre), "echo mine\n");
    EXPECT_EQ(ReadAllBytes(userPost), "echo mine too\n");
    EXPECT_TRUE(Printed().starts_with("post\n")) << Printed();
    // The last script the terminal ran was one of the temp folder's, and it is gone.
    std::vector<std::string> args = SplitLines(ReadAllBytes(temp / "term/terminal-args"));
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(ExtractFilePath(args.back()), install + "/temp/");
    EXPECT_TRUE(ExtractFileName(args.back()).starts_with("post_action-")) << args.back();
    EXPECT_TRUE(fs::is_empty(install + "/temp"));
}

// Scripts and captured output need the temp folder: without it the batch is skipped and the command fails,
// both with the reason.
TEST_F(BuildBatchTest, WithoutTheTempFolderTheReasonIsShown) {
    auto batch = WithBatches(config, "touch ran.txt", "", false);
    temp.Write("install/temp", "a file where the folder should be");
    TRecordingHost host(install);
    host.activeFile = temp.Write("a.c", "int main(void) { return 0; }\n");
    EXPECT_FALSE(Run("Compile", host, batch.get())) << host.All();
    EXPECT_EQ(host.Count("cannot make the folder " + install + "/temp"), 2) << host.All();
    EXPECT_EQ(host.Count("Run program error."), 1) << host.All();
    EXPECT_FALSE(fs::exists(temp / "ran.txt"));
}

// A source's name reaches the batch as data, whatever it holds: nothing in it runs.
TEST_F(BuildBatchTest, SourceNamesInActionBatchesAreDataNeverCommands) {
    const std::vector<std::string> names = {
        "a;touch INJ1;$(touch INJ2).c", "b`touch INJ3`.c",   "c'; touch INJ4; echo '.c",
        "d\"; touch INJ5; echo \".c",   "e\ntouch INJ6\n.c", "f  g $HOME.c",
    };
    auto batch = WithBatches(config, "", "echo built $(FileName) in $(Path)\r\necho \"quoted $(Name)\"", false);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TRecordingHost host(install);
        host.activeFile = temp.Write(name, "int main(void) { return 0; }\n");
        EXPECT_TRUE(Run("Compile", host, batch.get())) << host.All();
        // conhold's own prompt follows what the batch printed.
        const std::string printed =
            "built " + host.activeFile + " in " + temp / "" + "\nquoted " + ChangeFileExt(name, "") + "\n";
        EXPECT_EQ(Printed().substr(0, printed.size()), printed);
        for (const char* injected : {"INJ1", "INJ2", "INJ3", "INJ4", "INJ5", "INJ6"})
            EXPECT_FALSE(fs::exists(temp / injected)) << injected;
    }
}

TEST_F(BuildThreadTest, MissingProgramIsSkippedLocatedOrCancelled) {
    std::string text;
    config.ToXml(text);
    text = ReplaceAll(text, "<Program enabled=\"1\">gcc</Program>", "<Program enabled=\"1\">qv-missing-cc</Program>");
    TBuilderFile missing;
    ASSERT_EQ(missing.LoadFromText(text), 1);
    std::string file = temp.Write("a.c", "int main(void) { return 0; }\n");
    TScriptedPromptService prompts;
    TPromptServiceScope scope(prompts);

    // No: the command is passed over, nothing is compiled, the action still succeeds.
    prompts.Answer(IDNO);
    TRecordingHost skipped(install);
    skipped.activeFile = file;
    EXPECT_TRUE(Run("Compile", skipped, &missing)) << skipped.All();
    EXPECT_EQ(prompts.shown.at(0).text,
              "Can not find the program \"qv-missing-cc\" in executable files paths.\n Do you want to locate it "
              "manually?");
    EXPECT_FALSE(FileExists(temp / "a.o"));

    // Cancel fails the step.
    prompts.Answer(IDCANCEL);
    TRecordingHost cancelled(install);
    cancelled.activeFile = file;
    EXPECT_FALSE(Run("Compile", cancelled, &missing));

    // Yes and a picked program: it runs, and the caller's configuration learns where it is.
    prompts.Answer(IDYES).AnswerFile("/usr/bin/gcc");
    int exePaths = missing.GetExePaths().GetPathCount();
    TRecordingHost located(install);
    located.activeFile = file;
    EXPECT_TRUE(Run("Compile", located, &missing)) << located.All();
    EXPECT_TRUE(FileExists(temp / "a.o")) << located.All();
    EXPECT_EQ(missing.GetCommands().FindCommand("C Compiler")->GetProgram(), "gcc");
    ASSERT_EQ(missing.GetExePaths().GetPathCount(), exePaths + 1);
    EXPECT_EQ(missing.GetExePaths().GetPath(exePaths), "/usr/bin/");
    EXPECT_EQ(prompts.unexpected, 0);
}

TEST_F(BuildThreadTest, TheMainThreadsEventLoopServesTheBuildWithoutAnyWait) {
    int argc = 1;
    char name[] = "qv_build_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    TRecordingHost host(install);
    host.activeFile = temp.Write("a.c", "int main(void) { return 0; }\n");
    TBuildActionThread build(false, host.Request("Compile", config), host, host.log);
    // What the IDE does while a build runs: nothing but its event loop, until the build reports its end.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (host.ended > 0)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    EXPECT_TRUE(build.IsTerminated());
    EXPECT_TRUE(build.Succeeded()) << host.All();
    EXPECT_EQ(host.lines.back().text, "Compile finished: 0 error(s), 0 warning(s).");
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(host.offMainThread, 0);
    build.WaitFor();
    EXPECT_EQ(host.ended, 1);
}
