/*
 * Checks the pixel format conversions: the row converter convertPixels over two-pixel rows, the
 * format pairs it refuses, and the single-pixel helpers and bit counts. Each table row gives
 * source bytes in memory order and the exact bytes expected. A guard byte after the target catches
 * writes past the row, and canConvertPixels must agree with the refused pairs.
 */
#include "engine/video/image/ColorConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace qe {
namespace {

using Bytes = std::vector<u8>;

// One conversion case: a two-pixel source row in format from and the exact target bytes in format
// to, with name labelling failures through SCOPED_TRACE.
struct RowCase
{
    const char* name;
    ColorFormat from;
    Bytes source; // two pixels
    ColorFormat to;
    Bytes expected;
};

// Two pixels per row, so that each conversion also steps through the row.
const RowCase kRowCases[] = {
    {"argb to a1 alpha threshold",
     ColorFormat::A8R8G8B8,
     {0xFF, 0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xFF, 0x7F},
     ColorFormat::A1R5G5B5,
     {0xFF, 0xFF, 0xFF, 0x7F}},
    {"argb to a4",
     ColorFormat::A8R8G8B8,
     {0x10, 0x20, 0x30, 0x40, 0xFF, 0xEF, 0x0F, 0x00},
     ColorFormat::A4R4G4B4,
     {0x21, 0x43, 0xEF, 0x00}},
    {"argb to r5g6b5",
     ColorFormat::A8R8G8B8,
     {0xFF, 0x04, 0x08, 0x00, 0x07, 0x03, 0x07, 0xFF},
     ColorFormat::R5G6B5,
     {0x3F, 0x08, 0x00, 0x00}},
    {"argb to rgb drops alpha",
     ColorFormat::A8R8G8B8,
     {0x03, 0x02, 0x01, 0x00, 0x30, 0x20, 0x10, 0xFF},
     ColorFormat::R8G8B8,
     {0x01, 0x02, 0x03, 0x10, 0x20, 0x30}},
    {"argb copy", ColorFormat::A8R8G8B8, {1, 2, 3, 4, 5, 6, 7, 8}, ColorFormat::A8R8G8B8, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"a1 to argb repeats bits",
     ColorFormat::A1R5G5B5,
     {0xFF, 0xFF, 0xFF, 0x7F},
     ColorFormat::A8R8G8B8,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
    {"a1 to argb mid value",
     ColorFormat::A1R5G5B5,
     {0x10, 0xC2, 0x00, 0x00},
     ColorFormat::A8R8G8B8,
     {0x84, 0x84, 0x84, 0xFF, 0x00, 0x00, 0x00, 0x00}},
    // The row converter's A1R5G5B5 to R8G8B8 leaves the low three bits zero.
    {"a1 to rgb without repeat",
     ColorFormat::A1R5G5B5,
     {0xFF, 0x7F, 0x10, 0x42},
     ColorFormat::R8G8B8,
     {0xF8, 0xF8, 0xF8, 0x80, 0x80, 0x80}},
    {"a1 to r5g6b5 green gains a zero bit",
     ColorFormat::A1R5G5B5,
     {0xFF, 0x7F, 0xE0, 0x83},
     ColorFormat::R5G6B5,
     {0xDF, 0xFF, 0xC0, 0x07}},
    {"a1 copy", ColorFormat::A1R5G5B5, {1, 2, 3, 4}, ColorFormat::A1R5G5B5, {1, 2, 3, 4}},
    {"a4 copy", ColorFormat::A4R4G4B4, {1, 2, 3, 4}, ColorFormat::A4R4G4B4, {1, 2, 3, 4}},
    {"r5g6b5 to argb leaves low bits zero",
     ColorFormat::R5G6B5,
     {0xFF, 0xFF, 0x00, 0x00},
     ColorFormat::A8R8G8B8,
     {0xF8, 0xFC, 0xF8, 0xFF, 0x00, 0x00, 0x00, 0xFF}},
    {"r5g6b5 to a1 loses green low bit",
     ColorFormat::R5G6B5,
     {0xE0, 0x07, 0x20, 0x00},
     ColorFormat::A1R5G5B5,
     {0xE0, 0x83, 0x00, 0x80}},
    {"r5g6b5 to rgb",
     ColorFormat::R5G6B5,
     {0xFF, 0xFF, 0x41, 0x08},
     ColorFormat::R8G8B8,
     {0xF8, 0xFC, 0xF8, 0x08, 0x08, 0x08}},
    {"rgb to a1 is opaque",
     ColorFormat::R8G8B8,
     {0xFF, 0x00, 0x08, 0x07, 0x07, 0x07},
     ColorFormat::A1R5G5B5,
     {0x01, 0xFC, 0x00, 0x80}},
    {"rgb to r5g6b5",
     ColorFormat::R8G8B8,
     {0xFF, 0xFF, 0xFF, 0x08, 0x04, 0x08},
     ColorFormat::R5G6B5,
     {0xFF, 0xFF, 0x21, 0x08}},
    {"rgb to argb is opaque",
     ColorFormat::R8G8B8,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
     ColorFormat::A8R8G8B8,
     {0x03, 0x02, 0x01, 0xFF, 0x06, 0x05, 0x04, 0xFF}},
};

// Bytes are read lowest first, so the "argb to a4" source 10 20 30 40 is the word 0x40302010; each
// channel's top nibble gives 0x4321, stored as 21 43. In "a1 to argb mid value", 0xC210 holds 16
// in each 5-bit channel and expands to 0x84 by repeating its top bits into the low three.
TEST(ColorConversion, RowConverterTable)
{
    for (const RowCase& row : kRowCases) {
        SCOPED_TRACE(row.name);
        // The target is one byte longer than expected and filled with 0xAB, so a converter that
        // writes a third pixel or pads the row changes that last byte.
        Bytes target(row.expected.size() + 1, 0xAB);
        // The count is 2 for every row, matching the two pixels each source holds.
        convertPixels(row.source.data(), row.from, 2, target.data(), row.to);
        EXPECT_EQ(Bytes(target.begin(), target.end() - 1), row.expected);
        EXPECT_EQ(target.back(), 0xAB) << "wrote past the row";
    }
}

// Each pair must leave all eight target bytes at 0xAB and make canConvertPixels return false; the
// value 7 is cast into ColorFormat to check a format value outside the handled ones.
TEST(ColorConversion, PairsOutsideTheRowConverterWriteNothing)
{
    const struct
    {
        ColorFormat from;
        ColorFormat to;
    } pairs[] = {
        {ColorFormat::A4R4G4B4, ColorFormat::A8R8G8B8}, {ColorFormat::A4R4G4B4, ColorFormat::R8G8B8},
        {ColorFormat::A1R5G5B5, ColorFormat::A4R4G4B4}, {ColorFormat::R5G6B5, ColorFormat::A4R4G4B4},
        {ColorFormat::R8G8B8, ColorFormat::A4R4G4B4},   {static_cast<ColorFormat>(7), ColorFormat::A8R8G8B8},
    };
    for (const auto& pair : pairs) {
        // Encodes the pair as from * 10 + to, so a failure names both formats in one number.
        SCOPED_TRACE(static_cast<int>(pair.from) * 10 + static_cast<int>(pair.to));
        const Bytes source(8, 0x55);
        Bytes target(8, 0xAB);
        convertPixels(source.data(), pair.from, 2, target.data(), pair.to);
        EXPECT_EQ(target, Bytes(8, 0xAB));
        EXPECT_FALSE(canConvertPixels(pair.from, pair.to));
    }
}

TEST(ColorConversion, SinglePixelValues)
{
    // Alpha 0x80 sets the A1 bit and 0x7F clears it, the same threshold the row table checks.
    EXPECT_EQ(argbToA1R5G5B5(0x80FFFFFF), 0xFFFF);
    EXPECT_EQ(argbToA1R5G5B5(0x7FFFFFFF), 0x7FFF);
    EXPECT_EQ(a1r5g5b5ToArgb(0xFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(a1r5g5b5ToArgb(0x7FFF), 0x00FFFFFFu);
    // These helpers shift channels up without filling the low bits, so 0xFFFF gives channels of
    // 0xF0 and 0xF8 rather than 0xFF.
    EXPECT_EQ(a4r4g4b4ToArgb(0xFFFF), 0xF0F0F0F0u);
    EXPECT_EQ(r5g6b5ToArgb(0xFFFF), 0xFFF8FCF8u);
    EXPECT_EQ(bitsPerPixel(ColorFormat::R8G8B8), 24u);
    // A format value with no bit count gives zero.
    EXPECT_EQ(bitsPerPixel(static_cast<ColorFormat>(5)), 0u);
}

} // namespace
} // namespace qe
