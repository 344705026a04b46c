#pragma once

// The choices the Direct3D 9 textures make that need no device: the size a
// texture gets on a device, the device formats of the engine's colour
// formats with their fall-backs, and the box filters that build mip-map
// levels. The device comes in through small interfaces, so that tests can
// answer in its place.

#include "engine/core/base/Types.h"
#include "engine/core/math/Size2d.h"
#include "engine/d3d/common/D3D9Values.h"
#include "engine/video/image/ColorFormat.h"

namespace qe::d3d9 {

// What the device allows of texture sizes.
struct TextureSizeCaps
{
    bool nonPowerOfTwo = false;
    bool nonSquare = false;
    u32 maxSide = 0; // 0: no limit
};

// The size of a texture holding wanted pixels: sides rounded up to powers of
// two unless the device takes any size, made square unless it takes
// rectangles, then limited to the device's largest side.
size2du chooseTextureSize(const size2du& wanted, const TextureSizeCaps& caps);

// The device format of a texture made from an image in format.
Format textureFormatOf(ColorFormat format);

// The render-target format codes beyond the engine's colour formats.
namespace RenderTargetCode {
inline constexpr u32 R16F = 5;
inline constexpr u32 G16R16F = 6;
inline constexpr u32 A16B16G16R16F = 7;
inline constexpr u32 R32F = 8;
inline constexpr u32 G32R32F = 9;
inline constexpr u32 A32B32G32R32F = 10;
inline constexpr u32 BackBuffer = 12;
} // namespace RenderTargetCode

// The device format of a render target asked for with code (a ColorFormat
// value, a float format code, or BackBuffer); Unknown for a code without one.
Format renderTargetFormatOf(u32 code, Format backBuffer);

// The smaller format tried when the device refuses format; Unknown when
// there is none to try.
Format fallbackFormatOf(Format format);

// Bytes per pixel of a format whose rows the engine fills; 0 for the others.
u32 bytesPerPixelOf(Format format);

// Makes the device texture in a format.
class TextureMaker
{
public:
    virtual ~TextureMaker() = default;
    virtual bool makeTexture(Format format) = 0;
};

// Makes the texture in format, or in its fall-back when the device refuses
// that; the format made, or Unknown when neither could be.
Format makeTextureWithFallback(TextureMaker& maker, Format format);

// One locked mip-map level.
struct MipSurface
{
    u8* pixels = nullptr;
    u32 width = 0;
    u32 height = 0;
    u32 pitch = 0;
    Format format = Format::Unknown;
};

// The levels of a texture, as the mip-map builder reaches them.
class MipLevels
{
public:
    virtual ~MipLevels() = default;
    // Takes hold of level; false when the texture has no such level.
    virtual bool getLevel(u32 level) = 0;
    virtual bool lockLevel(u32 level, MipSurface& surface) = 0;
    virtual bool unlockLevel(u32 level) = 0;
    // Lets go of a level getLevel took (unlocked or not).
    virtual void releaseLevel(u32 level) = 0;
};

// How the two drivers build their levels.
enum class MipRules
{
    // A8R8G8B8, R5G6B5 and A1R5G5B5 levels, widened to 8 bits a channel,
    // until a level of at most 3 pixels each way was read.
    Direct3D9,
    // A8R8G8B8 and A1R5G5B5 levels, the 5-bit channels averaged as they are
    // and alpha only where all four pixels have it, while the level read
    // is at least 3 pixels each way.
    Direct3D8,
};

// Fills level 1 on from level 0 with a 2x2 box filter, each level from the
// one above, as rules say. The 16-bit layout of the Direct3D 9 rules follows
// textureFormat (R5G6B5 for anything but A1R5G5B5). False (logged) when a
// level could not be had, locked or filtered.
bool buildMipLevels(MipLevels& levels, ColorFormat textureFormat, MipRules rules = MipRules::Direct3D9);

// One step of the filters: lower gets (upper.width / 2) x (upper.height / 2)
// pixels, each the truncated mean of its 2x2 upper pixels; the rest of lower
// stays as it is.
void filterLevel32(const MipSurface& upper, MipSurface& lower);
void filterLevel16(const MipSurface& upper, MipSurface& lower, bool a1r5g5b5);
// A1R5G5B5 without widening: each 5-bit channel is the mean of the four,
// and the alpha bit is set only when all four have it.
void filterLevel1555Raw(const MipSurface& upper, MipSurface& lower);

} // namespace qe::d3d9
