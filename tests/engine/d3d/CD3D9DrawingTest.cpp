/*
 * Tests of the Direct3D 9 driver's drawing on the fixture's display. Most tests begin a frame
 * cleared to kClearColor, draw through the quad batcher, drawImage, drawPrimitives or the
 * rectangle, line and pixel calls, then read single back-buffer pixels with readPixel before
 * endFrame. The state tests instead set a material, call prepare2DMaterialMode or prepare3DMode
 * and read the render and texture-stage states back from the device, or count the device calls
 * made after countCalls. The sprite test checks the read-back pixel against spriteReference within
 * kTolerance rather than exactly.
 */
#include "engine/d3d/CD3D9Driver.h"

#include "engine/video/driver/Material.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/Texture.h"
#include "tests/engine/d3d/D3D9DriverFixture.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qe {
namespace {

using test::channelDistance;
using test::CountingD3D9Device;
using test::DisplayD3D9Driver;
using test::FakeTextureResource;
using test::kClearColor;
using test::kDrawColor;
using test::LogCapture;
using test::readPixel;

// Per-channel slack between spriteReference's integer arithmetic and the pixel the device actually
// blends, used only by the sprite blending test.
constexpr u32 kTolerance = 3;

// What a sprite's pixel becomes over dst: the texel times the vertex colour
// (or plus it, for the adding type), alpha times alpha, blended by that
// alpha onto dst or added to it.
color spriteReference(color texel, color vertex, bool addColors, bool additive, color dst)
{
    // Integer division truncates: texel alpha 0x80 (128) times vertex alpha 255 gives 128 * 255 /
    // 255 = 128, and a vertex alpha of 0x80 over an opaque texel gives 128 as well.
    const u32 alpha = texel.getAlpha() * vertex.getAlpha() / 255;
    // The result's alpha is fixed at 0xFF; the loop fills only the channels at shifts 0, 8 and 16.
    u32 out = 0xFF000000u;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const u32 t = (texel.value >> shift) & 0xFF;
        const u32 v = (vertex.value >> shift) & 0xFF;
        const u32 d = (dst.value >> shift) & 0xFF;
        // Adding clamps at 255, so 0x20 + 0x40 gives 0x60 but 0xFF + 0x40 stays 0xFF; modulating
        // divides by 255, so a grey 0x80 vertex turns a white texel channel into 255 * 128 / 255 =
        // 128.
        const u32 source = addColors ? std::min<u32>(t + v, 255) : t * v / 255;
        // For the half-transparent red texel a red channel gives (255 * 128 + d * 127) / 255; the
        // additive form instead adds 255 * 128 / 255 = 128 to d and clamps at 255.
        const u32 blended =
            additive ? std::min<u32>(d + source * alpha / 255, 255) : (source * alpha + d * (255 - alpha)) / 255;
        out |= blended << shift;
    }
    return color(out);
}

class D3D9Drawing : public DisplayD3D9Driver
{
};

TEST_F(D3D9Drawing, SpritesThroughTheQuadBatcherBlendAsTheSpriteMaterialsSay)
{
    // One sprite per row: its material type, whether additive blending is on, the colour of its
    // one-texel-colour texture and the quad's vertex colour.
    const struct
    {
        const char* name;
        s32 type;
        bool additive;
        color texel;
        color vertex;
    } rows[] = {
        {"modulate, half-transparent texel", MaterialType::SpriteColorModulate, false, color(0x80FF8040u),
         color(0xFFFFFFFFu)},
        {"modulate, grey vertex colour", MaterialType::SpriteColorModulate, false, color(0xFFFFFFFFu),
         color(0xFF808080u)},
        {"modulate, additive", MaterialType::SpriteColorModulate, true, color(0x80FF0000u), color(0xFFFFFFFFu)},
        {"add, opaque", MaterialType::SpriteColorAdd, false, color(0xFF202020u), color(0xFF404000u)},
        {"add, half-transparent vertex", MaterialType::SpriteColorAdd, false, color(0xFFFF0000u), color(0x80000000u)},
    };
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    QuadBatcher* batcher = driver->getQuadBatcher();
    std::vector<RefPtr<Texture>> textures;
    // Sized up front because materials keep &resources[i]; pushing into this vector would move its
    // elements and leave those pointers dangling.
    std::vector<FakeTextureResource> resources(std::size(rows));
    std::vector<Material> materials;
    batcher->begin();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        textures.push_back(plainTexture(rows[i].texel));
        ASSERT_NE(textures.back(), nullptr);
        resources[i].texture = textures.back().get();
        materials.push_back(layerMaterial(rows[i].type, &resources[i]));
        materials.back().additiveBlending = rows[i].additive;
    }
    // The addresses of the materials are taken only here, after every push_back, since a growing
    // vector would have moved them.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Sprites are 8 pixels square at 12-pixel steps: row 0 covers x 2 to 10, row 4 covers x 50
        // to 58, all on y 10 to 18.
        const f32 x = 2.0f + 12.0f * static_cast<f32>(i);
        batcher->addQuad(&materials[i], {x, 10}, {x + 8, 10}, {x + 8, 18}, {x, 18}, {0, 0}, {1, 0}, {1, 1}, {0, 1},
                         0.0f, rows[i].vertex);
    }
    batcher->end();

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        // x + 4 samples each sprite's middle (x 6 for row 0) at y 14, while y 20 lies below the
        // quads' bottom edge at 18 and must still hold the clear colour.
        const u32 x = 2 + 12 * static_cast<u32>(i);
        const color expected = spriteReference(
            rows[i].texel, rows[i].vertex, rows[i].type == MaterialType::SpriteColorAdd, rows[i].additive, kClearColor);
        const color inside = readPixel(driver->getDevice(), x + 4, 14);
        EXPECT_LE(channelDistance(inside, expected), kTolerance)
            << std::hex << inside.value << " expected " << expected.value;
        EXPECT_EQ(readPixel(driver->getDevice(), x + 4, 20), kClearColor);
    }
    EXPECT_TRUE(driver->endFrame());
}

// Images and batched quads share the 2-D mode but not its projection: each
// lands where it is put, whichever came first.
TEST_F(D3D9Drawing, ImagesAndBatchedQuadsTakeTurnsInOneFrame)
{
    const Material material = flatMaterial(addVertexColorType());
    RefPtr<Texture> texture = plainTexture(kDrawColor);
    ASSERT_NE(texture, nullptr);
    // Each call opens and ends its own batch, so the drawImage between the two calls runs while no
    // batch is open.
    const auto quad = [&](f32 x) {
        QuadBatcher* batcher = driver->getQuadBatcher();
        batcher->begin();
        batcher->addQuad(&material, {x, 0}, {x + 8, 0}, {x + 8, 8}, {x, 8}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0.0f,
                         kDrawColor);
        batcher->end();
    };
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    driver->setMaterial(material);
    quad(0);
    // The 4x4 source part is drawn into the rectangle from 20,20 to 30,30, between the quads at x
    // 0 and x 40.
    driver->drawImage(texture.get(), rectInt(20, 20, 30, 30), rectInt(0, 0, 4, 4), nullptr, nullptr, false);
    quad(40);
    const struct
    {
        u32 x, y;
        color expected;
    } rows[] = {{4, 4, kDrawColor},   {25, 25, kDrawColor},  {44, 4, kDrawColor},
                {12, 4, kClearColor}, {25, 35, kClearColor}, {52, 4, kClearColor}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        EXPECT_EQ(readPixel(driver->getDevice(), row.x, row.y), row.expected);
    }
    EXPECT_TRUE(driver->endFrame());
}

TEST_F(D3D9Drawing, ALineLoopIsClosedBetweenItsLastAndFirstCorner)
{
    // The corners of a square through pixel centres, drawn from vertex 1 on
    // through an index list and in vertex order: either way all four sides
    // appear.
    const Vertex corners[4] = {{10.5f, 10.5f, 0, kDrawColor, 0, 0},
                               {30.5f, 10.5f, 0, kDrawColor, 0, 0},
                               {30.5f, 30.5f, 0, kDrawColor, 0, 0},
                               {10.5f, 30.5f, 0, kDrawColor, 0, 0}};
    // In vertex order the closing side runs from corner 3 to corner 0, the left side; with this
    // list it runs from corner 0 to corner 1, the top side, so each run tests a different closing
    // side.
    const u16 rotated[4] = {1, 2, 3, 0};
    const u16* indexLists[] = {nullptr, rotated};
    const Material material = layerMaterial(MaterialType::TransparentVertexAlpha, nullptr);
    for (const u16* indices : indexLists) {
        SCOPED_TRACE(indices ? "rotated index list" : "vertex order");
        ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
        driver->setMaterial(material);
        ASSERT_TRUE(driver->prepare2DMaterialMode());
        driver->drawPrimitives(corners, 4, indices, 4, VertexType::Standard, IndexType::U16, PrimitiveType::LineLoop);
        const struct
        {
            u32 x, y;
            color expected;
        } pixels[] = {
            {20, 10, kDrawColor}, {30, 20, kDrawColor},  {20, 30, kDrawColor},
            {10, 20, kDrawColor}, {20, 20, kClearColor},
        };
        for (const auto& pixel : pixels) {
            SCOPED_TRACE(testing::Message() << pixel.x << ", " << pixel.y);
            EXPECT_EQ(readPixel(driver->getDevice(), pixel.x, pixel.y), pixel.expected);
        }
        EXPECT_TRUE(driver->endFrame());
    }
}

TEST_F(D3D9Drawing, AnImagePartIsClippedToItsClipRectangleAndTheTarget)
{
    // Left half red, right half blue.
    RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(8, 8));
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x)
            image->setPixel(x, y, color(x < 4 ? 0xFFFF0000u : 0xFF0000FFu));
    RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(image.get()));
    ASSERT_NE(texture, nullptr);
    constexpr color red{0xFFFF0000u};
    constexpr color blue{0xFF0000FFu};
    // Placed at x 20, the image's red half covers 20 to 23 and its blue half 24 to 27, so a clip
    // starting at 24 removes exactly the red half; the second clip, x 0 to 10, lies wholly left of
    // the image and lets nothing through.
    const rectInt cutsTheRedHalf(24, 0, 64, 48);
    const rectInt leftOfTheImage(0, 0, 10, 48);
    const struct
    {
        const char* name;
        vector2di position;
        const rectInt* clip;
        color at[4]; // pixels 20, 23, 24 and 27 of row 22; 0 to 3 of row 22 for the last row
    } rows[] = {
        {"whole", {20, 20}, nullptr, {red, red, blue, blue}},
        {"red half clipped", {20, 20}, &cutsTheRedHalf, {kClearColor, kClearColor, blue, blue}},
        {"clip left of the image", {20, 20}, &leftOfTheImage, {kClearColor, kClearColor, kClearColor, kClearColor}},
        {"off the target's left edge", {-4, 20}, nullptr, {blue, blue, kClearColor, kClearColor}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
        driver->drawImage(texture.get(), row.position, rectInt(0, 0, 8, 8), row.clip, color(0xFFFFFFFFu), false);
        // At x -4 the red half falls off the target and the blue half covers 0 to 3, so the first
        // two samples move to 0 and 3, and 24 and 27 lie past the image's right edge.
        const u32 xs[4] = {row.position.x < 0 ? 0u : 20u, row.position.x < 0 ? 3u : 23u, 24, 27};
        for (u32 i = 0; i < 4; ++i) {
            SCOPED_TRACE(xs[i]);
            EXPECT_EQ(readPixel(driver->getDevice(), xs[i], 22), row.at[i]);
        }
        EXPECT_TRUE(driver->endFrame());
    }
}

TEST_F(D3D9Drawing, RectanglesLinesAndPixelsUseTheCurrentMaterial)
{
    const Material material = layerMaterial(MaterialType::TransparentVertexAlpha, nullptr);
    driver->setMaterial(material);
    ASSERT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
    // The clip cuts the first rectangle, x 4 to 12, down to 4 to 8, so x 5 is drawn and x 9 is
    // not; the second rectangle's x1 of 20 lies below its x0 of 30.
    const rectInt clip(0, 0, 8, 48);
    driver->drawRectangle(rectInt(4, 4, 12, 12), kDrawColor, kDrawColor, kDrawColor, kDrawColor, &clip);
    driver->drawRectangle(rectInt(30, 4, 20, 12), kDrawColor, kDrawColor, kDrawColor, kDrawColor, nullptr);
    driver->drawLine({40, 30.5f}, {60, 30.5f}, kDrawColor); // through the centres of row 30
    driver->drawPixel(50, 40, kDrawColor);
    // The line covers x 40 through 59 of row 30 but leaves its end pixel 60 clear, and the single
    // pixel fills only its own cell, not its neighbours above or to the left.
    const struct
    {
        u32 x, y;
        color expected;
    } pixels[] = {
        {5, 8, kDrawColor},   {9, 8, kClearColor}, // clipped at x 8
        {25, 8, kClearColor},                      // inverted: nothing
        {40, 30, kDrawColor}, {59, 30, kDrawColor},  {60, 30, kClearColor}, {50, 29, kClearColor},
        {50, 40, kDrawColor}, {49, 40, kClearColor}, {50, 39, kClearColor},
    };
    for (const auto& pixel : pixels) {
        SCOPED_TRACE(testing::Message() << pixel.x << ", " << pixel.y);
        EXPECT_EQ(readPixel(driver->getDevice(), pixel.x, pixel.y), pixel.expected);
    }
    EXPECT_TRUE(driver->endFrame());
}

TEST_F(D3D9Drawing, TheViewportIsKeptOnTheScreen)
{
    // The left edge -10 is raised to 0 and the bottom 100 cut to kHeight, so the device viewport
    // is 40 wide and kHeight - 8 high, starting at y 8.
    driver->setViewport(rectInt(-10, 8, 40, 100));
    EXPECT_EQ(driver->getViewport().x0, 0);
    EXPECT_EQ(driver->getViewport().y1, test::kHeight);
    D3DVIEWPORT9 viewport;
    ASSERT_TRUE(SUCCEEDED(driver->getDevice()->GetViewport(&viewport)));
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 8u);
    EXPECT_EQ(viewport.Width, 40u);
    EXPECT_EQ(viewport.Height, static_cast<DWORD>(test::kHeight - 8));

    LogCapture log;
    // A rectangle the driver refuses is logged as a warning and leaves the device viewport as it
    // was, still 40 wide.
    driver->setViewport(rectInt(70, 0, 90, 10));
    EXPECT_EQ(log.text(), "WRN: Failed setting the viewport.\r\n");
    ASSERT_TRUE(SUCCEEDED(driver->getDevice()->GetViewport(&viewport)));
    EXPECT_EQ(viewport.Width, 40u);
}

TEST_F(D3D9Drawing, TheFixedFunctionRenderersAreRegisteredUnderTheirTypes)
{
    const struct
    {
        s32 type;
        const char* name;
        bool renderer;
        bool transparent;
    } rows[] = {
        {MaterialType::Solid, "solid", true, false},
        {MaterialType::Lightmap, "null", false, false},
        {MaterialType::TransparentAddColor, "trans_add", true, true},
        {MaterialType::TransparentAlphaChannelRef, "trans_alphach_ref", true, false},
        {MaterialType::TransparentVertexAlpha, "trans_vertex_alpha", true, true},
        {MaterialType::SpriteColorModulate, "sprite_color_modulate", true, true},
        {MaterialType::SpriteColorAdd, "sprite_color_add", true, true},
        {MaterialType::Sprite2TAlphaModulateColorModulate, "sprite_2t_alpha_modulate_color_modulate", true, true},
        {MaterialType::Sprite2TAlphaModulateColorAdd, nullptr, false, false}, // past the table's end
    };
    // Each row's type is used as an index into the registered renderers; the lightmap slot reports
    // the name "null" with no renderer, and isTransparent is asked only where a renderer exists.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(driver->materialRendererName(static_cast<u32>(row.type)), row.name);
        MaterialRenderer* renderer = driver->materialRendererAt(static_cast<u32>(row.type));
        ASSERT_EQ(renderer != nullptr, row.renderer);
        if (renderer) {
            EXPECT_EQ(renderer->isTransparent(), row.transparent);
        }
    }
}

TEST_F(D3D9Drawing, SpritesResendBlendingOnlyWhenTheAdditiveFlagChanges)
{
    // The first sprite material is set and prepared before counting starts, so only the later
    // changes show up in the counts.
    const Material plain = layerMaterial(MaterialType::SpriteColorModulate, nullptr);
    driver->setMaterial(plain);
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    CountingD3D9Device* device = countCalls();

    // Changing only the diffuse colour must send neither texture-stage states nor a destination
    // blend factor.
    Material tinted = plain;
    tinted.diffuseColor = color(0xFF808080u);
    driver->setMaterial(tinted);
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    EXPECT_EQ(device->textureStageStates, 0u);
    EXPECT_EQ(device->renderStateCount(D3DRS_DESTBLEND), 0u);

    Material additive = tinted;
    additive.additiveBlending = true;
    // Counts are cleared so the single destination-blend call below belongs to the additive switch
    // alone.
    device->clearCounts();
    driver->setMaterial(additive);
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    ASSERT_EQ(device->renderStateCount(D3DRS_DESTBLEND), 1u);
    DWORD destination = 0;
    driver->getDevice()->GetRenderState(D3DRS_DESTBLEND, &destination);
    EXPECT_EQ(destination, static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_GT(device->textureStageStates, 0u);
}

TEST_F(D3D9Drawing, TheAlphaChannelMaterialTestsAgainstItsParameter)
{
    const struct
    {
        f32 parameter;
        DWORD reference;
    } rows[] = {{0.5f, 127}, {0.0f, 127}, {1.0f, 255}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parameter);
        Material material = layerMaterial(MaterialType::TransparentAlphaChannel, nullptr);
        material.typeParam = row.parameter;
        driver->setMaterial(material);
        ASSERT_TRUE(driver->prepare2DMaterialMode());
        DWORD reference = 0;
        DWORD test = FALSE;
        driver->getDevice()->GetRenderState(D3DRS_ALPHAREF, &reference);
        driver->getDevice()->GetRenderState(D3DRS_ALPHATESTENABLE, &test);
        EXPECT_EQ(reference, row.reference);
        EXPECT_EQ(test, static_cast<DWORD>(TRUE));
    }
}

TEST_F(D3D9Drawing, TransparentTypesWriteNoDepthAndTheDriverRemembersIt)
{
    const s32 types[] = {MaterialType::TransparentAddColor, MaterialType::TransparentAlphaChannel,
                         MaterialType::TransparentAlphaChannelRef, MaterialType::TransparentVertexAlpha};
    for (s32 type : types) {
        SCOPED_TRACE(type);
        // The solid material first turns depth writing back on, so each transparent type is seen
        // turning it off from a state of TRUE.
        const Material solid = layerMaterial(MaterialType::Solid, nullptr);
        driver->setMaterial(solid);
        ASSERT_TRUE(driver->prepare3DMode());
        DWORD depthWrite = FALSE;
        driver->getDevice()->GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
        EXPECT_EQ(depthWrite, static_cast<DWORD>(TRUE));

        Material transparent = layerMaterial(type, nullptr);
        // Depth writing is requested on purpose: the transparent types must still switch it off.
        transparent.zWriteEnable = true;
        driver->setMaterial(transparent);
        ASSERT_TRUE(driver->prepare3DMode());
        driver->getDevice()->GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
        EXPECT_EQ(depthWrite, static_cast<DWORD>(FALSE));
    }
}

TEST_F(D3D9Drawing, TheOneTextureBlendMaterialReadsItsFactorsFromTheParameter)
{
    const struct
    {
        const char* name;
        BlendFactor source;
        BlendFactor destination;
        DWORD blending;
        DWORD alphaOperation;
    } rows[] = {
        {"source colour over zero", BlendFactor::SourceColor, BlendFactor::Zero, FALSE, D3DTOP_DISABLE},
        {"by texture alpha", BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha, TRUE, D3DTOP_SELECTARG1},
        {"adding", BlendFactor::One, BlendFactor::One, TRUE, D3DTOP_DISABLE},
    };
    // With the last packBlendSetup argument 2, every row expects the colour operation MODULATE2X;
    // blending is off only for source colour over zero, and the alpha operation selects its first
    // argument only when the factors use the source alpha.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Material material = layerMaterial(MaterialType::OneTextureBlend, nullptr);
        material.typeParam = packBlendSetup(row.source, row.destination, 2);
        driver->setMaterial(material);
        ASSERT_TRUE(driver->prepare2DMaterialMode());
        DWORD blending = 0;
        DWORD alphaOperation = 0;
        DWORD colorOperation = 0;
        driver->getDevice()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
        driver->getDevice()->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOperation);
        driver->getDevice()->GetTextureStageState(0, D3DTSS_COLOROP, &colorOperation);
        EXPECT_EQ(blending, row.blending);
        EXPECT_EQ(alphaOperation, row.alphaOperation);
        EXPECT_EQ(colorOperation, static_cast<DWORD>(D3DTOP_MODULATE2X));
    }
}

} // namespace
} // namespace qe
