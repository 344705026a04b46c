/*
 * Checks OpenGL textures against a live display. The tests cover padding to power-of-two sizes,
 * mip level sizes, dropping the source picture, writing locked pixels back, colour keys, and
 * render targets with and without framebuffer objects. Textures come from the fixture's driver and
 * are adopted into RefPtrs. Pixels are read through lockedView, which wraps the locked buffer in
 * an Image, so each lock in these tests is followed by unlock before the texture is locked or
 * drawn again. Feature switches are set before createTextureFromImage or createRenderTarget, since
 * they decide the size and kind of what gets made.
 */
#include "engine/video/opengl/OpenGLTexture.h"
#include "engine/video/driver/Material.h"
#include "engine/video/opengl/GlHeaders.h"
#include "tests/engine/video/opengl/OpenGLDisplayFixture.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"

#include <utility>
#include <vector>

namespace qe::test {
namespace {

using DisplayOpenGLTexture = OpenGLDisplayTest;

// Adopts the reference that the driver's create call hands back, so it is released when the RefPtr
// goes out of scope.
RefPtr<Texture> adopt(Texture* texture)
{
    return RefPtr<Texture>::adopt(texture);
}

// The locked copy of texture as an image over its pixels (valid until unlock).
RefPtr<Image> lockedView(Texture* texture, bool readOnly)
{
    // A null pointer means the lock failed; callers assert on the resulting null image.
    void* pixels = texture->lock(readOnly);
    if (!pixels)
        return nullptr;
    // Uses the texture's own size and format rather than the picture's, so any padding added for
    // power-of-two sizes is visible in the view.
    return makeRef<Image>(ContentKey(), texture->getColorFormat(), texture->getSize(), pixels, true, false);
}

RefPtr<Image> filled(u32 width, u32 height, color fill)
{
    RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(width, height));
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            image->setPixel(x, y, fill);
    return image;
}

// A 100 x 50 picture becomes 128 x 64 when only non-square sizes are allowed, 128 x 128 when
// neither feature is on, and stays 100 x 50 with non-power-of-two support. In every case the image
// size reported is still 100 x 50.
TEST_F(DisplayOpenGLTexture, WithoutNonPowerOfTwoTexturesThePictureSitsTopLeftInTransparentBlack)
{
    struct Case
    {
        const char* name;
        bool nonPowerOfTwo;
        bool nonSquare;
        size2du size;
    };
    const Case cases[] = {
        {"powers of two", false, true, size2du(128, 64)},
        {"square powers of two", false, false, size2du(128, 128)},
        {"any size", true, true, size2du(100, 50)},
    };
    const RefPtr<Image> picture = makeGradient(100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->setFeatureEnabled(VideoFeature::NonPowerOfTwoTexture, c.nonPowerOfTwo);
        driver->setFeatureEnabled(VideoFeature::NonSquareTexture, c.nonSquare);
        const RefPtr<Texture> texture = adopt(driver->createTextureFromImage(picture.get()));
        EXPECT_EQ(texture->getImageSize(), size2du(100, 50));
        EXPECT_EQ(texture->getSize(), c.size);
        EXPECT_EQ(texture->getImage(), picture.get());
        // The pitch stays zero until the first lock, after which it is the texture width times 4
        // bytes, for example 512 for a width of 128.
        EXPECT_EQ(texture->getPitch(), 0u);
        const RefPtr<Image> copy = lockedView(texture.get(), true);
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_EQ(texture->getPitch(), c.size.width * 4);
        u32 wrong = 0;
        for (u32 y = 0; y < c.size.height; ++y)
            for (u32 x = 0; x < c.size.width; ++x) {
                // Texels beyond the picture's 100 x 50 corner must be transparent black, which is
                // color(0u).
                const color expected = x < 100 && y < 50 ? gradientColor(x, y) : color(0u);
                wrong += copy->getPixel(x, y) == expected ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0u);
        texture->unlock();
    }
}

// Each level halves both sides, and a side that reaches 1 stays at 1. For example, 8 x 2 goes to 4
// x 1, then 2 x 1, then 1 x 1. The loop queries one level past the last expected one, and GL must
// report 0 x 0 there; for the 1 x 1 case only level 1 is queried.
TEST_F(DisplayOpenGLTexture, MipMapLevelsHalveDownToOneTexel)
{
    struct Case
    {
        const char* name;
        bool automatic; // made by GL, else uploaded level by level
        u32 width;
        u32 height;
        std::vector<std::pair<GLint, GLint>> levels; // sizes of levels 1, 2, ...
    };
    const Case cases[] = {
        {"one texel", false, 1, 1, {}},
        {"wide, uploaded", false, 8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {"tall, made by GL", true, 2, 8, {{1, 4}, {1, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->setFeatureEnabled(VideoFeature::AutomaticMipMap, c.automatic);
        const RefPtr<Image> picture = filled(c.width, c.height, color(0xFF808080u));
        const RefPtr<Texture> texture = adopt(driver->createTextureFromImage(picture.get()));
        EXPECT_TRUE(texture->hasMipMaps());
        // Binds the texture to unit 0 so the glGetTexLevelParameteriv queries on GL_TEXTURE_2D
        // read this texture.
        ASSERT_TRUE(driver->setActiveTexture(0, texture.get()));
        for (GLint level = 1; level <= static_cast<GLint>(c.levels.size()) + 1; ++level) {
            GLint width = 0;
            GLint height = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
            const std::pair<GLint, GLint> expected = static_cast<std::size_t>(level) <= c.levels.size()
                                                         ? c.levels[level - 1]
                                                         : std::pair<GLint, GLint>{0, 0};
            EXPECT_EQ(std::make_pair(width, height), expected) << "level " << level;
        }
    }
}

// With DiscardImage set, getImage() returns null, but a lock must still return the uploaded
// texels.
TEST_F(DisplayOpenGLTexture, TheDiscardFlagDropsThePictureAfterTheUpload)
{
    const RefPtr<Image> picture = filled(4, 4, color(0xFF102030u));
    driver->setTextureFlag(TextureCreationFlag::DiscardImage, true);
    const RefPtr<Texture> texture = adopt(driver->createTextureFromImage(picture.get()));
    EXPECT_EQ(texture->getImage(), nullptr);
    const RefPtr<Image> copy = lockedView(texture.get(), true);
    EXPECT_EQ(copy->getPixel(3, 3), color(0xFF102030u));
    texture->unlock();
    // At least the 4 x 4 texels at 4 bytes each, which is 64 bytes.
    EXPECT_GE(driver->getTextureMemory(), 4u * 4 * 4);
}

// After a writing lock, row 0 of the buffer shows on screen row 0, so nothing is flipped. A
// read-only lock uploads nothing, even though its buffer was changed.
TEST_F(DisplayOpenGLTexture, ALockedTextureTakesItsChangesBackUnflippedButNotFromAReadOnlyLock)
{
    const color base(0xFF204060u);
    const color written(0xFFF0E0D0u);
    const color readOnlyChange(0xFF00FF00u);
    const RefPtr<Image> picture = filled(8, 8, base);
    const RefPtr<Texture> texture = adopt(driver->createTextureFromImage(picture.get()));
    // What the texture shows when drawn at its size.
    const auto drawn = [&]() {
        driver->beginFrame(true, true, color(0xFF000000u), nullptr, nullptr);
        driver->drawImage(texture.get(), vector2di(0, 0));
        return capture();
    };

    RefPtr<Image> copy = lockedView(texture.get(), false);
    for (u32 x = 0; x < 8; ++x)
        copy->setPixel(x, 0, written);
    texture->unlock();
    RefPtr<Image> shot = drawn();
    EXPECT_EQ(shot->getPixel(3, 0), written);
    EXPECT_EQ(shot->getPixel(3, 7), base);

    // This pixel is changed in the buffer of a read-only lock, so the drawn texture must still
    // show the base colour there.
    copy = lockedView(texture.get(), true);
    copy->setPixel(3, 5, readOnlyChange);
    texture->unlock();
    EXPECT_EQ(drawn()->getPixel(3, 5), base);

    // The copy kept the change; a writing lock sends it.
    copy = lockedView(texture.get(), false);
    texture->unlock();
    shot = drawn();
    EXPECT_EQ(shot->getPixel(3, 5), readOnlyChange);
    EXPECT_EQ(shot->getPixel(3, 0), written);
}

// The left half of the picture is red and the right half is green. The key matches the red texels
// even though its alpha is zero, so alpha is ignored in the match. Drawn at (10, 10), screen x 11
// shows the blue clear colour through texel 1, while x 16 hits texel 6, which is green.
TEST_F(DisplayOpenGLTexture, AColorKeyMakesItsTexelsTransparent)
{
    RefPtr<Image> picture = filled(8, 8, color(0xFFFF0000u));
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 4; x < 8; ++x)
            picture->setPixel(x, y, color(0xFF00FF00u));
    const RefPtr<Texture> texture = adopt(driver->createTextureFromImage(picture.get()));
    driver->applyColorKey(texture.get(), color(0x00FF0000u));
    driver->beginFrame(true, true, color(0xFF0000FFu), nullptr, nullptr);
    driver->drawImage(texture.get(), vector2di(10, 10), rectInt(0, 0, 8, 8), nullptr, color(0xFFFFFFFFu), true);
    const RefPtr<Image> shot = capture();
    EXPECT_EQ(shot->getPixel(11, 12), color(0xFF0000FFu));
    EXPECT_EQ(shot->getPixel(16, 12), color(0xFF00FF00u));
}

TEST_F(DisplayOpenGLTexture, ARenderTargetDrawsIntoItsFramebufferAndLocksTopDown)
{
    // A 32 x 16 target is cleared to red and gets a green band over its top four rows. Locking
    // reads it top-down: row 2 is green and row 12 is red. Meanwhile the screen stays blue.
    const RefPtr<Texture> target = adopt(driver->createRenderTarget(size2du(32, 16), 0));
    ASSERT_NE(target.get(), nullptr);
    EXPECT_TRUE(target->isFrameBufferObject());
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_FALSE(target->hasMipMaps());
    EXPECT_EQ(target->getImage(), nullptr);
    // Creating a render target leaves the driver's CreateMipMaps flag set, even though the target
    // has no mip maps.
    EXPECT_TRUE(driver->getTextureFlag(TextureCreationFlag::CreateMipMaps));

    driver->beginFrame(true, true, color(0xFF0000FFu), nullptr, nullptr);
    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, true, color(0xFFFF0000u)));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(32, 16));
    Material plain;
    plain.lighting = false;
    driver->setMaterial(plain);
    driver->drawRectangle(color(0xFF00FF00u), rectInt(0, 0, 32, 4), nullptr);
    ASSERT_TRUE(driver->setRenderTarget(nullptr, false, false, color(0u)));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(kWidth, kHeight));

    // The screen kept its own picture.
    EXPECT_EQ(capture()->getPixel(5, 2), color(0xFF0000FFu));
    const RefPtr<Image> copy = lockedView(target.get(), true);
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getPixel(5, 2), color(0xFF00FF00u));
    EXPECT_EQ(copy->getPixel(5, 12), color(0xFFFF0000u));
    target->unlock();

    LogCapture log;
    const RefPtr<Image> foreignPicture = filled(2, 2, color(0xFFFFFFFFu));
    FakeTexture foreign(foreignPicture.get());
    // A texture the driver did not create is refused, and a fatal error is logged.
    EXPECT_FALSE(driver->setRenderTarget(&foreign, false, false, color(0u)));
    EXPECT_EQ(log.text(), "ERR: Fatal Error: Tried to set a texture not owned by this driver.\r\n");
}

// With framebuffer objects switched off, the cases show how sizes are adjusted. A request no
// larger than the 160 x 120 screen, such as 64 x 32, is kept. 300 x 200 comes back as the screen
// size. Both 128 x 128 and 512 x 512 come back as 128 x 64.
TEST_F(DisplayOpenGLTexture, WithoutFramebufferObjectsARenderTargetFitsTheScreen)
{
    struct Case
    {
        size2du asked;
        size2du made;
    };
    // The screen is 160 x 120.
    const Case cases[] = {
        {size2du(64, 32), size2du(64, 32)},
        {size2du(300, 200), size2du(160, 120)},
        {size2du(128, 128), size2du(128, 64)},
        {size2du(512, 512), size2du(128, 64)},
    };
    driver->setFeatureEnabled(VideoFeature::FrameBufferObject, false);
    for (const Case& c : cases) {
        // The widths differ from case to case, so the width alone tells a failing case apart.
        SCOPED_TRACE(c.asked.width);
        const RefPtr<Texture> target = adopt(driver->createRenderTarget(c.asked, 0));
        ASSERT_NE(target.get(), nullptr);
        EXPECT_FALSE(target->isFrameBufferObject());
        EXPECT_TRUE(target->isRenderTarget());
        EXPECT_EQ(target->getSize(), c.made);
        EXPECT_FALSE(target->hasMipMaps());
    }

    // Drawn in the back buffer, copied in when the target is left.
    const RefPtr<Texture> target = adopt(driver->createRenderTarget(size2du(16, 16), 0));
    // The magenta clear goes into the back buffer. Leaving the target must copy it into the
    // texture, which the later lock then reads.
    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, true, color(0xFFFF00FFu)));
    ASSERT_TRUE(driver->setRenderTarget(nullptr, true, true, color(0xFF000000u)));
    const RefPtr<Image> copy = lockedView(target.get(), true);
    EXPECT_EQ(copy->getPixel(8, 8), color(0xFFFF00FFu));
    target->unlock();
}

} // namespace
} // namespace qe::test
