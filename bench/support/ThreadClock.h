#pragma once
// The two clocks of the editor benchmarks: wall time since a moment, and the calling thread's processor time (the
// figure to compare on a busy machine, where wall time mostly measures the other processes).
#include <chrono>
#include <ctime>

inline double Ms(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

inline double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
