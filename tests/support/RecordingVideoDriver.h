#pragma once

// A null video driver that records what reaches the graphics interface: each
// drawPrimitives call with copies of its standard vertices and indices and
// the material and world transform current at the time, the material, world
// transform, clip-plane and 2-D mode calls, the image draws that the shared
// image operations make, and the regular polygons asked for.

#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/NullVideoDriver.h"

#include <vector>

namespace qe::test {

struct RecordedDraw
{
    std::vector<Vertex> vertices; // copied for standard vertices only
    std::vector<u16> indices;     // as many as the primitives use; empty without indices
    const void* vertexData = nullptr;
    const void* indexData = nullptr;
    u32 vertexCount = 0;
    u32 primitiveCount = 0;
    VertexType vertexType = VertexType::Standard;
    IndexType indexType = IndexType::U16;
    PrimitiveType primitiveType = PrimitiveType::Triangles;
    Material material;
    rectInt scissor;             // the scissor rectangle at the time of the draw
    bool scissorEnabled = false; // and whether it was on
    matrix4x4 world;             // the world transform at the time of the draw
};

struct RecordedClipPlane
{
    u32 index;
    f32 equation[4]; // zeros for a switch without an equation
    bool enable;
};

struct RecordedPolygon
{
    vector2d center;
    f32 radius;
    color lineColor;
    s32 vertexCount;
};

struct RecordedImage
{
    Texture* texture;
    vector2di position;
    rectInt source;
    bool clipped;
    color tint;
    bool useAlphaChannel;
};

class RecordingVideoDriver : public NullVideoDriver
{
public:
    explicit RecordingVideoDriver(const DeviceCreationParameters& parameters = DeviceCreationParameters())
        : NullVideoDriver(parameters, nullptr)
    {
    }

    bool prepare2DMaterialMode() override
    {
        ++prepare2DCalls;
        return NullVideoDriver::prepare2DMaterialMode();
    }

    void setMaterial(const Material& material) override
    {
        ++setMaterialCalls;
        current = material;
    }

    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        VertexType vertexType, IndexType indexType, PrimitiveType primitiveType) override
    {
        RecordedDraw draw;
        draw.vertexData = vertices;
        draw.indexData = indices;
        draw.vertexCount = vertexCount;
        draw.primitiveCount = primitiveCount;
        draw.vertexType = vertexType;
        draw.indexType = indexType;
        draw.primitiveType = primitiveType;
        draw.material = current;
        draw.scissor = getScissorRect();
        draw.scissorEnabled = isScissorEnabled();
        draw.world = world;
        if (vertexType == VertexType::Standard) {
            const Vertex* first = static_cast<const Vertex*>(vertices);
            draw.vertices.assign(first, first + vertexCount);
        }
        if (indices && indexType == IndexType::U16) {
            const u16* first = static_cast<const u16*>(indices);
            draw.indices.assign(first, first + primitiveVertexCount(primitiveType, primitiveCount));
        }
        draws.push_back(std::move(draw));
        NullVideoDriver::drawPrimitives(vertices, vertexCount, indices, primitiveCount, vertexType, indexType,
                                        primitiveType);
    }

    void setTransform(TransformState state, const matrix4x4& matrix) override
    {
        if (state == TransformState::World) {
            world = matrix;
            worldTransforms.push_back(matrix);
        }
        NullVideoDriver::setTransform(state, matrix);
    }

    bool setClipEquation(u32 index, const f32 equation[4], bool enable) override
    {
        clipPlanes.push_back({index, {equation[0], equation[1], equation[2], equation[3]}, enable});
        return true;
    }

    void enableClipEquation(u32 index, bool enable) override
    {
        clipPlanes.push_back({index, {0.0f, 0.0f, 0.0f, 0.0f}, enable});
    }

    void drawPolygon(const vector2d& center, f32 radius, color lineColor, s32 vertexCount) override
    {
        polygons.push_back({center, radius, lineColor, vertexCount});
        NullVideoDriver::drawPolygon(center, radius, lineColor, vertexCount);
    }

    // Stores the viewport as the real drivers do.
    void setViewport(const rectInt& area) override { m_viewport = area; }

    using NullVideoDriver::drawImage;
    void drawImage(Texture* texture, vector2di position, const rectInt& source, const rectInt* clip, color tint,
                   bool useAlphaChannel) override
    {
        images.push_back({texture, position, source, clip != nullptr, tint, useAlphaChannel});
    }

    using NullVideoDriver::drawRectangle;
    void drawRectangle(const rectInt& area, color upperLeft, color upperRight, color lowerLeft, color lowerRight,
                       const rectInt*) override
    {
        rectangles.push_back({area, {upperLeft, upperRight, lowerLeft, lowerRight}});
    }

    struct RecordedRectangle
    {
        rectInt area;
        color corners[4];
    };

    Material current;
    matrix4x4 world;
    std::vector<matrix4x4> worldTransforms;
    std::vector<RecordedClipPlane> clipPlanes;
    std::vector<RecordedPolygon> polygons;
    std::vector<RecordedDraw> draws;
    std::vector<RecordedImage> images;
    std::vector<RecordedRectangle> rectangles;
    int setMaterialCalls = 0;
    int prepare2DCalls = 0;
};

} // namespace qe::test
