#pragma once

// FpsCounter: frames and primitives per second over windows of at least
// 1.5 seconds, fed once per frame by the driver's endFrame.

#include "engine/core/base/Types.h"

namespace qe {

class FpsCounter
{
public:
    // The shortest window, in milliseconds.
    static constexpr u32 kWindowLength = 1500;

    // Counts one frame that drew primitives, at now (milliseconds, wrapping).
    // Once the window has lasted kWindowLength, its rates are taken and a new
    // window starts at now.
    void countFrame(u32 now, u32 primitives);

    // Frames per second of the last finished window; 60 before the first.
    s32 getFPS() const { return m_fps; }
    u32 getPrimitivesDrawn() const { return m_lastFramePrimitives; }
    u32 getPrimitivesPerSecond() const { return m_primitivesPerSecond; }
    u32 getPrimitivesSinceStart() const { return m_totalPrimitives; }

private:
    s32 m_fps = 60;
    u32 m_lastFramePrimitives = 0;
    u32 m_windowStart = 0;
    u32 m_windowFrames = 0;
    u32 m_windowPrimitives = 0;
    u32 m_primitivesPerSecond = 0;
    u32 m_totalPrimitives = 0;
};

} // namespace qe
