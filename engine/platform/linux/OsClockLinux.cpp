/*
 * Engine clock and sleep on Linux, all read from CLOCK_MONOTONIC. The performance counter counts
 * nanoseconds, so its frequency is a fixed 10^9, and the tick count is that same clock in whole
 * milliseconds.
 */
#include "engine/platform/OsClock.h"

#include <cerrno>
#include <ctime>

#include <sched.h>

namespace qe::os {

namespace {

bool readMonotonicNanoseconds(u64& nanoseconds)
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return false;
    nanoseconds = static_cast<u64>(now.tv_sec) * 1000000000u + static_cast<u64>(now.tv_nsec);
    return true;
}

} // namespace

bool getPerformanceFrequency(u64& frequency)
{
    frequency = 1000000000u;
    return true;
}

bool readPerformanceCounter(u64& count)
{
    return readMonotonicNanoseconds(count);
}

u32 getTickCount()
{
    u64 now = 0;
    if (!readMonotonicNanoseconds(now))
        return 0;
    // Truncating to 32 bits wraps about every 49.7 days; a failed read gives 0.
    return static_cast<u32>(now / 1000000u);
}

void sleepMilliseconds(u32 milliseconds)
{
    // A zero wait only hands the processor to other ready threads.
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec remaining{};
    remaining.tv_sec = static_cast<time_t>(milliseconds / 1000);
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // A signal cuts the sleep short; sleep the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace qe::os
