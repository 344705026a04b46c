#pragma once

// The null video driver, which only counts primitives, also counting its
// draw calls: for benchmarks, where recording every draw would cost more
// than what is measured.

#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/video/driver/NullVideoDriver.h"

namespace qe::test {

class CountingVideoDriver : public NullVideoDriver
{
public:
    CountingVideoDriver() : NullVideoDriver(DeviceCreationParameters(), nullptr) {}

    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        VertexType vertexType, IndexType indexType, PrimitiveType primitiveType) override
    {
        ++drawCalls;
        NullVideoDriver::drawPrimitives(vertices, vertexCount, indices, primitiveCount, vertexType, indexType,
                                        primitiveType);
    }

    u64 drawCalls = 0;
};

} // namespace qe::test
