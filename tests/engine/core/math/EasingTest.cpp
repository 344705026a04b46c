#include "engine/core/math/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qe {
namespace {

f32 ease(u32 type, f32 t, f32 b = 0.0f, f32 c = 1.0f)
{
    return applyEasing(type, t, b, c);
}

TEST(Easing, TableHasThirtyOneEntries)
{
    for (u32 type = 0; type < kEasingTypeCount; ++type)
    {
        EXPECT_NE(getEasingFunction(type), nullptr) << type;
    }
    EXPECT_EQ(kEasingTypeCount, 31u);
    EXPECT_EQ(getEasingFunction(31u), nullptr);
    EXPECT_EQ(getEasingFunction(0xFFFFFFFFu), nullptr); // -1 from a file
    EXPECT_EQ(getEasingFunction(EasingType::BackInOut), getEasingFunction(30u));
    EXPECT_EQ(getEasingFunction(EasingType::Linear), getEasingFunction(0u));
}

TEST(Easing, TypesAboveTableAnswerStartValue)
{
    EXPECT_EQ(applyEasing(31u, 0.5f, 7.0f, 3.0f), 7.0f);
    EXPECT_EQ(applyEasing(1000u, 1.0f, -2.5f, 3.0f), -2.5f);
    EXPECT_EQ(applyEasing(0u, 0.5f, 10.0f, 20.0f), 20.0f);
    EXPECT_EQ(applyEasing(EasingType::Linear, 0.25f, 10.0f, 20.0f), 15.0f);
}

TEST(Easing, EveryCurveRunsFromStartToEnd)
{
    // The exponential and elastic curves pin some ends to exactly b or b + c;
    // the others reach them within float rounding.
    struct Case
    {
        u32 type;
        bool exactAtZero;
        bool exactAtOne;
    };
    const Case cases[] = {
        {0, true, false},   {1, true, false},   {2, true, false},   {3, true, false},
        {4, true, false},   {5, false, false},  {6, true, false},   {7, true, false},
        {8, false, false},  {9, true, false},   {10, true, false},  {11, false, false},
        {12, true, false},  {13, true, false},  {14, false, true},  {15, true, true},
        {16, false, false}, {17, false, false}, {18, false, false}, {19, false, false},
        {20, false, false}, {21, false, false}, {22, true, true},   {23, true, true},
        {24, true, true},   {25, false, false}, {26, false, false}, {27, false, false},
        {28, false, false}, {29, false, false}, {30, false, false},
    };
    static_assert(sizeof(cases) / sizeof(cases[0]) == kEasingTypeCount);

    const struct
    {
        f32 b, c;
    } ranges[] = {{0.0f, 1.0f}, {3.0f, 5.0f}, {10.0f, -4.0f}, {-100.0f, 250.0f}};

    for (const Case& cs : cases)
    {
        for (const auto& r : ranges)
        {
            const f32 atZero = applyEasing(cs.type, 0.0f, r.b, r.c);
            const f32 atOne = applyEasing(cs.type, 1.0f, r.b, r.c);
            const f32 tolerance = 2e-6f * std::fabs(r.c) + 1e-6f * std::fabs(r.b);
            if (cs.exactAtZero)
            {
                EXPECT_EQ(atZero, r.b) << "type " << cs.type;
            }
            else
            {
                EXPECT_NEAR(atZero, r.b, tolerance) << "type " << cs.type;
            }
            if (cs.exactAtOne)
            {
                EXPECT_EQ(atOne, r.b + r.c) << "type " << cs.type;
            }
            else
            {
                EXPECT_NEAR(atOne, r.b + r.c, tolerance) << "type " << cs.type;
            }
        }
    }
}

TEST(Easing, ValuesAtChosenPoints)
{
    // Worked out by hand from the curves' definitions (b = 0, c = 1 unless given).
    struct Case
    {
        u32 type;
        f32 t;
        f32 b, c;
        double expected;
    };
    const Case cases[] = {
        {0, 0.5f, 10.0f, 20.0f, 20.0},
        {1, 0.5f, 0.0f, 1.0f, 0.25},
        {2, 0.5f, 0.0f, 1.0f, 0.75},
        {3, 0.25f, 0.0f, 1.0f, 0.125},
        {3, 0.75f, 0.0f, 1.0f, 0.875},
        {4, 0.5f, 0.0f, 1.0f, 0.125},
        {5, 0.5f, 0.0f, 1.0f, 0.875},
        {6, 0.75f, 0.0f, 1.0f, 0.9375},
        {7, 0.5f, 0.0f, 1.0f, 0.0625},
        {8, 0.5f, 0.0f, 1.0f, 0.9375},
        {9, 0.75f, 0.0f, 1.0f, 0.96875},
        {10, 0.5f, 0.0f, 1.0f, 0.03125},
        {11, 0.5f, 0.0f, 1.0f, 0.96875},
        {12, 0.25f, 0.0f, 1.0f, 0.015625},
        {13, 0.5f, 0.0f, 1.0f, 0.03125},        // 2^-5
        {14, 0.5f, 0.0f, 1.0f, 0.96875},        // 1 - 2^-5
        {15, 0.25f, 0.0f, 1.0f, 0.015625},      // 2^-5 / 2
        {15, 0.75f, 0.0f, 1.0f, 0.984375},      // (2 - 2^-5) / 2
        {16, 0.5f, 0.0f, 1.0f, 0.29289321881}, // 1 - cos(pi/4)
        {17, 0.5f, 0.0f, 1.0f, 0.70710678119}, // sin(pi/4)
        {18, 0.25f, 0.0f, 1.0f, 0.14644660941}, // (1 - cos(pi/4)) / 2
        {19, 0.5f, 0.0f, 1.0f, 0.13397459622}, // 1 - sqrt(3/4)
        {20, 0.5f, 0.0f, 1.0f, 0.86602540378}, // sqrt(3/4)
        {21, 0.25f, 0.0f, 1.0f, 0.06698729811},
        // Elastic: the phase shift is a quarter period, so sin(-pi/2) at v = 0.
        {22, 0.9f, 0.0f, 1.0f, -0.25},          // -(2^-1 sin(-7pi/6))
        {22, 0.5f, 0.0f, 1.0f, -0.015625},      // -(2^-5 sin(-23pi/6))
        {23, 0.1f, 0.0f, 1.0f, 1.25},           // 2^-1 sin(pi/6) + 1
        {23, 0.3f, 0.0f, 1.0f, 0.875},          // 2^-3 sin(3pi/2) + 1
        {24, 0.25f, 0.0f, 1.0f, 0.011969444424},
        {24, 0.3f, 0.0f, 1.0f, 0.023938888847},
        {24, 0.75f, 0.0f, 1.0f, 0.988030555576},
        // Bounce out: one point in each of the four arcs.
        {26, 0.2f, 0.0f, 1.0f, 0.3025},         // 7.5625 * 0.04
        {26, 0.5f, 0.0f, 1.0f, 0.765625},       // 7.5625 / 484 + 0.75
        {26, 0.8f, 0.0f, 1.0f, 0.94},           // 7.5625 (0.8 - 0.8181818)^2 + 0.9375
        {26, 0.95f, 0.0f, 1.0f, 0.98453125},    // 7.5625 (0.95 - 0.95454544)^2 + 0.984375
        {26, 0.5f, 2.0f, -4.0f, 2.0 - 4.0 * 0.765625},
        {25, 0.5f, 0.0f, 1.0f, 0.234375},
        {27, 0.25f, 0.0f, 1.0f, 0.1171875},
        {27, 0.75f, 0.0f, 1.0f, 0.8828125},
        // Back: overshoot 1.70158, in-out 2.5949094.
        {28, 0.5f, 0.0f, 1.0f, -0.0876975},     // 0.25 (1.35079 - 1.70158)
        {29, 0.5f, 0.0f, 1.0f, 1.0876975},
        {30, 0.25f, 0.0f, 1.0f, -0.099681838},  // 0.5 * 0.25 (1.7974547 - 2.5949094)
        {30, 0.75f, 0.0f, 1.0f, 1.099681838},
        {28, 0.5f, 5.0f, 10.0f, 5.0 - 0.876975},
    };
    for (const Case& cs : cases)
    {
        EXPECT_NEAR(applyEasing(cs.type, cs.t, cs.b, cs.c), cs.expected, 1e-5 * (1.0 + std::fabs(cs.c)))
            << "type " << cs.type << " t " << cs.t;
    }
}

TEST(Easing, BackInDipsTenPercent)
{
    // The classic overshoot 1.70158 makes the curve dip to -10% of c.
    f32 lowest = 0.0f;
    for (int i = 0; i <= 1000; ++i)
    {
        lowest = std::fmin(lowest, ease(28, static_cast<f32>(i) / 1000.0f));
    }
    EXPECT_NEAR(lowest, -0.1f, 1e-4f);
}

TEST(Easing, BounceArcsMeetAtTheirBounds)
{
    // Each arc ends at c where the next begins; the bounds sit on the floats
    // nearest 4/11, 8/11 and 10/11.
    const f32 bounds[] = {0.36363637f, 0.72727275f, 0.90909094f};
    for (f32 bound : bounds)
    {
        EXPECT_NEAR(ease(26, std::nextafter(bound, 0.0f)), 1.0f, 1e-5f) << bound;
        EXPECT_NEAR(ease(26, bound), 1.0f, 1e-5f) << bound;
        EXPECT_NEAR(ease(26, std::nextafter(bound, 1.0f)), 1.0f, 1e-5f) << bound;
    }
}

TEST(Easing, OutCurvesMirrorInCurves)
{
    // out(t) = 1 - in(1 - t) for every in/out pair; the elastic pair too,
    // since its quarter-period shift turns the sine into a cosine.
    for (u32 in = 1; in <= 28; in += 3)
    {
        for (int i = 0; i <= 20; ++i)
        {
            const f32 t = static_cast<f32>(i) / 20.0f;
            EXPECT_NEAR(ease(in + 1, t), 1.0f - ease(in, 1.0f - t), 1e-5f)
                << "types " << in << "/" << in + 1 << " t " << t;
        }
    }
}

TEST(Easing, InOutCurvesJoinTheirHalves)
{
    // in-out(t) = in(2t) / 2 below the middle and (1 + out(2t - 1)) / 2 above
    // it, for the curves whose in-out shares the in curve's constants.
    const u32 inTypes[] = {1, 4, 7, 10, 13, 16, 19, 25};
    for (u32 in : inTypes)
    {
        for (int i = 0; i <= 20; ++i)
        {
            const f32 t = static_cast<f32>(i) / 20.0f;
            const f32 expected =
                t < 0.5f ? ease(in, 2.0f * t) / 2.0f : (1.0f + ease(in + 1, 2.0f * t - 1.0f)) / 2.0f;
            EXPECT_NEAR(ease(in + 2, t), expected, 1e-5f) << "type " << in + 2 << " t " << t;
        }
    }
}

TEST(Easing, InOutCurvesPassTheMiddleFromBothHalves)
{
    // At t = 0.5 the second formula applies; just below it, the first. Both
    // give b + c / 2.
    const u32 inOutTypes[] = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30};
    const f32 b = 4.0f;
    const f32 c = 6.0f;
    const f32 justBelow = std::nextafter(0.5f, 0.0f);
    for (u32 type : inOutTypes)
    {
        EXPECT_NEAR(applyEasing(type, 0.5f, b, c), b + c / 2.0f, 1e-5f) << "type " << type;
        // The circular curve stands vertical at the middle: one float step
        // in t moves it by about c * sqrt(2^-23).
        const f32 tolerance = type == 21 ? 2e-3f : 1e-4f;
        EXPECT_NEAR(applyEasing(type, justBelow, b, c), b + c / 2.0f, tolerance) << "type " << type;
    }
}

} // namespace
} // namespace qe
