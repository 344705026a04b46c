#pragma once

// Image: a software picture in main memory, in one of the five colour
// formats, with unpadded rows (pitch = width x bytes per pixel). Decoders make
// images, drivers turn them into textures and read textures back into them.
// An image is also the content object 'imag', shared by every requester.
// Not thread-safe; pixel access is unchecked beyond what each call states.

#include "engine/core/base/Types.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IContent.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/RectInt.h"
#include "engine/core/math/Size2d.h"
#include "engine/video/image/ColorFormat.h"

namespace qe {

constexpr u32 kImageContentType = makeContentType('i', 'm', 'a', 'g');

class Image : public IContent
{
public:
    // The largest pixel count an image may have (8192 x 8192), so that every
    // byte offset fits in 32 bits. Decoders check sizes read from files
    // against it before allocating.
    static constexpr u64 kMaxPixels = u64(1) << 26;

    // True when the pixel count, and so each side, is within kMaxPixels. An
    // empty size is supported.
    static bool isSizeSupported(const size2du& size);

    // An image of unset pixels. When the size is not supported, or memory is
    // short, the image has no pixels (getData() is null) and size 0 x 0.
    Image(const ContentKey& key, ColorFormat format, const size2du& size);

    // Over the caller's pixels (pitch x height bytes): kept as they are with
    // useDataAsIs, else copied into a buffer of the image's own (which can
    // fail as above). With ownsPixels the image frees the bytes it holds with
    // delete[], so kept bytes must come from new u8[].
    Image(const ContentKey& key, ColorFormat format, const size2du& size, void* data, bool useDataAsIs,
          bool ownsPixels);

    // A copy of source converted to format through the blitter; the flag comes
    // along, the margins do not. When the blitter cannot convert the pair,
    // the pixels are all zero.
    Image(const ContentKey& key, ColorFormat format, const Image* source);

    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    u32 getContentType() const override { return kImageContentType; }

    u8* getData() { return m_pixels; }
    const u8* getData() const { return m_pixels; }
    const size2du& getSize() const { return m_size; }
    u32 getWidth() const { return m_size.width; }
    u32 getHeight() const { return m_size.height; }
    u32 getBitsPerPixel() const { return m_bitsPerPixel; }
    s32 getBytesPerPixel() const { return m_bytesPerPixel; }
    s32 getPitch() const { return m_pitch; }
    ColorFormat getColorFormat() const { return m_format; }
    // pitch x height.
    u32 getImageDataSizeInBytes() const { return static_cast<u32>(m_pitch) * m_size.height; }
    bool ownsPixels() const { return m_ownsPixels; }

    u32 getRedMask() const { return m_redMask; }
    u32 getGreenMask() const { return m_greenMask; }
    u32 getBlueMask() const { return m_blueMask; }
    u32 getAlphaMask() const { return m_alphaMask; }

    // Set only from a combined-image file; kept for whoever reads it.
    u8 getFlag() const { return m_flag; }
    void setFlag(u8 flag) { m_flag = flag; }

    // The transparent border trimmed off the picture before it was stored:
    // left and top, right and bottom.
    const vector2di& getMarginBefore() const { return m_marginBefore; }
    const vector2di& getMarginAfter() const { return m_marginAfter; }
    void setMargins(const vector2di& before, const vector2di& after);

    // Stores colour converted to the format; nothing outside the image.
    void setPixel(u32 x, u32 y, color value);

    // The pixel as A8R8G8B8 (R8G8B8 and R5G6B5 read as opaque); 0 outside.
    color getPixel(u32 x, u32 y) const;

    // Writes colour in the image's format as whole 32-bit words (a 16-bit
    // value twice per word). Deliberately, a last half word is left as it was
    // and R8G8B8 images are not touched.
    void fill(color value);

    // Copies the image into the top-left of a buffer of width x height pixels
    // of format, converting with convertPixels. Nothing happens for a null
    // buffer, a zero size, a buffer smaller than the image in either
    // direction, or a pair the row converter does not cover. pitch 0 means
    // width x bytes per pixel.
    void copyTo(void* buffer, u32 width, u32 height, ColorFormat format, u32 pitch = 0) const;

    // Copies the image into a buffer of width x height pixels of format,
    // scaled by nearest sampling and converted. The same format and size is a
    // straight copy whose row ends past the image's row are zeroed. pitch 0
    // means width x bytes per pixel.
    void copyToScaling(void* buffer, u32 width, u32 height, ColorFormat format, u32 pitch = 0) const;

    // Copies the image onto target at position through the blitter; false
    // when the blitter cannot convert the pair or nothing overlaps.
    bool copyToImage(Image* target, const vector2di& position) const;

private:
    // Sets the format fields; false (and size 0 x 0) when size is not supported.
    bool setFormat(ColorFormat format, const size2du& size);
    void allocate();

    u8* m_pixels = nullptr;
    size2du m_size;
    u32 m_bitsPerPixel = 0;
    s32 m_bytesPerPixel = 0;
    s32 m_pitch = 0;
    ColorFormat m_format = ColorFormat::A8R8G8B8;
    u8 m_flag = 0;
    bool m_ownsPixels = true;
    u32 m_redMask = 0;
    u32 m_greenMask = 0;
    u32 m_blueMask = 0;
    u32 m_alphaMask = 0;
    vector2di m_marginBefore;
    vector2di m_marginAfter;
};

} // namespace qe
