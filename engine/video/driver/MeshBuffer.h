#pragma once

// MeshBuffer: an indexed mesh as the driver's drawBuffer and the quad batcher
// read it. The node library implements it; the driver layer reads only the
// vertices, 16-bit indices and vertex type through the virtual operations,
// and the primitive kind, count and material from the plain fields.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/VideoDriverTypes.h"

namespace qe {

class MeshBuffer : public virtual ReferenceCounted
{
public:
    // Vertices in the layout of getVertexType.
    virtual const void* getVertices() const = 0;
    virtual u32 getVertexCount() const = 0;
    virtual const u16* getIndices() const = 0;
    virtual u32 getIndexCount() const = 0;
    virtual VertexType getVertexType() const = 0;

    PrimitiveType primitiveType = PrimitiveType::Triangles;
    u32 primitiveCount = 0;
    Material material;
};

} // namespace qe
