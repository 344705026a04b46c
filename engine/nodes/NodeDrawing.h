#pragma once

// Small pieces the drawing nodes share: the flat 2-D material they start
// from, the video texture behind an atlas image, the render-queue key of a
// texture, and the 2-D affine map of a point.

#include "engine/core/base/Types.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector.h"
#include "engine/video/driver/Material.h"

namespace qe {

class AtlasImage;
class ImageTexture;
class Texture;

// A material of type with one texture layer (no texture yet) in wrapMode,
// bilinear filtering only, flat shading, and lighting, depth test, depth
// writes and back-face culling off.
void setUpFlatMaterial(Material& material, s32 type, u8 wrapMode);

// The image's video texture; null without an image, an image texture or a
// loaded texture.
Texture* drawableTexture(const AtlasImage* image);

// The render-queue key that groups the nodes of one texture; 0 for none.
u32 textureSortKey(const ImageTexture* texture);

// (x, y) through the affine part of transform.
inline vector2d transformAffine(const matrix4x4& transform, f32 x, f32 y)
{
    const f32* m = transform.m;
    return vector2d(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]);
}

} // namespace qe
