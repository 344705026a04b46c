#pragma once

// Our own copies of the Direct3D 9 values that the device-independent parts
// of the Direct3D 9 driver choose: formats, the render and sampler states the
// material code sets and their values, and the device results the driver
// tells apart. They keep Direct3D's numbers, so the driver passes them on as
// they are (its source checks each against the platform headers); code that
// uses them needs no Direct3D header and builds everywhere.

#include "engine/core/base/Types.h"

namespace qe::d3d9 {

enum class Format : u32
{
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8B8G8R8 = 32,
    R16F = 111,
    G16R16F = 112,
    A16B16G16R16F = 113,
    R32F = 114,
    G32R32F = 115,
    A32B32G32R32F = 116,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
};

enum class RenderState : u32
{
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    CullMode = 22,
    ZFunc = 23,
    FogEnable = 28,
    Lighting = 137,
    ColorVertex = 141,
    NormalizeNormals = 143,
    DiffuseMaterialSource = 145,
    SpecularMaterialSource = 146,
    AmbientMaterialSource = 147,
    EmissiveMaterialSource = 148,
    PointSize = 154,
    MultiSampleAntiAlias = 161,
    ColorWriteEnable = 168,
    AntiAliasedLineEnable = 176,
    AdaptiveTessY = 181,
};

enum class SamplerState : u32
{
    AddressU = 1,
    AddressV = 2,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
    MipMapLodBias = 8,
    MaxAnisotropy = 10,
};

// Values of the states above.
namespace FillMode {
inline constexpr u32 Point = 1;
inline constexpr u32 Wireframe = 2;
inline constexpr u32 Solid = 3;
} // namespace FillMode

namespace ShadeMode {
inline constexpr u32 Flat = 1;
inline constexpr u32 Gouraud = 2;
} // namespace ShadeMode

namespace Compare {
inline constexpr u32 Less = 2;
inline constexpr u32 Equal = 3;
inline constexpr u32 LessEqual = 4;
inline constexpr u32 Greater = 5;
inline constexpr u32 NotEqual = 6;
inline constexpr u32 GreaterEqual = 7;
inline constexpr u32 Always = 8;
} // namespace Compare

namespace Cull {
inline constexpr u32 None = 1;
inline constexpr u32 Clockwise = 2;
inline constexpr u32 CounterClockwise = 3;
} // namespace Cull

namespace MaterialSource {
inline constexpr u32 Material = 0;
inline constexpr u32 VertexColor = 1;
} // namespace MaterialSource

namespace TextureAddress {
inline constexpr u32 Wrap = 1;
inline constexpr u32 Mirror = 2;
inline constexpr u32 Clamp = 3;
inline constexpr u32 Border = 4;
} // namespace TextureAddress

namespace TextureFilter {
inline constexpr u32 None = 0;
inline constexpr u32 Point = 1;
inline constexpr u32 Linear = 2;
inline constexpr u32 Anisotropic = 3;
} // namespace TextureFilter

namespace ColorWrite {
inline constexpr u32 Red = 1;
inline constexpr u32 Green = 2;
inline constexpr u32 Blue = 4;
inline constexpr u32 Alpha = 8;
} // namespace ColorWrite

// Bits of the texture filter capabilities.
namespace FilterCaps {
inline constexpr u32 MinAnisotropic = 0x00000400u;
inline constexpr u32 MagAnisotropic = 0x04000000u;
} // namespace FilterCaps

// The four-character codes of the vendors' alpha-to-coverage switches.
constexpr u32 fourCC(char a, char b, char c, char d)
{
    return static_cast<u32>(static_cast<u8>(a)) | (static_cast<u32>(static_cast<u8>(b)) << 8) |
           (static_cast<u32>(static_cast<u8>(c)) << 16) | (static_cast<u32>(static_cast<u8>(d)) << 24);
}

inline constexpr u32 kNvidiaCoverageOn = fourCC('A', 'T', 'O', 'C');
inline constexpr u32 kNvidiaCoverageOff = 0;
inline constexpr u32 kAtiCoverageOn = fourCC('A', '2', 'M', '1');
inline constexpr u32 kAtiCoverageOff = fourCC('A', '2', 'M', '0');

// PCI vendor ids the driver treats specially.
namespace VendorId {
inline constexpr u16 Ati = 0x1002;
inline constexpr u16 Matrox = 0x102B;
inline constexpr u16 Nvidia = 0x10DE;
inline constexpr u16 ThreeDfx = 0x121A;
inline constexpr u16 S3 = 0x5333;
inline constexpr u16 Intel = 0x8086;
} // namespace VendorId

// What a device call answered, as far as the driver tells results apart.
enum class DeviceResult
{
    Ok,
    DeviceLost,
    DeviceNotReset,
    InvalidCall,
    DeviceRemoved,
    OutOfVideoMemory,
    DriverInternalError,
    Other,
};

} // namespace qe::d3d9
