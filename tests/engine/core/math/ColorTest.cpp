/*
 * Tests the packed 32-bit colour, whose bytes are alpha, red, green and blue from high to low, and
 * its float counterpart colorf. The tests cover packing and the single-channel setters,
 * interpolation and modulation, and conversion in both directions. Table rows give packed values
 * in hex. Out-of-range results are truncated toward zero and keep only their low 8 bits, even for
 * floats far outside any integer range and for NaN.
 */
#include "engine/core/math/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace qe {
namespace {

TEST(Color, PacksChannelsAsArgb)
{
    struct Case
    {
        u32 a, r, g, b;
        u32 expected;
    };
    // In the last row 0x1ff, 0x100, 0x2ab and 0xfff01 keep ff, 00, ab and 01, giving 0xff00ab01.
    const Case cases[] = {
        {0xff, 0xff, 0xff, 0xff, 0xffffffffu},
        {0x12, 0x34, 0x56, 0x78, 0x12345678u},
        {0, 0, 0, 0, 0u},
        // Only the low 8 bits of each channel count.
        {0x1ff, 0x100, 0x2ab, 0xfff01, 0xff00ab01u},
    };
    for (const Case& c : cases)
    {
        const color col(c.a, c.r, c.g, c.b);
        EXPECT_EQ(col.value, c.expected);
    }

    const color col(0x12345678u);
    EXPECT_EQ(col.getAlpha(), 0x12u);
    EXPECT_EQ(col.getRed(), 0x34u);
    EXPECT_EQ(col.getGreen(), 0x56u);
    EXPECT_EQ(col.getBlue(), 0x78u);
    EXPECT_EQ(color().value, 0u);
}

TEST(Color, SettersTouchOnlyTheirChannel)
{
    color c(0x12345678u);
    c.setAlpha(0xab);
    EXPECT_EQ(c.value, 0xab345678u);
    // 0x1cd keeps only its low byte, 0xcd.
    c.setRed(0x1cd);
    EXPECT_EQ(c.value, 0xabcd5678u);
    c.setGreen(0);
    EXPECT_EQ(c.value, 0xabcd0078u);
    c.setBlue(0xff);
    EXPECT_EQ(c.value, 0xabcd00ffu);
}

TEST(Color, InterpolateTruncatesPerChannel)
{
    struct Case
    {
        u32 self, other;
        f32 t;
        u32 expected;
    };
    // Each channel is weighted by t for self and 1 - t for other, so t = 1 gives self and t = 0
    // gives other. For white and black at 0.5, 127.5 truncates to 0x7f.
    const Case cases[] = {
        {0xffffffffu, 0x00000000u, 0.5f, 0x7f7f7f7fu},
        {0xffffffffu, 0x00000000u, 1.0f, 0xffffffffu},
        {0xffffffffu, 0x00000000u, 0.0f, 0x00000000u},
        {0x12345678u, 0x9abcdef0u, 1.0f, 0x12345678u},
        {0x12345678u, 0x9abcdef0u, 0.0f, 0x9abcdef0u},
        // 255 * 0.25 = 63.75 -> 63; 100 * 0.25 + 200 * 0.75 = 175.
        {0xff640000u, 0x00c80000u, 0.25f, 0x3faf0000u},
        // Outside 0..1 nothing is clamped: 510 and -255 keep their low 8 bits.
        {0xffffffffu, 0x00000000u, 2.0f, 0xfefefefeu},
        {0xffffffffu, 0x00000000u, -1.0f, 0x01010101u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(color(c.self).interpolate(color(c.other), c.t).value, c.expected)
            << std::hex << c.self << " " << c.other << " t " << c.t;
    }

    // A huge t must not be undefined behaviour; its low bits are 0.
    EXPECT_EQ(color(0xffffffffu).interpolate(color(0u), 1e30f).value, 0u);
}

TEST(Color, ModulateWithWhiteKeepsEveryChannelValue)
{
    const color white(0xffffffffu);
    // Every channel value 0..255 comes back unchanged when modulated with white in either order.
    for (u32 v = 0; v < 256; ++v)
    {
        const color c(v, 255 - v, v / 2, (v * 7) & 0xff);
        EXPECT_EQ(c.modulate(white).value, c.value) << v;
        EXPECT_EQ(white.modulate(c).value, c.value) << v;
    }
}

TEST(Color, ModulateMultipliesChannels)
{
    struct Case
    {
        u32 self, other, expected;
    };
    // Each channel is self * other / 255, truncated.
    const Case cases[] = {
        {0x12345678u, 0x00000000u, 0x00000000u},
        // 128 * 128 / 255 = 64.25 -> 64; 255 * 128 / 255 = 128; 1 * 254 / 255 -> 0.
        {0x80ff0180u, 0x8080fe80u, 0x40800040u},
        {0xff00ff00u, 0x00ff00ffu, 0x00000000u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(color(c.self).modulate(color(c.other)).value, c.expected) << std::hex << c.self << " " << c.other;
    }
}

TEST(Colorf, FromPackedColour)
{
    // k is a float close to 1/255. Each float channel is its byte times k, and 255 * k equals
    // exactly 1.0f.
    const f32 k = 0.003921568859368563f;
    const colorf f(color(0xff804001u));
    EXPECT_EQ(f.a, 255.0f * k);
    EXPECT_EQ(f.a, 1.0f);
    EXPECT_EQ(f.r, 128.0f * k);
    EXPECT_EQ(f.g, 64.0f * k);
    EXPECT_EQ(f.b, k);

    const colorf zero(color(0u));
    EXPECT_EQ(zero, colorf(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(Colorf, ToColorTruncatesAndKeepsLowBits)
{
    struct Case
    {
        colorf in;
        u32 expected;
    };
    // Channels are listed r, g, b, a and multiplied by 255 before truncation, so 0.5 gives 127
    // (0x7f) and 0.25 gives 63 (0x3f).
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xffffffffu},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{0.5f, 0.25f, 0.0f, 1.0f}, 0xff7f3f00u},
        // 1.5 * 255 = 382.5 -> 382, whose low 8 bits are 126.
        {{1.5f, 0.0f, 0.0f, 1.0f}, 0xff7e0000u},
        {{0.0f, 0.0f, 1.5f, 0.0f}, 0x0000007eu},
        // -0.5 * 255 = -127.5 -> -127, low 8 bits 0x81.
        {{-0.5f, 0.0f, 0.0f, 0.0f}, 0x00810000u},
        // Far outside any integer range: no undefined conversion, low bits 0.
        {{1e30f, -1e30f, 0.0f, 1.0f}, 0xff000000u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.in.toColor().value, c.expected)
            << c.in.r << "," << c.in.g << "," << c.in.b << "," << c.in.a;
    }
    // A NaN red channel becomes 0, while alpha 1.0 still gives 0xff.
    EXPECT_EQ(colorf(std::numeric_limits<f32>::quiet_NaN(), 0.0f, 0.0f, 1.0f).toColor().value, 0xff000000u);
}

TEST(Colorf, RoundTripThroughFloatIsLossless)
{
    // Each byte, scaled down by k and back up by 255, must truncate to the same byte.
    for (u32 v = 0; v < 256; ++v)
    {
        const color c(v, v ^ 0x5a, 255 - v, v);
        EXPECT_EQ(colorf(c).toColor().value, c.value) << v;
    }
}

} // namespace
} // namespace qe
