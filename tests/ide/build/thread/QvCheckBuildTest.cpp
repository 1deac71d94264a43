// "qvcheck build" end to end: the driver reads InstallDir from the settings store and prints the Build page.
#include "BuildTestSupport.h"

#include "Process.h"
#include "TextFile.h"

namespace {

// An exit code of -1 with no lines means the driver could not be started.
struct TRunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
};

TRunResult RunQvCheck(const std::string& registry, const std::vector<std::string>& args) {
    std::vector<std::string> argv{QV_QVCHECK, "build"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Wait comes before the exit code and the output are taken, so both belong to a finished run.
    TProcess process;
    TProcessOptions options;
    options.environment = {{"QUARVEL_REGISTRY", registry}};
    TRunResult result;
    if (!process.Start(argv, "", options))
        return result;
    process.Wait();
    result.exitCode = process.ExitCode();
    result.lines = SplitLines(process.TakeOutput());
    return result;
}

} // namespace

using QvCheckBuildTest = TBuildFixture;

TEST_F(QvCheckBuildTest, BuildsAProjectAndReportsAFaultyFile) {
    // The store gives the driver its installation folder and the configuration used when the
    // command line names none. The Make below relies on that: it passes only the project and the
    // action, and its heading must still say GCC.
    std::string registry = temp.Write("registry.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\r\n"
                                                      "\"InstallDir\"=\"" +
                                                          install +
                                                          "\"\r\n"
                                                          "\"BuildConfigName\"=\"GCC\"\r\n");
    std::string folder = CopySample("hello");
    TRunResult make = RunQvCheck(registry, {folder + "/hello.qvp", "Make"});
    EXPECT_EQ(make.exitCode, 0);
    ASSERT_FALSE(make.lines.empty());
    EXPECT_EQ(make.lines.front(),
              "--------------------Configuration: GCC - CUI Debug, Builder Type: GNU GCC--------------------");
    EXPECT_EQ(make.lines.back(), "Make finished: 0 error(s), 0 warning(s).");
    EXPECT_TRUE(FileExists(folder + "/bin/Debug/hello"));

    std::string faulty = temp.Write("faulty.c", ReadAllBytes(std::string(QV_FIXTURES_DIR) + "/build/faulty.c"));
    TRunResult compile = RunQvCheck(registry, {faulty, "Compile", "GCC"});
    EXPECT_EQ(compile.exitCode, 1);
    int errors = 0;
    // A line counts only when the tag stands at its very start; rfind with position 0 looks
    // nowhere else. Each comparison adds 0 or 1.
    for (const std::string& line : compile.lines)
        errors += line.rfind("[Error] ", 0) == 0;
    EXPECT_EQ(errors, 1);
    ASSERT_FALSE(compile.lines.empty());
    EXPECT_EQ(compile.lines.back(), "Compile failed: 1 error(s), 1 warning(s).");

    // This test wrote no such settings file, so there is no InstallDir to read, and the run must
    // end with exit code 1.
    EXPECT_EQ(RunQvCheck(temp / "none.reg", {faulty, "Compile"}).exitCode, 1);

    // A backslash is a letter of a file name here.
    std::string odd = temp.Write("a\\b.c", "int main(void) { return 0; }\n");
    TRunResult built = RunQvCheck(registry, {odd, "Build", "GCC"});
    EXPECT_EQ(built.exitCode, 0);
    // The program's name is the source name without ".c", so the backslash has to survive into
    // "a\b". When the check fails, the driver's last line is shown; the test for empty is needed
    // because back() on an empty vector is undefined.
    EXPECT_TRUE(FileExists(temp / "a\\b")) << (built.lines.empty() ? "" : built.lines.back());
}
