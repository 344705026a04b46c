#include "engine/core/math/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qe {
namespace {

constexpr f32 kBelowOne = 0.99999994f; // the largest float below 1

// The raw pair value of the next draw, read through rangeInt without losing
// anything but the single word 0xFFFFFFFF.
u32 nextPairValue(RandomGenerator& generator)
{
    return generator.rangeInt(0, 0xFFFFFFFEu);
}

TEST(RandomGenerator, TwisterMatchesReferenceSequenceForDefaultSeed)
{
    RandomGenerator generator;
    const u32 expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (u32 value : expected)
    {
        EXPECT_EQ(generator.next(), value);
    }
}

TEST(RandomGenerator, TenThousandthTwisterOutputIsTheStandardCheckValue)
{
    // Crosses the regeneration boundary many times.
    RandomGenerator generator;
    u32 value = 0;
    for (int i = 0; i < 10000; ++i)
    {
        value = generator.next();
    }
    EXPECT_EQ(value, 4123659995u);
}

TEST(RandomGenerator, SeedRestartsTheTwister)
{
    RandomGenerator generator;
    generator.next();
    generator.next();
    generator.seed(5489u);
    EXPECT_EQ(generator.next(), 3499211612u);

    RandomGenerator a;
    RandomGenerator b;
    a.seed(42u);
    b.seed(42u);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(a.next(), b.next());
    }
}

TEST(RandomGenerator, TwistRestartsAtFirstStateWord)
{
    // Regenerating by hand right after seeding equals the regeneration next
    // would do itself.
    RandomGenerator a;
    RandomGenerator b;
    a.twist();
    EXPECT_EQ(a.next(), b.next());
}

TEST(RandomGenerator, TwisterAndPairAreIndependent)
{
    RandomGenerator a;
    RandomGenerator pairOnly;
    RandomGenerator twisterOnly;
    for (int i = 0; i < 10; ++i)
    {
        a.next();
        twisterOnly.next();
    }
    EXPECT_EQ(nextPairValue(a), nextPairValue(pairOnly));
    a.rangeInt(0, 100);
    a.nextFloat();
    EXPECT_EQ(a.next(), twisterOnly.next());
}

TEST(RandomGenerator, PairSequenceFromDefaultWords)
{
    // Two multiply-with-carry words: each keeps its low half times its factor
    // (36969 for z, 18000 for w) plus its old high half as the carry. The
    // value is the new z shifted up 16 bits plus the new w. Default seeds:
    // w = 0x29169588, z = 0x38D4B27C.
    RandomGenerator generator;
    EXPECT_EQ(nextPairValue(generator), 0x56C21396u);
    EXPECT_EQ(nextPairValue(generator), 0x27404BF2u);
    EXPECT_EQ(nextPairValue(generator), 0x8318ED01u);
    EXPECT_EQ(nextPairValue(generator), 0xDB386B2Bu);
}

TEST(RandomGenerator, RangeIntReducesThePairValue)
{
    struct Case
    {
        u32 a, b;
        u32 expected; // for the first draw: a + 0x56C21396 mod (b - a + 1)
    };
    const Case cases[] = {
        {10u, 19u, 14u},
        {100u, 199u, 174u},
        {0u, 1u, 0u},
        {0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFFF6u},
    };
    for (const Case& c : cases)
    {
        RandomGenerator generator;
        EXPECT_EQ(generator.rangeInt(c.a, c.b), c.expected) << c.a << ".." << c.b;
    }
}

TEST(RandomGenerator, FullRangeAnswersLowerBoundWithoutDrawing)
{
    RandomGenerator generator;
    RandomGenerator untouched;
    EXPECT_EQ(generator.rangeInt(0, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(generator.rangeInt(7, 6), 7u); // b - a + 1 wraps to 0 as well
    EXPECT_EQ(nextPairValue(generator), nextPairValue(untouched));
}

TEST(RandomGenerator, SingleValueRangeStillDraws)
{
    RandomGenerator generator;
    RandomGenerator reference;
    EXPECT_EQ(generator.rangeInt(5, 5), 5u);
    nextPairValue(reference);
    EXPECT_EQ(nextPairValue(generator), nextPairValue(reference));
}

TEST(RandomGenerator, RangeIntStaysInBounds)
{
    RandomGenerator generator;
    bool seen[6] = {};
    for (int i = 0; i < 10000; ++i)
    {
        const u32 value = generator.rangeInt(3, 8);
        ASSERT_GE(value, 3u);
        ASSERT_LE(value, 8u);
        seen[value - 3] = true;
    }
    for (bool hit : seen)
    {
        EXPECT_TRUE(hit);
    }
}

TEST(RandomGenerator, SeedSetsFirstPairWordOnly)
{
    // w = s, z untouched: two generators seeded alike after the same number of
    // draws agree, and differ from one whose z has moved on.
    RandomGenerator a;
    RandomGenerator b;
    RandomGenerator c;
    c.nextFloat();
    a.seed(777u);
    b.seed(777u);
    c.seed(777u);
    const u32 va = nextPairValue(a);
    EXPECT_EQ(va, nextPairValue(b));
    EXPECT_NE(va, nextPairValue(c));
    // z' << 16 of the first default draw is 0x2DB00000; w' = 18000 * 777.
    EXPECT_EQ(va, 0x2DB00000u + 18000u * 777u);
}

TEST(RandomGenerator, NextFloatFollowsThePair)
{
    RandomGenerator generator;
    const u32 raw[] = {0x56C21396u, 0x27404BF2u, 0x8318ED01u, 0xDB386B2Bu};
    for (u32 value : raw)
    {
        EXPECT_NEAR(generator.nextFloat(), static_cast<double>(value) / 4294967296.0, 1e-7);
    }
}

TEST(RandomGenerator, NextFloatStaysInUnitRange)
{
    RandomGenerator generator;
    f32 lowest = 1.0f;
    f32 highest = 0.0f;
    for (int i = 0; i < 100000; ++i)
    {
        const f32 value = generator.nextFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        lowest = std::fmin(lowest, value);
        highest = std::fmax(highest, value);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(RandomGenerator, NextFloatMtFollowsTheTwister)
{
    RandomGenerator generator;
    EXPECT_NEAR(generator.nextFloatMt(), 3499211612.0 / 4294967296.0, 1e-7);
    EXPECT_NEAR(generator.nextFloatMt(), 581869302.0 / 4294967296.0, 1e-7);
    for (int i = 0; i < 100000; ++i)
    {
        const f32 value = generator.nextFloatMt();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
}

TEST(RandomGenerator, UnitFloatNeverReachesOne)
{
    struct Case
    {
        u32 bits;
        f32 expected;
    };
    const Case cases[] = {
        {0u, 0.0f},
        {0x80000000u, 0.5f},
        {0xFFFFFF00u, kBelowOne}, // exactly 1 - 2^-24
        {0xFFFFFF7Fu, kBelowOne}, // rounds down to it
        {0xFFFFFF80u, kBelowOne}, // would round to 1.0f
        {0xFFFFFFFFu, kBelowOne},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RandomGenerator::toUnitFloat(c.bits), c.expected) << std::hex << c.bits;
    }
    EXPECT_EQ(kBelowOne, std::nextafter(1.0f, 0.0f));
}

TEST(RandomGenerator, NextFloatGuardsPairValuesThatRoundToOne)
{
    // After five draws from the default words, these seeds make the next pair
    // value 0xFFFFFF80 and 0xFFFFFFFF, whose product with 2^-32 rounds to 1.0f.
    const u32 seeds[] = {0x223064B1u, 0x22AF64B1u};
    const u32 values[] = {0xFFFFFF80u, 0xFFFFFFFFu};
    for (int i = 0; i < 2; ++i)
    {
        RandomGenerator probe;
        RandomGenerator generator;
        for (int k = 0; k < 5; ++k)
        {
            probe.nextFloat();
            generator.nextFloat();
        }
        probe.seed(seeds[i]);
        generator.seed(seeds[i]);
        // rangeInt over the widest drawing range shows the raw value (the
        // single word 0xFFFFFFFF comes back as 0).
        EXPECT_EQ(probe.rangeInt(0, 0xFFFFFFFEu), values[i] % 0xFFFFFFFFu);
        EXPECT_EQ(generator.nextFloat(), kBelowOne);
    }
}

TEST(RandomGenerator, IsReferenceCounted)
{
    RandomGenerator* generator = new RandomGenerator;
    EXPECT_EQ(generator->getReferenceCount(), 1);
    generator->addReference();
    EXPECT_FALSE(generator->release());
    EXPECT_TRUE(generator->release());
}

} // namespace
} // namespace qe
