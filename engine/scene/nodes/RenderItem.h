#pragma once

// The entries of a render queue and the scissor rectangle of clipping nodes.
// A pass collects an item for each node that draws, sorts them back to front
// (array::sort), then has each item's node draw itself.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector.h"

namespace qe {

class BaseNode;

struct RenderItem
{
    BaseNode* node = nullptr; // not counted
    u32 key = 0;              // texture id, so equal depths group by texture; 0 without one
    f32 depth = 0.0f;         // the node's absolute depth

    // Ascending depth, then ascending key; equal items have no defined order.
    bool operator<(const RenderItem& other) const
    {
        return depth < other.depth || (depth == other.depth && key < other.key);
    }
};

using RenderQueue = array<RenderItem>;

// A scissor rectangle in whole pixels.
struct ClipRect
{
    s32 left = 0;
    s32 top = 0;
    s32 right = 0;
    s32 bottom = 0;

    // A rectangle with right >= left and bottom >= top.
    bool isValid() const { return right >= left && bottom >= top; }

    bool operator==(const ClipRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

// The screen rectangle that covers the node rectangle (0, 0)-(size.x, size.y)
// mapped through transform: the extremes of the four mapped corners, each
// truncated toward zero.
ClipRect makeClipRect(const matrix4x4& transform, const vector2d& size);

// clip narrowed to outer when outer is valid; an empty intersection collapses
// to a zero-width or zero-height rectangle instead of turning inside out.
ClipRect intersectClipRect(const ClipRect& clip, const ClipRect& outer);

} // namespace qe
