/*
 * Clips an image part one axis at a time with cutSpan, first to the optional clip rectangle and
 * then to the target. Also keeps a viewport on the screen and turns a material parameter into an
 * alpha test reference.
 */
#include "engine/d3d/common/D3D9DrawRules.h"

#include <algorithm>
#include <cmath>

namespace qe::d3d9 {

namespace {

constexpr u32 kMiddleAlphaReference = 127;

// Cuts the part's span [position, position + length) to [low, high).
bool cutSpan(s32& position, s32& source, s32& length, s32 low, s32 high)
{
    // Example: position -5, source 10, length 20 and low 0 give a cut of 5, so length becomes 15,
    // source 15 and position 0.
    if (position < low) {
        const s32 cut = low - position;
        length -= cut;
        source += cut;
        position = low;
        if (length < 1)
            return false;
    }
    // Only the length shrinks here, since the far side is cut and the source corner stays put.
    // Example: position 90, length 20 and high 100 give a length of 10.
    if (position + length > high) {
        length = high - position;
        if (length < 1)
            return false;
    }
    return true;
}

} // namespace

bool clipImagePart(ImagePart& part, const rectInt* clip, const size2du& targetSize)
{
    if (part.width < 1 || part.height < 1)
        return false;
    // The clip cuts both axes before the target does; its x1 and y1 are exclusive bounds.
    if (clip && (!cutSpan(part.x, part.sourceX, part.width, clip->x0, clip->x1) ||
                 !cutSpan(part.y, part.sourceY, part.height, clip->y0, clip->y1)))
        return false;
    return cutSpan(part.x, part.sourceX, part.width, 0, static_cast<s32>(targetSize.width)) &&
           cutSpan(part.y, part.sourceY, part.height, 0, static_cast<s32>(targetSize.height));
}

rectInt clipViewport(const rectInt& area, const size2du& screenSize)
{
    rectInt clipped = area;
    clipped.x1 = std::min(clipped.x1, static_cast<s32>(screenSize.width));
    clipped.y1 = std::min(clipped.y1, static_cast<s32>(screenSize.height));
    clipped.x0 = std::max(clipped.x0, 0);
    clipped.y0 = std::max(clipped.y0, 0);
    // Clamping x0 and y0 to x1 and y1 gives an area that lies off the screen zero size rather than
    // negative size. Example: x0 900 and x1 1000 on an 800-wide screen become x1 800 and x0 800.
    clipped.y0 = std::min(clipped.y0, clipped.y1);
    clipped.x0 = std::min(clipped.x0, clipped.x1);
    return clipped;
}

u32 alphaReferenceOf(f32 typeParam)
{
    // Examples: 0.5 gives floor(127.5), which is 127. 0.002 gives 0, which falls back to 127. 2.0
    // is capped at 255.
    const f32 scaled = std::floor(typeParam * 255.0f);
    if (!(scaled >= 1.0f)) // zero, negative and NaN alike
        return kMiddleAlphaReference;
    return scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
}

} // namespace qe::d3d9
