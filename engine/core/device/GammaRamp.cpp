/*
 * Turns a gamma, brightness and contrast into one channel's 256-level ramp, and estimates the
 * gamma back from a ramp. Both functions are pure and share only the scale constants below.
 */
#include "engine/core/device/GammaRamp.h"

#include <algorithm>
#include <cmath>

namespace qe {

namespace {

constexpr f64 kTopLevel = 65535.0;
constexpr f64 kBrightnessScale = 16383.75;
constexpr f64 kContrastScale = 127.5;

} // namespace

void GammaRamp::build(f32 gamma, f32 brightness, f32 contrast, u16 (&levels)[kLevels])
{
    const f64 base = std::trunc(static_cast<f64>(brightness) * kBrightnessScale);
    const f64 k = 1.0 / (255.0 - std::min(contrast, kMaxContrast) * kContrastScale);
    const f64 exponent = gamma > 0.0f ? 1.0 / static_cast<f64>(gamma) : 0.0;
    for (u32 i = 0; i < kLevels; ++i) {
        // With brightness 0, contrast 0 and gamma 1, k is 1/255, so level i is i x 257 and level
        // 255 reaches 65535.
        const f64 level = base + std::trunc(std::pow(i * k, exponent) * kTopLevel + 0.5);
        levels[i] = static_cast<u16>(std::clamp(level, 0.0, kTopLevel));
    }
}

f32 GammaRamp::gammaOf(const u16 (&levels)[kLevels])
{
    f64 sum = 0.0;
    u32 count = 0;
    // Index 0 and levels 0 and 65535 are skipped: log(0) is undefined, and a top level would add a
    // zero term.
    for (u32 i = 1; i < kLevels; ++i) {
        const u16 level = levels[i];
        if (level == 0 || level == 0xFFFF)
            continue;
        sum += std::log(level / kTopLevel) / std::log(i / 256.0);
        ++count;
    }
    if (count == 0 || sum == 0.0)
        return 1.0f;
    return static_cast<f32>(1.0 / (sum / count));
}

} // namespace qe
