/*
 * Builds the sprite texture's pixels and draws the comparison picture through the driver.
 * drawTestScene sets an unlit material for a shaded rectangle, then sends sprite quads through the
 * driver's quad batcher between begin and end. drawTestShapes adds primitives in 2-D mode.
 * renderTestScene runs both, in that order, inside one frame into a render target, then copies the
 * result into an Image row by row.
 */
#include "tests/support/SpriteTestScene.h"

#include "engine/video/driver/Material.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/driver/Vertex.h"
#include "engine/video/driver/VideoDriver.h"
#include "tests/support/FakeTexture.h"

#include <cstring>

namespace qe::test {

namespace {

// spriteTexel compares squared offsets from the centre against this value, so a texel is kept when
// its centre lies within the square root of 56 texels of the picture's centre.
constexpr s32 kDiscRadiusSquared = 56; // about 7.5 texels

Material spriteMaterial(s32 type, ITextureResource* texture, bool additive, bool filtered)
{
    Material material;
    material.type = type;
    material.lighting = false;
    material.zBuffer = DepthTest::Off;
    material.additiveBlending = additive;
    material.layerCount = 1;
    material.layers[0].texture = texture;
    material.layers[0].bilinearFilter = filtered;
    return material;
}

void addSprite(QuadBatcher* batcher, const Material& material, f32 x, f32 y, f32 side, color tint)
{
    batcher->addQuad(&material, vector2d(x, y), vector2d(x + side, y), vector2d(x + side, y + side),
                     vector2d(x, y + side), vector2d(0, 0), vector2d(1, 0), vector2d(1, 1), vector2d(0, 1), 0.0f, tint);
}

} // namespace

color spriteTexel(u32 x, u32 y)
{
    // Doubling keeps the offset whole: dx is twice the distance from the texel centre x + 0.5 to
    // the centre 8, so x = 0 gives -15 and x = 15 gives 15.
    const s32 dx = static_cast<s32>(2 * x + 1) - static_cast<s32>(kSpriteSide);
    const s32 dy = static_cast<s32>(2 * y + 1) - static_cast<s32>(kSpriteSide);
    // Both sides are four times the squared distance: texel (0, 7) gives 225 + 1 = 226, which is
    // above 224, so it is transparent, while (1, 7) gives 170 and is kept.
    if (dx * dx + dy * dy > 4 * kDiscRadiusSquared)
        return color(0u);
    // For x and y up to 15, every channel stays within 0 to 255; for example, 64 + 15 * 12 = 244.
    return color(255, 255 - x * 12, 64 + y * 12, 96 + (x + y) * 4);
}

RefPtr<Image> makeSpritePicture()
{
    RefPtr<Image> picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(kSpriteSide, kSpriteSide));
    for (u32 y = 0; y < kSpriteSide; ++y)
        for (u32 x = 0; x < kSpriteSide; ++x)
            picture->setPixel(x, y, spriteTexel(x, y));
    return picture;
}

void drawTestScene(VideoDriver* driver, Texture* texture)
{
    Material unlit;
    unlit.lighting = false;
    unlit.zBuffer = DepthTest::Off;
    driver->setMaterial(unlit);
    driver->drawRectangle(rectInt(8, 72, 152, 112), color(0xFF402060u), color(0xFF206040u), color(0xFF604020u),
                          color(0xFF206080u), nullptr);

    // The materials hold this local resource's address, and addSprite passes the addresses of
    // local materials, so the batch is ended in this function before they go out of scope.
    FakeTextureResource resource(texture);
    const Material modulate = spriteMaterial(MaterialType::SpriteColorModulate, &resource, false, false);
    const Material add = spriteMaterial(MaterialType::SpriteColorAdd, &resource, true, false);
    const Material smooth = spriteMaterial(MaterialType::SpriteColorModulate, &resource, false, true);

    QuadBatcher* batcher = driver->getQuadBatcher();
    batcher->begin();
    // A row at the picture's own size, in different tints.
    const color tints[] = {color(0xFFFFFFFFu), color(0xFFFF8080u), color(0xFF80FF80u), color(0xFF8080FFu),
                           color(0x80FFFFFFu), color(0xFFFFFF00u), color(0xFF00FFFFu), color(0x40FFFFFFu)};
    // The first row's sprites start 18 apart with side 16; the eighth starts at 8 + 7 * 18 = 134
    // and ends at 150, inside the 160-wide picture.
    for (u32 i = 0; i < 8; ++i)
        addSprite(batcher, modulate, 8.0f + 18.0f * static_cast<f32>(i), 8.0f, 16.0f, tints[i]);
    // Doubled sprites overlapping one another.
    for (u32 i = 0; i < 5; ++i)
        addSprite(batcher, modulate, 8.0f + 24.0f * static_cast<f32>(i), 30.0f, 32.0f,
                  color(0xC0FFFFFFu - 0x00203000u * i));
    // Added light over the rectangle.
    for (u32 i = 0; i < 4; ++i)
        addSprite(batcher, add, 16.0f + 36.0f * static_cast<f32>(i), 76.0f, 32.0f, color(0xFF302010u));
    // One smoothly scaled sprite.
    addSprite(batcher, smooth, 128.0f, 30.0f, 24.0f, color(0xFFFFFFFFu));
    batcher->end();
}

void drawTestShapes(VideoDriver* driver)
{
    Material flat;
    flat.lighting = false;
    flat.zBuffer = DepthTest::Off;
    flat.backfaceCulling = false;
    driver->setMaterial(flat);
    // When the driver cannot enter 2-D mode, none of the shapes is drawn.
    if (!driver->prepare2DMaterialMode())
        return;

    // A frame around the picture: the loop closes from its last corner back
    // to the first. Ends lie a quarter pixel off the pixel centres, where
    // drivers may round either way.
    const color frame(0xFFE0E0E0u);
    const Vertex corners[4] = {{2.25f, 2.25f, 0, frame, 0, 0},
                               {157.75f, 2.25f, 0, frame, 0, 0},
                               {157.75f, 117.75f, 0, frame, 0, 0},
                               {2.25f, 117.75f, 0, frame, 0, 0}};
    // Four vertices with no indices make four segments; the last one returns from the fourth
    // corner to the first.
    driver->drawPrimitives(corners, 4, nullptr, 4, VertexType::Standard, IndexType::U16, PrimitiveType::LineLoop);

    // A hexagon shaded from a white centre, over the sprites' right end.
    const Vertex fan[8] = {{140, 90, 0, color(0xFFFFFFFFu), 0, 0},  {152, 90, 0, color(0xFFFF0000u), 0, 0},
                           {146, 80, 0, color(0xFFFFFF00u), 0, 0},  {134, 80, 0, color(0xFF00FF00u), 0, 0},
                           {128, 90, 0, color(0xFF00FFFFu), 0, 0},  {134, 100, 0, color(0xFF0000FFu), 0, 0},
                           {146, 100, 0, color(0xFFFF00FFu), 0, 0}, {152, 90, 0, color(0xFFFF0000u), 0, 0}};
    // Six triangles share the first vertex as their centre, and the last rim vertex repeats the
    // first, so the fan closes the hexagon.
    driver->drawPrimitives(fan, 8, nullptr, 6, VertexType::Standard, IndexType::U16, PrimitiveType::TriangleFan);

    driver->drawLine(vector2d(6.25f, 66.5f), vector2d(120.25f, 66.5f), color(0xFFFFC000u));
    driver->drawLine(vector2d(6.25f, 68.5f), vector2d(120.25f, 68.5f), color(0xFF00C0FFu));
    for (u32 i = 0; i < 6; ++i)
        driver->drawPixel(6 + 4 * i, 4, color(0xFFFFFFFFu - 0x00300000u * i));
}

RefPtr<Image> renderTestScene(VideoDriver* driver, Texture* texture)
{
    const size2du size(kSceneWidth, kSceneHeight);
    const RefPtr<Texture> target =
        RefPtr<Texture>::adopt(driver->createRenderTarget(size, static_cast<u32>(ColorFormat::A8R8G8B8)));
    if (!target || !driver->beginFrame(false, false, kSceneBackground, nullptr, nullptr))
        return nullptr;
    // Setting the target clears it to the background; if this fails, the frame is still ended but
    // nothing is read back.
    bool drawn = driver->setRenderTarget(target.get(), true, true, kSceneBackground);
    if (drawn) {
        drawTestScene(driver, texture);
        drawTestShapes(driver);
        // The default target is put back before the frame ends; if this switch fails, the result
        // is null.
        drawn = driver->setRenderTarget(static_cast<Texture*>(nullptr), false, false, kSceneBackground);
    }
    driver->endFrame();
    // The target is locked only when both switches succeeded; a null lock returns without
    // unlocking.
    const u8* pixels = drawn ? static_cast<const u8*>(target->lock(true)) : nullptr;
    if (!pixels)
        return nullptr;
    RefPtr<Image> picture = makeRef<Image>(ContentKey(), target->getColorFormat(), size);
    // Each row is copied at its own offset in both images, because the target's pitch can differ
    // from the picture's row size.
    const std::size_t rowBytes = static_cast<std::size_t>(picture->getPitch());
    for (u32 y = 0; y < size.height; ++y)
        std::memcpy(picture->getData() + y * rowBytes, pixels + static_cast<std::size_t>(y) * target->getPitch(),
                    rowBytes);
    target->unlock();
    return picture;
}

} // namespace qe::test
