/*
 * Implements the batcher over arrays allocated once in the constructor. The quad index pattern is
 * also built once there. reserveQuad and addMeshBuffer append into the arrays. flush hands the
 * driver the batch with m_material, using the fixed quad indices in quad mode or the remapped mesh
 * indices otherwise. Only the counters reset after a draw, so the material, the batch kind and the
 * primitive type carry over to the next additions.
 */
#include "engine/video/driver/QuadBatcher.h"

#include "engine/video/driver/MeshBuffer.h"
#include "engine/video/driver/VideoDriver.h"

#include <cstring>

namespace qe {

QuadBatcher::QuadBatcher(VideoDriver* driver)
    : m_driver(driver),
      m_vertices(new Vertex[kVertexCapacity]),
      m_indices(new u16[kIndexCapacity]),
      m_quadIndices(new u16[kIndexCapacity])
{
    // Quad n: triangles (0, 1, 2) and (0, 2, 3) of its four vertices.
    for (u32 quad = 0; quad < kIndexCapacity / 6; ++quad) {
        // The index capacity gives 1024 quads; the last starts at vertex 4092 and ends at 4095, so
        // every value fits a u16. Quad 2, for example, yields 8, 9, 10, 8, 10, 11.
        const u16 first = static_cast<u16>(quad * 4);
        u16* out = m_quadIndices + quad * 6;
        out[0] = first;
        out[1] = static_cast<u16>(first + 1);
        out[2] = static_cast<u16>(first + 2);
        out[3] = first;
        out[4] = static_cast<u16>(first + 2);
        out[5] = static_cast<u16>(first + 3);
    }
}

QuadBatcher::~QuadBatcher()
{
    delete[] m_vertices;
    delete[] m_indices;
    delete[] m_quadIndices;
}

void QuadBatcher::begin()
{
    m_driver->prepare2DMaterialMode();
    m_vertexCount = 0;
    m_indexCount = 0;
    m_primitiveCount = 0;
}

void QuadBatcher::end()
{
    flush();
}

void QuadBatcher::flush()
{
    // In quad mode this is vertexCount / 2: twelve vertices are three quads, six triangles.
    const u32 primitives = getPrimitiveCount();
    if (primitives == 0)
        return;
    m_driver->setMaterial(m_material);
    // Quad k always uses vertices 4k to 4k+3, so the one precomputed pattern serves a batch of any
    // quad count.
    m_driver->drawPrimitives(m_vertices, m_vertexCount, m_quadMode ? m_quadIndices : m_indices, primitives,
                             VertexType::Standard, IndexType::U16, m_primitiveType);
    m_vertexCount = 0;
    m_indexCount = 0;
    m_primitiveCount = 0;
}

void QuadBatcher::switchToQuads(const Material& material)
{
    flush();
    m_material = material;
    m_quadMode = true;
    m_primitiveType = PrimitiveType::Triangles;
}

Vertex* QuadBatcher::reserveQuad(const Material& material)
{
    // The byte test settles the common run of one material cheaply.
    if (!m_quadMode || (!material.hasSameBytes(m_material) && material != m_material))
        switchToQuads(material);
    // Flushing at 4092 vertices keeps the batch one quad short of the arrays.
    if (m_vertexCount + 4 >= kVertexCapacity)
        flush();
    // A quad batch counts vertices only; its index and primitive counts follow.
    Vertex* quad = m_vertices + m_vertexCount;
    m_vertexCount += 4;
    return quad;
}

void QuadBatcher::addQuad(const BatchQuad* quad)
{
    if (!quad || !quad->material)
        return;
    std::memcpy(reserveQuad(*quad->material), quad->vertices, sizeof(quad->vertices));
}

void QuadBatcher::addQuad(const Material* material, const vector2d& p0, const vector2d& p1, const vector2d& p2,
                          const vector2d& p3, const vector2d& t0, const vector2d& t1, const vector2d& t2,
                          const vector2d& t3, f32 depth, color tint)
{
    if (!material)
        return;
    Vertex* out = reserveQuad(*material);
    out[0] = Vertex(p0.x, p0.y, depth, tint, t0.x, t0.y);
    out[1] = Vertex(p1.x, p1.y, depth, tint, t1.x, t1.y);
    out[2] = Vertex(p2.x, p2.y, depth, tint, t2.x, t2.y);
    out[3] = Vertex(p3.x, p3.y, depth, tint, t3.x, t3.y);
}

void QuadBatcher::addMeshBuffer(const MeshBuffer* mesh)
{
    // A mesh at or past the driver's primitive limit is skipped without drawing anything.
    if (!mesh || mesh->primitiveCount >= m_driver->getMaxPrimitives())
        return;

    const u32 meshVertices = mesh->getVertexCount();
    const u32 meshIndices = mesh->getIndexCount();
    // The last test rejects a list whose primitives need more indices than it has: ten triangles
    // need thirty.
    const bool mergeable = mesh->getVertexType() == VertexType::Standard && mesh->getIndices() && meshIndices > 0 &&
                           isListPrimitive(mesh->primitiveType) && meshVertices < kVertexCapacity &&
                           meshIndices < kIndexCapacity &&
                           primitiveVertexCount(mesh->primitiveType, mesh->primitiveCount) <= meshIndices;
    if (!mergeable) {
        flush();
        drawMeshAlone(mesh);
        return;
    }

    // Any mesh after quads forces a flush, as does a change of material or primitive type, since
    // one draw call has one of each.
    if (m_quadMode || mesh->primitiveType != m_primitiveType ||
        (!mesh->material.hasSameBytes(m_material) && mesh->material != m_material)) {
        flush();
        m_material = mesh->material;
        m_quadMode = false;
        m_primitiveType = mesh->primitiveType;
    }
    // A merge that would not fit draws the batch first. The mergeable test keeps the mesh below
    // capacity, so it then fits in the empty arrays. With 4000 vertices batched, a 100-vertex mesh
    // triggers the flush.
    if (m_vertexCount + meshVertices >= kVertexCapacity || m_indexCount + meshIndices >= kIndexCapacity)
        flush();

    // The mesh's indices are moved past the vertices already batched, so
    // that they keep pointing at the mesh's own vertices.
    std::memcpy(m_vertices + m_vertexCount, mesh->getVertices(), meshVertices * sizeof(Vertex));
    const u16* source = mesh->getIndices();
    u16* out = m_indices + m_indexCount;
    // m_vertexCount stays below 4096, so the cast loses nothing. With base 40, source index 3
    // becomes 43.
    const u16 base = static_cast<u16>(m_vertexCount);
    for (u32 i = 0; i < meshIndices; ++i)
        out[i] = static_cast<u16>(source[i] + base);

    m_vertexCount += meshVertices;
    m_indexCount += meshIndices;
    m_primitiveCount += mesh->primitiveCount;
}

void QuadBatcher::drawMeshAlone(const MeshBuffer* mesh)
{
    m_driver->setMaterial(mesh->material);
    // A mesh without indices is passed null indices, so its vertices are drawn in their stored
    // order.
    const u16* indices = mesh->getIndexCount() > 0 ? mesh->getIndices() : nullptr;
    m_driver->drawPrimitives(mesh->getVertices(), mesh->getVertexCount(), indices, mesh->primitiveCount,
                             mesh->getVertexType(), IndexType::U16, mesh->primitiveType);
}

} // namespace qe
