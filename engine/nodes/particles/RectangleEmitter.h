#pragma once

// Emits particles in the band between an inner and an outer rectangle
// around the origin: XRange and YRange hold the inner and outer half sizes.

#include "engine/nodes/particles/RangedEmitter.h"

namespace qe {

class RectangleEmitter : public RangedEmitter
{
public:
    static constexpr u32 kTypeId = 2;

    explicit RectangleEmitter(const ContentKey& key) : RangedEmitter(key) {}

    const PropertyTable& getPropertyTable() const override;
    static const stringw& getStaticTypeName(); // "RectangleEmitter"
    const stringw& getTypeName() const override { return getStaticTypeName(); }
    u32 getTypeId() const override { return kTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kTypeId || BaseEmitter::isKindOf(typeId); }

    vector2d xRange;
    vector2d yRange;

protected:
    BaseEmitter* createSameClass() const override { return new RectangleEmitter(getContentKey()); }

    // A side of the band (always drawn), then x, then y on it.
    vector2d placeParticle() override;
    // Around the minimum of the scale range by ScaleVariation.
    f32 drawStartScale() override;

    void writeShape(Properties& set) const override;
    void readShape(Properties& set) override;
    void copyShapeFrom(const RangedEmitter& other) override;
};

} // namespace qe
