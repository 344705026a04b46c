/*
 * Decodes PNG through libpng, with the file as its read source. The signature is checked by hand,
 * and libpng is told those bytes are already consumed. The header is read and its size checked.
 * Transforms then normalise the pixels to 8-bit RGB or to the A8R8G8B8 byte order, and rows are
 * read straight into the new image's buffer. Every libpng structure, the row table and the image
 * sit in one heap job, and its destructor frees them on any exit, including the long-jump from
 * pngFatalError.
 */
#include "engine/video/image/codecs/PngImageLoader.h"

#include "engine/core/system/Logger.h"
#include "engine/video/image/codecs/PngUtil.h"
#include "engine/video/image/Image.h"

#include <csetjmp>
#include <memory>

namespace qe {

namespace {

constexpr s32 kSignatureSize = 8;

void readCallback(png_structp png, png_bytep buffer, png_size_t count)
{
    IInputFile* file = static_cast<IInputFile*>(png_get_io_ptr(png));
    // libpng reads at most a chunk at a time, far below the s32 range.
    const s32 wanted = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(count);
    // A short read raises a libpng error, which ends the decode at the return point set in decode.
    if (static_cast<png_size_t>(file->read(buffer, wanted)) != count)
        png_error(png, "Read Error");
}

// What the error path must release. It lives on the heap, so that nothing
// the decoder changes after setting its return point is a local variable.
struct PngReadJob
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytepp rows = nullptr;
    Image* image = nullptr;

    // Works in any partial state, because each member is released only when set. A failure after
    // any step therefore leaves nothing behind.
    ~PngReadJob()
    {
        delete[] rows;
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (image)
            image->release();
    }
};

} // namespace

bool PngImageLoader::supportsExtension(const stringw& extension) const
{
    return extension == u"png";
}

// Reads from the current position, which must be the start of the PNG, and advances it by up to 8
// bytes.
bool PngImageLoader::probe(IInputFile* file) const
{
    png_byte signature[kSignatureSize];
    return file && file->read(signature, kSignatureSize) == kSignatureSize &&
           png_sig_cmp(signature, 0, kSignatureSize) == 0;
}

Image* PngImageLoader::decode(IInputFile* file, const ContentKey& key)
{
    if (!file)
        return nullptr;
    const stringw& name = file->getFileName();
    png_byte signature[kSignatureSize];
    if (file->read(signature, kSignatureSize) != kSignatureSize) {
        logLine(LogLevel::ERR, "Can't read png file: ", name);
        return nullptr;
    }
    if (png_sig_cmp(signature, 0, kSignatureSize) != 0) {
        logLine(LogLevel::ERR, "Not really a png: ", name);
        return nullptr;
    }

    // The job is created before the return point is set, so the unique_ptr frees it on every
    // return, the one after a long-jump included.
    const std::unique_ptr<PngReadJob> job(new PngReadJob);
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFatalError, nullptr);
    if (!job->png) {
        logLine(LogLevel::ERR, "Internal PNG create read struct failure: ", name);
        return nullptr;
    }
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        logLine(LogLevel::ERR, "Internal PNG create info struct failure: ", name);
        return nullptr;
    }
    // A libpng error anywhere below lands here; the job releases what exists.
    if (setjmp(png_jmpbuf(job->png)))
        return nullptr;

    png_structp png = job->png;
    png_infop info = job->info;
    setPngLimits(png);
    png_set_read_fn(png, file, readCallback);
    // The 8 signature bytes were already read above, so libpng must not expect them in the stream
    // again.
    png_set_sig_bytes(png, kSignatureSize);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // setPngLimits caps each side on its own. This call checks the whole size, so two sides that
    // each pass but whose product is too large are refused here, before any allocation.
    if (!Image::isSizeSupported(size2du(width, height)))
        png_error(png, "Image is too large");

    // Normalise to 8-bit RGB, or RGBA when there is any transparency.
    const bool transparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Taken from the original colour type. A palette or grey image with a tRNS chunk counts as
    // having alpha, since the tRNS-to-alpha step adds the channel.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparencyChunk;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Grey images below 8 bits are widened. Any other colour type at this depth is a palette,
    // whose packed indices are unpacked to one byte each.
    if (bitDepth < 8) {
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_expand_gray_1_2_4_to_8(png);
        else
            png_set_packing(png);
    }
    if (transparencyChunk)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // RGBA rows then arrive in the memory order of A8R8G8B8: blue, green, red, alpha.
    if (hasAlpha)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Reads the header again after update_info, so width, height and colorType describe the
    // transformed rows. For example, a grey image with tRNS now reports RGB_ALPHA.
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

    const ColorFormat format = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? ColorFormat::A8R8G8B8 : ColorFormat::R8G8B8;
    job->image = new Image(key, format, size2du(width, height));
    if (!job->image->getData()) {
        logLine(LogLevel::ERR, "Internal PNG create image struct failure: ", name);
        return nullptr;
    }
    // Each row pointer below is one pitch apart, so libpng's row size must equal the pitch. For
    // example, 100 RGBA pixels need 400 bytes per row.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(job->image->getPitch()))
        png_error(png, "Unexpected row size");

    // Allocates at least one slot, so a zero height still allocates. The nothrow form lets a
    // failure be logged instead of thrown.
    job->rows = new (std::nothrow) png_bytep[height ? height : 1];
    if (!job->rows) {
        logLine(LogLevel::ERR, "Internal PNG create row pointers failure: ", name);
        return nullptr;
    }
    u8* pixels = job->image->getData();
    for (png_uint_32 i = 0; i < height; ++i)
        job->rows[i] = pixels + static_cast<size_t>(i) * static_cast<u32>(job->image->getPitch());
    // Reads all interlace passes, as set up by png_set_interlace_handling, into the rows.
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);

    // Taking the image out of the job keeps the job's destructor from releasing it. The caller
    // owns the returned reference.
    Image* image = job->image;
    job->image = nullptr;
    return image;
}

} // namespace qe
