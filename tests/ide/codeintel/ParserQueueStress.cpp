// Many pushes from one thread against the worker going idle and waking, with pauses and resumes in between:
// every request is worked off exactly once and in order, and ThreadSanitizer sees no race.
#include "ParseSnapshot.h"
#include "ParserThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// The queue's end deletes snapshots; this test makes none.
void TParseSnapshot::Delete(const std::string&) {}

namespace {

TEST(ParserQueueStress, EveryRequestOnceAndInOrder) {
    constexpr int total = 20000;
    std::atomic<int> next{0};
    std::atomic<bool> outOfOrder{false};
    TCParserThread thread([&](TParseRequest& r) {
        if (std::stoi(r.FileName) != next.load())
            outOfOrder = true;
        ++next;
    });
    for (int i = 0; i < total; ++i) {
        auto r = std::make_unique<TParseRequest>();
        r->FileName = std::to_string(i);
        ASSERT_TRUE(thread.Push(std::move(r)));
        if (i % 97 == 0)
            thread.Pause();
        if (i % 89 == 0)
            thread.Resume();
        if (i % 101 == 0)
            (void)thread.IsSuspended();
        if (i % 500 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    thread.Resume();
    for (int i = 0; i < 20000 && next.load() < total; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(next.load(), total);
    EXPECT_FALSE(outOfOrder.load());
    thread.Stop();
    thread.Wait();
    EXPECT_TRUE(thread.Finished());
}

} // namespace
