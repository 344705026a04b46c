/*
 * Exercises the PNG loader and writer. PNG bytes come either from a PngPicture description through
 * encodePng or from PngImageWriter writing a gradient, and are then decoded with decodeWith. Every
 * PNG colour type and bit depth must come out as 8-bit R8G8B8, or as A8R8G8B8 when anything
 * carries alpha. Further tests check that writer output reads back exactly, that each refusal logs
 * a fixed first line, and how extensions and signatures are recognised.
 */
#include "engine/video/image/codecs/PngImageLoader.h"
#include "engine/video/image/codecs/PngImageWriter.h"

#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/qeimage/FixtureEncoders.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

namespace qe {
namespace {

using test::LogCapture;

// Fills a PngPicture from packed row bytes, taking the height from the number of rows given.
PngPicture picture(int colorType, int bitDepth, u32 width, std::vector<std::vector<u8>> rows)
{
    PngPicture png;
    png.width = width;
    png.height = static_cast<u32>(rows.size());
    png.colorType = colorType;
    png.bitDepth = bitDepth;
    png.rows = std::move(rows);
    return png;
}

// One decoding expectation: the PNG to encode, the format the loader must choose, and the
// first-row colours as 0xAARRGGBB.
struct DecodeCase
{
    const char* name;
    PngPicture png;
    ColorFormat format;
    std::vector<u32> pixels; // the first row, as getPixel reads it
};

std::vector<DecodeCase> decodeCases()
{
    std::vector<DecodeCase> cases;

    PngPicture palette = picture(PNG_COLOR_TYPE_PALETTE, 8, 3, {{0, 1, 2}});
    // Three RGB entries, but the transparency list covers only entries 0 and 1, so entry 2 stays
    // opaque. Index 1 has alpha 0 and colour 40 50 60, which gives 0x00405060.
    palette.palette = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
    palette.transparency = {0xFF, 0x00};
    cases.push_back(
        {"palette with a transparent entry", palette, ColorFormat::A8R8G8B8, {0xFF102030, 0x00405060, 0xFF708090}});

    // The single byte 0x1B holds four 2-bit indices, 0, 1, 2 and 3, one per pixel, starting from
    // the most significant bits.
    PngPicture palette2 = picture(PNG_COLOR_TYPE_PALETTE, 2, 4, {{0x1B}});
    palette2.palette = {0, 0, 0, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF};
    // With no transparency the loader picks R8G8B8, and getPixel still reports alpha 0xFF.
    cases.push_back({"2-bit palette", palette2, ColorFormat::R8G8B8, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}});

    // Only the high byte of each big-endian sample survives: 0x1234 gives 0x12 and 0xFEDC gives
    // 0xFE.
    cases.push_back({"16-bit grey",
                     picture(PNG_COLOR_TYPE_GRAY, 16, 2, {{0x12, 0x34, 0xFE, 0xDC}}),
                     ColorFormat::R8G8B8,
                     {0xFF121212, 0xFFFEFEFE}});

    // 0xA0 holds the bits 1 0 1 for three pixels. Grey 1 is the transparent key, so both white
    // pixels read with alpha 0 and the black one stays opaque.
    PngPicture greyKey = picture(PNG_COLOR_TYPE_GRAY, 1, 3, {{0xA0}});
    greyKey.transparency = {1};
    cases.push_back(
        {"1-bit grey with a transparent key", greyKey, ColorFormat::A8R8G8B8, {0x00FFFFFF, 0xFF000000, 0x00FFFFFF}});

    // Samples come in grey and alpha pairs, so grey 0x40 with alpha 0x80 gives 0x80404040.
    cases.push_back({"grey with alpha",
                     picture(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, {{0x40, 0x80, 0xC0, 0xFF}}),
                     ColorFormat::A8R8G8B8,
                     {0x80404040, 0xFFC0C0C0}});

    // Each 16-bit sample is stored high byte first, so the bytes 1 0 make 0x0100, which keeps
    // 0x01. Alpha 4 moves to the top byte.
    cases.push_back({"16-bit RGBA",
                     picture(PNG_COLOR_TYPE_RGB_ALPHA, 16, 1, {{1, 0, 2, 0, 3, 0, 4, 0}}),
                     ColorFormat::A8R8G8B8,
                     {0x04010203}});

    // Each pixel stores its x, its y and 7, so a pixel placed wrongly by any interlace pass shows
    // up in the expected colours.
    PngPicture interlaced = picture(PNG_COLOR_TYPE_RGB, 8, 9, {});
    for (u32 y = 0; y < 9; ++y) {
        std::vector<u8> row;
        for (u32 x = 0; x < 9; ++x)
            row.insert(row.end(), {static_cast<u8>(x), static_cast<u8>(y), 7});
        interlaced.rows.push_back(row);
    }
    // picture() counted the rows while the list was still empty, so the height must be set again
    // after filling.
    interlaced.height = 9;
    interlaced.interlaced = true;
    // The first row has y 0, so pixel x reads as 0xFF, then x, then 00 07; for example, x 3 gives
    // 0xFF030007.
    cases.push_back(
        {"interlaced RGB",
         interlaced,
         ColorFormat::R8G8B8,
         {0xFF000007, 0xFF010007, 0xFF020007, 0xFF030007, 0xFF040007, 0xFF050007, 0xFF060007, 0xFF070007, 0xFF080007}});
    return cases;
}

TEST(PngImageLoader, NormalisesEveryKindToEightBitRgbOrRgba)
{
    for (const DecodeCase& row : decodeCases()) {
        SCOPED_TRACE(row.name);
        const std::string bytes = encodePng(row.png);
        ASSERT_FALSE(bytes.empty());
        const RefPtr<Image> image = test::decodeWith(PngImageLoader(), bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getColorFormat(), row.format);
        EXPECT_EQ(image->getSize(), size2du(row.png.width, row.png.height));
        for (u32 x = 0; x < row.pixels.size(); ++x)
            EXPECT_EQ(image->getPixel(x, 0), color(row.pixels[x])) << "x " << x;
    }
}

TEST(PngImageWriter, WritesWhatTheLoaderReadsBack)
{
    // Formats with 16-bit pixels are widened when written, so they load back as the 8-bit format
    // with or without alpha.
    const struct
    {
        ColorFormat format;
        ColorFormat loadedAs;
    } rows[] = {
        {ColorFormat::A8R8G8B8, ColorFormat::A8R8G8B8}, {ColorFormat::R8G8B8, ColorFormat::R8G8B8},
        {ColorFormat::A1R5G5B5, ColorFormat::A8R8G8B8}, {ColorFormat::R5G6B5, ColorFormat::R8G8B8},
        {ColorFormat::A4R4G4B4, ColorFormat::A8R8G8B8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.format));
        const RefPtr<Image> original = test::makeGradient(7, 5, row.format);
        const std::string bytes = writeToBytes(PngImageWriter(), *original, 0);
        const RefPtr<Image> loaded = test::decodeWith(PngImageLoader(), bytes);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->getColorFormat(), row.loadedAs);
        // Exact: what the writer widened is what getPixel of the original reads.
        for (u32 y = 0; y < 5; ++y)
            for (u32 x = 0; x < 7; ++x)
                ASSERT_EQ(loaded->getPixel(x, y), original->getPixel(x, y)) << x << "," << y;
    }

    // R5G6B5 becomes RGB whose channels keep their low bits zero.
    const RefPtr<Image> white = makeRef<Image>(ContentKey(), ColorFormat::R5G6B5, size2du(1, 1));
    white->setPixel(0, 0, color(0xFFFFFFFF));
    const RefPtr<Image> loaded = test::decodeWith(PngImageLoader(), writeToBytes(PngImageWriter(), *white, 0));
    // White in R5G6B5 holds 31 in red and blue and 63 in green. Widened by shifting, 31 becomes
    // 0xF8 and 63 becomes 0xFC.
    EXPECT_EQ(loaded->getPixel(0, 0), color(0xFFF8FCF8));
}

TEST(PngImageLoader, RefusalsLogOneLine)
{
    const std::string valid = writeToBytes(PngImageWriter(), *test::makeGradient(16, 16), 0);
    // A valid 1 x 1 grey PNG whose header is rewritten below.
    std::string tooWide = encodePng(picture(PNG_COLOR_TYPE_GRAY, 8, 1, {{0}}));
    // IHDR width at offset 16, big-endian, and its CRC after the 13 data bytes.
    auto setHeader = [](std::string bytes, u32 width, u32 height) {
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
        }
        // The CRC covers 17 bytes from offset 12: the 4-byte chunk type and the 13 data bytes. It
        // is stored big-endian.
        const u32 crc = static_cast<u32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
        for (int i = 0; i < 4; ++i)
            bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        return bytes;
    };
    // Four bytes are shorter than the 8-byte signature and fail the read itself. A GIF header
    // fails the signature check. Cutting 40 bytes ends the file inside the image data. A width of
    // 100000000 is refused as invalid header data, while 8192 by 8193 is refused for its pixel
    // count.
    const struct
    {
        const char* name;
        std::string bytes;
        std::string line;
    } rows[] = {
        {"short", "\x89PNG", "ERR: Can't read png file: case.png\r\n"},
        {"no signature", "GIF89a..........", "ERR: Not really a png: case.png\r\n"},
        {"cut in the image data", valid.substr(0, valid.size() - 40), "ERR: PNG FATAL ERROR: Read Error\r\n"},
        {"wider than the limit", setHeader(tooWide, 100000000, 1), "ERR: PNG FATAL ERROR: Invalid IHDR data\r\n"},
        {"too many pixels", setHeader(tooWide, 8192, 8193), "ERR: PNG FATAL ERROR: Image is too large\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        // The third argument is the file name that closes each message.
        EXPECT_FALSE(test::decodeWith(PngImageLoader(), row.bytes, u"case.png"));
        ASSERT_GE(log.lineCount(), 1u);
        EXPECT_EQ(log.lines()[0], row.line);
    }
}

TEST(PngImageLoader, ExtensionAndProbe)
{
    const PngImageLoader loader;
    // The loader is asked about a bare extension.
    EXPECT_TRUE(loader.supportsExtension(stringw("png")));
    EXPECT_FALSE(loader.supportsExtension(stringw("jpg")));
    const std::string valid = writeToBytes(PngImageWriter(), *test::makeGradient(2, 2), 0);
    const RefPtr<IInputFile> png = RefPtr<IInputFile>::adopt(test::memoryFile(valid));
    // Seven bytes are one short of the PNG signature, so probing fails.
    const RefPtr<IInputFile> shortFile = RefPtr<IInputFile>::adopt(test::memoryFile(valid.substr(0, 7)));
    EXPECT_TRUE(loader.probe(png.get()));
    EXPECT_FALSE(loader.probe(shortFile.get()));

    const PngImageWriter writer;
    // The writer is given a file name and matches its ending regardless of case. A name that is
    // only "png" is refused, as is one ending in .jpg.
    EXPECT_TRUE(writer.supportsExtension(stringw("shot.PNG")));
    EXPECT_FALSE(writer.supportsExtension(stringw("png.jpg")));
    EXPECT_FALSE(writer.supportsExtension(stringw("png")));
}

TEST(PngImageWriter, RefusesWhatItCannotWrite)
{
    // Zero width makes libpng reject the header, so writing yields no bytes and logs the libpng
    // error.
    const RefPtr<Image> empty = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(0, 3));
    LogCapture log;
    EXPECT_EQ(writeToBytes(PngImageWriter(), *empty, 0), "");
    EXPECT_TRUE(log.contains("ERR: PNG FATAL ERROR: Invalid IHDR data"));
    // Writing with no file fails.
    EXPECT_FALSE(PngImageWriter().write(nullptr, empty.get(), 0));
}

} // namespace
} // namespace qe
