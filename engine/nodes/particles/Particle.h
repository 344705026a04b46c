#pragma once

// One live particle, and the fixed-room array a particle system keeps them
// in. Emitters append to the array and the system ages, moves and removes;
// the room is set once, so emitting and updating never allocate.

#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

#include <memory>

namespace qe {

struct Particle
{
    vector2d position;     // in the emission space
    vector2d velocity;     // units per second
    vector2d acceleration; // units per second squared
    f32 angle = 0.0f;      // degrees
    f32 angularVelocity = 0.0f;
    f32 angularAcceleration = 0.0f;
    f32 scale = 0.0f;
    f32 startScale = 0.0f;         // reached at the end of the start ramp
    f32 startScaleTimeLeft = 0.0f; // milliseconds
    f32 startScaleTime = 0.0f;     // milliseconds
    f32 scaleVelocity = 0.0f;      // per second, after the ramp
    colorf colour;
    colorf colourVelocity; // per second
    u32 age = 0;           // milliseconds
    u32 lifetime = 0;      // milliseconds
};

class ParticleArray
{
public:
    explicit ParticleArray(u32 capacity) { reserve(capacity); }
    ParticleArray(const ParticleArray&) = delete;
    ParticleArray& operator=(const ParticleArray&) = delete;

    u32 size() const { return m_count; }
    u32 capacity() const { return m_capacity; }
    u32 room() const { return m_capacity - m_count; }
    bool empty() const { return m_count == 0; }

    Particle& operator[](u32 index) { return m_items[index]; }
    const Particle& operator[](u32 index) const { return m_items[index]; }
    Particle* data() { return m_items.get(); }
    const Particle* data() const { return m_items.get(); }

    // Adds up to count particles (no more than the room) at the end and
    // answers how many; their values are left for the caller to fill.
    u32 grow(u32 count)
    {
        const u32 added = count < room() ? count : room();
        m_count += added;
        return added;
    }

    // The last particle takes the place of the one at index.
    void removeAt(u32 index)
    {
        --m_count;
        if (index != m_count)
            m_items[index] = m_items[m_count];
    }

    void clear() { m_count = 0; }

    // Sets the room, keeping the particles that fit.
    void reserve(u32 capacity)
    {
        std::unique_ptr<Particle[]> items(new Particle[capacity]);
        if (m_count > capacity)
            m_count = capacity;
        for (u32 i = 0; i < m_count; ++i)
            items[i] = m_items[i];
        m_items = std::move(items);
        m_capacity = capacity;
    }

private:
    std::unique_ptr<Particle[]> m_items;
    u32 m_count = 0;
    u32 m_capacity = 0;
};

} // namespace qe
