/*
 * Copies one channel byte per pixel from an alpha image into the alpha bytes of an A8R8G8B8 colour
 * image, matching pixels by index in row order.
 */
#include "engine/video/image/codecs/AlphaMerge.h"

#include "engine/video/image/Image.h"

namespace qe {

void mergeAlphaChannel(Image& colour, const Image& alpha)
{
    const ColorFormat alphaFormat = alpha.getColorFormat();
    if (colour.getColorFormat() != ColorFormat::A8R8G8B8 || !colour.getData() || !alpha.getData() ||
        (alphaFormat != ColorFormat::A8R8G8B8 && alphaFormat != ColorFormat::R8G8B8))
        return;
    const u64 count = colour.getSize().getArea();
    if (alpha.getSize().getArea() < count)
        return;
    // Byte 3 is the high byte of the little-endian 0xAARRGGBB word. A 2 x 2 colour image takes its
    // alphas from the four pixels of a 4 x 1 alpha image, in order.
    u8* out = colour.getData() + 3;
    const u8* in = alpha.getData();
    const u32 stride = static_cast<u32>(alpha.getBytesPerPixel());
    for (u64 i = 0; i < count; ++i, out += 4, in += stride)
        *out = *in;
}

} // namespace qe
