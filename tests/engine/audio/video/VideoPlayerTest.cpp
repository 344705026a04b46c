/*
 * Tests VideoPlayer on Theora clips that TheoraClipWriter builds in memory. The tests cover
 * opening a clip, stepping a millisecond clock with advance, frame counting, dropped frames, end
 * of stream, rewind and close. They also cover refusing bad headers or oversized pictures and
 * converting the decoded YUV planes into Images. flatClip makes clips of ten solid frames with
 * distinct luma, so shownFrame can tell which frame the player holds from one centre sample.
 * expectedArgb and expectedPixel restate the colour conversion so that copyFrameTo output can be
 * compared pixel by pixel.
 */
#include "engine/audio/video/VideoPlayer.h"

#include "engine/core/io/FileSystem.h"
#include "engine/video/image/Image.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"
#include "tools/theoraclip/TheoraClipWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qe {
namespace {

// Ten flat frames at 25 frames per second; each frame has its own luma, so a
// decoded picture tells which frame it is.
const std::vector<ClipColor> kFrames = {
    {40, 90, 240},  {56, 54, 34},   {72, 240, 110},  {88, 128, 128}, {104, 200, 60},
    {120, 60, 200}, {136, 100, 90}, {152, 160, 170}, {168, 128, 40}, {184, 30, 128},
};
// 40 x 24 rounds up to 3 x 2 blocks of 16, which gives 48 x 32.
constexpr u32 kPictureWidth = 40;
constexpr u32 kPictureHeight = 24;
// The picture rounded up to whole 16 x 16 blocks.
constexpr u32 kCodedWidth = 48;
constexpr u32 kCodedHeight = 32;

// Tests that use this without setting a rate step frames at 40 ms.
TheoraClipSpec flatClip(ClipAudio audio = ClipAudio::None)
{
    TheoraClipSpec spec;
    spec.width = kPictureWidth;
    spec.height = kPictureHeight;
    spec.flatFrames = kFrames;
    spec.audio = audio;
    return spec;
}

RefPtr<IInputFile> clipFile(const std::string& bytes)
{
    return RefPtr<IInputFile>::adopt(test::memoryFile(bytes, u"clip.ogv"));
}

// EXPECT_FALSE does not stop the test, so an empty clip is still wrapped and the later open fails.
RefPtr<IInputFile> clipFile(const TheoraClipSpec& spec)
{
    const TheoraClip clip = writeTheoraClip(spec);
    EXPECT_FALSE(clip.bytes.empty());
    return clipFile(clip.bytes);
}

// The frame of kFrames whose luma the centre of the current picture has, or
// -1 when none is within reach of the encoder's rounding.
int shownFrame(const VideoPlayer& player)
{
    const YuvPlane& luma = player.getFrame().luma;
    if (!luma.data)
        return -1;
    // Reads the middle luma sample at row height/2 and column width/2. The frame lumas are 16
    // apart (40, 56, ... 184) and the tolerance is 3, so at most one frame can match.
    const int value = luma.data[static_cast<std::ptrdiff_t>(luma.height / 2) * luma.stride + luma.width / 2];
    for (size_t i = 0; i < kFrames.size(); ++i)
        if (std::abs(value - kFrames[i].y) <= 3)
            return static_cast<int>(i);
    return -1;
}

// The conversion the player promises, written out per pixel.
u32 expectedArgb(int y, int cb, int cr)
{
    const auto clamp = [](int v) { return static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    // 4768 is 298 * 16, so c is 298 * (y - 16), the studio-range luma scale. For example, y = 235
    // gives c = 65262, and (65262 + 128) >> 8 = 255. With cb = cr = 128, y = 16 gives 0 in every
    // channel.
    const int c = 298 * y - 4768;
    const int d = cb - 128;
    const int e = cr - 128;
    const u32 red = clamp((c + 409 * e + 128) >> 8);
    const u32 green = clamp((c - 100 * d - 208 * e + 128) >> 8);
    const u32 blue = clamp((c + 516 * d + 128) >> 8);
    // Alpha is always fully opaque.
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// A player that has never opened a clip reports end of stream and index -1, and it cannot advance
// or rewind.
TEST(VideoPlayer, StartsClosed)
{
    VideoPlayer player;
    EXPECT_FALSE(player.isOpened());
    EXPECT_TRUE(player.isEndOfStream());
    EXPECT_EQ(player.getFrameIndex(), -1);
    EXPECT_FALSE(player.advance(100));
    EXPECT_FALSE(player.rewind());
}

struct OpenCase
{
    const char* name;
    ClipAudio audio;
    u32 fpsNumerator;
    u32 fpsDenominator;
    f32 framesPerSecond;
};

// Every frame in order, whichever stream comes first in the file.
TEST(VideoPlayer, OpensAndPlaysTheTheoraStream)
{
    // 30000 / 1001 is about 29.97003 frames per second.
    const OpenCase cases[] = {
        {"video only", ClipAudio::None, 25, 1, 25.0f},
        {"after a vorbis stream", ClipAudio::BeforeVideo, 25, 1, 25.0f},
        {"before a vorbis stream", ClipAudio::AfterVideo, 25, 1, 25.0f},
        {"ntsc rate", ClipAudio::None, 30000, 1001, 29.97003f},
    };
    for (const OpenCase& row : cases) {
        SCOPED_TRACE(row.name);
        TheoraClipSpec spec = flatClip(row.audio);
        spec.fpsNumerator = row.fpsNumerator;
        spec.fpsDenominator = row.fpsDenominator;
        VideoPlayer player;
        ASSERT_TRUE(player.open(clipFile(spec).get()));
        EXPECT_TRUE(player.isOpened());
        EXPECT_FALSE(player.isEndOfStream());
        EXPECT_EQ(player.getPictureSize(), size2du(kPictureWidth, kPictureHeight));
        EXPECT_EQ(player.getCodedSize(), size2du(kCodedWidth, kCodedHeight));
        EXPECT_FLOAT_EQ(player.getFramesPerSecond(), row.framesPerSecond);
        EXPECT_EQ(player.getFrameIndex(), -1);
        EXPECT_TRUE(player.getFrame().isEmpty());

        // Each step is one frame long, rounded down: 1000 / 25 = 40 ms, and 1000 / 29.97003 is
        // about 33.37, which becomes 33 ms.
        const u32 frameMilliseconds = static_cast<u32>(1000.0f / row.framesPerSecond);
        std::vector<int> shown;
        while (!player.isEndOfStream())
            if (player.advance(frameMilliseconds))
                shown.push_back(shownFrame(player));
        EXPECT_EQ(shown, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(player.getDroppedFrames(), 0u);
    }
}

TEST(VideoPlayer, FollowsTheClockFrameByFrame)
{
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(flatClip()).get()));

    // A 1 ms step already shows frame 0, and the frame index counts it as 1.
    ASSERT_TRUE(player.advance(1));
    EXPECT_EQ(player.getFrameIndex(), 1);
    EXPECT_EQ(shownFrame(player), 0);
    // A frame's time is when its display ends.
    EXPECT_FLOAT_EQ(player.getFrameTime(), 40.0f);

    // 1 + 38 + 1 makes 40 ms elapsed, which is not past the first frame's 40 ms end, so nothing
    // new is shown.
    EXPECT_FALSE(player.advance(38));
    EXPECT_FALSE(player.advance(1)); // exactly 40 ms still shows the first frame
    EXPECT_EQ(player.getFrameIndex(), 1);
    EXPECT_EQ(shownFrame(player), 0);

    // At 41 ms the clock passes 40, so frame 1 appears, index 2, and it ends at 80 ms.
    ASSERT_TRUE(player.advance(1));
    EXPECT_EQ(player.getElapsedTime(), 41u);
    EXPECT_EQ(player.getFrameIndex(), 2);
    EXPECT_EQ(shownFrame(player), 1);
    EXPECT_FLOAT_EQ(player.getFrameTime(), 80.0f);
    EXPECT_EQ(player.getDroppedFrames(), 0u);
}

// A jump far ahead decodes one packet to catch up and the next one to show,
// never more.
TEST(VideoPlayer, LongJumpDropsOneFrame)
{
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(flatClip()).get()));

    // The index follows the clock, 1000 / 40 = 25, but only two packets are decoded: frame 0 is
    // dropped and frame 1 is shown.
    ASSERT_TRUE(player.advance(1000));
    EXPECT_EQ(player.getFrameIndex(), 25);
    EXPECT_EQ(player.getDroppedFrames(), 1u);
    EXPECT_EQ(shownFrame(player), 1);
    EXPECT_FLOAT_EQ(player.getFrameTime(), 80.0f);

    // The next 40 ms also drops one frame, frame 2, and shows frame 3.
    ASSERT_TRUE(player.advance(40));
    EXPECT_EQ(player.getDroppedFrames(), 2u);
    EXPECT_EQ(shownFrame(player), 3);
}

TEST(VideoPlayer, EndStaysTheEndUntilRewind)
{
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(flatClip()).get()));
    while (!player.isEndOfStream())
        player.advance(40);
    const s32 lastIndex = player.getFrameIndex();
    EXPECT_EQ(shownFrame(player), 9);

    // No step size, whether zero, one frame or very large, moves the player past its last frame or
    // changes the index.
    for (const u32 step : {0u, 40u, 100000u}) {
        EXPECT_FALSE(player.advance(step));
        EXPECT_TRUE(player.isEndOfStream());
    }
    EXPECT_EQ(player.getFrameIndex(), lastIndex);
    EXPECT_TRUE(player.isOpened());

    // The last frame still converts.
    Image image(ContentKey(), ColorFormat::A8R8G8B8, size2du(kCodedWidth, kCodedHeight));
    image.fill(color(0));
    player.copyFrameTo(&image);
    EXPECT_EQ(image.getPixel(kCodedWidth / 2, kCodedHeight / 2).value,
              expectedArgb(kFrames[9].y, kFrames[9].cb, kFrames[9].cr));

    // Rewind resets the clock, the drop count and the index, and the first advance shows frame 0
    // again.
    ASSERT_TRUE(player.rewind());
    EXPECT_FALSE(player.isEndOfStream());
    EXPECT_EQ(player.getFrameIndex(), -1);
    EXPECT_EQ(player.getElapsedTime(), 0u);
    EXPECT_EQ(player.getDroppedFrames(), 0u);
    ASSERT_TRUE(player.advance(1));
    EXPECT_EQ(shownFrame(player), 0);
}

// The file is the player's only holder: the rewind must not lose it.
TEST(VideoPlayer, RewindKeepsTheFileAlive)
{
    VideoPlayer player;
    {
        // The RefPtr is released as this block closes, so after open only the player's own
        // references keep the file.
        const RefPtr<IInputFile> file = clipFile(flatClip());
        ASSERT_TRUE(player.open(file.get()));
    }
    player.advance(200);
    ASSERT_TRUE(player.rewind());
    ASSERT_TRUE(player.advance(1));
    EXPECT_EQ(shownFrame(player), 0);
}

TEST(VideoPlayer, CloseStreamForgetsTheClip)
{
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(flatClip()).get()));
    player.advance(1);
    // Closing resets the player to the same state as one that was never opened.
    player.closeStream();
    EXPECT_FALSE(player.isOpened());
    EXPECT_TRUE(player.isEndOfStream());
    EXPECT_EQ(player.getFrameIndex(), -1);
    EXPECT_TRUE(player.getFrame().isEmpty());
    EXPECT_FALSE(player.advance(100));
    EXPECT_FALSE(player.rewind());
}

// Where the identification header keeps its fields.
constexpr size_t kPictureXByte = 20;
// The edits below zero the four bytes that start at these offsets in the identification header.
constexpr size_t kFpsNumeratorByte = 22;
constexpr size_t kFpsDenominatorByte = 26;

void zeroWord(std::vector<u8>& header, size_t at)
{
    std::memset(header.data() + at, 0, 4);
}

struct RefusedCase
{
    const char* name;
    std::string bytes;
};

std::string clipBytes(TheoraClipSpec spec)
{
    return writeTheoraClip(spec).bytes;
}

TEST(VideoPlayer, RefusesBrokenAndOversizedClips)
{
    const TheoraClip whole = writeTheoraClip(flatClip());
    // headersEnd is over 100, so both cuts fall inside the headers.
    ASSERT_GT(whole.headersEnd, 100u);

    TheoraClipSpec notTheora = flatClip(ClipAudio::BeforeVideo);
    // Changes one byte of the identification header so that no stream is recognised as Theora. The
    // clip still holds a Vorbis stream, and that alone must not be enough to open it.
    notTheora.editIdentification = [](std::vector<u8>& header) { header[1] = 'x'; };
    TheoraClipSpec noDenominator = flatClip();
    noDenominator.editIdentification = [](std::vector<u8>& header) { zeroWord(header, kFpsDenominatorByte); };
    TheoraClipSpec noNumerator = flatClip();
    noNumerator.editIdentification = [](std::vector<u8>& header) { zeroWord(header, kFpsNumeratorByte); };
    TheoraClipSpec offsetOutside = flatClip();
    // A picture x offset of 200 lies past the 48-wide frame.
    offsetOutside.editIdentification = [](std::vector<u8>& header) { header[kPictureXByte] = 200; };

    TheoraClipSpec tooWide;
    // One block of 16 over the limit, in width here and in height for tooHigh.
    tooWide.width = VideoPlayer::kMaxFrameSide + 16;
    tooWide.height = 16;
    tooWide.flatFrames = {kFrames[0]};
    TheoraClipSpec tooHigh = tooWide;
    tooHigh.width = 16;
    tooHigh.height = VideoPlayer::kMaxFrameSide + 16;

    const RefusedCase cases[] = {
        {"empty file", ""},
        {"cut inside the headers", whole.bytes.substr(0, whole.headersEnd - 100)},
        {"only the first page", whole.bytes.substr(0, 100)},
        {"no theora stream", clipBytes(notTheora)},
        {"frame rate denominator zero", clipBytes(noDenominator)},
        {"frame rate numerator zero", clipBytes(noNumerator)},
        {"picture offset outside the frame", clipBytes(offsetOutside)},
        {"wider than the limit", clipBytes(tooWide)},
        {"higher than the limit", clipBytes(tooHigh)},
        {"not ogg", std::string(5000, 'x')},
    };
    for (const RefusedCase& row : cases) {
        SCOPED_TRACE(row.name);
        VideoPlayer player;
        EXPECT_FALSE(player.open(clipFile(row.bytes).get()));
        EXPECT_FALSE(player.isOpened());
        EXPECT_TRUE(player.isEndOfStream());
        EXPECT_FALSE(player.advance(100));
        EXPECT_EQ(player.getFrameIndex(), -1);
    }
}

// A width of exactly kMaxFrameSide is accepted. The coded width equals it, so no block rounding is
// added.
TEST(VideoPlayer, OpensAClipAtTheSizeLimit)
{
    TheoraClipSpec spec;
    spec.width = VideoPlayer::kMaxFrameSide;
    spec.height = 16;
    spec.flatFrames = {kFrames[0]};
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(spec).get()));
    EXPECT_EQ(player.getCodedSize(), size2du(VideoPlayer::kMaxFrameSide, 16));
    EXPECT_TRUE(player.advance(1));
}

// A failed open after a good one leaves nothing of the old clip behind.
TEST(VideoPlayer, FailedOpenResetsThePlayer)
{
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(flatClip()).get()));
    player.advance(100);
    // Four bytes is not a usable clip. The failed open must clear the index, the frame and the
    // coded size left by the good clip, and open(nullptr) also fails.
    EXPECT_FALSE(player.open(clipFile(std::string("OggS")).get()));
    EXPECT_TRUE(player.isEndOfStream());
    EXPECT_EQ(player.getFrameIndex(), -1);
    EXPECT_TRUE(player.getFrame().isEmpty());
    EXPECT_EQ(player.getCodedSize(), size2du());
    EXPECT_FALSE(player.open(nullptr));
}

TEST(VideoPlayer, OpensFilesThroughTheFileSystem)
{
    test::ScratchFolder folder;
    test::writeDiskFile(folder.path() / "clip.ogv", writeTheoraClip(flatClip()).bytes);
    // openFile fails for a missing file, which leaves the player at end of stream, and it fails
    // for a null file system.
    FileSystem files(nullptr);

    VideoPlayer player;
    EXPECT_TRUE(player.openFile(&files, folder.file(u"clip.ogv")));
    EXPECT_TRUE(player.advance(1));
    EXPECT_FALSE(player.openFile(&files, folder.file(u"missing.ogv")));
    EXPECT_TRUE(player.isEndOfStream());
    EXPECT_FALSE(player.openFile(nullptr, folder.file(u"clip.ogv")));
}

// --- Frame conversion --------------------------------------------------------

constexpr u8 kUntouched = 0x5A;

// Every byte is set to 0x5A so that any write by copyFrameTo shows. The caller adopts the returned
// image.
Image* markedImage(ColorFormat format, u32 width, u32 height)
{
    Image* image = new Image(ContentKey(), format, size2du(width, height));
    std::memset(image->getData(), kUntouched, image->getImageDataSizeInBytes());
    return image;
}

bool isUntouched(const Image& image)
{
    for (u32 i = 0; i < image.getImageDataSizeInBytes(); ++i)
        if (image.getData()[i] != kUntouched)
            return false;
    return true;
}

// The decoded planes, with chroma subsampled by the given shifts.
u32 expectedPixel(const YuvFrame& frame, u32 x, u32 y, u32 xShift, u32 yShift)
{
    // Chroma is looked up at the shifted coordinates. With 4:2:0 shifts of 1 and 1, pixel (5, 3)
    // uses chroma sample (2, 1).
    const auto at = [](const YuvPlane& plane, u32 column, u32 row) {
        return plane.data[static_cast<std::ptrdiff_t>(row) * plane.stride + column];
    };
    return expectedArgb(at(frame.luma, x, y), at(frame.blue, x >> xShift, y >> yShift),
                        at(frame.red, x >> xShift, y >> yShift));
}

struct ConversionCase
{
    const char* name;
    ClipChroma chroma;
    u32 xShift;
    u32 yShift;
    ColorFormat format;
};

// Every pixel of a textured picture against the formula on the planes.
TEST(VideoPlayer, ConvertsEveryPixelOfTheDecodedPlanes)
{
    const ConversionCase cases[] = {
        {"4:2:0 to argb", ClipChroma::Half420, 1, 1, ColorFormat::A8R8G8B8},
        {"4:2:0 to rgb", ClipChroma::Half420, 1, 1, ColorFormat::R8G8B8},
        {"4:2:2 to argb", ClipChroma::Half422, 1, 0, ColorFormat::A8R8G8B8},
        {"4:4:4 to rgb", ClipChroma::Full444, 0, 0, ColorFormat::R8G8B8},
    };
    for (const ConversionCase& row : cases) {
        SCOPED_TRACE(row.name);
        TheoraClipSpec spec;
        spec.width = kPictureWidth;
        spec.height = kPictureHeight;
        // No flatFrames are set, so the writer makes a picture that varies across pixels and the
        // formula is tested per pixel.
        spec.frameCount = 2;
        spec.quality = 30;
        spec.chroma = row.chroma;
        VideoPlayer player;
        ASSERT_TRUE(player.open(clipFile(spec).get()));
        ASSERT_TRUE(player.advance(1));

        // One column and one row more than the frame; they stay as they were.
        const RefPtr<Image> image = RefPtr<Image>::adopt(markedImage(row.format, kCodedWidth + 1, kCodedHeight + 1));
        player.copyFrameTo(image.get());
        const YuvFrame& frame = player.getFrame();
        ASSERT_EQ(frame.luma.width, kCodedWidth);
        int mismatches = 0;
        for (u32 y = 0; y < kCodedHeight; ++y)
            for (u32 x = 0; x < kCodedWidth; ++x)
                if (image->getPixel(x, y).value != expectedPixel(frame, x, y, row.xShift, row.yShift))
                    ++mismatches;
        EXPECT_EQ(mismatches, 0);
        const u8* lastRow = image->getData() + static_cast<size_t>(kCodedHeight) * image->getPitch();
        EXPECT_EQ(lastRow[0], kUntouched);
        EXPECT_EQ(image->getData()[kCodedWidth * image->getBytesPerPixel()], kUntouched);
    }
}

// Flat frames come out as the colours they were made of.
TEST(VideoPlayer, FlatFramesKeepTheirColours)
{
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(flatClip()).get()));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(player.advance(40));
        const RefPtr<Image> image = RefPtr<Image>::adopt(markedImage(ColorFormat::R8G8B8, kCodedWidth, kCodedHeight));
        player.copyFrameTo(image.get());
        const u32 expected = expectedArgb(kFrames[i].y, kFrames[i].cb, kFrames[i].cr);
        const u32 got = image->getPixel(kPictureWidth / 2, kPictureHeight / 2).value;
        // Compares the low three channels one at a time, allowing 6 for the encoder's rounding of
        // the flat colour.
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(int(got >> shift & 0xFF), int(expected >> shift & 0xFF), 6) << "channel shift " << shift;
    }
}

struct RefusedImageCase
{
    const char* name;
    ColorFormat format;
    u32 width;
    u32 height;
};

TEST(VideoPlayer, LeavesImagesItCannotFillAlone)
{
    // The image must cover the whole 48 x 32 coded frame, so an image of only the picture's size
    // is refused too. The 16-bit formats are refused as well.
    const RefusedImageCase cases[] = {
        {"narrower than the coded frame", ColorFormat::A8R8G8B8, kCodedWidth - 1, kCodedHeight},
        {"lower than the coded frame", ColorFormat::R8G8B8, kCodedWidth, kCodedHeight - 1},
        {"only the picture's size", ColorFormat::A8R8G8B8, kPictureWidth, kPictureHeight},
        {"16-bit format", ColorFormat::R5G6B5, kCodedWidth, kCodedHeight},
        {"alpha format", ColorFormat::A4R4G4B4, kCodedWidth, kCodedHeight},
    };
    VideoPlayer player;
    ASSERT_TRUE(player.open(clipFile(flatClip()).get()));
    const RefPtr<Image> early = RefPtr<Image>::adopt(markedImage(ColorFormat::A8R8G8B8, kCodedWidth, kCodedHeight));
    // No frame is decoded before the first advance, so the copy writes nothing.
    player.copyFrameTo(early.get());
    EXPECT_TRUE(isUntouched(*early)) << "before the first frame";

    ASSERT_TRUE(player.advance(1));
    // A null image is passed here and the test carries on to the cases below.
    player.copyFrameTo(nullptr);
    for (const RefusedImageCase& row : cases) {
        SCOPED_TRACE(row.name);
        const RefPtr<Image> image = RefPtr<Image>::adopt(markedImage(row.format, row.width, row.height));
        player.copyFrameTo(image.get());
        EXPECT_TRUE(isUntouched(*image));
    }
}

} // namespace
} // namespace qe
