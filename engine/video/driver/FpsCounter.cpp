#include "engine/video/driver/FpsCounter.h"

#include <cmath>

namespace qe {

namespace {

// count per second over a window of elapsed milliseconds, rounded up. The
// product is taken in 64 bits: a busy window's primitives times 1000 can pass
// 2^32.
u32 perSecond(u32 count, f32 inverseElapsed)
{
    const f32 rate = static_cast<f32>(static_cast<u64>(count) * 1000u) * inverseElapsed;
    return static_cast<u32>(std::ceil(rate));
}

} // namespace

void FpsCounter::countFrame(u32 now, u32 primitives)
{
    m_totalPrimitives += primitives;
    m_windowPrimitives += primitives;
    ++m_windowFrames;
    m_lastFramePrimitives = primitives;

    const u32 elapsed = now - m_windowStart;
    if (elapsed < kWindowLength)
        return;

    const f32 inverse = 1.0f / static_cast<f32>(elapsed);
    m_fps = static_cast<s32>(perSecond(m_windowFrames, inverse));
    m_primitivesPerSecond = perSecond(m_windowPrimitives, inverse);

    m_windowStart = now;
    m_windowFrames = 0;
    m_windowPrimitives = 0;
}

} // namespace qe
