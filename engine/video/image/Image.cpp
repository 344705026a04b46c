/*
 * Implements Image. setFormat derives the size, pitch, bytes per pixel and channel masks from the
 * format, and allocate gives the image a buffer of its own; the constructors combine these with
 * adopting, copying or blitting pixels. setPixel, getPixel and fill work on single pixels through
 * storeColor and loadColor. copyTo and copyToScaling write into caller buffers through
 * convertPixels, and copyToImage goes through Blit. Byte offsets are computed in 32 bits, and
 * kMaxPixels keeps them in range: 2^26 pixels x 4 bytes is 2^28.
 */
#include "engine/video/image/Image.h"

#include "engine/video/image/Blitter.h"
#include "engine/video/image/ColorConversion.h"

#include <cmath>
#include <cstring>
#include <new>

namespace qe {

bool Image::isSizeSupported(const size2du& size)
{
    // The sides are compared before the area, so a side above the limit is refused whatever the
    // other side is; an empty size passes all three tests.
    return size.width <= kMaxPixels && size.height <= kMaxPixels && size.getArea() <= kMaxPixels;
}

Image::Image(const ContentKey& key, ColorFormat format, const size2du& size) : IContent(key)
{
    // setFormat has already zeroed an unsupported size, so such an image keeps null pixels and
    // size 0 x 0.
    if (setFormat(format, size))
        allocate();
}

Image::Image(const ContentKey& key, ColorFormat format, const size2du& size, void* data, bool useDataAsIs,
             bool ownsPixels)
    : IContent(key)
{
    const bool supported = setFormat(format, size);
    // The caller's pointer is taken as it is. When the size was refused and the image owns the
    // bytes, they are freed here, since no later code would free them.
    if (useDataAsIs) {
        m_pixels = static_cast<u8*>(data);
        m_ownsPixels = ownsPixels;
        if (!supported && m_ownsPixels) {
            // Refused size: the handed-over bytes are still ours to free.
            delete[] m_pixels;
            m_pixels = nullptr;
        }
        return;
    }
    if (supported)
        allocate();
    m_ownsPixels = ownsPixels;
    // The copy reads pitch x height bytes from data, so data must hold at least that many. It is
    // skipped when allocation failed or data is null, which leaves the new buffer unset.
    if (m_pixels && data)
        std::memcpy(m_pixels, data, getImageDataSizeInBytes());
}

Image::Image(const ContentKey& key, ColorFormat format, const Image* source) : IContent(key)
{
    // A null source gives an empty image that still has its one-byte buffer.
    if (setFormat(format, source ? source->getSize() : size2du()))
        allocate();
    if (!source)
        return;
    m_flag = source->getFlag();
    // When Blit reports failure the buffer is zeroed, so the image keeps no unset bytes.
    if (m_pixels && !Blit(BlitOp::Copy, this, nullptr, nullptr, source, nullptr, 0))
        std::memset(m_pixels, 0, getImageDataSizeInBytes());
}

Image::~Image()
{
    // Adopted bytes whose ownership the caller kept are left alone.
    if (m_ownsPixels)
        delete[] m_pixels;
}

bool Image::setFormat(ColorFormat format, const size2du& size)
{
    // Every constructor goes through here, so every image is marked shared.
    setShareMode(ContentShareMode::Shared);
    const bool supported = isSizeSupported(size);
    m_format = format;
    m_size = supported ? size : size2du();
    m_bitsPerPixel = bitsPerPixel(format);
    m_bytesPerPixel = static_cast<s32>(m_bitsPerPixel / 8);
    // Rows have no padding: a 10-pixel R8G8B8 row is 10 x 3 = 30 bytes. An unknown format gives 0
    // bytes per pixel and pitch 0.
    m_pitch = static_cast<s32>(m_size.width) * m_bytesPerPixel;
    const ColorMasks masks = colorMasks(format);
    m_redMask = masks.red;
    m_greenMask = masks.green;
    m_blueMask = masks.blue;
    m_alphaMask = masks.alpha;
    return supported;
}

void Image::allocate()
{
    m_ownsPixels = true;
    // An empty image still gets a buffer: null pixels mean failure.
    const u32 bytes = getImageDataSizeInBytes();
    m_pixels = new (std::nothrow) u8[bytes ? bytes : 1];
    // Clearing the size makes getImageDataSizeInBytes pitch x 0 = 0, so no caller walks the
    // missing buffer.
    if (!m_pixels)
        m_size = size2du();
}

void Image::setMargins(const vector2di& before, const vector2di& after)
{
    m_marginBefore = before;
    m_marginAfter = after;
}

void Image::setPixel(u32 x, u32 y, color value)
{
    if (x >= m_size.width || y >= m_size.height)
        return;
    // The offset is y x pitch plus x x bytes per pixel: (2, 1) in a 4-wide A8R8G8B8 image is 16 +
    // 8 = 24.
    storeColor(value, m_format, m_pixels + y * static_cast<u32>(m_pitch) + x * static_cast<u32>(m_bytesPerPixel));
}

color Image::getPixel(u32 x, u32 y) const
{
    if (x >= m_size.width || y >= m_size.height)
        return color();
    return loadColor(m_pixels + y * static_cast<u32>(m_pitch) + x * static_cast<u32>(m_bytesPerPixel), m_format);
}

void Image::fill(color value)
{
    u32 word = 0;
    switch (m_format) {
    case ColorFormat::A1R5G5B5:
    case ColorFormat::A4R4G4B4:
    // storeColor writes into a two-byte scratch buffer, and the pixel is doubled into a word:
    // 0x1234 becomes 0x12341234, which is two pixels. A 3 x 1 image has 6 bytes and gets one word,
    // so its third pixel keeps its old value.
    case ColorFormat::R5G6B5: {
        u8 half[2];
        storeColor(value, m_format, half);
        const u32 pixel = loadPixel16(half);
        word = pixel | (pixel << 16);
        break;
    }
    case ColorFormat::A8R8G8B8:
        word = value.value;
        break;
    // R8G8B8 and unknown formats return here without writing.
    default:
        return;
    }
    const u32 words = getImageDataSizeInBytes() / 4;
    for (u32 i = 0; i < words; ++i)
        storePixel32(m_pixels + i * 4, word);
}

void Image::copyTo(void* buffer, u32 width, u32 height, ColorFormat format, u32 pitch) const
{
    // The buffer must hold the whole image; a smaller one is refused, not clipped.
    if (!buffer || width == 0 || height == 0 || width < m_size.width || height < m_size.height)
        return;
    if (pitch == 0)
        pitch = width * bytesPerPixel(format);
    u8* target = static_cast<u8*>(buffer);
    const u8* source = m_pixels;
    const u32 ownPitch = static_cast<u32>(m_pitch);
    if (format == m_format) {
        // Equal formats and pitches copy in one block. Otherwise rows are copied one by one, each
        // target row getting ownPitch bytes while its remainder is left as it was.
        if (pitch == ownPitch) {
            std::memcpy(target, source, getImageDataSizeInBytes());
            return;
        }
        for (u32 y = 0; y < m_size.height; ++y, source += ownPitch, target += pitch)
            std::memcpy(target, source, ownPitch);
        return;
    }
    // The pair is checked once up front, because convertPixels would write nothing for an
    // uncovered pair.
    if (!canConvertPixels(m_format, format))
        return;
    const u32 targetBytes = bytesPerPixel(format);
    for (u32 y = 0; y < m_size.height; ++y, source += ownPitch, target += pitch) {
        const u8* in = source;
        u8* out = target;
        // Pixels are converted one at a time. The source steps by the image's pixel size and the
        // target by the buffer's.
        for (u32 x = 0; x < m_size.width; ++x, in += m_bytesPerPixel, out += targetBytes)
            convertPixels(in, m_format, 1, out, format);
    }
}

void Image::copyToScaling(void* buffer, u32 width, u32 height, ColorFormat format, u32 pitch) const
{
    if (!buffer || width == 0 || height == 0)
        return;
    const u32 targetBytes = bytesPerPixel(format);
    if (pitch == 0)
        pitch = width * targetBytes;
    u8* target = static_cast<u8*>(buffer);
    const u32 ownPitch = static_cast<u32>(m_pitch);

    if (format == m_format && width == m_size.width && height == m_size.height) {
        if (pitch == ownPitch) {
            std::memcpy(target, m_pixels, getImageDataSizeInBytes());
            return;
        }
        // Each row copies the shorter of the two pitches and zeroes the rest of the target row;
        // with a smaller target pitch the zeroed span is empty.
        const u32 rowBytes = ownPitch < pitch ? ownPitch : pitch;
        const u8* source = m_pixels;
        for (u32 y = 0; y < height; ++y, source += ownPitch, target += pitch) {
            std::memcpy(target, source, rowBytes);
            std::memset(target + rowBytes, 0, pitch - rowBytes);
        }
        return;
    }
    // An empty image stops here, because lastColumn and lastRow below would wrap around from 0.
    if (m_size.width == 0 || m_size.height == 0 || !canConvertPixels(m_format, format))
        return;

    // Nearest sampling with single-precision steps, truncated toward zero.
    // The indices are kept inside the image in case rounding reaches its edge.
    const f32 stepX = static_cast<f32>(m_size.width) / static_cast<f32>(width);
    const f32 stepY = static_cast<f32>(m_size.height) / static_cast<f32>(height);
    const u32 lastColumn = m_size.width - 1;
    const u32 lastRow = m_size.height - 1;
    f32 fy = 0.0f;
    u32 row = 0;
    // Example: 3 source columns onto 6 give stepX 0.5 and columns 0, 0, 1, 1, 2, 2; onto 2 they
    // give stepX 1.5 and columns 0 and 1.
    for (u32 y = 0; y < height; ++y) {
        const u8* source = m_pixels + row * ownPitch;
        u8* out = target;
        f32 fx = 0.0f;
        for (u32 x = 0; x < width; ++x, out += targetBytes) {
            u32 column = static_cast<u32>(fx);
            if (column > lastColumn)
                column = lastColumn;
            convertPixels(source + column * static_cast<u32>(m_bytesPerPixel), m_format, 1, out, format);
            fx += stepX;
        }
        fy += stepY;
        // The next row comes from the running sum, so rows follow the same truncated steps as
        // columns.
        row = static_cast<u32>(fy);
        if (row > lastRow)
            row = lastRow;
        target += pitch;
    }
}

bool Image::copyToImage(Image* target, const vector2di& position) const
{
    // This image is the source and target the destination, placed at position; the result is
    // Blit's.
    return Blit(BlitOp::Copy, target, nullptr, &position, this, nullptr, 0);
}

} // namespace qe
