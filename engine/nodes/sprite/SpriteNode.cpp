/*
 * Builds and draws a sprite's single quad. Each setter that changes the picture calls updateQuad,
 * which asks layOutQuad for the quad in node units (layOutAxis runs once per axis, by stretch
 * mode), writes a Fit size back into Bounds, and moves the four corners into screen coordinates
 * with the absolute transform. render then hands that ready quad to the batcher or draws it alone.
 * hitTest lays the quad out again to map a point back to a texel. Scene files keep only values
 * that differ from the defaults, and reading applies the image last so that its rebuild sees the
 * other values.
 */
#include "engine/nodes/sprite/SpriteNode.h"

#include "engine/nodes/NodeDrawing.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/driver/VideoDriver.h"
#include "engine/video/image/Image.h"

#include <cmath>

namespace qe {

namespace {

// Depth given to every vertex of the quad; the layout only ever writes x and y.
constexpr f32 kQuadDepth = 1.0f;
// The X stretch mode sits in bits 12 to 15 of m_imageFlags and the Y mode in bits 8 to 11, four
// bits each; the header's getters read the same positions.
constexpr u32 kStretchXShift = 12;
constexpr u32 kStretchYShift = 8;
constexpr u32 kStretchMask = 0xFu;

// One axis of the quad: its near and far edge in node units and the texture
// coordinates at them.
struct AxisExtent
{
    f32 nearEdge;
    f32 farEdge;
    f32 t0;
    f32 t1;
};

// Lays out one axis for stretch mode. bounds is the node's size along it;
// a Fit axis stores the image's full size there.
AxisExtent layOutAxis(u32 mode, f32 marginBefore, f32 marginAfter, bool flip, f32 imageSize, f32 pivot, f32& bounds,
                      f32 t0, f32 t1, bool repeat)
{
    // With a flip the margins trade places, so the margin shown first is the one after the image.
    // Outside the special modes the image keeps its own size, starts after the first margin and is
    // moved back by the pivot.
    const f32 a = flip ? marginAfter : marginBefore;
    const f32 b = flip ? marginBefore : marginAfter;
    AxisExtent extent{a - pivot, a - pivot + imageSize, t0, t1};
    switch (mode) {
    // The image plus both margins is scaled to fill bounds. Example: margins 2 and 2, image 16,
    // bounds 40: whole 20, scale 2, so the image runs from 4 minus the pivot to 36. A zero whole
    // gives scale 0. With repeat, bounds 40 over an image of 16 sets t1 to 2.5, so the texture
    // shows two and a half times.
    case ImageStretch::Stretch: {
        const f32 whole = a + imageSize + b;
        const f32 scale = whole > 0.0f ? bounds / whole : 0.0f;
        extent.nearEdge = a * scale - pivot;
        extent.farEdge = bounds - b * scale;
        // A picture that is its whole texture repeats instead of stretching.
        if (repeat && t0 == 0.0f && t1 == 1.0f && imageSize > 0.0f)
            extent.t1 = bounds / imageSize;
        break;
    }
    // The image keeps its own size, and its full size, margins included, goes back to the caller
    // through bounds.
    case ImageStretch::Fit:
        bounds = a + imageSize + b;
        break;
    // Only the part inside 0..bounds is kept, and the texture coordinates move by the same share
    // of the image. Example: image 100 wide, t0 0.25, t1 0.75 (span 0.5): a near edge at -10 moves
    // t0 to 0.30; with bounds 80 and a far edge at 90, t1 drops to 0.70. An empty image is left as
    // it is, since the share divides by its size.
    case ImageStretch::Clip: {
        if (imageSize <= 0.0f)
            break;
        const f32 span = t1 - t0;
        if (extent.nearEdge < 0.0f) {
            extent.t0 = t0 - span * extent.nearEdge / imageSize;
            extent.nearEdge = 0.0f;
        }
        if (bounds < extent.farEdge) {
            extent.t1 = t1 + span * (bounds - extent.farEdge) / imageSize;
            extent.farEdge = bounds;
        }
        break;
    }
    // Keep and any value above Clip end here with the unchanged extent.
    default:
        break;
    }
    return extent;
}

// The texel under texture position v, wrapped into size texels as a
// repeating texture shows it; false when v is no position at all.
bool toTexel(f32 v, u32 size, u32& out)
{
    // The float is checked before the cast: NaN fails both comparisons and values outside the
    // 32-bit signed range are refused, so the conversion stays defined. The remainder is then
    // moved into 0..size-1; for example, v of -0.5 with size 64 floors to -1 and wraps to texel
    // 63.
    const f32 texel = std::floor(v);
    if (size == 0 || !(texel >= -2147483648.0f && texel < 2147483648.0f))
        return false;
    const s64 wrapped = static_cast<s64>(texel) % static_cast<s64>(size);
    out = static_cast<u32>(wrapped < 0 ? wrapped + size : wrapped);
    return true;
}

} // namespace

SpriteNode::SpriteNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager)
{
    // The quad keeps a pointer to this node's own material. Clamp and Modulate set here are the
    // defaults that writeProperties leaves out.
    setUpFlatMaterial(m_material, MaterialType::SpriteColorModulate, TextureWrap::Clamp);
    m_quad.material = &m_material;
    for (Vertex& vertex : m_quad.vertices)
        vertex.position.z = kQuadDepth;
}

SpriteNode::~SpriteNode() = default;

const stringw& SpriteNode::getStaticClassName()
{
    static const stringw name("SpriteNode");
    return name;
}

const PropertyTable& SpriteNode::getPropertyTable() const
{
    // Built once, on first use, from BaseNode's table plus these entries, and shared by every
    // SpriteNode.
    static const PropertyTable table = makePropertyTable(
        BaseNode::getPropertyTable(),
        {
            propertyEntry<&SpriteNode::getImageStretchX, &SpriteNode::setImageStretchX>("ImageStretchX"),
            propertyEntry<&SpriteNode::getImageStretchY, &SpriteNode::setImageStretchY>("ImageStretchY"),
            propertyEntry<&SpriteNode::getImagePivotPoint, &SpriteNode::setImagePivotPoint>("ImagePivotPoint"),
            propertyEntry<&SpriteNode::getWrapType, &SpriteNode::setWrapType>("WrapType"),
            propertyEntry<&SpriteNode::getFlipX, &SpriteNode::setFlipX>("FlipX"),
            propertyEntry<&SpriteNode::getFlipY, &SpriteNode::setFlipY>("FlipY"),
            propertyEntry<&SpriteNode::getBlendType, &SpriteNode::setBlendType>("BlendType"),
            propertyEntry<&SpriteNode::getAdditiveBlending, &SpriteNode::setAdditiveBlending>("AdditiveBlending"),
            propertyEntry<&SpriteNode::getAtlasTexture, &SpriteNode::setAtlasTexture>("AtlasTexture"),
        });
    return table;
}

// ---- Values ----

void SpriteNode::setAtlasTexture(AtlasImage* image)
{
    // The reference is held before the material is pointed at the image. updateQuad then lays out
    // the new image, and it does nothing while the image has no drawable texture.
    m_atlasImage.assign(image);
    showImageInMaterial(m_material, image);
    updateQuad();
}

void SpriteNode::setImageStretchX(s32 mode)
{
    // Clears the four X bits, then stores only the low four bits of mode: 3 lands as 3 in bits 12
    // to 15, while 17 is kept as 1.
    m_imageFlags = (m_imageFlags & ~(kStretchMask << kStretchXShift)) |
                   ((static_cast<u32>(mode) & kStretchMask) << kStretchXShift);
    updateQuad();
}

void SpriteNode::setImageStretchY(s32 mode)
{
    m_imageFlags = (m_imageFlags & ~(kStretchMask << kStretchYShift)) |
                   ((static_cast<u32>(mode) & kStretchMask) << kStretchYShift);
    updateQuad();
}

void SpriteNode::setImagePivotPoint(const vector2d& pivot)
{
    m_imagePivotPoint = pivot;
    // The quad follows with the next transform update.
    markTransformChanged();
}

void SpriteNode::setWrapType(s32 wrap)
{
    // Values outside Repeat..MirroredRepeat leave the current mode in place. The quad is not
    // rebuilt here, so a switch to or from Repeat reaches the texture coordinates only at the next
    // updateQuad.
    if (wrap >= TextureWrap::Repeat && wrap <= TextureWrap::MirroredRepeat)
        m_material.layers[0].wrapMode = static_cast<u8>(wrap);
}

void SpriteNode::setFlipX(bool flip)
{
    m_flipX = flip;
    updateQuad();
}

void SpriteNode::setFlipY(bool flip)
{
    m_flipY = flip;
    updateQuad();
}

void SpriteNode::setBlendType(s32 blend)
{
    // The unsigned cast also puts negative values above Add, so -1 falls back to Modulate as well.
    // The material type follows at once; the quad itself does not change.
    if (static_cast<u32>(blend) > static_cast<u32>(SpriteBlend::Add))
        blend = SpriteBlend::Modulate;
    m_blendType = blend;
    m_material.type = blend == SpriteBlend::Add ? MaterialType::SpriteColorAdd : MaterialType::SpriteColorModulate;
}

SpriteNode::QuadLayout SpriteNode::layOutQuad(vector3d& bounds) const
{
    QuadLayout layout;
    const Texture* texture = drawableTexture(m_atlasImage.get());
    if (!texture)
        return layout;
    // The source rectangle is in texture coordinates, so its size times the texture's pixel size
    // gives the image in pixels: 0.25 of a 512-wide texture is 128.
    const rect& source = m_atlasImage->getSourceRect();
    const vector2d& before = m_atlasImage->getMarginBefore();
    const vector2d& after = m_atlasImage->getMarginAfter();
    layout.textureSize =
        vector2d(static_cast<f32>(texture->getSize().width), static_cast<f32>(texture->getSize().height));
    const f32 imageWidth = source.getWidth() * layout.textureSize.x;
    const f32 imageHeight = source.getHeight() * layout.textureSize.y;
    // Tiling in Stretch mode happens only with the Repeat wrap mode.
    const bool repeat = getWrapType() == TextureWrap::Repeat;
    const AxisExtent x = layOutAxis(static_cast<u32>(getImageStretchX()), before.x, after.x, m_flipX, imageWidth,
                                    m_imagePivotPoint.x, bounds.x, source.x1, source.x2, repeat);
    const AxisExtent y = layOutAxis(static_cast<u32>(getImageStretchY()), before.y, after.y, m_flipY, imageHeight,
                                    m_imagePivotPoint.y, bounds.y, source.y1, source.y2, repeat);
    layout.area = rect(x.nearEdge, y.nearEdge, x.farEdge, y.farEdge);
    // A flip puts the far texture coordinate at the near edge.
    layout.texCoords = rect(m_flipX ? x.t1 : x.t0, m_flipY ? y.t1 : y.t0, m_flipX ? x.t0 : x.t1, m_flipY ? y.t0 : y.t1);
    layout.valid = true;
    return layout;
}

void SpriteNode::updateQuad()
{
    const vector3d oldBounds = getBounds();
    vector3d bounds = oldBounds;
    const QuadLayout layout = layOutQuad(bounds);
    if (!layout.valid)
        return;
    // Bounds change only with the picture, so the extra transform update
    // this asks for happens once.
    if (bounds.x != oldBounds.x || bounds.y != oldBounds.y)
        setBounds(bounds);

    const matrix4x4& transform = getAbsoluteTransform();
    const rect& area = layout.area;
    const rect& tex = layout.texCoords;
    // The corners run top-left, top-right, bottom-right, bottom-left in node units, the order the
    // triangle fan in render needs. The absolute transform puts them in screen coordinates, so
    // render draws them without setting a world transform.
    const vector2d corners[4] = {
        transformAffine(transform, area.x1, area.y1),
        transformAffine(transform, area.x2, area.y1),
        transformAffine(transform, area.x2, area.y2),
        transformAffine(transform, area.x1, area.y2),
    };
    const vector2d texCoords[4] = {vector2d(tex.x1, tex.y1), vector2d(tex.x2, tex.y1), vector2d(tex.x2, tex.y2),
                                   vector2d(tex.x1, tex.y2)};
    for (u32 i = 0; i < 4; ++i) {
        m_quad.vertices[i].position.x = corners[i].x;
        m_quad.vertices[i].position.y = corners[i].y;
        m_quad.vertices[i].texCoord = texCoords[i];
    }
}

// ---- Drawing ----

void SpriteNode::collectRenderItems(RenderQueue& queue)
{
    // The sort key groups items by texture; with nothing drawable the key is 0.
    const bool drawable = drawableTexture(m_atlasImage.get()) != nullptr;
    collectDrawingNodeItems(*this, queue, drawable, drawable ? textureSortKey(m_atlasImage->getImageTexture()) : 0);
}

void SpriteNode::render(VideoDriver* driver, u32)
{
    QuadBatcher* batcher = driver->getQuadBatcher();
    if (m_batched) {
        batcher->addQuad(&m_quad);
        return;
    }
    // Quads batched earlier are drawn first so they stay under this one. Then the quad is drawn on
    // its own as a four-vertex fan of two triangles, with no index buffer.
    batcher->flush();
    driver->setMaterial(m_material);
    driver->drawPrimitives(m_quad.vertices, 4, nullptr, 2, VertexType::Standard, IndexType::U16,
                           PrimitiveType::TriangleFan);
}

bool SpriteNode::hitTest(const vector2d& point)
{
    if (!getCanBeHit() || !isVisible() || getTintColor().getAlpha() <= kHitAlphaThreshold)
        return false;
    // A local copy of Bounds, so that a Fit axis written by layOutQuad does not change the node
    // during a hit test.
    vector3d bounds = getBounds();
    const QuadLayout layout = layOutQuad(bounds);
    if (!layout.valid)
        return false;
    matrix4x4 inverse;
    // A transform that cannot be inverted, such as one with zero scale, is never hit.
    if (!getAbsoluteTransform().getInverse2d(inverse))
        return false;
    vector2d local = point;
    inverse.transformPoint2d(local);

    // The point is read back through the quad as drawn, so flips, pivots,
    // stretching and clipping all hit where they show. Written so that NaN
    // misses as well.
    const rect& area = layout.area;
    if (!(local.x >= area.x1 && local.x < area.x2 && local.y >= area.y1 && local.y < area.y2))
        return false;
    // Without a kept picture, the quad's rectangle alone decides the hit.
    const Image* picture = m_atlasImage->getImageTexture()->getTextureImage();
    if (!picture)
        return true;
    const rect& tex = layout.texCoords;
    // The point's share of the area maps linearly onto the texture coordinates, so a flipped quad
    // reads the mirrored texel. Example: area 0..100, tex x from 0.5 to 0.25, local x 20 gives u =
    // 0.45.
    const f32 u = tex.x1 + (local.x - area.x1) / area.getWidth() * (tex.x2 - tex.x1);
    const f32 v = tex.y1 + (local.y - area.y1) / area.getHeight() * (tex.y2 - tex.y1);
    u32 column = 0;
    u32 row = 0;
    // Texture coordinates times the texture size give texel positions, which are wrapped into the
    // picture's size; a NaN or out-of-range value counts as a miss.
    if (!toTexel(u * layout.textureSize.x, picture->getWidth(), column) ||
        !toTexel(v * layout.textureSize.y, picture->getHeight(), row))
        return false;
    return picture->getPixel(column, row).getAlpha() > kHitAlphaThreshold;
}

void SpriteNode::updateAbsoluteTransform()
{
    // The quad is kept in screen coordinates, so it is rebuilt after BaseNode has computed the new
    // absolute transform.
    BaseNode::updateAbsoluteTransform();
    updateQuad();
}

void SpriteNode::updateAbsoluteColor()
{
    BaseNode::updateAbsoluteColor();
    // Only the vertex colours change; positions and texture coordinates stay.
    for (Vertex& vertex : m_quad.vertices)
        vertex.color = getAbsoluteTint();
}

void SpriteNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    // By class, not by type id: classes of other families may answer the
    // sprite's id.
    const auto* sprite = dynamic_cast<const SpriteNode*>(source);
    if (!sprite || sprite == this)
        return;
    // Fields are copied without their setters' rebuilds; setAtlasTexture at the end runs
    // updateQuad once with all of them in place. setBlendType is used so that the material type
    // follows the blend.
    m_imageFlags = sprite->m_imageFlags;
    m_material.layers[0].wrapMode = sprite->m_material.layers[0].wrapMode;
    m_flipX = sprite->m_flipX;
    m_flipY = sprite->m_flipY;
    m_imagePivotPoint = sprite->m_imagePivotPoint;
    setBlendType(sprite->m_blendType);
    m_material.additiveBlending = sprite->m_material.additiveBlending;
    setAtlasTexture(sprite->m_atlasImage.get());
}

// ---- Scene files ----

void SpriteNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    // Only values that differ from a new node's defaults are written: Fit, zero pivot, Clamp, no
    // flip, Modulate and no additive blending. The image is written only when there is one.
    if (getImageStretchX() != static_cast<s32>(ImageStretch::Fit))
        set.setInt("ImageStretchX", getImageStretchX());
    if (getImageStretchY() != static_cast<s32>(ImageStretch::Fit))
        set.setInt("ImageStretchY", getImageStretchY());
    if (m_imagePivotPoint.x != 0.0f || m_imagePivotPoint.y != 0.0f)
        set.setVector2d("ImagePivotPoint", m_imagePivotPoint);
    if (getWrapType() != TextureWrap::Clamp)
        set.setInt("WrapType", getWrapType());
    if (m_flipX)
        set.setBool("FlipX", true);
    if (m_flipY)
        set.setBool("FlipY", true);
    if (m_blendType != SpriteBlend::Modulate)
        set.setInt("BlendType", m_blendType);
    if (m_material.additiveBlending)
        set.setBool("AdditiveBlending", true);
    if (m_atlasImage)
        set.setAtlasTexture("AtlasTexture", m_atlasImage.get());
}

void SpriteNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    readPresent(set, "ImageStretchX", this, &SpriteNode::setImageStretchX);
    readPresent(set, "ImageStretchY", this, &SpriteNode::setImageStretchY);
    // Stored without a new quad: the image, read last, or the next transform
    // update brings one.
    readPresent(set, "ImagePivotPoint", m_imagePivotPoint);
    s32 wrap = 0;
    // Read into a local so that setWrapType can refuse values outside its range.
    if (readPresent(set, "WrapType", wrap))
        setWrapType(wrap);
    // Flips go straight into the fields; like the pivot, they reach the quad through the image set
    // below or through the next transform update.
    readPresent(set, "FlipX", m_flipX);
    readPresent(set, "FlipY", m_flipY);
    readPresent(set, "BlendType", this, &SpriteNode::setBlendType);
    readPresent(set, "AdditiveBlending", m_material.additiveBlending);
    readPresent(set, "AtlasTexture", this, &SpriteNode::setAtlasTexture);
}

} // namespace qe
