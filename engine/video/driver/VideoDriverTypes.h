#pragma once

// The small value sets of the video driver interface: driver kinds, features,
// transform slots, primitive, index and vertex kinds, texture-creation flags,
// and the native handles a driver exposes.

#include "engine/core/base/Types.h"

namespace qe {

enum class DriverType : s32
{
    Null = 0,
    Direct3D8 = 1,
    Direct3D9 = 2,
    OpenGL = 3,
    OpenGLES1 = 4, // a value only: never built
    OpenGLES2 = 5, // a value only: never built
};

// What hasFeature answers about; also indexes the driver's enable switches.
enum class VideoFeature : u32
{
    RenderToTarget = 0,
    HardwareTransformAndLighting = 1,
    MultiTexture = 2,
    BilinearFilter = 3,
    MipMap = 4,
    AutomaticMipMap = 5,
    StencilBuffer = 6,
    VertexShader11 = 7,
    VertexShader20 = 8,
    VertexShader30 = 9,
    PixelShader11 = 10,
    PixelShader12 = 11,
    PixelShader13 = 12,
    PixelShader14 = 13,
    PixelShader20 = 14,
    PixelShader30 = 15,
    ArbVertexProgram = 16,
    ArbFragmentProgram = 17,
    Glsl = 18,
    Hlsl = 19,
    NonSquareTexture = 20,
    NonPowerOfTwoTexture = 21,
    FrameBufferObject = 22,
    VertexBufferObject = 23,
    AlphaToCoverage = 24,
    ColorMask = 25,
};

inline constexpr u32 kVideoFeatureCount = 26;

// Which of the driver's matrices setTransform and getTransform address.
enum class TransformState : u32
{
    View = 0,
    World = 1,
    Projection = 2,
    Texture0 = 3,
    Texture1 = 4,
    Texture2 = 5,
    Texture3 = 6,
};

inline constexpr u32 kTransformStateCount = 7;

enum class PrimitiveType : u32
{
    Points = 0,
    LineStrip = 1,
    LineLoop = 2,
    Lines = 3,
    TriangleStrip = 4,
    TriangleFan = 5,
    Triangles = 6,
    QuadStrip = 7,
    Quads = 8,
    Polygon = 9,
    PointSprites = 10,
};

// How many vertices (or indices) count primitives of type take.
constexpr u32 primitiveVertexCount(PrimitiveType type, u32 count)
{
    switch (type) {
    case PrimitiveType::LineStrip:
        return count + 1;
    case PrimitiveType::Lines:
        return 2 * count;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return count + 2;
    case PrimitiveType::Triangles:
        return 3 * count;
    case PrimitiveType::QuadStrip:
        return 2 * count + 2;
    case PrimitiveType::Quads:
        return 4 * count;
    case PrimitiveType::Points:
    case PrimitiveType::LineLoop:
    case PrimitiveType::Polygon:
    case PrimitiveType::PointSprites:
        return count;
    }
    return count;
}

// True for the primitive kinds whose index lists can simply be joined: each
// primitive owns its own run of indices, none is shared with the next.
constexpr bool isListPrimitive(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Points:
    case PrimitiveType::Lines:
    case PrimitiveType::Triangles:
    case PrimitiveType::Quads:
    case PrimitiveType::PointSprites:
        return true;
    default:
        return false;
    }
}

enum class IndexType : u32
{
    U16 = 0,
    U32 = 1,
};

// The vertex layouts of Vertex.h, by number.
enum class VertexType : u32
{
    Standard = 0,         // Vertex
    TwoTCoords = 1,       // VertexTwoTCoords
    Normal = 2,           // VertexNormal
    NormalTwoTCoords = 3, // VertexNormalTwoTCoords
    Tangents = 4,         // VertexTangents
};

// Bits of the driver's texture-creation flag set.
namespace TextureCreationFlag {
inline constexpr u32 Always16Bit = 1;   // excludes Always32Bit
inline constexpr u32 Always32Bit = 2;   // excludes Always16Bit
inline constexpr u32 CreateMipMaps = 4; // on by default
inline constexpr u32 NoAlphaChannel = 8;
inline constexpr u32 DiscardImage = 16; // the texture drops its source image after the upload
inline constexpr u32 Defaults = CreateMipMaps;
} // namespace TextureCreationFlag

// Platform handles a driver exposes, all pointer-sized and null until the
// driver fills them. What each slot holds is up to the driver.
struct NativeHandles
{
    void* display = nullptr; // the display connection or graphics-interface object, where there is one
    void* context = nullptr; // the rendering context or device
    void* window = nullptr;  // the window drawn into
    void* reserved[2] = {nullptr, nullptr};
};

} // namespace qe
