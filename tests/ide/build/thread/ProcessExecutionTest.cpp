// Starting programs: captured output, working folders, and telling console programs from GUI ones.
#include "ProcessExecution.h"

#include "CapturedOutput.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// Rewinds before reading, so the result holds everything from the start even when the same output
// was read before.
std::string AllOf(TCapturedOutput& output) {
    std::string all, piece;
    output.Rewind();
    while (output.NextPiece(piece))
        all += piece;
    return all;
}

} // namespace

TEST(ProcessExecutionTest, CaptureDrainsLargeOutputAndKeepsAllOfIt) {
    TTempDir dir;
    TCapturedOutput output;
    ASSERT_TRUE(output.Open(dir.path.string()));
    // Far more than a pipe holds: a runner that read only after the end would hang here.
    int code =
        ExecuteCaptured({"sh", "-c", "head -c 300000 /dev/zero | tr '\\0' x; echo tail >&2"}, "", output, nullptr);
    EXPECT_EQ(code, 0);
    // The shell runs echo only after the pipeline has ended, so the stderr text must come last:
    // 300000 times x, then "tail". Both streams land in the one output.
    EXPECT_EQ(AllOf(output), std::string(300000, 'x') + "tail\n");
    // The output lives in a file without a name: nothing is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));

    // The same output is used again without clearing it here. A program that prints nothing must
    // leave it empty, so none of the 300005 bytes from the run above may survive.
    EXPECT_EQ(ExecuteCaptured({"true"}, "", output, nullptr), 0);
    EXPECT_TRUE(output.Empty());
    // The shell receives \0 and its printf writes three bytes: a, NUL, b. The NUL is missing from
    // what is read back, and the exit code 3 is passed on unchanged.
    EXPECT_EQ(ExecuteCaptured({"sh", "-c", "printf 'a\\0b'; exit 3"}, "", output, nullptr), 3);
    EXPECT_EQ(AllOf(output), "ab");
}

TEST(ProcessExecutionTest, EachChildRunsInItsOwnFolderWithArgumentsUntouched) {
    TTempDir dir;
    TTempDir spool;
    TCapturedOutput output;
    ASSERT_TRUE(output.Open(spool.path.string()));
    // The "sh" after the script becomes $0, so "$@" holds the three arguments behind it. The
    // shell's printf repeats its format for each, which puts a bar after every argument and shows
    // where one ends.
    EXPECT_EQ(ExecuteCaptured({"sh", "-c", "pwd; printf '%s|' \"$@\"", "sh", "a b", "$(x);rm", "\"q\""}, dir / "",
                              output, nullptr),
              0);
    EXPECT_EQ(AllOf(output), std::filesystem::canonical(dir.path).string() + "\na b|$(x);rm|\"q\"|");

    std::string error;
    // A working folder that does not exist counts as a failed start, even though the program
    // itself can be found.
    EXPECT_EQ(ExecuteCaptured({"true"}, dir / "missing", output, nullptr, &error), ExecuteFailed);
    EXPECT_EQ(ExecuteCaptured({dir / "no-such-program"}, "", output, nullptr, &error), ExecuteFailed);
    EXPECT_FALSE(error.empty());
}

TEST(ProcessExecutionTest, StopBeforeStartKillsTheChildAtOnce) {
    TChildProcess child;
    // Nothing runs yet, so Stop returns false, but the request stays in the object and takes
    // effect as soon as ExecuteCaptured starts a child with it.
    EXPECT_FALSE(child.Stop());
    TTempDir spool;
    TCapturedOutput output;
    ASSERT_TRUE(output.Open(spool.path.string()));
    int code = ExecuteCaptured({"sleep", "60"}, "", output, &child);
    // A child ended by a signal is reported as 128 plus the signal number, here 128 + 9 = 137 for
    // SIGKILL.
    EXPECT_EQ(code, 128 + 9);
    EXPECT_TRUE(child.StopRequested());
    EXPECT_FALSE(child.Running());
}

TEST(ProcessExecutionTest, ExeSubsystemTable) {
    TTempDir dir;
    std::string kindscan = QV_KINDSCAN;
    std::string elf;
    {
        std::ifstream in(kindscan, std::ios::binary);
        elf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string truncated = elf.substr(0, 64); // a header whose section table lies beyond the file
    std::string dos = "MZ" + std::string(200, '\0');
    struct TCase {
        const char* name;
        std::string file;
        int expected;
    } cases[] = {
        {"console program", kindscan, 0},
        {"GUI program (links Qt Gui)", QV_GUI_PROGRAM, 1},
        {"truncated ELF", dir.Write("cut", truncated), -1},
        {"DOS/PE image", dir.Write("prog.exe", dos), -1},
        {"shell script", dir.Write("run.sh", "#!/bin/sh\necho hi\n"), -1},
        {"empty file", dir.Write("empty", ""), -1},
        {"missing file", dir / "missing", -1},
        {"folder", dir / "", -1},
    };
    // The result is 0 for a console program, 1 for a GUI one and -1 for whatever cannot be
    // classified, a missing file or a folder included.
    for (const TCase& c : cases)
        EXPECT_EQ(GetExeSubsystem(c.file), c.expected) << c.name;
}

TEST(ProcessExecutionTest, TerminalCommandHonoursTheOverride) {
    setenv("QUARVEL_TERMINAL", "my-term --profile \"Quarvel Run\"", 1);
    // The quotes group words and are then removed, so the text gives three arguments, the last
    // with its space kept.
    std::vector<std::string> expected = {"my-term", "--profile", "Quarvel Run"};
    EXPECT_EQ(TerminalCommand(), expected);
    // The environment belongs to the whole process; with the variable left set, the fallback below
    // would not be reached.
    unsetenv("QUARVEL_TERMINAL");
    std::vector<std::string> fallback = TerminalCommand();
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_TRUE(fallback[0] == "x-terminal-emulator" || fallback[0] == "xterm");
}
