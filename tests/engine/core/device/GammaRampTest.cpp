/*
 * Tests GammaRamp::build, which fills a table of kLevels 16-bit levels from gamma, brightness and
 * contrast, and GammaRamp::gammaOf, which reads the gamma back from such a table. Testing both
 * directions means a change to either formula shows up here.
 */
#include "engine/core/device/GammaRamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qe {
namespace {

using Levels = u16[GammaRamp::kLevels];

TEST(GammaRamp, LevelsFollowGammaBrightnessAndContrast)
{
    struct Case
    {
        const char* name;
        f32 gamma;
        f32 brightness;
        f32 contrast;
        u16 level0;
        u16 level64;
        u16 level128;
        u16 level255;
    };
    // The columns are the expected levels at indices 0, 64, 128 and 255. In the identity row level
    // i is i*257, so 64 gives 16448 and 255 gives 65535. Gamma 2 raises level 64 to 32832, about
    // the square root of 64/255 of full scale. Contrast 1 doubles the identity values until they
    // clip at 65535.
    const Case cases[] = {
        {"identity", 1.0f, 0.0f, 0.0f, 0, 16448, 32896, 65535},
        {"gamma 2 lifts the middle", 2.0f, 0.0f, 0.0f, 0, 32832, 46431, 65535},
        {"brightness shifts and clips", 1.0f, 0.5f, 0.0f, 8191, 24639, 41087, 65535},
        {"negative brightness lowers", 1.0f, -1.0f, 0.0f, 0, 65, 16513, 49152},
        {"contrast 1 reaches the top halfway", 1.0f, 0.0f, 1.0f, 0, 32896, 65535, 65535},
        // From 2 up the divisor would vanish or turn negative: clamped.
        {"contrast 2", 1.0f, 0.0f, 2.0f, 0, 65535, 65535, 65535},
        {"contrast 50", 1.0f, 0.0f, 50.0f, 0, 65535, 65535, 65535},
        {"no gamma is flat", 0.0f, 0.0f, 0.0f, 65535, 65535, 65535, 65535},
        {"negative gamma is flat", -1.0f, 0.0f, 0.0f, 65535, 65535, 65535, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Levels levels;
        GammaRamp::build(c.gamma, c.brightness, c.contrast, levels);
        EXPECT_EQ(levels[0], c.level0);
        EXPECT_EQ(levels[64], c.level64);
        EXPECT_EQ(levels[128], c.level128);
        EXPECT_EQ(levels[255], c.level255);
        // Every row, including the clipped and flat ones, must also give a ramp that never
        // decreases.
        for (u32 i = 1; i < GammaRamp::kLevels; ++i)
            ASSERT_GE(levels[i], levels[i - 1]) << "at " << i;
    }
}

TEST(GammaRamp, TheGammaIsReadBackFromARamp)
{
    for (f32 gamma : {0.5f, 1.0f, 1.8f, 2.2f}) {
        SCOPED_TRACE(gamma);
        Levels levels;
        GammaRamp::build(gamma, 0.0f, 0.0f, levels);
        // The tolerance is 2% of the gamma because gammaOf measures levels that were stored as
        // 16-bit integers.
        EXPECT_NEAR(GammaRamp::gammaOf(levels), gamma, gamma * 0.02f);
    }
    // Only the bottom and top levels: nothing to measure.
    Levels flat;
    for (u16& level : flat)
        level = 0xFFFF;
    flat[0] = 0;
    flat[1] = 0;
    // With nothing to measure, the result is exactly 1.0.
    EXPECT_EQ(GammaRamp::gammaOf(flat), 1.0f);
}

} // namespace
} // namespace qe
