#pragma once

// Wall-clock services of the operating system.

#include "engine/core/base/Types.h"

namespace qe::os {

// Frequency of the high-resolution counter in counts per second; false when
// the system has no usable counter.
bool getPerformanceFrequency(u64& frequency);

// The high-resolution counter; false when it cannot be read.
bool readPerformanceCounter(u64& count);

// Milliseconds since an arbitrary start (system start on Windows), wrapping at 2^32.
u32 getTickCount();

// Suspends the calling thread for at least the given milliseconds (0 yields).
void sleepMilliseconds(u32 milliseconds);

} // namespace qe::os
