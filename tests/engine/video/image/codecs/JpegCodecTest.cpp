/*
 * Checks the JPEG loader and writer: greyscale decoding, write-then-read round trips within a
 * tolerance, what quality zero means, refusals and encoder errors, truncated and hostile streams,
 * and the extension and probe rules. Fixtures come either from JpegImageWriter or from encodeJpeg,
 * which builds a stream from a JpegPicture so headers can be chosen or patched. Because JPEG is
 * lossy, decoded pixels are compared by channel distance, and failures are checked through the log
 * lines they leave.
 */
#include "engine/core/io/MemoryFile.h"
#include "engine/video/image/codecs/JpegImageLoader.h"
#include "engine/video/image/codecs/JpegImageWriter.h"

#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/qeimage/FixtureEncoders.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::LogCapture;

// Lossy, but a smooth picture comes back close.
constexpr u32 kTolerance = 16;

// Builds a one-component picture at quality 95 whose sample at (x, y) is x * 8 + y * 2; at 24 x 16
// the largest is 23 * 8 + 15 * 2 = 214, so no sample wraps.
JpegPicture greyRamp(u32 width, u32 height)
{
    JpegPicture jpeg;
    jpeg.width = width;
    jpeg.height = height;
    jpeg.components = 1;
    jpeg.quality = 95;
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            jpeg.samples.push_back(static_cast<u8>(x * 8 + y * 2));
    return jpeg;
}

TEST(JpegImageLoader, GreyscaleLoadsAsRgbWithEqualChannels)
{
    // Baseline and progressive encodings must decode the same way.
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        JpegPicture grey = greyRamp(24, 16);
        grey.progressive = progressive;
        const RefPtr<Image> image = test::decodeWith(JpegImageLoader(), encodeJpeg(grey));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getColorFormat(), ColorFormat::R8G8B8);
        EXPECT_EQ(image->getSize(), size2du(24, 16));
        for (u32 y = 0; y < 16; ++y)
            for (u32 x = 0; x < 24; ++x) {
                const color pixel = image->getPixel(x, y);
                // Grey is widened to R8G8B8, so the three channels must match exactly, not just
                // within tolerance.
                ASSERT_EQ(pixel.getRed(), pixel.getGreen());
                ASSERT_EQ(pixel.getRed(), pixel.getBlue());
                const u8 expected = grey.samples[y * 24 + x];
                ASSERT_LE(test::channelDistance(pixel, color(255, expected, expected, expected)), kTolerance);
            }
    }
}

TEST(JpegImageWriter, RoundTripStaysWithinTolerance)
{
    // Whatever format goes in, the loader returns R8G8B8.
    for (const ColorFormat format :
         {ColorFormat::A8R8G8B8, ColorFormat::R8G8B8, ColorFormat::R5G6B5, ColorFormat::A1R5G5B5}) {
        SCOPED_TRACE(static_cast<int>(format));
        const RefPtr<Image> original = test::makeGradient(32, 24, format);
        const RefPtr<Image> loaded =
            test::decodeWith(JpegImageLoader(), writeToBytes(JpegImageWriter(), *original, 95));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->getColorFormat(), ColorFormat::R8G8B8);
        EXPECT_LE(test::pictureDistance(*loaded, *original, false), kTolerance);
    }
}

TEST(JpegImageWriter, QualityZeroMeansSeventyFive)
{
    const RefPtr<Image> picture = test::makeGradient(32, 32);
    const std::string zero = writeToBytes(JpegImageWriter(), *picture, 0);
    // Quality 0 must give the same bytes as kQualityForZero and a smaller file than quality 100.
    EXPECT_EQ(zero, writeToBytes(JpegImageWriter(), *picture, JpegImageWriter::kQualityForZero));
    EXPECT_NE(zero, writeToBytes(JpegImageWriter(), *picture, 100));
    EXPECT_LT(zero.size(), writeToBytes(JpegImageWriter(), *picture, 100).size());
}

TEST(JpegImageWriter, OutputLargerThanTheRawPictureIsKeptWhole)
{
    // Three bytes of pixels make some hundreds of bytes of JPEG.
    const RefPtr<Image> dot = makeRef<Image>(ContentKey(), ColorFormat::R8G8B8, size2du(1, 1));
    dot->setPixel(0, 0, color(0xFF336699));
    const std::string bytes = writeToBytes(JpegImageWriter(), *dot, 100);
    // The stream must come back whole and decodable even though it is far larger than the pixel
    // data.
    ASSERT_GT(bytes.size(), 100u);
    const RefPtr<Image> loaded = test::decodeWith(JpegImageLoader(), bytes);
    ASSERT_TRUE(loaded);
    EXPECT_LE(test::channelDistance(loaded->getPixel(0, 0), color(0xFF336699)), 4u);
}

TEST(JpegImageWriter, RefusalsAndEncoderErrorsReturnFalse)
{
    const struct
    {
        const char* name;
        ColorFormat format;
        size2du size;
        const char* logged; // null: nothing logged
    } rows[] = {
        {"A4R4G4B4", ColorFormat::A4R4G4B4, {4, 4}, nullptr},
        {"empty", ColorFormat::R8G8B8, {0, 4}, "ERR: JPEG FATAL ERROR: Empty JPEG image"},
        {"too wide for JPEG", ColorFormat::R8G8B8, {70000, 1}, "ERR: JPEG FATAL ERROR: Maximum supported image"},
    };
    // A4R4G4B4 is refused without a log line, while an empty image and a width past the JPEG limit
    // each log the encoder's fatal error.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RefPtr<Image> image = makeRef<Image>(ContentKey(), row.format, row.size);
        image->fill(color(0xFFFFFFFF));
        const RefPtr<MemoryFile> out = makeRef<MemoryFile>(stringw("out.jpg"), 1024);
        LogCapture log;
        EXPECT_FALSE(JpegImageWriter().write(out.get(), image.get(), 90));
        // A failed write must leave the file empty rather than partly written.
        EXPECT_EQ(out->getSize(), 0);
        if (row.logged)
            EXPECT_TRUE(log.contains(row.logged)) << log.text();
        else
            EXPECT_EQ(log.lineCount(), 0u);
    }
    EXPECT_FALSE(JpegImageWriter().write(nullptr, test::makeGradient(2, 2).get(), 90));
}

TEST(JpegImageLoader, TruncatedScanStillGivesThePicture)
{
    const std::string whole = writeToBytes(JpegImageWriter(), *test::makeGradient(32, 32), 90);
    const size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    LogCapture log;
    // Keeps everything before the scan marker plus half of what follows it, so the headers are
    // whole and the scan ends early.
    const RefPtr<Image> image = test::decodeWith(JpegImageLoader(), whole.substr(0, scan + (whole.size() - scan) / 2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getSize(), size2du(32, 32));
    // libjpeg reports the early end as a warning; the file is never read past its end.
    EXPECT_FALSE(log.contains("Read Error"));
    EXPECT_TRUE(log.contains("ERR: JPEG FATAL ERROR: "));
}

TEST(JpegImageLoader, BrokenAndHostileStreamsGiveNull)
{
    std::string huge = encodeJpeg(greyRamp(8, 8));
    // Searching from offset 2 skips the start-of-image marker; after the frame marker come two
    // length bytes and one precision byte, then height at +5 and width at +7.
    const size_t frame = huge.find("\xFF\xC0", 2);
    ASSERT_NE(frame, std::string::npos);
    // Height and width in the frame header, big-endian: 60000 x 60000.
    huge[frame + 5] = huge[frame + 7] = static_cast<char>(0xEA);
    huge[frame + 6] = huge[frame + 8] = static_cast<char>(0x60);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* logged;
    } rows[] = {
        {"not a JPEG", "\x89PNG\r\n\x1a\n", "ERR: JPEG FATAL ERROR: Not a JPEG file"},
        {"empty file", "", "ERR: JPEG FATAL ERROR: "},
        {"too many pixels", huge, "ERR: JPEG FATAL ERROR: Image is too large"},
    };
    // Each bad stream must give null and log its fatal error; the empty file needs only the
    // prefix.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        EXPECT_FALSE(test::decodeWith(JpegImageLoader(), row.bytes));
        EXPECT_TRUE(log.contains(row.logged)) << log.text();
    }
}

TEST(JpegImageLoader, ExtensionAndProbe)
{
    const JpegImageLoader loader;
    // The loader matches "jpg" only, so a .jpeg file is left to the probe.
    EXPECT_TRUE(loader.supportsExtension(stringw("jpg")));
    EXPECT_FALSE(loader.supportsExtension(stringw("jpeg")));

    JpegPicture exif = greyRamp(8, 8);
    exif.exifInsteadOfJfif = true;
    std::string reversed = encodeJpeg(greyRamp(8, 8));
    // Bytes 6 to 9 follow FF D8 FF E0 and the two-byte length, where the JFIF identifier sits; the
    // probe accepts it with its letters reversed.
    reversed.replace(6, 4, "FIFJ");
    const struct
    {
        const char* name;
        std::string bytes;
        bool recognised;
    } rows[] = {
        {"JFIF", encodeJpeg(greyRamp(8, 8)), true},
        {"letters reversed", reversed, true},
        {"Exif", encodeJpeg(exif), false},
        {"short", "\xFF\xD8\xFF\xE0\x00\x10JFI", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(test::memoryFile(row.bytes));
        // An Exif header, or a header cut off before the identifier ends, is not recognised by the
        // probe.
        EXPECT_EQ(loader.probe(file.get()), row.recognised);
    }
    // A JPEG with an Exif header still decodes when asked directly.
    EXPECT_TRUE(test::decodeWith(loader, encodeJpeg(exif)));

    const JpegImageWriter writer;
    // The writer takes whole file names and matches jpg or jpeg in any case; a bare "jpg" with no
    // dot and the .jpga extension are refused.
    for (const char16_t* name : {u"a.jpg", u"b.JPEG", u"c.Jpg"})
        EXPECT_TRUE(writer.supportsExtension(stringw(name)));
    for (const char16_t* name : {u"a.png", u"jpg", u"a.jpga"})
        EXPECT_FALSE(writer.supportsExtension(stringw(name)));
}

} // namespace
} // namespace qe
