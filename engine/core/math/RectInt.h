#pragma once

// Integer pixel rectangles and positions. A rectangle spans [x0, x1) x [y0, y1):
// its right and bottom edges are exclusive.

#include "engine/core/base/Types.h"

namespace qe {

struct vector2di
{
    s32 x;
    s32 y;

    constexpr vector2di() : x(0), y(0) {}
    constexpr vector2di(s32 x_, s32 y_) : x(x_), y(y_) {}

    constexpr bool operator==(const vector2di& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const vector2di& other) const { return !(*this == other); }
};

struct rectInt
{
    s32 x0;
    s32 y0;
    s32 x1;
    s32 y1;

    constexpr rectInt() : x0(0), y0(0), x1(0), y1(0) {}
    constexpr rectInt(s32 x0_, s32 y0_, s32 x1_, s32 y1_) : x0(x0_), y0(y0_), x1(x1_), y1(y1_) {}

    constexpr s32 getWidth() const { return x1 - x0; }
    constexpr s32 getHeight() const { return y1 - y0; }

    // True when the rectangle covers no pixel.
    constexpr bool isEmpty() const { return x1 <= x0 || y1 <= y0; }

    // The overlap of both rectangles; empty (possibly with x1 < x0) when they do not overlap.
    constexpr rectInt intersection(const rectInt& other) const
    {
        return rectInt(x0 > other.x0 ? x0 : other.x0, y0 > other.y0 ? y0 : other.y0, x1 < other.x1 ? x1 : other.x1,
                       y1 < other.y1 ? y1 : other.y1);
    }

    constexpr bool operator==(const rectInt& other) const
    {
        return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
    }
    constexpr bool operator!=(const rectInt& other) const { return !(*this == other); }
};

} // namespace qe
