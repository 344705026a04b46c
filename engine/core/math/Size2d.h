#pragma once

// An unsigned width and height in pixels: image, texture and screen sizes.

#include "engine/core/base/Types.h"

namespace qe {

struct size2du
{
    u32 width;
    u32 height;

    constexpr size2du() : width(0), height(0) {}
    constexpr size2du(u32 width_, u32 height_) : width(width_), height(height_) {}

    // width x height without overflow.
    constexpr u64 getArea() const { return static_cast<u64>(width) * height; }

    constexpr bool operator==(const size2du& other) const { return width == other.width && height == other.height; }
    constexpr bool operator!=(const size2du& other) const { return !(*this == other); }
};

} // namespace qe
