/*
 * Runs real child programs, mostly short shell scripts, and checks how TProcess and its helpers
 * start them, feed them, read them and end them. A test usually fills in the options, calls Start,
 * waits, and then looks at the exit code and the collected output. Output reaches a callback piece
 * by piece and is also kept for TakeOutput; with readInWait it is read by the thread that calls
 * Wait or ReadSome. Many tests finish with waitpid or a look into /proc, to show that no zombie,
 * thread or descriptor stays behind. Those checks count for the whole test program, so a child
 * left over by one test would upset another.
 */
#include "Process.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// The script travels as a single argument, so the shell alone interprets its quotes and operators.
std::vector<std::string> Shell(const std::string& script) {
    return {"/bin/sh", "-c", script};
}

// Gone, or a zombie left to whoever adopted it.
bool ProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or ')', so the search
    // starts from the end. The state letter is two characters further on: in "42 (sh) S 1" the ')'
    // is at 6 and the 'S' at 8.
    size_t paren = text.rfind(')');
    return text.empty() || paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] == 'Z' ||
           text[paren + 2] == 'X';
}

// Polls for up to 30 seconds (3000 times 10 ms). waitpid is no help for a grandchild, since a
// process can only wait for its own children.
bool BecomesGone(pid_t pid) {
    for (int i = 0; i < 3000; ++i) {
        if (ProcessGone(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Collects output from the reader thread and lets the test wait for a text to arrive.
struct TOutputWatch {
    // Guards text, which the callback extends on whichever thread reads the output. The callback
    // holds a pointer to this object, so the watch has to outlive the process that uses it.
    std::mutex mutex;
    std::condition_variable arrived;
    std::string text;

    TProcessOutputCallback Callback() {
        return [this](std::string_view piece) {
            std::lock_guard lock(mutex);
            text += piece;
            arrived.notify_all();
        };
    }
    bool WaitFor(const std::string& wanted) {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping, so text that arrived before the call is found
        // at once. The result is false if the text has not come within 10 seconds.
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return text.find(wanted) != std::string::npos; });
    }
};

// Gives what follows "field:" on its line, including the tab that /proc puts there; std::stoull
// skips that tab. A field that is not found gives an empty string.
std::string StatusField(const std::string& status, const std::string& field) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + ":", 0) == 0)
            return line.substr(field.size() + 1);
    return {};
}

} // namespace

TEST(ProcessTest, ReportsExitCodesAndDeathBySignal) {
    struct TCase {
        const char* script;
        int exitCode;
        bool signaled;
    };
    // A child ended by a signal reports 128 plus the signal number, as a shell does: SIGKILL (9)
    // gives 137. Signaled tells this apart from a program that exits with 137 by itself.
    const TCase cases[] = {
        {"exit 0", 0, false},
        {"exit 3", 3, false},
        {"exit 255", 255, false},
        {"kill -KILL $$", 128 + SIGKILL, true},
        {"kill -TERM $$", 128 + SIGTERM, true},
    };
    for (const TCase& c : cases) {
        TProcess process;
        ASSERT_TRUE(process.Start(Shell(c.script))) << process.Error();
        EXPECT_GT(process.Pid(), 0);
        EXPECT_TRUE(process.Wait());
        EXPECT_FALSE(process.Running());
        EXPECT_EQ(process.ExitCode(), c.exitCode) << c.script;
        EXPECT_EQ(process.Signaled(), c.signaled) << c.script;
    }
}

TEST(ProcessTest, MergesOutputAndErrorsInOrder) {
    // The script switches streams at each step, so the digits come out in order only if both
    // streams are read as one. The last one has no line end and must arrive all the same.
    TRunCapturedResult run = RunCaptured(Shell("echo 1; echo 2 >&2; echo 3; echo 4 >&2; printf 5 >&2"));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "1\n2\n3\n4\n5");
}

TEST(ProcessTest, DrainsALargeWriterWhileItRuns) {
    // Far more than a pipe holds: head would block for good if its output were read only after it
    // had ended.
    const size_t size = 10 * 1024 * 1024;
    std::atomic<size_t> seen = 0;
    TProcessOptions options;
    options.onOutput = [&](std::string_view piece) { seen += piece.size(); };
    TProcess process;
    ASSERT_TRUE(process.Start({"head", "-c", std::to_string(size), "/dev/zero"}, {}, options)) << process.Error();
    ASSERT_TRUE(process.Wait(60000));
    EXPECT_EQ(process.ExitCode(), 0);
    EXPECT_EQ(seen.load(), size);
    std::string output = process.TakeOutput();
    EXPECT_EQ(output.size(), size);
    EXPECT_EQ(output.find_first_not_of('\0'), std::string::npos);
    // The first TakeOutput handed everything over, so nothing is left for the second.
    EXPECT_EQ(process.TakeOutput(), "");

    // A limit keeps the first bytes and still lets the child run to its end.
    options.onOutput = nullptr;
    options.collectLimit = 1000;
    // The same object is started again. Of the 300000 bytes the first 1000 are kept, and "done",
    // which comes after them, is dropped.
    ASSERT_TRUE(process.Start(Shell("head -c 300000 /dev/zero | tr '\\0' x; echo done >&2"), {}, options));
    ASSERT_TRUE(process.Wait(60000));
    EXPECT_EQ(process.ExitCode(), 0);
    EXPECT_EQ(process.TakeOutput(), std::string(1000, 'x'));
}

TEST(ProcessTest, TalksToTheChildOverItsInput) {
    TOutputWatch watch;
    TProcessOptions options;
    options.input = TProcessInput::Pipe;
    options.onOutput = watch.Callback();
    TProcess process;
    ASSERT_TRUE(process.Start({"cat"}, {}, options)) << process.Error();
    // Each reply arrives while the child still runs, as a debugger front end needs it.
    ASSERT_TRUE(process.WriteInput("first\n"));
    ASSERT_TRUE(watch.WaitFor("first\n"));
    ASSERT_TRUE(process.WriteInput("second\n"));
    ASSERT_TRUE(watch.WaitFor("second\n"));
    EXPECT_TRUE(process.Running());
    // cat ends when it reads the end of its input, so closing the pipe is what lets Wait succeed.
    // Writing afterwards is refused.
    process.CloseInput();
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 0);
    EXPECT_EQ(process.TakeOutput(), "first\nsecond\n");
    EXPECT_FALSE(process.WriteInput("late\n"));
}

TEST(ProcessTest, WritingToAChildThatHasGoneFailsQuietly) {
    TProcessOptions options;
    options.input = TProcessInput::Pipe;
    TProcess process;
    ASSERT_TRUE(process.Start(Shell("exit 0"), {}, options));
    ASSERT_TRUE(process.Wait(10000));
    // Without the ignored SIGPIPE this would end the test program.
    EXPECT_FALSE(process.WriteInput(std::string(1 << 20, 'x')));
}

TEST(ProcessTest, InputIsEmptyUnlessAPipeIsAsked) {
    // cat returns at once only if its input is already at its end; with the caller's own input it
    // could wait for typing.
    TRunCapturedResult run = RunCaptured(Shell("cat; echo end"));
    EXPECT_EQ(run.output, "end\n");
}

TEST(ProcessTest, RunsInTheWorkingFolderWithTheExtraEnvironment) {
    TTempDir dir;
    ::setenv("QV_PROCESS_TEST_OLD", "old", 1);
    TProcessOptions options;
    // One name is new and the other is already set in the caller, so the child must see the
    // replacement and see it once. The script sorts the lines to make their order fixed.
    options.environment = {{"QV_PROCESS_TEST_NEW", "new value"}, {"QV_PROCESS_TEST_OLD", "replaced"}};
    TProcess process;
    ASSERT_TRUE(process.Start(Shell("pwd; env | grep ^QV_PROCESS_TEST_ | sort"), dir.path.string(), options));
    ASSERT_TRUE(process.Wait(10000));
    ::unsetenv("QV_PROCESS_TEST_OLD");
    // The scratch folder may be reached through a link, while the child reports the resolved
    // folder.
    std::string canonical = std::filesystem::canonical(dir.path).string();
    EXPECT_EQ(process.TakeOutput(), canonical + "\nQV_PROCESS_TEST_NEW=new value\nQV_PROCESS_TEST_OLD=replaced\n");

    // An empty folder keeps the caller's.
    TRunCapturedResult run = RunCaptured(Shell("pwd"));
    EXPECT_EQ(run.output, std::filesystem::current_path().string() + "\n");

    // A relative program name with '/' is taken in the working folder.
    dir.Write("tool.sh", "#!/bin/sh\necho tool ran\n");
    ::chmod((dir / "tool.sh").c_str(), 0755);
    run = RunCaptured({"./tool.sh"}, dir.path.string());
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.output, "tool ran\n");
}

TEST(ProcessTest, AProgramThatCannotStartIsAnError) {
    TTempDir dir;
    std::string plain = dir.Write("plain.sh", "#!/bin/sh\nexit 0\n");
    ::chmod(plain.c_str(), 0644);
    struct TCase {
        std::vector<std::string> argv;
        std::string workDir;
        std::string error;
    };
    // Five ways to fail: a name not found on the search path, a full path that does not exist, a
    // file without the execute bit, a missing working folder, and an empty argument list. Only the
    // missing folder is named in addition to the program.
    const TCase cases[] = {
        {{"qv-no-such-program"}, "", "cannot start qv-no-such-program: No such file or directory"},
        {{"/no/such/dir/prog", "x"}, "", "cannot start /no/such/dir/prog: No such file or directory"},
        {{plain}, "", "cannot start " + plain + ": Permission denied"},
        {{"/bin/sh"}, dir / "missing", "cannot start /bin/sh in " + (dir / "missing") + ": No such file or directory"},
        {{}, "", "cannot start: no program given"},
    };
    for (const TCase& c : cases) {
        TProcess process;
        EXPECT_FALSE(process.Start(c.argv, c.workDir));
        EXPECT_EQ(process.Error(), c.error);
        EXPECT_FALSE(process.Running());
        // With no child there is nothing to wait for, so even a zero timeout returns true; the
        // exit code stays at -1.
        EXPECT_TRUE(process.Wait(0));
        EXPECT_EQ(process.ExitCode(), -1);
    }
    // No child was left behind to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // ECHILD means that this process has no children at all; one still running would have made
    // waitpid return 0, and a zombie its pid.
    EXPECT_EQ(errno, ECHILD);

    TRunCapturedResult run = RunCaptured({"qv-no-such-program"});
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.error, "cannot start qv-no-such-program: No such file or directory");
}

TEST(ProcessTest, ChildStartsWithDefaultSignalsAndNoInheritedDescriptors) {
    // A descriptor opened without O_CLOEXEC by other code must not reach the child.
    int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    TRunCapturedResult run = RunCaptured(Shell("ls /proc/$$/fd; cat /proc/self/status"));
    ::close(leaked);
    ASSERT_TRUE(run.started) << run.error;
    // "Name:" opens the status text, so everything before it is the listing. The listing is of the
    // shell's descriptors ($$), so the one ls opens to read the folder is not in it.
    std::string fds = run.output.substr(0, run.output.find("Name:"));
    EXPECT_EQ(fds, "0\n1\n2\n");
    // SIGPIPE (13) is not ignored, nothing is blocked.
    unsigned long long ignored = std::stoull(StatusField(run.output, "SigIgn"), nullptr, 16);
    // Signal n is bit n - 1 of the mask, so SIGPIPE is 1 << 12, or 0x1000. The mask is that of
    // cat, which inherits ignored signals from the shell.
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(std::stoull(StatusField(run.output, "SigBlk"), nullptr, 16), 0u);
}

TEST(ProcessTest, WaitsForOutputOfWhatTheChildStarted) {
    // The shell ends right after "early", but its background job still holds the pipe. "late" is
    // seen because the run lasts until the pipe closes and not just until the shell exits.
    TRunCapturedResult run = RunCaptured(Shell("(sleep 0.3; echo late) & echo early"));
    EXPECT_EQ(run.output, "early\nlate\n");
}

TEST(ProcessTest, WaitTimesOutThenKillOrTerminateEndTheChild) {
    struct TCase {
        bool kill;
        int exitCode;
    };
    for (TCase c : {TCase{true, 128 + SIGKILL}, TCase{false, 128 + SIGTERM}}) {
        TProcess process;
        ASSERT_TRUE(process.Start({"sleep", "30"}));
        EXPECT_FALSE(process.Wait(50));
        EXPECT_TRUE(process.Running());
        // A timed-out Wait leaves the child alone: it still runs, and -1 stands for "no exit code
        // yet".
        EXPECT_EQ(process.ExitCode(), -1);
        EXPECT_TRUE(c.kill ? process.Kill() : process.Terminate());
        EXPECT_TRUE(process.Wait(10000));
        EXPECT_FALSE(process.Running());
        EXPECT_EQ(process.ExitCode(), c.exitCode);
        EXPECT_TRUE(process.Signaled());
        // There is nothing left to signal once the child has been waited for, so Kill reports
        // false.
        EXPECT_FALSE(process.Kill());
    }

    // The limit of 100 ms ends the run with SIGKILL, and what was written before that is still
    // returned.
    TRunCapturedResult run = RunCaptured(Shell("echo begun; sleep 30"), {}, 100);
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.exitCode, 128 + SIGKILL);
    EXPECT_EQ(run.output, "begun\n");
}

TEST(ProcessTest, KillEndsTheWholeGroupFromAnotherThread) {
    TOutputWatch watch;
    TProcessOptions options;
    options.onOutput = watch.Callback();
    TProcess process;
    // The shell prints the pid of its background sleep and then waits for it, which gives the test
    // a grandchild to watch.
    ASSERT_TRUE(process.Start(Shell("sleep 30 & echo $!; wait"), {}, options));
    ASSERT_TRUE(watch.WaitFor("\n"));
    pid_t grandchild = std::stoi(watch.text);
    pid_t child = process.Pid();

    std::atomic<bool> waited = false;
    // Wait has no limit here, so the join below returns only if Kill from this thread also ends
    // the wait.
    std::thread waiting([&] { waited = process.Wait(); });
    EXPECT_TRUE(process.Kill());
    waiting.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(process.ExitCode(), 128 + SIGKILL);
    EXPECT_TRUE(BecomesGone(grandchild));
    // Reaped by the process, not left a zombie.
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1);
}

TEST(ProcessTest, KillStopsWaitingForAPipeHeldOutsideTheGroup) {
    // A process in a session of its own (as a debugged program can be) keeps the pipe open.
    TTempDir dir;
    std::string pidFile = dir / "pid";
    TProcess process;
    // setsid puts the inner shell in a new session, and so in a new process group that Kill does
    // not reach. The leader loops until the pid file has content, so "away" is in the pipe before
    // "leader". The exec keeps the pid, which makes the number in the file that of the sleep.
    ASSERT_TRUE(process.Start(Shell("setsid sh -c 'echo away; echo $$ > " + pidFile +
                                    "; exec sleep 30' & "
                                    "while [ ! -s " +
                                    pidFile + " ]; do sleep 0.01; done; echo leader")));
    // The leader ends soon (later on a loaded machine); the held pipe keeps Wait from finishing all the same.
    for (int i = 0; i < 200 && process.Running(); ++i)
        EXPECT_FALSE(process.Wait(50));
    EXPECT_FALSE(process.Running());
    // Two separate ends: the child has exited, so Running is false and the exit code is known, but
    // Wait also wants the end of the output and times out while the pipe is held.
    EXPECT_FALSE(process.Wait(300));
    EXPECT_EQ(process.ExitCode(), 0);
    EXPECT_TRUE(process.Kill());
    // After Kill, Wait no longer insists on the end of the pipe, although the sleep still has it
    // open.
    EXPECT_TRUE(process.Wait(10000));
    std::string output = process.TakeOutput();
    EXPECT_NE(output.find("leader\n"), std::string::npos);
    EXPECT_NE(output.find("away\n"), std::string::npos);

    pid_t away = std::stoi(ReadAllBytes(pidFile));
    // The process outside the group must have survived; the test then ends it itself.
    EXPECT_FALSE(ProcessGone(away));
    ::kill(away, SIGKILL);
}

TEST(ProcessTest, DestructorEndsARunningChild) {
    TOutputWatch watch;
    // Both pids and the watch live outside the block, because they are needed after the destructor
    // has run. The script's cat keeps the shell alive on its open input pipe until then.
    pid_t child;
    pid_t grandchild;
    {
        TProcessOptions options;
        options.onOutput = watch.Callback();
        options.input = TProcessInput::Pipe;
        TProcess process;
        ASSERT_TRUE(process.Start(Shell("sleep 30 & echo $!; cat"), {}, options));
        ASSERT_TRUE(watch.WaitFor("\n"));
        child = process.Pid();
        grandchild = std::stoi(watch.text);
    }
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(BecomesGone(grandchild));
}

TEST(ProcessTest, StartAgainEndsTheFormerChild) {
    TProcess process;
    ASSERT_TRUE(process.Start({"sleep", "30"}));
    pid_t first = process.Pid();
    ASSERT_TRUE(process.Start(Shell("echo second")));
    // Start itself has to end and reap the former child: its pid is no longer ours to wait for,
    // and none of its state may leak into the second run.
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), -1);
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.TakeOutput(), "second\n");
}

TEST(ProcessTest, InheritedOutputIsNotCaptured) {
    TProcessOptions options;
    options.output = TProcessOutput::Inherit;
    options.input = TProcessInput::Inherit;
    TProcess process;
    ASSERT_TRUE(process.Start(Shell("exit 4"), {}, options));
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 4);
    EXPECT_EQ(process.TakeOutput(), "");
}

TEST(ProcessTest, AWorkingFolderIsNamedOnlyWhenItIsAtFault) {
    TTempDir dir;
    std::string file = dir.Write("file", "x");
    struct TCase {
        std::vector<std::string> argv;
        std::string workDir;
        std::string error;
    };
    // A bad folder and a bad program can give the same system error, so the message must show
    // which step failed. In the last three rows the folder is fine and is left out.
    const TCase cases[] = {
        {{"/bin/sh"}, file, "cannot start /bin/sh in " + file + ": Not a directory"},
        {{"/bin/sh"}, file + "/sub", "cannot start /bin/sh in " + file + "/sub: Not a directory"},
        {{"qv-no-such-program"}, dir.path.string(), "cannot start qv-no-such-program: No such file or directory"},
        {{"./missing"}, dir.path.string(), "cannot start ./missing: No such file or directory"},
        {{"./file"}, dir.path.string(), "cannot start ./file: Permission denied"},
    };
    for (const TCase& c : cases) {
        TProcess process;
        EXPECT_FALSE(process.Start(c.argv, c.workDir));
        EXPECT_EQ(process.Error(), c.error);
    }
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

namespace {

// Used on /proc/self/task and /proc/self/fd, where an entry is a thread or an open descriptor.
// Listing the folder opens a descriptor too, but it is counted in each call alike, so comparisons
// hold.
size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

TEST(ProcessTest, ManyChildrenLeaveNoThreadOrDescriptorBehind) {
    // One run comes first, so that whatever is set up once and kept, such as the output thread, is
    // already part of the counts below.
    ASSERT_TRUE(RunCaptured({"true"}).started);
    const size_t threads = EntriesIn("/proc/self/task");
    const size_t descriptors = EntriesIn("/proc/self/fd");

    // Children running side by side add no thread of ours.
    {
        std::vector<std::unique_ptr<TProcess>> running;
        for (int i = 0; i < 8; ++i) {
            running.push_back(std::make_unique<TProcess>());
            TProcessOptions options;
            options.input = TProcessInput::Pipe;
            ASSERT_TRUE(running.back()->Start({"cat"}, {}, options));
        }
        // Counted while all eight children are still alive; they end with the vector at the close
        // of the block.
        EXPECT_EQ(EntriesIn("/proc/self/task"), threads);
    }

    // Every way a child can start, run and end, many times over.
    for (int i = 0; i < 100; ++i) {
        TRunCapturedResult run = RunCaptured(Shell("echo " + std::to_string(i)));
        ASSERT_EQ(run.output, std::to_string(i) + "\n");
        EXPECT_FALSE(RunCaptured({"qv-no-such-program"}).started);
        TProcessOptions options;
        options.input = TProcessInput::Pipe;
        options.output = i % 2 ? TProcessOutput::Inherit : TProcessOutput::Capture;
        TProcess process;
        ASSERT_TRUE(process.Start({"sleep", "30"}, {}, options));
        // The two remainders mix the cases: 0 is captured and killed, 1 inherited and left to the
        // destructor, 2 captured and left to it, 3 inherited and killed.
        if (i % 3 == 0)
            process.Kill();
    }
    EXPECT_EQ(EntriesIn("/proc/self/task"), threads);
    EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessTest, ChildrenRunningTogetherKeepTheirOutputApart) {
    // One output thread reads them all: each gets its own bytes, in full, while the others write too.
    const size_t size = 2 * 1024 * 1024;
    const std::string letters = "abcdef";
    std::vector<std::unique_ptr<TProcess>> processes;
    // Earlier children already write while later ones are added. Each counter has its own
    // allocation, so the pointer held by a callback stays valid when the vector grows.
    std::vector<std::unique_ptr<std::atomic<size_t>>> seen;
    for (char letter : letters) {
        seen.push_back(std::make_unique<std::atomic<size_t>>(0));
        TProcessOptions options;
        options.onOutput = [counter = seen.back().get()](std::string_view piece) { *counter += piece.size(); };
        processes.push_back(std::make_unique<TProcess>());
        ASSERT_TRUE(processes.back()->Start(
            Shell("head -c " + std::to_string(size) + " /dev/zero | tr '\\0' " + letter), {}, options));
    }
    for (size_t k = 0; k < processes.size(); ++k) {
        ASSERT_TRUE(processes[k]->Wait(60000));
        EXPECT_EQ(seen[k]->load(), size);
        std::string output = processes[k]->TakeOutput();
        EXPECT_EQ(output.size(), size);
        // A single byte from another child would be found here, since each child writes one letter
        // of its own.
        EXPECT_EQ(output.find_first_not_of(letters[k]), std::string::npos);
    }
}

TEST(ProcessTest, ACallbackMayKillItsOwnChild) {
    TProcess process;
    TProcessOptions options;
    // Kill is called from inside the delivery of output, so it must not wait for that delivery to
    // finish; if it did, this test would hang.
    options.onOutput = [&process](std::string_view) { process.Kill(); };
    ASSERT_TRUE(process.Start(Shell("echo ready; sleep 30"), {}, options));
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 128 + SIGKILL);
    EXPECT_EQ(process.TakeOutput(), "ready\n");
}

TEST(ProcessTest, AChildReadInWaitIsReadByTheThreadThatWaits) {
    const std::thread::id waiting = std::this_thread::get_id();
    // The count before the child starts; the callback counts again while reading, so a reader
    // thread made for this child would show.
    const size_t threads = EntriesIn("/proc/self/task");
    std::string seen;
    bool elsewhere = false;
    size_t threadsWhileReading = 0;
    TProcessOptions options;
    options.readInWait = true;
    options.onOutput = [&](std::string_view piece) {
        seen += piece;
        // Once true it stays true, so a single call from another thread is enough to fail the
        // check below.
        elsewhere = elsewhere || std::this_thread::get_id() != waiting;
        threadsWhileReading = EntriesIn("/proc/self/task");
    };
    TProcess process;
    // Output and errors in order, more than a pipe holds, and a late writer the child left behind.
    ASSERT_TRUE(process.Start(Shell("echo 1; echo 2 >&2; head -c 1000000 /dev/zero | tr '\\0' x; echo; "
                                    "(sleep 0.3; echo late) & exit 3"),
                              {}, options));
    // The shell exits with 3 about 0.3 seconds before "late" is written. Wait has to keep reading
    // until the pipe closes and still report the shell's code.
    ASSERT_TRUE(process.Wait(60000));
    EXPECT_FALSE(process.Running());
    EXPECT_EQ(process.ExitCode(), 3);
    EXPECT_EQ(seen, "1\n2\n" + std::string(1000000, 'x') + "\nlate\n");
    EXPECT_EQ(process.TakeOutput(), seen);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(threadsWhileReading, threads);
}

TEST(ProcessTest, AChildReadInWaitEndsAsAnyOther) {
    TProcessOptions options;
    options.readInWait = true;

    // Wait gives up while it runs; Kill then ends it.
    {
        TProcess process;
        ASSERT_TRUE(process.Start(Shell("echo begun; sleep 30"), {}, options));
        // Nobody else reads this child, so "begun" is collected during this failed Wait and must
        // still be there after Kill.
        EXPECT_FALSE(process.Wait(100));
        EXPECT_TRUE(process.Running());
        EXPECT_EQ(process.ExitCode(), -1);
        EXPECT_TRUE(process.Kill());
        EXPECT_TRUE(process.Wait(10000));
        EXPECT_EQ(process.ExitCode(), 128 + SIGKILL);
        EXPECT_EQ(process.TakeOutput(), "begun\n");
    }

    // Kill from another thread while Wait waits for a pipe held by a process outside the group (after the
    // leader has ended, or before: either way Wait returns).
    {
        TTempDir dir;
        std::string pidFile = dir / "pid";
        TProcess process;
        ASSERT_TRUE(process.Start(Shell("setsid sh -c 'echo $$ > " + pidFile + "; exec sleep 30' & while [ ! -s " +
                                        pidFile + " ]; do sleep 0.01; done; echo leader"),
                                  {}, options));
        const pid_t leader = process.Pid();
        std::thread killing([&] {
            // A zombie counts as gone, so this returns whether or not Wait has reaped the leader
            // yet. The pause after it gives Wait time to be left with nothing but the held pipe.
            BecomesGone(leader);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            process.Kill();
        });
        EXPECT_TRUE(process.Wait(10000));
        killing.join();
        EXPECT_EQ(process.TakeOutput(), "leader\n");
        pid_t away = std::stoi(ReadAllBytes(pidFile));
        EXPECT_FALSE(ProcessGone(away));
        ::kill(away, SIGKILL);
    }

    // Nobody waits: the destructor ends a child that filled the pipe, and reaps it.
    pid_t child;
    {
        TProcess process;
        // The output is larger than the pipe, so head blocks in its write; ending the child must
        // work without anyone having drained it.
        ASSERT_TRUE(process.Start(Shell("head -c 1000000 /dev/zero; sleep 30"), {}, options));
        child = process.Pid();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessTest, AChildReadInTurnsIsReadByWhoeverLooks) {
    // Guards seen and readers, since the callback runs on whichever thread is looking at the
    // moment.
    std::mutex mutex;
    std::string seen;
    std::set<std::thread::id> readers;
    TProcessOptions options;
    options.readInWait = true;
    options.input = TProcessInput::Pipe;
    options.onOutput = [&](std::string_view piece) {
        std::lock_guard lock(mutex);
        seen += piece;
        readers.insert(std::this_thread::get_id());
    };
    const auto saw = [&](const std::string& text) {
        std::lock_guard lock(mutex);
        return seen == text;
    };
    TProcess process;
    ASSERT_TRUE(process.Start(Shell("echo first; read line; echo \"$line\"; exit 4"), {}, options));
    // This thread looks until the first line has come; the child then waits for its input.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // ReadSome returns true only at the end of the child, so false is right here even when it has
    // delivered output. The deadline keeps a silent child from looping forever.
    while (!saw("first\n") && std::chrono::steady_clock::now() < deadline)
        ASSERT_FALSE(process.ReadSome(1000));
    ASSERT_TRUE(saw("first\n"));

    // The wake descriptor ends an unlimited look while the child is silent, and is emptied by it.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);
    const uint64_t one = 1;
    // The descriptor is made readable before the look begins, so ReadSome has to notice a wake
    // that is already waiting.
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    EXPECT_FALSE(process.ReadSome(TProcess::Forever, wake));
    uint64_t left = 0;
    // A failed read shows that the counter is back at zero. The descriptor is non-blocking, or
    // this read would hang instead of failing.
    EXPECT_LT(::read(wake, &left, sizeof left), 0);
    ::close(wake);

    // Another thread takes its turn: it reads the rest and sees the end.
    ASSERT_TRUE(process.WriteInput("second\n"));
    std::thread other([&] {
        while (!process.ReadSome(TProcess::Forever)) {
        }
    });
    other.join();
    EXPECT_TRUE(saw("first\nsecond\n"));
    // The first line was read by this thread and the second by the other. After the join nobody
    // else touches the set, so it is read without the lock.
    EXPECT_EQ(readers.size(), 2u);
    EXPECT_FALSE(process.Running());
    EXPECT_EQ(process.ExitCode(), 4);
    // Asking again after the end still answers true, even with no time to wait.
    EXPECT_TRUE(process.ReadSome(0));
}

// A child started unowned is left to its starter: it reads the end of its input at once, its pidfd (where the
// system has one) says when it has ended, and the starter reaps it with its exit code. A program that cannot start
// gives why and leaves no child.
TEST(ProcessTest, AnUnownedChildIsLeftToItsStarter) {
    TUnownedChild child;
    std::string error;
    EXPECT_FALSE(StartUnowned({"qv-no-such-program"}, child, error));
    EXPECT_EQ(error, "cannot start qv-no-such-program: No such file or directory");
    EXPECT_EQ(child.pid, -1);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);

    // read fails at the end of input, so exit code 3 proves that the input was empty from the
    // start.
    ASSERT_TRUE(StartUnowned(Shell("read x || exit 3"), child, error)) << error;
    // Without a pidfd this step is left out, and the blocking waitpid below does the waiting. The
    // pidfd becomes readable when the child ends but does not reap it.
    if (child.pidFd >= 0) {
        pollfd ended{child.pidFd, POLLIN, 0};
        EXPECT_EQ(::poll(&ended, 1, 30000), 1);
        ::close(child.pidFd);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}
