/*
 * Exercises the null video driver: its defaults, its table of material renderers, texture creation
 * flags and the formats they select, colour keying of lockable textures, and frame and primitive
 * counting driven by a manual clock. The shared 2D and triangle drawing helpers are checked
 * through RecordingVideoDriver, whose recorded draws, images and rectangles the tests read. Small
 * local subclasses override single virtual methods to capture what reaches them. Drivers,
 * textures, renderers and timers are reference counted and held in a Holder so their release runs
 * at scope end, and LogCapture collects log lines for exact comparison.
 */
#include "engine/video/driver/NullVideoDriver.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/system/Timer.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/image/Image.h"
#include "tests/support/FakeMeshBuffer.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingVideoDriver.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::FakeMeshBuffer;
using test::FakeTexture;
using test::LogCapture;
using test::ManualClock;
using test::RecordedDraw;
using test::RecordingVideoDriver;
using test::ScratchFolder;

template <typename T>
struct Releaser
{
    // Drops one reference with release instead of deleting, and does nothing for null so an empty
    // holder is fine.
    void operator()(T* object) const
    {
        if (object)
            object->release();
    }
};
// A unique_ptr that releases rather than deletes its object, used for every counted object in
// these tests.
template <typename T>
using Holder = std::unique_ptr<T, Releaser<T>>;

// Creation parameters with only the size and colour depth set; the depth defaults to 16 bits.
DeviceCreationParameters parametersOfSize(s32 width, s32 height, u32 bits = 16)
{
    DeviceCreationParameters parameters;
    parameters.width = width;
    parameters.height = height;
    parameters.colorBits = bits;
    return parameters;
}

TEST(NullVideoDriver, AFreshDriverAnswersItsDefaults)
{
    LogCapture capture;
    // createNullDriver logs the renderer it uses, so the capture has to start before the call.
    Holder<NullVideoDriver> driver(createNullDriver(parametersOfSize(1024, 768, 32), nullptr));
    EXPECT_EQ(capture.text(), "INF: Using renderer: Null Device\r\n");

    EXPECT_EQ(driver->getFPS(), 60);
    for (PrimitiveCountMode mode :
         {PrimitiveCountMode::LastFrame, PrimitiveCountMode::PerSecond, PrimitiveCountMode::SinceStart})
        EXPECT_EQ(driver->getPrimitiveCount(mode), 0u);
    EXPECT_EQ(stringw(driver->getName()), stringw(u"Null Device"));
    EXPECT_EQ(driver->getDriverType(), DriverType::Null);
    EXPECT_EQ(driver->getMaxPrimitives(), 0xFFFFFFFFu);
    // The colour format stays R5G6B5 although 32 colour bits were requested, while getScreenBits
    // still reports 32.
    EXPECT_EQ(driver->getColorFormat(), ColorFormat::R5G6B5);
    EXPECT_EQ(driver->getScreenSize(), size2du(1024, 768));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(1024, 768));
    EXPECT_EQ(driver->getScreenBits(), 32u);
    EXPECT_EQ(driver->getViewport(), rectInt(0, 0, 1024, 768));
    EXPECT_EQ(driver->getScissorRect(), rectInt(1, 1, 0, 0));
    EXPECT_FALSE(driver->isScissorEnabled());
    EXPECT_EQ(driver->getTextureCreationFlags(), TextureCreationFlag::CreateMipMaps);
    EXPECT_EQ(driver->getFog().fogColor.value, 0x00FFFFFFu);
    EXPECT_EQ(driver->getFog().fogType, 1);
    EXPECT_EQ(driver->getFog().start, 50.0f);
    EXPECT_EQ(driver->getFog().end, 100.0f);
    EXPECT_EQ(driver->getFog().density, 0.01f);
    for (u32 state = 0; state < kTransformStateCount; ++state)
        EXPECT_TRUE(driver->getTransform(static_cast<TransformState>(state)).isIdentity()) << state;
    // Every feature counts as enabled while none is reported as supported.
    for (u32 feature = 0; feature < kVideoFeatureCount; ++feature) {
        EXPECT_TRUE(driver->isFeatureEnabled(static_cast<VideoFeature>(feature))) << feature;
        EXPECT_FALSE(driver->hasFeature(static_cast<VideoFeature>(feature))) << feature;
    }
    EXPECT_EQ(driver->getNativeHandles().window, nullptr);
    EXPECT_EQ(driver->getNativeHandles().context, nullptr);
    EXPECT_EQ(driver->getAdapterText(), string("Not available on this driver."));
    EXPECT_EQ(driver->getMaxLights(), 0u);
    EXPECT_EQ(driver->getShaderProgramFactory(), nullptr);
    ASSERT_NE(driver->getQuadBatcher(), nullptr);
    // The quad batcher exists from the start and points back to the driver that made it.
    EXPECT_EQ(driver->getQuadBatcher()->getDriver(), driver.get());
    EXPECT_EQ(driver->getTextureMemory(), 0u);
    // Operations this driver cannot perform answer null or false instead of acting.
    EXPECT_EQ(driver->captureScreen(), nullptr);
    EXPECT_EQ(driver->createTextureFromImage(nullptr), nullptr);
    EXPECT_FALSE(driver->prepare2DMaterialMode());
}

TEST(NullVideoDriver, NativeHandlesArePointerSized)
{
    // Compile-time checks: NativeHandles is exactly five pointers wide and the window field is one
    // pointer.
    static_assert(sizeof(NativeHandles) == 5 * sizeof(void*));
    static_assert(sizeof(DeviceCreationParameters::window) == sizeof(void*));
}

TEST(NullVideoDriver, HasARendererForEveryBuiltInTypeNamedAfterIt)
{
    Holder<NullVideoDriver> driver(createNullDriver(DeviceCreationParameters(), nullptr));
    // createNullDriver registers one renderer per built-in type, each held only by the driver, and
    // names each one after builtInMaterialTypeName. The table ends at index 28, so 29 has neither
    // a renderer nor a name.
    ASSERT_EQ(driver->materialRendererCount(), kBuiltInMaterialTypeCount);
    for (u32 type = 0; type < kBuiltInMaterialTypeCount; ++type) {
        SCOPED_TRACE(type);
        ASSERT_NE(driver->materialRendererAt(type), nullptr);
        EXPECT_EQ(driver->materialRendererAt(type)->getReferenceCount(), 1);
        EXPECT_STREQ(driver->materialRendererName(type), builtInMaterialTypeName(static_cast<s32>(type)));
    }
    EXPECT_STREQ(driver->materialRendererName(0), "solid");
    EXPECT_STREQ(driver->materialRendererName(28), "sprite_2t_alpha_modulate_color2");
    EXPECT_EQ(driver->materialRendererAt(29), nullptr);
    EXPECT_EQ(driver->materialRendererName(29), nullptr);
}

TEST(NullVideoDriver, RegisteringFillsGapsWithNullEntries)
{
    // Built with new instead of createNullDriver, the driver starts with an empty renderer table,
    // so index 0 is free and registering index 9 brings the count to 10.
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    Holder<MaterialRenderer> renderer(new MaterialRenderer);
    EXPECT_EQ(driver->registerMaterialRenderer(0, renderer.get(), nullptr), 0);
    EXPECT_EQ(driver->registerMaterialRenderer(1, renderer.get(), "mine"), 1);

    // Registering past the end grows the table; the seven entries in between get no renderer and
    // the name null.
    EXPECT_EQ(driver->registerMaterialRenderer(9, renderer.get(), nullptr), 9);
    ASSERT_EQ(driver->materialRendererCount(), 10u);
    EXPECT_STREQ(driver->materialRendererName(1), "mine");
    for (u32 i = 2; i < 9; ++i) {
        EXPECT_STREQ(driver->materialRendererName(i), "null") << i;
        EXPECT_EQ(driver->materialRendererAt(i), nullptr) << i;
    }
    // With no name given, index 9 takes the built-in name for that index.
    EXPECT_STREQ(driver->materialRendererName(9), "detail_map");
    // One reference from the holder plus one for each registration at indices 0, 1 and 9.
    EXPECT_EQ(renderer->getReferenceCount(), 4);

    // A null renderer is refused with -1, and the entry at 5 keeps its earlier state.
    EXPECT_EQ(driver->registerMaterialRenderer(5, nullptr, "nothing"), -1);
    EXPECT_STREQ(driver->materialRendererName(5), "null");

    // Registering over an entry drops the renderer it held.
    Holder<MaterialRenderer> replacement(new MaterialRenderer);
    EXPECT_EQ(driver->registerMaterialRenderer(9, replacement.get(), nullptr), 9);
    EXPECT_EQ(renderer->getReferenceCount(), 3);
    EXPECT_EQ(driver->materialRendererAt(9), replacement.get());
}

TEST(NullVideoDriver, ANegativeIndexAppendsWithoutABuiltInName)
{
    Holder<NullVideoDriver> driver(createNullDriver(DeviceCreationParameters(), nullptr));
    MaterialRenderer* renderer = new MaterialRenderer;
    // -1 appends after the 29 built-in entries. A reference count of 1 after the add-and-drop
    // means the driver's reference is the only one left.
    EXPECT_EQ(driver->addAndDropMaterialRenderer(-1, renderer), 29);
    EXPECT_EQ(driver->materialRendererAt(29), renderer);
    EXPECT_EQ(renderer->getReferenceCount(), 1);
    // An appended entry gets an empty name, not a built-in one.
    EXPECT_STREQ(driver->materialRendererName(29), "");

    struct Case
    {
        u32 index;
        const char* expected;
    };
    // Renaming returns the index in every row, even at 30 where no entry exists, but only the
    // appended entry at 29 takes the new name; built-in entries keep theirs.
    const Case cases[] = {{0, "solid"}, {28, "sprite_2t_alpha_modulate_color2"}, {29, "shader"}, {30, nullptr}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(driver->renameMaterialRenderer(row.index, "shader"), static_cast<s32>(row.index));
        if (row.expected)
            EXPECT_STREQ(driver->materialRendererName(row.index), row.expected);
        else
            EXPECT_EQ(driver->materialRendererName(row.index), nullptr);
    }
}

TEST(NullVideoDriver, TheSizeFlagsExcludeEachOther)
{
    using namespace TextureCreationFlag;
    struct Step
    {
        u32 flag;
        bool enabled;
        u32 expected;
    };
    // CreateMipMaps is set from the start. Setting Always16Bit clears Always32Bit and the reverse,
    // as the second and last rows show, and a mask of several bits sets or clears them all at
    // once.
    const Step steps[] = {
        {Always16Bit, true, CreateMipMaps | Always16Bit},
        {Always32Bit, true, CreateMipMaps | Always32Bit},
        {Always16Bit, false, CreateMipMaps | Always32Bit}, // clearing a flag that is not set
        {NoAlphaChannel | DiscardImage, true, CreateMipMaps | Always32Bit | NoAlphaChannel | DiscardImage},
        {CreateMipMaps | DiscardImage, false, Always32Bit | NoAlphaChannel},
        {Always16Bit, true, Always16Bit | NoAlphaChannel},
    };
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        // setTextureFlag returns the resulting flag set, which must match what
        // getTextureCreationFlags then reports.
        EXPECT_EQ(driver->setTextureFlag(step.flag, step.enabled), step.expected);
        EXPECT_EQ(driver->getTextureCreationFlags(), step.expected);
    }
    // With Always16Bit and NoAlphaChannel left set, a mask answers true if any of its bits is set.
    // Always16Bit makes the first query true, and neither bit of the second is set.
    EXPECT_TRUE(driver->getTextureFlag(Always32Bit | Always16Bit));
    EXPECT_FALSE(driver->getTextureFlag(Always32Bit | CreateMipMaps));
}

TEST(NullVideoDriver, TextureFormatsFollowTheFlags)
{
    using namespace TextureCreationFlag;
    using F = ColorFormat;
    // A format value outside the listed ones; the rows with no flags and with Always16Bit expect
    // it to come out as A8R8G8B8.
    const F any = static_cast<F>(7);
    struct Case
    {
        u32 flags;
        F image;
        F texture;
    };
    // Always16Bit maps R8G8B8 to R5G6B5 and A8R8G8B8 to A4R4G4B4 and keeps A1R5G5B5. Always32Bit
    // widens 16-bit formats to A8R8G8B8. NoAlphaChannel drops the alpha of a format. Combined,
    // Always16Bit|NoAlphaChannel turns A8R8G8B8 into R5G6B5, while Always32Bit|NoAlphaChannel
    // turns A1R5G5B5 into A8R8G8B8.
    const Case cases[] = {
        {0, F::A1R5G5B5, F::A1R5G5B5},
        {0, F::A4R4G4B4, F::A4R4G4B4},
        {0, F::R5G6B5, F::R5G6B5},
        {0, F::R8G8B8, F::R8G8B8},
        {0, F::A8R8G8B8, F::A8R8G8B8},
        {0, any, F::A8R8G8B8},
        {Always16Bit, F::A1R5G5B5, F::A1R5G5B5},
        {Always16Bit, F::R8G8B8, F::R5G6B5},
        {Always16Bit, F::A8R8G8B8, F::A4R4G4B4},
        {Always16Bit, any, F::A8R8G8B8},
        {Always32Bit, F::A4R4G4B4, F::A8R8G8B8},
        {Always32Bit, F::R5G6B5, F::A8R8G8B8},
        {Always32Bit, F::R8G8B8, F::R8G8B8},
        {Always32Bit, F::A8R8G8B8, F::A8R8G8B8},
        {NoAlphaChannel, F::A1R5G5B5, F::R5G6B5},
        {NoAlphaChannel, F::A4R4G4B4, F::R5G6B5},
        {NoAlphaChannel, F::A8R8G8B8, F::R8G8B8},
        {Always16Bit | NoAlphaChannel, F::A8R8G8B8, F::R5G6B5},
        {Always32Bit | NoAlphaChannel, F::A1R5G5B5, F::A8R8G8B8},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << row.flags << " format " << static_cast<u32>(row.image));
        Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
        // Each row uses a fresh driver with its default CreateMipMaps cleared, so only the row's
        // flags are in effect.
        driver->setTextureFlag(CreateMipMaps, false);
        driver->setTextureFlag(row.flags, true);
        EXPECT_EQ(driver->getTextureFormatForImage(row.image), row.texture);
    }
}

// A texture over a width x 1 image of the given 32- or 16-bit texels.
template <typename Texel>
Holder<FakeTexture> textureOf(ColorFormat format, const std::vector<Texel>& texels)
{
    // One texel per element in a width x 1 image, copied byte for byte in host order into
    // consecutive slots.
    Image* image = new Image(ContentKey(), format, size2du(static_cast<u32>(texels.size()), 1));
    for (size_t i = 0; i < texels.size(); ++i)
        std::memcpy(image->getData() + i * sizeof(Texel), &texels[i], sizeof(Texel));
    Holder<FakeTexture> texture(new FakeTexture(image));
    // Drops the reference new gave this helper; the returned holder keeps the texture.
    image->release();
    return texture;
}

template <typename Texel>
std::vector<Texel> texelsOf(FakeTexture* texture)
{
    const Image* image = texture->getImage();
    std::vector<Texel> texels(image->getWidth());
    // Reads back width texels in the same layout textureOf wrote them.
    std::memcpy(texels.data(), image->getData(), texels.size() * sizeof(Texel));
    return texels;
}

TEST(NullVideoDriver, AColourKeyMakesMatchingTexelsTransparentAndTheRestOpaque)
{
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    const std::vector<u32> argb = {0x00FF00FFu, 0x12345678u, 0xFFFF00FFu, 0x80FF00FEu};
    struct Case
    {
        const char* name;
        std::function<void(Texture*)> apply;
        std::vector<u32> expected;
    };
    // Key 0x40FF00FF matches texels 0 and 2 on RGB despite their differing alpha, and both become
    // 0 entirely. Every other texel keeps its RGB with alpha forced to 0xFF, so 0x12345678 becomes
    // 0xFF345678, and 0x80FF00FE, one blue step off, becomes 0xFFFF00FE. A pixel key takes the
    // colour at that position: at (1, 0) it is 0x12345678, so only texel 1 is cleared. A position
    // outside the 4 x 1 image, to the right or above, changes nothing.
    const Case cases[] = {
        {"colour, alpha ignored",
         [&](Texture* t) { driver->applyColorKey(t, color(0x40FF00FFu)); },
         {0u, 0xFF345678u, 0u, 0xFFFF00FEu}},
        {"pixel",
         [&](Texture* t) { driver->applyColorKey(t, vector2di(1, 0)); },
         {0xFFFF00FFu, 0u, 0xFFFF00FFu, 0xFFFF00FEu}},
        {"pixel outside", [&](Texture* t) { driver->applyColorKey(t, vector2di(4, 0)); }, argb},
        {"pixel above", [&](Texture* t) { driver->applyColorKey(t, vector2di(0, -1)); }, argb},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh texture, so the lock counts and texels belong to that row alone.
        Holder<FakeTexture> texture = textureOf(ColorFormat::A8R8G8B8, argb);
        row.apply(texture.get());
        EXPECT_EQ(texelsOf<u32>(texture.get()), row.expected);
        // Every row, the out-of-range ones included, locks once for writing and unlocks once.
        EXPECT_EQ(texture->locks, 1);
        EXPECT_EQ(texture->unlocks, 1);
        EXPECT_FALSE(texture->lastLockReadOnly);
    }
}

TEST(NullVideoDriver, AColourKeyOnA1R5G5B5ComparesTheTopFiveBits)
{
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    // 0x7C1F is red and blue full without alpha; 0xFC1F the same opaque.
    const std::vector<u16> texels = {0x7C1Fu, 0x0123u, 0xFC1Fu, 0x7C1Eu};
    struct Case
    {
        const char* name;
        std::function<void(Texture*)> apply;
        std::vector<u16> expected;
    };
    // Key 0x00FF07FC has red FF, green 07 and blue FC, whose top five bits are 11111, 00000 and
    // 11111: the same fields as 0x7C1F. So texels 0 and 2 are cleared whatever their alpha bit,
    // and the rest get the alpha bit 0x8000. 0x7C1E differs in the lowest blue bit and survives.
    // The pixel key at (3, 0) reads 0x7C1E and clears only texel 3.
    const Case cases[] = {
        {"colour", [&](Texture* t) { driver->applyColorKey(t, color(0x00FF07FCu)); }, {0, 0x8123u, 0, 0xFC1Eu}},
        {"pixel", [&](Texture* t) { driver->applyColorKey(t, vector2di(3, 0)); }, {0xFC1Fu, 0x8123u, 0xFC1Fu, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Holder<FakeTexture> texture = textureOf(ColorFormat::A1R5G5B5, texels);
        row.apply(texture.get());
        EXPECT_EQ(texelsOf<u16>(texture.get()), row.expected);
    }
}

TEST(NullVideoDriver, AColourKeyRefusesOtherFormatsAndUnlockableTextures)
{
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    LogCapture capture;
    // Null textures return without logging.
    driver->applyColorKey(nullptr, color(0u));
    driver->applyColorKey(nullptr, vector2di(0, 0));
    EXPECT_EQ(capture.lineCount(), 0u);

    const std::vector<u16> texels = {0xF81Fu, 0x0000u};
    Holder<FakeTexture> r5g6b5 = textureOf(ColorFormat::R5G6B5, texels);
    // R5G6B5 has no alpha bit to key into, so the driver logs and returns without locking, leaving
    // the texels unchanged.
    driver->applyColorKey(r5g6b5.get(), color(0xFFFF00FFu));
    EXPECT_EQ(capture.text(), "ERR: Error: Unsupported texture color format for making color key channel.\r\n");
    EXPECT_EQ(texelsOf<u16>(r5g6b5.get()), texels);
    EXPECT_EQ(r5g6b5->locks, 0);

    capture.clear();
    Holder<FakeTexture> locked = textureOf(ColorFormat::A1R5G5B5, texels);
    // A texture that refuses to lock gets a logged error, keeps its texels and receives no unlock
    // call.
    locked->lockable = false;
    driver->applyColorKey(locked.get(), vector2di(0, 0));
    EXPECT_EQ(capture.text(), "ERR: Could not lock texture for making color key channel.\r\n");
    EXPECT_EQ(texelsOf<u16>(locked.get()), texels);
    EXPECT_EQ(locked->unlocks, 0);
}

TEST(NullVideoDriver, APolygonIsAClosedLineStrip)
{
    Holder<RecordingVideoDriver> driver(new RecordingVideoDriver);
    // Fewer than three sides draws nothing and does not switch to 2D mode.
    driver->drawPolygon(vector2d(10, 20), 5.0f, color(0xFFABCDEFu), 2);
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_EQ(driver->prepare2DCalls, 0);

    // A second round checks that a repeated call draws the same, each call preparing 2D once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        driver->draws.clear();
        driver->drawPolygon(vector2d(10, 20), 5.0f, color(0xFFABCDEFu), 3);
        ASSERT_EQ(driver->draws.size(), 1u);
        const RecordedDraw& draw = driver->draws[0];
        EXPECT_EQ(draw.primitiveType, PrimitiveType::LineStrip);
        EXPECT_EQ(draw.primitiveCount, 3u);
        // Three segments need four vertices: the last repeats the first so the strip closes, and
        // no index data is used.
        EXPECT_EQ(draw.vertexCount, 4u);
        EXPECT_EQ(draw.indexData, nullptr);
        // Corner i at angle i / 3 of a turn, measured from +y towards +x.
        for (u32 i = 0; i < 4; ++i) {
            // i % 3 brings the fourth vertex back to angle 0. For i = 1 the angle is a third of
            // 6.2831855, about 2.094, which puts the corner at 10 + 5 sin and 20 + 5 cos of that
            // angle.
            const f32 angle = static_cast<f32>(i % 3) / 3.0f * 6.2831855f;
            EXPECT_NEAR(draw.vertices[i].position.x, 10 + 5 * std::sin(angle), 1e-5) << i;
            EXPECT_NEAR(draw.vertices[i].position.y, 20 + 5 * std::cos(angle), 1e-5) << i;
            EXPECT_EQ(draw.vertices[i].position.z, 0.0f);
            EXPECT_EQ(draw.vertices[i].color.value, 0xFFABCDEFu);
        }
        // At angle 0 the first corner sits exactly one radius above the centre in y: 20 + 5 = 25.
        EXPECT_EQ(draw.vertices[0].position.y, 25.0f);
    }
    EXPECT_EQ(driver->prepare2DCalls, 2);
}

TEST(NullVideoDriver, AResizeCarriesAFullScreenViewportAlong)
{
    struct Case
    {
        rectInt viewport;
        rectInt expected;
    };
    // The viewport follows the new size only when it was as wide and as high as the old 800 x 600
    // screen, whatever its offset; a smaller viewport is kept.
    const Case cases[] = {
        {rectInt(0, 0, 800, 600), rectInt(0, 0, 1024, 768)},
        {rectInt(0, 0, 400, 300), rectInt(0, 0, 400, 300)},
        {rectInt(100, 100, 900, 700), rectInt(0, 0, 1024, 768)}, // as wide and high as the screen
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.viewport.x1);
        Holder<RecordingVideoDriver> driver(new RecordingVideoDriver(parametersOfSize(800, 600)));
        driver->setViewport(row.viewport);
        driver->onResize(size2du(1024, 768));
        EXPECT_EQ(driver->getViewport(), row.expected);
        EXPECT_EQ(driver->getScreenSize(), size2du(1024, 768));
    }
}

TEST(NullVideoDriver, FramesCountTheirPrimitives)
{
    ManualClock clock(0);
    Holder<Timer> timer(new Timer(&clock));
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    driver->setTimer(timer.get());
    // The driver takes its own reference to the timer, making two with the holder's. Frame times
    // then come from the manual clock.
    EXPECT_EQ(timer->getReferenceCount(), 2);

    // Drawn before any beginFrame. The reset in beginFrame discards these 7, which is why the
    // total below is 35 and not 42.
    driver->drawPrimitives(nullptr, 0, nullptr, 7, VertexType::Standard, IndexType::U16, PrimitiveType::Triangles);
    // beginFrame resets the frame's count.
    EXPECT_TRUE(driver->beginFrame(true, true, color(0u), nullptr, nullptr));
    driver->drawPrimitives(nullptr, 0, nullptr, 5, VertexType::Standard, IndexType::U16, PrimitiveType::Triangles);
    EXPECT_TRUE(driver->endFrame());
    EXPECT_EQ(driver->getPrimitiveCount(PrimitiveCountMode::LastFrame), 5u);

    // Frames end at 500, 1000 and 1500 ms. With the first frame at 0, that is four frames over
    // 1500 ms, closing the first window: ceil(4000 / 1500) = 3 fps and 5 + 3 x 10 = 35 primitives
    // since start.
    for (u32 frame = 1; frame <= 3; ++frame) {
        clock.now = frame * 500;
        driver->beginFrame(false, false, color(0u), nullptr, nullptr);
        driver->drawPrimitives(nullptr, 0, nullptr, 10, VertexType::Standard, IndexType::U16, PrimitiveType::Triangles);
        driver->endFrame();
    }
    EXPECT_EQ(driver->getFPS(), 3);
    EXPECT_EQ(driver->getPrimitiveCount(PrimitiveCountMode::LastFrame), 10u);
    EXPECT_EQ(driver->getPrimitiveCount(PrimitiveCountMode::PerSecond), 24u); // ceil(35 / 1.5)
    EXPECT_EQ(driver->getPrimitiveCount(PrimitiveCountMode::SinceStart), 35u);
    // A mode value past the three defined ones answers 0.
    EXPECT_EQ(driver->getPrimitiveCount(static_cast<PrimitiveCountMode>(3)), 0u);
}

TEST(NullVideoDriver, ThePrimitiveLimitIsCheckedAndLogged)
{
    class LimitedDriver : public NullVideoDriver
    {
    public:
        LimitedDriver() : NullVideoDriver(DeviceCreationParameters(), nullptr) {}
        // Overriding getMaxPrimitives shows that checkPrimitiveCount reads the limit through the
        // virtual call.
        u32 getMaxPrimitives() const override { return 4; }
    };
    Holder<LimitedDriver> driver(new LimitedDriver);
    LogCapture capture;
    // A count equal to the limit passes without logging; one above it fails and logs both the
    // count and the limit.
    EXPECT_TRUE(driver->checkPrimitiveCount(4));
    EXPECT_EQ(capture.lineCount(), 0u);
    EXPECT_FALSE(driver->checkPrimitiveCount(5));
    EXPECT_EQ(capture.text(), "ERR: Could not draw triangles, too many primitives(5), maxium is 4.\r\n");
}

TEST(NullVideoDriver, TheSharedDrawingOperationsPassOnToTheDriversOwn)
{
    Holder<RecordingVideoDriver> driver(new RecordingVideoDriver);
    // A 30 x 20 texture; the test's own image reference is dropped once the texture holds the
    // image.
    Image* image = new Image(ContentKey(), ColorFormat::A8R8G8B8, size2du(30, 20));
    Holder<FakeTexture> texture(new FakeTexture(image));
    image->release();

    // Without a source rectangle the whole texture is drawn unclipped, with a white tint and no
    // alpha. The null texture draws nothing.
    driver->drawImage(texture.get(), vector2di(5, 6));
    driver->drawImage(nullptr, vector2di(5, 6));
    ASSERT_EQ(driver->images.size(), 1u);
    EXPECT_EQ(driver->images[0].source, rectInt(0, 0, 30, 20));
    EXPECT_EQ(driver->images[0].position, vector2di(5, 6));
    EXPECT_FALSE(driver->images[0].clipped);
    EXPECT_EQ(driver->images[0].tint.value, 0xFFFFFFFFu);
    EXPECT_FALSE(driver->images[0].useAlphaChannel);

    // A row: each rectangle at the running x, advanced by its width and the
    // kerning; indices naming no rectangle are skipped.
    driver->images.clear();
    const array<rectInt> rects = {rectInt(0, 0, 10, 8), rectInt(10, 0, 14, 8)};
    // With kerning 2: index 1 (width 4) is drawn at x 100, then x advances to 100 + 4 + 2 = 106.
    // Index 0 (width 10) is drawn at 106, then x advances to 118. 7 and -1 name no rectangle and
    // move nothing, and index 1 is drawn again at 118.
    const array<s32> indices = {1, 0, 7, -1, 1};
    const rectInt clip(0, 0, 100, 100);
    // Passing a clip rectangle marks every image as clipped; the tint and alpha use are handed on
    // to each image.
    driver->drawImageRow(texture.get(), vector2di(100, 50), rects, indices, 2, &clip, color(0x80FFFFFFu), true);
    const s32 xs[] = {100, 106, 118};
    const rectInt sources[] = {rects[1], rects[0], rects[1]};
    ASSERT_EQ(driver->images.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(driver->images[i].position, vector2di(xs[i], 50));
        EXPECT_EQ(driver->images[i].source, sources[i]);
        EXPECT_TRUE(driver->images[i].clipped);
        EXPECT_EQ(driver->images[i].tint.value, 0x80FFFFFFu);
        EXPECT_TRUE(driver->images[i].useAlphaChannel);
    }

    // The one colour is given to all four corners of the rectangle.
    driver->drawRectangle(color(0xFF112233u), rectInt(1, 2, 3, 4), nullptr);
    ASSERT_EQ(driver->rectangles.size(), 1u);
    EXPECT_EQ(driver->rectangles[0].area, rectInt(1, 2, 3, 4));
    for (const color& corner : driver->rectangles[0].corners)
        EXPECT_EQ(corner.value, 0xFF112233u);
}

TEST(NullVideoDriver, TheTriangleShorthandsAndMeshesDrawThroughDrawPrimitives)
{
    Holder<RecordingVideoDriver> driver(new RecordingVideoDriver);
    // Zeroed vertices suffice, since only pointers, types and counts are compared.
    const VertexTangents tangents[3] = {};
    const VertexNormalTwoTCoords twoTCoords[3] = {};
    const VertexNormal normals[3] = {};
    const u16 indices[3] = {0, 1, 2};
    // Each shorthand forwards to drawPrimitives with the vertex type of its array and 16-bit
    // indices: lists as Triangles, fans as TriangleFan.
    driver->drawTriangleList(tangents, 3, indices, 1);
    driver->drawTriangleList(twoTCoords, 3, indices, 1);
    driver->drawTriangleList(normals, 3, indices, 1);
    driver->drawTriangleFan(twoTCoords, 3, indices, 1);
    driver->drawTriangleFan(normals, 3, indices, 1);
    FakeMeshBuffer mesh;
    // The buffer's type is switched to Lines, and drawBuffer forwards that type, its vertex and
    // index pointers and a count of 2.
    mesh.fillTriangles(6);
    mesh.primitiveType = PrimitiveType::Lines;
    driver->drawBuffer(&mesh);
    // A null buffer draws nothing, which leaves six recorded draws.
    driver->drawBuffer(nullptr);

    struct Expected
    {
        const void* vertices;
        VertexType vertexType;
        PrimitiveType primitiveType;
        u32 primitives;
    };
    const Expected expected[] = {
        {tangents, VertexType::Tangents, PrimitiveType::Triangles, 1},
        {twoTCoords, VertexType::NormalTwoTCoords, PrimitiveType::Triangles, 1},
        {normals, VertexType::Normal, PrimitiveType::Triangles, 1},
        {twoTCoords, VertexType::NormalTwoTCoords, PrimitiveType::TriangleFan, 1},
        {normals, VertexType::Normal, PrimitiveType::TriangleFan, 1},
        {mesh.getVertices(), VertexType::Standard, PrimitiveType::Lines, 2},
    };
    ASSERT_EQ(driver->draws.size(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const RecordedDraw& draw = driver->draws[i];
        EXPECT_EQ(draw.vertexData, expected[i].vertices);
        EXPECT_EQ(draw.vertexType, expected[i].vertexType);
        EXPECT_EQ(draw.primitiveType, expected[i].primitiveType);
        EXPECT_EQ(draw.primitiveCount, expected[i].primitives);
        EXPECT_EQ(draw.indexType, IndexType::U16);
        EXPECT_NE(draw.indexData, nullptr);
    }
    EXPECT_EQ(driver->draws[5].indexData, mesh.getIndices());
}

TEST(NullVideoDriver, TexturesOfASizeAreMadeFromANewImage)
{
    // Records the size, format and reference count of each image given to createTextureFromImage,
    // and makes no texture.
    class TextureRecorder : public NullVideoDriver
    {
    public:
        TextureRecorder() : NullVideoDriver(DeviceCreationParameters(), nullptr) {}
        Texture* createTextureFromImage(Image* image) override
        {
            seen.push_back({image->getSize(), image->getColorFormat(), image->getReferenceCount()});
            return nullptr;
        }
        struct Seen
        {
            size2du size;
            ColorFormat format;
            s32 references;
        };
        std::vector<Seen> seen;
    };
    Holder<TextureRecorder> driver(new TextureRecorder);
    // A null image returns null before createTextureFromImage is reached.
    EXPECT_EQ(driver->addTexture(nullptr), nullptr);
    EXPECT_TRUE(driver->seen.empty());
    EXPECT_EQ(driver->addTexture(size2du(64, 32), ColorFormat::A4R4G4B4), nullptr);
    ASSERT_EQ(driver->seen.size(), 1u);
    EXPECT_EQ(driver->seen[0].size, size2du(64, 32));
    EXPECT_EQ(driver->seen[0].format, ColorFormat::A4R4G4B4);
    // The image built for a size and format reaches createTextureFromImage holding a single
    // reference.
    EXPECT_EQ(driver->seen[0].references, 1);
}

TEST(NullVideoDriver, LightsAndRenderTargets)
{
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    Light light;
    light.radius = 3.0f;
    // addLight returns the new light's index; getLight answers null past the count and after
    // clearLights.
    EXPECT_EQ(driver->addLight(light), 0);
    light.radius = 4.0f;
    EXPECT_EQ(driver->addLight(light), 1);
    EXPECT_EQ(driver->getLightCount(), 2u);
    ASSERT_NE(driver->getLight(1), nullptr);
    EXPECT_EQ(driver->getLight(1)->radius, 4.0f);
    EXPECT_EQ(driver->getLight(2), nullptr);
    driver->clearLights();
    EXPECT_EQ(driver->getLightCount(), 0u);
    EXPECT_EQ(driver->getLight(0), nullptr);

    // Neither kind of render target can be set, and creating one returns null.
    EXPECT_FALSE(driver->setRenderTarget(RenderTargetKind::Screen, true, true, color(0u)));
    EXPECT_FALSE(driver->setRenderTarget(RenderTargetKind::Texture, true, true, color(0u)));
    EXPECT_EQ(driver->createRenderTarget(size2du(16, 16), 0), nullptr);

    // Properties made from a material are empty here, and the holder has the only reference.
    Holder<Properties> properties(driver->createPropertiesFromMaterial(Material()));
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->getCount(), 0u);
    EXPECT_EQ(properties->getReferenceCount(), 1);
}

// A null driver that keeps the program texts it is given.
class ShaderRecorder : public NullVideoDriver
{
public:
    explicit ShaderRecorder(FileSystem* fileSystem) : NullVideoDriver(DeviceCreationParameters(), fileSystem) {}

    // Records the request and returns userData, so a test can tell that a compile call reached
    // this point.
    s32 addProgramMaterial(const char* vertexProgram, const char*, VertexShaderTarget, const char* pixelProgram,
                           const char*, PixelShaderTarget, ShaderConstantCallback*, s32, s32 userData) override
    {
        record("program", vertexProgram, pixelProgram);
        return userData;
    }
    s32 addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram, ShaderConstantCallback*, s32,
                            s32 userData) override
    {
        record("assembly", vertexProgram, pixelProgram);
        return userData;
    }

    std::vector<std::string> calls;

private:
    void record(const char* kind, const char* vertex, const char* pixel)
    {
        // A null program is written as the word null, so it can be told apart from an empty text,
        // which shows as [].
        calls.push_back(std::string(kind) + " [" + (vertex ? vertex : "null") + "] [" + (pixel ? pixel : "null") + "]");
    }
};

TEST(NullVideoDriver, TheNullDriverHasNoShaders)
{
    Holder<NullVideoDriver> driver(new NullVideoDriver(DeviceCreationParameters(), nullptr));
    LogCapture capture;
    // The base driver refuses both kinds of shader material with -1 and logs one info line for
    // each.
    EXPECT_EQ(driver->addProgramMaterial("v", "main", VertexShaderTarget::Vs11, "p", "main", PixelShaderTarget::Ps11,
                                         nullptr, 0, 0),
              -1);
    EXPECT_EQ(driver->addAssemblyMaterial("v", "p", nullptr, 0, 0), -1);
    EXPECT_EQ(capture.text(), "INF: High level shader materials not available (yet) in this driver, sorry\r\n"
                              "INF: Shader materials not implemented yet in this driver, sorry.\r\n");
}

TEST(NullVideoDriver, ProgramFilesAreReadWholeAndPassedOn)
{
    ScratchFolder folder;
    test::writeDiskFile(folder.path() / "shader.vert", "vertex text");
    test::writeDiskFile(folder.path() / "shader.frag", "pixel text");
    // Two program texts and an empty file; missing.txt is never written.
    test::writeDiskFile(folder.path() / "empty.txt", "");
    Holder<FileSystem> fileSystem(new FileSystem(nullptr));
    // The driver opens the file paths through the FileSystem given to its constructor.
    Holder<ShaderRecorder> driver(new ShaderRecorder(fileSystem.get()));
    const stringw vertex = folder.file(u"shader.vert");
    const stringw pixel = folder.file(u"shader.frag");
    const stringw empty = folder.file(u"empty.txt");
    const stringw missing = folder.file(u"missing.txt");
    // Both helpers pass userData 42, so a result of 42 means the recorder was reached.
    const auto program = [&](const stringw& v, const stringw& p) {
        return driver->addProgramMaterialFromFiles(v, "vmain", VertexShaderTarget::Vs20, p, "pmain",
                                                   PixelShaderTarget::Ps20, nullptr, 0, 42);
    };
    const auto assembly = [&](const stringw& v, const stringw& p) {
        return driver->addAssemblyMaterialFromFiles(v, p, nullptr, 0, 42);
    };

    struct Case
    {
        const char* name;
        std::function<s32()> call;
        s32 result;
        const char* recorded; // null: the compiling operation is not reached
        std::string log;
    };
    // An empty path is not opened and gives a null program, and so does an empty file. A path that
    // cannot be opened logs a warning and returns -1 before any compiling call.
    const Case cases[] = {
        {"both programs", [&] { return program(vertex, pixel); }, 42, "program [vertex text] [pixel text]", ""},
        {"vertex only", [&] { return assembly(vertex, stringw()); }, 42, "assembly [vertex text] [null]", ""},
        {"pixel only", [&] { return program(stringw(), pixel); }, 42, "program [null] [pixel text]", ""},
        {"an empty file", [&] { return assembly(empty, pixel); }, 42, "assembly [null] [pixel text]", ""},
        {"missing vertex file", [&] { return program(missing, pixel); }, -1, nullptr,
         "WRN: Could not open vertex shader program file: "},
        {"missing pixel file", [&] { return assembly(vertex, missing); }, -1, nullptr,
         "WRN: Could not open pixel shader program file: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        driver->calls.clear();
        LogCapture capture;
        EXPECT_EQ(row.call(), row.result);
        if (row.recorded)
            EXPECT_EQ(driver->calls, std::vector<std::string>{row.recorded});
        else
            EXPECT_TRUE(driver->calls.empty());
        if (row.log.empty())
            EXPECT_EQ(capture.lineCount(), 0u);
        else
            EXPECT_EQ(capture.text().rfind(row.log, 0), 0u) << capture.text();
    }
}

TEST(NullVideoDriver, OneFileForBothProgramsIsReadTwiceFromItsStart)
{
    Holder<ShaderRecorder> driver(new ShaderRecorder(nullptr));
    // One in-memory file holding shared, moved to offset 3 before use.
    Holder<IInputFile> file(test::memoryFile("shared"));
    file->seek(3);
    // Passed for both programs: the vertex read starts at offset 3 and gets red, and the pixel
    // read starts over at 0 and gets shared.
    EXPECT_EQ(driver->addAssemblyMaterialFromFiles(file.get(), file.get(), nullptr, 0, 1), 1);
    // No vertex file gives null. The pixel file, left at its end by the previous call, gives an
    // empty but non-null text.
    EXPECT_EQ(driver->addProgramMaterialFromFiles(nullptr, "", VertexShaderTarget::None, file.get(), "",
                                                  PixelShaderTarget::None, nullptr, 0, 2),
              2);
    // A file is read from where it stands; given twice, the second read
    // starts over at 0.
    EXPECT_EQ(driver->calls, (std::vector<std::string>{"assembly [red] [shared]", "program [null] []"}));
}

} // namespace
} // namespace qe
