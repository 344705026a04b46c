#pragma once

// The arithmetic of the Direct3D 9 driver's immediate 2-D drawing that needs
// no device: cutting an image part to its clip and to the render target, the
// viewport kept on the screen, and the alpha reference of the alpha-channel
// material.

#include "engine/core/base/Types.h"
#include "engine/core/math/RectInt.h"
#include "engine/core/math/Size2d.h"

namespace qe::d3d9 {

// A part of a texture placed on the target: its upper-left pixel there and
// the source corner and size in the texture.
struct ImagePart
{
    s32 x = 0;
    s32 y = 0;
    s32 sourceX = 0;
    s32 sourceY = 0;
    s32 width = 0;
    s32 height = 0;
};

// Cuts part to clip (null: none) and then to a target of targetSize, moving
// its source corner with it; false when nothing of it is left.
bool clipImagePart(ImagePart& part, const rectInt* clip, const size2du& targetSize);

// area kept on a screen of screenSize; empty when nothing of it is on it.
rectInt clipViewport(const rectInt& area, const size2du& screenSize);

// The alpha test reference of an alpha-channel material of typeParam: the
// parameter scaled to 255, or the middle when that is 0.
u32 alphaReferenceOf(f32 typeParam);

} // namespace qe::d3d9
