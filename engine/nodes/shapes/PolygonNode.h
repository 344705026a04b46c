#pragma once

// A closed polygon in the node's own coordinates, used mostly as an area:
// hit tests and the level ask whether a point lies inside it (even-odd
// rule). For inspection it can draw its outline and mark its corners, and
// it can drop corners that lie nearly on a line. Scene files keep the
// corners in a "Vertices" text. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/Vertex.h"

namespace qe {

class PolygonNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Polygon;
    // Corner marks: circles of this radius and segment count.
    static constexpr f32 kMarkerRadius = 4.0f;
    static constexpr s32 kMarkerSegments = 10;

    PolygonNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~PolygonNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<PolygonNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "PolygonNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    // ---- Drawing and hits ----

    // One item unless the tint is fully transparent; then the children's.
    void collectRenderItems(RenderQueue& queue) override;
    // The outline when VisibleInGame is set, and the corner marks when
    // ShowVertices is set too.
    void render(VideoDriver* driver, u32 pass) override;
    // Visible and containing the point mapped into the node's space.
    bool hitTest(const vector2d& point) override;

    void updateAbsoluteColor() override;
    // BaseNode's values, then a polygon source's corners, box and switches.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    // "Vertices" travels here only, outside the property table.
    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Geometry ----

    // Even-odd test of a point in the node's space; false with fewer than
    // three corners or outside the bounding box.
    bool containsPoint(const vector2d& point) const;

    // Drops the middle corner of each run of three whose detour (the two
    // sides against the shortcut) is below tolerance, looking back after a
    // drop; never below three corners. The bounding box stays as it was.
    void optimize(f32 tolerance);

    // Replaces the corners (x, y in node units) and recomputes the box.
    void setVertices(const array<vector2d>& corners);
    const array<Vertex>& getVertices() const { return m_vertices; }

    // The smallest rectangle around the corners; all zero without any.
    void updateBoundingBox();
    const rect& getBoundingBox() const { return m_boundingBox; }

    // The "Vertices" text: each corner's x and y rounded, joined by ";",
    // the corners joined by ",".
    string getVerticesText() const;
    // Reads such a text, skipping what precedes each number; missing numbers
    // are 0.
    void setVerticesText(const string& text);

    // ---- Values ----

    void setVisibleInGame(bool visible) { m_visibleInGame = visible; }
    bool getVisibleInGame() const { return m_visibleInGame; }
    void setShowVertices(bool show) { m_showVertices = show; }
    bool getShowVertices() const { return m_showVertices; }
    // Kept and saved; nothing acts on it.
    void setAutoAdjust(bool adjust) { m_autoAdjust = adjust; }
    bool getAutoAdjust() const { return m_autoAdjust; }
    void setOptimizationTolerance(f32 tolerance) { m_optimizationTolerance = tolerance; }
    f32 getOptimizationTolerance() const { return m_optimizationTolerance; }
    // "OptimizePolygon": true optimises with the tolerance; it always reads false.
    void setOptimizePolygon(bool optimizeNow);
    bool getOptimizePolygon() const { return false; }

    // The material outlines are drawn with, which other outline nodes share:
    // vertex-alpha transparency, one layer without texture, flat shading,
    // and lighting and depth off.
    static Material makeOutlineMaterial();

    color getLineColour() const { return m_lineColour; }
    color getMarkerColour() const { return m_markerColour; }
    const Material& getMaterial() const { return m_material; }

private:
    array<Vertex> m_vertices;
    bool m_visibleInGame = false;
    bool m_showVertices = false;
    bool m_autoAdjust = false;
    Material m_material;
    rect m_boundingBox;
    color m_markerColour{0xFF00FF00u};
    color m_lineColour{0xFFFFFFFFu};
    f32 m_optimizationTolerance = 1.0f;
};

} // namespace qe
