/*
 * Computes the scissor rectangles of clipping nodes. makeClipRect maps a node's rectangle through
 * its transform and takes the pixel bounds of the result. intersectClipRect narrows that rectangle
 * by the enclosing clip. Every float goes through toPixel, so any transform gives defined
 * integers.
 */
#include "engine/scene/nodes/RenderItem.h"

#include "engine/core/math/MathUtil.h"

#include <utility>

namespace qe {

namespace {

// Truncation toward zero. A transform read from a file can put a corner
// anywhere: values beyond the 32-bit range saturate and NaN gives 0, where a
// plain conversion would be undefined.
s32 toPixel(f32 value)
{
    // NaN is the only value that compares unequal to itself.
    if (!(value == value))
        return 0;
    // 2147483648 is exactly representable as a float, so everything from it upward saturates to
    // the largest s32. The lower bound is written as -2147483647 - 1 because 2147483648 does not
    // fit in a 32-bit int before negation.
    if (value >= 2147483648.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<s32>(value);
}

} // namespace

ClipRect makeClipRect(const matrix4x4& transform, const vector2d& size)
{
    // All four corners are mapped because a rotation or mirror can move any of them to an extreme.
    // Only the extremes of all four bound the node.
    vector2d corners[4] = {vector2d(0.0f, 0.0f), vector2d(size.x, 0.0f), vector2d(0.0f, size.y),
                           vector2d(size.x, size.y)};
    for (vector2d& corner : corners)
        transform.transformPoint2d(corner);
    f32 minX = corners[0].x;
    f32 maxX = corners[0].x;
    f32 minY = corners[0].y;
    f32 maxY = corners[0].y;
    for (const vector2d& corner : corners) {
        minX = minf(minX, corner.x);
        maxX = maxf(maxX, corner.x);
        minY = minf(minY, corner.y);
        maxY = maxf(maxY, corner.y);
    }
    ClipRect clip;
    clip.left = toPixel(minX);
    clip.top = toPixel(minY);
    clip.right = toPixel(maxX);
    clip.bottom = toPixel(maxY);
    if (clip.right < clip.left)
        std::swap(clip.left, clip.right);
    if (clip.bottom < clip.top)
        std::swap(clip.top, clip.bottom);
    return clip;
}

ClipRect intersectClipRect(const ClipRect& clip, const ClipRect& outer)
{
    // An invalid outer means no enclosing limit, and clip comes back as it is.
    if (!outer.isValid())
        return clip;
    ClipRect result = clip;
    result.right = result.right < outer.right ? result.right : outer.right;
    result.bottom = result.bottom < outer.bottom ? result.bottom : outer.bottom;
    result.left = result.left > outer.left ? result.left : outer.left;
    result.top = result.top > outer.top ? result.top : outer.top;
    // Example: clip 0..10 and outer 20..30 give left 20 and right 10, so left drops to 10, a
    // zero-width rectangle at x = 10.
    if (result.bottom < result.top)
        result.top = result.bottom;
    if (result.right < result.left)
        result.left = result.right;
    return result;
}

} // namespace qe
