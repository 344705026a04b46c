/*
 * Supplies the point emitter's part of the shared ranged emission: a start offset on a circle
 * around the emitter origin, plus the RadiusRange value it registers, saves, loads and copies.
 */
#include "engine/nodes/particles/PointEmitter.h"

#include "engine/nodes/particles/DegreeTable.h"
#include "engine/nodes/particles/EmitterProperties.h"
#include "engine/nodes/RandomRange.h"

namespace qe {

namespace {

constexpr u32 kLastDegree = 359;
constexpr s32 kQuarterTurn = 90;

} // namespace

const stringw& PointEmitter::getStaticTypeName()
{
    static const stringw name(u"PointEmitter");
    return name;
}

const PropertyTable& PointEmitter::getPropertyTable() const
{
    static const PropertyTable table = makeRangedTable({
        fieldPropertyEntry<&PointEmitter::radiusRange>("RadiusRange"),
    });
    return table;
}

vector2d PointEmitter::placeParticle()
{
    const f32 radius = randomInRange(radiusRange);
    // A radius that is not above zero, NaN included, puts the particle on the origin and skips the
    // angle draw, so that particle takes one fewer value from the random stream.
    if (!(radius > 0.0f))
        return vector2d();
    const s32 angle = static_cast<s32>(randomWhole(0, kLastDegree));
    // x is r·sin(angle+90), which is r·cos(angle); angle 0 gives (r, 0) and angle 90 gives (0, r).
    return vector2d(radius * sinDegrees(angle + kQuarterTurn), radius * sinDegrees(angle));
}

void PointEmitter::writeShape(Properties& set) const
{
    writeRange(set, "RadiusRange", radiusRange, vector2d());
}

void PointEmitter::readShape(Properties& set)
{
    readPresentProperty(set, "RadiusRange", radiusRange);
}

void PointEmitter::copyShapeFrom(const RangedEmitter& other)
{
    // Another shape leaves radiusRange unchanged.
    if (const auto* point = dynamic_cast<const PointEmitter*>(&other))
        radiusRange = point->radiusRange;
}

} // namespace qe
