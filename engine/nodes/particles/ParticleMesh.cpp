/*
 * Grows the particle mesh's vertex and index arrays to fit a quad count, filling only the new
 * entries, and rewrites texture corners on all vertices when the texture changes.
 */
#include "engine/nodes/particles/ParticleMesh.h"

namespace qe {

namespace {

constexpr u32 kCorners = 4;
constexpr u32 kIndicesPerQuad = 6;
constexpr u32 kTrianglesPerQuad = 2;

void setCorners(Vertex* quad, const rect& texture)
{
    quad[0].texCoord = vector2d(texture.x1, texture.y1);
    quad[1].texCoord = vector2d(texture.x2, texture.y1);
    quad[2].texCoord = vector2d(texture.x2, texture.y2);
    quad[3].texCoord = vector2d(texture.x1, texture.y2);
}

} // namespace

void ParticleMesh::prepareQuads(u32 quads, const rect& texture)
{
    // primitiveCount follows quads even when it shrinks; the arrays never do, so the vertices past
    // it are left as they were.
    primitiveCount = quads * kTrianglesPerQuad;
    // Indices stop at kMaxQuadsPerDraw quads, 16384, whose last vertex is 65535, the top of u16;
    // larger meshes reuse them run by run.
    const u32 indexedQuads = quads < kMaxQuadsPerDraw ? quads : kMaxQuadsPerDraw;
    if (m_vertices.size() < quads * kCorners) {
        // The existing vertices form whole quads, so dividing gives the first new quad.
        const u32 first = static_cast<u32>(m_vertices.size()) / kCorners;
        m_vertices.resize(quads * kCorners);
        for (u32 k = first; k < quads; ++k) {
            Vertex* quad = &m_vertices[k * kCorners];
            for (u32 c = 0; c < kCorners; ++c)
                quad[c].position.z = 0.0f;
            setCorners(quad, texture);
        }
    }
    if (m_indices.size() < indexedQuads * kIndicesPerQuad) {
        const u32 first = static_cast<u32>(m_indices.size()) / kIndicesPerQuad;
        m_indices.resize(indexedQuads * kIndicesPerQuad);
        for (u32 k = first; k < indexedQuads; ++k) {
            // Quad k uses vertices 4k..4k+3 as triangles (0,1,2) and (0,2,3); for example, k = 2
            // gives 8, 9, 10 and 8, 10, 11.
            const u16 v = static_cast<u16>(k * kCorners);
            u16* index = &m_indices[k * kIndicesPerQuad];
            index[0] = v;
            index[1] = static_cast<u16>(v + 1);
            index[2] = static_cast<u16>(v + 2);
            index[3] = v;
            index[4] = static_cast<u16>(v + 2);
            index[5] = static_cast<u16>(v + 3);
        }
    }
}

void ParticleMesh::setTextureCoordinates(const rect& texture)
{
    for (size_t k = 0; k + kCorners <= m_vertices.size(); k += kCorners)
        setCorners(&m_vertices[k], texture);
}

} // namespace qe
