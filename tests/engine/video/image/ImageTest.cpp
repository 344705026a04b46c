/*
 * Checks the Image class: pixel layout per colour format, its identity as shared content, the size
 * limit, the constructors over caller memory and over another image, per-pixel get and set with
 * conversion, fill, and copying into caller buffers with and without scaling. Images are built in
 * memory with an empty ContentKey, and most tests compare raw pixel bytes in memory order against
 * expected tables. A refused size leaves an image with no pixels, and its accessors must then do
 * nothing.
 */
#include "engine/video/image/Image.h"

#include "engine/core/base/ReferenceCounted.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qe {
namespace {

using Bytes = std::vector<u8>;

// Shorthand for a freshly allocated image of the given format and size with an empty key.
RefPtr<Image> makeImage(ColorFormat format, u32 width, u32 height)
{
    return makeRef<Image>(ContentKey(), format, size2du(width, height));
}

// An image whose pixel bytes are given in memory order.
RefPtr<Image> imageWithBytes(ColorFormat format, u32 width, u32 height, Bytes bytes)
{
    // Fails the current test when the table length differs from the image's byte size, then copies
    // the table in.
    RefPtr<Image> image = makeImage(format, width, height);
    EXPECT_EQ(bytes.size(), image->getImageDataSizeInBytes());
    std::memcpy(image->getData(), bytes.data(), bytes.size());
    return image;
}

Bytes pixelBytes(const Image& image)
{
    // Copies the whole pixel buffer in memory order for byte comparisons.
    return Bytes(image.getData(), image.getData() + image.getImageDataSizeInBytes());
}

// For a 5 x 3 image the pitch is five pixels' bytes and the total is fifteen, so a 16-bit format
// gives pitch 10 and 30 bytes; formats without alpha report an alpha mask of zero.
TEST(Image, LayoutFollowsTheFormat)
{
    const struct
    {
        ColorFormat format;
        u32 bits;
        u32 red, green, blue, alpha;
    } rows[] = {
        {ColorFormat::A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {ColorFormat::A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {ColorFormat::R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
        {ColorFormat::R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
        {ColorFormat::A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.format));
        RefPtr<Image> image = makeImage(row.format, 5, 3);
        ASSERT_NE(image->getData(), nullptr);
        EXPECT_EQ(image->getBitsPerPixel(), row.bits);
        EXPECT_EQ(image->getBytesPerPixel(), static_cast<s32>(row.bits / 8));
        EXPECT_EQ(image->getPitch(), static_cast<s32>(5 * row.bits / 8));
        EXPECT_EQ(image->getImageDataSizeInBytes(), 15 * row.bits / 8);
        EXPECT_EQ(image->getRedMask(), row.red);
        EXPECT_EQ(image->getGreenMask(), row.green);
        EXPECT_EQ(image->getBlueMask(), row.blue);
        EXPECT_EQ(image->getAlphaMask(), row.alpha);
    }
}

TEST(Image, IsSharedImageContent)
{
    RefPtr<Image> image = makeImage(ColorFormat::A8R8G8B8, 1, 1);
    // An image is content of type 'imag', shared, with cloneAsContent giving null; a new image
    // starts with flag zero and zero margins.
    EXPECT_EQ(image->getContentType(), makeContentType('i', 'm', 'a', 'g'));
    EXPECT_EQ(image->getShareMode(), ContentShareMode::Shared);
    EXPECT_EQ(image->cloneAsContent(), nullptr);
    EXPECT_EQ(image->getFlag(), 0);
    EXPECT_EQ(image->getMarginBefore(), vector2di());
    EXPECT_EQ(image->getMarginAfter(), vector2di());
}

TEST(Image, SizesBeyondTheLimitGetNoPixels)
{
    // 8193 is one past the 8192 side limit; width 1 << 27 is refused although height zero makes
    // the area zero, so each side is checked on its own; 0x40000000 by 4 at four bytes per pixel
    // would need 2^34 bytes.
    const size2du sizes[] = {{8193, 8192}, {0xFFFFFFFFu, 1}, {1u << 27, 0}, {0x40000000u, 4}};
    for (const size2du& size : sizes) {
        SCOPED_TRACE(size.width);
        EXPECT_FALSE(Image::isSizeSupported(size));
        RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size);
        EXPECT_EQ(image->getData(), nullptr);
        // A refused image reports size zero rather than the asked-for size, and getPixel, setPixel
        // and fill on it must do nothing.
        EXPECT_EQ(image->getSize(), size2du());
        EXPECT_EQ(image->getPixel(0, 0), color());
        image->setPixel(0, 0, color(0xFFFFFFFF));
        image->fill(color(0xFFFFFFFF));
    }
    // 8192 on each side is accepted, and so is an empty 0 x 0 size.
    EXPECT_TRUE(Image::isSizeSupported(size2du(8192, 8192)));
    EXPECT_TRUE(Image::isSizeSupported(size2du(0, 0)));

    // Handed-over bytes of a refused size are freed, not leaked.
    u8* bytes = new u8[16];
    // Both flags are true here, the combination the adopted case below uses to hand bytes over.
    RefPtr<Image> refused =
        makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(1u << 30, 1u << 30), bytes, true, true);
    EXPECT_EQ(refused->getData(), nullptr);
}

TEST(Image, ConstructorOverCallerData)
{
    u8 block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // As these three cases show, the fifth argument makes the image use the pointer as given and
    // the sixth makes it responsible for the memory: true, false keeps the caller's block unowned,
    // false, true gives a separate copy, and true, true adopts a new[] array.
    RefPtr<Image> kept = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(2, 1), block, true, false);
    EXPECT_EQ(kept->getData(), block);
    EXPECT_FALSE(kept->ownsPixels());

    RefPtr<Image> copied = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(2, 1), block, false, true);
    EXPECT_NE(copied->getData(), block);
    EXPECT_EQ(pixelBytes(*copied), Bytes(block, block + 8));

    u8* owned = new u8[6]{9, 8, 7, 6, 5, 4};
    RefPtr<Image> adopted = makeRef<Image>(ContentKey(), ColorFormat::R8G8B8, size2du(2, 1), owned, true, true);
    // Pixel 1 of the adopted R8G8B8 data is bytes 6, 5, 4, read as red, green, blue with alpha
    // 0xFF.
    EXPECT_EQ(adopted->getPixel(1, 0), color(0xFF060504));
}

// One format's round trip: stored bytes read through getPixel, then a setPixel and the bytes it
// must leave.
struct PixelCase
{
    ColorFormat format;
    Bytes stored;     // the pixel's bytes in memory
    u32 readBack;     // getPixel
    u32 written;      // a colour given to setPixel ...
    Bytes afterWrite; // ... and the bytes it leaves
};

TEST(Image, SetAndGetPixelConvert)
{
    // For A4R4G4B4, 0x12345678 keeps each channel's top nibble, giving 0x1357 stored as 57 13; for
    // R5G6B5, alpha is dropped and red 0xFF becomes 0xF800, stored as 00 F8.
    const PixelCase rows[] = {
        {ColorFormat::A1R5G5B5, {0xFF, 0xFF}, 0xFFFFFFFF, 0x7FFFFFFF, {0xFF, 0x7F}},
        {ColorFormat::A1R5G5B5, {0xFF, 0x7F}, 0x00FFFFFF, 0x80FFFFFF, {0xFF, 0xFF}},
        {ColorFormat::A4R4G4B4, {0xFF, 0xFF}, 0xF0F0F0F0, 0x12345678, {0x57, 0x13}},
        {ColorFormat::R5G6B5, {0xFF, 0xFF}, 0xFFF8FCF8, 0x00FF0000, {0x00, 0xF8}},
        {ColorFormat::R8G8B8, {0x11, 0x22, 0x33}, 0xFF112233, 0x00AABBCC, {0xAA, 0xBB, 0xCC}},
        {ColorFormat::A8R8G8B8, {0x44, 0x33, 0x22, 0x11}, 0x11223344, 0x01020304, {0x04, 0x03, 0x02, 0x01}},
    };
    for (const PixelCase& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.format));
        // The pixel is stored twice in a 1 x 2 image and the second row is used, so the row offset
        // is exercised and the first pixel must stay as it was.
        Bytes twoPixels = row.stored;
        twoPixels.insert(twoPixels.end(), row.stored.begin(), row.stored.end());
        RefPtr<Image> image = imageWithBytes(row.format, 1, 2, twoPixels);
        EXPECT_EQ(image->getPixel(0, 1), color(row.readBack));
        image->setPixel(0, 1, color(row.written));
        Bytes expected = row.stored;
        expected.insert(expected.end(), row.afterWrite.begin(), row.afterWrite.end());
        EXPECT_EQ(pixelBytes(*image), expected);
    }
}

TEST(Image, PixelAccessOutsideIsIgnored)
{
    RefPtr<Image> image = imageWithBytes(ColorFormat::A8R8G8B8, 2, 2, Bytes(16, 0x11));
    // Coordinates equal to the width or height, a wrapped 0xFFFFFFFF, and both out of range: each
    // must read as the default colour and write nothing.
    const u32 outside[][2] = {{2, 0}, {0, 2}, {0xFFFFFFFFu, 0}, {5, 5}};
    for (const auto& at : outside) {
        SCOPED_TRACE(at[0] * 100 + at[1]);
        EXPECT_EQ(image->getPixel(at[0], at[1]), color());
        image->setPixel(at[0], at[1], color(0xFFFFFFFF));
    }
    EXPECT_EQ(pixelBytes(*image), Bytes(16, 0x11));
}

TEST(Image, FillWritesWholeWordsOnly)
{
    // Three 16-bit pixels make six bytes; fill writes only the first four, one 32-bit word holding
    // two pixels, and the third pixel keeps its zero bytes.
    RefPtr<Image> odd = imageWithBytes(ColorFormat::A1R5G5B5, 3, 1, Bytes(6, 0));
    odd->fill(color(0xFFFFFFFF));
    EXPECT_EQ(pixelBytes(*odd), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));

    // All twelve R8G8B8 bytes stay 7 after fill, so fill writes nothing in this format.
    RefPtr<Image> rgb = imageWithBytes(ColorFormat::R8G8B8, 2, 2, Bytes(12, 7));
    rgb->fill(color(0xFFFFFFFF));
    EXPECT_EQ(pixelBytes(*rgb), Bytes(12, 7));

    RefPtr<Image> argb = makeImage(ColorFormat::A8R8G8B8, 3, 2);
    argb->fill(color(0x80402010));
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(argb->getPixel(i % 3, i / 3), color(0x80402010));

    RefPtr<Image> r5g6b5 = makeImage(ColorFormat::R5G6B5, 2, 2);
    r5g6b5->fill(color(0xFFFF0000));
    // 0xFFFF0000 becomes 0xF800 in each of the four pixels, stored as 00 F8.
    EXPECT_EQ(pixelBytes(*r5g6b5), (Bytes{0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8}));
}

TEST(Image, CopyToBuffers)
{
    // 2 x 2, pixels 0xFF000001 .. 0xFF000004.
    RefPtr<Image> image = makeImage(ColorFormat::A8R8G8B8, 2, 2);
    // Pixel (i % 2, i / 2) gets 0xFF000001 + i, so row 0 holds 1, 2 and row 1 holds 3, 4.
    for (u32 i = 0; i < 4; ++i)
        image->setPixel(i % 2, i / 2, color(0xFF000001 + i));

    // Same format, wider rows: only the image's pixels are written.
    std::vector<u32> wide(3 * 3, 0xABABABAB);
    // With no pitch given, rows here are three u32 wide, and only the top-left 2 x 2 block
    // changes.
    image->copyTo(wide.data(), 3, 3, ColorFormat::A8R8G8B8);
    EXPECT_EQ(wide, (std::vector<u32>{0xFF000001, 0xFF000002, 0xABABABAB, 0xFF000003, 0xFF000004, 0xABABABAB,
                                      0xABABABAB, 0xABABABAB, 0xABABABAB}));

    // Another format with an explicit pitch.
    Bytes rgb(2 * 8, 0xAB);
    // A pitch of 8 bytes leaves two bytes at 0xAB after each row's six pixel bytes; 0xFF000001
    // becomes the bytes 0, 0, 1.
    image->copyTo(rgb.data(), 2, 2, ColorFormat::R8G8B8, 8);
    EXPECT_EQ(rgb, (Bytes{0, 0, 1, 0, 0, 2, 0xAB, 0xAB, 0, 0, 3, 0, 0, 4, 0xAB, 0xAB}));

    // Refused: too narrow, too low, null, a pair without conversion.
    std::vector<u32> small(4, 0xABABABAB);
    // A target width or height of 1 is smaller than the 2 x 2 image, null has nowhere to write,
    // and height 0 is refused too; none of these may write.
    image->copyTo(small.data(), 1, 4, ColorFormat::A8R8G8B8);
    image->copyTo(small.data(), 4, 1, ColorFormat::A8R8G8B8);
    image->copyTo(nullptr, 2, 2, ColorFormat::A8R8G8B8);
    image->copyTo(small.data(), 2, 0, ColorFormat::A8R8G8B8);
    EXPECT_EQ(small, std::vector<u32>(4, 0xABABABAB));
    RefPtr<Image> a4 = makeImage(ColorFormat::A4R4G4B4, 2, 2);
    // A4R4G4B4 has no conversion to A8R8G8B8, so even a large enough buffer stays untouched.
    a4->copyTo(small.data(), 2, 2, ColorFormat::A8R8G8B8);
    EXPECT_EQ(small, std::vector<u32>(4, 0xABABABAB));
}

TEST(Image, CopyToScalingSamplesNearest)
{
    // Pixel (x, y) of a 4 x 4 image holds 0xFF0000yx.
    RefPtr<Image> image = makeImage(ColorFormat::A8R8G8B8, 4, 4);
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            image->setPixel(x, y, color(0xFF000000 | (y << 4) | x));

    std::vector<u32> down(4);
    // Halving picks every second source pixel from the top-left: target (1, 1) reads source (2,
    // 2), 0xFF000022.
    image->copyToScaling(down.data(), 2, 2, ColorFormat::A8R8G8B8);
    EXPECT_EQ(down, (std::vector<u32>{0xFF000000, 0xFF000002, 0xFF000020, 0xFF000022}));

    // Up-scaling repeats pixels, with conversion on the way.
    Bytes up(8 * 8 * 3);
    image->copyToScaling(up.data(), 8, 8, ColorFormat::R8G8B8);
    // The slice is target pixel (3, 5); at scale 4/8 it comes from source (1, 2), 0xFF000021,
    // stored as R8G8B8 bytes 0, 0, 0x21.
    EXPECT_EQ((Bytes(up.begin() + 3 * (8 * 5 + 3), up.begin() + 3 * (8 * 5 + 4))), (Bytes{0, 0, 0x21}));

    // Same size and format into longer rows: each row's tail is zeroed.
    std::vector<u32> padded(5 * 4, 0xABABABAB);
    // A pitch of 5 * 4 bytes gives five u32 per row for four pixels, so indices 4 and 19 are the
    // tails of the first and last rows and index 8 is pixel (3, 1).
    image->copyToScaling(padded.data(), 4, 4, ColorFormat::A8R8G8B8, 5 * 4);
    EXPECT_EQ(padded[4], 0u);
    EXPECT_EQ(padded[5 + 3], 0xFF000013u);
    EXPECT_EQ(padded[19], 0u);

    // A pair without conversion writes nothing.
    std::vector<u32> untouched(4, 0xABABABAB);
    RefPtr<Image> a4 = makeImage(ColorFormat::A4R4G4B4, 4, 4);
    a4->copyToScaling(untouched.data(), 2, 2, ColorFormat::A8R8G8B8);
    EXPECT_EQ(untouched, std::vector<u32>(4, 0xABABABAB));
}

TEST(Image, ConvertingConstructorKeepsFlagButNotMargins)
{
    RefPtr<Image> source = makeImage(ColorFormat::A1R5G5B5, 2, 1);
    source->setPixel(0, 0, color(0xFFFFFFFF));
    source->setPixel(1, 0, color(0x00FFFFFF));
    source->setFlag(1);
    source->setMargins(vector2di(1, 2), vector2di(3, 4));

    // Builds an A8R8G8B8 copy of source, in which the A1 bit becomes alpha 0xFF or 0x00.
    RefPtr<Image> converted = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, source.get());
    EXPECT_EQ(converted->getSize(), size2du(2, 1));
    EXPECT_EQ(converted->getFlag(), 1);
    EXPECT_EQ(converted->getMarginBefore(), vector2di());
    EXPECT_EQ(converted->getPixel(0, 0), color(0xFFFFFFFF));
    EXPECT_EQ(converted->getPixel(1, 0), color(0x00FFFFFF));

    // The blitter has no R5G6B5 to A8R8G8B8 copy: the size still comes along.
    RefPtr<Image> r5g6b5 = makeImage(ColorFormat::R5G6B5, 3, 2);
    RefPtr<Image> unconverted = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, r5g6b5.get());
    EXPECT_EQ(unconverted->getSize(), size2du(3, 2));
    // Pixels are still allocated at the source size even without a conversion.
    EXPECT_NE(unconverted->getData(), nullptr);
}

} // namespace
} // namespace qe
