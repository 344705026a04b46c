#pragma once

// Axis-aligned float rectangle given by two corners.

#include "engine/core/base/Types.h"
#include "engine/core/math/Vector.h"

namespace qe {

struct rect
{
    f32 x1; // first (top-left) corner
    f32 y1;
    f32 x2; // second (bottom-right) corner
    f32 y2;

    constexpr rect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f) {}
    constexpr rect(f32 x1_, f32 y1_, f32 x2_, f32 y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}

    constexpr f32 getWidth() const { return x2 - x1; }
    constexpr f32 getHeight() const { return y2 - y1; }

    // Strict overlap test; rectangles that only touch along an edge or at a
    // corner do not intersect. Both rectangles must have x1 <= x2, y1 <= y2.
    constexpr bool intersects(const rect& other) const
    {
        return other.y1 < y2 && other.y2 > y1 && other.x1 < x2 && other.x2 > x1;
    }

    // Strictly inside: a point on any edge is outside, matching intersects.
    constexpr bool isPointInside(const vector2d& p) const
    {
        return p.x > x1 && p.x < x2 && p.y > y1 && p.y < y2;
    }

    // Exact comparison of all four components.
    constexpr bool operator==(const rect& other) const
    {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
};

} // namespace qe
