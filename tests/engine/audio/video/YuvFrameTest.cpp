#include "engine/audio/video/YuvFrame.h"

#include "engine/video/image/Image.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace qe {
namespace {

struct PixelCase
{
    const char* name;
    u8 y;
    u8 cb;
    u8 cr;
    u32 argb;
};

// One sample of each plane, worked out by hand: a saturated red, the
// extremes that clamp, and black and white of the video range.
const PixelCase kPixels[] = {
    {"red", 81, 90, 240, 0xFFFF0000},           {"all zero", 0, 0, 0, 0xFF008700},
    {"video black", 16, 128, 128, 0xFF000000},  {"all full", 255, 255, 255, 0xFFFF7DFF},
    {"video white", 235, 128, 128, 0xFFFFFFFF},
};

// A row of pixels cycling through kPixels, long enough for the wide steps of
// the conversion and a few pixels after them. With halved chroma each case
// covers a pixel pair.
struct TableRow
{
    std::vector<u8> luma;
    std::vector<u8> cb;
    std::vector<u8> cr;
    std::vector<u32> argb;
};

TableRow tableRow(u32 width, bool halfChroma)
{
    TableRow row;
    const size_t cases = std::size(kPixels);
    for (u32 x = 0; x < width; ++x) {
        const PixelCase& pixel = kPixels[(halfChroma ? x / 2 : x) % cases];
        row.luma.push_back(pixel.y);
        row.argb.push_back(pixel.argb);
        if (!halfChroma || x % 2 == 0) {
            row.cb.push_back(pixel.cb);
            row.cr.push_back(pixel.cr);
        }
    }
    return row;
}

struct LayoutCase
{
    const char* name;
    bool halfChroma;
    ColorFormat format;
};

TEST(YuvFrame, ConvertsSamplesWithClamping)
{
    const LayoutCase cases[] = {
        {"full chroma to argb", false, ColorFormat::A8R8G8B8},
        {"half chroma to argb", true, ColorFormat::A8R8G8B8},
        {"full chroma to rgb", false, ColorFormat::R8G8B8},
        {"half chroma to rgb", true, ColorFormat::R8G8B8},
    };
    constexpr u32 kWidth = 21;
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(layout.name);
        const TableRow row = tableRow(kWidth, layout.halfChroma);
        YuvFrame frame;
        frame.luma = {row.luma.data(), 0, kWidth, 1};
        frame.blue = {row.cb.data(), 0, static_cast<u32>(row.cb.size()), 1};
        frame.red = {row.cr.data(), 0, static_cast<u32>(row.cr.size()), 1};
        const RefPtr<Image> image = makeRef<Image>(ContentKey(), layout.format, size2du(kWidth, 1));
        ASSERT_TRUE(copyYuvFrameToImage(frame, image.get()));
        for (u32 x = 0; x < kWidth; ++x)
            EXPECT_EQ(image->getPixel(x, 0).value, row.argb[x]) << "pixel " << x;
        if (layout.format == ColorFormat::R8G8B8) {
            // Red comes first in memory; the first pixel is red.
            const u8* bytes = image->getData();
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0x00);
            EXPECT_EQ(bytes[2], 0x00);
        }
    }
}

// Planes stored bottom-up, an odd width whose last pixel has a chroma sample
// of its own, and rows of the image wider than the frame.
TEST(YuvFrame, FollowsStridesAndHalvedChroma)
{
    // Luma 3 x 2, rows stored last first with padding; chroma 2 x 1.
    const std::vector<u8> luma = {235, 235, 16, 0, /* top row: */ 16, 235, 235, 0};
    const u8 cb[] = {128, 128};
    const u8 cr[] = {128, 240};
    YuvFrame frame;
    frame.luma = {luma.data() + 4, -4, 3, 2};
    frame.blue = {cb, 2, 2, 1};
    frame.red = {cr, 2, 2, 1};

    const RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(4, 2));
    image->fill(color(0x12345678));
    ASSERT_TRUE(copyYuvFrameToImage(frame, image.get()));
    const u32 expected[2][4] = {
        {0xFF000000, 0xFFFFFFFF, 0xFFFFA4FF, 0x12345678},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFB30000, 0x12345678},
    };
    for (u32 y = 0; y < 2; ++y)
        for (u32 x = 0; x < 4; ++x)
            EXPECT_EQ(image->getPixel(x, y).value, expected[y][x]) << x << ", " << y;
}

TEST(YuvFrame, RefusesChromaThatDoesNotCoverTheLuma)
{
    const u8 samples[16] = {};
    YuvFrame frame;
    frame.luma = {samples, 4, 4, 4};
    frame.blue = {samples, 2, 2, 2};
    frame.red = {samples, 2, 2, 2};
    const RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(4, 4));
    EXPECT_TRUE(copyYuvFrameToImage(frame, image.get()));

    YuvFrame narrow = frame;
    narrow.blue.width = 1;
    EXPECT_FALSE(copyYuvFrameToImage(narrow, image.get()));
    YuvFrame mixed = frame;
    mixed.red = {samples, 4, 4, 4};
    EXPECT_FALSE(copyYuvFrameToImage(mixed, image.get()));
    EXPECT_FALSE(copyYuvFrameToImage(YuvFrame(), image.get()));
}

} // namespace
} // namespace qe
