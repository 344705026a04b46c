// Decoding PNG and JPEG pictures through the engine's image loader registry
// against each library's own simple read path on the same bytes: libpng's
// simplified png_image API and libjpeg's jpeg_read_scanlines over a memory
// source. Each case decodes one picture of the given side length; the byte
// rate counts decoded pixel bytes.

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/video/image/codecs/JpegImageWriter.h"
#include "engine/video/image/codecs/PngImageWriter.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoaderRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using qe::u32;

// A photograph-like picture: smooth gradients, a few soft shapes and some
// noise, with alpha varying across it.
qe::RefPtr<qe::Image> makePicture(u32 side, qe::ColorFormat format)
{
    qe::RefPtr<qe::Image> image = qe::makeRef<qe::Image>(qe::ContentKey(), format, qe::size2du(side, side));
    // Seeded with the side length, so a given size always yields the same noise and therefore the
    // same encoded bytes on every run.
    std::mt19937 noise(side);
    for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x) {
            // Horizontal and vertical ramps in 0..254: for side 256 and x 255, cx is 255 * 255 /
            // 256 = 254, so the first component, 128 + cx / 2, stays within 128..255.
            const u32 cx = x * 255 / side;
            const u32 cy = y * 255 / side;
            // The offsets from the shape centre are u32, so they wrap below it; ring only feeds
            // components masked to 8 bits, so it just shapes the pattern.
            const u32 ring = ((x - side / 2) * (x - side / 2) + (y - side / 3) * (y - side / 3)) / (side / 4 + 1);
            const u32 n = noise() % 12;
            image->setPixel(x, y, qe::color(128 + cx / 2, (cx + n) & 0xFF, (cy + ring) & 0xFF, (ring * 3 + n) & 0xFF));
        }
    return image;
}

std::string encode(const qe::ImageWriter& writer, const qe::Image& image, qe::s32 quality)
{
    // The writer fills an in-memory file, and its written size then sets the length of the
    // returned string.
    const qe::RefPtr<qe::MemoryFile> file = qe::makeRef<qe::MemoryFile>(qe::stringw("picture"), 1 << 20);
    writer.write(file.get(), &image, quality);
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    // Rewinds to offset 0 so the read covers everything the writer produced.
    file->seek(0);
    file->read(bytes.data(), file->getSize());
    return bytes;
}

enum class Kind
{
    Png,  // RGBA
    Jpeg, // RGB, quality 90
};

// Encoded once per kind and side, shared by both sides of a comparison.
const std::string& encoded(Kind kind, u32 side)
{
    // Function-local cache keyed by kind and side; operator[] inserts an empty string on the first
    // lookup, and the check below treats that as not yet encoded.
    static std::map<std::pair<Kind, u32>, std::string> cache;
    std::string& bytes = cache[{kind, side}];
    // PNG comes from a 4-byte A8R8G8B8 picture with quality 0, JPEG from a 3-byte R8G8B8 picture
    // at quality 90, matching the 4 and 3 bytes per pixel the cases count.
    if (bytes.empty())
        bytes = kind == Kind::Png ? encode(qe::PngImageWriter(), *makePicture(side, qe::ColorFormat::A8R8G8B8), 0)
                                  : encode(qe::JpegImageWriter(), *makePicture(side, qe::ColorFormat::R8G8B8), 90);
    return bytes;
}

// pixelBytes is the decoded size behind the byte rate, e.g. 512 * 512 * 4 = 1,048,576 for a
// 512-pixel PNG; the encoded size does not enter it.
void decodeThroughRegistry(benchmark::State& state, const std::string& bytes, const char16_t* name, u32 pixelBytes)
{
    const qe::ImageLoaderRegistry& registry = qe::getImageLoaderRegistry();
    for (auto _ : state) {
        // A new read file over the cached bytes is made each iteration, so its construction is
        // part of the timed decode.
        const qe::RefPtr<qe::BufferReadFile> file = qe::makeRef<qe::BufferReadFile>(
            const_cast<char*>(bytes.data()), static_cast<qe::s32>(bytes.size()), qe::stringw(name), false);
        // load returns an image that this loop releases below, or null when nothing decodes the
        // bytes, which skips the case.
        qe::Image* image = registry.load(file.get(), qe::ContentKey());
        if (!image) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image->getData());
        image->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pixelBytes);
}

void BM_PngRegistry(benchmark::State& state)
{
    const u32 side = static_cast<u32>(state.range(0));
    decodeThroughRegistry(state, encoded(Kind::Png, side), u"picture.png", side * side * 4);
}

void BM_PngSimplifiedApi(benchmark::State& state)
{
    const u32 side = static_cast<u32>(state.range(0));
    const std::string& bytes = encoded(Kind::Png, side);
    for (auto _ : state) {
        // Value-initialized, with version set before the first call, as the simplified API
        // requires.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
            state.SkipWithError("png_image_begin_read_from_memory failed");
            break;
        }
        // The output format is chosen between begin_read and finish_read; BGRA gives 4 bytes per
        // pixel, the same count as the registry case.
        image.format = PNG_FORMAT_BGRA;
        // PNG_IMAGE_SIZE uses the chosen format and the header's size, so a 1024 picture needs
        // 1024 * 1024 * 4 bytes.
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        // Row stride 0 lets libpng use the packed row width; no background or colour map is needed
        // for this output format.
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            state.SkipWithError("png_image_finish_read failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
}

void BM_JpegRegistry(benchmark::State& state)
{
    const u32 side = static_cast<u32>(state.range(0));
    decodeThroughRegistry(state, encoded(Kind::Jpeg, side), u"picture.jpg", side * side * 3);
}

void BM_JpegReadScanlines(benchmark::State& state)
{
    const u32 side = static_cast<u32>(state.range(0));
    const std::string& bytes = encoded(Kind::Jpeg, side);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // With the standard error manager, a corrupt stream ends the process through its error
        // exit instead of skipping the case.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        // Set after the header is read and before start_decompress fixes the output layout; RGB
        // makes each row width * 3 bytes.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        const size_t pitch = static_cast<size_t>(info.output_width) * 3;
        std::vector<unsigned char> pixels(pitch * info.output_height);
        // One scanline per call, written at the row output_scanline points to, until every row is
        // filled.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + info.output_scanline * pitch;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        // Frees the decompressor each iteration, so setup and teardown are both timed.
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 3);
}

} // namespace

// A multiplier of 2 over 256..2048 runs sides 256, 512, 1024 and 2048 for each of the four cases.
BENCHMARK(BM_PngRegistry)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngSimplifiedApi)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegRegistry)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegReadScanlines)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);
