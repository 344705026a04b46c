/*
 * Encodes an image as 8-bit PNG through libpng, writing to the output file through a callback. The
 * pixels are first converted into a separate, tightly packed buffer in A8R8G8B8 byte order or as
 * RGB, and a row-pointer table indexes that buffer. png_write_png then writes the rows, swapping
 * red and blue for the alpha formats. Structures and buffers sit in one heap job that is freed on
 * every return, including libpng's long-jump.
 */
#include "engine/video/image/codecs/PngImageWriter.h"

#include "engine/core/io/PathUtil.h"
#include "engine/core/system/Logger.h"
#include "engine/video/image/codecs/PngUtil.h"
#include "engine/video/image/ColorConversion.h"
#include "engine/video/image/Image.h"

#include <csetjmp>
#include <cstring>
#include <memory>

namespace qe {

namespace {

void writeCallback(png_structp png, png_bytep buffer, png_size_t count)
{
    IOutputFile* file = static_cast<IOutputFile*>(png_get_io_ptr(png));
    // Writes in pieces of at most 2^30 bytes, so each count fits the s32 that write takes; for
    // example, 3 GiB goes out as three pieces. Any short piece raises a libpng error.
    while (count > 0) {
        const s32 piece = count > 0x40000000 ? 0x40000000 : static_cast<s32>(count);
        if (file->write(buffer, piece) != piece)
            png_error(png, "Write Error");
        buffer += piece;
        count -= static_cast<png_size_t>(piece);
    }
}

// What the error path must release; on the heap, like the decoder's.
struct PngWriteJob
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    u8* pixels = nullptr;
    png_bytepp rows = nullptr;

    // Each member is freed only if it was set, so any early return leaves nothing behind.
    ~PngWriteJob()
    {
        delete[] rows;
        delete[] pixels;
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// The image's pixels as PNG rows: A8R8G8B8 memory order for RGBA, red, green, blue for RGB.
void convertToRows(const Image& image, u8* out)
{
    const u8* in = image.getData();
    const u32 count = image.getWidth() * image.getHeight();
    switch (image.getColorFormat()) {
    case ColorFormat::A1R5G5B5:
        convertPixels(in, ColorFormat::A1R5G5B5, static_cast<s32>(count), out, ColorFormat::A8R8G8B8);
        break;
    case ColorFormat::R5G6B5:
        convertPixels(in, ColorFormat::R5G6B5, static_cast<s32>(count), out, ColorFormat::R8G8B8);
        break;
    case ColorFormat::A4R4G4B4:
        // Each 2-byte pixel is loaded as a colour and stored as one 32-bit value, so the output
        // takes 4 bytes for every 2 read.
        for (u32 i = 0; i < count; ++i)
            storePixel32(out + i * 4, loadColor(in + i * 2, ColorFormat::A4R4G4B4).value);
        break;
    case ColorFormat::R8G8B8:
    case ColorFormat::A8R8G8B8:
        // These formats already match the row layout, so the bytes are copied unchanged.
        std::memcpy(out, in, image.getImageDataSizeInBytes());
        break;
    }
}

} // namespace

bool PngImageWriter::supportsExtension(const stringw& fileName) const
{
    return getFileExtension(fileName).equalsIgnoreCase(stringw("png"));
}

bool PngImageWriter::write(IOutputFile* file, const Image* image, s32) const
{
    // Refuses a format whose bits-per-pixel is zero, as well as a null file, image or buffer.
    if (!file || !image || !image->getData() || image->getBitsPerPixel() == 0)
        return false;
    const stringw& name = file->getFileName();

    const std::unique_ptr<PngWriteJob> job(new PngWriteJob);
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFatalError, nullptr);
    if (!job->png) {
        logLine(LogLevel::ERR, "Internal PNG create write struct failure: ", name);
        return false;
    }
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        logLine(LogLevel::ERR, "Internal PNG create info struct failure: ", name);
        return false;
    }
    // A libpng error anywhere below lands here; the job releases what exists.
    if (setjmp(png_jmpbuf(job->png)))
        return false;

    png_structp png = job->png;
    png_set_write_fn(png, file, writeCallback, nullptr);

    const ColorFormat format = image->getColorFormat();
    // These three formats carry alpha; every other format is written as RGB.
    const bool rgba =
        format == ColorFormat::A1R5G5B5 || format == ColorFormat::A4R4G4B4 || format == ColorFormat::A8R8G8B8;
    const u32 width = image->getWidth();
    const u32 height = image->getHeight();
    png_set_IHDR(png, job->info, width, height, 8, rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    // Must match what convertToRows produces per row. For example, a width of 100 gives 400 bytes
    // for RGBA and 300 for RGB.
    const size_t rowSize = static_cast<size_t>(width) * (rgba ? 4 : 3);
    job->pixels = new (std::nothrow) u8[rowSize * height];
    if (!job->pixels) {
        logLine(LogLevel::ERR, "Internal PNG create image failure: ", name);
        return false;
    }
    convertToRows(*image, job->pixels);

    job->rows = new (std::nothrow) png_bytep[height];
    if (!job->rows) {
        logLine(LogLevel::ERR, "Internal PNG create row pointers failure: ", name);
        return false;
    }
    for (u32 i = 0; i < height; ++i)
        job->rows[i] = job->pixels + i * rowSize;

    png_set_rows(png, job->info, job->rows);
    // For the alpha formats, the BGR transform swaps red and blue as libpng writes, turning the
    // buffer's blue, green, red, alpha order into PNG's RGBA.
    png_write_png(png, job->info, rgba ? PNG_TRANSFORM_BGR : PNG_TRANSFORM_IDENTITY, nullptr);
    // Reaching this line means every byte was written, since writeCallback raises an error on any
    // short write.
    return true;
}

} // namespace qe
