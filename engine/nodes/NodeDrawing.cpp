/*
 * Helpers for image-drawing nodes that set up a flat untextured material, swap in an atlas image's
 * texture, and queue a visible node and its subtree for rendering with a texture key for grouping.
 */
#include "engine/nodes/NodeDrawing.h"

#include "engine/scene/nodes/BaseNode.h"

#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/content/textures/ImageTexture.h"

#include <cstdint>

namespace qe {

void setUpFlatMaterial(Material& material, s32 type, u8 wrapMode)
{
    // Sets up one layer with no texture, no lighting and no depth test, so images draw flat and in
    // queue order.
    material.type = type;
    material.layerCount = 1;
    material.layers[0].texture = nullptr;
    material.layers[0].wrapMode = wrapMode;
    material.layers[0].bilinearFilter = true;
    material.layers[0].trilinearFilter = false;
    material.layers[0].anisotropicFilter = 0;
    material.gouraudShading = false;
    material.lighting = false;
    material.zBuffer = DepthTest::Off;
    material.zWriteEnable = false;
    material.backfaceCulling = false;
    material.additiveBlending = false;
}

void showImageInMaterial(Material& material, const AtlasImage* image)
{
    // A material without layers is left unchanged, and a null image clears the texture.
    if (material.getUsedLayerCount() > 0)
        material.layers[0].texture = image ? image->getImageTexture() : nullptr;
}

void collectDrawingNodeItems(BaseNode& node, RenderQueue& queue, bool hasSomethingToDraw, u32 key)
{
    if (!node.isVisible())
        return;
    node.updateTransform();
    // Fully transparent nodes are not queued, but their children are still visited.
    if (hasSomethingToDraw && node.getAbsoluteTint().getAlpha() != 0)
        queue.push_back(RenderItem{&node, key, node.getAbsoluteDepth()});
    // Children are visited even when this node draws nothing.
    for (BaseNode* child : node.getChildren())
        child->collectRenderItems(queue);
}

Texture* drawableTexture(const AtlasImage* image)
{
    return image ? image->getTexture() : nullptr;
}

u32 textureSortKey(const ImageTexture* texture)
{
    // Only equality matters for grouping. Heap objects lie at least 16 bytes
    // apart, so the low address bits carry nothing and are dropped.
    return static_cast<u32>(reinterpret_cast<std::uintptr_t>(texture) >> 4);
}

} // namespace qe
