#include "engine/core/math/Color.h"

namespace qe {

namespace {

// 1 / 255 rounded to float; the exact constant matters for the rounding of
// modulate and of the float conversion.
constexpr f32 kInv255 = 0.003921568859368563f;

// Truncates toward zero and keeps the low 8 bits of the integer, without the
// undefined behaviour of converting an out-of-range float straight to an
// integer. Every double of magnitude >= 2^63 is a multiple of 2^11, so its
// low 8 bits are 0; NaN also gives 0.
u32 truncToLow8(f64 v)
{
    constexpr f64 kLimit = 9223372036854775808.0; // 2^63
    if (!(v > -kLimit && v < kLimit))
    {
        return 0;
    }
    return static_cast<u32>(static_cast<u64>(static_cast<s64>(v)) & 0xffu);
}

u32 lerpChannel(u32 self, u32 other, f32 t)
{
    const f32 mixed = static_cast<f32>(self) * t + static_cast<f32>(other) * (1.0f - t);
    return truncToLow8(mixed);
}

u32 modulateChannel(u32 self, u32 other)
{
    const f64 product = static_cast<f64>(self) * static_cast<f64>(other) * static_cast<f64>(kInv255);
    return truncToLow8(product);
}

} // namespace

color color::interpolate(const color& other, f32 t) const
{
    return color(lerpChannel(getAlpha(), other.getAlpha(), t),
                 lerpChannel(getRed(), other.getRed(), t),
                 lerpChannel(getGreen(), other.getGreen(), t),
                 lerpChannel(getBlue(), other.getBlue(), t));
}

color color::modulate(const color& other) const
{
    return color(modulateChannel(getAlpha(), other.getAlpha()),
                 modulateChannel(getRed(), other.getRed()),
                 modulateChannel(getGreen(), other.getGreen()),
                 modulateChannel(getBlue(), other.getBlue()));
}

colorf::colorf(const color& c)
    : r(static_cast<f32>(c.getRed()) * kInv255),
      g(static_cast<f32>(c.getGreen()) * kInv255),
      b(static_cast<f32>(c.getBlue()) * kInv255),
      a(static_cast<f32>(c.getAlpha()) * kInv255)
{
}

color colorf::toColor() const
{
    // The product is rounded to float first, as the rest of the engine expects.
    return color(truncToLow8(a * 255.0f), truncToLow8(r * 255.0f),
                 truncToLow8(g * 255.0f), truncToLow8(b * 255.0f));
}

} // namespace qe
