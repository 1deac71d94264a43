#include "TextPacker.h"

#include "FileUnit.h"

#include <system_error>

namespace {

// What may wait: enough that the thread rarely holds a parse up, little beside the index it builds.
constexpr size_t MostWaiting = 2 << 20;
// A smaller text is packed at once: waking the thread would cost about as much.
constexpr size_t LeastHandedOver = 16 << 10;

} // namespace

void TTextPacker::Pack(const std::shared_ptr<TFileUnit>& unit, TPackRoom& callerRoom) {
    const size_t bytes = unit->text.Raw().size();
    if (bytes >= LeastHandedOver) {
        std::lock_guard<std::mutex> lock(mutex);
        if (waitingBytes + bytes <= MostWaiting) {
            if (!thread.joinable()) {
                stopping = false;
                try {
                    thread = std::thread(&TTextPacker::Run, this);
                } catch (const std::system_error&) {
                    // No thread to be had: the text is packed here.
                }
            }
            if (thread.joinable()) {
                waiting.push_back(unit);
                waitingBytes += bytes;
                wake.notify_one();
                return;
            }
        }
    }
    done(unit, TPackedText(unit->text.Raw(), &callerRoom));
}

void TTextPacker::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        waiting.clear();
        waitingBytes = 0;
        wake.notify_one();
    }
    if (thread.joinable())
        thread.join();
}

void TTextPacker::Run() {
    for (;;) {
        std::shared_ptr<TFileUnit> unit;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (stopping)
                return;
            unit = std::move(waiting.front());
            waiting.pop_front();
            waitingBytes -= unit->text.Raw().size();
        }
        // The raw text stays as it is until done replaces it: nothing else writes it.
        done(unit, TPackedText(unit->text.Raw(), &room));
    }
}
