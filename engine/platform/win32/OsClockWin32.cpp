/*
 * Thin wrappers over the Windows performance counter, tick count and Sleep; the two counter reads
 * report failure through their result rather than a value.
 */
#include "engine/platform/OsClock.h"

#include "engine/platform/win32/WindowsHeader.h"

namespace qe::os {

bool getPerformanceFrequency(u64& frequency)
{
    LARGE_INTEGER value;
    // A zero or negative frequency counts as failure.
    if (!QueryPerformanceFrequency(&value) || value.QuadPart <= 0)
        return false;
    frequency = static_cast<u64>(value.QuadPart);
    return true;
}

bool readPerformanceCounter(u64& count)
{
    LARGE_INTEGER value;
    if (!QueryPerformanceCounter(&value))
        return false;
    count = static_cast<u64>(value.QuadPart);
    return true;
}

u32 getTickCount()
{
    return static_cast<u32>(GetTickCount());
}

void sleepMilliseconds(u32 milliseconds)
{
    Sleep(milliseconds);
}

} // namespace qe::os
