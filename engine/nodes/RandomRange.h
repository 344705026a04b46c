#pragma once

// A value drawn from a (minimum, maximum) range through the engine's shared
// multiply-with-carry stream, as particle emitters and spawners draw theirs,
// and such a range written as a property value.

#include "engine/core/base/Types.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/core/math/Vector.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/text/String.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

// minimum + (maximum - minimum) * nextFloat; a range whose ends are equal
// gives its minimum without drawing, so that fixed values leave the stream
// untouched.
inline f32 randomInRange(f32 minimum, f32 maximum)
{
    const f32 span = maximum - minimum;
    if (span == 0.0f)
        return minimum;
    return minimum + span * EngineServices::instance()->getRandomGenerator()->nextFloat();
}

inline f32 randomInRange(const vector2d& range)
{
    return randomInRange(range.x, range.y);
}

// A whole number in [minimum, maximum] from the same stream.
inline u32 randomWhole(u32 minimum, u32 maximum)
{
    return EngineServices::instance()->getRandomGenerator()->rangeInt(minimum, maximum);
}

// Writes range under name unless it equals byDefault.
inline void writeRange(Properties& set, const char* name, const vector2d& range, const vector2d& byDefault)
{
    if (range.x != byDefault.x || range.y != byDefault.y)
        set.setVector2d(string(name), range);
}

} // namespace qe
