/*
 * Checks how PointEmitter and RectangleEmitter turn elapsed milliseconds into particles in a
 * ParticleArray given through setParticles, and how much time they still owe afterwards. It also
 * checks the exact order in which PointEmitter takes values from the shared random stream, the
 * clamping of lifetimes and scale ramps, reading, writing and cloning of properties, and creation
 * by name through EmitterRegistry. Random use is checked by copying test::randomStream() before a
 * run, then replaying the copy or comparing it with the live stream afterwards. The bool from run
 * tells whether the emitter's task should go on, and the tests check it with and without an array.
 */
#include "engine/core/math/RandomGenerator.h"
#include "engine/nodes/particles/EmitterRegistry.h"
#include "engine/nodes/particles/Particle.h"
#include "engine/nodes/particles/PointEmitter.h"
#include "engine/nodes/particles/RectangleEmitter.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qe {
namespace {

using test::randomStream;

constexpr f64 kPi = 3.14159265358979323846;

// Sine of a whole-degree angle as f32. The tests below use sinOf(a + 90) as the cosine when they
// rebuild expected positions and velocities.
f32 sinOf(s32 degrees)
{
    return static_cast<f32>(std::sin(degrees * kPi / 180.0));
}

TEST(Emitter, EmitsWholePeriodsOverFixedSteps)
{
    // Each case runs a fresh emitter through a list of step lengths. It checks the particle count
    // after every step and the time still owed after the last one.
    struct Case
    {
        const char* name;
        vector2d rate;
        u32 capacity;
        std::vector<u32> steps;
        std::vector<u32> counts; // after each step
        f32 accumulator;         // after the last step
    };
    // At 10 per second the period is 100 ms, so 30 ms steps build up 30, 60 and 90, then 120,
    // which emits one particle and keeps 20; the fifth step brings that to 50. One 250 ms step
    // emits two and keeps 50. At 1000 per second, two 30 ms steps owe far more than the three
    // slots hold, and the expected accumulator of 0 means the overflow is dropped rather than
    // carried.
    const Case cases[] = {
        {"a particle per 100 ms in 30 ms steps", {10, 10}, 500, {30, 30, 30, 30, 30}, {0, 0, 0, 1, 1}, 50},
        {"one long step emits several", {10, 10}, 500, {250}, {2}, 50},
        {"a rate of zero emits nothing", {0, 0}, 500, {30, 1000}, {0, 0}, 0},
        {"a negative rate emits nothing", {-5, -5}, 500, {30, 1000}, {0, 0}, 0},
        {"a full array takes no more, and nothing stays owed", {1000, 1000}, 3, {30, 30}, {3, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleArray particles(c.capacity);
        auto emitter = makeRef<PointEmitter>(ContentKey());
        emitter->setPPSRange(c.rate);
        emitter->setLifeTimeRange(vector2d(5000, 5000));
        emitter->setParticles(&particles);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // run is expected to return true whenever an array is attached, even on steps that
            // emit nothing and at rates of zero or below.
            EXPECT_TRUE(emitter->run(c.steps[i]));
            EXPECT_EQ(particles.size(), c.counts[i]) << "after step " << i;
        }
        EXPECT_FLOAT_EQ(emitter->getAccumulator(), c.accumulator);
    }
}

// With no array set, run must report false so that the task is ended.
TEST(Emitter, WithoutAnArrayTheTaskEnds)
{
    auto emitter = makeRef<RectangleEmitter>(ContentKey());
    EXPECT_FALSE(emitter->run(30));
}

TEST(Emitter, FixedRangesDrawNoRandomNumbers)
{
    ParticleArray particles(500);
    auto emitter = makeRef<PointEmitter>(ContentKey());
    emitter->setPPSRange(vector2d(100, 100));
    emitter->setLifeTimeRange(vector2d(2500, 2500));
    emitter->velocityXRange = vector2d(3, 3);
    emitter->scaleRange = vector2d(2, 2);
    emitter->setOrigin(vector2d(7, -4));
    emitter->setParticles(&particles);

    // Every range is collapsed to a single value, so no random draw should be needed. The copy
    // taken here must give the same next value as the live stream after the run; at 100 per
    // second, 50 ms still makes five particles.
    RandomGenerator before = randomStream();
    emitter->run(50);
    ASSERT_EQ(particles.size(), 5u);
    EXPECT_EQ(randomStream().nextFloat(), before.nextFloat());
    for (u32 i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        EXPECT_EQ(p.position, vector2d(7, -4)); // no radius, no angle drawn
        // Velocity Y defaults to zero and there is no rotation range, so the velocity stays (3,
        // 0). A scale range with equal ends gives no growth.
        EXPECT_EQ(p.velocity, vector2d(3, 0));
        EXPECT_EQ(p.lifetime, 2500u);
        EXPECT_EQ(p.scale, 2.0f);
        EXPECT_EQ(p.scaleVelocity, 0.0f);
    }
}

// The point emitter's draws, replayed in their order from a copy of the stream.
TEST(Emitter, PointEmitterDrawsInItsOrder)
{
    ParticleArray particles(500);
    auto emitter = makeRef<PointEmitter>(ContentKey());
    emitter->setPPSRange(vector2d(100, 100));
    emitter->setLifeTimeRange(vector2d(1000, 2000));
    emitter->radiusRange = vector2d(2, 6);
    emitter->velocityXRange = vector2d(10, 20);
    emitter->velocityYRange = vector2d(-5, 5);
    emitter->velocityRotationAngleRange = vector2d(30, 120);
    emitter->accelerationXRange = vector2d(1, 2);
    emitter->accelerationYRange = vector2d(3, 4);
    emitter->angleRange = vector2d(0, 90);
    emitter->angularVelocityRange = vector2d(-10, 10);
    emitter->scaleRange = vector2d(1, 3);
    emitter->startScaleTimeRange = vector2d(100, 200);
    emitter->colorStart = color(0xFF000000u);
    emitter->colorEnd = color(0x00FF0000u);
    emitter->setOrigin(vector2d(50, 60));
    emitter->setParticles(&particles);

    RandomGenerator expected = randomStream();
    emitter->run(10);
    ASSERT_EQ(particles.size(), 1u);
    const Particle& p = particles[0];

    // Replays the emitter's mapping of one uniform float onto [lo, hi]. The draws below must keep
    // the emitter's order, because each one takes the next value of the copied stream.
    auto draw = [&](f32 lo, f32 hi) { return lo + (hi - lo) * expected.nextFloat(); };
    const f32 radius = draw(2, 6);
    // The angle is an integer draw in 0..359, taken between the radius and the lifetime.
    const s32 angle = static_cast<s32>(expected.rangeInt(0, 359));
    const u32 lifetime = static_cast<u32>(draw(1000, 2000));
    const f32 vx = draw(10, 20);
    const f32 vy = draw(-5, 5);
    // The rotation is rounded to the nearest whole degree with floor(x + 0.5), e.g. 75.6 becomes
    // 76.
    const s32 turn = static_cast<s32>(std::floor(draw(30, 120) + 0.5f));
    const f32 ax = draw(1, 2);
    const f32 ay = draw(3, 4);
    const f32 spin = draw(0, 90);
    const f32 spinSpeed = draw(-10, 10);
    const f32 ramp = draw(100, 200);

    // The position is the origin plus radius along the drawn angle, with (angle + 90) % 360
    // keeping the cosine's argument inside 0..359.
    EXPECT_NEAR(p.position.x, 50 + radius * sinOf((angle + 90) % 360), 1e-4);
    EXPECT_NEAR(p.position.y, 60 + radius * sinOf(angle), 1e-4);
    EXPECT_EQ(p.lifetime, lifetime);
    // (vx, vy) is turned by the rounded rotation in degrees.
    EXPECT_NEAR(p.velocity.x, vx * sinOf(turn + 90) - vy * sinOf(turn), 1e-4);
    EXPECT_NEAR(p.velocity.y, vx * sinOf(turn) + vy * sinOf(turn + 90), 1e-4);
    EXPECT_EQ(p.acceleration, vector2d(ax, ay));
    EXPECT_EQ(p.angle, spin);
    EXPECT_EQ(p.angularVelocity, spinSpeed);
    EXPECT_EQ(p.startScaleTime, ramp);
    EXPECT_EQ(p.startScaleTimeLeft, ramp);
    // Scale starts at the low end of scaleRange and grows by the range width, 2, over the life
    // left after the ramp, counted in seconds. For example, a lifetime of 1500 and a ramp of 200
    // give 2 / 1.3.
    EXPECT_EQ(p.scale, 1.0f);
    EXPECT_NEAR(p.scaleVelocity, 2.0f / ((lifetime - ramp) * 0.001f), 1e-4);
    // The colour starts at colorStart and changes per second by the channel difference divided by
    // the lifetime in seconds, so red rises and alpha falls by one over the life.
    EXPECT_EQ(p.colour, colorf(0, 0, 0, 1));
    EXPECT_NEAR(p.colourVelocity.r, 1.0f / (lifetime * 0.001f), 1e-5);
    EXPECT_NEAR(p.colourVelocity.a, -1.0f / (lifetime * 0.001f), 1e-5);
    EXPECT_EQ(p.colourVelocity.g, 0.0f);
    // Nothing else was drawn.
    EXPECT_EQ(randomStream().nextFloat(), expected.nextFloat());
}

TEST(Emitter, RectangleEmitterFillsTheBandAroundTheOrigin)
{
    // At 1000 per second, a 400 ms run fills all 400 slots. Every particle must lie inside |x| <=
    // 20, |y| <= 8 but not inside |x| < 10 and |y| < 5. Across 400 samples, each of the four sides
    // must be hit at least once.
    ParticleArray particles(400);
    auto emitter = makeRef<RectangleEmitter>(ContentKey());
    emitter->setPPSRange(vector2d(1000, 1000));
    emitter->xRange = vector2d(10, 20);
    emitter->yRange = vector2d(5, 8);
    emitter->scaleRange = vector2d(1, 3);
    emitter->scaleVariation = 0.5f;
    emitter->setParticles(&particles);
    emitter->run(400);
    ASSERT_EQ(particles.size(), 400u);
    bool sides[4] = {};
    for (u32 i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        const f32 x = p.position.x;
        const f32 y = p.position.y;
        EXPECT_LE(std::fabs(x), 20.0f);
        EXPECT_LE(std::fabs(y), 8.0f);
        EXPECT_TRUE(std::fabs(x) >= 10.0f || std::fabs(y) >= 5.0f) << x << ", " << y;
        sides[0] |= y >= 5.0f;
        sides[1] |= x >= 10.0f;
        sides[2] |= y <= -5.0f;
        sides[3] |= x <= -10.0f;
        // With scaleVariation 0.5, every startScale must land within [0.5, 1.5].
        EXPECT_GE(p.startScale, 0.5f);
        EXPECT_LE(p.startScale, 1.5f);
    }
    EXPECT_TRUE(sides[0] && sides[1] && sides[2] && sides[3]);
}

TEST(Emitter, LifetimeAndStartRampAreKeptInBounds)
{
    struct Case
    {
        const char* name;
        vector2d lifetime;
        vector2d ramp;
        u32 expectedLifetime;
        f32 expectedRamp;
    };
    // A lifetime of zero or less becomes 1 ms, and fractions truncate. A ramp that is negative or
    // not shorter than the life becomes 0, which keeps lifetime minus ramp positive, since the
    // scale growth divides by it.
    const Case cases[] = {
        {"negative lifetime", {-500, -500}, {0, 0}, 1, 0},
        {"zero lifetime", {0, 0}, {0, 0}, 1, 0},
        {"fractional lifetime truncates", {99.9f, 99.9f}, {0, 0}, 99, 0},
        {"ramp longer than the life", {1000, 1000}, {2000, 2000}, 1000, 0},
        {"ramp as long as the life", {1000, 1000}, {1000, 1000}, 1000, 0},
        {"negative ramp", {1000, 1000}, {-5, -5}, 1000, 0},
        {"ramp within the life", {1500, 1500}, {500, 500}, 1500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleArray particles(1);
        auto emitter = makeRef<PointEmitter>(ContentKey());
        emitter->setPPSRange(vector2d(1000, 1000));
        emitter->setLifeTimeRange(c.lifetime);
        emitter->startScaleTimeRange = c.ramp;
        emitter->scaleRange = vector2d(1, 2);
        emitter->colorEnd = color(0u);
        emitter->setParticles(&particles);
        // At 1000 per second, 1 ms owes exactly one particle, which fills the single slot.
        emitter->run(1);
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_EQ(particles[0].lifetime, c.expectedLifetime);
        EXPECT_EQ(particles[0].startScaleTime, c.expectedRamp);
        // Finite velocities show that no clamped case led to a division by zero.
        EXPECT_TRUE(std::isfinite(particles[0].scaleVelocity));
        EXPECT_TRUE(std::isfinite(particles[0].colourVelocity.a));
    }
}

// ColorsRange is a list of hex colours split by semicolons. An empty string still yields one zero
// colour, an empty item reads as 0, and an item stops at its first non-hex character, so "7fz9"
// reads as 0x7f.
TEST(Emitter, ReadsTheFileNamesOfItsValues)
{
    struct Case
    {
        const char* colors;
        std::vector<u32> expected;
    };
    const Case cases[] = {
        {"ff0000ff;8000ff00", {0xff0000ffu, 0x8000ff00u}},
        {"", {0u}},
        {"12;;7fz9", {0x12u, 0u, 0x7fu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        auto emitter = makeRef<PointEmitter>(ContentKey());
        auto set = makeRef<Properties>();
        set->setString(string("ColorsRange"), string(c.colors));
        emitter->readProperties(*set);
        std::vector<u32> read;
        for (const color& value : emitter->getColors())
            read.push_back(value.value);
        EXPECT_EQ(read, c.expected);
    }

    // readProperties goes by the names used in files. It ignores the short table name, so
    // accelerationXRange stays zero. A value of the wrong type clears radiusRange rather than
    // keeping (9, 9), and an integer Name is read as its text.
    auto emitter = makeRef<PointEmitter>(ContentKey());
    auto set = makeRef<Properties>();
    set->setVector2d(string("AccelXRange"), vector2d(1, 2)); // the table's name, not the file's
    set->setVector2d(string("AccelerationYRange"), vector2d(3, 4));
    set->setString(string("RadiusRange"), string("5;6")); // a value of another type
    set->setInt(string("Name"), 12);                      // any value gives its text
    emitter->radiusRange = vector2d(9, 9);
    emitter->readProperties(*set);
    EXPECT_EQ(emitter->accelerationXRange, vector2d());
    EXPECT_EQ(emitter->accelerationYRange, vector2d(3, 4));
    EXPECT_EQ(emitter->radiusRange, vector2d());
    EXPECT_EQ(emitter->getName(), string("12"));

    // The reflective table knows the short name.
    EXPECT_TRUE(emitter->setProperty(string("AccelXRange"), makeVector2dProperty(vector2d(7, 8))));
    EXPECT_EQ(emitter->accelerationXRange, vector2d(7, 8));
    // setProperty knows only the short name, so the file's longer name is refused.
    EXPECT_FALSE(emitter->setProperty(string("AccelerationXRange"), makeVector2dProperty(vector2d(1, 1))));
}

TEST(Emitter, WritesOnlyWhatDiffersFromItsDefaults)
{
    // A fresh emitter writes nothing. After changes, only the changed values appear, in the order
    // checked below, and colours are written as eight lowercase hex digits joined by semicolons.
    auto emitter = makeRef<RectangleEmitter>(ContentKey());
    auto untouched = makeRef<Properties>();
    emitter->writeProperties(*untouched);
    EXPECT_EQ(untouched->getCount(), 0u);

    emitter->setName(string("Sparks"));
    emitter->setPPSRange(vector2d(5, 6));
    array<color> colors;
    colors.push_back(color(0xff0000ffu));
    colors.push_back(color(0x0000000au));
    emitter->setColors(colors);
    emitter->yRange = vector2d(1, 2);
    emitter->accelerationXRange = vector2d(0, 3);
    emitter->scaleVariation = 0.25f;
    auto set = makeRef<Properties>();
    emitter->writeProperties(*set);
    std::vector<std::string> names;
    for (u32 i = 0; i < set->getCount(); ++i)
        names.push_back(set->getNameAt(i).c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "PPSRange", "ColorsRange", "YRange", "AccelerationXRange",
                                               "ScaleVariation"}));
    EXPECT_EQ(set->getString(string("ColorsRange")), string("ff0000ff;0000000a"));
}

TEST(Emitter, CloneCopiesValuesButNotItsRunningState)
{
    ParticleArray particles(10);
    auto emitter = makeRef<PointEmitter>(ContentKey());
    emitter->setName(string("Smoke"));
    emitter->radiusRange = vector2d(1, 4);
    emitter->colorEnd = color(0x11223344u);
    array<color> colors;
    colors.push_back(color(0xff00ff00u));
    emitter->setColors(colors);
    emitter->setOrigin(vector2d(3, 3));
    emitter->setParticles(&particles);
    emitter->run(50); // half a period owed

    // The RefPtr adopts the object that cloneAsContent returns. The copy keeps the configured
    // values but starts with no owed time, a zero origin and no array.
    auto copy = RefPtr<PointEmitter>::adopt(dynamic_cast<PointEmitter*>(emitter->cloneAsContent()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), string("Smoke"));
    EXPECT_EQ(copy->radiusRange, vector2d(1, 4));
    EXPECT_EQ(copy->colorEnd, color(0x11223344u));
    EXPECT_EQ(copy->getColors().size(), 1u);
    EXPECT_EQ(copy->getAccumulator(), 0.0f);
    EXPECT_EQ(copy->getOrigin(), vector2d());
    EXPECT_EQ(copy->getParticles(), nullptr);
}

TEST(EmitterRegistry, MakesTheTwoEmittersByName)
{
    // Names are matched exactly, including case, and BaseEmitter cannot be created by name. A
    // second registration under a taken name is refused with false.
    EmitterRegistry* registry = EngineServices::instance()->getEmitterRegistry();
    const ContentKey key(nullptr, stringw(u"fx/sparks.xml"));
    auto point = RefPtr<BaseEmitter>::adopt(registry->create(stringw(u"PointEmitter"), key));
    auto rectangle = RefPtr<BaseEmitter>::adopt(registry->create(stringw(u"RectangleEmitter"), key));
    ASSERT_TRUE(point && rectangle);
    EXPECT_TRUE(point->isKindOf(PointEmitter::kTypeId));
    EXPECT_TRUE(rectangle->isKindOf(RectangleEmitter::kTypeId));
    EXPECT_EQ(point->getContentKey(), key);
    EXPECT_EQ(registry->create(stringw(u"BaseEmitter"), key), nullptr);
    EXPECT_EQ(registry->create(stringw(u"pointemitter"), key), nullptr);
    EXPECT_FALSE(registry->registerEmitter(
        stringw(u"PointEmitter"), [](const ContentKey& k) -> BaseEmitter* { return new RectangleEmitter(k); }));
}

} // namespace
} // namespace qe
