/*
 * Exercises the OpenGL video driver on a live display. The tests check how it reports itself, that
 * a device can create it over the test window, and multisample counts. They also compare the
 * sprite scene with computed pixels and with a reference PNG, and check that read-backs are
 * top-down, that render target kinds and viewport clamping behave, where shapes and pixels land,
 * the scissor, and resizing. Most tests use the fixture's driver and its capture() of the current
 * screen. Tests that need their own driver or window reset the fixture's ones first.
 */
#include "engine/core/device/HeadlessDevice.h"
#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/DiskWriteFile.h"
#include "engine/core/text/Utf8.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/image/codecs/PngImageLoader.h"
#include "engine/video/image/codecs/PngImageWriter.h"
#include "engine/video/opengl/GlHeaders.h"
#include "tests/engine/video/opengl/OpenGLDisplayFixture.h"
#include "tests/support/SpriteTestScene.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <string>

namespace qe::test {
namespace {

using DisplayOpenGLDriver = OpenGLDisplayTest;

// Largest difference per channel between what GL blends and what the test
// computes (GL rounds its own way).
constexpr u32 kBlendTolerance = 2;
// Between the captured scene and the reference picture.
constexpr u32 kReferenceTolerance = 3;

// dst blended with (texel modulated by tint) at the product's alpha.
color modulatedOver(color texel, color tint, color dst)
{
    // Works in integer steps that truncate, which is why kBlendTolerance allows for GL's rounding.
    // The source is t*v*a/255, and the destination term is weighted by 255-a; the sum is divided
    // by 255. For example, with t = 200, full white tint, a = 128 and d = 48: 25600 + 6096 =
    // 31696, and 31696 / 255 = 124.
    const auto channel = [&](u32 t, u32 v, u32 d, u32 a) { return (t * v * a / 255 + d * (255 - a)) / 255; };
    // The effective alpha is the product of the texel alpha and the tint alpha, scaled back to
    // 0..255. A 0x80 tint over an opaque texel gives 128.
    const u32 a = texel.getAlpha() * tint.getAlpha() / 255;
    return color(255, channel(texel.getRed(), tint.getRed(), dst.getRed(), a),
                 channel(texel.getGreen(), tint.getGreen(), dst.getGreen(), a),
                 channel(texel.getBlue(), tint.getBlue(), dst.getBlue(), a));
}

// A device without a window of its own that draws into the test's window.
class DeviceOverTestWindow : public HeadlessDevice
{
public:
    // Holds a pointer to the window without owning it, so the window must outlive the device.
    explicit DeviceOverTestWindow(GlTestWindow* window) : HeadlessDevice(DeviceCreationParameters()), m_window(window)
    {
    }

protected:
    // Takes its context from the test window, using the device's own creation parameters, instead
    // of opening a window.
    GlContext* createGlContext() override { return m_window->createContext(getCreationParameters()); }

private:
    GlTestWindow* m_window;
};

std::string glText(GLenum name)
{
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString can return null, and this turns that into an empty string so the string
    // comparisons still run.
    return text ? text : "";
}

TEST_F(DisplayOpenGLDriver, StartsWithItsNameVendorAndExtensions)
{
    EXPECT_EQ(driver->getDriverType(), DriverType::OpenGL);
    // "OpenGL " and the version number, without the vendor's words after it.
    const std::string version = glText(GL_VERSION);
    // Keeps the text before the first space. A version of "2.1 some vendor text" gives "2.1", so
    // the name expected is "OpenGL 2.1".
    const std::string number = version.substr(0, version.find(' '));
    EXPECT_EQ(std::string(toUtf8(stringw(driver->getName())).c_str()), "OpenGL " + number);
    EXPECT_EQ(std::string(driver->getAdapterText().c_str()), glText(GL_VENDOR));
    EXPECT_GE(driver->getExtensions().getVersion(), GlVersion::V1_2);
    EXPECT_TRUE(driver->hasFeature(VideoFeature::FrameBufferObject));
    EXPECT_TRUE(driver->hasFeature(VideoFeature::MultiTexture));
    EXPECT_EQ(driver->getExtensions().getMaxTextureUnits(), 4);
    EXPECT_EQ(driver->getMaxPrimitives(), 65535u);
    EXPECT_EQ(driver->getScreenSize(), size2du(kWidth, kHeight));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(kWidth, kHeight));
    EXPECT_NE(driver->getNativeHandles().context, nullptr);

    // A feature switched off is off whatever the extensions say.
    driver->setFeatureEnabled(VideoFeature::FrameBufferObject, false);
    // Switching a feature off overrides what the extensions report.
    EXPECT_FALSE(driver->hasFeature(VideoFeature::FrameBufferObject));
}

TEST_F(DisplayOpenGLDriver, ADeviceMakesItForDriverTypeThree)
{
    // Drops the fixture's driver so that the device builds its own on the same window.
    driver.reset();
    const RefPtr<DeviceOverTestWindow> device =
        RefPtr<DeviceOverTestWindow>::adopt(new DeviceOverTestWindow(window.get()));
    LogCapture log;
    ASSERT_TRUE(device->setVideoSettings(window->parameters()));
    VideoDriver* made = device->getVideoDriver();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDriverType(), DriverType::OpenGL);
    // The log must announce the renderer and hold no error lines.
    EXPECT_TRUE(log.contains("INF: Using renderer: OpenGL ")) << log.text();
    EXPECT_FALSE(log.contains("ERR: "));
}

TEST_F(DisplayOpenGLDriver, AskedSamplesComeBackAsTheFormatHasThem)
{
    // Releases the fixture's driver and window so that each case opens its own window with the
    // asked sample count.
    driver.reset();
    window.reset();
    for (const u8 asked : {u8(4), u8(32)}) {
        SCOPED_TRACE(static_cast<int>(asked));
        GlTestWindow multisampled(kWidth, kHeight, asked);
        ASSERT_TRUE(multisampled.isOpen());
        const RefPtr<OpenGLVideoDriver> sampled = multisampled.makeDriver();
        ASSERT_NE(sampled.get(), nullptr);
        const u8 samples = sampled->getAntiAlias();
        EXPECT_LE(samples, 16);
        GLint buffers = 0;
        GLint formatSamples = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
        glGetIntegerv(GL_SAMPLES, &formatSamples);
        // The driver must report the samples of the pixel format it actually got, and zero when
        // there are no sample buffers. This holds whether 4 or 32 samples were asked for, and the
        // count must never exceed 16.
        EXPECT_EQ(samples, buffers ? formatSamples : 0);
        ASSERT_TRUE(sampled->beginFrame(true, true, color(0xFF102030u), nullptr, nullptr));
        EXPECT_EQ(RefPtr<Image>::adopt(sampled->captureScreen())->getPixel(5, 5), color(0xFF102030u));
    }
}

TEST_F(DisplayOpenGLDriver, TheSpriteSceneMatchesItsReferencePicture)
{
    const RefPtr<Image> picture = makeSpritePicture();
    RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(picture.get()));
    ASSERT_NE(texture.get(), nullptr);
    ASSERT_TRUE(driver->beginFrame(true, true, kSceneBackground, nullptr, nullptr));
    drawTestScene(driver.get(), texture.get());
    // The screen is captured while the frame is still open, before endFrame presents it.
    const RefPtr<Image> shot = capture();
    ASSERT_TRUE(driver->endFrame());
    ASSERT_NE(shot.get(), nullptr);
    ASSERT_EQ(shot->getSize(), size2du(kSceneWidth, kSceneHeight));
    EXPECT_EQ(shot->getColorFormat(), ColorFormat::R8G8B8);

    // Pixels worked out here, in the top row of sprites at the picture's
    // size (the capture's first row is the top one).
    struct Probe
    {
        const char* name;
        u32 x;
        u32 y;
        color expected;
    };
    // Probes in the first row of sprites, which start at y = 8 and step 18 in x. White is sprite 0
    // at texel (8, 8), red is sprite 1 at x = 26 with texel (5, 9), and half alpha is sprite 4 at
    // x = 80 with texel (10, 4). Screen (8, 8) falls on texel (0, 0), which is outside the disc
    // and shows only the background.
    const Probe probes[] = {
        {"white tint", 8 + 8, 8 + 8, modulatedOver(spriteTexel(8, 8), color(0xFFFFFFFFu), kSceneBackground)},
        {"red tint", 26 + 5, 8 + 9, modulatedOver(spriteTexel(5, 9), color(0xFFFF8080u), kSceneBackground)},
        {"half alpha", 80 + 10, 8 + 4, modulatedOver(spriteTexel(10, 4), color(0x80FFFFFFu), kSceneBackground)},
        {"outside the disc", 8, 8, kSceneBackground},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_LE(channelDistance(shot->getPixel(probe.x, probe.y), probe.expected), kBlendTolerance)
            << std::hex << shot->getPixel(probe.x, probe.y).value << " vs " << probe.expected.value;
    }

    // Through a PNG file, as a screenshot is kept.
    ScratchFolder folder;
    const stringw path = folder.file(u"scene.png");
    {
        const RefPtr<IOutputFile> file = RefPtr<IOutputFile>::adopt(DiskWriteFile::create(path, false));
        ASSERT_NE(file.get(), nullptr);
        ASSERT_TRUE(PngImageWriter().write(file.get(), shot.get(), 0));
    }
    // When this variable is set, the written PNG is copied to the path it names and the rest of
    // the test is skipped, so no comparison is made.
    if (const char* target = std::getenv("QE_WRITE_GL_REFERENCE")) {
        std::filesystem::copy_file(folder.path() / "scene.png", target,
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written to " << target;
    }
    const RefPtr<IInputFile> written = RefPtr<IInputFile>::adopt(DiskReadFile::create(path));
    const RefPtr<Image> reread = RefPtr<Image>::adopt(PngImageLoader().load(written.get(), ContentKey()));
    const RefPtr<IInputFile> referenceFile =
        RefPtr<IInputFile>::adopt(DiskReadFile::create(stringw(QE_DOCS_DIR "/opengl-test-scene.png")));
    ASSERT_NE(referenceFile.get(), nullptr);
    const RefPtr<Image> reference = RefPtr<Image>::adopt(PngImageLoader().load(referenceFile.get(), ContentKey()));
    ASSERT_NE(reread.get(), nullptr);
    ASSERT_NE(reference.get(), nullptr);
    // The sizes must agree before pictureDistance compares the two pictures.
    ASSERT_EQ(reference->getSize(), reread->getSize());
    EXPECT_LE(pictureDistance(*reread, *reference, false), kReferenceTolerance);
}

TEST_F(DisplayOpenGLDriver, ReadBacksAreTopDownWithOrWithoutThePackInvertExtension)
{
    // The first pass uses what the extension query reported, and the second pass forces the
    // extension off. Without the extension, both passes take the path without it.
    const bool packInvert = driver->getExtensions().hasExtension(GlExtension::MesaPackInvert);
    const RefPtr<Texture> target = RefPtr<Texture>::adopt(driver->createRenderTarget(size2du(16, 16), 0));
    ASSERT_NE(target.get(), nullptr);
    Material plain;
    plain.lighting = false;
    plain.zBuffer = DepthTest::Off;
    for (const bool invert : {packInvert, false}) {
        SCOPED_TRACE(invert);
        driver->extensions().setExtension(GlExtension::MesaPackInvert, invert);
        driver->setRenderTarget(target.get(), true, true, color(0xFF000000u));
        driver->setMaterial(plain);
        driver->drawRectangle(color(0xFFFFFFFFu), rectInt(0, 0, 16, 2), nullptr);
        driver->setRenderTarget(nullptr, true, true, color(0xFF000000u));
        // A two-row band is drawn at the top of the screen, as was done in the target, so both
        // read-backs can be checked for the same orientation.
        driver->drawRectangle(color(0xFFFFFFFFu), rectInt(0, 0, static_cast<s32>(kWidth), 2), nullptr);

        const RefPtr<Image> shot = capture();
        EXPECT_EQ(shot->getPixel(5, 0), color(0xFFFFFFFFu));
        // Row 0 must be white and the bottom row black. If the read-back were flipped, they would
        // be swapped.
        EXPECT_EQ(shot->getPixel(5, kHeight - 1), color(0xFF000000u));
        void* pixels = target->lock(true);
        ASSERT_NE(pixels, nullptr);
        const RefPtr<Image> copy =
            makeRef<Image>(ContentKey(), target->getColorFormat(), target->getSize(), pixels, true, false);
        EXPECT_EQ(copy->getPixel(5, 0), color(0xFFFFFFFFu));
        EXPECT_EQ(copy->getPixel(5, 15), color(0xFF000000u));
        target->unlock();
    }
}

TEST_F(DisplayOpenGLDriver, RenderTargetKindsAndTheViewport)
{
    LogCapture log;
    // The Texture kind with no texture is refused and logs this fatal error.
    EXPECT_FALSE(driver->setRenderTarget(RenderTargetKind::Texture, true, true, color(0xFFFF0000u)));
    EXPECT_EQ(log.text(), "ERR: Fatal Error: For render textures call setRenderTarget with the actual texture as "
                          "first parameter.\r\n");
    // A kind number with no meaning here is refused as well.
    EXPECT_FALSE(driver->setRenderTarget(2, true, true, color(0xFFFF0000u)));

    // Switching to the screen clears it to green, because the first flag is set, which the capture
    // confirms.
    EXPECT_TRUE(driver->setRenderTarget(RenderTargetKind::Screen, true, false, color(0xFF00FF00u)));
    EXPECT_EQ(capture()->getPixel(3, 3), color(0xFF00FF00u));

    // Rectangles run from left and top to exclusive right and bottom. The request is clamped to
    // the screen, which gives 0..160 by 10..120. GL measures y from the bottom, so the rows from
    // 10 down to the bottom edge become y = 0 with a height of 120 - 10 = 110.
    driver->setViewport(rectInt(-20, 10, 4000, 3000));
    EXPECT_EQ(driver->getViewport(), rectInt(0, 10, static_cast<s32>(kWidth), static_cast<s32>(kHeight)));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0); // GL counts from the bottom
    EXPECT_EQ(viewport[2], static_cast<GLint>(kWidth));
    EXPECT_EQ(viewport[3], static_cast<GLint>(kHeight) - 10);
}

TEST_F(DisplayOpenGLDriver, ShapesAndPixelsLandWhereTheyAreAsked)
{
    ASSERT_TRUE(driver->beginFrame(true, true, color(0xFF000000u), nullptr, nullptr));
    Material plain;
    plain.lighting = false;
    plain.zBuffer = DepthTest::Off;
    driver->setMaterial(plain);
    driver->drawRectangle(color(0xFFFF0000u), rectInt(10, 20, 30, 40), nullptr);
    const rectInt clip(0, 0, 15, 25);
    // Clipping cuts the blue copy to 10..15 by 20..25, so only that corner of the red rectangle
    // turns blue.
    driver->drawRectangle(color(0xFF0000FFu), rectInt(10, 20, 30, 40), &clip);
    // A pixel lights the pixel of its coordinates, not one of its neighbours.
    driver->drawPixel(100, 100, color(0xFFFFFFFFu));
    driver->drawPixel(kWidth + 1, 0, color(0xFFFFFFFFu)); // past the edge: nothing
    const RefPtr<Image> shot = capture();
    EXPECT_EQ(shot->getPixel(12, 22), color(0xFF0000FFu));
    EXPECT_EQ(shot->getPixel(20, 30), color(0xFFFF0000u));
    // Right and bottom are exclusive, so (30, 40) lies outside the rectangle, just as (9, 19)
    // does.
    EXPECT_EQ(shot->getPixel(9, 19), color(0xFF000000u));
    EXPECT_EQ(shot->getPixel(30, 40), color(0xFF000000u));
    u32 lit = 0;
    for (u32 y = 0; y < kHeight; ++y)
        for (u32 x = 0; x < kWidth; ++x)
            lit += shot->getPixel(x, y) == color(0xFFFFFFFFu) ? 1 : 0;
    // Exactly one white pixel is allowed: the one drawn at (100, 100). The pixel past the edge
    // must not be drawn, and it must not wrap onto another row.
    EXPECT_EQ(lit, 1u);
    EXPECT_EQ(shot->getPixel(100, 100), color(0xFFFFFFFFu));
}

TEST_F(DisplayOpenGLDriver, TheDriversScissorCountsFromTheTopAndOutlivesAnImagesClip)
{
    const RefPtr<Image> white = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(4, 4));
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            white->setPixel(x, y, color(0xFFFFFFFFu));
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(white.get()));
    Material plain;
    plain.lighting = false;
    plain.zBuffer = DepthTest::Off;
    driver->setMaterial(plain);
    ASSERT_TRUE(driver->beginFrame(true, true, color(0xFF000000u), nullptr, nullptr));
    // The scissor is given in top-origin coordinates and lets through only rows 0..20.
    driver->setScissorRect(rectInt(0, 0, static_cast<s32>(kWidth), 20));
    driver->enableScissor(true);
    const rectInt clip(0, 0, static_cast<s32>(kWidth), static_cast<s32>(kHeight));
    // The image is drawn at rows 40..44, outside the scissor, with a full-screen clip of its own.
    // It still appears, so its clip takes the place of the scissor for this draw.
    driver->drawImage(texture.get(), rectInt(10, 40, 14, 44), rectInt(0, 0, 4, 4), &clip, nullptr, false);
    driver->drawRectangle(color(0xFFFF0000u), rectInt(50, 10, 60, 50), nullptr);
    driver->enableScissor(false);

    const RefPtr<Image> shot = capture();
    EXPECT_EQ(shot->getPixel(11, 41), color(0xFFFFFFFFu)); // the image's own clip held
    EXPECT_EQ(shot->getPixel(55, 15), color(0xFFFF0000u));
    // The rectangle spans rows 10..50, but only rows 10..20 are drawn. This shows the driver's
    // scissor was back in force after the image.
    EXPECT_EQ(shot->getPixel(55, 30), color(0xFF000000u)); // the driver's scissor again
}

TEST_F(DisplayOpenGLDriver, AResizeGrowsTheScreenAndMovesThe2DProjection)
{
    // The window grows first. The driver learns of the new size only after endFrame presents a
    // frame and onResize is called.
    window->resize(200, 150);
    // The platform sees the new size when a frame is presented.
    driver->endFrame();
    driver->onResize(size2du(200, 150));
    EXPECT_EQ(driver->getScreenSize(), size2du(200, 150));
    ASSERT_TRUE(driver->beginFrame(true, true, color(0xFF000000u), nullptr, nullptr));
    Material plain;
    plain.lighting = false;
    driver->setMaterial(plain);
    // A rectangle in the new bottom-right corner lands there, which shows the 2D projection
    // follows the 200 x 150 size and not the old 160 x 120.
    driver->drawRectangle(color(0xFFFFFFFFu), rectInt(190, 140, 200, 150), nullptr);
    const RefPtr<Image> shot = capture();
    ASSERT_EQ(shot->getSize(), size2du(200, 150));
    EXPECT_EQ(shot->getPixel(195, 145), color(0xFFFFFFFFu));
    EXPECT_EQ(shot->getPixel(185, 145), color(0xFF000000u));
    EXPECT_EQ(shot->getPixel(5, 5), color(0xFF000000u));
}

} // namespace
} // namespace qe::test
