#pragma once
// Tests wait for the event they need, never for a fixed time: the condition is looked at every millisecond until
// it holds or a ceiling far above any machine's worst case (30 s) has passed. Whether it holds.
#include <chrono>
#include <thread>

template <class F> bool Eventually(F condition) {
    for (const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(30); !condition();) {
        if (std::chrono::steady_clock::now() > ceiling)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
