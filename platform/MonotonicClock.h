// Milliseconds on the system's monotonic clock, for deadlines that a change of the wall clock
// must not move. Any thread.
#pragma once

#include <time.h>

namespace Platform
{

inline long long MonotonicMs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace Platform
