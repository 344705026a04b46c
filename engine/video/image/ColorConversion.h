#pragma once

// Exact pixel conversions between the colour formats. Some pairs deliberately
// convert differently depending on the path: A1R5G5B5 repeats its five bits
// into the low bits when widened to A8R8G8B8 (and when the blitter widens it
// to R8G8B8), while the row converter's A1R5G5B5 to R8G8B8 and every widening
// of R5G6B5 and A4R4G4B4 leave the low bits zero. Images written and read back
// by the engine rely on these exact values.

#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/video/image/ColorFormat.h"

#include <cstring>

namespace qe {

// Unaligned little-endian pixel access.
inline u16 loadPixel16(const u8* pixel)
{
    u16 value;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}

inline void storePixel16(u8* pixel, u16 value)
{
    std::memcpy(pixel, &value, sizeof value);
}

inline u32 loadPixel32(const u8* pixel)
{
    u32 value;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}

inline void storePixel32(u8* pixel, u32 value)
{
    std::memcpy(pixel, &value, sizeof value);
}

// From A8R8G8B8: each channel keeps its high bits.
constexpr u16 argbToA1R5G5B5(u32 argb)
{
    return static_cast<u16>(((argb >> 31) << 15) | (((argb >> 19) & 0x1F) << 10) | (((argb >> 11) & 0x1F) << 5) |
                            ((argb >> 3) & 0x1F));
}

constexpr u16 argbToA4R4G4B4(u32 argb)
{
    return static_cast<u16>(((argb >> 28) << 12) | (((argb >> 20) & 0xF) << 8) | (((argb >> 12) & 0xF) << 4) |
                            ((argb >> 4) & 0xF));
}

constexpr u16 argbToR5G6B5(u32 argb)
{
    return static_cast<u16>((((argb >> 19) & 0x1F) << 11) | (((argb >> 10) & 0x3F) << 5) | ((argb >> 3) & 0x1F));
}

// Five bits widened to eight by repeating their top bits: 0x1F gives 0xFF.
constexpr u32 widen5(u32 x)
{
    return (x << 3) | (x >> 2);
}

// To A8R8G8B8. Alpha is 255 when the alpha bit is set, else 0; the channels are widened with widen5.
constexpr u32 a1r5g5b5ToArgb(u16 pixel)
{
    return ((pixel & 0x8000) ? 0xFF000000u : 0u) | (widen5((pixel >> 10) & 0x1F) << 16) |
           (widen5((pixel >> 5) & 0x1F) << 8) | widen5(pixel & 0x1F);
}

// To A8R8G8B8 with the low nibble of every channel zero: 0xFFFF gives 0xF0F0F0F0.
constexpr u32 a4r4g4b4ToArgb(u16 pixel)
{
    return (static_cast<u32>((pixel >> 12) & 0xF) << 28) | (static_cast<u32>((pixel >> 8) & 0xF) << 20) |
           (static_cast<u32>((pixel >> 4) & 0xF) << 12) | (static_cast<u32>(pixel & 0xF) << 4);
}

// To opaque A8R8G8B8 with the low bits zero: 0xFFFF gives 0xFFF8FCF8.
constexpr u32 r5g6b5ToArgb(u16 pixel)
{
    return 0xFF000000u | (static_cast<u32>((pixel >> 11) & 0x1F) << 19) |
           (static_cast<u32>((pixel >> 5) & 0x3F) << 10) | (static_cast<u32>(pixel & 0x1F) << 3);
}

// Opaque; green loses its lowest bit.
constexpr u16 r5g6b5ToA1R5G5B5(u16 pixel)
{
    return static_cast<u16>(0x8000 | (((pixel >> 11) & 0x1F) << 10) | (((pixel >> 6) & 0x1F) << 5) | (pixel & 0x1F));
}

// Alpha dropped; green gains a zero lowest bit.
constexpr u16 a1r5g5b5ToR5G6B5(u16 pixel)
{
    return static_cast<u16>((((pixel >> 10) & 0x1F) << 11) | ((((pixel >> 5) & 0x1F) << 1) << 5) | (pixel & 0x1F));
}

// Three bytes red, green, blue to an opaque A1R5G5B5 or to R5G6B5.
inline u16 rgbToA1R5G5B5(const u8* rgb)
{
    return static_cast<u16>(0x8000 | ((rgb[0] >> 3) << 10) | ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
}

inline u16 rgbToR5G6B5(const u8* rgb)
{
    return static_cast<u16>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
}

// The colour stored into one pixel of format, as setPixel and fill store it.
// R8G8B8 gets the red, green and blue bytes; an unknown format is left alone.
void storeColor(color value, ColorFormat format, u8* pixel);

// One pixel of format as A8R8G8B8; R8G8B8 reads as opaque, an unknown format as 0.
color loadColor(const u8* pixel, ColorFormat format);

// Converts count pixels of one row. A pair of formats that the row converter
// does not cover writes nothing (A4R4G4B4 converts only to itself).
void convertPixels(const void* source, ColorFormat sourceFormat, s32 count, void* target, ColorFormat targetFormat);

// True when convertPixels covers the pair.
bool canConvertPixels(ColorFormat sourceFormat, ColorFormat targetFormat);

} // namespace qe
