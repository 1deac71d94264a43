// The parser thread with a stand-in parse step: order, pushes racing with the worker going idle, pause and
// resume, the blocked state, and the snapshots of requests still queued at the end.
#include "ParserThread.h"
#include "Eventually.h"
#include "ParseSnapshot.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

std::unique_ptr<TParseRequest> Request(const std::string& file) {
    auto r = std::make_unique<TParseRequest>();
    r->FileName = file;
    return r;
}

TEST(ParserThread, WorksOffRequestsInOrderAndGoesIdle) {
    // The lock and the vector are declared before the thread, so they outlive it and the parse
    // step never touches a destroyed object.
    std::mutex lock;
    std::vector<std::string> done;
    TCParserThread thread([&](TParseRequest& r) {
        std::lock_guard g(lock);
        done.push_back(r.FileName);
    });
    EXPECT_TRUE(thread.IsSuspended());
    EXPECT_FALSE(thread.HasPending());
    for (const char* f : {"a", "b", "c"})
        ASSERT_TRUE(thread.Push(Request(f)));
    // Pushing only queues, so the test polls until the worker reports idle again before it looks
    // at the result.
    ASSERT_TRUE(Eventually([&] { return thread.IsSuspended(); }));
    std::lock_guard g(lock);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
}

// The parse step spins until released, which keeps "a" under way and "b" queued while the pause is
// set.
TEST(ParserThread, PauseHoldsTheNextRequestAndAPushResumes) {
    std::atomic<int> parsed{0};
    std::atomic<bool> release{false}, entered{false};
    TCParserThread thread([&](TParseRequest&) {
        entered = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++parsed;
    });
    thread.Push(Request("a"));
    thread.Push(Request("b"));
    ASSERT_TRUE(Eventually([&] { return entered.load(); }));
    thread.Pause();
    // The step is still spinning in "a" here, so IsSuspended reports the requested pause, not a
    // worker that has already stopped.
    EXPECT_TRUE(thread.IsSuspended()) << "a pause counts at once";
    EXPECT_TRUE(thread.HasPending());
    release = true;
    ASSERT_TRUE(Eventually([&] { return parsed == 1; }));
    // Without this wait the next check could pass merely because the worker had not yet reached
    // "b".
    ASSERT_TRUE(Eventually([&] { return thread.IsWaiting(); }));
    EXPECT_EQ(parsed, 1) << "the paused thread takes no further request";
    thread.Push(Request("c"));
    // No Resume is called: the push itself lifts the pause, and the count goes from 1 to 3 with
    // "b" and "c".
    ASSERT_TRUE(Eventually([&] { return parsed == 3; }));
}

TEST(ParserThread, BlockedRefusesPushes) {
    TCParserThread thread([](TParseRequest&) {});
    thread.SetBlocked(true);
    EXPECT_TRUE(thread.IsBlocked());
    EXPECT_FALSE(thread.Push(Request("a")));
    thread.SetBlocked(false);
    EXPECT_TRUE(thread.Push(Request("a")));
}

TEST(ParserThread, StopLeavesQueuedRequestsWhoseOwnSnapshotsGo) {
    TTempDir dir;
    const std::string ours = dir / "ours.c", foreign = dir / "foreign.c";
    std::ofstream(ours) << "int a;";
    std::ofstream(foreign) << "int b;";
    // Written by hand rather than through TParseSnapshot::Make, so only the name matches that of a
    // snapshot.
    std::ofstream(foreign + "~") << "the user's backup";
    ASSERT_TRUE(TParseSnapshot::Make(ours));
    std::atomic<bool> entered{false}, release{false};
    {
        TCParserThread thread([&](TParseRequest&) {
            entered = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        thread.Push(Request(dir / "first.c"));
        ASSERT_TRUE(Eventually([&] { return entered.load(); }));
        thread.Push(Request(ours));
        thread.Push(Request(foreign));
        // Stop comes before the release, while the worker is still held in the first request;
        // released earlier, it could take the other two off the queue.
        thread.Stop();
        EXPECT_EQ(thread.StopWord, 1);
        release = true;
    }
    EXPECT_FALSE(std::filesystem::exists(ours + "~"));
    EXPECT_TRUE(std::filesystem::exists(foreign + "~")) << "a snapshot that is not ours stays";
}

TEST(ParserThread, HoldWhilePausedWaitsForResumeOrStop) {
    std::atomic<int> handedOff{0};
    std::atomic<bool> paused{false}, entered{false};
    TCParserThread* self = nullptr;
    // The step needs the thread it is passed to, so it goes through a pointer that must be set
    // before the first push.
    TCParserThread thread([&](TParseRequest&) {
        entered = true;
        // Holds the step until Pause has been called; otherwise HoldWhilePaused could return at
        // once and the hand-off would be counted too early.
        while (!paused)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (self->HoldWhilePaused())
            ++handedOff;
    });
    self = &thread;
    thread.Push(Request("a"));
    ASSERT_TRUE(Eventually([&] { return entered.load(); }));
    thread.Pause();
    paused = true;
    ASSERT_TRUE(Eventually([&] { return thread.IsWaiting(); }));
    EXPECT_EQ(handedOff, 0) << "the hand-off of the parse under way waits";
    thread.Resume();
    ASSERT_TRUE(Eventually([&] { return handedOff == 1; }));
}

} // namespace
