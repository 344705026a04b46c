/*
 * Builds the sprite picture texel by texel and draws one fixed scene into the current frame. The
 * scene is a rectangle with one colour per corner, drawn through the driver, and then eighteen
 * sprites of one texture drawn through the quad batcher. Every sprite uses the same
 * FakeTextureResource and one of three materials, which differ in type, additive blending and
 * bilinear filtering. The resource and the materials stay in scope until the batcher's end() call,
 * which comes after every addQuad.
 */
#include "tests/engine/video/opengl/OpenGLTestScene.h"

#include "engine/video/driver/Material.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/VideoDriver.h"
#include "tests/support/FakeTexture.h"

namespace qe::test {

namespace {

// Compared against four times its value because spriteTexel measures distances in half texels.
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

// Maps the whole texture, corner for corner, onto the axis-aligned square of the given side whose
// top-left corner is (x, y).
void addSprite(QuadBatcher* batcher, const Material& material, f32 x, f32 y, f32 side, color tint)
{
    batcher->addQuad(&material, vector2d(x, y), vector2d(x + side, y), vector2d(x + side, y + side),
                     vector2d(x, y + side), vector2d(0, 0), vector2d(1, 0), vector2d(1, 1), vector2d(0, 1), 0.0f, tint);
}

} // namespace

color spriteTexel(u32 x, u32 y)
{
    // Doubling puts the origin at the picture's centre and samples at texel centres. With a side
    // of 16, texel 8 gives 2*8+1-16 = 1 and texel 0 gives -15.
    const s32 dx = static_cast<s32>(2 * x + 1) - static_cast<s32>(kSpriteSide);
    const s32 dy = static_cast<s32>(2 * y + 1) - static_cast<s32>(kSpriteSide);
    // Texel (8, 8) gives 1+1 = 2, which is inside. Texel (0, 0) gives 225+225 = 450 > 224, so the
    // corners are transparent black.
    if (dx * dx + dy * dy > 4 * kDiscRadiusSquared)
        return color(0u);
    // Alpha comes first, then red, green and blue. For x and y below 16 these stay within 75..255,
    // 64..244 and 96..216, so no channel wraps.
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

    FakeTextureResource resource(texture);
    const Material modulate = spriteMaterial(MaterialType::SpriteColorModulate, &resource, false, false);
    const Material add = spriteMaterial(MaterialType::SpriteColorAdd, &resource, true, false);
    const Material smooth = spriteMaterial(MaterialType::SpriteColorModulate, &resource, false, true);

    QuadBatcher* batcher = driver->getQuadBatcher();
    batcher->begin();
    // A row at the picture's own size, in different tints.
    const color tints[] = {color(0xFFFFFFFFu), color(0xFFFF8080u), color(0xFF80FF80u), color(0xFF8080FFu),
                           color(0x80FFFFFFu), color(0xFFFFFF00u), color(0xFF00FFFFu), color(0x40FFFFFFu)};
    // Sprite i starts at x = 8 + 18i with a side of 16, which leaves two-pixel gaps; the last
    // sprite spans 134 to 150.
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

} // namespace qe::test
