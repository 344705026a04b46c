#pragma once

// Sines and cosines of whole degrees from one table of 360 entries: what
// particles are placed and turned with, so that emission and updates
// compute no trigonometric functions.

#include "engine/core/base/Types.h"
#include "engine/core/math/Vector.h"

namespace qe {

// sineTable()[d] is the sine of d degrees for d in 0..449, so that the
// cosine of a reduced angle r is sineTable()[r + 90].
const f32* sineTable();

// Any whole number of degrees, reduced into 0..359.
inline s32 reduceDegrees(s32 degrees)
{
    const s32 r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

// truncateDegrees for angles beyond the s32 range, NaN and infinities (0).
s32 truncateHugeDegrees(f32 degrees);

// A float angle truncated toward zero to whole degrees and reduced; any
// float is safe.
inline s32 truncateDegrees(f32 degrees)
{
    constexpr f32 kLimit = 2147483520.0f; // the largest float below 2^31
    if (degrees > -kLimit && degrees < kLimit)
        return reduceDegrees(static_cast<s32>(degrees));
    return truncateHugeDegrees(degrees);
}

inline f32 sinDegrees(s32 degrees)
{
    return sineTable()[reduceDegrees(degrees)];
}

inline f32 cosDegrees(s32 degrees)
{
    return sineTable()[reduceDegrees(degrees) + 90];
}

// v turned by a whole number of degrees: x' = x cos - y sin, y' = x sin + y cos.
inline vector2d rotateDegrees(const vector2d& v, s32 degrees)
{
    const s32 r = reduceDegrees(degrees);
    const f32* sines = sineTable();
    const f32 c = sines[r + 90];
    const f32 s = sines[r];
    return vector2d(v.x * c - v.y * s, v.x * s + v.y * c);
}

} // namespace qe
