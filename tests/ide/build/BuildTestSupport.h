#pragma once
// A scratch installation (the shipped GCC configuration, the Heron handler of this build tree) and a host
// that records what the Build page would show, for driving real builds in tests.
#include "BuildActionThread.h"
#include "BuildLog.h"
#include "BuildRequest.h"
#include "BuildThreadHost.h"
#include "BuilderFile.h"
#include "Path.h"
#include "ProcessExecution.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "ScannedIncludes.h"
#include "TempDir.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

struct TShownLine {
    std::string text;
    TMessageKind kind;
};

// The build's host and the watcher of its log, in one: every call and every delivery must come on the main
// thread.
class TRecordingHost : public TBuildThreadHost, public TBuildLogWatcher {
public:
    explicit TRecordingHost(std::string installDir) : installDir(std::move(installDir)) { log.SetWatcher(this); }

    void LinesAdded(const std::vector<TBuildLogLine>& added) override {
        CheckThread();
        for (const TBuildLogLine& line : added)
            lines.push_back({line.Text, line.Kind});
    }
    TBuilderFile* LocatedProgramTarget() override {
        CheckThread();
        return live;
    }
    void GotoFirstError() override { CheckThread(); }
    void DebugRequest(std::unique_ptr<TDebugInfo> info) override {
        CheckThread();
        debugRequests.push_back(*info);
    }
    void BuildEnded() override {
        CheckThread();
        ++ended;
        linesAtEnd = lines.size();
    }

    // What the main window would hand a build of action with config: a copy of it, the project and this host's
    // settings.
    TBuildRequest Request(const std::string& action, const TBuilderFile& config, const TProject* project = nullptr,
                          const TProjectGroup* group = nullptr) const {
        TBuildRequest request;
        request.ActionName = action;
        request.Config = CloneBuilderFile(&config);
        request.Project = SnapshotProject(project, group);
        request.ActiveFile = activeFile;
        request.InstallDir = installDir;
        request.Parameters = parameters;
        request.OutputAllBuild = outputAll;
        return request;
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

    TBuildLog log;
    std::string installDir;
    std::string activeFile;
    std::string parameters;
    bool outputAll = false;
    TBuilderFile* live = nullptr; // the configuration a located program is stored back into
    std::vector<TShownLine> lines;
    std::vector<TDebugInfo> debugRequests;
    int ended = 0;
    size_t linesAtEnd = 0; // how many lines had come when the end was reported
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

    // Copies a folder of the shipped samples into the scratch folder and returns the copy's path.
    std::string CopySample(const std::string& name) {
        std::string to = temp / name;
        std::filesystem::copy(std::string(QV_DATA_DIR) + "/samples/" + name, to,
                              std::filesystem::copy_options::recursive);
        return to;
    }

    // Runs one action of the open project (or of the host's file) to its end on a fresh host, as the main
    // window would.
    bool Run(const std::string& action, TRecordingHost& host, TBuilderFile* with = nullptr) {
        host.live = with ? with : &config;
        TBuildRequest request = host.Request(action, *host.live, openProject, openGroup);
        request.Includes = includes;
        TBuildActionThread build(false, std::move(request), host, host.log);
        build.WaitFor();
        EXPECT_TRUE(build.IsTerminated());
        EXPECT_EQ(host.ended, 1) << "the end is reported once";
        EXPECT_EQ(host.linesAtEnd, host.lines.size()) << "a line came after the end";
        EXPECT_EQ(host.offMainThread, 0) << "a host call ran off the main thread";
        return build.Succeeded();
    }

    TTempDir temp;
    std::string install;
    TBuilderFile config;
    const TProject* openProject = nullptr;
    const TProjectGroup* openGroup = nullptr; // the group that holds openProject, when one does
    // The scanned includes of the fixture's builds, shared as a session shares them. Its clock runs a day ahead,
    // so that it keeps the files a test has just written as it keeps a user's older ones.
    std::shared_ptr<TScannedIncludes> includes = std::make_shared<TScannedIncludes>([] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   (std::chrono::system_clock::now() + std::chrono::hours(24)).time_since_epoch())
            .count();
    });
};

// Sets a file's modification time relative to now (seconds), so tests need not sleep for the clock.
inline void SetAge(const std::string& path, int secondsFromNow) {
    auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(path, now + std::chrono::seconds(secondsFromNow));
}
