// User tool runs with real processes: console scripts, their input, the pause, failures to start.
#include "ToolRun.h"
#include "Eventually.h"
#include "ProcessExecution.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// Runs small shell scripts as real child processes through TToolRun and checks what comes back:
// exit code, console text, log line and error. The fixture builds a request from a tool and macro
// values, starts the run, and learns of its end from a callback that sets a flag under a mutex.
// The sink collects output and input as they arrive, so it can be compared with the text the run
// itself keeps. Results are read after the flag is seen and Wait has returned.
struct RecordingSink : TToolConsoleSink {
    std::mutex mutex;
    std::string shown;
    void AddOutput(const std::string& text) override {
        std::lock_guard lock(mutex);
        shown += text;
    }
    void AddInput(const std::string& text) override {
        std::lock_guard lock(mutex);
        // Typed lines take the same form the run's own text is expected to have: "abc" becomes
        // ">abc" and a newline.
        shown += ">" + text + "\n";
    }
    std::string Shown() {
        std::lock_guard lock(mutex);
        return shown;
    }
};

// A run holds a pointer to the sink and a callback that captures the fixture, so it must not
// outlive either; the tests keep their runs in locals, which go first.
struct ToolRunFixture : ::testing::Test {
    TTempDir dir;
    RecordingSink sink;
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool finished = false;

    std::string Script(const std::string& name, const std::string& body) {
        std::string path = dir.Write(name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    TToolRunRequest Request(const std::string& program, const std::string& params, bool pause = false) {
        TTool tool("t");
        tool.SetProgram(program);
        tool.SetParameters(params);
        tool.SetControlOption(TTool::PauseWhenDone, pause);
        TToolMacroValues values;
        // The space in the name makes quoting matter wherever a macro expands to it.
        values.FileName = dir / "my file.c";
        return MakeToolRunRequest(tool, values, dir.path.string(), 32);
    }
    std::unique_ptr<TToolRun> Run(TToolRunRequest request) {
        auto run = std::make_unique<TToolRun>(std::move(request), &sink, [this](TToolRun*) {
            std::lock_guard lock(doneMutex);
            finished = true;
            doneChanged.notify_all();
        });
        run->Start();
        return run;
    }
    // The flag is tested before waiting, so an end that came earlier is not missed. False means
    // the time ran out: 0 just polls, and 200 shows that a run is still held.
    bool WaitDone(int ms = 10000) {
        std::unique_lock lock(doneMutex);
        return doneChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished; });
    }
};

TEST_F(ToolRunFixture, ConsoleScriptPrintsAndExits3WithEveryLateWord) {
    // The shell exits with 3 while its background child still has "late" to print, so reading must
    // go on past the shell's own exit.
    std::string prog = Script("t.sh", "echo \"arg=[$1]\"; (sleep 0.3; echo late) & echo early; exit 3\n");
    auto request = Request(prog, "$(FileName)");
    EXPECT_EQ(request.ExeKind, 0);
    EXPECT_EQ(request.CommandLine, "\"" + prog + "\" \"" + (dir / "my file.c") + "\"");
    auto run = Run(request);
    ASSERT_TRUE(WaitDone());
    run->Wait();
    EXPECT_EQ(run->ExitCode(), 3);
    const std::string text = run->GetConsoleText();
    EXPECT_NE(text.find("arg=[" + (dir / "my file.c") + "]"), std::string::npos) << text;
    EXPECT_NE(text.find("early"), std::string::npos);
    EXPECT_NE(text.find("late"), std::string::npos);
    EXPECT_EQ(sink.Shown(), text);
    const std::string log = ReadAllBytes(dir / "tool.log");
    EXPECT_EQ(log.front(), '[');
    EXPECT_NE(log.find("] " + request.CommandLine + "\r\n"), std::string::npos);
}

TEST_F(ToolRunFixture, InputLinesAndThePause) {
    std::string prog = Script("ask.sh", "read x; echo \"got $x\"\n");
    auto run = Run(Request(prog, "", true));
    TRunTool* console = nullptr;
    // Console() may still be null just after Start, so it is polled.
    Eventually([&] { return (console = run->Console()) != nullptr; });
    ASSERT_NE(console, nullptr);
    // A line reaches the child once it runs.
    Eventually([&] { return console->GetState() != 0; });
    console->SendCommand("abc", 3);
    Eventually([&] { return console->PauseState == 1; });
    ASSERT_EQ(console->PauseState, 1);
    EXPECT_FALSE(WaitDone(200)); // the pause holds the run
    // The sink gets the prompt but GetConsoleText leaves it out, so here the two texts differ.
    EXPECT_NE(sink.Shown().find(TToolRun::PausePrompt), std::string::npos);
    // An empty line releases the pause, and it leaves no ">" line in the text compared below.
    console->SendCommand("", 0);
    ASSERT_TRUE(WaitDone());
    run->Wait();
    EXPECT_EQ(run->ExitCode(), 0);
    // The IDE's own prompt is no part of what the tool printed.
    EXPECT_EQ(run->GetConsoleText(), ">abc\ngot abc\n");
}

// A tool that prints much more than is shown: its output waits in a file without a name in the installation's
// temp folder, and the result shows its last lines, headed by how much came before them.
TEST_F(ToolRunFixture, LongOutputShowsItsLastLinesAndKeepsNoneOfTheRestInMemory) {
    std::string prog = Script("flood.sh", "yes 'a line of output' | head -n 400000; echo THE LAST LINE\n");
    auto run = Run(Request(prog, ""));
    ASSERT_TRUE(WaitDone(60000));
    run->Wait();
    EXPECT_EQ(run->ExitCode(), 0);
    const std::string text = run->GetConsoleText();
    // The 100 spare bytes leave room for the heading line.
    EXPECT_LE(text.size(), MaxToolConsoleText + 100);
    EXPECT_EQ(text.rfind("THE LAST LINE\n"), text.size() - 14) << text.substr(text.size() - 100);
    // 400000 lines of 17 bytes plus the 14 of the last line make 6800014.
    const uint64_t all = 400000 * std::string("a line of output\n").size() + 14;
    const uint64_t shown = text.size() - text.find('\n') - 1;
    // Searching backwards from position 0 matches at the very start or not at all. The heading
    // must count exactly the bytes missing from what follows it.
    EXPECT_EQ(text.rfind("[" + std::to_string(all - shown) + " bytes of output before these lines are not shown]\n", 0),
              0u)
        << text.substr(0, 100);
    EXPECT_EQ(text.find("a line of output\n", text.find('\n') + 1), text.find('\n') + 1) << "whole lines";
    // is_empty throws when the folder does not exist, so this needs the folder to be there as
    // well.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "temp"));
}

TEST_F(ToolRunFixture, WhatCannotStartGivesMinus65536AndWhy) {
    struct Row {
        std::string program;
        std::string workDir;
    } rows[] = {
        {"/no/such/program", ""},
        {"qv-no-such-tool-anywhere", ""},
        {"", ""},
        {"sh", "/no/such/folder"},
    };
    for (const Row& r : rows) {
        // Without this reset, WaitDone would return at once on the end of the row before.
        finished = false;
        auto request = Request(r.program, "-c true");
        request.WorkDir = r.workDir;
        auto run = Run(request);
        // A failed start must still call the done callback, or this times out.
        ASSERT_TRUE(WaitDone()) << r.program;
        run->Wait();
        EXPECT_EQ(run->ExitCode(), ExecuteFailed) << r.program;
        EXPECT_FALSE(run->Error().empty()) << r.program;
    }
}

TEST_F(ToolRunFixture, BareNamesAreFoundOnPathAndStopEndsAPausedRun) {
    auto request = Request("sh", "-c \"echo $$0\" $(Name)", true);
    EXPECT_EQ(request.ProgramFile.front(), '/');
    EXPECT_EQ(request.ExeKind, 0);
    // The program keeps its bare name as first argument although ProgramFile is a full path. "$$0"
    // passes through unexpanded, and "my file" stays one argument though the parameters do not
    // quote it.
    EXPECT_EQ(request.Argv, (std::vector<std::string>{"sh", "-c", "echo $$0", "my file"}));
    auto run = Run(request);
    Eventually([&] { return run->Console() && run->Console()->PauseState == 1; });
    run->Stop();
    ASSERT_TRUE(WaitDone());
    run->Wait();
    // The shell had already ended with 0 when the pause began, so Stop does not change the code.
    EXPECT_EQ(run->ExitCode(), 0);
}

// The run's own thread reads a console tool's output while it waits: a Stop while the tool still prints or sleeps
// ends that wait, as it ends the tool and what it started.
TEST_F(ToolRunFixture, StopEndsARunningConsoleToolAndItsChildren) {
    // Both sleeps far outlast the ten seconds of WaitDone. The background one starts before
    // "started" is printed, so it exists by the time Stop is called.
    auto run = Run(Request(Script("slow.sh", "sleep 60 & echo started; sleep 60\n"), ""));
    Eventually([&] { return sink.Shown().find("started") != std::string::npos; });
    ASSERT_NE(sink.Shown().find("started"), std::string::npos);
    EXPECT_FALSE(WaitDone(0));
    run->Stop();
    ASSERT_TRUE(WaitDone());
    run->Wait();
    EXPECT_EQ(run->GetConsoleText(), "started\n");
}

TEST(ToolKind, ScriptsAreConsoleProgramsOtherFilesAreNot) {
    TTempDir dir;
    std::string script = dir.Write("s", "#!/bin/sh\n");
    std::string text = dir.Write("t", "echo\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Both files are executable, so what separates them is the "#!" line and not the permissions.
    std::filesystem::permissions(text, std::filesystem::perms::owner_all);
    EXPECT_EQ(GetToolKind(script), 0);
    EXPECT_EQ(GetToolKind(text), -1);
    EXPECT_EQ(GetToolKind(dir / "none"), -1);
    EXPECT_EQ(GetToolKind(FindToolProgram("true", "")), 0);
}

} // namespace
