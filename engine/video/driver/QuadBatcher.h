#pragma once

// QuadBatcher: gathers the textured quads (and small meshes) of 2-D drawing
// into one vertex array, so that a run of equal materials costs one draw
// call. A batch is drawn when the material or the kind of batch changes,
// when the arrays are full, and on flush or end. Each driver owns one; it
// points back at its driver without holding it. The arrays are allocated
// once and never grow, and the quad index pattern is fixed, so adding a quad
// writes its 96 vertex bytes and three counters and never allocates.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/Vertex.h"
#include "engine/video/driver/VideoDriverTypes.h"

namespace qe {

class MeshBuffer;
class VideoDriver;

// One quad with its vertices built: corners 0 to 3 in drawing order
// (upper-left, upper-right, lower-right, lower-left for a sprite).
struct BatchQuad
{
    const Material* material;
    Vertex vertices[4];
};

class QuadBatcher : public ReferenceCounted
{
public:
    static constexpr u32 kVertexCapacity = 4096;
    static constexpr u32 kIndexCapacity = 6144;
    // Quads per batch: the last four vertex slots stay unused.
    static constexpr u32 kMaxQuads = kVertexCapacity / 4 - 1;

    explicit QuadBatcher(VideoDriver* driver);
    ~QuadBatcher() override;
    QuadBatcher(const QuadBatcher&) = delete;
    QuadBatcher& operator=(const QuadBatcher&) = delete;

    // Prepares the driver's 2-D material mode and drops what was added since
    // the last flush, without drawing it.
    virtual void begin();
    // Draws what is batched.
    virtual void end();
    // Draws and empties the batch; the material and the kind of batch stay,
    // so that more quads of the material continue without a flush.
    virtual void flush();

    // Adds one built quad; nothing for a null quad or material.
    virtual void addQuad(const BatchQuad* quad);
    // Adds one quad with corners p0..p3, texture coordinates t0..t3, all at
    // depth and in one colour; nothing for a null material.
    virtual void addQuad(const Material* material, const vector2d& p0, const vector2d& p1, const vector2d& p2,
                         const vector2d& p3, const vector2d& t0, const vector2d& t1, const vector2d& t2,
                         const vector2d& t3, f32 depth, color tint);
    // Adds an indexed mesh of standard vertices, merged with the batch when
    // material and primitive type match. A mesh that cannot be merged is
    // drawn on its own at once, after what was batched: one too large for
    // the arrays, one of other vertices, one without indices or with fewer
    // than its primitives use, and strips, fans, loops and polygons, whose
    // index lists cannot simply be joined.
    virtual void addMeshBuffer(const MeshBuffer* mesh);

    VideoDriver* getDriver() const { return m_driver; }
    const Material& getMaterial() const { return m_material; }
    PrimitiveType getPrimitiveType() const { return m_primitiveType; }
    bool isQuadMode() const { return m_quadMode; }
    u32 getVertexCount() const { return m_vertexCount; }
    u32 getIndexCount() const { return m_quadMode ? m_vertexCount / 4 * 6 : m_indexCount; }
    u32 getPrimitiveCount() const { return m_quadMode ? m_vertexCount / 2 : m_primitiveCount; }

private:
    // Draws what was batched and makes the batch a quad batch of material.
    void switchToQuads(const Material& material);
    // Counts one more quad of material and answers where its four vertices
    // go, after drawing the batch when the material changes or it is full.
    Vertex* reserveQuad(const Material& material);
    void drawMeshAlone(const MeshBuffer* mesh);

    VideoDriver* m_driver;
    Material m_material;
    PrimitiveType m_primitiveType = PrimitiveType::Triangles;
    bool m_quadMode = true;
    u32 m_primitiveCount = 0;
    Vertex* m_vertices;
    u32 m_vertexCount = 0;
    u16* m_indices;
    u32 m_indexCount = 0;
    u16* m_quadIndices;
};

} // namespace qe
