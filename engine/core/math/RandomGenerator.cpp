#include "engine/core/math/RandomGenerator.h"

#include <cmath>

namespace qe {

namespace {

constexpr u32 kShift = 397; // the twister's middle word offset
constexpr u32 kMatrixA = 0x9908B0DFu;
constexpr u32 kUpperMask = 0x80000000u;
constexpr u32 kLowerMask = 0x7FFFFFFFu;

} // namespace

RandomGenerator::RandomGenerator()
{
    seed(5489u);
    m_w = 0x29169588u;
    m_z = 0x38D4B27Cu;
}

void RandomGenerator::seed(u32 s)
{
    m_state[0] = s;
    for (u32 i = 1; i < kStateSize; ++i)
    {
        const u32 prev = m_state[i - 1];
        m_state[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
    }
    // The seeded words are not outputs yet: the first next regenerates them.
    m_index = kStateSize;
    m_w = s;
}

u32 RandomGenerator::next()
{
    if (m_index >= kStateSize)
    {
        twist();
    }
    u32 y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void RandomGenerator::twist()
{
    for (u32 i = 0; i < kStateSize; ++i)
    {
        const u32 y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % kStateSize] & kLowerMask);
        u32 v = m_state[(i + kShift) % kStateSize] ^ (y >> 1);
        if (y & 1u)
        {
            v ^= kMatrixA;
        }
        m_state[i] = v;
    }
    m_index = 0;
}

u32 RandomGenerator::nextMultiplyWithCarry()
{
    m_z = 36969u * (m_z & 0xFFFFu) + (m_z >> 16);
    m_w = 18000u * (m_w & 0xFFFFu) + (m_w >> 16);
    return (m_z << 16) + m_w;
}

u32 RandomGenerator::rangeInt(u32 a, u32 b)
{
    const u32 count = b - a + 1u;
    if (count == 0)
    {
        return a;
    }
    return a + nextMultiplyWithCarry() % count;
}

f32 RandomGenerator::nextFloat()
{
    return toUnitFloat(nextMultiplyWithCarry());
}

f32 RandomGenerator::nextFloatMt()
{
    return toUnitFloat(next());
}

f32 RandomGenerator::toUnitFloat(u32 bits)
{
    // The scaling by 2^-32 is exact, so only the conversion to float rounds;
    // it reaches 1.0f for the top 128 words.
    const f32 value = static_cast<f32>(bits) * 0x1p-32f;
    if (value >= 1.0f)
    {
        return std::nextafter(1.0f, 0.0f);
    }
    return value;
}

} // namespace qe
