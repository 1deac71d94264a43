#pragma once
// A scratch installation (the shipped GCC configuration, the Heron handler of this build tree) and a host
// that records what the Build page would show, for driving real builds in tests.
#include "AsciiText.h"
#include "BuildActionThread.h"
#include "BuildThreadHost.h"
#include "BuilderFile.h"
#include "Path.h"
#include "ProcessExecution.h"
#include "Project.h"
#include "TempDir.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

struct TShownLine {
    std::string text;
    int kind;
};

class TRecordingHost : public TBuildThreadHost {
public:
    explicit TRecordingHost(std::string installDir) : installDir(std::move(installDir)) {}

    void AddText(const std::string& text, int kind) override {
        CheckThread();
        for (const std::string& line : SplitText(text, '\n'))
            lines.push_back({line, kind});
        // "a\n" is one line, as the message window splits it.
        if (!text.empty() && text.back() == '\n')
            lines.pop_back();
    }
    void AddLine(const std::string& text, int, int kind) override {
        CheckThread();
        lines.push_back({text, kind});
    }
    void GotoErrorFrom(int) override { CheckThread(); }
    std::string InstallDir() override { return installDir; }
    std::string Parameters() override { return parameters; }
    std::string HostApplication() override { return {}; }
    bool BeepWhenDone() override { return false; }
    bool OutputAllBuild() override { return outputAll; }
    std::string ActiveEditorTitle() override { return activeFile; }
    void DebugRequest(std::unique_ptr<TDebugInfo> info) override {
        CheckThread();
        debugRequests.push_back(*info);
    }

    int Count(const std::string& piece) const {
        int n = 0;
        for (const TShownLine& line : lines)
            n += line.text.find(piece) != std::string::npos;
        return n;
    }
    std::string All() const {
        std::string all;
        for (const TShownLine& line : lines)
            all += line.text + "\n";
        return all;
    }

    std::string installDir;
    std::string activeFile;
    std::string parameters;
    bool outputAll = false;
    std::vector<TShownLine> lines;
    std::vector<TDebugInfo> debugRequests;
    int offMainThread = 0;
    std::thread::id mainThread = std::this_thread::get_id();

private:
    void CheckThread() { offMainThread += std::this_thread::get_id() != mainThread; }
};

// An installation folder with data/Heron.so, data/gcc.bdr and config/GCC.cfg, and the helper programs set.
class TBuildFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        install = temp / "install";
        fs::create_directories(install + "/data");
        fs::create_directories(install + "/config");
        fs::copy_file(std::string(QV_MSGHANDLER_DIR) + "/Heron.so", install + "/data/Heron.so");
        fs::copy_file(std::string(QV_DATA_DIR) + "/gcc.bdr", install + "/data/gcc.bdr");
        fs::copy_file(std::string(QV_DATA_DIR) + "/config/GCC.cfg", install + "/config/GCC.cfg");
        SetHelperProgramPath("conhold", QV_CONHOLD);
        SetHelperProgramPath("kindscan", QV_KINDSCAN);
        ASSERT_EQ(config.LoadFromFile(install + "/config/GCC.cfg"), 1);
    }
    void TearDown() override { CurrentProject = nullptr; }

    // Copies a folder of the shipped samples into the scratch folder and returns the copy's path.
    std::string CopySample(const std::string& name) {
        std::string to = temp / name;
        std::filesystem::copy(std::string(QV_DATA_DIR) + "/samples/" + name, to,
                              std::filesystem::copy_options::recursive);
        return to;
    }

    // Runs one action to its end on a fresh host, as the main window would.
    bool Run(const std::string& action, TRecordingHost& host, TBuilderFile* with = nullptr) {
        TBuildActionThread build(false, action, with ? with : &config, host);
        build.WaitFor();
        EXPECT_TRUE(build.IsTerminated());
        EXPECT_EQ(host.offMainThread, 0) << "a host call ran off the main thread";
        return build.Succeeded();
    }

    TTempDir temp;
    std::string install;
    TBuilderFile config;
};

// Sets a file's modification time relative to now (seconds), so tests need not sleep for the clock.
inline void SetAge(const std::string& path, int secondsFromNow) {
    auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(path, now + std::chrono::seconds(secondsFromNow));
}
