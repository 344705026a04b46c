/*
 * Runs the emission step shared by the point and rectangle emitters. Each scheduled run adds
 * elapsed time to an accumulator, draws a rate and appends the whole particles that time pays for.
 * fillParticle then draws every starting value of a new particle in a fixed order. The
 * shape-specific virtuals supply the start offset and start scale. The same ranges are registered
 * in the property table, copied, written and read here.
 */
#include "engine/nodes/particles/RangedEmitter.h"

#include "engine/nodes/particles/DegreeTable.h"
#include "engine/nodes/particles/EmitterProperties.h"
#include "engine/nodes/particles/Particle.h"
#include "engine/nodes/RandomRange.h"

#include <cmath>

namespace qe {

namespace {

constexpr f32 kMillisecondsPerSecond = 1000.0f;
constexpr f32 kSecondsPerMillisecond = 0.001f;
// These defaults match the header's initial values, and writeProperties compares against them.
constexpr color kDefaultColor{0xFFFFFFFFu};
const vector2d kDefaultScaleRange(1.0f, 1.0f);
const vector2d kNoRange;

// A drawn lifetime in whole milliseconds: truncated, and at least 1 so that
// the rates divided by it stay finite and a negative draw cannot wrap.
u32 wholeLifetime(f32 drawn)
{
    constexpr f32 kLongest = 4294967040.0f; // the largest float below 2^32
    // A NaN draw also fails this test and gives 1; 2.7 truncates to 2.
    if (!(drawn >= 1.0f))
        return 1;
    return drawn >= kLongest ? static_cast<u32>(kLongest) : static_cast<u32>(drawn);
}

// Gives each channel's change per second; going from 1.0 to 0.0 over 2 seconds gives -0.5.
colorf channelDifference(const colorf& to, const colorf& from, f32 seconds)
{
    return colorf((to.r - from.r) / seconds, (to.g - from.g) / seconds, (to.b - from.b) / seconds,
                  (to.a - from.a) / seconds);
}

} // namespace

PropertyTable RangedEmitter::makeRangedTable(std::initializer_list<PropertyTableEntry> shapeEntries) const
{
    // The base entries come first, then the shape's, then the shared ranges below.
    const PropertyTable withShape = makePropertyTable(BaseEmitter::getPropertyTable(), shapeEntries);
    return makePropertyTable(
        withShape, {
                       fieldPropertyEntry<&RangedEmitter::velocityXRange>("VelocityXRange"),
                       fieldPropertyEntry<&RangedEmitter::velocityYRange>("VelocityYRange"),
                       fieldPropertyEntry<&RangedEmitter::velocityRotationAngleRange>("VelocityRotationAngleRange"),
                       fieldPropertyEntry<&RangedEmitter::accelerationXRange>("AccelXRange"),
                       fieldPropertyEntry<&RangedEmitter::accelerationYRange>("AccelYRange"),
                       fieldPropertyEntry<&RangedEmitter::angleRange>("AngleRange"),
                       fieldPropertyEntry<&RangedEmitter::angularVelocityRange>("AngVelocityRange"),
                       fieldPropertyEntry<&RangedEmitter::colorStart>("ColorStart"),
                       fieldPropertyEntry<&RangedEmitter::colorEnd>("ColorEnd"),
                       fieldPropertyEntry<&RangedEmitter::colorVariation>("ColorVariation"),
                       fieldPropertyEntry<&RangedEmitter::scaleRange>("ScaleRange"),
                       fieldPropertyEntry<&RangedEmitter::scaleVariation>("ScaleVariation"),
                       fieldPropertyEntry<&RangedEmitter::startScaleTimeRange>("StartScaleTimeRange"),
                   });
}

bool RangedEmitter::run(u32 elapsed)
{
    ParticleArray* particles = getParticles();
    if (!particles)
        return false;
    // Time is banked before the rate is drawn, so a run that emits nothing still moves toward the
    // next particle.
    m_accumulator += static_cast<f32>(elapsed);
    // The rate is drawn again on every run, so the emission rate varies from run to run within the
    // PPS range.
    const f32 rate = randomInRange(getPPSRange());
    if (!(rate > 0.0f)) {
        // A non-positive or NaN rate throws away the banked time, so a later positive rate cannot
        // release a burst of owed particles.
        m_accumulator = 0.0f;
        return true;
    }
    // At 50 particles per second the period is 20 ms; 45 banked ms owe 2 particles and leave 5.
    const f32 period = kMillisecondsPerSecond / rate;
    const f32 owed = std::floor(m_accumulator / period);
    if (owed < 1.0f)
        return true;
    // All owed time is spent even when the array has less room, so particles beyond capacity are
    // lost rather than carried over.
    m_accumulator -= owed * period;
    const u32 first = particles->size();
    const u32 added =
        particles->grow(owed < static_cast<f32>(particles->room()) ? static_cast<u32>(owed) : particles->room());
    // Only the slots just appended are filled; older particles are not touched.
    for (u32 i = first; i < first + added; ++i)
        fillParticle((*particles)[i]);
    return true;
}

void RangedEmitter::fillParticle(Particle& particle)
{
    // The order of draws below fixes which random values each field gets, so reordering them
    // changes what a given seed produces.
    const vector2d offset = placeParticle();
    particle.age = 0;
    particle.lifetime = wholeLifetime(randomInRange(getLifeTimeRange()));
    particle.position = vector2d(m_origin.x + offset.x, m_origin.y + offset.y);
    // Each draw is its own statement: argument order is unspecified.
    particle.velocity.x = randomInRange(velocityXRange);
    particle.velocity.y = randomInRange(velocityYRange);
    // When both ends are zero the rotation draw is skipped entirely; the drawn angle is rounded to
    // the nearest whole degree, so 44.6 becomes 45.
    if (velocityRotationAngleRange.x != 0.0f || velocityRotationAngleRange.y != 0.0f)
        particle.velocity = rotateDegrees(
            particle.velocity, truncateDegrees(std::floor(randomInRange(velocityRotationAngleRange) + 0.5f)));
    particle.acceleration.x = randomInRange(accelerationXRange);
    particle.acceleration.y = randomInRange(accelerationYRange);
    particle.angle = randomInRange(angleRange);
    particle.angularVelocity = randomInRange(angularVelocityRange);
    particle.angularAcceleration = 0.0f;

    const f32 lifetime = static_cast<f32>(particle.lifetime);
    particle.colour = colorf(colorStart);
    // The lifetime is at least 1 ms, so the division in seconds stays finite.
    particle.colourVelocity = channelDifference(colorf(colorEnd), particle.colour, lifetime * kSecondsPerMillisecond);

    particle.startScale = drawStartScale();
    particle.scale = particle.startScale;
    f32 ramp = randomInRange(startScaleTimeRange);
    // A ramp that is negative or not shorter than the lifetime is dropped, which keeps (lifetime -
    // ramp) positive for the division below.
    if (ramp < 0.0f || ramp >= lifetime)
        ramp = 0.0f;
    particle.startScaleTime = ramp;
    particle.startScaleTimeLeft = ramp;
    // The scale moves from the start scale to the maximum of scaleRange over the time left after
    // the ramp; lifetime 1000 ms, ramp 250, start 1 and maximum 2 give 1.333 per second.
    particle.scaleVelocity = (scaleRange.y - particle.startScale) / ((lifetime - ramp) * kSecondsPerMillisecond);
}

void RangedEmitter::copyAllValuesFrom(const BaseEmitter& other)
{
    copyValuesFrom(other);
    const auto* ranged = dynamic_cast<const RangedEmitter*>(&other);
    // A source that is not ranged, or a copy onto itself, stops after the base values.
    if (!ranged || ranged == this)
        return;
    // The shape values are copied only when both emitters are the same shape.
    copyShapeFrom(*ranged);
    velocityXRange = ranged->velocityXRange;
    velocityYRange = ranged->velocityYRange;
    velocityRotationAngleRange = ranged->velocityRotationAngleRange;
    accelerationXRange = ranged->accelerationXRange;
    accelerationYRange = ranged->accelerationYRange;
    angleRange = ranged->angleRange;
    angularVelocityRange = ranged->angularVelocityRange;
    colorStart = ranged->colorStart;
    colorEnd = ranged->colorEnd;
    colorVariation = ranged->colorVariation;
    scaleRange = ranged->scaleRange;
    scaleVariation = ranged->scaleVariation;
    startScaleTimeRange = ranged->startScaleTimeRange;
}

void RangedEmitter::writeProperties(Properties& set) const
{
    BaseEmitter::writeProperties(set);
    // The order is base, then shape, then the shared ranges, the same order readProperties uses.
    writeShape(set);
    writeRange(set, "VelocityXRange", velocityXRange, kNoRange);
    writeRange(set, "VelocityYRange", velocityYRange, kNoRange);
    writeRange(set, "VelocityRotationAngleRange", velocityRotationAngleRange, kNoRange);
    writeRange(set, "AccelerationXRange", accelerationXRange, kNoRange);
    writeRange(set, "AccelerationYRange", accelerationYRange, kNoRange);
    writeRange(set, "AngleRange", angleRange, kNoRange);
    writeRange(set, "AngVelocityRange", angularVelocityRange, kNoRange);
    // Colours and variations equal to their defaults are not written.
    if (!(colorStart == kDefaultColor))
        set.setColor(string("ColorStart"), colorStart);
    if (!(colorEnd == kDefaultColor))
        set.setColor(string("ColorEnd"), colorEnd);
    if (colorVariation != 0.0f)
        set.setFloat(string("ColorVariation"), colorVariation);
    writeRange(set, "ScaleRange", scaleRange, kDefaultScaleRange);
    if (scaleVariation != 0.0f)
        set.setFloat(string("ScaleVariation"), scaleVariation);
    writeRange(set, "StartScaleTimeRange", startScaleTimeRange, kNoRange);
}

void RangedEmitter::readProperties(Properties& set)
{
    BaseEmitter::readProperties(set);
    readShape(set);
    readPresentProperty(set, "VelocityXRange", velocityXRange);
    readPresentProperty(set, "VelocityYRange", velocityYRange);
    readPresentProperty(set, "VelocityRotationAngleRange", velocityRotationAngleRange);
    readPresentProperty(set, "AccelerationXRange", accelerationXRange);
    readPresentProperty(set, "AccelerationYRange", accelerationYRange);
    readPresentProperty(set, "AngleRange", angleRange);
    readPresentProperty(set, "AngVelocityRange", angularVelocityRange);
    readPresentProperty(set, "ColorStart", colorStart);
    readPresentProperty(set, "ColorEnd", colorEnd);
    readPresentProperty(set, "ColorVariation", colorVariation);
    readPresentProperty(set, "ScaleRange", scaleRange);
    readPresentProperty(set, "ScaleVariation", scaleVariation);
    readPresentProperty(set, "StartScaleTimeRange", startScaleTimeRange);
}

} // namespace qe
