#pragma once

// Emits particles on a circle of random radius around the origin.

#include "engine/nodes/particles/RangedEmitter.h"

namespace qe {

class PointEmitter : public RangedEmitter
{
public:
    static constexpr u32 kTypeId = 1;

    explicit PointEmitter(const ContentKey& key) : RangedEmitter(key) {}

    const PropertyTable& getPropertyTable() const override;
    static const stringw& getStaticTypeName(); // "PointEmitter"
    const stringw& getTypeName() const override { return getStaticTypeName(); }
    u32 getTypeId() const override { return kTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kTypeId || BaseEmitter::isKindOf(typeId); }

    vector2d radiusRange;

protected:
    BaseEmitter* createSameClass() const override { return new PointEmitter(getContentKey()); }

    // A radius from radiusRange and, when it is above 0, a whole-degree angle.
    vector2d placeParticle() override;
    // The minimum of the scale range, without drawing.
    f32 drawStartScale() override { return scaleRange.x; }

    void writeShape(Properties& set) const override;
    void readShape(Properties& set) override;
    void copyShapeFrom(const RangedEmitter& other) override;
};

} // namespace qe
