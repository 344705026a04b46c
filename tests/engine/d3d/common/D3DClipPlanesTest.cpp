/*
 * Checks that scissorPlanes turns a pixel rectangle into four half-plane equations, and that these
 * planes and the clip-space ones from clipSpaceScissorPlanes accept the same points: those on or
 * inside the rectangle. The keeps helper tests a point against each plane in turn.
 */
#include "engine/d3d/common/D3DClipPlanes.h"

#include <gtest/gtest.h>

namespace qe::d3d {
namespace {

// A point passes only when a*x + b*y + d is zero or more for all four planes; the third
// coefficient is not used, since only 2D points are tested.
bool keeps(const std::array<ClipPlane, 4>& planes, f32 x, f32 y)
{
    for (const ClipPlane& plane : planes)
        if (plane.a * x + plane.b * y + plane.d < 0.0f)
            return false;
    return true;
}

TEST(D3DClipPlanes, TheScissorRectangleBecomesFourPlanesInPixels)
{
    const std::array<ClipPlane, 4> planes = scissorPlanes(rectInt(10, 20, 110, 220));
    // The edges come in the order top, right, bottom, left. For example, the first plane gives y -
    // 20 >= 0 and the second gives 110 - x >= 0.
    const std::array<ClipPlane, 4> expected = {{{0, 1, 0, -20}, {-1, 0, 0, 110}, {0, -1, 0, 220}, {1, 0, 0, -10}}};
    EXPECT_EQ(planes, expected);
}

TEST(D3DClipPlanes, PlanesKeepWhatLiesInsideTheRectangle)
{
    const rectInt area(10, 20, 110, 220);
    const size2du target(400, 300);
    const auto toClip = [&](f32 x, f32 y) {
        // Maps pixels to clip space for the 400 x 300 target with y flipped, so pixel (100, 75)
        // becomes (-0.5, 0.5).
        return std::pair<f32, f32>(x * 2.0f / 400.0f - 1.0f, 1.0f - y * 2.0f / 300.0f);
    };
    // Edge pixels at 10, 20, 110 and 220 count as inside, and one pixel beyond any edge counts as
    // outside.
    const struct
    {
        f32 x, y;
        bool inside;
    } rows[] = {{60, 120, true},   {10, 20, true},  {110, 220, true}, {9, 120, false},
                {111, 120, false}, {60, 19, false}, {60, 221, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        EXPECT_EQ(keeps(scissorPlanes(area), row.x, row.y), row.inside);
        const auto [clipX, clipY] = toClip(row.x, row.y);
        EXPECT_EQ(keeps(clipSpaceScissorPlanes(area, target), clipX, clipY), row.inside);
    }
}

} // namespace
} // namespace qe::d3d
