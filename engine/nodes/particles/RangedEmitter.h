#pragma once

// What the point and rectangle emitters share: the ranges of motion, turn,
// colour and scale every new particle draws from, and the emission step.
// The two differ only in where a particle starts (placeParticle) and how
// its start scale is drawn (drawStartScale).
//
// Every draw goes through the engine's multiply-with-carry stream in a fixed
// order, so one seed reproduces the same particles.

#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/nodes/particles/BaseEmitter.h"

#include <initializer_list>

namespace qe {

struct Particle;

class RangedEmitter : public BaseEmitter
{
public:
    // Appends the particles owed for elapsed milliseconds, as many as the
    // array has room for. False without an array (the scheduler drops the
    // task). A rate of zero or less emits nothing and owes nothing.
    bool run(u32 elapsed) override;

    // copyValuesFrom, then every range and colour (not the time owed).
    void copyAllValuesFrom(const BaseEmitter& other) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // Milliseconds emitted towards the next particle.
    f32 getAccumulator() const { return m_accumulator; }

    vector2d velocityXRange;
    vector2d velocityYRange;
    vector2d velocityRotationAngleRange;
    vector2d accelerationXRange;
    vector2d accelerationYRange;
    vector2d angleRange;
    vector2d angularVelocityRange;
    color colorStart{0xFFFFFFFFu};
    color colorEnd{0xFFFFFFFFu};
    f32 colorVariation = 0.0f; // kept and saved; emission does not use it
    vector2d scaleRange{1.0f, 1.0f};
    f32 scaleVariation = 0.0f;
    vector2d startScaleTimeRange;

protected:
    explicit RangedEmitter(const ContentKey& key) : BaseEmitter(key) {}

    // The base table, then shapeEntries, then the shared ranges.
    PropertyTable makeRangedTable(std::initializer_list<PropertyTableEntry> shapeEntries) const;

    // The offset from the origin of a new particle.
    virtual vector2d placeParticle() = 0;
    virtual f32 drawStartScale() = 0;

    // The shape's own values, read and written before the shared ones.
    virtual void writeShape(Properties& set) const = 0;
    virtual void readShape(Properties& set) = 0;
    virtual void copyShapeFrom(const RangedEmitter& other) = 0;

private:
    void fillParticle(Particle& particle);

    f32 m_accumulator = 0.0f;
};

} // namespace qe
