#include "engine/nodes/particles/RectangleEmitter.h"

#include "engine/nodes/particles/EmitterProperties.h"
#include "engine/nodes/RandomRange.h"

namespace qe {

namespace {

// The four strips of the band, in the order a side is drawn.
enum Side : u32
{
    PositiveY = 0, // the full width, y from the inner to the outer edge
    PositiveX = 1, // x from the inner to the outer edge, the full height
    NegativeY = 2, // as PositiveY, mirrored through the origin
    NegativeX = 3, // as PositiveX, mirrored through the origin
};

} // namespace

const stringw& RectangleEmitter::getStaticTypeName()
{
    static const stringw name(u"RectangleEmitter");
    return name;
}

const PropertyTable& RectangleEmitter::getPropertyTable() const
{
    static const PropertyTable table = makeRangedTable({
        fieldPropertyEntry<&RectangleEmitter::xRange>("XRange"),
        fieldPropertyEntry<&RectangleEmitter::yRange>("YRange"),
    });
    return table;
}

vector2d RectangleEmitter::placeParticle()
{
    const u32 side = randomWhole(PositiveY, NegativeX);
    const f32 innerX = xRange.x;
    const f32 outerX = xRange.y;
    const f32 innerY = yRange.x;
    const f32 outerY = yRange.y;
    switch (side) {
    case PositiveY: {
        const f32 x = randomInRange(-outerX, outerX);
        return vector2d(x, randomInRange(innerY, outerY));
    }
    case PositiveX: {
        const f32 x = randomInRange(innerX, outerX);
        return vector2d(x, randomInRange(-outerY, outerY));
    }
    case NegativeY: {
        const f32 x = randomInRange(-outerX, outerX);
        return vector2d(x, randomInRange(-innerY, -outerY));
    }
    default: {
        const f32 x = randomInRange(-innerX, -outerX);
        return vector2d(x, randomInRange(-outerY, outerY));
    }
    }
}

f32 RectangleEmitter::drawStartScale()
{
    return randomInRange(scaleRange.x - scaleVariation, scaleRange.x + scaleVariation);
}

void RectangleEmitter::writeShape(Properties& set) const
{
    writeRange(set, "XRange", xRange, vector2d());
    writeRange(set, "YRange", yRange, vector2d());
}

void RectangleEmitter::readShape(Properties& set)
{
    readPresentProperty(set, "XRange", xRange);
    readPresentProperty(set, "YRange", yRange);
}

void RectangleEmitter::copyShapeFrom(const RangedEmitter& other)
{
    if (const auto* rectangle = dynamic_cast<const RectangleEmitter*>(&other)) {
        xRange = rectangle->xRange;
        yRange = rectangle->yRange;
    }
}

} // namespace qe
