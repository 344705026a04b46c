#pragma once

// Two independent generators in one object: a Mersenne Twister behind next,
// and a multiply-with-carry pair behind rangeInt and nextFloat. Seeding makes
// both repeatable. Not thread-safe.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"

namespace qe {

class RandomGenerator : public ReferenceCounted
{
public:
    static constexpr u32 kStateSize = 624;

    // Fixed start values: an unseeded generator always gives the same numbers.
    RandomGenerator();

    // Reseeds the twister with s and sets w = s; z keeps its value. The next
    // call to next regenerates the state first.
    void seed(u32 s);

    // The next tempered MT19937 word.
    u32 next();

    // Regenerates all 624 state words and restarts at the first.
    void twist();

    // A value in [a, b]; needs a <= b. The full u32 range returns a without
    // drawing.
    u32 rangeInt(u32 a, u32 b);

    // In [0, 1).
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
