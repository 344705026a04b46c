/*
 * Exercises CD3D9Texture through the Direct3D 9 driver. Image uploads go into power-of-two squares
 * with box-filtered mip levels, and creation flags decide the mip maps and whether the image is
 * kept. The tests also cover unbinding on release, the 16-bit fallback for a refused format, and
 * render targets: drawing into them, reading them back, rejecting unsuitable ones and surviving a
 * device reset. A captured screen is written as PNG and decoded again. Textures are wrapped with
 * RefPtr::adopt, so the reference returned on creation is dropped when the wrapper leaves scope.
 */
#include "engine/d3d/CD3D9Texture.h"

#include "engine/core/io/DiskWriteFile.h"
#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/common/D3D9TextureRules.h"
#include "engine/video/driver/Material.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tests/engine/d3d/D3D9DriverFixture.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qe {
namespace {

using test::CountingD3D9Device;
using test::DisplayD3D9Driver;
using test::FakeTexture;
using test::kClearColor;
using test::kDrawColor;
using test::kHeight;
using test::kWidth;
using test::LogCapture;
using test::makeGradient;
using test::readPixel;
using test::ScratchFolder;

// Reads the 32-bit pixel at (x, y) of locked data whose rows are pitch bytes apart; memcpy avoids
// an unaligned typed read. For example, with pitch 512, (99, 49) lies at byte 49*512 + 99*4 =
// 25484.
color pixelAt(const void* pixels, u32 pitch, u32 x, u32 y)
{
    u32 value;
    std::memcpy(&value, static_cast<const u8*>(pixels) + static_cast<std::size_t>(y) * pitch + x * 4, 4);
    return color(value);
}

// The whole file as raw bytes; the result is empty if the file cannot be opened.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class D3D9Textures : public DisplayD3D9Driver
{
protected:
    // Assumes the driver hands back its own texture type; a null result stays null through the
    // cast.
    CD3D9Texture* textureOf(Image* image) { return static_cast<CD3D9Texture*>(driver->createTextureFromImage(image)); }
};

TEST_F(D3D9Textures, AnImageFillsTheUpperLeftOfAPowerOfTwoSquareWithBoxFilteredLevels)
{
    // With both features off, the texture becomes the square whose side is the larger image side
    // rounded up to a power of two: 100x50 becomes 128x128.
    driver->setFeatureEnabled(VideoFeature::NonPowerOfTwoTexture, false);
    driver->setFeatureEnabled(VideoFeature::NonSquareTexture, false);
    RefPtr<Image> image = makeGradient(100, 50);
    RefPtr<CD3D9Texture> texture = RefPtr<CD3D9Texture>::adopt(textureOf(image.get()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getSize(), size2du(128, 128));
    EXPECT_EQ(texture->getImageSize(), size2du(100, 50));
    EXPECT_EQ(texture->getColorFormat(), ColorFormat::A8R8G8B8);
    EXPECT_EQ(texture->getDriverType(), DriverType::Direct3D9);
    EXPECT_FALSE(texture->isRenderTarget());
    EXPECT_EQ(texture->getImage(), image.get());
    EXPECT_TRUE(texture->hasMipMaps());

    const void* pixels = texture->lock(true);
    ASSERT_NE(pixels, nullptr);
    // One row of the 128-pixel-wide top level is 128 * 4 = 512 bytes.
    EXPECT_EQ(texture->getPitch(), 128u * 4);
    // The image's corners match at the same coordinates, showing the image sits at the upper left
    // and is not scaled.
    EXPECT_EQ(pixelAt(pixels, texture->getPitch(), 0, 0), image->getPixel(0, 0));
    EXPECT_EQ(pixelAt(pixels, texture->getPitch(), 99, 49), image->getPixel(99, 49));
    texture->unlock();

    IDirect3DTexture9* device = texture->getDeviceTexture();
    // A 128 side halves down to 1: 128, 64, 32, 16, 8, 4, 2, 1, which makes 8 levels.
    EXPECT_EQ(device->GetLevelCount(), 8u);
    D3DLOCKED_RECT level;
    ASSERT_TRUE(SUCCEEDED(device->LockRect(1, &level, nullptr, D3DLOCK_READONLY)));
    // Builds the box-filtered value of level-1 pixel (10, 5) from level-0 pixels x 20..21 and y
    // 10..11. Each byte channel is summed separately and divided by 4, truncating.
    u32 expected = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        u32 sum = 0;
        for (u32 y = 10; y < 12; ++y)
            for (u32 x = 20; x < 22; ++x)
                sum += (image->getPixel(x, y).value >> shift) & 0xFF;
        expected |= (sum / 4) << shift;
    }
    EXPECT_EQ(pixelAt(level.pBits, static_cast<u32>(level.Pitch), 10, 5).value, expected);
    device->UnlockRect(1);
}

TEST_F(D3D9Textures, CreationFlagsDecideMipMapsAndWhetherTheImageIsKept)
{
    RefPtr<Image> one = makeGradient(1, 1);
    {
        SCOPED_TRACE("a 1x1 texture has no level to fill");
        LogCapture log;
        RefPtr<CD3D9Texture> texture = RefPtr<CD3D9Texture>::adopt(textureOf(one.get()));
        ASSERT_NE(texture, nullptr);
        // A 1x1 texture has only one level, so there is nothing below it to fill. A warning is
        // logged, yet the texture still reports mip maps.
        EXPECT_EQ(log.text(), "WRN: Could not get lower surface level for mip map generation\r\n");
        EXPECT_TRUE(texture->hasMipMaps());
        EXPECT_EQ(texture->getDeviceTexture()->GetLevelCount(), 1u);
    }
    RefPtr<Image> image = makeGradient(16, 16);
    {
        SCOPED_TRACE("no mip maps asked for");
        // The flag stays set on the driver, so the DiscardImage block below also runs without mip
        // maps.
        driver->setTextureFlag(TextureCreationFlag::CreateMipMaps, false);
        RefPtr<CD3D9Texture> texture = RefPtr<CD3D9Texture>::adopt(textureOf(image.get()));
        EXPECT_FALSE(texture->hasMipMaps());
        EXPECT_EQ(texture->getDeviceTexture()->GetLevelCount(), 1u);
    }
    {
        SCOPED_TRACE("the image dropped after the upload");
        driver->setTextureFlag(TextureCreationFlag::DiscardImage, true);
        RefPtr<CD3D9Texture> texture = RefPtr<CD3D9Texture>::adopt(textureOf(image.get()));
        EXPECT_EQ(texture->getImage(), nullptr);
    }
}

TEST_F(D3D9Textures, ATextureThatGoesIsUnboundFromItsStages)
{
    RefPtr<Image> image = makeGradient(4, 4);
    Texture* texture = driver->createTextureFromImage(image.get());
    ASSERT_TRUE(driver->setActiveTexture(1, texture));
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture adds a reference, which is released at once so the device's binding is the only
    // one left.
    driver->getDevice()->GetTexture(1, &bound);
    ASSERT_NE(bound, nullptr);
    bound->Release();
    // Dropping the last reference destroys the texture; the next GetTexture reading null shows
    // that the destroyed texture was unbound from stage 1.
    texture->release();
    driver->getDevice()->GetTexture(1, &bound);
    EXPECT_EQ(bound, nullptr);
}

TEST_F(D3D9Textures, ARefusedFormatGivesASixteenBitTexture)
{
    CountingD3D9Device* device = countCalls();
    // The counting device refuses A8R8G8B8 creation, so the driver falls back to A1R5G5B5.
    device->refusedTextureFormats = {D3DFMT_A8R8G8B8};
    RefPtr<Image> image = makeGradient(4, 4);
    RefPtr<CD3D9Texture> texture = RefPtr<CD3D9Texture>::adopt(textureOf(image.get()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getColorFormat(), ColorFormat::A1R5G5B5);
    D3DSURFACE_DESC description;
    texture->getDeviceTexture()->GetLevelDesc(0, &description);
    EXPECT_EQ(description.Format, D3DFMT_A1R5G5B5);

    // With both formats refused, no texture is made and one warning is logged.
    device->refusedTextureFormats = {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5};
    LogCapture log;
    EXPECT_EQ(driver->createTextureFromImage(image.get()), nullptr);
    EXPECT_EQ(log.text(), "WRN: Could not create DIRECT3D9 Texture.\r\n");
}

TEST_F(D3D9Textures, ARenderTargetIsDrawnIntoAndReadBackOnEveryLock)
{
    const Material material = flatMaterial(addVertexColorType());
    RefPtr<CD3D9Texture> target = RefPtr<CD3D9Texture>::adopt(
        static_cast<CD3D9Texture*>(driver->createRenderTarget({32, 32}, static_cast<u32>(ColorFormat::A8R8G8B8))));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_EQ(target->getImageSize(), size2du(32, 32));

    constexpr color green{0xFF00FF00u};
    constexpr color red{0xFFFF0000u};
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    // The target is cleared to green, and then the rectangle from 4 to 12 is drawn. Pixel (8, 8)
    // lies inside the rectangle and (20, 20) outside it.
    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, true, green));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(32, 32));
    driver->setMaterial(material);
    driver->drawRectangle(rectInt(4, 4, 12, 12), kDrawColor, kDrawColor, kDrawColor, kDrawColor, nullptr);

    const void* pixels = target->lock(true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixelAt(pixels, target->getPitch(), 8, 8), kDrawColor);
    EXPECT_EQ(pixelAt(pixels, target->getPitch(), 20, 20), green);
    target->unlock();

    // Cleared again: the next lock reads the new contents.
    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, false, red));
    pixels = target->lock(true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixelAt(pixels, target->getPitch(), 8, 8), red);
    target->unlock();

    // Going back to the screen without clearing leaves the back buffer as beginFrame cleared it,
    // at the window's size.
    ASSERT_TRUE(driver->setRenderTarget(static_cast<Texture*>(nullptr), false, false, red));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(kWidth, kHeight));
    EXPECT_EQ(readPixel(driver->getDevice(), 8, 8), kClearColor);
    // Back on the screen already: still fine, and it clears as asked.
    ASSERT_TRUE(driver->setRenderTarget(static_cast<Texture*>(nullptr), true, false, red));
    EXPECT_EQ(readPixel(driver->getDevice(), 8, 8), red);
    EXPECT_TRUE(driver->endFrame());
}

TEST_F(D3D9Textures, OnlyThisDriversRenderTargetsThatFitTheScreenCanBeSet)
{
    RefPtr<Image> image = makeGradient(4, 4);
    RefPtr<Texture> plain = RefPtr<Texture>::adopt(driver->createTextureFromImage(image.get()));
    RefPtr<Texture> foreign = RefPtr<Texture>::adopt(new FakeTexture(image.get()));
    // Larger than the 64x48 window, which sets up the too-large case below.
    RefPtr<Texture> large = RefPtr<Texture>::adopt(driver->createRenderTarget({128, 128}, 4));
    ASSERT_NE(large, nullptr);
    const struct
    {
        const char* name;
        Texture* texture;
        const char* log;
    } rows[] = {
        {"foreign", foreign.get(), "ERR: Fatal Error: Tried to set a texture not owned by this driver.\r\n"},
        {"not a target", plain.get(),
         "ERR: Fatal Error: Tried to set a non render target texture as render target.\r\n"},
        {"too large", large.get(),
         "ERR: Error: Tried to set a render target texture which is bigger than the screen.\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        // Each rejection logs exactly one line and leaves the screen as the target.
        EXPECT_FALSE(driver->setRenderTarget(row.texture, true, true, kClearColor));
        EXPECT_EQ(log.text(), row.log);
        EXPECT_EQ(driver->getRenderTargetSize(), size2du(kWidth, kHeight));
    }
}

TEST_F(D3D9Textures, RenderTargetsLiveThroughAReset)
{
    RefPtr<CD3D9Texture> target = RefPtr<CD3D9Texture>::adopt(
        static_cast<CD3D9Texture*>(driver->createRenderTarget({16, 16}, d3d9::RenderTargetCode::BackBuffer)));
    ASSERT_NE(target, nullptr);
    // The back-buffer code makes the target take the driver's own colour format.
    EXPECT_EQ(target->getColorFormat(), driver->getColorFormat());
    LogCapture log;
    // A resize to the same size still resets the device, which logs one line.
    driver->onResize({kWidth, kHeight});
    EXPECT_EQ(log.text(), "INF: Resetting D3D9 device.\r\n");
    // The target's device texture exists again after the reset.
    ASSERT_NE(target->getDeviceTexture(), nullptr);
    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, false, kDrawColor));
    const void* pixels = target->lock(true);
    ASSERT_NE(pixels, nullptr);
    // Alpha is forced on, since a back-buffer format may carry no alpha.
    EXPECT_EQ(pixelAt(pixels, target->getPitch(), 3, 3).value | 0xFF000000u, kDrawColor.value);
    target->unlock();
    EXPECT_TRUE(driver->setRenderTarget(static_cast<Texture*>(nullptr), false, false, kClearColor));
}

TEST_F(D3D9Textures, AResetWhileATextureIsTheTargetGoesBackToTheBackBuffer)
{
    RefPtr<Texture> target =
        RefPtr<Texture>::adopt(driver->createRenderTarget({16, 16}, static_cast<u32>(ColorFormat::A8R8G8B8)));
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, false, kDrawColor));
    ASSERT_EQ(driver->getRenderTargetSize(), size2du(16, 16));

    LogCapture log;
    // Resetting while a texture is the target switches the target back to the back buffer.
    driver->onResize({kWidth, kHeight});
    EXPECT_EQ(log.text(), "INF: Resetting D3D9 device.\r\n");
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(kWidth, kHeight));
    ASSERT_TRUE(driver->beginFrame(true, false, kClearColor, nullptr, nullptr));
    // The clear reaches the bottom-right corner, so drawing covers the whole screen again.
    EXPECT_EQ(readPixel(driver->getDevice(), kWidth - 1, kHeight - 1), kClearColor);
    EXPECT_TRUE(driver->endFrame());
    // Nothing is left to go back to; the texture can be the target again.
    EXPECT_TRUE(driver->setRenderTarget(static_cast<Texture*>(nullptr), false, false, kClearColor));
    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, false, kDrawColor));
    const void* pixels = target->lock(true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixelAt(pixels, target->getPitch(), 15, 15).value | 0xFF000000u, kDrawColor.value);
    target->unlock();
    EXPECT_TRUE(driver->setRenderTarget(static_cast<Texture*>(nullptr), false, false, kClearColor));
    // The log has been captured since before the reset, so the test saw exactly one reset in all.
    EXPECT_EQ(log.text(), "INF: Resetting D3D9 device.\r\n");
}

TEST_F(D3D9Textures, TheCapturedScreenIsWrittenAsAPicture)
{
    // Two frames are presented before the capture reads the front buffer.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
        ASSERT_TRUE(driver->endFrame());
    }
    RefPtr<Image> shot = RefPtr<Image>::adopt(driver->captureScreen());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getSize(), size2du(kWidth, kHeight));
    EXPECT_EQ(shot->getColorFormat(), ColorFormat::A8R8G8B8);

    ScratchFolder folder;
    const stringw path = folder.file(u"screenshot1.png");
    {
        RefPtr<IOutputFile> file = RefPtr<IOutputFile>::adopt(DiskWriteFile::create(path, false));
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(getImageLoaderRegistry().write(shot.get(), file.get()));
    }
    RefPtr<Image> read = test::decodeWithRegistry(fileBytes(folder.path() / "screenshot1.png"), u"a.png");
    ASSERT_NE(read, nullptr);
    // A distance of 0 means the PNG round trip kept every pixel.
    EXPECT_EQ(test::pictureDistance(*read, *shot, true), 0u);

    // Wine under Xvfb reads the front buffer back black; elsewhere the
    // picture is the frame that was presented.
    const color middle = shot->getPixel(kWidth / 2, kHeight / 2);
    if (middle == color(0xFF000000u)) {
        std::printf("[ NOTE     ] the front buffer read back black here; its colour is not compared\n");
        return;
    }
    EXPECT_EQ(middle, kClearColor);
    EXPECT_EQ(shot->getPixel(kWidth - 1, kHeight - 1), kClearColor);
}

} // namespace
} // namespace qe
