#pragma once

// Real and virtual milliseconds. The virtual clock follows the wall clock
// while running and pauses while stopped; stops nest, each needing its own
// start. getTime reads the real time cached by the last refresh.
//
// Times are u32 and wrap; differences use wrapping arithmetic, so the virtual
// time carries on smoothly when the wall clock wraps.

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
    u32 m_realBase = 0;     // real time of the last resume
    u32 m_virtualBase = 0;  // virtual time accumulated up to then
    u32 m_lastRealTime = 0; // real time of the last refresh
};

// The timer of the device, for code below the device that measures real
// time (an edit field's key lock). No reference is held; null without a
// device.
Timer* getDeviceTimer();

// Called by the device as it sets and drops its timer.
void setDeviceTimer(Timer* timer);

} // namespace qe
