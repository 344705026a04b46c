#include "engine/core/system/Timer.h"

#include "engine/platform/OsClock.h"

namespace qe {

namespace {

Timer* g_deviceTimer = nullptr;

} // namespace

Timer* getDeviceTimer()
{
    return g_deviceTimer;
}

void setDeviceTimer(Timer* timer)
{
    g_deviceTimer = timer;
}

OsWallClock::OsWallClock()
{
    m_counterUsable = os::getPerformanceFrequency(m_frequency) && m_frequency != 0;
}

u32 OsWallClock::getWallTime()
{
    u64 count = 0;
    if (!m_counterUsable || !os::readPerformanceCounter(count))
        return os::getTickCount();
    // count * 1000 / frequency, split so that the product cannot overflow
    // 64 bits on a long-running system with a fast counter.
    const u64 seconds = count / m_frequency;
    const u64 rest = count % m_frequency;
    const u64 milliseconds = seconds * 1000u + rest * 1000u / m_frequency;
    return static_cast<u32>(milliseconds);
}

Timer::Timer() : Timer(nullptr)
{
}

Timer::Timer(IWallClock* source) : m_source(source ? source : &m_osClock)
{
    m_realBase = getWallTime();
    m_lastRealTime = m_realBase;
}

u32 Timer::getWallTime()
{
    return m_source->getWallTime();
}

void Timer::refresh()
{
    m_lastRealTime = getWallTime();
}

u32 Timer::getTime() const
{
    if (isStopped())
        return m_virtualBase;
    return m_virtualBase + (m_lastRealTime - m_realBase);
}

void Timer::stop()
{
    if (!isStopped()) {
        // Fold the running stretch into the virtual base. Moving the real base
        // along keeps the time continuous should the clock still run after
        // this stop (a start without a matching stop raised the count).
        m_virtualBase += m_lastRealTime - m_realBase;
        m_realBase = m_lastRealTime;
    }
    --m_stopCount;
}

void Timer::start()
{
    const bool wasStopped = isStopped();
    ++m_stopCount;
    // Only a resume rebases: a start on a running clock just counts, so the
    // virtual time never jumps back.
    if (wasStopped && !isStopped()) {
        m_realBase = getWallTime();
        m_lastRealTime = m_realBase;
    }
}

} // namespace qe
