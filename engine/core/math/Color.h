#pragma once

// Packed A8R8G8B8 colour and its four-float counterpart.

#include "engine/core/base/Types.h"

namespace qe {

struct color
{
    u32 value; // 0xAARRGGBB

    constexpr color() : value(0) {}
    constexpr explicit color(u32 packed) : value(packed) {}

    // Each channel contributes its low 8 bits.
    constexpr color(u32 a, u32 r, u32 g, u32 b)
        : value(((a & 0xffu) << 24) | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu))
    {
    }

    constexpr u32 getAlpha() const { return value >> 24; }
    constexpr u32 getRed() const { return (value >> 16) & 0xffu; }
    constexpr u32 getGreen() const { return (value >> 8) & 0xffu; }
    constexpr u32 getBlue() const { return value & 0xffu; }

    constexpr void setAlpha(u32 a) { value = (value & 0x00ffffffu) | ((a & 0xffu) << 24); }
    constexpr void setRed(u32 r) { value = (value & 0xff00ffffu) | ((r & 0xffu) << 16); }
    constexpr void setGreen(u32 g) { value = (value & 0xffff00ffu) | ((g & 0xffu) << 8); }
    constexpr void setBlue(u32 b) { value = (value & 0xffffff00u) | (b & 0xffu); }

    constexpr bool operator==(const color& other) const { return value == other.value; }

    // Blends each channel in float, this colour weighted by t and the other by
    // 1 - t, then truncates.
    color interpolate(const color& other, f32 t) const;

    // Per channel this * other / 255 (truncated); white leaves a colour unchanged.
    color modulate(const color& other) const;
};

struct colorf
{
    f32 r;
    f32 g;
    f32 b;
    f32 a;

    constexpr colorf() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr colorf(f32 r_, f32 g_, f32 b_, f32 a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Each channel divided by 255.
    explicit colorf(const color& c);

    // Scales by 255 and truncates without clamping: a component outside 0..1
    // wraps to its low 8 bits.
    color toColor() const;

    // Exact comparison of all four components.
    constexpr bool operator==(const colorf& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

} // namespace qe
