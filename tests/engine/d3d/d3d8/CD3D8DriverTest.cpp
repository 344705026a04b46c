/*
 * Runs the Direct3D 8 driver on a real display device through DisplayD3DDriverOf and checks its
 * drawing by reading pixels back from the render target. BackBufferPixels copies the render target
 * into an image surface and keeps that copy locked for its own lifetime. drawQuad pushes one
 * textured quad through the driver's quad batcher after setMaterial has chosen the material. The
 * tests cover the start-up answers, sprite blending, scissor and image clipping through user clip
 * planes, render targets, the mipmap rules and assembly versus high-level pixel programs.
 */
#include "engine/d3d/d3d8/CD3D8Driver.h"

#include "engine/d3d/common/D3DXFunctions.h"
#include "engine/d3d/d3d8/CD3D8Texture.h"
#include "engine/d3d/d3d8/MakeD3D8Driver.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/ShaderProgramFactory.h"
#include "tests/engine/d3d/D3DDriverFixture.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::FakeTextureResource;
using test::kClearColor;
using test::kDrawColor;
using test::kHeight;
using test::kWidth;
using test::LogCapture;

// Pixels of the device's render target, copied out as Direct3D 8 allows.
class BackBufferPixels
{
public:
    // Reads through a copy: the target is copied into an image surface with CopyRects, which is
    // then locked read-only. Each step runs only if the one before succeeded. Any failure fails
    // the test and leaves m_ok false, so at() then answers colour 0.
    explicit BackBufferPixels(IDirect3DDevice8* device)
    {
        IDirect3DSurface8* target = nullptr;
        D3DSURFACE_DESC description;
        if (SUCCEEDED(device->GetRenderTarget(&target)) && SUCCEEDED(target->GetDesc(&description)) &&
            SUCCEEDED(device->CreateImageSurface(description.Width, description.Height, description.Format, &m_copy)) &&
            SUCCEEDED(device->CopyRects(target, nullptr, 0, m_copy, nullptr)) &&
            SUCCEEDED(m_copy->LockRect(&m_locked, nullptr, D3DLOCK_READONLY)))
            m_ok = true;
        else
            ADD_FAILURE() << "the render target could not be read back";
        // The reference that GetRenderTarget handed out is released whether or not the copy
        // worked; the copy itself lives until the destructor.
        if (target)
            target->Release();
    }
    ~BackBufferPixels()
    {
        if (m_copy) {
            // Unlocks only when LockRect succeeded, which is the only case that sets m_ok; a copy
            // that was created but never locked is still released.
            if (m_ok)
                m_copy->UnlockRect();
            m_copy->Release();
        }
    }
    // A copy would release the same surface twice.
    BackBufferPixels(const BackBufferPixels&) = delete;
    BackBufferPixels& operator=(const BackBufferPixels&) = delete;

    color at(u32 x, u32 y) const { return m_ok ? test::lockedPixel(m_locked, x, y) : color(0); }

private:
    IDirect3DSurface8* m_copy = nullptr;
    D3DLOCKED_RECT m_locked{};
    bool m_ok = false;
};

class DisplayD3D8Driver : public test::DisplayD3DDriverOf<CD3D8Driver>
{
protected:
    void SetUp() override { start(DriverType::Direct3D8, makeD3D8Driver); }

    // Makes a fresh copy on every call, so each read sees the target as drawn so far in the frame.
    color pixel(u32 x, u32 y) { return BackBufferPixels(driver->getDevice()).at(x, y); }

    // A quad of material over area through the quad batcher.
    void drawQuad(const Material& material, const rectInt& area, color tint)
    {
        const f32 x0 = static_cast<f32>(area.x0);
        const f32 y0 = static_cast<f32>(area.y0);
        const f32 x1 = static_cast<f32>(area.x1);
        const f32 y1 = static_cast<f32>(area.y1);
        QuadBatcher* batcher = driver->getQuadBatcher();
        // The begin/end pair around the single quad sends it to the device before the caller reads
        // pixels back.
        batcher->begin();
        // The corners go clockwise from the top-left, with texture coordinates 0 to 1 in the same
        // order, at depth 0.
        batcher->addQuad(&material, {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0.0f, tint);
        batcher->end();
    }
};

TEST_F(DisplayD3D8Driver, StartsWindowedAsDirect3D81)
{
    expectWindowedStart("Direct3D 8.1");

    EXPECT_EQ(driver->getDriverType(), DriverType::Direct3D8);
    EXPECT_EQ(std::u16string(driver->getName()), u"Direct3D 8.1");
    // What the base driver answers: this driver keeps no vendor or format record.
    EXPECT_EQ(driver->getColorFormat(), ColorFormat::R5G6B5);
    EXPECT_EQ(std::string(driver->getAdapterText().c_str()), "Not available on this driver.");
    EXPECT_TRUE(driver->hasFeature(VideoFeature::RenderToTarget));
    EXPECT_FALSE(driver->hasFeature(VideoFeature::Hlsl));
    EXPECT_FALSE(driver->hasFeature(VideoFeature::AutomaticMipMap));
    EXPECT_EQ(driver->getRenderMode(), D3DRenderMode::ThreeD);
}

TEST_F(DisplayD3D8Driver, ClearsAndDrawsSprites)
{
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    EXPECT_EQ(pixel(0, 0), kClearColor);
    EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), kClearColor);

    // Modulate multiplies the texel by the vertex colour, so white leaves 0xFF20A040 as it is. Add
    // sums each channel: 0x40+0x20=0x60, 0x40+0x20=0x60 and 0x00+0x20=0x20.
    const struct
    {
        s32 type;
        color texel;
        color vertex;
        color expected;
    } rows[] = {
        {MaterialType::SpriteColorModulate, color(0xFF20A040u), color(0xFFFFFFFFu), color(0xFF20A040u)},
        {MaterialType::SpriteColorAdd, color(0xFF404000u), color(0xFF202020u), color(0xFF606020u)},
    };
    for (u32 i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        RefPtr<Texture> texture = plainTexture(rows[i].texel);
        ASSERT_NE(texture, nullptr);
        FakeTextureResource resource(texture.get());
        const Material material = layerMaterial(rows[i].type, &resource);
        driver->setMaterial(material);
        // The quads lie 12 pixels apart, at x 4..12 and 16..24. Each row checks its own centre
        // (x+4, 8) and a pixel at y 14, which is below the quad's 4..12 span.
        const s32 x = 4 + 12 * static_cast<s32>(i);
        drawQuad(material, rectInt(x, 4, x + 8, 12), rows[i].vertex);
        EXPECT_EQ(pixel(x + 4, 8), rows[i].expected);
        EXPECT_EQ(pixel(x + 4, 14), kClearColor);
    }
    EXPECT_TRUE(driver->endFrame());
}

// Direct3D 8 has no scissor test: four clip planes keep the drawing in the
// rectangle, for the material drawing and for images alike.
TEST_F(DisplayD3D8Driver, TheScissorAndImageClipsCutThroughClipPlanes)
{
    // The scissor needs one plane for each rectangle edge, so a device with fewer than four user
    // clip planes fails the test here.
    ASSERT_GE(driver->getCaps().MaxUserClipPlanes, 4u);
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    const Material material = flatMaterial(addVertexColorType());
    driver->setMaterial(material);
    driver->setScissorRect(rectInt(10, 10, 20, 20));
    driver->enableScissor(true);
    DWORD planes = 0;
    driver->getDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &planes);
    // A mask of 0xF means planes 0 to 3 are on, one bit for each edge.
    EXPECT_EQ(planes, 0xFu);
    // The quad covers the whole screen, so only the planes keep it within 10..19 on both axes.
    drawQuad(material, rectInt(0, 0, kWidth, kHeight), kDrawColor);
    driver->enableScissor(false);
    driver->getDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &planes);
    EXPECT_EQ(planes, 0u);

    RefPtr<Texture> texture = plainTexture(kDrawColor);
    ASSERT_NE(texture, nullptr);
    const rectInt clip(40, 10, 50, 20);
    // The image is stretched from x 30 to the right edge, but the clip cuts it to x 40..49 and y
    // 10..19. Its planes are on only for this draw, as the next check shows.
    driver->drawImage(texture.get(), rectInt(30, 0, kWidth, kHeight), rectInt(0, 0, 4, 4), &clip, nullptr, false);
    driver->getDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &planes);
    EXPECT_EQ(planes, 0u) << "the image's planes go with it";

    // The pixels are read once after both draws; the rows check pixels inside, on the edges and
    // just outside each rectangle.
    const BackBufferPixels pixels(driver->getDevice());
    const struct
    {
        u32 x, y;
        color expected;
    } rows[] = {
        {15, 15, kDrawColor},  {10, 10, kDrawColor},  {19, 19, kDrawColor},  {9, 15, kClearColor},
        {20, 15, kClearColor}, {15, 9, kClearColor},  {15, 20, kClearColor}, {45, 15, kDrawColor},
        {40, 10, kDrawColor},  {39, 15, kClearColor}, {50, 15, kClearColor}, {45, 21, kClearColor},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        EXPECT_EQ(pixels.at(row.x, row.y), row.expected);
    }
    EXPECT_TRUE(driver->endFrame());
}

TEST_F(DisplayD3D8Driver, RenderTargetsTakeTheBackBuffersFormat)
{
    // The request is for A1R5G5B5, but the texture comes back as A8R8G8B8.
    RefPtr<Texture> target =
        RefPtr<Texture>::adopt(driver->createRenderTarget({16, 16}, static_cast<u32>(ColorFormat::A1R5G5B5)));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_EQ(target->getColorFormat(), ColorFormat::A8R8G8B8);
    EXPECT_EQ(target->getSize(), size2du(16, 16));

    ASSERT_TRUE(driver->setRenderTarget(target.get(), true, true, kDrawColor));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(16, 16));
    for (const color expected : {kDrawColor, kClearColor}) {
        SCOPED_TRACE(expected.value);
        // Clears the target with the next colour, leaving the depth buffer alone, then locks the
        // texture to read that colour back at pixel (3, 3).
        ASSERT_TRUE(driver->setRenderTarget(target.get(), true, false, expected));
        const void* pixels = target->lock(true);
        ASSERT_NE(pixels, nullptr);
        // Rows lie pitch bytes apart, which may be more than 16 * 4. The alpha byte is forced to
        // 0xFF before the compare, so only the colour is checked.
        const u8* row = static_cast<const u8*>(pixels) + 3 * target->getPitch();
        EXPECT_EQ(reinterpret_cast<const u32*>(row)[3] | 0xFF000000u, expected.value);
        target->unlock();
    }
    // A null target sends drawing back to the back buffer, which has the window's size.
    EXPECT_TRUE(driver->setRenderTarget(static_cast<Texture*>(nullptr), false, false, kClearColor));
    EXPECT_EQ(driver->getRenderTargetSize(), size2du(kWidth, kHeight));

    // Larger than the screen: refused.
    RefPtr<Texture> large = RefPtr<Texture>::adopt(driver->createRenderTarget({128, 128}, 0));
    ASSERT_NE(large, nullptr);
    LogCapture log;
    EXPECT_FALSE(driver->setRenderTarget(large.get(), false, false, kClearColor));
    EXPECT_EQ(log.text(), "ERR: Error: Tried to set a render target texture which is bigger than the screen.\r\n");
}

TEST_F(DisplayD3D8Driver, TexturesFollowTheDirect3D8MipMapRules)
{
    {
        SCOPED_TRACE("R5G6B5 keeps level 0 only");
        // With R5G6B5, the texture still reports mipmaps, but its lower levels are not filled and
        // a warning is logged. Level 0 holds pure red as 0xF800, with the five red bits set.
        RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::R5G6B5, size2du(4, 4));
        image->fill(color(0xFFFF0000u));
        LogCapture log;
        RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(image.get()));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getColorFormat(), ColorFormat::R5G6B5);
        EXPECT_TRUE(texture->hasMipMaps());
        EXPECT_TRUE(log.contains("WRN: Unsupported mipmap format, cannot copy.\r\n")) << log.text();
        const void* pixels = texture->lock(true);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(*static_cast<const u16*>(pixels), 0xF800);
        texture->unlock();
    }
    {
        SCOPED_TRACE("three opaque A1R5G5B5 pixels give a transparent one");
        // Level 1 of a 2 x 2 image is a single pixel. From three opaque white pixels and one
        // transparent one, the expected value is 0x7FFF: the alpha bit is clear and all the colour
        // bits are set.
        RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A1R5G5B5, size2du(2, 2));
        image->fill(color(0xFFFFFFFFu));
        image->setPixel(1, 1, color(0x00FFFFFFu));
        RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(image.get()));
        ASSERT_NE(texture, nullptr);
        // Reaches the Direct3D texture through CD3D8Texture so the test can lock level 1 directly.
        IDirect3DTexture8* device = static_cast<CD3D8Texture*>(texture.get())->getDeviceTexture();
        ASSERT_EQ(device->GetLevelCount(), 2u);
        D3DLOCKED_RECT locked;
        ASSERT_TRUE(SUCCEEDED(device->LockRect(1, &locked, nullptr, D3DLOCK_READONLY)));
        EXPECT_EQ(*static_cast<const u16*>(locked.pBits), 0x7FFF);
        device->UnlockRect(1);
    }
}

// Sets the pixel program's colour by register.
class MagentaConstant : public ShaderConstantCallback
{
public:
    void onSetConstants(RenderServices* services, s32) override
    {
        // The value goes into pixel constant register c0, which the test program copies to its
        // output.
        static const f32 magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
        services->setPixelShaderConstant(magenta, 0, 1);
    }
};

class NoLibrary : public d3d::LibraryFunctionLookup
{
public:
    // Finds no function at all, so the D3DX assembler is unavailable wherever this lookup is used.
    void* find(const char*, const char*) override { return nullptr; }
};

TEST_F(DisplayD3D8Driver, AnAssemblyPixelProgramDrawsItsColourAndHighLevelOnesAreRefused)
{
    // A ps.1.1 program that outputs constant c0 unchanged.
    const char* const program = "ps.1.1\nmov r0, c0\n";
    MagentaConstant* callback = new MagentaConstant();
    const u32 typesBefore = driver->materialRendererCount();
    // The new material type number is expected to equal the renderer count before the call.
    const s32 type = driver->getShaderProgramFactory()->addAssemblyMaterial(nullptr, program, callback, -1, 0);
    // The test releases its own reference right after registering, so the draw below depends on
    // the material still holding the callback.
    callback->release();
    ASSERT_EQ(type, static_cast<s32>(typesBefore));

    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    const Material material = flatMaterial(type);
    driver->setMaterial(material);
    drawQuad(material, rectInt(0, 0, 16, 16), kDrawColor);
    // Magenta shows that the program ran and that the callback set c0 before drawing.
    EXPECT_EQ(pixel(8, 8), color(0xFFFF00FFu));
    {
        LogCapture log;
        const f32 value[4] = {};
        // Named constants are refused here; the driver logs an info line saying HLSL is not
        // supported in D3D8.
        EXPECT_FALSE(driver->setPixelShaderConstant("tint", value, 4));
        EXPECT_EQ(log.text(), "INF: Cannot set constant, no HLSL supported in D3D8\r\n");
    }
    // Another type takes the program away again.
    const Material plain = flatMaterial(addVertexColorType());
    driver->setMaterial(plain);
    drawQuad(plain, rectInt(0, 0, 16, 16), kDrawColor);
    EXPECT_EQ(pixel(8, 8), kDrawColor);
    EXPECT_TRUE(driver->endFrame());

    LogCapture log;
    // A high-level program is refused with -1 and a log line, whatever its source.
    EXPECT_EQ(driver->addProgramMaterial(nullptr, nullptr, VertexShaderTarget::Vs11,
                                         "float4 main() : COLOR { return 1; }", "main", PixelShaderTarget::Ps20,
                                         nullptr, -1, 0),
              -1);
    EXPECT_EQ(log.text(), "INF: High level shader materials not available (yet) in this driver, sorry\r\n");

    NoLibrary lookup;
    d3d::D3DXFunctions functions(lookup);
    // The driver now assembles through the given functions. With none found, both calls return -1,
    // but the error is logged only once.
    driver->useD3DXFunctions(&functions);
    log.clear();
    EXPECT_EQ(driver->addAssemblyMaterial(nullptr, program, nullptr, -1, 0), -1);
    EXPECT_EQ(driver->addAssemblyMaterial(nullptr, program, nullptr, -1, 0), -1);
    EXPECT_EQ(log.text(),
              "ERR: Could not load shader function D3DXAssembleShader from dll, shaders disabled: d3dx9_30.dll\r\n");
}

} // namespace
} // namespace qe
