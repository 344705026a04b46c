#pragma once

// The five pixel layouts of software images and textures. 16-bit formats are
// little-endian words; R8G8B8 is three bytes red, green, blue in memory order;
// A8R8G8B8 is the little-endian word 0xAARRGGBB, the layout of `color`.

#include "engine/core/base/Types.h"

namespace qe {

enum class ColorFormat : u32
{
    A1R5G5B5 = 0,
    A4R4G4B4 = 1,
    R5G6B5 = 2,
    R8G8B8 = 3,
    A8R8G8B8 = 4,
};

// 16, 24 or 32; 0 for a value outside the enumeration.
constexpr u32 bitsPerPixel(ColorFormat format)
{
    switch (format) {
    case ColorFormat::A1R5G5B5:
    case ColorFormat::A4R4G4B4:
    case ColorFormat::R5G6B5:
        return 16;
    case ColorFormat::R8G8B8:
        return 24;
    case ColorFormat::A8R8G8B8:
        return 32;
    }
    return 0;
}

constexpr u32 bytesPerPixel(ColorFormat format)
{
    return bitsPerPixel(format) / 8;
}

// Where each channel lies in a pixel of the format; all zero for an unknown format.
struct ColorMasks
{
    u32 red;
    u32 green;
    u32 blue;
    u32 alpha;
};

constexpr ColorMasks colorMasks(ColorFormat format)
{
    switch (format) {
    case ColorFormat::A1R5G5B5:
        return {0x7C00, 0x03E0, 0x001F, 0x8000};
    case ColorFormat::A4R4G4B4:
        return {0x0F00, 0x00F0, 0x000F, 0xF000};
    case ColorFormat::R5G6B5:
        return {0xF800, 0x07E0, 0x001F, 0};
    case ColorFormat::R8G8B8:
        return {0xFF0000, 0xFF00, 0xFF, 0};
    case ColorFormat::A8R8G8B8:
        return {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    }
    return {0, 0, 0, 0};
}

} // namespace qe
