#include "engine/audio/video/YuvFrame.h"

#include "engine/video/image/Image.h"

#include <gtest/gtest.h>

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

// One sample of each plane, worked out by hand: black and white of the video
// range, a saturated red, and the extremes that clamp.
const PixelCase kPixels[] = {
    {"video black", 16, 128, 128, 0xFF000000}, {"video white", 235, 128, 128, 0xFFFFFFFF},
    {"red", 81, 90, 240, 0xFFFF0000},          {"all zero", 0, 0, 0, 0xFF008700},
    {"all full", 255, 255, 255, 0xFFFF7DFF},
};

YuvFrame singleSample(const u8* luma, const u8* cb, const u8* cr)
{
    YuvFrame frame;
    frame.luma = {luma, 1, 1, 1};
    frame.blue = {cb, 1, 1, 1};
    frame.red = {cr, 1, 1, 1};
    return frame;
}

TEST(YuvFrame, ConvertsSamplesWithClamping)
{
    for (const PixelCase& row : kPixels) {
        SCOPED_TRACE(row.name);
        const YuvFrame frame = singleSample(&row.y, &row.cb, &row.cr);
        const RefPtr<Image> argb = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(1, 1));
        ASSERT_TRUE(copyYuvFrameToImage(frame, argb.get()));
        EXPECT_EQ(argb->getPixel(0, 0).value, row.argb);

        const RefPtr<Image> rgb = makeRef<Image>(ContentKey(), ColorFormat::R8G8B8, size2du(1, 1));
        ASSERT_TRUE(copyYuvFrameToImage(frame, rgb.get()));
        const u8* bytes = rgb->getData();
        EXPECT_EQ(bytes[0], row.argb >> 16 & 0xFF) << "red first";
        EXPECT_EQ(bytes[1], row.argb >> 8 & 0xFF);
        EXPECT_EQ(bytes[2], row.argb & 0xFF);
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
