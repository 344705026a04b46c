/*
 * Builds PNG and JPEG byte streams directly with libpng and libjpeg, and also captures as bytes
 * what one of the engine's ImageWriters makes of an image. Each encoder keeps its library handles
 * in a heap-allocated state struct whose destructor releases them, so an early return and a return
 * through setjmp after a library error both free them. The state is reached through a pointer set
 * before setjmp, so the fields changed after it live in heap memory and not in locals, whose
 * values a longjmp can leave indeterminate.
 */
#include "tools/qeimage/FixtureEncoders.h"

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace qe {

namespace {

// libpng's write callback: png_get_io_ptr gives back the std::string passed to png_set_write_fn,
// so each chunk libpng emits is appended to the in-memory output instead of going to a file.
void appendToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The destructor calls png_destroy_write_struct on whatever was created, so every return path in
// encodePng releases the libpng structs.
struct PngWriteState
{
    std::string out;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteState() { png_destroy_write_struct(&png, &info); }
};

// The jpeg_error_mgr comes first, so the err pointer libjpeg holds, which points at base, can be
// cast back to the whole struct to reach returnPoint.
struct JpegFailure
{
    jpeg_error_mgr base;
    std::jmp_buf returnPoint;
};

// Installed as error_exit in place of libjpeg's default, which would end the process; it jumps
// back to the setjmp in encodeJpeg, which then returns an empty string.
[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->returnPoint, 1);
}

// created records whether jpeg_create_compress ran, so the destructor only destroys an initialised
// object; output is the buffer jpeg_mem_dest allocates and grows, released with std::free.
struct JpegWriteState
{
    jpeg_compress_struct info;
    JpegFailure errors;
    bool created = false;
    unsigned char* output = nullptr;
    unsigned long size = 0;
    ~JpegWriteState()
    {
        if (created)
            jpeg_destroy_compress(&info);
        std::free(output);
    }
};

} // namespace

std::string encodePng(const PngPicture& picture)
{
    const std::unique_ptr<PngWriteState> state(new PngWriteState);
    state->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!state->png)
        return std::string();
    state->info = png_create_info_struct(state->png);
    // Each entry of rows is written as one image row in every pass, so the row count must equal
    // height.
    if (!state->info || picture.rows.size() != picture.height)
        return std::string();
    // Any libpng error after this point longjmps here; the function returns empty and the state's
    // destructor frees the structs.
    if (setjmp(png_jmpbuf(state->png)))
        return std::string();
    png_structp png = state->png;
    png_infop info = state->info;
    png_set_write_fn(png, &state->out, appendToString, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty()) {
        // Three palette bytes make one entry, and integer division drops any trailing partial
        // entry: 48 bytes give 16 entries.
        std::vector<png_color> entries(picture.palette.size() / 3);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = {picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]};
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    }
    if (!picture.transparency.empty()) {
        // For a palette image tRNS holds one alpha per palette entry; otherwise it is a single key
        // colour, taking the first byte as the grey sample and, when there are at least three
        // bytes, the first three as red, green and blue.
        if (picture.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, picture.transparency.data(), static_cast<int>(picture.transparency.size()),
                         nullptr);
        } else {
            png_color_16 key{};
            const std::vector<u8>& t = picture.transparency;
            key.gray = static_cast<png_uint_16>(t[0]);
            if (t.size() >= 3) {
                key.red = t[0];
                key.green = t[1];
                key.blue = t[2];
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // For an interlaced picture libpng returns 7 here and expects the full set of rows once per
    // pass, picking out what each pass needs; without interlacing it returns 1.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (const std::vector<u8>& row : picture.rows)
            png_write_row(png, row.data());
    png_write_end(png, nullptr);
    return state->out;
}

std::string encodeJpeg(const JpegPicture& picture)
{
    // For example an 8 x 8 greyscale picture has rowBytes 8 and must supply exactly 64 samples, or
    // the function returns empty before touching libjpeg.
    const size_t rowBytes = static_cast<size_t>(picture.width) * picture.components;
    if (picture.samples.size() != rowBytes * picture.height)
        return std::string();
    const std::unique_ptr<JpegWriteState> state(new JpegWriteState);
    jpeg_compress_struct* info = &state->info;
    info->err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = jpegFailed;
    // setjmp comes before jpeg_create_compress, so an error from creation onward also returns
    // empty.
    if (setjmp(state->errors.returnPoint))
        return std::string();
    jpeg_create_compress(info);
    state->created = true;
    jpeg_mem_dest(info, &state->output, &state->size);
    info->image_width = picture.width;
    info->image_height = picture.height;
    info->input_components = picture.components;
    info->in_color_space = picture.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, picture.quality, TRUE);
    if (picture.progressive)
        jpeg_simple_progression(info);
    // This must follow jpeg_set_defaults, which switches the JFIF header on for greyscale and RGB
    // input.
    if (picture.exifInsteadOfJfif)
        info->write_JFIF_header = FALSE;
    jpeg_start_compress(info, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline, so
    // the APP1 marker goes here.
    if (picture.exifInsteadOfJfif) {
        static const JOCTET exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
        jpeg_write_marker(info, JPEG_APP0 + 1, exif, sizeof exif);
    }
    while (info->next_scanline < info->image_height) {
        // The row pointer is derived from next_scanline, which jpeg_write_scanlines advances; the
        // const_cast is needed only because JSAMPROW is a non-const pointer type.
        JSAMPROW row = const_cast<JSAMPROW>(picture.samples.data() + info->next_scanline * rowBytes);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    // The bytes are copied out before the state's destructor frees the buffer jpeg_mem_dest
    // filled.
    return std::string(reinterpret_cast<const char*>(state->output), state->size);
}

std::string writeToBytes(const ImageWriter& writer, const Image& image, s32 quality, const stringw& name)
{
    // The writer writes into an in-memory file, which is then read back in full.
    const RefPtr<MemoryFile> file = makeRef<MemoryFile>(name, 64 * 1024);
    if (!writer.write(file.get(), &image, quality))
        return std::string();
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    // Rewinds first, so the read starts at the first byte wherever the writer left the position.
    file->seek(0);
    file->read(bytes.data(), file->getSize());
    return bytes;
}

RefPtr<Image> redrawnAs(const Image& picture, ColorFormat format)
{
    // Copying through getPixel and setPixel makes each pixel pass through the target format, so
    // the copy keeps only what that format can hold.
    RefPtr<Image> copy = makeRef<Image>(ContentKey(), format, picture.getSize());
    for (u32 y = 0; y < picture.getHeight(); ++y)
        for (u32 x = 0; x < picture.getWidth(); ++x)
            copy->setPixel(x, y, picture.getPixel(x, y));
    return copy;
}

std::string encodeAlphaJpeg(const Image& picture, s32 quality)
{
    JpegPicture jpeg;
    jpeg.width = picture.getWidth();
    jpeg.height = picture.getHeight();
    jpeg.components = 1;
    jpeg.quality = quality;
    // y runs in the outer loop, matching the rows-first layout encodeJpeg expects, with one sample
    // per pixel since components is 1.
    for (u32 y = 0; y < picture.getHeight(); ++y)
        for (u32 x = 0; x < picture.getWidth(); ++x)
            jpeg.samples.push_back(static_cast<u8>(picture.getPixel(x, y).getAlpha()));
    return encodeJpeg(jpeg);
}

} // namespace qe
