/*
 * Makes the Direct3D 9 texture decisions from capability structs and device interfaces: sizing,
 * format mapping with one fall-back step, and mip-map generation. buildMipLevels calls
 * filterOneLevel once per level. Each call gets, locks, filters, unlocks and releases the upper
 * and lower level through MipLevels, in that order. All filters share forEachBlock for the 2x2
 * walk, and the 16-bit ones also share filterBlocks16, which reads and writes pixels through
 * memcpy. No state is kept between calls.
 */
#include "engine/d3d/common/D3D9TextureRules.h"

#include "engine/core/system/Logger.h"

#include <algorithm>
#include <cstring>

namespace qe::d3d9 {

namespace {

// The smallest level read before the builder stops.
constexpr u32 kLastFilteredSide = 3;

// Smallest power of two not below side: 100 gives 128, 64 stays 64, 0 gives 1. The loop stops at
// 2^31, so larger sides cannot shift power to 0.
u32 powerOfTwoAtLeast(u32 side)
{
    u32 power = 1;
    while (power < side && power < 0x80000000u)
        power <<= 1;
    return power;
}

void logWarning(const char* text)
{
    getLogger()->log(text, LogLevel::WRN);
}

// memcpy avoids assuming the row is 2-byte aligned and avoids breaking aliasing rules.
u16 read16(const u8* row, u32 x)
{
    u16 value;
    std::memcpy(&value, row + x * 2, sizeof value);
    return value;
}

void write16(u8* row, u32 x, u16 value)
{
    std::memcpy(row + x * 2, &value, sizeof value);
}

// Widens a 16-bit pixel to 8 bits per channel (alpha, red, green, blue).
void widen(u16 pixel, bool a1r5g5b5, u32 channels[4])
{
    // Each 5-bit channel copies its top bits into the low ones, so 31 widens to 255 and 0 stays 0;
    // alpha is all or nothing.
    if (a1r5g5b5) {
        const u32 r = (pixel >> 10) & 0x1F;
        const u32 g = (pixel >> 5) & 0x1F;
        const u32 b = pixel & 0x1F;
        channels[0] = (pixel & 0x8000u) ? 255 : 0;
        channels[1] = (r << 3) | (r >> 2);
        channels[2] = (g << 3) | (g >> 2);
        channels[3] = (b << 3) | (b >> 2);
    } else {
        // R5G6B5 has no alpha, and its channels are only shifted: red 31 becomes 248 and green 63
        // becomes 252.
        channels[0] = 255;
        channels[1] = ((pixel >> 11) & 0x1F) << 3;
        channels[2] = ((pixel >> 5) & 0x3F) << 2;
        channels[3] = (pixel & 0x1F) << 3;
    }
}

u16 narrow(const u32 channels[4], bool a1r5g5b5)
{
    // Alpha keeps only the top bit of the averaged alpha. Of four pixels, two opaque give 510 / 4
    // = 127 and a clear bit; three give 191 and a set bit.
    if (a1r5g5b5)
        return static_cast<u16>(((channels[0] & 0x80) << 8) | ((channels[1] >> 3) << 10) | ((channels[2] >> 3) << 5) |
                                (channels[3] >> 3));
    return static_cast<u16>(((channels[1] >> 3) << 11) | ((channels[2] >> 2) << 5) | (channels[3] >> 3));
}

// Calls fill(top, bottom, out, x) for each lower pixel x of each row: top
// and bottom are the two upper rows it comes from, out the lower row.
template <class Fill>
void forEachBlock(const MipSurface& upper, MipSurface& lower, Fill fill)
{
    // The min with the lower size keeps writes inside lower. An upper width of 5 gives 2 lower
    // pixels, and its last column is never read.
    const u32 width = std::min(upper.width / 2, lower.width);
    const u32 height = std::min(upper.height / 2, lower.height);
    for (u32 y = 0; y < height; ++y) {
        // size_t arithmetic keeps y * 2 * pitch from wrapping in 32 bits on large levels.
        const u8* top = upper.pixels + static_cast<std::size_t>(y) * 2 * upper.pitch;
        const u8* bottom = top + upper.pitch;
        u8* out = lower.pixels + static_cast<std::size_t>(y) * lower.pitch;
        for (u32 x = 0; x < width; ++x)
            fill(top, bottom, out, x);
    }
}

// Each lower pixel of 16 bits made by combine from its 2x2 upper pixels
// (upper left, upper right, lower left, lower right).
template <class Combine>
void filterBlocks16(const MipSurface& upper, MipSurface& lower, Combine combine)
{
    // Lower pixel x comes from upper columns 2x and 2x+1 of both rows.
    forEachBlock(upper, lower, [&combine](const u8* top, const u8* bottom, u8* out, u32 x) {
        const u16 four[4] = {read16(top, 2 * x), read16(top, 2 * x + 1), read16(bottom, 2 * x),
                             read16(bottom, 2 * x + 1)};
        write16(out, x, combine(four));
    });
}

// Fills level from level - 1; false when either could not be had or filtered.
bool filterOneLevel(MipLevels& levels, u32 level, ColorFormat textureFormat, MipRules rules, u32& upperWidth,
                    u32& upperHeight)
{
    // Each failure path undoes exactly what was done before it: a level already got is released,
    // and a locked one is unlocked first. So no level stays held past this call.
    if (!levels.getLevel(level - 1)) {
        logWarning("Could not get upper surface level for mip map generation");
        return false;
    }
    if (!levels.getLevel(level)) {
        logWarning("Could not get lower surface level for mip map generation");
        levels.releaseLevel(level - 1);
        return false;
    }
    MipSurface upper;
    MipSurface lower;
    if (!levels.lockLevel(level - 1, upper)) {
        logWarning("Could not lock upper texture for mip map generation");
        levels.releaseLevel(level - 1);
        levels.releaseLevel(level);
        return false;
    }
    if (!levels.lockLevel(level, lower)) {
        logWarning("Could not lock lower texture for mip map generation");
        levels.unlockLevel(level - 1);
        levels.releaseLevel(level - 1);
        levels.releaseLevel(level);
        return false;
    }
    // Recorded only once both locks hold, so buildMipLevels sees the size of the level just read.
    upperWidth = upper.width;
    upperHeight = upper.height;

    // Mismatched or unsupported formats are logged, and the lower level is left as it was.
    if (upper.format != lower.format) {
        logWarning("Cannot copy mip maps with different formats.");
    } else if (upper.format == Format::A8R8G8B8) {
        // A8R8G8B8 is filtered bytewise under both rules.
        filterLevel32(upper, lower);
    } else if (rules == MipRules::Direct3D8 && upper.format == Format::A1R5G5B5) {
        filterLevel1555Raw(upper, lower);
    } else if (rules == MipRules::Direct3D9 && (upper.format == Format::R5G6B5 || upper.format == Format::A1R5G5B5)) {
        // Here the 16-bit layout comes from textureFormat rather than from upper.format.
        filterLevel16(upper, lower, textureFormat == ColorFormat::A1R5G5B5);
    } else {
        logWarning("Unsupported mipmap format, cannot copy.");
    }

    // Deliberately only the unlocks decide: a format the filters skip leaves
    // the level as it was and the builder goes on.
    const bool upperUnlocked = levels.unlockLevel(level - 1);
    const bool lowerUnlocked = levels.unlockLevel(level);
    // Both levels are released whether or not the unlocks succeeded.
    levels.releaseLevel(level - 1);
    levels.releaseLevel(level);
    return upperUnlocked && lowerUnlocked;
}

} // namespace

size2du chooseTextureSize(const size2du& wanted, const TextureSizeCaps& caps)
{
    size2du size = wanted;
    // The steps run in order: power of two, then square, then cap. For example, 100x30 with
    // neither capability and maxSide 64 becomes 128x32, then 128x128, then 64x64.
    if (!caps.nonPowerOfTwo)
        size = size2du(powerOfTwoAtLeast(size.width), powerOfTwoAtLeast(size.height));
    if (!caps.nonSquare) {
        const u32 side = std::max(size.width, size.height);
        size = size2du(side, side);
    }
    if (caps.maxSide != 0)
        size = size2du(std::min(size.width, caps.maxSide), std::min(size.height, caps.maxSide));
    return size;
}

Format textureFormatOf(ColorFormat format)
{
    switch (format) {
    case ColorFormat::A4R4G4B4:
        return Format::A4R4G4B4;
    case ColorFormat::R5G6B5:
        return Format::R5G6B5;
    case ColorFormat::R8G8B8:
        return Format::R8G8B8;
    case ColorFormat::A8R8G8B8:
        return Format::A8R8G8B8;
    default:
        return Format::A1R5G5B5;
    }
}

// Codes equal to the four listed ColorFormat values reuse textureFormatOf. The other handled codes
// are the RenderTargetCode constants, and any other code gives Unknown.
Format renderTargetFormatOf(u32 code, Format backBuffer)
{
    switch (code) {
    case static_cast<u32>(ColorFormat::A1R5G5B5):
    case static_cast<u32>(ColorFormat::R5G6B5):
    case static_cast<u32>(ColorFormat::R8G8B8):
    case static_cast<u32>(ColorFormat::A8R8G8B8):
        return textureFormatOf(static_cast<ColorFormat>(code));
    case RenderTargetCode::R16F:
        return Format::R16F;
    case RenderTargetCode::G16R16F:
        return Format::G16R16F;
    case RenderTargetCode::A16B16G16R16F:
        return Format::A16B16G16R16F;
    case RenderTargetCode::R32F:
        return Format::R32F;
    case RenderTargetCode::G32R32F:
        return Format::G32R32F;
    case RenderTargetCode::A32B32G32R32F:
        return Format::A32B32G32R32F;
    case RenderTargetCode::BackBuffer:
        return backBuffer;
    default:
        return Format::Unknown;
    }
}

// Only one step is offered: A8R8G8B8 falls back to A1R5G5B5 and keeps an alpha bit, while R8G8B8
// falls back to R5G6B5 and keeps none. X8R8G8B8 and the rest have no fall-back.
Format fallbackFormatOf(Format format)
{
    switch (format) {
    case Format::A8R8G8B8:
        return Format::A1R5G5B5;
    case Format::R8G8B8:
        return Format::R5G6B5;
    default:
        return Format::Unknown;
    }
}

// The float and depth formats, e.g. R16F or D24S8, give 0.
u32 bytesPerPixelOf(Format format)
{
    switch (format) {
    case Format::R8G8B8:
        return 3;
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A8B8G8R8:
        return 4;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

// At most two makeTexture calls are made. For example, A8R8G8B8 refused and then A1R5G5B5 accepted
// returns A1R5G5B5.
Format makeTextureWithFallback(TextureMaker& maker, Format format)
{
    if (maker.makeTexture(format))
        return format;
    const Format smaller = fallbackFormatOf(format);
    if (smaller != Format::Unknown && maker.makeTexture(smaller))
        return smaller;
    return Format::Unknown;
}

bool buildMipLevels(MipLevels& levels, ColorFormat textureFormat, MipRules rules)
{
    // The loop has no fixed bound and ends only by the size rule or by a failure. A failure
    // includes getLevel refusing a level past the texture's last, which returns false.
    for (u32 level = 1;; ++level) {
        u32 upperWidth = 0;
        u32 upperHeight = 0;
        if (!filterOneLevel(levels, level, textureFormat, rules, upperWidth, upperHeight))
            return false;
        // The test uses the upper level just read and runs after that level was filtered. For a
        // 16x2 upper level, Direct3D9 goes on since 16 > 3, while Direct3D8 stops after filling
        // level 1 since 2 < 3. A 3x3 upper stops Direct3D9 but not Direct3D8.
        const bool goOn = rules == MipRules::Direct3D9
                              ? upperWidth > kLastFilteredSide || upperHeight > kLastFilteredSide
                              : upperWidth >= kLastFilteredSide && upperHeight >= kLastFilteredSide;
        if (!goOn)
            return true;
    }
}

void filterLevel32(const MipSurface& upper, MipSurface& lower)
{
    // Channels are averaged bytewise, so the byte order of the four channels does not matter. For
    // example, bytes 255, 255, 0 and 0 give 510 / 4 = 127.
    forEachBlock(upper, lower, [](const u8* top, const u8* bottom, u8* out, u32 x) {
        for (u32 channel = 0; channel < 4; ++channel) {
            const u32 sum =
                top[x * 8 + channel] + top[x * 8 + 4 + channel] + bottom[x * 8 + channel] + bottom[x * 8 + 4 + channel];
            out[x * 4 + channel] = static_cast<u8>(sum / 4);
        }
    });
}

void filterLevel16(const MipSurface& upper, MipSurface& lower, bool a1r5g5b5)
{
    // Sums stay in 8-bit scale, at most 4 x 255, before the truncating divide and the narrow back
    // to 16 bits.
    filterBlocks16(upper, lower, [a1r5g5b5](const u16(&four)[4]) {
        u32 sum[4] = {0, 0, 0, 0};
        for (u16 pixel : four) {
            u32 channels[4];
            widen(pixel, a1r5g5b5, channels);
            for (u32 channel = 0; channel < 4; ++channel)
                sum[channel] += channels[channel];
        }
        for (u32& channel : sum)
            channel /= 4;
        return narrow(sum, a1r5g5b5);
    });
}

void filterLevel1555Raw(const MipSurface& upper, MipSurface& lower)
{
    filterBlocks16(upper, lower, [](const u16(&four)[4]) {
        u32 red = 0;
        u32 green = 0;
        u32 blue = 0;
        // alpha starts with only bit 15 set. ANDing the four pixels into it leaves that bit set
        // only when every pixel has it, and keeps all colour bits clear.
        u32 alpha = 0x8000u;
        for (u16 pixel : four) {
            red += (pixel >> 10) & 0x1F;
            green += (pixel >> 5) & 0x1F;
            blue += pixel & 0x1F;
            alpha &= pixel;
        }
        // Channel means truncate: reds 31, 31, 30 and 30 give 122 / 4 = 30.
        return static_cast<u16>(alpha | ((red / 4) << 10) | ((green / 4) << 5) | (blue / 4));
    });
}

} // namespace qe::d3d9
