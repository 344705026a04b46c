#pragma once

// Scalar helpers and the engine-wide float tolerance.

#include "engine/core/base/Types.h"

#include <cmath>

namespace qe {

// Tolerance of every near-equality test and of matrix inversion.
inline constexpr f32 kRoundingError = 1e-6f;

inline f32 absf(f32 x)
{
    return std::fabs(x);
}

inline constexpr f32 maxf(f32 a, f32 b)
{
    return a < b ? b : a;
}

inline constexpr f32 minf(f32 a, f32 b)
{
    return b < a ? b : a;
}

// min(max(value, low), high): when low > high the result is high.
inline constexpr f32 clampf(f32 low, f32 value, f32 high)
{
    return minf(maxf(value, low), high);
}

inline constexpr s32 mini(s32 a, s32 b)
{
    return b < a ? b : a;
}

// True when |a| <= tolerance; mostly used as a "close enough to zero" test.
inline bool isWithin(f32 a, f32 tolerance)
{
    return absf(a) <= tolerance;
}

} // namespace qe
