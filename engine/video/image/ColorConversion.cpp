/*
 * Converts rows of pixels among five colour formats, and reads or writes single pixels as ARGB
 * colours. convertPixels checks the pair with canConvertPixels, then dispatches on the source
 * format to a per-source function that switches on the target. Equal formats become a plain byte
 * copy through copyRow. A target that a per-source function has no case for is left unwritten.
 * R8G8B8 is stored red, green, blue in memory order throughout.
 */
#include "engine/video/image/ColorConversion.h"

namespace qe {

namespace {

// Source and target share a format here, so one pixel size measures both rows, and memmove allows
// the two rows to overlap.
void copyRow(const u8* source, s32 count, u8* target, ColorFormat format)
{
    std::memmove(target, source, static_cast<size_t>(count) * bytesPerPixel(format));
}

void convertA1R5G5B5(const u8* in, s32 count, u8* out, ColorFormat targetFormat)
{
    switch (targetFormat) {
    case ColorFormat::A1R5G5B5:
        copyRow(in, count, out, targetFormat);
        break;
    case ColorFormat::R5G6B5:
        for (s32 i = 0; i < count; ++i, in += 2, out += 2)
            storePixel16(out, a1r5g5b5ToR5G6B5(loadPixel16(in)));
        break;
    case ColorFormat::R8G8B8:
        // The row converter does not repeat the five bits into the low three.
        for (s32 i = 0; i < count; ++i, in += 2, out += 3) {
            const u16 pixel = loadPixel16(in);
            // Each channel is shifted up three bits, so full white 0x7FFF becomes 248, 248, 248
            // rather than 255.
            out[0] = static_cast<u8>(((pixel >> 10) & 0x1F) << 3);
            out[1] = static_cast<u8>(((pixel >> 5) & 0x1F) << 3);
            out[2] = static_cast<u8>((pixel & 0x1F) << 3);
        }
        break;
    case ColorFormat::A8R8G8B8:
        for (s32 i = 0; i < count; ++i, in += 2, out += 4)
            storePixel32(out, a1r5g5b5ToArgb(loadPixel16(in)));
        break;
    default:
        break;
    }
}

void convertR5G6B5(const u8* in, s32 count, u8* out, ColorFormat targetFormat)
{
    switch (targetFormat) {
    case ColorFormat::A1R5G5B5:
        for (s32 i = 0; i < count; ++i, in += 2, out += 2)
            storePixel16(out, r5g6b5ToA1R5G5B5(loadPixel16(in)));
        break;
    case ColorFormat::R5G6B5:
        copyRow(in, count, out, targetFormat);
        break;
    case ColorFormat::R8G8B8:
        for (s32 i = 0; i < count; ++i, in += 2, out += 3) {
            const u16 pixel = loadPixel16(in);
            out[0] = static_cast<u8>(((pixel >> 11) & 0x1F) << 3);
            // Green has six bits and shifts up two, so 63 becomes 252, while red and blue 31
            // become 248.
            out[1] = static_cast<u8>(((pixel >> 5) & 0x3F) << 2);
            out[2] = static_cast<u8>((pixel & 0x1F) << 3);
        }
        break;
    case ColorFormat::A8R8G8B8:
        for (s32 i = 0; i < count; ++i, in += 2, out += 4)
            storePixel32(out, r5g6b5ToArgb(loadPixel16(in)));
        break;
    default:
        break;
    }
}

void convertR8G8B8(const u8* in, s32 count, u8* out, ColorFormat targetFormat)
{
    switch (targetFormat) {
    case ColorFormat::A1R5G5B5:
        for (s32 i = 0; i < count; ++i, in += 3, out += 2)
            storePixel16(out, rgbToA1R5G5B5(in));
        break;
    case ColorFormat::R5G6B5:
        for (s32 i = 0; i < count; ++i, in += 3, out += 2)
            storePixel16(out, rgbToR5G6B5(in));
        break;
    case ColorFormat::R8G8B8:
        copyRow(in, count, out, targetFormat);
        break;
    case ColorFormat::A8R8G8B8:
        for (s32 i = 0; i < count; ++i, in += 3, out += 4)
            storePixel32(out, 0xFF000000u | (static_cast<u32>(in[0]) << 16) | (static_cast<u32>(in[1]) << 8) | in[2]);
        break;
    default:
        break;
    }
}

void convertA8R8G8B8(const u8* in, s32 count, u8* out, ColorFormat targetFormat)
{
    switch (targetFormat) {
    case ColorFormat::A1R5G5B5:
        for (s32 i = 0; i < count; ++i, in += 4, out += 2)
            storePixel16(out, argbToA1R5G5B5(loadPixel32(in)));
        break;
    case ColorFormat::A4R4G4B4:
        for (s32 i = 0; i < count; ++i, in += 4, out += 2)
            storePixel16(out, argbToA4R4G4B4(loadPixel32(in)));
        break;
    case ColorFormat::R5G6B5:
        for (s32 i = 0; i < count; ++i, in += 4, out += 2)
            storePixel16(out, argbToR5G6B5(loadPixel32(in)));
        break;
    case ColorFormat::R8G8B8:
        // Memory order blue, green, red, alpha becomes red, green, blue.
        for (s32 i = 0; i < count; ++i, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        break;
    case ColorFormat::A8R8G8B8:
        copyRow(in, count, out, targetFormat);
        break;
    }
}

} // namespace

void storeColor(color value, ColorFormat format, u8* pixel)
{
    switch (format) {
    case ColorFormat::A1R5G5B5:
        storePixel16(pixel, argbToA1R5G5B5(value.value));
        break;
    case ColorFormat::A4R4G4B4:
        storePixel16(pixel, argbToA4R4G4B4(value.value));
        break;
    case ColorFormat::R5G6B5:
        storePixel16(pixel, argbToR5G6B5(value.value));
        break;
    case ColorFormat::R8G8B8:
        // R8G8B8 keeps red, green, blue in that byte order and drops the colour's alpha.
        pixel[0] = static_cast<u8>(value.getRed());
        pixel[1] = static_cast<u8>(value.getGreen());
        pixel[2] = static_cast<u8>(value.getBlue());
        break;
    case ColorFormat::A8R8G8B8:
        storePixel32(pixel, value.value);
        break;
    }
}

color loadColor(const u8* pixel, ColorFormat format)
{
    switch (format) {
    case ColorFormat::A1R5G5B5:
        return color(a1r5g5b5ToArgb(loadPixel16(pixel)));
    case ColorFormat::A4R4G4B4:
        return color(a4r4g4b4ToArgb(loadPixel16(pixel)));
    case ColorFormat::R5G6B5:
        return color(r5g6b5ToArgb(loadPixel16(pixel)));
    case ColorFormat::R8G8B8:
        // R8G8B8 holds no alpha, so the loaded colour comes back opaque.
        return color(0xFF, pixel[0], pixel[1], pixel[2]);
    case ColorFormat::A8R8G8B8:
        return color(loadPixel32(pixel));
    }
    // A format outside the five cases answers a default-constructed colour.
    return color();
}

bool canConvertPixels(ColorFormat sourceFormat, ColorFormat targetFormat)
{
    // A format with zero bits per pixel converts neither to nor from anything.
    if (bitsPerPixel(sourceFormat) == 0 || bitsPerPixel(targetFormat) == 0)
        return false;
    // A4R4G4B4 is reachable only from A8R8G8B8 and leaves only for itself.
    if (sourceFormat == ColorFormat::A4R4G4B4)
        return targetFormat == ColorFormat::A4R4G4B4;
    if (targetFormat == ColorFormat::A4R4G4B4)
        return sourceFormat == ColorFormat::A8R8G8B8;
    return true;
}

void convertPixels(const void* source, ColorFormat sourceFormat, s32 count, void* target, ColorFormat targetFormat)
{
    // A null pointer, a count of zero or less, or a refused pair writes nothing.
    if (!source || !target || count <= 0 || !canConvertPixels(sourceFormat, targetFormat))
        return;
    const u8* in = static_cast<const u8*>(source);
    u8* out = static_cast<u8*>(target);
    switch (sourceFormat) {
    case ColorFormat::A1R5G5B5:
        convertA1R5G5B5(in, count, out, targetFormat);
        break;
    case ColorFormat::A4R4G4B4:
        // canConvertPixels lets an A4R4G4B4 source through only to A4R4G4B4, so a byte copy is
        // enough.
        copyRow(in, count, out, targetFormat);
        break;
    case ColorFormat::R5G6B5:
        convertR5G6B5(in, count, out, targetFormat);
        break;
    case ColorFormat::R8G8B8:
        convertR8G8B8(in, count, out, targetFormat);
        break;
    case ColorFormat::A8R8G8B8:
        convertA8R8G8B8(in, count, out, targetFormat);
        break;
    }
}

} // namespace qe
