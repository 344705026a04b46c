/*
 * Checks the JPGA loader, which reads a fixed header followed by a colour JPEG and then a second
 * JPEG whose picture supplies alpha. Files are built either by makeJpga or by hand from header and
 * jpegOf, then decoded with decodeWith. Each test checks format, size and pixels, or only whether
 * a picture came back. Accepted files carry version 256 and an alpha offset that lies past the
 * header and before the end.
 */
#include "engine/video/image/codecs/JpgaImageLoader.h"
#include "engine/core/base/ByteOrder.h"
#include "engine/video/image/codecs/JpegImageWriter.h"

#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/qeimage/FixtureEncoders.h"
#include "tools/qeimage/JpgaWriter.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

// Largest pictureDistance allowed after both parts have gone through lossy JPEG at quality 95.
constexpr u32 kTolerance = 16;

// Writes the magic, the version and the alpha offset as little-endian 32-bit words at offsets 0, 4
// and 8, and leaves the rest of kHeaderSize zero.
std::string header(u32 version, u32 alphaOffset)
{
    std::string bytes(JpgaImageLoader::kHeaderSize, '\0');
    u8* data = reinterpret_cast<u8*>(bytes.data());
    writeU32Le(data, JpgaImageLoader::kMagic);
    writeU32Le(data + 4, version);
    writeU32Le(data + 8, alphaOffset);
    return bytes;
}

std::string jpegOf(const Image& picture)
{
    return writeToBytes(JpegImageWriter(), picture, 95);
}

TEST(JpgaImageLoader, AlphaComesFromTheSecondJpeg)
{
    const RefPtr<Image> picture = test::makeGradient(24, 16);
    const std::string bytes = makeJpga(*picture, 95, 95);
    // The written magic makes the file begin with these four characters.
    EXPECT_EQ(bytes.substr(0, 4), "AGPJ");
    const RefPtr<Image> loaded = test::decodeWith(JpgaImageLoader(), bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getColorFormat(), ColorFormat::A8R8G8B8);
    EXPECT_EQ(loaded->getSize(), picture->getSize());
    // Passing true makes alpha count in the distance, so the second JPEG must really carry it.
    EXPECT_LE(test::pictureDistance(*loaded, *picture, true), kTolerance);
}

TEST(JpgaImageLoader, DamagedFilesAreRefused)
{
    const RefPtr<Image> picture = test::makeGradient(8, 8);
    const std::string colorJpeg = jpegOf(*picture);
    // The alpha JPEG starts right after the header and the colour JPEG, and every well-formed row
    // uses this offset.
    const u32 alphaAt = JpgaImageLoader::kHeaderSize + static_cast<u32>(colorJpeg.size());
    const std::string alphaJpeg = jpegOf(*picture);
    const u32 fileSize = alphaAt + static_cast<u32>(alphaJpeg.size());
    // Each row differs from the well-formed file in one place: a version one either side of 256,
    // an alpha offset inside the header or at or past the end, a colour part replaced by filler,
    // or a file cut to the header or shorter.
    const struct
    {
        const char* name;
        std::string bytes;
        bool loads;
    } rows[] = {
        {"well formed", header(256, alphaAt) + colorJpeg + alphaJpeg, true},
        {"version 255", header(255, alphaAt) + colorJpeg + alphaJpeg, false},
        {"version 257", header(257, alphaAt) + colorJpeg + alphaJpeg, false},
        {"alpha offset past the end", header(256, fileSize + 1) + colorJpeg + alphaJpeg, false},
        {"alpha offset inside the header", header(256, 4) + colorJpeg + alphaJpeg, false},
        {"alpha offset at the end", header(256, fileSize) + colorJpeg + alphaJpeg, false},
        {"broken colour", header(256, alphaAt) + std::string(colorJpeg.size(), 'x') + alphaJpeg, false},
        {"header only", header(256, 12), false},
        {"short header", header(256, alphaAt).substr(0, 10), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Collects what the loader logs while refusing, so each row's messages stay with that row.
        test::LogCapture log;
        EXPECT_EQ(static_cast<bool>(test::decodeWith(JpgaImageLoader(), row.bytes)), row.loads);
    }
}

TEST(JpgaImageLoader, SmallerAlphaPictureIsIgnored)
{
    const RefPtr<Image> picture = test::makeGradient(8, 8, ColorFormat::R8G8B8);
    const std::string colorJpeg = jpegOf(*picture);
    // A 4 x 4 alpha picture set against an 8 x 8 colour picture.
    const std::string alphaJpeg = jpegOf(*test::makeGradient(4, 4, ColorFormat::R8G8B8));
    const RefPtr<Image> loaded = test::decodeWith(
        JpgaImageLoader(),
        header(256, JpgaImageLoader::kHeaderSize + static_cast<u32>(colorJpeg.size())) + colorJpeg + alphaJpeg);
    ASSERT_TRUE(loaded);
    // Walks the 64 pixels row by row; for example, i 13 is x 5, y 1. Every pixel must be fully
    // opaque, because the mismatched alpha is dropped.
    for (u32 i = 0; i < 64; ++i)
        ASSERT_EQ(loaded->getPixel(i % 8, i / 8).getAlpha(), 0xFFu) << i;
}

TEST(JpgaImageLoader, ExtensionAndProbe)
{
    const JpgaImageLoader loader;
    EXPECT_TRUE(loader.supportsExtension(stringw("jpga")));
    EXPECT_FALSE(loader.supportsExtension(stringw("jpg")));
    // Version 1 and offset 2 would not load, yet probe accepts them, so probing does not check
    // version or offset.
    const RefPtr<IInputFile> jpga = RefPtr<IInputFile>::adopt(test::memoryFile(header(1, 2)));
    // The same four letters in reverse order do not match the magic.
    const RefPtr<IInputFile> other = RefPtr<IInputFile>::adopt(test::memoryFile("JPGA........"));
    EXPECT_TRUE(loader.probe(jpga.get()));
    EXPECT_FALSE(loader.probe(other.get()));
}

} // namespace
} // namespace qe
