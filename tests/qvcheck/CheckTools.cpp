// qvcheck keys FILE: loads FILE as the main window's key map; prints each binding it applies, "COMMAND SHORTCUT"
// (the action's name or the editor command's "ec" name, the shortcut's text) in table order, each group up to
// its first 0; writes the table as the main window saves it to FILE.out. Unreadable: a message, exit 1.
//
// qvcheck runtool TOOLSDAT N [FILE]: runs tool N (from 0) of TOOLSDAT with the IDE's runner, InstallDir the
// file's folder, FILE the active file and no project. A console program gets this program's standard input line
// by line as the console sends it; the end of the input releases the pause. Prints what the message window
// would show (the captured text, then "Exit code = N", or the reason it could not start before it), then
// "exit=N". A Tools.dat that does not load: "error CODE", exit 1.
#include "QvCheck.h"

#include "CommandTable.h"
#include "KeyMap.h"
#include "Path.h"
#include "ToolRun.h"
#include "Tools.h"
#include "VirtualKeys.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

int Keys(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qvcheck keys FILE\n");
        return 64;
    }
    const auto& specs = CommandSpecs();
    const int actions = static_cast<int>(specs.size());
    auto table = LoadKeyMapFile(args[0], actions);
    if (!table) {
        std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
        return 1;
    }
    for (int g = 0; g < actions + EditorKeyCommandCount; ++g) {
        const std::string name =
            g < actions ? specs[static_cast<size_t>(g)].Name : EditorKeyCommands()[g - actions].Name;
        for (int j = 0; j < KeyGroupSize; ++j) {
            const int32_t key = (*table)[static_cast<size_t>(g * KeyGroupSize + j)];
            if (key == 0)
                break;
            std::printf("%s %s\n", name.c_str(), ShortCutToText(static_cast<TShortCut>(key & 0xFFFF)).c_str());
        }
    }
    std::string error;
    if (!SaveKeyMapFile(args[0] + ".out", *table, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

struct TPrintSink : TToolConsoleSink {
    void AddOutput(const std::string&) override {}
    void AddInput(const std::string&) override {}
};

int RunTool(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: qvcheck runtool TOOLSDAT N [FILE]\n");
        return 64;
    }
    TTools tools(args[0]);
    if (!tools.LoadFromFile()) {
        std::printf("error %d\n", tools.GetErrorCode());
        return 1;
    }
    const int index = std::atoi(args[1].c_str());
    if (index < 0 || index >= tools.GetCount()) {
        std::fprintf(stderr, "no tool %d\n", index);
        return 64;
    }
    TToolMacroValues values;
    values.InstallDir = ExcludeTrailingPathDelimiter(ExtractFilePath(AbsoluteToCurrentDir(args[0])));
    if (args.size() == 3) {
        values.FileName = AbsoluteToCurrentDir(args[2]);
        values.OpenFiles = {values.FileName};
    }
    TToolRunRequest request = MakeToolRunRequest(*tools.GetTool(index), values, values.InstallDir, 32);
    TPrintSink sink;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    TToolRun run(request, &sink, [&](TToolRun*) {
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    run.Start();
    // Standard input, line by line, as the console window sends it; its end releases the pause.
    bool inputEnded = false;
    bool childStarted = false;
    std::string pending;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (done)
                break;
        }
        // Lines wait until the child runs, as the console shows no prompt before that. A child that has already
        // ended (the pause after it) ran too: a quick one may come and go between two looks.
        if (run.Console() && !childStarted)
            childStarted = run.Console()->GetState() != 0 || run.Console()->PauseState == 1;
        if (run.Console() && !childStarted && !inputEnded) {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; });
            continue;
        }
        if (inputEnded) {
            if (run.Console() && run.Console()->PauseState == 1)
                run.Console()->Release();
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; });
            continue;
        }
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) {
            inputEnded = true;
            continue;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
            if (run.Console()) {
                std::string line = pending.substr(0, eol);
                run.Console()->SendCommand(line.c_str(), static_cast<int>(line.size()));
            }
    }
    run.Wait();
    if (request.Tool.GetCaptureOutput()) {
        std::string text = run.GetConsoleText();
        if (!run.Error().empty())
            text += run.Error() + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::printf("Exit code = %d\n", run.ExitCode());
    }
    std::printf("exit=%d\n", run.ExitCode());
    return 0;
}

} // namespace

QV_CHECK_COMMAND("keys", "keys FILE", Keys);
QV_CHECK_COMMAND("runtool", "runtool TOOLSDAT N [FILE]", RunTool);
