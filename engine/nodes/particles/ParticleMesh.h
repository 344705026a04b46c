#pragma once

// The quads of a particle system as one indexed triangle list, four
// vertices and six indices per particle, in particle order. The arrays only grow;
// primitiveCount says how many quads are drawn. 16-bit indices reach the
// first kMaxQuadsPerDraw quads, and every later run of quads reuses them
// from its own first vertex.

#include "engine/core/base/Types.h"
#include "engine/core/math/Rect.h"
#include "engine/video/driver/MeshBuffer.h"
#include "engine/video/driver/Vertex.h"

#include <vector>

namespace qe {

class ParticleMesh : public MeshBuffer
{
public:
    static constexpr u32 kMaxQuadsPerDraw = 0x10000 / 4;

    ParticleMesh() { primitiveType = PrimitiveType::Triangles; }

    const void* getVertices() const override { return m_vertices.data(); }
    u32 getVertexCount() const override { return static_cast<u32>(m_vertices.size()); }
    const u16* getIndices() const override { return m_indices.data(); }
    u32 getIndexCount() const override { return static_cast<u32>(m_indices.size()); }
    VertexType getVertexType() const override { return VertexType::Standard; }

    Vertex* vertices() { return m_vertices.data(); }

    // Room for quads quads and primitiveCount = 2 × quads; new vertices get
    // z = 0 and the corners of texture (left, top, right, bottom).
    void prepareQuads(u32 quads, const rect& texture);

    // Puts the corners of texture on every vertex.
    void setTextureCoordinates(const rect& texture);

private:
    std::vector<Vertex> m_vertices;
    std::vector<u16> m_indices;
};

} // namespace qe
