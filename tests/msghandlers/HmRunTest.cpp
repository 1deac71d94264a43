// The hm-run harness: standard input in, emitted lines and the counts out.
#include "Process.h"

#include <gtest/gtest.h>

namespace {

// Runs the hm-run program as a child process and compares its exit code and printed text. HmRun
// starts it, writes the input, closes the pipe, waits and then takes the output.
struct THmRun {
    int exitCode;
    std::string output;
};

THmRun HmRun(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> argv = {QV_HM_RUN};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    TProcess process;
    TProcessOptions options;
    options.input = TProcessInput::Pipe;
    // -1 differs from the codes 0 and 2 that hm-run returns itself.
    if (!process.Start(argv, {}, options))
        return {-1, process.Error()};
    process.WriteInput(input);
    // hm-run reads to the end of its input before it calls the plug-in, so without this the wait
    // would not end.
    process.CloseInput();
    process.Wait();
    return {process.ExitCode(), process.TakeOutput()};
}

} // namespace

TEST(HmRunTest, PrintsEmittedLinesThenTheCounts) {
    THmRun run = HmRun({"Heron.so", "C Compiler"},
                       "a.c: In function 'main':\na.c:3:1: error: x\na.c:4:1: warning: y\na.c:4:1: note: z\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "[Error] a.c:3:1: error: x\n[Warning] a.c:4:1: warning: y\na.c:4:1: note: z\n"
                          "errors=1 warnings=1 result=1\n");

    // A name with a slash is used as a path as it stands.
    run = HmRun({QV_MSGHANDLER_DIR "/Ibis.so", "Linker(GUI)"}, "LINK : fatal error LNK1104: x.lib\r\n");
    EXPECT_EQ(run.output, "LINK : fatal error LNK1104: x.lib\nerrors=1 warnings=0 result=1\n");

    // Stork does not handle this command: result 0, and the error text is neither printed nor
    // counted.
    run = HmRun({"Stork.dll", "Make"}, "x(1): Error! E1: y\n");
    EXPECT_EQ(run.output, "errors=0 warnings=0 result=0\n");
}

TEST(HmRunTest, ReportsAPlugInItCannotLoad) {
    THmRun run = HmRun({"NoSuchPlugin.so", "C Compiler"}, "");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("NoSuchPlugin.so"), std::string::npos) << run.output;
    // A missing argument ends with 2 as well.
    EXPECT_EQ(HmRun({"Heron.so"}, "").exitCode, 2);
}
