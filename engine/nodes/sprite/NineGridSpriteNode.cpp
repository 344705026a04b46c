/*
 * Draws an atlas image as nine quads, so the corners keep their size while the edges and the
 * middle stretch to the node's bounds. The setters and transform updates only mark the grid dirty.
 * render rebuilds the vertices when the grid is dirty, then hands all nine quads to the driver's
 * quad batcher. All nine share one material. A colour change rewrites the vertex colours in place,
 * without a rebuild. Corner sizes come from TopLeftDelta and BottomRightDelta, measured from the
 * full frame, less the atlas image's trimmed margins.
 */
#include "engine/nodes/sprite/NineGridSpriteNode.h"

#include "engine/core/math/MathUtil.h"
#include "engine/nodes/NodeDrawing.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/driver/VideoDriver.h"

namespace qe {

namespace {

const vector2d kDefaultDelta(10.0f, 10.0f);
// The tolerance keeps float drift around the default from being written to scene files.
constexpr f32 kDeltaTolerance = 1e-6f;

bool differsFromDefault(const vector2d& delta)
{
    return absf(delta.x - kDefaultDelta.x) > kDeltaTolerance || absf(delta.y - kDefaultDelta.y) > kDeltaTolerance;
}

// Shrinks two corner sizes in proportion to their deltas when the node
// (size) is narrower than both deltas together.
void cropCorners(f32 size, f32 deltaBefore, f32 deltaAfter, f32& before, f32& after)
{
    const f32 both = deltaBefore + deltaAfter;
    // The check also covers deltas summing to zero or less, which would divide by zero. Example:
    // size 15 and deltas 10 and 10 give a sum of 20, 5 missing, and both corners shrink by 2.5.
    if (!(size < both) || both <= 0.0f)
        return;
    const f32 missing = both - size;
    before -= missing * deltaBefore / both;
    after -= missing * deltaAfter / both;
}

} // namespace

NineGridSpriteNode::NineGridSpriteNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager)
{
    setUpFlatMaterial(m_material, MaterialType::SpriteColorModulate, TextureWrap::Clamp);
    // Each piece points at the node's own material, so a change to m_material reaches all nine
    // quads.
    for (BatchQuad& piece : m_pieces)
        piece.material = &m_material;
}

NineGridSpriteNode::~NineGridSpriteNode() = default;

const stringw& NineGridSpriteNode::getStaticClassName()
{
    static const stringw name("NineGridSpriteNode");
    return name;
}

const PropertyTable& NineGridSpriteNode::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(
        BaseNode::getPropertyTable(),
        {
            propertyEntry<&NineGridSpriteNode::getAdditiveBlending, &NineGridSpriteNode::setAdditiveBlending>(
                "AdditiveBlending"),
            propertyEntry<&NineGridSpriteNode::getAtlasTexture, &NineGridSpriteNode::setAtlasTexture>("AtlasTexture"),
            propertyEntry<&NineGridSpriteNode::getTopLeftDelta, &NineGridSpriteNode::setTopLeftDelta>("TopLeftDelta"),
            propertyEntry<&NineGridSpriteNode::getBottomRightDelta, &NineGridSpriteNode::setBottomRightDelta>(
                "BottomRightDelta"),
            propertyEntry<&NineGridSpriteNode::getReset, &NineGridSpriteNode::setReset>("Reset"),
        });
    return table;
}

void NineGridSpriteNode::setAtlasTexture(AtlasImage* image)
{
    m_atlasImage.assign(image);
    showImageInMaterial(m_material, image);
    m_gridDirty = true;
}

void NineGridSpriteNode::setTopLeftDelta(const vector2d& delta)
{
    m_topLeftDelta = delta;
    m_gridDirty = true;
}

void NineGridSpriteNode::setBottomRightDelta(const vector2d& delta)
{
    m_bottomRightDelta = delta;
    m_gridDirty = true;
}

// It does nothing here. rebuildGrid calls it after computing the grid lines and before using them.
void NineGridSpriteNode::adjustGridEdges(NineGridLines&)
{
}

void NineGridSpriteNode::rebuildGrid()
{
    const Texture* texture = drawableTexture(m_atlasImage.get());
    // Without a drawable texture the previous vertices stay as they were.
    if (!texture)
        return;
    const f32 textureWidth = static_cast<f32>(texture->getSize().width);
    const f32 textureHeight = static_cast<f32>(texture->getSize().height);
    const rect& source = m_atlasImage->getSourceRect();
    const vector2d& before = m_atlasImage->getMarginBefore();
    const vector2d& after = m_atlasImage->getMarginAfter();
    const vector3d bounds = getBounds();

    // Corner sizes in texels: the deltas count from the full frame.
    f32 left = m_topLeftDelta.x - before.x;
    // For example, a delta x of 10 with a before margin of 3 gives a left corner of 7 texels.
    f32 top = m_topLeftDelta.y - before.y;
    f32 right = m_bottomRightDelta.x - after.x;
    f32 bottom = m_bottomRightDelta.y - after.y;
    // The crop compares the node size with the full-frame deltas, not with the margin-reduced
    // sizes.
    cropCorners(bounds.x, m_topLeftDelta.x, m_bottomRightDelta.x, left, right);
    cropCorners(bounds.y, m_topLeftDelta.y, m_bottomRightDelta.y, top, bottom);

    // The grid covers only the untrimmed part. Example: bounds 100, margins 3 and 5, left 7 and
    // right 5 give x lines at 3, 10, 90 and 95.
    const f32 innerWidth = bounds.x - before.x - after.x;
    const f32 innerHeight = bounds.y - before.y - after.y;
    NineGridLines lines{{before.x, before.x + left, before.x + innerWidth - right, before.x + innerWidth},
                        {before.y, before.y + top, before.y + innerHeight - bottom, before.y + innerHeight}};
    adjustGridEdges(lines);

    // Texel sizes are divided by the texture size to step inside the source rectangle. For
    // example, 7 texels on a 256-wide texture is about 0.027.
    const f32 s[4] = {source.x1, source.x1 + left / textureWidth, source.x2 - right / textureWidth, source.x2};
    const f32 t[4] = {source.y1, source.y1 + top / textureHeight, source.y2 - bottom / textureHeight, source.y2};
    const matrix4x4& transform = getAbsoluteTransform();
    const color tint = getAbsoluteTint();
    for (u32 row = 0; row < 3; ++row) {
        for (u32 column = 0; column < 3; ++column) {
            Vertex* v = m_pieces[row * 3 + column].vertices;
            // Each quad gets its corners in the order top-left, top-right, bottom-right,
            // bottom-left. Piece row*3+column is the cell at that row and column.
            const u32 columns[4] = {column, column + 1, column + 1, column};
            const u32 rows[4] = {row, row, row + 1, row + 1};
            for (u32 corner = 0; corner < 4; ++corner) {
                // Positions are baked through the absolute transform, which is why a transform
                // update marks the grid dirty.
                const vector2d position = transformAffine(transform, lines.x[columns[corner]], lines.y[rows[corner]]);
                v[corner] = Vertex(position.x, position.y, 0.0f, tint, s[columns[corner]], t[rows[corner]]);
            }
        }
    }
}

// ---- Drawing ----

void NineGridSpriteNode::collectRenderItems(RenderQueue& queue)
{
    const bool drawable = drawableTexture(m_atlasImage.get()) != nullptr;
    // The texture sort key is used only when drawable; otherwise it is 0.
    collectDrawingNodeItems(*this, queue, drawable, drawable ? textureSortKey(m_atlasImage->getImageTexture()) : 0);
}

void NineGridSpriteNode::render(VideoDriver* driver, u32)
{
    // The rebuild is deferred to here, so several setter calls before a frame cost a single
    // rebuild.
    if (m_gridDirty) {
        rebuildGrid();
        m_gridDirty = false;
    }
    QuadBatcher* batcher = driver->getQuadBatcher();
    for (const BatchQuad& piece : m_pieces)
        batcher->addQuad(&piece);
}

bool NineGridSpriteNode::hitTest(const vector2d& point)
{
    // The check uses the node's own tint alpha, not the absolute tint.
    return getCanBeHit() && isVisible() && getTintColor().getAlpha() > kHitAlphaThreshold && isPointInside(point);
}

void NineGridSpriteNode::updateAbsoluteTransform()
{
    BaseNode::updateAbsoluteTransform();
    m_gridDirty = true;
}

void NineGridSpriteNode::updateAbsoluteColor()
{
    BaseNode::updateAbsoluteColor();
    // Only the colours change; positions and texture coordinates keep their last rebuild.
    for (BatchQuad& piece : m_pieces)
        for (Vertex& vertex : piece.vertices)
            vertex.color = getAbsoluteTint();
}

void NineGridSpriteNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    // dynamic_cast accepts any source of this class or one derived from it.
    const auto* grid = dynamic_cast<const NineGridSpriteNode*>(source);
    if (!grid || grid == this)
        return;
    m_material.additiveBlending = grid->m_material.additiveBlending;
    // The setter also shows the image in the material and marks the grid dirty.
    setAtlasTexture(grid->m_atlasImage.get());
    m_topLeftDelta = grid->m_topLeftDelta;
    m_bottomRightDelta = grid->m_bottomRightDelta;
    m_gridDirty = true;
}

// ---- Scene files ----

void NineGridSpriteNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    if (m_material.additiveBlending)
        set.setBool("AdditiveBlending", true);
    if (m_atlasImage)
        set.setAtlasTexture("AtlasTexture", m_atlasImage.get());
    if (differsFromDefault(m_topLeftDelta))
        set.setVector2d("TopLeftDelta", m_topLeftDelta);
    if (differsFromDefault(m_bottomRightDelta))
        set.setVector2d("BottomRightDelta", m_bottomRightDelta);
}

void NineGridSpriteNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    // These fill the members directly, so the grid is marked dirty once at the end for all of
    // them.
    readPresent(set, "AdditiveBlending", m_material.additiveBlending);
    readPresent(set, "AtlasTexture", this, &NineGridSpriteNode::setAtlasTexture);
    readPresent(set, "TopLeftDelta", m_topLeftDelta);
    readPresent(set, "BottomRightDelta", m_bottomRightDelta);
    m_gridDirty = true;
}

} // namespace qe
