#pragma once
// Packs the texts of parsed files on a thread of its own, so that a parse goes on with the next file while the
// last one's text is packed: on a tree of headers packing is a tenth of the work. Texts wait in a queue of a
// few megabytes; beyond it, without a thread, or for a small text, the caller packs at once.
#include "TextPack.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct TFileUnit;

class TTextPacker {
public:
    // Takes the packed text of a unit; called on the packer's thread, or on the caller's.
    using TDone = std::function<void(const std::shared_ptr<TFileUnit>& unit, TPackedText packed)>;

    explicit TTextPacker(TDone done) : done(std::move(done)) {}
    ~TTextPacker() { Stop(); }
    TTextPacker(const TTextPacker&) = delete;
    TTextPacker& operator=(const TTextPacker&) = delete;

    // Packs the unit's text as read (TUnitText::Raw); room serves a text packed at once.
    void Pack(const std::shared_ptr<TFileUnit>& unit, TPackRoom& room);
    // Forgets the texts that wait and ends the thread; a later Pack starts it again.
    void Stop();

private:
    void Run();

    TDone done;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<TFileUnit>> waiting;
    size_t waitingBytes = 0;
    bool stopping = false;
    std::thread thread;
    TPackRoom room; // the thread's
};
