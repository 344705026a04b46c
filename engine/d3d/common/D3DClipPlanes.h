#pragma once

// The user clip planes that stand in for a scissor rectangle where the
// device has no scissor test (Direct3D 8). A plane (a, b, c, d) keeps the
// points with a x + b y + c z + d >= 0.

#include "engine/core/base/Types.h"
#include "engine/core/math/RectInt.h"
#include "engine/core/math/Size2d.h"

#include <array>

namespace qe::d3d {

struct ClipPlane
{
    f32 a = 0.0f;
    f32 b = 0.0f;
    f32 c = 0.0f;
    f32 d = 0.0f;

    bool operator==(const ClipPlane&) const = default;
};

// Planes 0 to 3 for points in pixels (y down): above area's top, right of
// its right edge, below its bottom and left of its left edge are cut.
std::array<ClipPlane, 4> scissorPlanes(const rectInt& area);

// The same planes for points already in clip space (x right and y up, -1
// to 1) of a target of targetSize pixels.
std::array<ClipPlane, 4> clipSpaceScissorPlanes(const rectInt& area, const size2du& targetSize);

} // namespace qe::d3d
