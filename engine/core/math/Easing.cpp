/*
 * Maps an EasingType number to a curve through a fixed table and evaluates that curve. Each curve
 * returns b plus c times a shaped fraction of progress t. The in-out variants double t into u, run
 * an in-shape on the first half and a mirrored out-shape on the second, and scale each half by c /
 * 2. Curves whose formulas miss their ends in float are wrapped by pinned in the table; expoIn and
 * expoOut each check one end themselves.
 */
#include "engine/core/math/Easing.h"

#include <cmath>

namespace qe {

namespace {

// Every operand is an f32 so that each step rounds to single precision.
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kTwoPi = 2.0f * kPi;

f32 linear(f32 t, f32 b, f32 c)
{
    return c * t + b;
}

f32 quadIn(f32 t, f32 b, f32 c)
{
    return c * t * t + b;
}

f32 quadOut(f32 t, f32 b, f32 c)
{
    // This equals c(2t - t²), so t = 0.5 gives b + 0.75c.
    return -c * t * (t - 2.0f) + b;
}

f32 quadInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        return c / 2.0f * u * u + b;
    }
    // At t = 0.75, u is 1.5, and (0.5)(-1.5) - 1 = -1.75, giving b + 0.875c. At t = 1 this branch
    // reaches b + c.
    return -c / 2.0f * ((u - 1.0f) * (u - 3.0f) - 1.0f) + b;
}

f32 cubicIn(f32 t, f32 b, f32 c)
{
    return c * t * t * t + b;
}

f32 cubicOut(f32 t, f32 b, f32 c)
{
    const f32 s = t - 1.0f;
    // With s = t - 1, t = 1 gives s = 0 and exactly b + c.
    return c * (s * s * s + 1.0f) + b;
}

f32 cubicInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        return c / 2.0f * u * u * u + b;
    }
    const f32 s = u - 2.0f;
    return c / 2.0f * (s * s * s + 2.0f) + b;
}

f32 quartIn(f32 t, f32 b, f32 c)
{
    return c * t * t * t * t + b;
}

f32 quartOut(f32 t, f32 b, f32 c)
{
    const f32 s = t - 1.0f;
    return -c * (s * s * s * s - 1.0f) + b;
}

f32 quartInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        return c / 2.0f * u * u * u * u + b;
    }
    const f32 s = u - 2.0f;
    return -c / 2.0f * (s * s * s * s - 2.0f) + b;
}

f32 quintIn(f32 t, f32 b, f32 c)
{
    return c * t * t * t * t * t + b;
}

f32 quintOut(f32 t, f32 b, f32 c)
{
    const f32 s = t - 1.0f;
    return c * (s * s * s * s * s + 1.0f) + b;
}

f32 quintInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        return c / 2.0f * u * u * u * u * u + b;
    }
    const f32 s = u - 2.0f;
    return c / 2.0f * (s * s * s * s * s + 2.0f) + b;
}

// The exponential and elastic curves pin their ends: 2^(10(t - 1)) is not
// quite 0 at t = 0, nor is 2^(-10t) at t = 1. The in-out exponential curve and
// the elastic ones have both ends pinned in the table (see pinned).
f32 expoIn(f32 t, f32 b, f32 c)
{
    if (t == 0.0f)
    {
        // Without this check, t = 0 would give b + c·2^-10, about 0.00098c too high. t = 1 already
        // gives exp2(0) = 1 and so exactly b + c.
        return b;
    }
    return c * std::exp2(10.0f * (t - 1.0f)) + b;
}

f32 expoOut(f32 t, f32 b, f32 c)
{
    if (t == 1.0f)
    {
        // t = 0 needs no check here, because exp2(0) is 1 and the result is exactly b.
        return b + c;
    }
    return c * (1.0f - std::exp2(-10.0f * t)) + b;
}

f32 expoInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        return c / 2.0f * std::exp2(10.0f * (u - 1.0f)) + b;
    }
    // At u = 2 this gives b + c(1 - 2^-11) rather than b + c, and at t = 0 the first branch is
    // slightly above b; pinned corrects both ends.
    return c / 2.0f * (2.0f - std::exp2(-10.0f * (u - 1.0f))) + b;
}

f32 sineIn(f32 t, f32 b, f32 c)
{
    return c - c * std::cos(t * kPi / 2.0f) + b;
}

f32 sineOut(f32 t, f32 b, f32 c)
{
    return c * std::sin(t * kPi / 2.0f) + b;
}

f32 sineInOut(f32 t, f32 b, f32 c)
{
    return -c / 2.0f * (std::cos(kPi * t) - 1.0f) + b;
}

f32 circIn(f32 t, f32 b, f32 c)
{
    // For |t| > 1 the square-root argument is negative and std::sqrt returns NaN.
    return -c * (std::sqrt(1.0f - t * t) - 1.0f) + b;
}

f32 circOut(f32 t, f32 b, f32 c)
{
    const f32 s = t - 1.0f;
    return c * std::sqrt(1.0f - s * s) + b;
}

f32 circInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        return -c / 2.0f * (std::sqrt(1.0f - u * u) - 1.0f) + b;
    }
    const f32 s = u - 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - s * s) + 1.0f) + b;
}

// Period 0.3 (0.45 for in-out); the phase shift is a quarter period.
f32 elasticIn(f32 t, f32 b, f32 c)
{
    const f32 v = t - 1.0f;
    // At t = 1, v is 0 and the sine's argument is -π/2, so the value is b + c up to the rounding
    // of kPi. At t = 0 the result is a small nonzero multiple of c·2^-10, which is why the table
    // pins it.
    return -(c * std::exp2(10.0f * v) * std::sin((v - 0.075f) * kTwoPi / 0.3f)) + b;
}

f32 elasticOut(f32 t, f32 b, f32 c)
{
    // At t = 0 the sine is -1, so -c + c + b gives b up to rounding. At t = 1, 2^-10 times the
    // sine is left over, which pinned removes.
    return c * std::exp2(-10.0f * t) * std::sin((t - 0.075f) * kTwoPi / 0.3f) + c + b;
}

f32 elasticInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    const f32 v = u - 1.0f;
    // Both halves share v = 2t - 1 and one sine, whose shift 0.1125 is a quarter of 0.45.
    const f32 wave = std::sin((v - 0.1125f) * kTwoPi / 0.45f);
    if (u < 1.0f)
    {
        return -0.5f * c * std::exp2(10.0f * v) * wave + b;
    }
    return 0.5f * c * std::exp2(-10.0f * v) * wave + c + b;
}

f32 bounceOut(f32 t, f32 b, f32 c)
{
    // Four parabolic arcs of the same curvature k, each later one lifted to a higher floor (0.75,
    // 0.9375, 0.984375), so the bounce heights shrink: 0.25, 0.0625, 0.015625. At t = 1, s is
    // 0.04545456, k·s·s is about 0.015625, and the result is b + c up to rounding.
    constexpr f32 k = 7.5625f;
    if (t < 0.36363637f)
    {
        return c * k * t * t + b;
    }
    if (t < 0.72727275f)
    {
        const f32 s = t - 0.54545456f;
        return c * (k * s * s + 0.75f) + b;
    }
    // This bound is a double constant; t widens for the comparison.
    if (static_cast<f64>(t) < 0.9090909090909091)
    {
        const f32 s = t - 0.8181818f;
        return c * (k * s * s + 0.9375f) + b;
    }
    const f32 s = t - 0.95454544f;
    return c * (k * s * s + 0.984375f) + b;
}

f32 bounceIn(f32 t, f32 b, f32 c)
{
    // This mirrors bounceOut in time and in value: t = 0 gives c - c + b = b.
    return c - bounceOut(1.0f - t, 0.0f, c) + b;
}

f32 bounceInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        // At t = 0.5 both branches give b + c / 2, because bounceOut(0) is 0, so the halves join
        // without a jump.
        return (c - bounceOut(1.0f - u, 0.0f, c)) * 0.5f + b;
    }
    return bounceOut(u - 1.0f, 0.0f, c) * 0.5f + c * 0.5f + b;
}

// Overshoot 1.70158; the in-out curve uses 1.70158 × 1.525.
f32 backIn(f32 t, f32 b, f32 c)
{
    // This is c·t²((s + 1)t - s) with s = 1.70158, so it dips below b before rising. At t = 0.5 it
    // gives 0.25 × (1.35079 - 1.70158)c, about -0.088c.
    return c * t * t * (2.70158f * t - 1.70158f) + b;
}

f32 backOut(f32 t, f32 b, f32 c)
{
    const f32 s = t - 1.0f;
    return c * (s * s * (2.70158f * s + 1.70158f) + 1.0f) + b;
}

f32 backInOut(f32 t, f32 b, f32 c)
{
    const f32 u = t * 2.0f;
    if (u < 1.0f)
    {
        // 2.5949094 is the in-out overshoot, and 3.5949094 is that plus 1, in the same form as
        // backIn.
        return c / 2.0f * u * u * (3.5949094f * u - 2.5949094f) + b;
    }
    const f32 w = u - 2.0f;
    return c / 2.0f * (w * w * (3.5949094f * w + 2.5949094f) + 2.0f) + b;
}

// The curve, but b exactly at t = 0 and b + c exactly at t = 1.
template <EasingFunction curve>
f32 pinned(f32 t, f32 b, f32 c)
{
    // The comparisons are exact, so only t of exactly 0.0f or 1.0f is pinned; t = 0.9999999 still
    // goes through the curve.
    if (t == 0.0f)
    {
        return b;
    }
    if (t == 1.0f)
    {
        return b + c;
    }
    return curve(t, b, c);
}

// In EasingType order: data files choose a curve by its number.
constexpr EasingFunction kEasingTable[kEasingTypeCount] = {
    linear,
    quadIn,
    quadOut,
    quadInOut,
    cubicIn,
    cubicOut,
    cubicInOut,
    quartIn,
    quartOut,
    quartInOut,
    quintIn,
    quintOut,
    quintInOut,
    expoIn,
    expoOut,
    pinned<expoInOut>,
    sineIn,
    sineOut,
    sineInOut,
    circIn,
    circOut,
    circInOut,
    pinned<elasticIn>,
    pinned<elasticOut>,
    pinned<elasticInOut>,
    bounceIn,
    bounceOut,
    bounceInOut,
    backIn,
    backOut,
    backInOut,
};

} // namespace

EasingFunction getEasingFunction(u32 type)
{
    // The raw number is range-checked before indexing, so an unknown value from data gives null
    // instead of reading past the table.
    if (type >= kEasingTypeCount)
    {
        return nullptr;
    }
    return kEasingTable[type];
}

f32 applyEasing(u32 type, f32 t, f32 b, f32 c)
{
    const EasingFunction function = getEasingFunction(type);
    // For an unknown number the value stays at b for every t.
    return function ? function(t, b, c) : b;
}

} // namespace qe
