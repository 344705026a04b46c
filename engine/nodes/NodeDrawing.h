#pragma once

// Small pieces the drawing nodes share: the flat 2-D material they start
// from, the video texture behind an atlas image, the render-queue pass, and
// the 2-D affine map of a point.

#include "engine/core/base/Types.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector.h"
#include "engine/scene/nodes/RenderItem.h"
#include "engine/video/driver/Material.h"

namespace qe {

class AtlasImage;
class BaseNode;
class ImageTexture;
class Texture;

// A material of type with one texture layer (no texture yet) in wrapMode,
// bilinear filtering only, flat shading, and lighting, depth test, depth
// writes and back-face culling off.
void setUpFlatMaterial(Material& material, s32 type, u8 wrapMode);

// Points layer 0 of material at image's texture, or at none without an
// image; the layer does not hold it, so it must not outlive the image.
void showImageInMaterial(Material& material, const AtlasImage* image);

// The image's video texture; null without an image, an image texture or a
// loaded texture.
Texture* drawableTexture(const AtlasImage* image);

// The render-queue pass of a drawing node: nothing when it is invisible;
// otherwise its absolute values are brought up to date, it enters the queue
// with key when it has something to draw and its tint is not fully
// transparent, and its children follow in any case.
void collectDrawingNodeItems(BaseNode& node, RenderQueue& queue, bool hasSomethingToDraw, u32 key);

// The render-queue key that groups the nodes of one texture; 0 for none.
u32 textureSortKey(const ImageTexture* texture);

// (x, y) through the affine part of transform.
inline vector2d transformAffine(const matrix4x4& transform, f32 x, f32 y)
{
    const f32* m = transform.m;
    return vector2d(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]);
}

} // namespace qe
