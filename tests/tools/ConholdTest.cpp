// conhold: usage, arguments passed through untouched, the program's exit code, and the pause on a
// pseudo-terminal that ends with one key press.
#include "Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string prompt = "Press any key to continue . . . ";

// conhold under a pseudo-terminal, as in a terminal window. Every wait is bounded so that a conhold that
// hangs fails the test instead of stopping the run.
class TPtySession {
public:
    explicit TPtySession(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execv(args[0], args.data());
            _exit(126);
        }
    }
    ~TPtySession() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }
    bool Started() const { return pid > 0; }

    // Reads until the text has appeared (true) or the terminal closed or the limit passed (false).
    bool ReadUntil(const std::string& text) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > limit || !ReadSome(100))
                return false;
        }
        return true;
    }
    // Reads what is left until the terminal closes.
    void ReadToEnd() {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limit && ReadSome(100)) {
        }
    }
    bool StillRunning() { return waitpid(pid, &status, WNOHANG) == 0; }
    void Type(const std::string& keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size())); }
    // The exit code, or -1 when conhold did not end in time.
    int Finish() {
        for (int i = 0; i < 3000 && !reaped; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                reaped = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output;

private:
    // False when the terminal has closed (conhold and its program ended).
    bool ReadSome(int timeoutMs) {
        pollfd p = {master, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready <= 0)
            return ready == 0;
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, size_t(n));
        return true;
    }

    int master = -1;
    pid_t pid = -1;
    int status = 0;
    bool reaped = false;
};

} // namespace

TEST(ConholdTest, UsageWithoutArguments) {
    TRunCapturedResult r = RunCaptured({QV_CONHOLD});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "\nConHold is a utility program required by Quarvel.\n\n");
}

TEST(ConholdTest, ArgumentsArriveIntactAndTheExitCodeComesBack) {
    const std::string longArgument(20000, 'L');
    TRunCapturedResult r = RunCaptured(
        {QV_CONHOLD, QV_ARGDUMP, "3", "a b", "say \"hi\"", "", "back\\slash\\", "'single'", "tab\there", longArgument});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, "[a b]\n[say \"hi\"]\n[]\n[back\\slash\\]\n['single']\n[tab\there]\n[" + longArgument + "]\n" +
                            prompt + "\n");
}

TEST(ConholdTest, ProgramEndedBySignalOrNotStartable) {
    TRunCapturedResult killed = RunCaptured({QV_CONHOLD, "/bin/sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(killed.exitCode, 128 + SIGTERM);

    TRunCapturedResult missing = RunCaptured({QV_CONHOLD, "/no/such/program", "x"});
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_NE(missing.output.find("conhold: cannot start /no/such/program: No such file or directory"),
              std::string::npos)
        << missing.output;
    // The message stays on screen until a key is pressed.
    EXPECT_NE(missing.output.find(prompt), std::string::npos) << missing.output;
}

TEST(ConholdTest, PauseOnATerminalWaitsForOneKey) {
    TPtySession session({QV_CONHOLD, QV_ARGDUMP, "7", "one two", "three"});
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.ReadUntil(prompt)) << session.output;
    EXPECT_NE(session.output.find("[one two]\r\n[three]\r\n"), std::string::npos) << session.output;
    // The program has ended, conhold is waiting.
    EXPECT_TRUE(session.StillRunning());
    // One key without Enter ends the wait, and it is not echoed.
    session.Type("k");
    session.ReadToEnd();
    EXPECT_EQ(session.Finish(), 7);
    std::string after = session.output.substr(session.output.find(prompt) + prompt.size());
    EXPECT_EQ(after.find('k'), std::string::npos) << after;
}

TEST(ConholdTest, CtrlCDuringThePauseCountsAsAKey) {
    TPtySession session({QV_CONHOLD, QV_ARGDUMP, "5"});
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.ReadUntil(prompt)) << session.output;
    session.Type("\x03");
    session.ReadToEnd();
    EXPECT_EQ(session.Finish(), 5);
}

TEST(ConholdTest, CtrlCEndsTheProgramButNotThePause) {
    TPtySession session({QV_CONHOLD, "/bin/sh", "-c", "echo ready; exec sleep 60"});
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.ReadUntil("ready")) << session.output;
    session.Type("\x03");
    ASSERT_TRUE(session.ReadUntil(prompt)) << session.output;
    session.Type(" ");
    session.ReadToEnd();
    EXPECT_EQ(session.Finish(), 128 + SIGINT);
}
