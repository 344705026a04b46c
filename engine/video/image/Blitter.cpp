/*
 * Copies, fills and blends pixel rectangles between images through a table of routines keyed by
 * operation, destination format and source format. Blit asks findBlitter for the first fitting row
 * and rejects images without pixel data. It then clamps the source rectangle to the source image
 * and the destination span to the clip, moving both sides alike, and packs the result into a
 * BlitJob. Each routine walks that job row by row, most of them through forEachPixel with a
 * per-pixel function. Format changes without a blend go through the row converter, and routines
 * without a source read only job.argb and the destination.
 */
#include "engine/video/image/Blitter.h"

#include "engine/video/image/ColorConversion.h"
#include "engine/video/image/Image.h"

#include <algorithm>
#include <cstring>

namespace qe {

namespace {

using BlitRoutine = void (*)(const BlitJob& job);

// Format columns of the routine table beside the five formats.
constexpr s32 kAnyFormat = -1;
// Used only in the destination column: it fits when the two images' formats are equal, so a
// same-format copy of any format, A4R4G4B4 included, reaches copySameFormat.
constexpr s32 kSameAsSource = -2;

constexpr s32 formatId(ColorFormat format)
{
    return static_cast<s32>(format);
}

// Moves d toward s by k / 256 (k from 0 to 256) on each 8-bit colour channel,
// two channels at a time; the words wrap around, and the alpha byte ends 0.
inline u32 packedBlend(u32 d, u32 s, u32 k)
{
    // Red and blue share one word, with blue in the low byte and red in the third, and masking
    // after the add keeps only those bytes. Example for red: d 0, s 0x00FF0000 and k 128 give
    // 0x007F8000, which is masked to red 0x7F; k 256 lands exactly on s.
    const u32 redBlue = ((d & 0x00FF00FFu) + ((((s & 0x00FF00FFu) - (d & 0x00FF00FFu)) * k) >> 8)) & 0x00FF00FFu;
    const u32 green = ((d & 0xFF00u) + ((((s & 0xFF00u) - (d & 0xFF00u)) * k) >> 8)) & 0xFF00u;
    return redBlue | green;
}

// The A1R5G5B5 alpha test: a source pixel with its alpha bit set replaces the
// destination's colour and keeps the destination's alpha bit; one without
// keeps the destination's colour and clears its alpha bit.
inline u16 alphaBitBlend(u16 source, u16 destination)
{
    // Example: source 0xFC00 (alpha bit, red 31) over destination 0x001F gives mask 0x8000 and the
    // result 0x7C00, which is the source's red with the destination's clear alpha bit.
    const u16 mask = (source & 0x8000) ? 0x8000 : 0x7FFF;
    return static_cast<u16>((source & ~mask) | (destination & mask));
}

// Applies pixel(in, out) to every pixel of the job.
template <typename PixelFunction>
void forEachPixel(const BlitJob& job, PixelFunction pixel)
{
    // Both pointers start at the job's first pixel; they step by bytes per pixel across a row and
    // by pitch from row to row.
    const u8* sourceRow = job.source;
    u8* destinationRow = job.destination;
    for (u32 y = 0; y < job.height; ++y) {
        const u8* in = sourceRow;
        u8* out = destinationRow;
        for (u32 x = 0; x < job.width; ++x) {
            pixel(in, out);
            in += job.sourceBytesPerPixel;
            out += job.destinationBytesPerPixel;
        }
        // A null source row stays null, so routines whose function ignores in never get a pointer
        // stepped by sourcePitch.
        if (sourceRow)
            sourceRow += job.sourcePitch;
        destinationRow += job.destinationPitch;
    }
}

// One memmove per row. The format is shared, so the destination's bytes per pixel also measure the
// source row, and memmove allows a row's bytes to overlap within one image.
void copySameFormat(const BlitJob& job)
{
    const u32 rowBytes = job.width * job.destinationBytesPerPixel;
    const u8* in = job.source;
    u8* out = job.destination;
    for (u32 y = 0; y < job.height; ++y, in += job.sourcePitch, out += job.destinationPitch)
        std::memmove(out, in, rowBytes);
}

// A copy whose conversion the row converter makes exactly as the blitter must.
template <ColorFormat From, ColorFormat To>
void copyByRows(const BlitJob& job)
{
    // Converts width pixels of each row through convertPixels, which writes nothing for a pair it
    // refuses.
    const u8* in = job.source;
    u8* out = job.destination;
    for (u32 y = 0; y < job.height; ++y, in += job.sourcePitch, out += job.destinationPitch)
        convertPixels(in, From, static_cast<s32>(job.width), out, To);
}

// Converts pixel by pixel because canConvertPixels lets A4R4G4B4 convert only to itself, so
// copyByRows would write nothing here.
void copyA4R4G4B4ToA8R8G8B8(const BlitJob& job)
{
    forEachPixel(job, [](const u8* in, u8* out) { storePixel32(out, a4r4g4b4ToArgb(loadPixel16(in))); });
}

// Unlike the row converter, the blitter repeats the five bits into the low three.
void copyA1R5G5B5ToR8G8B8(const BlitJob& job)
{
    // R8G8B8 is written red, green, blue in memory order, the order convertR8G8B8 reads it back.
    forEachPixel(job, [](const u8* in, u8* out) {
        const u32 argb = a1r5g5b5ToArgb(loadPixel16(in));
        out[0] = static_cast<u8>(argb >> 16);
        out[1] = static_cast<u8>(argb >> 8);
        out[2] = static_cast<u8>(argb);
    });
}

void alphaBlendA1R5G5B5(const BlitJob& job)
{
    forEachPixel(job,
                 [](const u8* in, u8* out) { storePixel16(out, alphaBitBlend(loadPixel16(in), loadPixel16(out))); });
}

void alphaBlendA8R8G8B8(const BlitJob& job)
{
    // Source alpha 0 leaves the destination as it is and 255 copies the source with its alpha. Any
    // value between blends with k = alpha + alpha / 128, so 128 becomes 129, and the destination's
    // alpha byte ends 0.
    forEachPixel(job, [](const u8* in, u8* out) {
        const u32 source = loadPixel32(in);
        const u32 alpha = source >> 24;
        if (alpha == 0)
            return;
        if (alpha == 0xFF) {
            storePixel32(out, source);
            return;
        }
        storePixel32(out, packedBlend(loadPixel32(out), source, alpha + (alpha >> 7)));
    });
}

void modulateAlphaBlendA1R5G5B5(const BlitJob& job)
{
    const u32 c = argbToA1R5G5B5(job.argb);
    forEachPixel(job, [c](const u8* in, u8* out) {
        const u32 s = loadPixel16(in);
        // Each five-bit channel becomes source times tint over 32, shifted back to its own bits,
        // so 31 and 31 give 30. The alpha bit survives only where both have it, and alphaBitBlend
        // then applies the alpha test per pixel.
        const u32 modulated = ((((s & 0x7C00) * (c & 0x7C00)) >> 15) & 0x7C00) |
                              ((((s & 0x03E0) * (c & 0x03E0)) >> 10) & 0x03E0) | (((s & 0x1F) * (c & 0x1F)) >> 5) |
                              (s & c & 0x8000);
        storePixel16(out, alphaBitBlend(static_cast<u16>(modulated), loadPixel16(out)));
    });
}

void modulateAlphaBlendA8R8G8B8(const BlitJob& job)
{
    const u32 c = job.argb;
    forEachPixel(job, [c](const u8* in, u8* out) {
        const u32 s = loadPixel32(in);
        // The weight is source alpha times tint alpha over 256, so 255 and 255 give only 254 and
        // the source never fully replaces the destination. f + f / 128 turns that into 255 out of
        // 256. Colour channels are multiplied the same way, and a zero weight skips the pixel.
        const u32 f = ((s >> 24) * (c >> 24)) >> 8;
        if (f == 0)
            return;
        const u32 red = (((s >> 16) & 0xFF) * ((c >> 16) & 0xFF)) >> 8;
        const u32 green = (((s >> 8) & 0xFF) * ((c >> 8) & 0xFF)) >> 8;
        const u32 blue = ((s & 0xFF) * (c & 0xFF)) >> 8;
        storePixel32(out, packedBlend(loadPixel32(out), (red << 16) | (green << 8) | blue, f + (f >> 7)));
    });
}

void fillA1R5G5B5(const BlitJob& job)
{
    const u16 value = argbToA1R5G5B5(job.argb);
    forEachPixel(job, [value](const u8*, u8* out) { storePixel16(out, value); });
}

void fillA8R8G8B8(const BlitJob& job)
{
    const u32 value = job.argb;
    forEachPixel(job, [value](const u8*, u8* out) { storePixel32(out, value); });
}

void blendColorA1R5G5B5(const BlitJob& job)
{
    // The weight runs from 0 to 32: alpha 255 gives (255 + 1) >> 3 = 32, a full replace, and alpha
    // 128 gives 129 >> 3 = 16, halfway. Neither channel mask holds bit 15, so each blended pixel
    // ends with its alpha bit clear.
    const u32 k = ((job.argb >> 24) + (job.argb >> 31)) >> 3;
    const u32 c = argbToA1R5G5B5(job.argb);
    forEachPixel(job, [c, k](const u8*, u8* out) {
        const u32 d = loadPixel16(out);
        const u32 redBlue = ((d & 0x7C1F) + ((((c & 0x7C1F) - (d & 0x7C1F)) * k) >> 5)) & 0x7C1F;
        const u32 green = ((d & 0x03E0) + ((((c & 0x03E0) - (d & 0x03E0)) * k) >> 5)) & 0x03E0;
        storePixel16(out, static_cast<u16>(redBlue | green));
    });
}

void blendColorA8R8G8B8(const BlitJob& job)
{
    const u32 alpha = job.argb >> 24;
    // k runs from 0 to 256 (alpha 255 gives 256), so packedBlend reaches the colour exactly at
    // full alpha; the alpha byte still ends 0.
    const u32 k = alpha + (alpha >> 7);
    const u32 c = job.argb;
    forEachPixel(job, [c, k](const u8*, u8* out) { storePixel32(out, packedBlend(loadPixel32(out), c, k)); });
}

// One row of kBlitters: an operation, the formats it accepts and its routine.
struct BlitterEntry
{
    BlitOp op;
    s32 destinationFormat; // a format, kAnyFormat or kSameAsSource
    s32 sourceFormat;      // a format or kAnyFormat
    BlitRoutine routine;
};

constexpr s32 kA1R5G5B5 = formatId(ColorFormat::A1R5G5B5);
constexpr s32 kA4R4G4B4 = formatId(ColorFormat::A4R4G4B4);
constexpr s32 kR5G6B5 = formatId(ColorFormat::R5G6B5);
constexpr s32 kR8G8B8 = formatId(ColorFormat::R8G8B8);
constexpr s32 kA8R8G8B8 = formatId(ColorFormat::A8R8G8B8);

// Searched in order; the first fitting row wins.
const BlitterEntry kBlitters[] = {
    {BlitOp::Copy, kSameAsSource, kAnyFormat, copySameFormat},
    {BlitOp::Copy, kA1R5G5B5, kA8R8G8B8, copyByRows<ColorFormat::A8R8G8B8, ColorFormat::A1R5G5B5>},
    {BlitOp::Copy, kA1R5G5B5, kR8G8B8, copyByRows<ColorFormat::R8G8B8, ColorFormat::A1R5G5B5>},
    {BlitOp::Copy, kA1R5G5B5, kR5G6B5, copyByRows<ColorFormat::R5G6B5, ColorFormat::A1R5G5B5>},
    {BlitOp::Copy, kR5G6B5, kR8G8B8, copyByRows<ColorFormat::R8G8B8, ColorFormat::R5G6B5>},
    {BlitOp::Copy, kA4R4G4B4, kA8R8G8B8, copyByRows<ColorFormat::A8R8G8B8, ColorFormat::A4R4G4B4>},
    {BlitOp::Copy, kA8R8G8B8, kA1R5G5B5, copyByRows<ColorFormat::A1R5G5B5, ColorFormat::A8R8G8B8>},
    {BlitOp::Copy, kA8R8G8B8, kA4R4G4B4, copyA4R4G4B4ToA8R8G8B8},
    {BlitOp::Copy, kA8R8G8B8, kR8G8B8, copyByRows<ColorFormat::R8G8B8, ColorFormat::A8R8G8B8>},
    {BlitOp::Copy, kR8G8B8, kA1R5G5B5, copyA1R5G5B5ToR8G8B8},
    {BlitOp::Copy, kR8G8B8, kA8R8G8B8, copyByRows<ColorFormat::A8R8G8B8, ColorFormat::R8G8B8>},
    {BlitOp::AlphaBlend, kA1R5G5B5, kA1R5G5B5, alphaBlendA1R5G5B5},
    {BlitOp::AlphaBlend, kA8R8G8B8, kA8R8G8B8, alphaBlendA8R8G8B8},
    {BlitOp::ModulateAlphaBlend, kA1R5G5B5, kA1R5G5B5, modulateAlphaBlendA1R5G5B5},
    {BlitOp::ModulateAlphaBlend, kA8R8G8B8, kA8R8G8B8, modulateAlphaBlendA8R8G8B8},
    {BlitOp::Fill, kA1R5G5B5, kAnyFormat, fillA1R5G5B5},
    {BlitOp::Fill, kA8R8G8B8, kAnyFormat, fillA8R8G8B8},
    {BlitOp::BlendColor, kA1R5G5B5, kAnyFormat, blendColorA1R5G5B5},
    {BlitOp::BlendColor, kA8R8G8B8, kAnyFormat, blendColorA8R8G8B8},
    {BlitOp::End, 0, 0, nullptr},
};

BlitRoutine findBlitter(BlitOp op, const Image* destination, const Image* source)
{
    // A null image counts as kAnyFormat. Fill and BlendColor rows accept any source in that
    // column, so they fit with or without a source image.
    const s32 destinationFormat = destination ? formatId(destination->getColorFormat()) : kAnyFormat;
    const s32 sourceFormat = source ? formatId(source->getColorFormat()) : kAnyFormat;
    // Rows are tried in table order up to the End row, so copySameFormat, which is listed first,
    // takes every same-format copy before any converting row.
    for (const BlitterEntry* entry = kBlitters; entry->op != BlitOp::End; ++entry) {
        if (entry->op != op)
            continue;
        const bool destinationFits = entry->destinationFormat == kAnyFormat ||
                                     entry->destinationFormat == destinationFormat ||
                                     (entry->destinationFormat == kSameAsSource && sourceFormat == destinationFormat);
        const bool sourceFits = entry->sourceFormat == kAnyFormat || entry->sourceFormat == sourceFormat;
        if (destinationFits && sourceFits)
            return entry->routine;
    }
    return nullptr;
}

// x1 and y1 are one past the last pixel, as the widths Blit computes from x1 - x0 need.
rectInt wholeImage(const Image* image)
{
    return rectInt(0, 0, static_cast<s32>(image->getWidth()), static_cast<s32>(image->getHeight()));
}

// Gives the address of pixel (x, y) as y rows of pitch plus x pixels. The const is dropped so that
// source and destination can share it, and Blit passes it only clipped coordinates inside the
// image.
u8* pixelAddress(const Image* image, s32 x, s32 y)
{
    return const_cast<u8*>(image->getData()) + static_cast<size_t>(y) * static_cast<u32>(image->getPitch()) +
           static_cast<size_t>(x) * static_cast<u32>(image->getBytesPerPixel());
}

} // namespace

bool Blit(BlitOp op, Image* destination, const rectInt* clip, const vector2di* position, const Image* source,
          const rectInt* sourceRect, u32 argb)
{
    const BlitRoutine routine = findBlitter(op, destination, source);
    if (!routine || !destination || !destination->getData())
        return false;
    if (source && !source->getData())
        return false;

    // Without a source the operation spans the destination from the position on.
    rectInt from = source ? (sourceRect ? *sourceRect : wholeImage(source)) : wholeImage(destination);
    const rectInt destinationArea = wholeImage(destination);
    // The clip is cut to the destination, so a clip larger than the image still keeps every write
    // inside it.
    const rectInt clipArea = clip ? clip->intersection(destinationArea) : destinationArea;
    const vector2di at = position ? *position : vector2di();

    // Computed in 64 bits so that far-off positions cannot wrap around.
    s64 x0 = at.x;
    s64 y0 = at.y;
    // The span keeps the size of from: sourceRect (4, 0, 20, 8) at position (10, 10) gives x 10 to
    // 26 and y 10 to 18.
    s64 x1 = x0 + (s64(from.x1) - from.x0);
    s64 y1 = y0 + (s64(from.y1) - from.y0);
    s64 sx = from.x0;
    s64 sy = from.y0;
    // Keep the source rectangle inside the source by moving both sides alike.
    if (source) {
        const rectInt sourceArea = wholeImage(source);
        // A source rectangle that starts left of the image moves the destination start right by
        // the same amount: sourceRect x0 of -3 at position x 10 reads column 0 into column 13.
        if (sx < sourceArea.x0) {
            x0 += sourceArea.x0 - sx;
            sx = sourceArea.x0;
        }
        if (sy < sourceArea.y0) {
            y0 += sourceArea.y0 - sy;
            sy = sourceArea.y0;
        }
        // The right and bottom sides stop at the source's edge: with source width 64, sx 60 and a
        // 10-wide rectangle placed at x0 0, x1 becomes 4. An sx past the edge leaves x1 below x0,
        // which the empty check below rejects.
        x1 = std::min<s64>(x1, x0 + (sourceArea.x1 - sx));
        y1 = std::min<s64>(y1, y0 + (sourceArea.y1 - sy));
    }
    const s64 clippedX0 = std::max<s64>(x0, clipArea.x0);
    const s64 clippedY0 = std::max<s64>(y0, clipArea.y0);
    const s64 clippedX1 = std::min<s64>(x1, clipArea.x1);
    const s64 clippedY1 = std::min<s64>(y1, clipArea.y1);
    if (clippedX1 <= clippedX0 || clippedY1 <= clippedY0)
        return false;
    // Whatever the clip cut from the left or top is skipped in the source as well: position x -5
    // with clip x0 0 starts the source 5 columns in.
    sx += clippedX0 - x0;
    sy += clippedY0 - y0;

    BlitJob job;
    job.destinationRect = rectInt(static_cast<s32>(clippedX0), static_cast<s32>(clippedY0), static_cast<s32>(clippedX1),
                                  static_cast<s32>(clippedY1));
    job.width = static_cast<u32>(clippedX1 - clippedX0);
    job.height = static_cast<u32>(clippedY1 - clippedY0);
    job.sourceRect = rectInt(static_cast<s32>(sx), static_cast<s32>(sy), static_cast<s32>(sx + job.width),
                             static_cast<s32>(sy + job.height));
    job.argb = argb;
    job.destination = pixelAddress(destination, job.destinationRect.x0, job.destinationRect.y0);
    job.destinationPitch = static_cast<u32>(destination->getPitch());
    job.destinationBytesPerPixel = static_cast<u32>(destination->getBytesPerPixel());
    if (source) {
        job.source = pixelAddress(source, job.sourceRect.x0, job.sourceRect.y0);
        job.sourcePitch = static_cast<u32>(source->getPitch());
        job.sourceBytesPerPixel = static_cast<u32>(source->getBytesPerPixel());
    } else {
        // Without a source, job.source stays null and sourceBytesPerPixel stays 0. forEachPixel
        // never steps a null row, so this pitch is never applied.
        job.sourcePitch = job.width * job.destinationBytesPerPixel;
    }
    routine(job);
    return true;
}

} // namespace qe
