/*
 * Keeps the process-wide sink in one atomic pointer; posting and sending load it once, so the null
 * test and the call see the same sink even if another thread swaps it meanwhile.
 */
#include "MessageSink.h"

#include <atomic>

namespace {

// Read from worker threads too, so the pointer itself is atomic.
std::atomic<TMessageSink*> mainSink{nullptr};

} // namespace

TMessageSink* MainMessageSink() {
    return mainSink.load();
}

TMessageSink* SetMainMessageSink(TMessageSink* sink) {
    return mainSink.exchange(sink);
}

void PostMainMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    if (TMessageSink* sink = mainSink.load())
        sink->PostMessage(message, wParam, lParam);
}

intptr_t SendMainMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    if (TMessageSink* sink = mainSink.load())
        return sink->SendMessage(message, wParam, lParam);
    return 0;
}
