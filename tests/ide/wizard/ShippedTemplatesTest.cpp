// Every shipped template, made into a project through "qvcheck wizard", builds with the shipped GCC
// configuration through "qvcheck build" (Make), in a scratch installation.
#include "Path.h"
#include "Process.h"
#include "TextFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

struct TRun {
    // Stays -1 when the process cannot be started, so a failed start is not taken for an exit code
    // of 0.
    int exitCode = -1;
    std::string output;
};

// Runs the tool to its end and returns its exit code and output. The registry file is named
// through the environment, which points the tool at the scratch installation.
TRun RunQvCheck(const std::string& registry, const std::string& cwd, const std::vector<std::string>& args) {
    std::vector<std::string> argv{QV_QVCHECK};
    argv.insert(argv.end(), args.begin(), args.end());
    TProcess process;
    TProcessOptions options;
    options.environment = {{"QUARVEL_REGISTRY", registry}};
    TRun run;
    if (!process.Start(argv, cwd, options))
        return run;
    // The exit code and the whole output are there only after the process has ended.
    process.Wait();
    run.exitCode = process.ExitCode();
    run.output = process.TakeOutput();
    return run;
}

} // namespace

TEST(ShippedTemplates, ProjectsMadeFromThemBuild) {
    namespace fs = std::filesystem;
    TTempDir temp;
    const std::string install = temp / "install";
    // copy_file does not create folders, so these two are made first; the recursive copy makes the
    // templates folder itself.
    fs::create_directories(install + "/data");
    fs::create_directories(install + "/config");
    fs::copy_file(std::string(QV_MSGHANDLER_DIR) + "/Heron.so", install + "/data/Heron.so");
    fs::copy_file(std::string(QV_DATA_DIR) + "/gcc.bdr", install + "/data/gcc.bdr");
    fs::copy_file(std::string(QV_DATA_DIR) + "/config/GCC.cfg", install + "/config/GCC.cfg");
    fs::copy(std::string(QV_DATA_DIR) + "/templates", install + "/templates", fs::copy_options::recursive);
    // InstallDir is how the tool finds the installation; the file uses the registry export format
    // with CRLF line ends.
    const std::string registry = temp.Write("registry.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]"
                                                            "\r\n\"InstallDir\"=\"" +
                                                                install + "\"\r\n");
    // Answers are passed on as name=value arguments, and the target is relative to the project's
    // folder. Sample.cpt is there twice, once with its defaults and once with other answers.
    const struct {
        const char* file;
        std::vector<std::string> answers;
        const char* target;
    } templates[] = {
        {"ConsoleC.cpt", {}, "GCC/hello"},
        {"ConsoleCpp.cpt", {}, "GCC/hello"},
        {"StaticLibrary.cpt", {}, "GCC/hello.a"},
        {"SharedLibrary.cpt", {}, "GCC/hello.so"},
        {"Sample.cpt", {}, "GCC/hello"},
        {"Sample.cpt", {"Lang=1", "Layout=1", "Greeting=Hi there"}, "GCC/hello"},
    };
    int n = 0;
    for (const auto& t : templates) {
        SCOPED_TRACE(t.file);
        // Each row gets a folder of its own, p0 to p5, because every project is called hello.
        const std::string location = temp / ("p" + std::to_string(n++));
        std::vector<std::string> args{"wizard", install + "/templates/" + t.file, location, "hello"};
        args.insert(args.end(), t.answers.begin(), t.answers.end());
        TRun made = RunQvCheck(registry, temp.path.string(), args);
        // Without a project there is nothing to build, so this ends the test, while a failed build
        // is only recorded and the next template still gets its turn.
        ASSERT_EQ(made.exitCode, 0) << made.output;
        const std::string project = location + "/hello/hello.qvp";
        // The tool's last output line is the project's path, such as p0/hello/hello.qvp under the
        // temporary folder.
        EXPECT_EQ(SplitLines(made.output).back(), project);
        TRun built = RunQvCheck(registry, temp.path.string(), {"build", project, "Make"});
        EXPECT_EQ(built.exitCode, 0) << built.output;
        EXPECT_NE(built.output.find("Make finished: 0 error(s)"), std::string::npos) << built.output;
        // The produced file is checked as well, so a Make that reports no errors but builds
        // nothing fails.
        EXPECT_TRUE(FileExists(location + "/hello/" + t.target));
    }
}
