/*
 * Builds the four user clip planes that replace a scissor rectangle, once for pixel coordinates
 * and once for clip-space coordinates. Each plane keeps the points on the side of one rectangle
 * edge, in the order top, right, bottom, left.
 */
#include "engine/d3d/common/D3DClipPlanes.h"

namespace qe::d3d {

std::array<ClipPlane, 4> scissorPlanes(const rectInt& area)
{
    // Example: area (10, 20)-(110, 70). Plane 0 is (0, 1, 0, -20), so y = 30 gives 30 - 20 = 10 >=
    // 0 and is kept, while y = 15 gives -5 and is cut.
    const f32 left = static_cast<f32>(area.x0);
    const f32 top = static_cast<f32>(area.y0);
    const f32 right = static_cast<f32>(area.x1);
    const f32 bottom = static_cast<f32>(area.y1);
    return {
        {{0.0f, 1.0f, 0.0f, -top}, {-1.0f, 0.0f, 0.0f, right}, {0.0f, -1.0f, 0.0f, bottom}, {1.0f, 0.0f, 0.0f, -left}}};
}

std::array<ClipPlane, 4> clipSpaceScissorPlanes(const rectInt& area, const size2du& targetSize)
{
    // A zero-sized target counts as 1 pixel, so the divisions below never divide by zero.
    const f32 width = targetSize.width > 0 ? static_cast<f32>(targetSize.width) : 1.0f;
    const f32 height = targetSize.height > 0 ? static_cast<f32>(targetSize.height) : 1.0f;
    // With a width of 800, pixel 400 maps to 400 * 2 / 800 - 1 = 0, and pixel 0 maps to -1.
    const auto x = [width](s32 pixel) { return static_cast<f32>(pixel) * 2.0f / width - 1.0f; };
    const auto y = [height](s32 pixel) { return 1.0f - static_cast<f32>(pixel) * 2.0f / height; };
    // Clip space runs up: the top row has the largest y.
    return {{{0.0f, -1.0f, 0.0f, y(area.y0)},
             {-1.0f, 0.0f, 0.0f, x(area.x1)},
             {0.0f, 1.0f, 0.0f, -y(area.y1)},
             {1.0f, 0.0f, 0.0f, -x(area.x0)}}};
}

} // namespace qe::d3d
