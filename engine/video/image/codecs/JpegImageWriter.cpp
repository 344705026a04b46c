#include "engine/video/image/codecs/JpegImageWriter.h"

#include "engine/core/io/PathUtil.h"
#include "engine/video/image/codecs/JpegUtil.h"
#include "engine/video/image/ColorConversion.h"
#include "engine/video/image/Image.h"

#include <cstdlib>
#include <memory>

namespace qe {

namespace {

// libjpeg's destination manager over a growing block of memory.
struct GrowingDestination
{
    jpeg_destination_mgr base; // first, so that libjpeg's pointer is also ours
    JOCTET* buffer;
    size_t capacity;
};

void initDestination(j_compress_ptr info)
{
    GrowingDestination* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = destination->capacity;
}

// The block is full: double it and go on behind what is written.
boolean emptyOutputBuffer(j_compress_ptr info)
{
    GrowingDestination* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    const size_t used = destination->capacity;
    const size_t capacity = used * 2;
    JOCTET* grown = static_cast<JOCTET*>(std::realloc(destination->buffer, capacity));
    if (!grown)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    destination->buffer = grown;
    destination->capacity = capacity;
    destination->base.next_output_byte = grown + used;
    destination->base.free_in_buffer = capacity - used;
    return TRUE;
}

void termDestination(j_compress_ptr)
{
}

// What the error path must release. It lives on the heap, so that nothing
// the encoder changes after setting its return point is a local variable.
struct JpegWriteJob
{
    jpeg_compress_struct info;
    JpegErrorManager errors;
    GrowingDestination destination{};
    bool created = false;
    Image* rgb = nullptr;

    ~JpegWriteJob()
    {
        if (created)
            jpeg_destroy_compress(&info);
        std::free(destination.buffer);
        if (rgb)
            rgb->release();
    }
};

} // namespace

bool JpegImageWriter::supportsExtension(const stringw& fileName) const
{
    const stringw extension = getFileExtension(fileName);
    return extension.equalsIgnoreCase(stringw("jpg")) || extension.equalsIgnoreCase(stringw("jpeg"));
}

bool JpegImageWriter::write(IOutputFile* file, const Image* image, s32 quality) const
{
    if (!file || !image || !image->getData())
        return false;
    const ColorFormat format = image->getColorFormat();
    if (!canConvertPixels(format, ColorFormat::R8G8B8))
        return false;

    const std::unique_ptr<JpegWriteJob> job(new JpegWriteJob);
    job->rgb = new Image(ContentKey(), ColorFormat::R8G8B8, image->getSize());
    Image& rgb = *job->rgb;
    if (!rgb.getData())
        return false;
    const u32 width = image->getWidth();
    const u32 height = image->getHeight();
    for (u32 y = 0; y < height; ++y)
        convertPixels(image->getData() + y * static_cast<u32>(image->getPitch()), format, static_cast<s32>(width),
                      rgb.getData() + y * static_cast<u32>(rgb.getPitch()), ColorFormat::R8G8B8);

    // Room for the raw pixels to start with; it grows when that is not enough.
    GrowingDestination& destination = job->destination;
    destination.capacity = rgb.getImageDataSizeInBytes() ? rgb.getImageDataSizeInBytes() : 1;
    destination.buffer = static_cast<JOCTET*>(std::malloc(destination.capacity));
    if (!destination.buffer)
        return false;
    destination.base.init_destination = initDestination;
    destination.base.empty_output_buffer = emptyOutputBuffer;
    destination.base.term_destination = termDestination;

    jpeg_compress_struct* info = &job->info;
    info->err = installJpegErrorManager(job->errors);
    // A libjpeg error anywhere below lands here; the job releases what exists.
    if (setjmp(job->errors.returnPoint))
        return false;

    jpeg_create_compress(info);
    job->created = true;
    info->dest = &destination.base;
    info->image_width = width;
    info->image_height = height;
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality == 0 ? kQualityForZero : quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = rgb.getData() + info->next_scanline * static_cast<u32>(rgb.getPitch());
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);

    const size_t size = destination.capacity - destination.base.free_in_buffer;
    if (size > 0x7FFFFFFF)
        return false;
    return file->write(destination.buffer, static_cast<s32>(size)) == static_cast<s32>(size);
}

} // namespace qe
