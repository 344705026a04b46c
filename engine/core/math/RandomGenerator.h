#pragma once

// The engine's random numbers: two independent generators in one object.
// next draws from a Mersenne Twister (MT19937); rangeInt and nextFloat draw
// from a multiply-with-carry pair (w, z). A given seed reproduces both streams.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"

namespace qe {

class RandomGenerator : public ReferenceCounted
{
public:
    static constexpr u32 kStateSize = 624;

    // Seeds the twister with 5489, then sets w = 0x29169588, z = 0x38D4B27C.
    RandomGenerator();

    // Reseeds the twister with s and sets w = s; z keeps its value. The next
    // call to next regenerates the state first.
    void seed(u32 s);

    // The next tempered MT19937 word.
    u32 next();

    // Regenerates all 624 state words and restarts at the first.
    void twist();

    // A value in [a, b] from the multiply-with-carry pair. The full range
    // (0, 0xFFFFFFFF) answers a without drawing. a must not exceed b.
    u32 rangeInt(u32 a, u32 b);

    // A float in [0, 1) from the multiply-with-carry pair.
    f32 nextFloat();

    // A float in [0, 1) from the twister (next scaled by 2^-32).
    f32 nextFloatMt();

    // bits × 2^-32 as a float, kept below 1: the top 128 words, which would
    // round to 1.0f, give the largest float below 1.
    static f32 toUnitFloat(u32 bits);

private:
    // Advances the pair and returns (z << 16) + w.
    u32 nextMultiplyWithCarry();

    u32 m_state[kStateSize];
    u32 m_index;
    u32 m_w;
    u32 m_z;
};

} // namespace qe
