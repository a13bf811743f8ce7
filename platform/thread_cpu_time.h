#pragma once

#include <time.h>

#include <chrono>

namespace tarvo {

// The processor time the calling thread has used so far: unlike the time on the clock, what
// it says of a piece of work does not grow while the thread waits for a core.
inline std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace tarvo
