#pragma once

// Timer: real and virtual milliseconds. The real time comes from a wall
// clock; the virtual clock follows it while running and stands still while
// stopped. Stops nest: every stop needs its own start before the clock runs
// again. The real time is cached: getTime uses the value of the last refresh.
//
// All times are u32 milliseconds and wrap at 2^32; differences are taken in
// wrapping arithmetic, so a wrap of the wall clock does not disturb the
// virtual time.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"

namespace qe {

// A source of real time in milliseconds (tests drive a fake one).
class IWallClock
{
public:
    virtual ~IWallClock() = default;
    virtual u32 getWallTime() = 0;
};

// The operating system's clock: the high-resolution counter when the system
// has a usable one, else the millisecond tick count.
class OsWallClock : public IWallClock
{
public:
    OsWallClock();

    u32 getWallTime() override;

    bool isCounterUsable() const { return m_counterUsable; }

private:
    u64 m_frequency = 0;
    bool m_counterUsable = false;
};

class Timer : public ReferenceCounted
{
public:
    // Real time from the operating system's clock.
    Timer();

    // Real time from source, which must outlive the timer; null means the
    // operating system's clock.
    explicit Timer(IWallClock* source);

    // The current real time, read from the clock now.
    u32 getWallTime();

    // Caches the current real time for getTime.
    void refresh();

    // The cached real time.
    u32 getRealTime() const { return m_lastRealTime; }

    // Virtual milliseconds, from the cached real time.
    u32 getTime() const;

    void stop();
    void start();
    bool isStopped() const { return m_stopCount < 0; }

private:
    OsWallClock m_osClock;
    IWallClock* m_source;
    s32 m_stopCount = 0;
    u32 m_realBase = 0;     // real time at which the virtual clock last resumed
    u32 m_virtualBase = 0;  // virtual time accumulated up to then
    u32 m_lastRealTime = 0; // real time of the last refresh
};

} // namespace qe
