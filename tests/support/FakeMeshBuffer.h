#pragma once

// A mesh buffer over vectors of standard vertices and 16-bit indices, or over
// raw bytes of another vertex type.

#include "engine/video/driver/MeshBuffer.h"
#include "engine/video/driver/Vertex.h"

#include <vector>

namespace qe::test {

class FakeMeshBuffer : public MeshBuffer
{
public:
    const void* getVertices() const override { return vertices.data(); }
    u32 getVertexCount() const override { return static_cast<u32>(vertices.size()); }
    const u16* getIndices() const override { return indices.empty() ? nullptr : indices.data(); }
    u32 getIndexCount() const override
    {
        const u32 count = static_cast<u32>(indices.size());
        return count < shownIndexCount ? count : shownIndexCount;
    }
    VertexType getVertexType() const override { return vertexType; }

    // count vertices at x = 0 .. count - 1, and the indices of count / 3
    // triangles over them, in order.
    void fillTriangles(u32 count)
    {
        vertices.clear();
        indices.clear();
        for (u32 i = 0; i < count; ++i)
            vertices.emplace_back(static_cast<f32>(i), 0.0f, 0.0f, color(0xFFFFFFFFu), 0.0f, 0.0f);
        for (u32 i = 0; i + 2 < count; i += 3)
            for (u32 k = 0; k < 3; ++k)
                indices.push_back(static_cast<u16>(i + k));
        primitiveType = PrimitiveType::Triangles;
        primitiveCount = count / 3;
    }

    std::vector<Vertex> vertices;
    std::vector<u16> indices;
    VertexType vertexType = VertexType::Standard;
    // getIndexCount answers at most this many.
    u32 shownIndexCount = 0xFFFFFFFFu;
};

} // namespace qe::test
