#pragma once

// Easing curves f(t, b, c): t runs from 0 to 1, b is the value at the start
// and c the distance to the value at the end. Animations pick a curve by its
// EasingType number. All arithmetic stays in single precision.

#include "engine/core/base/Types.h"

namespace qe {

using EasingFunction = f32 (*)(f32 t, f32 b, f32 c);

// Fixed numbers: scene data stores them.
enum class EasingType : u32
{
    Linear = 0,
    QuadIn = 1,
    QuadOut = 2,
    QuadInOut = 3,
    CubicIn = 4,
    CubicOut = 5,
    CubicInOut = 6,
    QuartIn = 7,
    QuartOut = 8,
    QuartInOut = 9,
    QuintIn = 10,
    QuintOut = 11,
    QuintInOut = 12,
    ExpoIn = 13,
    ExpoOut = 14,
    ExpoInOut = 15,
    SineIn = 16,
    SineOut = 17,
    SineInOut = 18,
    CircIn = 19,
    CircOut = 20,
    CircInOut = 21,
    ElasticIn = 22,
    ElasticOut = 23,
    ElasticInOut = 24,
    BounceIn = 25,
    BounceOut = 26,
    BounceInOut = 27,
    BackIn = 28,
    BackOut = 29,
    BackInOut = 30,
};

inline constexpr u32 kEasingTypeCount = 31;

// Null for a number that is no EasingType.
EasingFunction getEasingFunction(u32 type);

inline EasingFunction getEasingFunction(EasingType type)
{
    return getEasingFunction(static_cast<u32>(type));
}

// b for a number that is no EasingType.
f32 applyEasing(u32 type, f32 t, f32 b, f32 c);

inline f32 applyEasing(EasingType type, f32 t, f32 b, f32 c)
{
    return applyEasing(static_cast<u32>(type), t, b, c);
}

} // namespace qe
