#pragma once

// A node that draws one atlas image as a single textured quad. The stretch
// modes decide how the image relates to the node's Bounds per axis; the
// image can be offset, mirrored, wrapped and blended. The quad is kept ready
// in screen coordinates and rebuilt only when a value or the transform
// changes. Its hit test reads the image's pixels where they are kept.
// The node holds its image; the material points at the image's texture
// without holding it. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/nodes/ResourceProperties.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/QuadBatcher.h"

namespace qe {

// How an image relates to the node's Bounds along one axis; the values above
// Clip act as Keep.
namespace ImageStretch {
inline constexpr u32 Keep = 0;    // the image's own size; Bounds untouched
inline constexpr u32 Stretch = 1; // over Bounds, margins included (tiles in one case)
inline constexpr u32 Fit = 2;     // the image's own size, and Bounds becomes the image's
inline constexpr u32 Clip = 3;    // the image's own size, cut to Bounds
} // namespace ImageStretch

// The BlendType values.
namespace SpriteBlend {
inline constexpr s32 Modulate = 0; // texture colour times vertex colour
inline constexpr s32 Add = 1;      // texture colour plus vertex colour
} // namespace SpriteBlend

class SpriteNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Sprite;
    // A node whose own tint alpha, or whose pixel alpha, is at most this is
    // not hit.
    static constexpr u32 kHitAlphaThreshold = 20;

    SpriteNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~SpriteNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<SpriteNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "SpriteNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    // ---- Drawing ----

    // One item keyed by the image's texture when there is something to draw
    // and the tint is not fully transparent; the children's items always.
    void collectRenderItems(RenderQueue& queue) override;
    // Batched: the quad goes to the quad batcher. Otherwise the batch is
    // drawn first and the quad is drawn on its own.
    void render(VideoDriver* driver, u32 pass) override;
    // Hittable, visible, own tint alpha above the threshold, on the quad as
    // drawn, and (where the texture keeps its picture) over a pixel whose
    // alpha is above the threshold.
    bool hitTest(const vector2d& point) override;

    void updateAbsoluteTransform() override;
    void updateAbsoluteColor() override;
    // BaseNode's values, then a sprite source's image and settings.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Values ----

    // Holds image (null allowed) and shows it.
    void setAtlasTexture(AtlasImage* image);
    AtlasImage* getAtlasTexture() const { return m_atlasImage.get(); }

    // The low four bits are kept.
    void setImageStretchX(s32 mode);
    void setImageStretchY(s32 mode);
    s32 getImageStretchX() const { return static_cast<s32>((m_imageFlags >> 12) & 0xFu); }
    s32 getImageStretchY() const { return static_cast<s32>((m_imageFlags >> 8) & 0xFu); }

    // Moves the image against the node's origin; the quad follows at the
    // next transform update.
    void setImagePivotPoint(const vector2d& pivot);
    const vector2d& getImagePivotPoint() const { return m_imagePivotPoint; }

    // TextureWrap values; others are ignored.
    void setWrapType(s32 wrap);
    s32 getWrapType() const { return m_material.layers[0].wrapMode; }

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool getFlipX() const { return m_flipX; }
    bool getFlipY() const { return m_flipY; }

    // SpriteBlend values; anything else selects Modulate.
    void setBlendType(s32 blend);
    s32 getBlendType() const { return m_blendType; }

    void setAdditiveBlending(bool additive) { m_material.additiveBlending = additive; }
    bool getAdditiveBlending() const { return m_material.additiveBlending; }

    // Set by batching containers on their sprites; not a property, not copied.
    void setBatched(bool batched) { m_batched = batched; }
    bool isBatched() const { return m_batched; }

    // Rebuilds the quad from the image, the values and the absolute
    // transform; nothing while the image has no texture.
    void updateQuad();

    const BatchQuad& getQuad() const { return m_quad; }
    const Material& getMaterial() const { return m_material; }

private:
    // The quad in node units before the transform: its corners (near edges
    // first) and the texture coordinates there.
    struct QuadLayout
    {
        rect area;
        rect texCoords;
        vector2d textureSize;
        bool valid = false;
    };

    // The quad the image and values give; invalid while the image has no
    // texture. A Fit axis stores the image's full size in bounds.
    QuadLayout layOutQuad(vector3d& bounds) const;

    RefPtr<AtlasImage> m_atlasImage;
    Material m_material;
    s32 m_blendType = SpriteBlend::Modulate;
    BatchQuad m_quad;
    vector2d m_imagePivotPoint;
    u32 m_imageFlags = (ImageStretch::Fit << 12) | (ImageStretch::Fit << 8);
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_batched = false;
};

} // namespace qe
