/*
 * Covers the texture helpers: size choice under device caps, the mapping between engine colour
 * formats and device formats, creation with one fallback format, and mipmap generation.
 * RefusingMaker and MemoryLevels fake the device side. MemoryLevels holds a whole mip chain in
 * memory, prefilled with 0xEE bytes, and counts locks so balanced lock and unlock can be checked.
 * buildMipLevels fills each lower level from the one above by averaging 2x2 blocks, and the pixel
 * helpers read and write raw pixels at a level's pitch in native byte order.
 */
#include "engine/d3d/common/D3D9TextureRules.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qe::d3d9 {
namespace {

using test::LogCapture;

TEST(D3D9TextureRules, TextureSizesFollowTheDeviceCaps)
{
    const struct
    {
        size2du wanted;
        TextureSizeCaps caps;
        size2du expected;
    } rows[] = {
        {{100, 50}, {false, false, 0}, {128, 128}},    {{100, 50}, {false, true, 0}, {128, 64}},
        {{100, 50}, {true, true, 0}, {100, 50}},       {{100, 50}, {true, false, 0}, {100, 100}},
        {{1, 1}, {false, false, 0}, {1, 1}},           {{64, 64}, {false, false, 0}, {64, 64}},
        {{3000, 20}, {false, true, 2048}, {2048, 32}}, {{300, 20}, {true, false, 256}, {256, 256}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.wanted.width << "x" << row.wanted.height << " npot "
                                        << row.caps.nonPowerOfTwo << " nonsquare " << row.caps.nonSquare);
        // Without power-of-two support each side rounds up, 100x50 giving 128x64, and without
        // non-square support both sides take the larger, giving 128x128 or 100x100. A nonzero
        // limit caps the result, so 3000 ends at 2048 while 20 rounds to 32; a limit of 0 caps
        // nothing.
        EXPECT_EQ(chooseTextureSize(row.wanted, row.caps), row.expected);
    }
}

TEST(D3D9TextureRules, FormatsOfImagesAndRenderTargets)
{
    EXPECT_EQ(textureFormatOf(ColorFormat::A1R5G5B5), Format::A1R5G5B5);
    EXPECT_EQ(textureFormatOf(ColorFormat::A4R4G4B4), Format::A4R4G4B4);
    EXPECT_EQ(textureFormatOf(ColorFormat::R5G6B5), Format::R5G6B5);
    EXPECT_EQ(textureFormatOf(ColorFormat::R8G8B8), Format::R8G8B8);
    EXPECT_EQ(textureFormatOf(ColorFormat::A8R8G8B8), Format::A8R8G8B8);

    const struct
    {
        u32 code;
        Format expected;
    } targets[] = {
        {0, Format::A1R5G5B5},
        {1, Format::Unknown}, // no render-target format for A4R4G4B4
        {2, Format::R5G6B5},
        {4, Format::A8R8G8B8},
        {RenderTargetCode::R16F, Format::R16F},
        {RenderTargetCode::A32B32G32R32F, Format::A32B32G32R32F},
        {RenderTargetCode::BackBuffer, Format::X8R8G8B8},
        {11, Format::Unknown},
    };
    for (const auto& row : targets) {
        SCOPED_TRACE(row.code);
        // Code 1 has no render-target format, BackBuffer yields whatever back-buffer format is
        // passed in, and code 11 gives Unknown.
        EXPECT_EQ(renderTargetFormatOf(row.code, Format::X8R8G8B8), row.expected);
    }
    EXPECT_EQ(bytesPerPixelOf(Format::R8G8B8), 3u);
    EXPECT_EQ(bytesPerPixelOf(Format::X8R8G8B8), 4u);
    EXPECT_EQ(bytesPerPixelOf(Format::X1R5G5B5), 2u);
    // R16F reports 0 bytes per pixel.
    EXPECT_EQ(bytesPerPixelOf(Format::R16F), 0u);
}

// A device that refuses the formats it is told to.
class RefusingMaker : public TextureMaker
{
public:
    bool makeTexture(Format format) override
    {
        // Every attempt is recorded before the refusal check, so tried shows the full fallback
        // sequence.
        tried.push_back(format);
        for (Format refusedFormat : refused)
            if (refusedFormat == format)
                return false;
        return true;
    }
    std::vector<Format> refused;
    std::vector<Format> tried;
};

TEST(D3D9TextureRules, ARefusedFormatFallsBackToItsSixteenBitCousinOnce)
{
    const struct
    {
        Format asked;
        std::vector<Format> refused;
        Format made;
        std::vector<Format> tried;
    } rows[] = {
        {Format::A8R8G8B8, {}, Format::A8R8G8B8, {Format::A8R8G8B8}},
        {Format::A8R8G8B8, {Format::A8R8G8B8}, Format::A1R5G5B5, {Format::A8R8G8B8, Format::A1R5G5B5}},
        {Format::R8G8B8, {Format::R8G8B8}, Format::R5G6B5, {Format::R8G8B8, Format::R5G6B5}},
        {Format::R8G8B8, {Format::R8G8B8, Format::R5G6B5}, Format::Unknown, {Format::R8G8B8, Format::R5G6B5}},
        {Format::A4R4G4B4, {Format::A4R4G4B4}, Format::Unknown, {Format::A4R4G4B4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<u32>(row.asked));
        RefusingMaker maker;
        maker.refused = row.refused;
        // A8R8G8B8 falls back to A1R5G5B5 and R8G8B8 to R5G6B5; if the fallback is refused too the
        // result is Unknown with no third try, and A4R4G4B4 has no fallback at all.
        EXPECT_EQ(makeTextureWithFallback(maker, row.asked), row.made);
        EXPECT_EQ(maker.tried, row.tried);
    }
}

// The levels of a full mip-map chain in memory.
class MemoryLevels : public MipLevels
{
public:
    MemoryLevels(u32 width, u32 height, Format format, u32 bytesPerPixel)
    {
        // Halves each side, holding a side at 1 once it is reached, until 1x1 is stored; 256x4
        // gives nine levels.
        for (;;) {
            Level level;
            level.surface.width = width;
            level.surface.height = height;
            level.surface.pitch = width * bytesPerPixel;
            level.surface.format = format;
            // The 0xEE fill marks pixels no filter has written.
            level.pixels.assign(static_cast<std::size_t>(level.surface.pitch) * height, 0xEE);
            levels.push_back(level);
            if (width == 1 && height == 1)
                break;
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }

    // A level exists exactly when the chain holds it, so a 1x1 texture has no level 1.
    bool getLevel(u32 level) override { return level < levels.size(); }
    bool lockLevel(u32 level, MipSurface& surface) override
    {
        // refuseLock makes one level fail to lock; the default ~0u matches none.
        if (level == refuseLock)
            return false;
        if (onLock)
            onLock(level);
        surface = levels[level].surface;
        surface.pixels = levels[level].pixels.data();
        // locked rises on each lock and falls on each unlock, so 0 after a build means every lock
        // was undone.
        ++locked;
        return true;
    }
    bool unlockLevel(u32) override
    {
        --locked;
        return true;
    }
    void releaseLevel(u32) override {}

    struct Level
    {
        MipSurface surface;
        std::vector<u8> pixels;
    };
    std::vector<Level> levels;
    u32 refuseLock = ~0u;
    std::function<void(u32)> onLock;
    s32 locked = 0;
};

u32 pixel32(const MemoryLevels& levels, u32 level, u32 x, u32 y)
{
    const MemoryLevels::Level& l = levels.levels[level];
    u32 value;
    // Reads the pixel at row times pitch plus 4 bytes per column, in native byte order as
    // buildMipLevels wrote it.
    std::memcpy(&value, l.pixels.data() + y * l.surface.pitch + x * 4, 4);
    return value;
}

u16 pixel16(const MemoryLevels& levels, u32 level, u32 x, u32 y)
{
    const MemoryLevels::Level& l = levels.levels[level];
    u16 value;
    std::memcpy(&value, l.pixels.data() + y * l.surface.pitch + x * 2, 2);
    return value;
}

void setPixel16(MemoryLevels& levels, u32 x, u32 y, u16 value)
{
    // Writes only to level 0, the source of the build.
    std::memcpy(levels.levels[0].pixels.data() + y * levels.levels[0].surface.pitch + x * 2, &value, 2);
}

TEST(D3D9TextureRules, TheThirtyTwoBitFilterAveragesEveryChannelAndTruncates)
{
    MemoryLevels levels(2, 2, Format::A8R8G8B8, 4);
    const u32 upper[4] = {0xFF000000u, 0x00FF0000u, 0x8000FF01u, 0x010000FFu};
    std::memcpy(levels.levels[0].pixels.data(), upper, sizeof upper);
    LogCapture log;
    EXPECT_TRUE(buildMipLevels(levels, ColorFormat::A8R8G8B8));
    EXPECT_EQ(log.text(), "");
    // (255 + 0 + 128 + 1) / 4 = 96, 255 / 4 = 63, 255 / 4 = 63, (1 + 255) / 4 = 64
    EXPECT_EQ(pixel32(levels, 1, 0, 0), 0x603F3F40u);
    EXPECT_EQ(levels.locked, 0);
}

TEST(D3D9TextureRules, TheSixteenBitFilterWidensAndPacksByTheTexturesFormat)
{
    const struct
    {
        const char* name;
        Format format;
        ColorFormat textureFormat;
        u16 upper[4];
        u16 expected;
    } rows[] = {
        // R5G6B5: pure red, green, blue and white average to grey-ish.
        {"565", Format::R5G6B5, ColorFormat::R5G6B5, {0xF800, 0x07E0, 0x001F, 0xFFFF}, 0x7BEF},
        // A1R5G5B5: three opaque whites and a transparent black: alpha (3 x 255) / 4 = 191 keeps the top bit.
        {"1555 three opaque", Format::A1R5G5B5, ColorFormat::A1R5G5B5, {0xFFFF, 0xFFFF, 0xFFFF, 0x0000}, 0xDEF7},
        // Two opaque of four: alpha 127 loses it.
        {"1555 half", Format::A1R5G5B5, ColorFormat::A1R5G5B5, {0xFFFF, 0xFFFF, 0x0000, 0x0000}, 0x3DEF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryLevels levels(2, 2, row.format, 2);
        setPixel16(levels, 0, 0, row.upper[0]);
        setPixel16(levels, 1, 0, row.upper[1]);
        setPixel16(levels, 0, 1, row.upper[2]);
        setPixel16(levels, 1, 1, row.upper[3]);
        EXPECT_TRUE(buildMipLevels(levels, row.textureFormat));
        // For 565 each channel ends near half its range, red 15, green 31 and blue 15, packing to
        // 0x7BEF; in the half row 0x3DEF is alpha 0 with 15 in each colour.
        EXPECT_EQ(pixel16(levels, 1, 0, 0), row.expected);
    }
}

TEST(D3D9TextureRules, AWideFlatTextureIsFilledWhileTheUpperLevelHasTwoRows)
{
    // 256x4: 128x2 and 64x1 are made; the levels under a one-row level keep what they held.
    MemoryLevels levels(256, 4, Format::A8R8G8B8, 4);
    std::fill(levels.levels[0].pixels.begin(), levels.levels[0].pixels.end(), u8(0x40));
    EXPECT_TRUE(buildMipLevels(levels, ColorFormat::A8R8G8B8));
    // The levels are 256x4, 128x2, 64x1 and six more one-row levels down to 1x1.
    ASSERT_EQ(levels.levels.size(), 9u);
    EXPECT_EQ(pixel32(levels, 1, 127, 1), 0x40404040u);
    EXPECT_EQ(pixel32(levels, 2, 63, 0), 0x40404040u);
    for (u32 level = 3; level < levels.levels.size(); ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(pixel32(levels, level, 0, 0), 0xEEEEEEEEu);
    }
}

TEST(D3D9TextureRules, MipMapFailuresAreLoggedAndEndTheBuild)
{
    {
        SCOPED_TRACE("a 1x1 texture has no level 1");
        MemoryLevels levels(1, 1, Format::A8R8G8B8, 4);
        LogCapture log;
        // The 1x1 chain fails at getLevel(1), before any lock.
        EXPECT_FALSE(buildMipLevels(levels, ColorFormat::A8R8G8B8));
        EXPECT_EQ(log.text(), "WRN: Could not get lower surface level for mip map generation\r\n");
    }
    {
        SCOPED_TRACE("a level that cannot be locked");
        MemoryLevels levels(8, 8, Format::A8R8G8B8, 4);
        levels.refuseLock = 2;
        LogCapture log;
        // Locking fails at level 2, the build stops and returns false, and locked back at 0 shows
        // the earlier locks were all undone.
        EXPECT_FALSE(buildMipLevels(levels, ColorFormat::A8R8G8B8));
        EXPECT_EQ(log.text(), "WRN: Could not lock lower texture for mip map generation\r\n");
        EXPECT_EQ(levels.locked, 0);
    }
    {
        SCOPED_TRACE("a format the filters do not know");
        MemoryLevels levels(2, 2, Format::A4R4G4B4, 2);
        LogCapture log;
        // An unknown format is not a failure: the build returns true after the warning, and level
        // 1 keeps its 0xEE fill.
        EXPECT_TRUE(buildMipLevels(levels, ColorFormat::A4R4G4B4));
        EXPECT_EQ(log.text(), "WRN: Unsupported mipmap format, cannot copy.\r\n");
        EXPECT_EQ(pixel16(levels, 1, 0, 0), 0xEEEE);
    }
}

// The Direct3D 8 rules: raw 5-bit means with alpha from all four, no
// R5G6B5 filter, and no level made from a source under three pixels.
TEST(D3D9TextureRules, TheDirect3D8RulesFilterFewerFormatsAndStopSooner)
{
    {
        SCOPED_TRACE("three opaque pixels give a transparent one");
        MemoryLevels levels(2, 2, Format::A1R5G5B5, 2);
        setPixel16(levels, 0, 0, 0xFFFF);
        setPixel16(levels, 1, 0, 0xFFFF);
        setPixel16(levels, 0, 1, 0xFFFF);
        setPixel16(levels, 1, 1, 0x0001);
        EXPECT_TRUE(buildMipLevels(levels, ColorFormat::A1R5G5B5, MipRules::Direct3D8));
        // red and green (31 x 3) / 4 = 23, blue (31 x 3 + 1) / 4 = 23
        EXPECT_EQ(pixel16(levels, 1, 0, 0), (23 << 10) | (23 << 5) | 23);
    }
    {
        SCOPED_TRACE("all four opaque keep the alpha bit");
        MemoryLevels levels(2, 2, Format::A1R5G5B5, 2);
        for (u32 i = 0; i < 4; ++i)
            setPixel16(levels, i % 2, i / 2, 0x8000 | 0x0004);
        EXPECT_TRUE(buildMipLevels(levels, ColorFormat::A1R5G5B5, MipRules::Direct3D8));
        // Blue 4 in all four pixels averages to 4, and the alpha bit survives because every source
        // pixel had it.
        EXPECT_EQ(pixel16(levels, 1, 0, 0), 0x8004);
    }
    {
        SCOPED_TRACE("R5G6B5 is not filtered");
        MemoryLevels levels(2, 2, Format::R5G6B5, 2);
        LogCapture log;
        EXPECT_TRUE(buildMipLevels(levels, ColorFormat::R5G6B5, MipRules::Direct3D8));
        EXPECT_EQ(log.text(), "WRN: Unsupported mipmap format, cannot copy.\r\n");
        EXPECT_EQ(pixel16(levels, 1, 0, 0), 0xEEEE);
    }
    {
        SCOPED_TRACE("256x4 fills 128x2 and 64x1 only");
        MemoryLevels levels(256, 4, Format::A8R8G8B8, 4);
        std::fill(levels.levels[0].pixels.begin(), levels.levels[0].pixels.end(), u8(0x40));
        u32 lowest = 0;
        // Records the deepest level locked, to show the build never locks level 3 or below.
        levels.onLock = [&lowest](u32 level) { lowest = std::max(lowest, level); };
        EXPECT_TRUE(buildMipLevels(levels, ColorFormat::A8R8G8B8, MipRules::Direct3D8));
        EXPECT_EQ(pixel32(levels, 2, 63, 0), 0x40404040u);
        EXPECT_EQ(lowest, 2u) << "no level under 64x1 is touched";
    }
}

} // namespace
} // namespace qe::d3d9
