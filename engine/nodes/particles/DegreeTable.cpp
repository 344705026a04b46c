/*
 * Fills the whole-degree sine table once, on first use, and reduces floats too large for a direct
 * s32 cast.
 */
#include "engine/nodes/particles/DegreeTable.h"

#include <cmath>

namespace qe {

namespace {

// The 90 extra entries repeat degrees 0..89 through i % 360, so cosine reads at r + 90 stay inside
// the table.
constexpr s32 kTableSize = 360 + 90;

struct SineTable
{
    SineTable()
    {
        for (s32 i = 0; i < kTableSize; ++i)
            values[i] = static_cast<f32>(std::sin((i % 360) * 3.14159265358979323846 / 180.0));
    }
    f32 values[kTableSize];
};

} // namespace

const f32* sineTable()
{
    static const SineTable table;
    return table.values;
}

s32 truncateHugeDegrees(f32 degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    return reduceDegrees(static_cast<s32>(std::fmod(degrees, 360.0f)));
}

} // namespace qe
