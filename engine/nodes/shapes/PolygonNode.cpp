/*
 * Keeps a polygon as a list of vertices, one per corner, coloured with the line colour, and a
 * bounding box that setVertices updates from them. Scene files carry the corners as text of
 * rounded "x;y" pairs joined by commas, read back leniently by setVerticesText. A hit test maps
 * the point through the inverse absolute transform, rejects it outside the box, then runs an
 * even-odd crossing test. Drawing renders the corners as a closed line loop with optional markers,
 * and optimize drops corners that lie almost on the line between their neighbours.
 */
#include "engine/nodes/shapes/PolygonNode.h"

#include "engine/core/text/NumberText.h"
#include "engine/nodes/NodeDrawing.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/VideoDriver.h"

#include <cmath>

namespace qe {

namespace {

// Fewer corners enclose nothing, and optimize never goes below this many.
constexpr u32 kMinCorners = 3;
// The rounded coordinates written to files stay in this range, so that any
// number read from a file can be written back.
constexpr f32 kLargestWritten = 2147483520.0f; // the largest float below 2^31

bool startsNumber(char c)
{
    // '+' and '.' do not start a number, so ".5" is read from its '5' as 5.
    return c == '-' || (c >= '0' && c <= '9');
}

// The next number of text after skipping what cannot start one; 0 when
// none is left.
f32 readNumber(const char*& text)
{
    // "12;-3" reads 12, leaves the cursor on ';', then the next call skips it and reads -3; "abc"
    // reads 0 twice.
    while (*text && !startsNumber(*text))
        ++text;
    if (!*text)
        return 0.0f;
    const char* end = text;
    const f32 value = parseFloat(text, &end);
    // A lone "-" reads nothing: step past it.
    text = end > text ? end : text + 1;
    return value;
}

s32 roundForText(f32 value)
{
    // Rounds halves up: 2.5 becomes 3, -2.5 becomes -2.
    const f32 rounded = std::floor(value + 0.5f);
    // Only NaN fails to equal itself; it is written as 0.
    if (!(rounded == rounded))
        return 0;
    // Large values and infinities are clamped to the s32 limits.
    if (rounded >= kLargestWritten)
        return 2147483647;
    if (rounded <= -kLargestWritten)
        return -2147483647 - 1;
    return static_cast<s32>(rounded);
}

f32 distance(const Vertex& a, const Vertex& b)
{
    const f32 x = a.position.x - b.position.x;
    const f32 y = a.position.y - b.position.y;
    const f32 z = a.position.z - b.position.z;
    // Measures in three dimensions, though setVertices puts every corner at z 0.
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace

PolygonNode::PolygonNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager), m_material(makeOutlineMaterial())
{
}

PolygonNode::~PolygonNode() = default;

Material PolygonNode::makeOutlineMaterial()
{
    Material material;
    setUpFlatMaterial(material, MaterialType::TransparentVertexAlpha, TextureWrap::Repeat);
    // Outlines keep the default culling switch.
    material.backfaceCulling = Material().backfaceCulling;
    return material;
}

const stringw& PolygonNode::getStaticClassName()
{
    static const stringw name("PolygonNode");
    return name;
}

const PropertyTable& PolygonNode::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(
        BaseNode::getPropertyTable(),
        {
            propertyEntry<&PolygonNode::getVisibleInGame, &PolygonNode::setVisibleInGame>("VisibleInGame"),
            propertyEntry<&PolygonNode::getShowVertices, &PolygonNode::setShowVertices>("ShowVertices"),
            propertyEntry<&PolygonNode::getAutoAdjust, &PolygonNode::setAutoAdjust>("AutoAdjust"),
            propertyEntry<&PolygonNode::getOptimizationTolerance, &PolygonNode::setOptimizationTolerance>(
                "OptimizationTolerance"),
            propertyEntry<&PolygonNode::getOptimizePolygon, &PolygonNode::setOptimizePolygon>("OptimizePolygon"),
        });
    return table;
}

void PolygonNode::setOptimizePolygon(bool optimizeNow)
{
    // Works like a button: true runs optimize once with the current tolerance, and false does
    // nothing.
    if (optimizeNow)
        optimize(m_optimizationTolerance);
}

// ---- Geometry ----

bool PolygonNode::containsPoint(const vector2d& point) const
{
    const u32 count = m_vertices.size();
    if (count < kMinCorners)
        return false;
    // The box is the one updateBoundingBox last computed.
    if (point.x < m_boundingBox.x1 || point.y < m_boundingBox.y1 || point.x > m_boundingBox.x2 ||
        point.y > m_boundingBox.y2)
        return false;
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge from last to first is tested
    // too.
    for (u32 i = 0, j = count - 1; i < count; j = i++) {
        const vector3d& a = m_vertices[i].position;
        const vector3d& b = m_vertices[j].position;
        // An edge straddling the point's y never has equal end y values, so there is no division
        // by zero. For the square (0,0),(10,0),(10,10),(0,10) and point (5,5), only the sides x=10
        // and x=0 straddle; only x=10 lies right of 5, so the result is inside.
        if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

void PolygonNode::optimize(f32 tolerance)
{
    u32 count = m_vertices.size();
    // Three or fewer corners are left as they are.
    if (count <= kMinCorners)
        return;
    u32 k = 0;
    // Stops after a full pass or once only three corners remain.
    while (k < count && count > kMinCorners) {
        const Vertex& a = m_vertices[k];
        const Vertex& b = m_vertices[(k + 1) % count];
        const Vertex& c = m_vertices[(k + 2) % count];
        // The detour through b minus the direct length is 0 when b lies on the segment: a(0,0),
        // b(1,0.01), c(2,0) give about 0.0001, so a tolerance of 0.001 removes b.
        if (tolerance > distance(a, b) + distance(b, c) - distance(a, c)) {
            // Indices wrap, so the last corners are checked against the first.
            m_vertices.erase((k + 1) % count);
            --count;
            // Steps back so the previous corner is checked again against its new neighbour.
            if (k > 0)
                --k;
        } else {
            ++k;
        }
    }
}

void PolygonNode::setVertices(const array<vector2d>& corners)
{
    m_vertices.clear();
    for (const vector2d& corner : corners)
        m_vertices.push_back(Vertex(corner.x, corner.y, 0.0f, m_lineColour, 0.0f, 0.0f));
    updateBoundingBox();
}

void PolygonNode::updateBoundingBox()
{
    m_boundingBox = rect();
    if (m_vertices.empty())
        return;
    const vector3d& first = m_vertices[0].position;
    // Seeded with the first corner, so the minimum and maximum start from a real point.
    m_boundingBox = rect(first.x, first.y, first.x, first.y);
    for (const Vertex& vertex : m_vertices) {
        const vector3d& p = vertex.position;
        m_boundingBox.x1 = p.x < m_boundingBox.x1 ? p.x : m_boundingBox.x1;
        m_boundingBox.y1 = p.y < m_boundingBox.y1 ? p.y : m_boundingBox.y1;
        m_boundingBox.x2 = p.x > m_boundingBox.x2 ? p.x : m_boundingBox.x2;
        m_boundingBox.y2 = p.y > m_boundingBox.y2 ? p.y : m_boundingBox.y2;
    }
}

string PolygonNode::getVerticesText() const
{
    string text;
    for (u32 i = 0; i < m_vertices.size(); ++i) {
        if (i > 0)
            text.append(",");
        // Corners (1.6,-2.4) and (3,4) give "2;-2,3;4".
        text.appendNumber(roundForText(m_vertices[i].position.x));
        text.append(";");
        text.appendNumber(roundForText(m_vertices[i].position.y));
    }
    return text;
}

void PolygonNode::setVerticesText(const string& text)
{
    array<vector2d> corners;
    // Each comma piece gives one corner, and a missing y reads 0: "5;7,8" gives (5,7) and (8,0).
    for (const string& piece : text.split(',')) {
        const char* cursor = piece.c_str();
        const f32 x = readNumber(cursor);
        const f32 y = readNumber(cursor);
        corners.push_back(vector2d(x, y));
    }
    setVertices(corners);
}

// ---- Drawing and hits ----

void PolygonNode::collectRenderItems(RenderQueue& queue)
{
    collectDrawingNodeItems(*this, queue, true, 0);
}

void PolygonNode::render(VideoDriver* driver, u32)
{
    if (!isVisible() || !m_visibleInGame || m_vertices.empty())
        return;
    // Quads batched earlier are drawn before the transform and material change.
    driver->getQuadBatcher()->flush();
    driver->setTransform(TransformState::World, getAbsoluteTransform());
    driver->setMaterial(m_material);
    driver->prepare2DMaterialMode();
    driver->drawPrimitives(m_vertices.pointer(), m_vertices.size(), nullptr, m_vertices.size(), VertexType::Standard,
                           IndexType::U16, PrimitiveType::LineLoop);
    // The world transform is reset so later drawing is not moved by this node's transform.
    driver->setTransform(TransformState::World, matrix4x4::identity());
    if (!m_showVertices)
        return;
    for (const Vertex& vertex : m_vertices)
        driver->drawPolygon(transformAffine(getAbsoluteTransform(), vertex.position.x, vertex.position.y),
                            kMarkerRadius, m_markerColour, kMarkerSegments);
}

bool PolygonNode::hitTest(const vector2d& point)
{
    if (!isVisible())
        return false;
    matrix4x4 inverse;
    // A transform with no 2D inverse, such as a zero scale, is hit nowhere.
    if (!getAbsoluteTransform().getInverse2d(inverse))
        return false;
    vector2d local = point;
    inverse.transformPoint2d(local);
    return containsPoint(local);
}

void PolygonNode::updateAbsoluteColor()
{
    BaseNode::updateAbsoluteColor();
    // Only the vertex colours take the tint; the marker colour is used as it is.
    const color tinted = m_lineColour.modulate(getAbsoluteTint());
    for (Vertex& vertex : m_vertices)
        vertex.color = tinted;
}

void PolygonNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    const auto* polygon = dynamic_cast<const PolygonNode*>(source);
    // A source that is not a polygon, or the node itself, gives only BaseNode's copy.
    if (!polygon || polygon == this)
        return;
    m_vertices = polygon->m_vertices;
    m_boundingBox = polygon->m_boundingBox;
    m_visibleInGame = polygon->m_visibleInGame;
    m_showVertices = polygon->m_showVertices;
    m_autoAdjust = polygon->m_autoAdjust;
}

// ---- Scene files ----

void PolygonNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    // Values at their defaults are not written, nor are the vertices of an empty polygon.
    if (m_visibleInGame)
        set.setBool("VisibleInGame", true);
    if (m_showVertices)
        set.setBool("ShowVertices", true);
    if (m_autoAdjust)
        set.setBool("AutoAdjust", true);
    if (!m_vertices.empty())
        set.setString("Vertices", getVerticesText());
}

void PolygonNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    readPresent(set, "VisibleInGame", m_visibleInGame);
    readPresent(set, "ShowVertices", m_showVertices);
    readPresent(set, "AutoAdjust", m_autoAdjust);
    PropertyDataRef vertices;
    // Without the key the vertices are kept; with it they are replaced, even by no corners.
    if (!findPresent(set, "Vertices", vertices))
        return;
    // Any value's text will do; a missing value reads as an empty text.
    string text;
    // A null value gives an empty text and so no corners.
    if (vertices)
        vertices->toStringc(text);
    setVerticesText(text);
}

} // namespace qe
