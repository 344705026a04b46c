#pragma once

// The range and value that progress bars and sliders keep, with the rules
// their setters share: the minimum stays below the maximum and the value
// inside both. Values read from files or copied go into the fields as they
// are.

#include "engine/core/base/Types.h"
#include "engine/core/math/Vector.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

class BaseNode;

struct ValueRange
{
    static constexpr f32 kDefaultMin = 0.0f;
    static constexpr f32 kDefaultMax = 100.0f;
    static constexpr f32 kDefaultValue = 50.0f;

    f32 minValue = kDefaultMin;
    f32 maxValue = kDefaultMax;
    f32 value = kDefaultValue;

    // False, nothing changed, unless v < maxValue; a value below v is raised.
    bool setMin(f32 v)
    {
        if (!(v < maxValue))
            return false;
        minValue = v;
        if (v > value)
            value = v;
        return true;
    }

    // False, nothing changed, unless v > minValue; a value above v is lowered.
    bool setMax(f32 v)
    {
        if (!(v > minValue))
            return false;
        maxValue = v;
        if (v < value)
            value = v;
        return true;
    }

    // Raised to the minimum, then lowered to the maximum unless below it,
    // so that a value that is no number ends as the maximum.
    void setValue(f32 v)
    {
        if (v < minValue)
            v = minValue;
        if (!(v < maxValue))
            v = maxValue;
        value = v;
    }

    // Where the value lies in the range, 0 to 1; 0 for an empty range.
    f32 fraction() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f; }

    // "MinValue", "MaxValue" and "Value" where they differ from the defaults.
    void writeTo(Properties& set) const
    {
        if (minValue != kDefaultMin)
            set.setFloat("MinValue", minValue);
        if (maxValue != kDefaultMax)
            set.setFloat("MaxValue", maxValue);
        if (value != kDefaultValue)
            set.setFloat("Value", value);
    }
};

// A track lies across unless it is taller than wide.
inline bool isHorizontalTrack(const vector3d& areaBounds)
{
    return areaBounds.y <= areaBounds.x;
}

} // namespace qe
