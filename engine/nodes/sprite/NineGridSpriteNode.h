#pragma once

// Draws one atlas image as nine pieces so a frame or panel scales to any
// Bounds: corner pieces stay at their texel size, edge pieces stretch in one
// direction, the middle in both. When the node is too small for the corners,
// they are cut down by the same ratio. The pieces are cached in screen
// space and rebuilt on the first draw after something changed. The node
// keeps a reference to its image. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/math/Vector.h"
#include "engine/nodes/ResourceProperties.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/QuadBatcher.h"

namespace qe {

// The four vertical and four horizontal lines of the grid in node units,
// left to right and top to bottom.
struct NineGridLines
{
    f32 x[4];
    f32 y[4];
};

class NineGridSpriteNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::NineGridSprite;
    static constexpr u32 kPieceCount = 9;
    // Own tint alpha at or below which the node is not hit.
    static constexpr u32 kHitAlphaThreshold = 20;

    NineGridSpriteNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~NineGridSpriteNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<NineGridSpriteNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "NineGridSpriteNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    // ---- Drawing ----

    // One item keyed by the image's texture when it is loaded and the tint is
    // not fully transparent; then the children's items.
    void collectRenderItems(RenderQueue& queue) override;
    // Rebuilds the pieces when the grid moved, then batches the nine quads.
    void render(VideoDriver* driver, u32 pass) override;
    // Hittable, visible, own tint alpha above the threshold and inside
    // Bounds; the pixels are not read.
    bool hitTest(const vector2d& point) override;

    void updateAbsoluteTransform() override;
    void updateAbsoluteColor() override;
    // BaseNode's values, then a nine-grid source's image, blending and deltas.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // Called with the grid lines of every rebuild before the pieces are
    // made; derived nodes move the inner lines here. The texture coordinates
    // keep the unadjusted corners.
    virtual void adjustGridEdges(NineGridLines& lines);

    // ---- Values ----

    // Holds image (null allowed).
    void setAtlasTexture(AtlasImage* image);
    AtlasImage* getAtlasTexture() const { return m_atlasImage.get(); }

    // Corner sizes measured on the image's full frame, margins included: the
    // left column's width and top row's height, and the right column's width
    // and bottom row's height.
    void setTopLeftDelta(const vector2d& delta);
    void setBottomRightDelta(const vector2d& delta);
    const vector2d& getTopLeftDelta() const { return m_topLeftDelta; }
    const vector2d& getBottomRightDelta() const { return m_bottomRightDelta; }

    void setAdditiveBlending(bool additive) { m_material.additiveBlending = additive; }
    bool getAdditiveBlending() const { return m_material.additiveBlending; }

    // "Reset" is a property that does nothing and always reads false.
    void setReset(bool) {}
    bool getReset() const { return false; }

    // The pieces row by row from the top-left; valid after a draw.
    const BatchQuad& getPiece(u32 index) const { return m_pieces[index]; }
    const Material& getMaterial() const { return m_material; }
    bool isGridDirty() const { return m_gridDirty; }

private:
    // Lays the nine pieces out again; nothing while the image has no texture.
    void rebuildGrid();

    RefPtr<AtlasImage> m_atlasImage;
    Material m_material;
    BatchQuad m_pieces[kPieceCount];
    vector2d m_topLeftDelta{10.0f, 10.0f};
    vector2d m_bottomRightDelta{10.0f, 10.0f};
    bool m_gridDirty = true;
};

} // namespace qe
