/*
 * Checks the scalar helpers, the rounding-tolerance constant, the 2-D and 3-D vectors and the
 * rectangle type from the engine's math headers, using gtest. Most tests fill a small array of
 * inputs and expected results, then loop over it and stream the inputs into the failure message so
 * a failing row can be found. The cases pin down edge behaviour: the tolerance bound counts as
 * within, NaN never does, clamping with crossed bounds returns the upper bound, normalizing zero
 * leaves zero, and rectangle overlap and point containment both exclude shared edges. The tests
 * share no state and can run in any order.
 */
#include "engine/core/math/MathUtil.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qe {
namespace {

TEST(MathUtil, ToleranceIsTheFloatNearestOneMillionth)
{
    // Exact float equality against both the float literal and the narrowed double means the
    // constant must be the float nearest 1e-6, not just some value close to it.
    EXPECT_EQ(kRoundingError, 1e-6f);
    EXPECT_EQ(kRoundingError, static_cast<f32>(1e-6));
}

TEST(MathUtil, ScalarHelpers)
{
    EXPECT_EQ(absf(-2.5f), 2.5f);
    EXPECT_EQ(absf(2.5f), 2.5f);
    // Comparing with 2.5 cannot tell -0 from +0, because -0.0f == 0.0f, so the sign bit is read
    // directly.
    EXPECT_FALSE(std::signbit(absf(-0.0f)));

    EXPECT_EQ(maxf(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(maxf(2.0f, 1.0f), 2.0f);
    EXPECT_EQ(minf(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(minf(2.0f, 1.0f), 1.0f);
    EXPECT_EQ(mini(-3, 2), -3);
    EXPECT_EQ(mini(2, -3), -3);
}

TEST(MathUtil, ClampIsMinOfMaxInThatOrder)
{
    struct Case
    {
        f32 low, value, high, expected;
    };
    // The result is max with the lower bound, then min with the upper. For (2, 0, 1): max(2, 0) =
    // 2, then min(2, 1) = 1. For (2, 5, 1): max gives 5, then min gives 1.
    const Case cases[] = {
        {0.0f, 0.5f, 1.0f, 0.5f},
        {0.0f, -1.0f, 1.0f, 0.0f},
        {0.0f, 2.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 1.0f, 1.0f, 1.0f},
        // Crossed bounds: the upper one wins.
        {2.0f, 0.0f, 1.0f, 1.0f},
        {2.0f, 5.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(clampf(c.low, c.value, c.high), c.expected)
            << c.low << " " << c.value << " " << c.high;
    }
}

TEST(MathUtil, IsWithinIncludesTheBound)
{
    struct Case
    {
        f32 value;
        bool expected;
    };
    // 1e-6 itself passes and the next float above it fails, so the bound is inclusive on both
    // signs; NaN must report false.
    const Case cases[] = {
        {0.0f, true},
        {1e-6f, true},
        {-1e-6f, true},
        {std::nextafter(1e-6f, 1.0f), false},
        {-std::nextafter(1e-6f, 1.0f), false},
        {1.0f, false},
        {std::numeric_limits<f32>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(isWithin(c.value, kRoundingError), c.expected) << c.value;
    }
}

TEST(Vector2d, DefaultIsZero)
{
    const vector2d v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    const vector3d w;
    // The 3-D default is checked through operator==, so a wrong default and a broken comparison
    // would both show here.
    EXPECT_EQ(w, vector3d(0.0f, 0.0f, 0.0f));
}

TEST(Vector2d, Normalize)
{
    struct Case
    {
        vector2d in;
        vector2d expected;
    };
    // (3, 4) has length 5 and gives (0.6, 0.8); (0, 0.25) is scaled up to unit length. Division
    // rounds, so results go through equalsEpsilon rather than ==.
    const Case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{3.0f, 4.0f}, {0.6f, 0.8f}},
        {{-5.0f, 0.0f}, {-1.0f, 0.0f}},
        {{0.0f, 0.25f}, {0.0f, 1.0f}},
        {{1.0f, 1.0f}, {0.70710678f, 0.70710678f}},
    };
    for (const Case& c : cases)
    {
        vector2d v = c.in;
        v.normalize();
        EXPECT_TRUE(v.equalsEpsilon(c.expected)) << c.in.x << "," << c.in.y << " -> " << v.x << "," << v.y;
    }

    // The zero vector is left exactly as it was, not turned into NaN.
    vector2d zero;
    zero.normalize();
    EXPECT_EQ(zero, vector2d(0.0f, 0.0f));
}

TEST(Vector2d, ExactAndNearEquality)
{
    const vector2d base(1.0f, 2.0f);
    const f32 up = base.x + kRoundingError;   // the bound itself, as float arithmetic gives it
    const f32 down = base.x - kRoundingError;
    struct Case
    {
        vector2d other;
        bool exact;
        bool near;
    };
    // Only an identical vector is exactly equal. 1.0000005 lies within 1e-6 of 1; up and down are
    // the bounds and still count as near; one float step beyond either is not; 2.00001 misses by
    // 1e-5 in y.
    const Case cases[] = {
        {{1.0f, 2.0f}, true, true},
        {{1.0000005f, 2.0f}, false, true},
        {{up, 2.0f}, false, true},
        {{down, 2.0f}, false, true},
        {{std::nextafter(up, 2.0f), 2.0f}, false, false},
        {{std::nextafter(down, 0.0f), 2.0f}, false, false},
        {{1.0f, 2.00001f}, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base == c.other, c.exact) << c.other.x << "," << c.other.y;
        EXPECT_EQ(base.equalsEpsilon(c.other), c.near) << c.other.x << "," << c.other.y;
    }
}

TEST(Vector3d, EqualsTakesTheToleranceGiven)
{
    const vector3d base(1.0f, 2.0f, 3.0f);
    struct Case
    {
        vector3d other;
        f32 tolerance;
        bool expected;
    };
    // With tolerance 0 only an exact match passes; 2.5 against 2.0 at tolerance 0.5 passes, so
    // this bound is inclusive too, while 2.6 exceeds it.
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, 0.0f, true},
        {{1.0000005f, 2.0f, 3.0f}, kRoundingError, true},
        {{1.0f, 2.0f, 3.0000005f}, 0.0f, false},
        {{1.0f, 2.0f, 3.1f}, kRoundingError, false},
        {{1.0f, 2.0f, 3.1f}, 0.2f, true},
        {{1.0f, 2.5f, 3.0f}, 0.5f, true},
        {{1.0f, 2.6f, 3.0f}, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base.equals(c.other, c.tolerance), c.expected)
            << c.other.x << "," << c.other.y << "," << c.other.z << " tol " << c.tolerance;
    }
    // operator== is exact, so a 5e-7 difference in z fails it even though equals with
    // kRoundingError would accept it.
    EXPECT_TRUE(base == vector3d(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(base == vector3d(1.0f, 2.0f, 3.0000005f));
}

TEST(Vector, Arithmetic)
{
    EXPECT_EQ(vector2d(1.0f, 2.0f) + vector2d(3.0f, 5.0f), vector2d(4.0f, 7.0f));
    EXPECT_EQ(vector2d(1.0f, 2.0f) - vector2d(3.0f, 5.0f), vector2d(-2.0f, -3.0f));
    EXPECT_EQ(vector2d(1.0f, 2.0f) * 3.0f, vector2d(3.0f, 6.0f));
    EXPECT_EQ(3.0f * vector2d(1.0f, 2.0f), vector2d(3.0f, 6.0f));
    EXPECT_EQ(-vector2d(1.0f, -2.0f), vector2d(-1.0f, 2.0f));

    // Traced: (1,1) + (1,2) = (2,3), minus (0.5,0.5) = (1.5,2.5), times 2 = (3,5).
    vector2d v(1.0f, 1.0f);
    v += vector2d(1.0f, 2.0f);
    v -= vector2d(0.5f, 0.5f);
    v *= 2.0f;
    EXPECT_EQ(v, vector2d(3.0f, 5.0f));

    EXPECT_EQ(vector3d(1, 2, 3) + vector3d(1, 1, 1), vector3d(2, 3, 4));
    EXPECT_EQ(vector3d(1, 2, 3) - vector3d(1, 1, 1), vector3d(0, 1, 2));
    EXPECT_EQ(vector3d(1, 2, 3) * 2.0f, vector3d(2, 4, 6));
    EXPECT_EQ(2.0f * vector3d(1, 2, 3), vector3d(2, 4, 6));
    EXPECT_EQ(-vector3d(1, 2, 3), vector3d(-1, -2, -3));

    // Traced: (1,2,3) + (1,1,1) = (2,3,4), minus (0,1,0) = (2,2,4), times 0.5 = (1,1,2).
    vector3d w(1, 2, 3);
    w += vector3d(1, 1, 1);
    w -= vector3d(0, 1, 0);
    w *= 0.5f;
    EXPECT_EQ(w, vector3d(1.0f, 1.0f, 2.0f));
}

TEST(Rect, IntersectionIsStrict)
{
    // The four arguments are the two corners, as r(1,2,11,7) giving width 10 and height 5 below
    // shows. Shared edges and a shared corner must not count as intersecting.
    const rect base(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        const char* what;
        rect other;
        bool expected;
    };
    const Case cases[] = {
        {"same", {0.0f, 0.0f, 10.0f, 10.0f}, true},
        {"overlap", {5.0f, 5.0f, 15.0f, 15.0f}, true},
        {"inside", {2.0f, 2.0f, 3.0f, 3.0f}, true},
        {"around", {-5.0f, -5.0f, 15.0f, 15.0f}, true},
        {"shares right edge", {10.0f, 0.0f, 20.0f, 10.0f}, false},
        {"shares left edge", {-10.0f, 0.0f, 0.0f, 10.0f}, false},
        {"shares bottom edge", {0.0f, 10.0f, 10.0f, 20.0f}, false},
        {"shares top edge", {0.0f, -10.0f, 10.0f, 0.0f}, false},
        {"touches corner", {10.0f, 10.0f, 20.0f, 20.0f}, false},
        {"just over edge", {9.999f, 0.0f, 20.0f, 10.0f}, true},
        {"apart", {20.0f, 20.0f, 30.0f, 30.0f}, false},
        {"apart in y only", {0.0f, 11.0f, 10.0f, 12.0f}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base.intersects(c.other), c.expected) << c.what;
        // Each case is run both ways round, so intersects must be symmetric.
        EXPECT_EQ(c.other.intersects(base), c.expected) << c.what << " (swapped)";
    }
}

TEST(Rect, SizeAndPointInside)
{
    const rect r(1.0f, 2.0f, 11.0f, 7.0f);
    EXPECT_EQ(r.getWidth(), 10.0f);
    EXPECT_EQ(r.getHeight(), 5.0f);

    struct Case
    {
        vector2d point;
        bool expected;
    };
    // Any point on an edge or corner is outside; only strictly interior points such as (1.001,
    // 6.999) count.
    const Case cases[] = {
        {{5.0f, 5.0f}, true},
        {{1.0f, 5.0f}, false},  // left edge
        {{11.0f, 5.0f}, false}, // right edge
        {{5.0f, 2.0f}, false},  // top edge
        {{5.0f, 7.0f}, false},  // bottom edge
        {{1.0f, 2.0f}, false},  // corner
        {{0.0f, 0.0f}, false},
        {{1.001f, 6.999f}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.isPointInside(c.point), c.expected) << c.point.x << "," << c.point.y;
    }
}

} // namespace
} // namespace qe
