/*
 * Tests of the Direct3D 9 driver's life cycle and state handling: the windowed start and its log,
 * clearing and exact quad coverage, the caching of material and texture states seen through the
 * call-counting device from countCalls, renderer registration and unset notices, clip planes,
 * device resets on resize and after a lost device, and a driver with no device or no window. The
 * helper classes stand in for a material renderer that counts its calls, a texture made on this
 * driver's device, and a default-pool resource that has to be released before a reset and
 * recreated after it. Logged messages are checked through LogCapture.
 */
#include "engine/d3d/CD3D9Driver.h"

#include "engine/d3d/D3D9TextureSource.h"
#include "engine/d3d/D3DDeviceResource.h"
#include "engine/d3d/MakeD3D9Driver.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/QuadBatcher.h"
#include "tests/engine/d3d/CountingD3D9Device.h"
#include "tests/engine/d3d/D3D9DriverFixture.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::CountingD3D9Device;
using test::DisplayD3D9Driver;
using test::FakeTexture;
using test::FakeTextureResource;
using test::kClearColor;
using test::kDrawColor;
using test::kHeight;
using test::kWidth;
using test::LogCapture;
using test::readPixel;
using test::VertexColorRenderer;

// Counts what the driver tells it.
class CountingRenderer : public MaterialRenderer
{
public:
    // Setting and unsetting are counted apart so a switch between two renderers can be checked on
    // each side.
    void onSetMaterial(const Material&, const Material&, bool, RenderServices*) override { ++materialsSet; }
    void onUnsetMaterial() override { ++materialsUnset; }

    u32 materialsSet = 0;
    u32 materialsUnset = 0;
};

// A texture of this driver: a small managed Direct3D texture.
class DeviceTexture : public FakeTexture, public D3D9TextureSource
{
public:
    // The device texture is 4x4 whatever the image's size; m_texture stays null if CreateTexture
    // does not fill it, and the destructor releases only a non-null one.
    DeviceTexture(Image* image, IDirect3DDevice9* device) : FakeTexture(image)
    {
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
    }
    ~DeviceTexture() override
    {
        if (m_texture)
            m_texture->Release();
    }

    // With D3D9TextureSource these let the driver accept this texture, where a plain FakeTexture
    // is refused in the binding test.
    DriverType getDriverType() const override { return DriverType::Direct3D9; }
    IDirect3DBaseTexture9* getBaseTexture() const override { return m_texture; }

private:
    IDirect3DTexture9* m_texture = nullptr;
};

// Holds a render target in the default pool, which a reset cannot keep.
class DefaultPoolTarget : public D3DDeviceResource
{
public:
    // The constructor creates the surface at once, so after one reset created is 2 and released is
    // 1.
    explicit DefaultPoolTarget(CD3D9Driver* driver) : m_driver(driver) { recreateDeviceObjects(); }
    ~DefaultPoolTarget() override { releaseDeviceObjects(); }

    // Every call is counted, even when there is no surface left to release.
    void releaseDeviceObjects() override
    {
        if (surface)
            surface->Release();
        surface = nullptr;
        ++released;
    }

    void recreateDeviceObjects() override
    {
        m_driver->getDevice()->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface,
                                                  nullptr);
        ++created;
    }

    IDirect3DSurface9* surface = nullptr;
    u32 released = 0;
    u32 created = 0;

private:
    CD3D9Driver* m_driver;
};

TEST_F(DisplayD3D9Driver, StartsWindowedOnTheDisplayFormatAndLogsItsStart)
{
    expectWindowedStart("Direct3D 9.0");
    // rfind with position 0 tests only for the prefix, so the third start line must begin with the
    // info tag.
    EXPECT_EQ(startLog[2].rfind("INF: ", 0), 0u) << startLog[2]; // the adapter and its driver version
    EXPECT_EQ(driver->getPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);

    EXPECT_EQ(driver->getDriverType(), DriverType::Direct3D9);
    EXPECT_EQ(std::u16string(driver->getName()), u"Direct3D 9.0");
    EXPECT_EQ(driver->getColorFormat(), ColorFormat::A8R8G8B8);
    EXPECT_FALSE(driver->hasFeature(VideoFeature::AutomaticMipMap));
    EXPECT_TRUE(driver->hasFeature(VideoFeature::MultiTexture));
    // Turning the feature off makes hasFeature report false although the device offers
    // multitexturing.
    driver->setFeatureEnabled(VideoFeature::MultiTexture, false);
    EXPECT_FALSE(driver->hasFeature(VideoFeature::MultiTexture));
    EXPECT_EQ(driver->getRenderMode(), D3DRenderMode::ThreeD);
    EXPECT_EQ(driver->getNativeHandles().context, driver->getDevice());
}

TEST_F(DisplayD3D9Driver, TheClearColourReachesTheBackBuffer)
{
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    EXPECT_EQ(readPixel(driver->getDevice(), 0, 0), kClearColor);
    EXPECT_EQ(readPixel(driver->getDevice(), kWidth - 1, kHeight - 1), kClearColor);
    EXPECT_TRUE(driver->endFrame());
}

TEST_F(DisplayD3D9Driver, AOnePixelQuadAtTenTenCoversThatPixelOnly)
{
    const Material material = flatMaterial(addVertexColorType());
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    QuadBatcher* batcher = driver->getQuadBatcher();
    batcher->begin();
    // The quad spans exactly 10,10 to 11,11, so only pixel 10,10 may change; its neighbours on
    // each side and the diagonal one stay clear.
    batcher->addQuad(&material, {10, 10}, {11, 10}, {11, 11}, {10, 11}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0.0f,
                     kDrawColor);
    batcher->end();

    const struct
    {
        u32 x, y;
        color expected;
    } rows[] = {
        {10, 10, kDrawColor}, {9, 10, kClearColor},  {11, 10, kClearColor},
        {10, 9, kClearColor}, {10, 11, kClearColor}, {11, 11, kClearColor},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        EXPECT_EQ(readPixel(driver->getDevice(), row.x, row.y).value, row.expected.value);
    }
    EXPECT_TRUE(driver->endFrame());
}

TEST_F(DisplayD3D9Driver, MaterialStatesAreSentOnlyWhenTheMaterialChanges)
{
    VertexColorRenderer* renderer = nullptr;
    const Material material = flatMaterial(addVertexColorType(&renderer));
    // Counting starts before the first setMaterial, so the full state send of the first
    // preparation is counted: over five render states and one material.
    CountingD3D9Device* device = countCalls();

    driver->setMaterial(material);
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    EXPECT_EQ(renderer->materialsSet, 1u);
    EXPECT_GT(device->renderStates.size(), 5u);
    EXPECT_EQ(device->materials, 1u);

    // The same material again, also through the quad batcher: no state call.
    device->clearCounts();
    driver->setMaterial(material);
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    QuadBatcher* batcher = driver->getQuadBatcher();
    batcher->begin();
    // Four one-pixel quads with the same material, which must add no state call through the
    // batcher either.
    for (f32 x = 0; x < 4; ++x)
        batcher->addQuad(&material, {x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0.0f,
                         kDrawColor);
    batcher->end();
    EXPECT_EQ(renderer->materialsSet, 1u);
    EXPECT_TRUE(device->renderStates.empty());
    EXPECT_EQ(device->textureStageStates, 0u);
    EXPECT_EQ(device->samplerStates, 0u);
    EXPECT_EQ(device->transforms, 0u);

    // One switch changed: the renderer's own stage states and that one render state.
    Material noDepthWrite = material;
    noDepthWrite.zWriteEnable = false;
    device->clearCounts();
    driver->setMaterial(noDepthWrite);
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    EXPECT_EQ(renderer->materialsSet, 2u);
    EXPECT_EQ(device->renderStateCount(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(device->renderStates.size(), 2u); // with the renderer's blend switch
    EXPECT_EQ(device->materials, 0u);
    EXPECT_EQ(device->samplerStates, 0u);

    // Leaving the 2-D mode and coming back sets every state again.
    ASSERT_TRUE(driver->prepare3DMode());
    device->clearCounts();
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    EXPECT_EQ(device->materials, 1u);
    EXPECT_GT(device->renderStates.size(), 5u);
}

// A type that goes takes back its own states (a shader type its programs)
// in either mode.
TEST_F(DisplayD3D9Driver, BothModesTellARendererThatItsMaterialWasLeft)
{
    // The test drops its own references after registering and keeps using the pointers, relying on
    // the driver's references to keep both renderers alive.
    CountingRenderer* first = new CountingRenderer();
    CountingRenderer* second = new CountingRenderer();
    Material a;
    a.type = driver->registerMaterialRenderer(-1, first, "first");
    Material b;
    b.type = driver->registerMaterialRenderer(-1, second, "second");
    first->release();
    second->release();

    // In each mode, switching from a to b must set each renderer once and unset only the first.
    for (const bool twoD : {true, false}) {
        SCOPED_TRACE(twoD ? "2-D" : "3-D");
        first->materialsSet = first->materialsUnset = second->materialsSet = second->materialsUnset = 0;
        const auto prepare = [&] { return twoD ? driver->prepare2DMaterialMode() : driver->prepare3DMode(); };
        driver->setMaterial(a);
        ASSERT_TRUE(prepare());
        driver->setMaterial(b);
        ASSERT_TRUE(prepare());
        EXPECT_EQ(first->materialsSet, 1u);
        EXPECT_EQ(second->materialsSet, 1u);
        EXPECT_EQ(first->materialsUnset, 1u);
        EXPECT_EQ(second->materialsUnset, 0u);
    }
}

TEST_F(DisplayD3D9Driver, ATextureIsBoundOnceAndOnlyWhenThisDriverMadeIt)
{
    RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(4, 4));
    DeviceTexture* own = new DeviceTexture(image.get(), driver->getDevice());
    FakeTexture* foreign = new FakeTexture(image.get());
    CountingD3D9Device* device = countCalls();

    // Setting the material twice and then the same texture directly on stage 0 must bind it to the
    // device only once.
    FakeTextureResource resource(own);
    Material material;
    material.layerCount = 1;
    material.layers[0].texture = &resource;
    driver->setMaterial(material);
    driver->setMaterial(material);
    EXPECT_TRUE(driver->setActiveTexture(0, own));
    EXPECT_EQ(device->textureBinds, 1u);

    LogCapture log;
    // A texture this driver did not make is refused with a logged error and never reaches the
    // device.
    EXPECT_FALSE(driver->setActiveTexture(1, foreign));
    EXPECT_EQ(log.text(), "ERR: Fatal Error: Tried to set a texture not owned by this driver.\r\n");
    EXPECT_EQ(device->textureBinds, 1u);

    // Clearing a stage is itself a bind, raising the count to 2.
    EXPECT_TRUE(driver->setActiveTexture(0, nullptr));
    EXPECT_EQ(device->textureBinds, 2u);
    // Preset to a non-null value so that only GetTexture writing null back can pass the check.
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    ASSERT_TRUE(SUCCEEDED(driver->getDevice()->GetTexture(0, &bound)));
    EXPECT_EQ(bound, nullptr);
    own->release();
    foreign->release();
}

TEST_F(DisplayD3D9Driver, ClipPlanesAreMovedByTheViewMatrix)
{
    const u32 planes = driver->getCaps().MaxUserClipPlanes;
    ASSERT_GT(planes, 0u);
    // The view matrix moves by 5 along z, so the plane z = 0 with normal 0,0,1 arrives at the
    // device with a distance of -5, and its enable mask is bit 0.
    matrix4x4 view;
    view.setTranslation(vector3d(0.0f, 0.0f, 5.0f));
    driver->setTransform(TransformState::View, view);

    const f32 ground[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(driver->setClipEquation(0, ground, true));
    f32 plane[4] = {};
    ASSERT_TRUE(SUCCEEDED(driver->getDevice()->GetClipPlane(0, plane)));
    EXPECT_FLOAT_EQ(plane[0], 0.0f);
    EXPECT_FLOAT_EQ(plane[1], 0.0f);
    EXPECT_FLOAT_EQ(plane[2], 1.0f);
    EXPECT_FLOAT_EQ(plane[3], -5.0f);
    DWORD enabled = 0;
    driver->getDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &enabled);
    EXPECT_EQ(enabled, 1u);

    driver->enableClipEquation(0, false);
    driver->getDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &enabled);
    EXPECT_EQ(enabled, 0u);
    // The first index not below MaxUserClipPlanes is refused.
    EXPECT_FALSE(driver->setClipEquation(planes, ground, true));
}

TEST_F(DisplayD3D9Driver, AMaterialTypeWithoutRendererDrawsWithTheStatesAsTheyAre)
{
    Material material;
    // Type 1000 has no renderer: preparing still succeeds, but sends no material and no sampler
    // state.
    material.type = 1000;
    CountingD3D9Device* device = countCalls();
    driver->setMaterial(material);
    EXPECT_TRUE(driver->prepare2DMaterialMode());
    EXPECT_EQ(device->materials, 0u);
    EXPECT_EQ(device->samplerStates, 0u);
}

TEST_F(DisplayD3D9Driver, AResizeResetsTheDeviceAtTheNewSizeAndKeepsDefaultPoolTargetsAlive)
{
    // The fixture's start counts as a reset until a frame has been begun and ended.
    EXPECT_TRUE(driver->wasDeviceReset());
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    ASSERT_TRUE(driver->endFrame());
    EXPECT_FALSE(driver->wasDeviceReset());

    // A target the driver does not know of makes the device refuse to reset.
    DefaultPoolTarget target(driver);
    ASSERT_NE(target.surface, nullptr);
    // The window is resized first so the reset has a 40x30 client area to match.
    SetWindowPos(window, nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER);
    {
        LogCapture refused;
        driver->onResize({40, 30});
        EXPECT_EQ(refused.text(), "INF: Resetting D3D9 device.\r\nWRN: Resetting failed due to invalid call.\r\n");
    }

    // Once registered, the target is released before the reset and recreated after it, giving one
    // release and a second creation.
    driver->addDeviceResource(&target);
    LogCapture log;
    driver->onResize({40, 30});
    EXPECT_EQ(log.text(), "INF: Resetting D3D9 device.\r\n");
    EXPECT_TRUE(driver->wasDeviceReset());
    EXPECT_EQ(target.released, 1u);
    EXPECT_EQ(target.created, 2u);
    EXPECT_NE(target.surface, nullptr);
    EXPECT_EQ(driver->getScreenSize(), size2du(40, 30));
    EXPECT_EQ(driver->getPresentParameters().BackBufferWidth, 40u);
    EXPECT_EQ(driver->getRenderMode(), D3DRenderMode::ThreeD);

    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_TRUE(SUCCEEDED(driver->getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)));
    D3DSURFACE_DESC description;
    backBuffer->GetDesc(&description);
    backBuffer->Release();
    EXPECT_EQ(description.Width, 40u);
    EXPECT_EQ(description.Height, 30u);
    // The clear reaches the last pixel of the new 40x30 back buffer.
    EXPECT_EQ(readPixel(driver->getDevice(), 39, 29), kClearColor);
    EXPECT_TRUE(driver->endFrame());
    // Unregistered before the local target is destroyed at the end of the test.
    driver->removeDeviceResource(&target);
}

TEST_F(DisplayD3D9Driver, ALostDeviceSkipsFramesUntilItCanBeReset)
{
    CountingD3D9Device* device = countCalls();
    // Only the next Present returns the lost result, so endFrame fails once with a warning.
    device->presentResults.push_back(D3DERR_DEVICELOST);
    ASSERT_TRUE(driver->beginFrame(true, false, kClearColor, nullptr, nullptr));
    LogCapture log;
    EXPECT_FALSE(driver->endFrame());
    EXPECT_EQ(log.text(), "WRN: Present failed: DIRECT3D9 device lost.\r\n");

    // Still lost after the wait: the frame is skipped.
    device->cooperativeLevels = {D3DERR_DEVICELOST, D3DERR_DEVICELOST};
    EXPECT_FALSE(driver->beginFrame(true, false, kClearColor, nullptr, nullptr));
    // Two cooperative-level tests for this one frame, and no reset while the device stays lost.
    EXPECT_EQ(device->cooperativeLevelTests, 2u);
    EXPECT_EQ(device->resets, 0u);

    // Ready for its reset: reset, and the frame is drawn.
    device->cooperativeLevels = {D3DERR_DEVICENOTRESET};
    ASSERT_TRUE(driver->beginFrame(true, false, kClearColor, nullptr, nullptr));
    EXPECT_EQ(device->resets, 1u);
    EXPECT_TRUE(driver->wasDeviceReset());
    EXPECT_TRUE(driver->endFrame());

    // Found again: no more tests.
    ASSERT_TRUE(driver->beginFrame(true, false, kClearColor, nullptr, nullptr));
    // After the recovery the count stays at 3: frames no longer test the cooperative level.
    EXPECT_EQ(device->cooperativeLevelTests, 3u);
    EXPECT_TRUE(driver->endFrame());
}

TEST(D3D9Driver, WithoutADeviceResizesAndFramesDoNothing)
{
    DeviceCreationParameters parameters;
    parameters.width = 320;
    parameters.height = 200;
    // A driver built with a null second argument has no device: resizing keeps the 320x200 size,
    // frames and preparations fail, and it reports a reset.
    CD3D9Driver* driver = new CD3D9Driver(parameters, nullptr);
    driver->onResize({100, 100});
    EXPECT_EQ(driver->getScreenSize(), size2du(320, 200));
    EXPECT_FALSE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    EXPECT_FALSE(driver->prepare2DMaterialMode());
    EXPECT_FALSE(driver->prepare3DMode());
    EXPECT_TRUE(driver->wasDeviceReset());
    driver->release();
}

TEST(D3D9Driver, WithoutAWindowNoDeviceIsMade)
{
    LogCapture log;
    DeviceCreationParameters parameters;
    parameters.driverType = static_cast<u32>(DriverType::Direct3D9);
    // With a null window the factory returns null and logs that no device could be made.
    EXPECT_EQ(makeD3D9Driver(parameters, nullptr), nullptr);
    EXPECT_TRUE(log.contains("ERR: Was not able to create DIRECT3D9 device.\r\n")) << log.text();
}

} // namespace
} // namespace qe
