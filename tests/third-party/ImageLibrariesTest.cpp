// libpng (with zlib) and libjpeg link and work: a small picture makes a round
// trip through each codec in memory.

#include <png.h>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// 16 * 16 = 256 pixels, so the gradient rises by exactly one step per pixel.
constexpr int kSide = 16;

std::vector<unsigned char> gradient(int channels)
{
    std::vector<unsigned char> pixels(kSide * kSide * channels);
    // Pixel p = i / channels gets p * 255 / 255 = p in each channel: 0 for the first pixel up to
    // 255 for the last.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i / channels) * 255 / (kSide * kSide - 1));
    return pixels;
}

TEST(ImageLibraries, PngHeadersMatchTheLinkedLibrary)
{
    // The version compiled into the headers must equal the one the linked library reports.
    EXPECT_EQ(png_access_version_number(), static_cast<png_uint_32>(PNG_LIBPNG_VER));
    EXPECT_GE(png_access_version_number(), 10600u);
}

TEST(ImageLibraries, PngRoundTripIsExact)
{
    const std::vector<unsigned char> pixels = gradient(4);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only stores in size the byte count the PNG needs.
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<unsigned char> file(size);
    // The second call writes into a buffer of exactly that size, and size becomes the count
    // written.
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr)) << image.message;

    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, file.data(), size)) << read.message;
    // The format is set after the header is read, so the decoder converts whatever the file holds
    // to RGBA.
    read.format = PNG_FORMAT_RGBA;
    EXPECT_EQ(read.width, static_cast<png_uint_32>(kSide));
    EXPECT_EQ(read.height, static_cast<png_uint_32>(kSide));
    // PNG_IMAGE_SIZE uses the format just set: 16 * 16 * 4 = 1024 bytes.
    std::vector<unsigned char> decoded(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, decoded.data(), 0, nullptr)) << read.message;
    // PNG is lossless, so every byte must come back unchanged.
    EXPECT_EQ(decoded, pixels);
}

TEST(ImageLibraries, JpegRoundTripKeepsTheGradient)
{
    const std::vector<unsigned char> pixels = gradient(1);

    jpeg_compress_struct compress{};
    jpeg_error_mgr compressErrors{};
    compress.err = jpeg_std_error(&compressErrors);
    jpeg_create_compress(&compress);
    unsigned char* file = nullptr;
    unsigned long size = 0;
    // The library allocates the output buffer and stores its address and length through these
    // pointers as it writes; the buffer is released with std::free at the end.
    jpeg_mem_dest(&compress, &file, &size);
    compress.image_width = kSide;
    compress.image_height = kSide;
    compress.input_components = 1;
    compress.in_color_space = JCS_GRAYSCALE;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 95, TRUE);
    jpeg_start_compress(&compress, TRUE);
    while (compress.next_scanline < compress.image_height) {
        // JSAMPROW points to non-const samples, so the row into the const gradient needs a cast.
        JSAMPROW row = const_cast<unsigned char*>(&pixels[compress.next_scanline * kSide]);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    // The compressed bytes outlive the compressor; file and size stay valid until std::free.
    jpeg_destroy_compress(&compress);
    ASSERT_NE(file, nullptr);

    jpeg_decompress_struct decompress{};
    jpeg_error_mgr decompressErrors{};
    decompress.err = jpeg_std_error(&decompressErrors);
    jpeg_create_decompress(&decompress);
    jpeg_mem_src(&decompress, file, size);
    // Reading the header fills in output_width, output_height and output_components, which the
    // checks below use.
    ASSERT_EQ(jpeg_read_header(&decompress, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&decompress);
    EXPECT_EQ(decompress.output_width, static_cast<JDIMENSION>(kSide));
    EXPECT_EQ(decompress.output_height, static_cast<JDIMENSION>(kSide));
    ASSERT_EQ(decompress.output_components, 1);
    std::vector<unsigned char> decoded(kSide * kSide);
    while (decompress.output_scanline < decompress.output_height) {
        // One row is decoded at a time, straight into its place in decoded.
        JSAMPROW row = &decoded[decompress.output_scanline * kSide];
        jpeg_read_scanlines(&decompress, &row, 1);
    }
    jpeg_finish_decompress(&decompress);
    jpeg_destroy_decompress(&decompress);
    std::free(file);

    // Lossy, but a smooth gradient at high quality stays within a few steps.
    for (size_t i = 0; i < pixels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(decoded[i], pixels[i], 4);
    }
}

} // namespace
