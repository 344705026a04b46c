/*
 * Decodes JPEG files into R8G8B8 images with libjpeg, which reads an engine file through a custom
 * source manager. installFileSource puts a FileSource in libjpeg's permanent pool, and its
 * callbacks refill a 4096-byte buffer from the file. decode keeps everything that needs releasing
 * in a heap JpegReadJob, so a libjpeg error that jumps back to the setjmp point frees it through
 * the job's destructor. On success the decoded rows are handed to a new Image without being
 * copied.
 */
#include "engine/video/image/codecs/JpegImageLoader.h"

#include "engine/video/image/codecs/JpegUtil.h"
#include "engine/video/image/Image.h"

#include <cstring>
#include <memory>
#include <new>

namespace qe {

namespace {

constexpr s32 kInputBufferSize = 4096;

// libjpeg's source manager over an engine file.
struct FileSource
{
    jpeg_source_mgr base; // first, so that libjpeg's pointer is also ours
    IInputFile* file;
    JOCTET* buffer;
    bool startOfFile;
};

void initSource(j_decompress_ptr info)
{
    reinterpret_cast<FileSource*>(info->src)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr info)
{
    FileSource* source = reinterpret_cast<FileSource*>(info->src);
    s32 count = source->file->read(source->buffer, kInputBufferSize);
    if (count < 1) {
        // Out of data: an end-of-image marker lets libjpeg finish what it has.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = static_cast<size_t>(count);
    source->startOfFile = false;
    // The result is always TRUE: this source never suspends, and it supplies either data or the
    // end marker.
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // Each refill consumes what was buffered. Skipping 5000 bytes with 100 buffered leaves 4900, a
    // 4096-byte refill leaves 804, and the next refill covers them. At end of file each refill
    // yields the 2-byte marker, so the loop still ends.
    while (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
        count -= static_cast<long>(source->bytes_in_buffer);
        fillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void termSource(j_decompress_ptr)
{
}

void installFileSource(j_decompress_ptr info, IInputFile* file)
{
    FileSource* source = static_cast<FileSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(FileSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kInputBufferSize));
    source->file = file;
    source->startOfFile = true;
    source->base.init_source = initSource;
    source->base.fill_input_buffer = fillInputBuffer;
    source->base.skip_input_data = skipInputData;
    source->base.resync_to_restart = jpeg_resync_to_restart;
    source->base.term_source = termSource;
    // An empty buffer makes libjpeg call fillInputBuffer before its first read.
    source->base.bytes_in_buffer = 0;
    source->base.next_input_byte = nullptr;
    info->src = &source->base;
}

// What the error path must release. It lives on the heap, so that nothing
// the decoder changes after setting its return point is a local variable.
struct JpegReadJob
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    bool created = false;
    u8* pixels = nullptr;
    JSAMPROW* rows = nullptr;

    // pixels is null here once it has been handed to the image. The decompressor is destroyed only
    // when jpeg_create_decompress has run.
    ~JpegReadJob()
    {
        delete[] rows;
        delete[] pixels;
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

} // namespace

bool JpegImageLoader::supportsExtension(const stringw& extension) const
{
    // Only "jpg" matches; files with other names reach this loader through the registry's probe
    // pass.
    return extension == u"jpg";
}

bool JpegImageLoader::probe(IInputFile* file) const
{
    char marker[4];
    // Bytes 6 to 9 must hold one of the two four-byte sequences; a short file or a failed seek
    // gives false.
    if (!file || !file->seek(6) || file->read(marker, 4) != 4)
        return false;
    return std::memcmp(marker, "JFIF", 4) == 0 || std::memcmp(marker, "FIFJ", 4) == 0;
}

Image* JpegImageLoader::decode(IInputFile* file, const ContentKey& key)
{
    if (!file)
        return nullptr;
    const std::unique_ptr<JpegReadJob> job(new JpegReadJob);
    jpeg_decompress_struct* info = &job->info;
    info->err = installJpegErrorManager(job->errors);
    // A libjpeg error anywhere below lands here; the job releases what exists.
    if (setjmp(job->errors.returnPoint))
        return nullptr;

    jpeg_create_decompress(info);
    // This is set only after creation, so the destructor never destroys a struct that was not
    // created.
    job->created = true;
    installFileSource(info, file);
    jpeg_read_header(info, TRUE);
    // Three-component RGB output makes each row exactly width x 3 bytes, the R8G8B8 layout. These
    // fields take effect when set between jpeg_read_header and jpeg_start_decompress.
    info->out_color_space = JCS_RGB;
    info->out_color_components = 3;
    info->do_fancy_upsampling = FALSE;
    // The size from the header is checked before any pixel memory is allocated.
    if (!Image::isSizeSupported(size2du(info->image_width, info->image_height)))
        failJpeg(job->errors, "Image is too large");
    jpeg_start_decompress(info);

    const u32 width = info->output_width;
    const u32 height = info->output_height;
    const size_t pitch = static_cast<size_t>(width) * 3;
    const size_t bytes = pitch * height;
    // A zero-size image still gets one byte, so null means only that allocation failed.
    job->pixels = new (std::nothrow) u8[bytes > 0 ? bytes : 1];
    job->rows = new (std::nothrow) JSAMPROW[height ? height : 1];
    if (!job->pixels || !job->rows)
        return nullptr;
    for (u32 i = 0; i < height; ++i)
        job->rows[i] = job->pixels + i * pitch;
    // jpeg_read_scanlines may return fewer rows than asked for, so the loop resumes from
    // output_scanline.
    while (info->output_scanline < height)
        jpeg_read_scanlines(info, job->rows + info->output_scanline, height - info->output_scanline);
    jpeg_finish_decompress(info);

    Image* image = new Image(key, ColorFormat::R8G8B8, size2du(width, height), job->pixels, true, true);
    job->pixels = nullptr; // the image frees them now, or has freed them when refused
    // Null data means the image refused the size and, as owner, has already freed the pixels, so
    // only the image itself is released.
    if (!image->getData()) {
        image->release();
        return nullptr;
    }
    return image;
}

} // namespace qe
