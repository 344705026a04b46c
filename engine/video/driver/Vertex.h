#pragma once

// The vertex layouts the drivers draw, by VertexType. All fields are
// little-endian 32-bit floats except the packed colour (0xAARRGGBB). Every
// back end reads these exact byte offsets:
//
//   type  struct                  bytes  layout (byte offset)
//   0     Vertex                  24     position 0, colour 12, texCoord 16
//   1     VertexTwoTCoords        32     position 0, colour 12, texCoord 16, texCoord2 24
//   2     VertexNormal            36     position 0, normal 12, colour 24, texCoord 28
//   3     VertexNormalTwoTCoords  44     the type 2 layout, then texCoord2 36
//   4     VertexTangents          60     the type 2 layout, then tangent 36, binormal 48
//
// Types 2 to 4 put the normal before the colour, the order that the
// fixed-function vertex formats of Direct3D require, so that one layout
// serves every driver; OpenGL reads any order through its strides.

#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/video/driver/VideoDriverTypes.h"

#include <cstddef>

namespace qe {

// The vertex of all 2-D drawing.
struct Vertex
{
    vector3d position;
    qe::color color;
    vector2d texCoord;

    constexpr Vertex() = default;
    constexpr Vertex(f32 x, f32 y, f32 z, qe::color c, f32 u, f32 v) : position(x, y, z), color(c), texCoord(u, v) {}
};

struct VertexTwoTCoords
{
    vector3d position;
    qe::color color;
    vector2d texCoord;
    vector2d texCoord2;
};

struct VertexNormal
{
    vector3d position;
    vector3d normal;
    qe::color color;
    vector2d texCoord;
};

struct VertexNormalTwoTCoords
{
    vector3d position;
    vector3d normal;
    qe::color color;
    vector2d texCoord;
    vector2d texCoord2;
};

// For the normal-map materials; OpenGL feeds tangent and binormal to texture
// units 1 and 2 as three-component texture coordinates.
struct VertexTangents
{
    vector3d position;
    vector3d normal;
    qe::color color;
    vector2d texCoord;
    vector3d tangent;
    vector3d binormal;
};

// Bytes of one vertex of type; 0 for an unknown type.
constexpr u32 vertexSize(VertexType type)
{
    switch (type) {
    case VertexType::Standard:
        return sizeof(Vertex);
    case VertexType::TwoTCoords:
        return sizeof(VertexTwoTCoords);
    case VertexType::Normal:
        return sizeof(VertexNormal);
    case VertexType::NormalTwoTCoords:
        return sizeof(VertexNormalTwoTCoords);
    case VertexType::Tangents:
        return sizeof(VertexTangents);
    }
    return 0;
}

static_assert(sizeof(Vertex) == 24 && offsetof(Vertex, color) == 12 && offsetof(Vertex, texCoord) == 16);
static_assert(sizeof(VertexTwoTCoords) == 32 && offsetof(VertexTwoTCoords, texCoord2) == 24);
static_assert(sizeof(VertexNormal) == 36 && offsetof(VertexNormal, normal) == 12 &&
              offsetof(VertexNormal, color) == 24 && offsetof(VertexNormal, texCoord) == 28);
static_assert(sizeof(VertexNormalTwoTCoords) == 44 && offsetof(VertexNormalTwoTCoords, texCoord2) == 36);
static_assert(sizeof(VertexTangents) == 60 && offsetof(VertexTangents, tangent) == 36 &&
              offsetof(VertexTangents, binormal) == 48);

} // namespace qe
