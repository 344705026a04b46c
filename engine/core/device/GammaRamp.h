#pragma once

// The screen's gamma ramp: 256 16-bit levels per channel, built from a gamma,
// a brightness and a contrast, and the gamma read back from a ramp.

#include "engine/core/base/Types.h"

namespace qe {

struct GammaRamp
{
    static constexpr u32 kLevels = 256;
    // Contrasts from 2 up would divide by zero or invert the ramp; they are
    // clamped to this.
    static constexpr f32 kMaxContrast = 1.99f;

    // One channel: level i is brightness x 16383.75 + (i x k)^(1 / gamma) x
    // 65535, with k = 1 / (255 - contrast x 127.5), clamped to 0..65535. A
    // gamma of 0 or below gives the flat top level.
    static void build(f32 gamma, f32 brightness, f32 contrast, u16 (&levels)[kLevels]);

    // The gamma that best explains levels: the mean of log(level / 65535) /
    // log(i / 256) over the levels strictly between 0 and 65535, inverted; 1
    // when there are none.
    static f32 gammaOf(const u16 (&levels)[kLevels]);
};

} // namespace qe
