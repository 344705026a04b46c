/*
 * Checks the Blit routine and Image::copyToImage on small images. Helpers build images filled
 * through setPixel and render a destination as a grid of hex low bytes, so a test can state the
 * expected picture as strings. The tests cover where copied pixels land under a position, a clip
 * rectangle and a source rectangle. They also cover when Blit returns false (nothing left after
 * clipping, or no routine for an operation and format pair), how copying converts between colour
 * formats, and what the blend, modulate, fill and colour-blend operations write.
 */
#include "engine/video/image/Blitter.h"

#include "engine/video/image/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

// Every pixel is written through setPixel, so the fill value is stored as the image's format holds
// it; with the default fill of 0 every pixel starts at zero.
RefPtr<Image> makeImage(ColorFormat format, u32 width, u32 height, u32 fillArgb = 0)
{
    RefPtr<Image> image = makeRef<Image>(ContentKey(), format, size2du(width, height));
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            image->setPixel(x, y, color(fillArgb));
    return image;
}

// A 4 x 4 A8R8G8B8 source whose pixel (x, y) is 0xFF0000yx.
RefPtr<Image> numberedSource()
{
    RefPtr<Image> image = makeImage(ColorFormat::A8R8G8B8, 4, 4);
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            image->setPixel(x, y, color(0xFF000000 | (y << 4) | x));
    return image;
}

// The destination's pixels as rows of two hex digits (the low byte), '.' for 0.
std::vector<std::string> lowBytes(const Image& image)
{
    std::vector<std::string> rows;
    for (u32 y = 0; y < image.getHeight(); ++y) {
        std::string row;
        for (u32 x = 0; x < image.getWidth(); ++x) {
            const u32 value = image.getPixel(x, y).value;
            static const char digits[] = "0123456789abcdef";
            // Only a whole pixel value of 0 prints as "..", so untouched destination pixels stand
            // apart from a copied "00".
            if (value == 0) {
                row += "..";
            } else {
                row += digits[(value >> 4) & 0xF];
                row += digits[value & 0xF];
            }
            // Cells are separated by single spaces, with none after the last column.
            row += x + 1 < image.getWidth() ? " " : "";
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Blitter, CopyClipsAndShiftsTheSource)
{
    const RefPtr<Image> source = numberedSource();
    const struct
    {
        const char* name;
        vector2di position;
        const rectInt* clip;
        const rectInt* sourceRect;
        std::vector<std::string> expected;
    } rows[] = {
        {"inside", {0, 0}, nullptr, nullptr, {"00 01 02 03", "10 11 12 13", "20 21 22 23", "30 31 32 33"}},
        {"past the top left", {-1, -2}, nullptr, nullptr, {"21 22 23 ..", "31 32 33 ..", ".. .. .. ..", ".. .. .. .."}},
        {"past the bottom right",
         {3, 2},
         nullptr,
         nullptr,
         {".. .. .. ..", ".. .. .. ..", ".. .. .. 00", ".. .. .. 10"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RefPtr<Image> destination = makeImage(ColorFormat::A8R8G8B8, 4, 4);
        // With no clip and no source rectangle the whole source is placed at the position and cut
        // to the destination; worked, at (-1, -2) source pixel (1, 2) lands on destination (0, 0),
        // giving "21", and at (3, 2) only the source's first column fits, in rows 2 and 3.
        EXPECT_TRUE(Blit(BlitOp::Copy, destination.get(), row.clip, &row.position, source.get(), row.sourceRect, 0));
        EXPECT_EQ(lowBytes(*destination), row.expected);
    }

    // A clip and a source rectangle.
    RefPtr<Image> destination = makeImage(ColorFormat::A8R8G8B8, 4, 4);
    const rectInt clip(1, 1, 3, 4);
    const rectInt part(2, 1, 4, 3);
    const vector2di at(0, 1);
    // Worked: source columns 2 and 3 of rows 1 and 2 land on destination columns 0 and 1 of rows 1
    // and 2; the clip admits only column 1, so only source column 3 remains, giving "13" and "23".
    EXPECT_TRUE(Blit(BlitOp::Copy, destination.get(), &clip, &at, source.get(), &part, 0));
    EXPECT_EQ(lowBytes(*destination),
              (std::vector<std::string>{".. .. .. ..", ".. 13 .. ..", ".. 23 .. ..", ".. .. .. .."}));
}

TEST(Blitter, NothingLeftAfterClippingIsFalse)
{
    const RefPtr<Image> source = numberedSource();
    RefPtr<Image> destination = makeImage(ColorFormat::A8R8G8B8, 4, 4);
    // Each position puts the source wholly outside the 4 × 4 destination; the last two lie near
    // the ends of the 32-bit range, and Blit is expected to report false for them too.
    const vector2di outside[] = {{4, 0}, {0, 4}, {-4, 0}, {0, -4}, {0x7FFFFFF0, 0}, {-0x7FFFFFF0, 0}};
    for (const vector2di& at : outside) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        EXPECT_FALSE(Blit(BlitOp::Copy, destination.get(), nullptr, &at, source.get(), nullptr, 0));
    }
    // A clip with equal left and right edges has no width, so nothing is drawn even at the default
    // position.
    const rectInt emptyClip(2, 2, 2, 4);
    EXPECT_FALSE(Blit(BlitOp::Copy, destination.get(), &emptyClip, nullptr, source.get(), nullptr, 0));
    // None of the refused calls changed the destination.
    EXPECT_EQ(lowBytes(*destination), std::vector<std::string>(4, ".. .. .. .."));
}

TEST(Blitter, RectanglesOutsideTheirImagesAreCutBack)
{
    const RefPtr<Image> source = numberedSource();
    RefPtr<Image> destination = makeImage(ColorFormat::A8R8G8B8, 3, 3);
    const rectInt hugeClip(-100, -100, 100, 100);
    const rectInt wideSource(-1, 2, 10, 10);
    // Worked: the clip is cut to the 3 × 3 destination and the source rectangle to the 4 × 4
    // source, yet source column 0 lands in destination column 1, so destination column 0 stays
    // empty and source rows 2 and 3 fill destination rows 0 and 1.
    EXPECT_TRUE(Blit(BlitOp::Copy, destination.get(), &hugeClip, nullptr, source.get(), &wideSource, 0));
    EXPECT_EQ(lowBytes(*destination), (std::vector<std::string>{".. 20 21", ".. 30 31", ".. .. .."}));
}

TEST(Blitter, FormatPairsWithoutARoutineAreRefused)
{
    const struct
    {
        BlitOp op;
        ColorFormat destination;
        ColorFormat source;
    } rows[] = {
        {BlitOp::Copy, ColorFormat::A8R8G8B8, ColorFormat::R5G6B5},
        {BlitOp::Copy, ColorFormat::R5G6B5, ColorFormat::A8R8G8B8},
        {BlitOp::AlphaBlend, ColorFormat::A8R8G8B8, ColorFormat::A1R5G5B5},
        {BlitOp::Fill, ColorFormat::R8G8B8, ColorFormat::R8G8B8},
        {BlitOp::End, ColorFormat::A8R8G8B8, ColorFormat::A8R8G8B8},
    };
    for (const auto& row : rows) {
        // The trace packs the operation, destination and source enum values into one number so a
        // failing row can be identified.
        SCOPED_TRACE(static_cast<int>(row.op) * 100 + static_cast<int>(row.destination) * 10 +
                     static_cast<int>(row.source));
        RefPtr<Image> destination = makeImage(row.destination, 2, 2);
        RefPtr<Image> source = makeImage(row.source, 2, 2);
        // Each row names an operation and format pair that Blit has no routine for, BlitOp::End
        // included, and the call returns false.
        EXPECT_FALSE(Blit(row.op, destination.get(), nullptr, nullptr, source.get(), nullptr, 0));
    }
}

TEST(Blitter, CopyConvertsWithTheBlittersOwnTable)
{
    const struct
    {
        const char* name;
        ColorFormat from;
        u32 sourceArgb; // given to setPixel on the source
        ColorFormat to;
        u32 expected; // getPixel on the destination
    } rows[] = {
        // The blitter repeats the five bits where the row converter does not.
        {"a1 to rgb repeats bits", ColorFormat::A1R5G5B5, 0x00848484, ColorFormat::R8G8B8, 0xFF848484},
        {"a4 to argb", ColorFormat::A4R4G4B4, 0xFFFFFFFF, ColorFormat::A8R8G8B8, 0xF0F0F0F0},
        {"a1 to argb", ColorFormat::A1R5G5B5, 0x00FFFFFF, ColorFormat::A8R8G8B8, 0x00FFFFFF},
        {"argb to a4", ColorFormat::A8R8G8B8, 0x8F4F2F1F, ColorFormat::A4R4G4B4, 0x80402010},
        {"argb to a1", ColorFormat::A8R8G8B8, 0x80FFFFFF, ColorFormat::A1R5G5B5, 0xFFFFFFFF},
        {"rgb to r5g6b5", ColorFormat::R8G8B8, 0xFFFFFFFF, ColorFormat::R5G6B5, 0xFFF8FCF8},
        {"r5g6b5 to a1", ColorFormat::R5G6B5, 0xFF00FF00, ColorFormat::A1R5G5B5, 0xFF00FF00},
        {"rgb to a1", ColorFormat::R8G8B8, 0x00080808, ColorFormat::A1R5G5B5, 0xFF080808},
        {"argb to rgb", ColorFormat::A8R8G8B8, 0x00123456, ColorFormat::R8G8B8, 0xFF123456},
        {"rgb to argb", ColorFormat::R8G8B8, 0x00123456, ColorFormat::A8R8G8B8, 0xFF123456},
        {"same format", ColorFormat::R5G6B5, 0xFFFFFFFF, ColorFormat::R5G6B5, 0xFFF8FCF8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RefPtr<Image> source = makeImage(row.from, 2, 1, row.sourceArgb);
        RefPtr<Image> destination = makeImage(row.to, 2, 1);
        // copyToImage at the origin goes through the blitter, and pixel (1, 0) is read back
        // through the destination format, so expected values include what that format can hold;
        // e.g. the same-format row writes 0xFFFFFFFF and reads 0xFFF8FCF8.
        EXPECT_TRUE(source->copyToImage(destination.get(), vector2di()));
        EXPECT_EQ(destination->getPixel(1, 0), color(row.expected));
    }
}

TEST(Blitter, BlendsAndFills)
{
    const struct
    {
        const char* name;
        BlitOp op;
        ColorFormat format;
        u32 destinationArgb;
        u32 sourceArgb; // 0 for no source image
        u32 argb;
        u32 expected;
    } rows[] = {
        {"alpha 0 keeps", BlitOp::AlphaBlend, ColorFormat::A8R8G8B8, 0xFF102030, 0x00FFFFFF, 0, 0xFF102030},
        {"alpha 255 replaces", BlitOp::AlphaBlend, ColorFormat::A8R8G8B8, 0xFF102030, 0xFFFF0000, 0, 0xFFFF0000},
        {"alpha 128 blends, alpha byte 0", BlitOp::AlphaBlend, ColorFormat::A8R8G8B8, 0xFF000000, 0x80FF0000, 0,
         0x00800000},
        {"a1 opaque source takes colour", BlitOp::AlphaBlend, ColorFormat::A1R5G5B5, 0x00000000, 0xFFFFFFFF, 0,
         0x00FFFFFF},
        {"a1 clear source clears alpha", BlitOp::AlphaBlend, ColorFormat::A1R5G5B5, 0xFF0000FF, 0x00FFFFFF, 0,
         0x000000FF},
        {"modulate argb", BlitOp::ModulateAlphaBlend, ColorFormat::A8R8G8B8, 0xFF000000, 0xFFFFFFFF, 0xFF808080,
         0x007E7E7E},
        {"modulate transparent keeps", BlitOp::ModulateAlphaBlend, ColorFormat::A8R8G8B8, 0xFF102030, 0xFFFFFFFF,
         0x00FFFFFF, 0xFF102030},
        {"modulate a1", BlitOp::ModulateAlphaBlend, ColorFormat::A1R5G5B5, 0x00000000, 0xFFFFFFFF, 0xFF808080,
         0x007B7B7B},
        {"fill argb", BlitOp::Fill, ColorFormat::A8R8G8B8, 0, 0, 0x12345678, 0x12345678},
        {"fill a1", BlitOp::Fill, ColorFormat::A1R5G5B5, 0, 0, 0x80FF0000, 0xFFFF0000},
        {"blend colour argb, full weight", BlitOp::BlendColor, ColorFormat::A8R8G8B8, 0xFFFF0000, 0, 0xFF00FF00,
         0x0000FF00},
        {"blend colour argb, no weight", BlitOp::BlendColor, ColorFormat::A8R8G8B8, 0xFFFF0000, 0, 0x0000FF00,
         0x00FF0000},
        {"blend colour a1, full weight", BlitOp::BlendColor, ColorFormat::A1R5G5B5, 0xFFFF0000, 0, 0xFF0000FF,
         0x000000FF},
        {"blend colour a1, half weight", BlitOp::BlendColor, ColorFormat::A1R5G5B5, 0xFF000000, 0, 0x80FFFFFF,
         0x007B7B7B},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RefPtr<Image> destination = makeImage(row.format, 3, 2, row.destinationArgb);
        // A zero sourceArgb runs the operation without a source image, as the fill and
        // colour-blend rows do; argb is passed as Blit's colour argument.
        RefPtr<Image> source = row.sourceArgb ? makeImage(row.format, 3, 2, row.sourceArgb) : RefPtr<Image>();
        EXPECT_TRUE(Blit(row.op, destination.get(), nullptr, nullptr, source.get(), nullptr, row.argb));
        // All six pixels of the 3 × 2 destination are checked, so a routine that covered only part
        // of the image would fail.
        for (u32 i = 0; i < 6; ++i)
            EXPECT_EQ(destination->getPixel(i % 3, i / 3), color(row.expected)) << i;
    }
}

TEST(Blitter, FillWithoutSourceStaysInTheClip)
{
    RefPtr<Image> destination = makeImage(ColorFormat::A8R8G8B8, 4, 3);
    const rectInt clip(1, 1, 9, 2);
    // The clip's right edge of 9 is cut to the destination's width of 4, so the fill covers
    // columns 1 to 3 of row 1 only.
    EXPECT_TRUE(Blit(BlitOp::Fill, destination.get(), &clip, nullptr, nullptr, nullptr, 0xFF0000AA));
    EXPECT_EQ(lowBytes(*destination), (std::vector<std::string>{".. .. .. ..", ".. aa aa aa", ".. .. .. .."}));

    const vector2di at(2, 2);
    // With neither a clip nor a source, the fill runs from the position to the destination's
    // bottom-right corner: columns 2 and 3 of row 2.
    EXPECT_TRUE(Blit(BlitOp::Fill, destination.get(), nullptr, &at, nullptr, nullptr, 0xFF0000BB));
    EXPECT_EQ(lowBytes(*destination), (std::vector<std::string>{".. .. .. ..", ".. aa aa aa", ".. .. bb bb"}));
}

} // namespace
} // namespace qe
