/*
 * Tests the QIMG loader, whose files end with a fixed-size QimgTrailer giving the colour part
 * size, the part types, the colour format, the version, the margins and a flag. Files are made
 * either by makeQimg, for every combination of part types and formats, or by hand with assemble,
 * rawPart and trailerBytes, so that single fields can be set or damaged. Each part is raw, PNG or
 * JPEG. The loader decodes the colour part and, when the format keeps alpha and the sizes agree,
 * takes alpha from the alpha part. It then converts the result to the stored format. Warnings and
 * refusals are checked through LogCapture.
 */
#include "engine/video/image/codecs/QimgImageLoader.h"
#include "engine/core/base/ByteOrder.h"
#include "engine/video/image/codecs/PngImageWriter.h"

#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/qeimage/FixtureEncoders.h"
#include "tools/qeimage/QimgWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qe {
namespace {

using test::LogCapture;

// The picture of these tests: a smooth gradient, opaque on the left half and
// nearly transparent on the right, so that lossy parts stay clear of the
// alpha thresholds of the 16-bit formats.
RefPtr<Image> makePicture()
{
    RefPtr<Image> picture = test::makeGradient(16, 8);
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 16; ++x) {
            color pixel = picture->getPixel(x, y);
            pixel.setAlpha(x < 8 ? 0xF8 : 0x04);
            picture->setPixel(x, y, pixel);
        }
    return picture;
}

// Serialises the trailer through its own write into exactly kSize bytes.
std::string trailerBytes(const QimgTrailer& trailer)
{
    u8 bytes[QimgTrailer::kSize];
    trailer.write(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A file of hand-made parts behind a trailer whose colour part size fits them.
std::string assemble(const std::string& colorPart, const std::string& alphaPart, QimgTrailer trailer)
{
    // The colour part size always comes from the part given, so callers set only the other fields.
    trailer.colorPartSize = static_cast<u32>(colorPart.size());
    return colorPart + alphaPart + trailerBytes(trailer);
}

// A raw part is an 8-byte header holding width and height as little-endian 32-bit words, followed
// by the pixel bytes unchanged.
std::string rawPart(u32 width, u32 height, const std::string& pixels)
{
    std::string part(8, '\0');
    writeU32Le(reinterpret_cast<u8*>(part.data()), width);
    writeU32Le(reinterpret_cast<u8*>(part.data()) + 4, height);
    return part + pixels;
}

// Indexes by the enum's value, so the names follow None, Raw, Png and Jpeg as 0 to 3. It only
// builds trace text.
const char* partName(QimgPartType type)
{
    static const char* const names[] = {"none", "raw", "png", "jpeg"};
    return names[static_cast<u32>(type)];
}

TEST(QimgImageLoader, EveryVariantTheToolWrites)
{
    const RefPtr<Image> picture = makePicture();
    const QimgPartType colorTypes[] = {QimgPartType::Raw, QimgPartType::Png, QimgPartType::Jpeg};
    const QimgPartType alphaTypes[] = {QimgPartType::None, QimgPartType::Raw, QimgPartType::Png, QimgPartType::Jpeg};
    u32 variants = 0;
    // The five formats are taken as enum values 0 to 4.
    for (u32 f = 0; f < 5; ++f) {
        const ColorFormat format = static_cast<ColorFormat>(f);
        // A format with a zero alpha mask stores no alpha, so its alpha channel is left out of the
        // comparison.
        const bool formatHasAlpha = colorMasks(format).alpha != 0;
        for (const QimgPartType colorType : colorTypes)
            for (const QimgPartType alphaType : alphaTypes) {
                QimgOptions options;
                options.colorType = colorType;
                options.alphaType = alphaType;
                options.format = format;
                options.quality = 95;
                std::string error;
                const std::string bytes = makeQimg(*picture, options, error);
                // Combinations that makeQimg cannot write come back as no bytes; they are skipped
                // and not counted.
                if (bytes.empty())
                    continue;
                ++variants;
                SCOPED_TRACE(std::string(partName(colorType)) + " colour, " + partName(alphaType) + " alpha, format " +
                             std::to_string(f));
                LogCapture log;
                const RefPtr<Image> loaded = test::decodeWith(QimgImageLoader(), bytes);
                ASSERT_TRUE(loaded);
                // A correct file must load without any warning or error.
                EXPECT_EQ(log.lineCount(), 0u) << log.text();
                EXPECT_EQ(loaded->getColorFormat(), format);
                EXPECT_EQ(loaded->getSize(), picture->getSize());
                // A JPEG colour part alone keeps no alpha.
                RefPtr<Image> stored = picture;
                if (colorType == QimgPartType::Jpeg && alphaType == QimgPartType::None)
                    stored = makeRef<Image>(ContentKey(), ColorFormat::R8G8B8, picture.get());
                // The expectation goes through the same conversion to the target format, so
                // lossless parts match with distance zero.
                const RefPtr<Image> expected = redrawnAs(*stored, format);
                // Lossless parts give the picture exactly as the format keeps it.
                const bool lossyColor = colorType == QimgPartType::Jpeg;
                const bool lossyAlpha = formatHasAlpha && alphaType == QimgPartType::Jpeg;
                // A distance of 40 is allowed whenever JPEG carries the colour, or carries an
                // alpha that the format keeps.
                const u32 tolerance = lossyColor || lossyAlpha ? 40 : 0;
                EXPECT_LE(test::pictureDistance(*loaded, *expected, formatHasAlpha), tolerance);
            }
    }
    // Raw alpha goes only with A8R8G8B8, and a JPEG colour part cannot be made A4R4G4B4 without alpha.
    EXPECT_EQ(variants, 5u * 12u - 4u * 3u - 1u);
}

TEST(QimgImageLoader, WithoutAlphaFormatTheAlphaPartIsNotRead)
{
    const RefPtr<Image> picture = makePicture();
    // The colour part is a lossless PNG of the picture without its alpha.
    const std::string colorPart = writeToBytes(PngImageWriter(), *redrawnAs(*picture, ColorFormat::R8G8B8), 0);
    QimgTrailer trailer;
    trailer.colorType = static_cast<u8>(QimgPartType::Png);
    trailer.alphaType = static_cast<u8>(QimgPartType::Png);
    for (const ColorFormat format : {ColorFormat::R8G8B8, ColorFormat::R5G6B5}) {
        SCOPED_TRACE(static_cast<int>(format));
        trailer.colorFormat = static_cast<u16>(format);
        LogCapture log;
        // Not a PNG: decoding it would log.
        const RefPtr<Image> loaded = test::decodeWith(QimgImageLoader(), assemble(colorPart, "no picture", trailer));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(log.lineCount(), 0u) << log.text();
        EXPECT_EQ(loaded->getColorFormat(), format);
        // Distance 0: with no alpha in the format, the result is the PNG colour converted exactly
        // as redrawnAs does it.
        EXPECT_EQ(test::pictureDistance(*loaded, *redrawnAs(*picture, format), true), 0u);
    }
}

TEST(QimgImageLoader, VersionsDecideMarginsAndAcceptance)
{
    // One A8R8G8B8 pixel whose raw bytes 01 02 03 04 read as the little-endian word 0x04030201.
    const std::string colorPart = rawPart(1, 1, std::string("\x01\x02\x03\x04", 4));
    QimgTrailer trailer;
    trailer.colorType = static_cast<u8>(QimgPartType::Raw);
    trailer.colorFormat = static_cast<u16>(ColorFormat::A8R8G8B8);
    trailer.marginLeft = 1;
    trailer.marginTop = 2;
    trailer.marginRight = 3;
    trailer.marginBottom = 4;
    // Versions 0 and 258 ignore the margin fields. Version 259 applies them, left and top before,
    // right and bottom after. Versions 260 and 0xFFFF are refused.
    const struct
    {
        u16 version;
        bool loads;
        vector2di before;
        vector2di after;
    } rows[] = {
        {0, true, {0, 0}, {0, 0}}, {258, true, {0, 0}, {0, 0}}, {259, true, {1, 2}, {3, 4}},
        {260, false, {}, {}},      {0xFFFF, false, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        trailer.version = row.version;
        const RefPtr<Image> loaded = test::decodeWith(QimgImageLoader(), assemble(colorPart, "", trailer));
        ASSERT_EQ(static_cast<bool>(loaded), row.loads);
        if (!loaded)
            continue;
        EXPECT_EQ(loaded->getMarginBefore(), row.before);
        EXPECT_EQ(loaded->getMarginAfter(), row.after);
        // The pixel is the same in every accepted version; only the margins depend on the version.
        EXPECT_EQ(loaded->getPixel(0, 0), color(0x04030201));
    }
}

TEST(QimgImageLoader, ShortRawPartLoadsWithAWarning)
{
    // 4 x 4 A8R8G8B8 wants 64 bytes; 60 come.
    QimgTrailer trailer;
    trailer.colorType = static_cast<u8>(QimgPartType::Raw);
    trailer.colorFormat = static_cast<u16>(ColorFormat::A8R8G8B8);
    // A trailer flag of 7 is read back as flag 1.
    trailer.flag = 7;
    LogCapture log;
    const RefPtr<Image> loaded =
        test::decodeWith(QimgImageLoader(), assemble(rawPart(4, 4, std::string(60, '\x11')), "", trailer));
    ASSERT_TRUE(loaded);
    // The shortfall only draws a warning, which names the colour part rgb.qimg.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"WRN: rgb.qimg RAW data size mismatch!\r\n"});
    // 60 bytes hold 15 pixels, and (2, 3) is pixel 14, the last one filled with 0x11.
    EXPECT_EQ(loaded->getPixel(2, 3), color(0x11111111));
    EXPECT_EQ(loaded->getPixel(3, 3), color(0)); // not in the file
    EXPECT_EQ(loaded->getFlag(), 1);
}

TEST(QimgImageLoader, DamagedFilesAreRefused)
{
    // A raw part for one pixel: 8 header bytes and 4 pixel bytes, 12 in all.
    const std::string onePixel = rawPart(1, 1, std::string(4, '\x22'));
    QimgTrailer trailer;
    trailer.colorType = static_cast<u8>(QimgPartType::Raw);
    trailer.colorFormat = static_cast<u16>(ColorFormat::A8R8G8B8);
    const std::string good = assemble(onePixel, "", trailer);

    std::string partPastTrailer = good;
    // The trailer's colour part size sits 16 bytes before the end. A size of 13 is one more than
    // the 12-byte part, so the part would reach into the trailer.
    writeU32Le(reinterpret_cast<u8*>(partPastTrailer.data()) + partPastTrailer.size() - 16, 13);
    std::string unknownFormat = good;
    // The colour format sits 8 bytes before the end. A value of 5 is one past the formats 0 to 4.
    writeU16Le(reinterpret_cast<u8*>(unknownFormat.data()) + unknownFormat.size() - 8, 5);
    std::string unknownType = good;
    // The byte 11 from the end is a part type, and 9 lies beyond the four named types.
    unknownType[unknownType.size() - 11] = 9;
    std::string hugeRaw = good;
    // 0x10000 by 0x10000 is 2 to the 32 pixels, far more than the 4 pixel bytes the part holds.
    writeU32Le(reinterpret_cast<u8*>(hugeRaw.data()), 0x10000);
    writeU32Le(reinterpret_cast<u8*>(hugeRaw.data()) + 4, 0x10000);

    // 31 bytes are one short of a trailer, and three bytes cannot hold a raw part's 8-byte width
    // and height.
    const struct
    {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"shorter than a trailer", good.substr(good.size() - 31)},
        {"colour part past the trailer", partPastTrailer},
        {"unknown colour format", unknownFormat},
        {"unknown part type", unknownType},
        {"raw part too large", hugeRaw},
        {"raw part without its size", assemble("\x01\x00\x00", "", trailer)},
    };
    // The undamaged file loads, so each refusal below comes from that row's single change.
    EXPECT_TRUE(test::decodeWith(QimgImageLoader(), good));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(test::decodeWith(QimgImageLoader(), row.bytes));
    }
}

TEST(QimgImageLoader, PartErrorsNameTheirWindow)
{
    QimgTrailer trailer;
    trailer.colorType = static_cast<u8>(QimgPartType::Png);
    trailer.colorFormat = static_cast<u16>(ColorFormat::A8R8G8B8);
    LogCapture log;
    // A colour part that is not a PNG fails the whole load, which is logged under the colour
    // part's name.
    EXPECT_FALSE(test::decodeWith(QimgImageLoader(), assemble("not a png at all", "", trailer)));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERR: Not really a png: rgb.qimg\r\n"});

    // A bad alpha part is logged under its own name and leaves the colour opaque.
    const RefPtr<Image> picture = makePicture();
    trailer.alphaType = static_cast<u8>(QimgPartType::Png);
    // Clears the log so that only the alpha part's message is checked.
    log.clear();
    const RefPtr<Image> loaded = test::decodeWith(
        QimgImageLoader(),
        assemble(writeToBytes(PngImageWriter(), *redrawnAs(*picture, ColorFormat::R8G8B8), 0), "nope nope", trailer));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERR: Not really a png: alpha.qimg\r\n"});
    // (12, 3) lies in the right half, stored with alpha 0x04. After the failed alpha part it reads
    // 0xFF.
    EXPECT_EQ(loaded->getPixel(12, 3).getAlpha(), 0xFFu);
}

TEST(QimgImageLoader, SmallerAlphaPartIsIgnored)
{
    const RefPtr<Image> picture = makePicture();
    // A 4 x 4 picture filled with 0x10 bytes, smaller than the 16 x 8 colour part in both
    // directions.
    const RefPtr<Image> smallAlpha = makeRef<Image>(ContentKey(), ColorFormat::R8G8B8, size2du(4, 4));
    std::memset(smallAlpha->getData(), 0x10, smallAlpha->getImageDataSizeInBytes());
    QimgTrailer trailer;
    trailer.colorType = static_cast<u8>(QimgPartType::Png);
    trailer.alphaType = static_cast<u8>(QimgPartType::Png);
    trailer.colorFormat = static_cast<u16>(ColorFormat::A8R8G8B8);
    const RefPtr<Image> loaded = test::decodeWith(
        QimgImageLoader(), assemble(writeToBytes(PngImageWriter(), *redrawnAs(*picture, ColorFormat::R8G8B8), 0),
                                    writeToBytes(PngImageWriter(), *smallAlpha, 0), trailer));
    ASSERT_TRUE(loaded);
    // (15, 7) had alpha 0x04 in the picture. With the alpha part ignored, it keeps its colour and
    // becomes opaque.
    EXPECT_EQ(loaded->getPixel(15, 7), color(picture->getPixel(15, 7).value | 0xFF000000));
}

TEST(QimgImageLoader, ExtensionAndProbe)
{
    const QimgImageLoader loader;
    EXPECT_TRUE(loader.supportsExtension(stringw("qimg")));
    EXPECT_FALSE(loader.supportsExtension(stringw("jpga")));
    QimgTrailer trailer;
    // A default trailer after 40 filler bytes. The filler does not matter, only what ends the
    // file.
    const std::string magicOnly = std::string(40, 'x') + trailerBytes(trailer);
    // One byte after the trailer is enough for refusal, because probing looks at the very end of
    // the file.
    const struct
    {
        const char* name;
        std::string bytes;
        bool recognised;
    } rows[] = {
        {"ends with the magic", magicOnly, true},
        {"exactly a trailer", trailerBytes(trailer), true},
        {"shorter than a trailer", magicOnly.substr(magicOnly.size() - 31), false},
        {"other ending", magicOnly + "!", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(test::memoryFile(row.bytes));
        EXPECT_EQ(loader.probe(file.get()), row.recognised);
    }
}

} // namespace
} // namespace qe
