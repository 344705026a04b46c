#include "engine/audio/video/YuvFrame.h"

#include "engine/video/image/Image.h"

#include <cstddef>

namespace qe {

namespace {

// Studio-swing luma (16 to 235) and chroma centred on 128, in 8.8 fixed point.
constexpr s32 kLumaScale = 298;
constexpr s32 kLumaOffset = -kLumaScale * 16;
constexpr s32 kChromaCentre = 128;
constexpr s32 kRedFromCr = 409;
constexpr s32 kGreenFromCb = -100;
constexpr s32 kGreenFromCr = -208;
constexpr s32 kBlueFromCb = 516;
constexpr s32 kRounding = 128;
constexpr s32 kFractionBits = 8;

u8 clampToByte(s32 value)
{
    return static_cast<u8>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// What one chroma pair adds to each channel, rounding included.
struct ChromaTerms
{
    s32 red;
    s32 green;
    s32 blue;
};

ChromaTerms chromaTerms(u8 cb, u8 cr)
{
    const s32 d = cb - kChromaCentre;
    const s32 e = cr - kChromaCentre;
    return {kRedFromCr * e + kRounding, kGreenFromCb * d + kGreenFromCr * e + kRounding, kBlueFromCb * d + kRounding};
}

template <ColorFormat Format>
void storePixel(u8* out, u8 luma, const ChromaTerms& terms)
{
    const s32 c = kLumaScale * luma + kLumaOffset;
    const u8 red = clampToByte((c + terms.red) >> kFractionBits);
    const u8 green = clampToByte((c + terms.green) >> kFractionBits);
    const u8 blue = clampToByte((c + terms.blue) >> kFractionBits);
    if constexpr (Format == ColorFormat::A8R8G8B8) {
        // The little-endian word 0xFFRRGGBB.
        out[0] = blue;
        out[1] = green;
        out[2] = red;
        out[3] = 0xFF;
    } else {
        out[0] = red;
        out[1] = green;
        out[2] = blue;
    }
}

// One row; with HalfWidth each chroma sample serves two neighbouring pixels.
template <ColorFormat Format, bool HalfWidth>
void convertRow(const u8* luma, const u8* cb, const u8* cr, u32 width, u8* out)
{
    constexpr u32 step = bytesPerPixel(Format);
    if constexpr (HalfWidth) {
        u32 x = 0;
        for (; x + 1 < width; x += 2) {
            const ChromaTerms terms = chromaTerms(cb[x / 2], cr[x / 2]);
            storePixel<Format>(out + x * step, luma[x], terms);
            storePixel<Format>(out + (x + 1) * step, luma[x + 1], terms);
        }
        if (x < width)
            storePixel<Format>(out + x * step, luma[x], chromaTerms(cb[x / 2], cr[x / 2]));
    } else {
        for (u32 x = 0; x < width; ++x)
            storePixel<Format>(out + x * step, luma[x], chromaTerms(cb[x], cr[x]));
    }
}

const u8* rowOf(const YuvPlane& plane, u32 row)
{
    return plane.data + static_cast<std::ptrdiff_t>(row) * plane.stride;
}

template <ColorFormat Format, bool HalfWidth>
void convertFrame(const YuvFrame& frame, bool halfHeight, u8* pixels, u32 pitch)
{
    for (u32 y = 0; y < frame.luma.height; ++y) {
        const u32 chromaRow = halfHeight ? y / 2 : y;
        convertRow<Format, HalfWidth>(rowOf(frame.luma, y), rowOf(frame.blue, chromaRow), rowOf(frame.red, chromaRow),
                                      frame.luma.width, pixels + static_cast<std::size_t>(y) * pitch);
    }
}

// Whether chroma of this size covers the luma plane at full or half
// resolution; which of the two it is comes back in half.
bool chromaCovers(u32 chroma, u32 luma, bool& half)
{
    half = chroma < luma;
    return half ? chroma >= (luma + 1) / 2 : true;
}

} // namespace

bool copyYuvFrameToImage(const YuvFrame& frame, Image* image)
{
    if (frame.isEmpty() || !frame.blue.data || !frame.red.data || !image || !image->getData())
        return false;
    if (image->getWidth() < frame.luma.width || image->getHeight() < frame.luma.height)
        return false;

    bool halfWidth = false;
    bool halfHeight = false;
    bool redHalfWidth = false;
    bool redHalfHeight = false;
    if (!chromaCovers(frame.blue.width, frame.luma.width, halfWidth) ||
        !chromaCovers(frame.blue.height, frame.luma.height, halfHeight) ||
        !chromaCovers(frame.red.width, frame.luma.width, redHalfWidth) ||
        !chromaCovers(frame.red.height, frame.luma.height, redHalfHeight) || redHalfWidth != halfWidth ||
        redHalfHeight != halfHeight)
        return false;

    u8* pixels = image->getData();
    const u32 pitch = static_cast<u32>(image->getPitch());
    switch (image->getColorFormat()) {
    case ColorFormat::A8R8G8B8:
        if (halfWidth)
            convertFrame<ColorFormat::A8R8G8B8, true>(frame, halfHeight, pixels, pitch);
        else
            convertFrame<ColorFormat::A8R8G8B8, false>(frame, halfHeight, pixels, pitch);
        return true;
    case ColorFormat::R8G8B8:
        if (halfWidth)
            convertFrame<ColorFormat::R8G8B8, true>(frame, halfHeight, pixels, pitch);
        else
            convertFrame<ColorFormat::R8G8B8, false>(frame, halfHeight, pixels, pitch);
        return true;
    default:
        return false;
    }
}

} // namespace qe
