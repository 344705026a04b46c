/*
 * Draws with the OpenGL driver's built-in material renderers in a real window and reads back the
 * GL state and pixels they leave. Helpers read blend, alpha-test and texture-environment state
 * straight from GL, build single-colour images, and wrap a texture into a one-layer unlit sprite
 * material without depth test. Each test sets a material through setMaterial or the quad batcher,
 * then compares readStates or captured pixels with values worked out from the colours involved.
 */
#include "engine/video/driver/Material.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/opengl/GlHeaders.h"
#include "tests/engine/video/opengl/OpenGLDisplayFixture.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/ImageTestSupport.h"

#include <algorithm>
#include <iterator>

namespace qe::test {
namespace {

using DisplayOpenGLMaterials = OpenGLDisplayTest;

// The value starts at 0, so a query GL refuses reads as 0.
GLint integerState(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

GLint textureEnvironment(GLenum name)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

// The states the built-in renderers set, as GL holds them.
struct RendererStates
{
    bool blend;
    bool alphaTest;
    GLint blendSource;
    GLint blendDestination;
    GLint environmentMode;
    GLint combineRgb;

    bool operator==(const RendererStates&) const = default;
};

// Reads live GL state, so it reflects whatever renderer was applied last, not any material passed
// to the driver.
RendererStates readStates()
{
    return {
        glIsEnabled(GL_BLEND) == GL_TRUE, glIsEnabled(GL_ALPHA_TEST) == GL_TRUE,   integerState(GL_BLEND_SRC),
        integerState(GL_BLEND_DST),       textureEnvironment(GL_TEXTURE_ENV_MODE), textureEnvironment(GL_COMBINE_RGB)};
}

RefPtr<Image> filled(u32 side, color fill)
{
    // An A8R8G8B8 image, side by side pixels, each set to fill.
    RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(side, side));
    for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x)
            image->setPixel(x, y, fill);
    return image;
}

Material spriteOf(s32 type, ITextureResource* texture)
{
    Material material;
    material.type = type;
    material.lighting = false;
    material.zBuffer = DepthTest::Off;
    // One layer with the given texture, with lighting and depth test off, so only the renderer's
    // own states shape the result.
    material.layerCount = 1;
    material.layers[0].texture = texture;
    return material;
}

TEST_F(DisplayOpenGLMaterials, FourteenRenderersFillTheirTypesOfTheList)
{
    // The list holds 27 types. Only the 14 in withRenderer have a renderer; the rest answer null
    // and report "null" as their name.
    ASSERT_EQ(driver->materialRendererCount(), 27u);
    const s32 withRenderer[] = {0, 1, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24, 25, 26};
    for (u32 type = 0; type < 27; ++type) {
        SCOPED_TRACE(type);
        const bool expected = std::find(std::begin(withRenderer), std::end(withRenderer), static_cast<s32>(type)) !=
                              std::end(withRenderer);
        EXPECT_EQ(driver->materialRendererAt(type) != nullptr, expected);
        EXPECT_STREQ(driver->materialRendererName(type),
                     expected ? builtInMaterialTypeName(static_cast<s32>(type)) : "null");
    }
    EXPECT_TRUE(driver->materialRendererAt(MaterialType::SpriteColorModulate)->isTransparent());
    EXPECT_FALSE(driver->materialRendererAt(MaterialType::Solid)->isTransparent());
}

TEST_F(DisplayOpenGLMaterials, ATypeWithoutRendererLeavesTheStatesOfTheTypeBefore)
{
    const RefPtr<Image> picture = filled(4, color(0xFFFFFFFFu));
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(picture.get()));
    FakeTextureResource resource(texture.get());
    // Solid comes first to fix the reference states: a modulating texture environment and no
    // blending.
    driver->setMaterial(spriteOf(MaterialType::Solid, &resource));
    driver->prepare2DMaterialMode();
    const RendererStates solid = readStates();
    EXPECT_EQ(solid.environmentMode, GL_MODULATE);
    EXPECT_FALSE(solid.blend);

    // These types have no renderer, so setting them must leave GL exactly as Solid left it.
    for (const s32 type :
         {MaterialType::Lightmap, MaterialType::ParallaxMapSolid, MaterialType::Sprite2TAlphaModulateColorAdd}) {
        SCOPED_TRACE(type);
        driver->setMaterial(spriteOf(type, &resource));
        driver->prepare2DMaterialMode();
        EXPECT_EQ(readStates(), solid);
    }
}

TEST_F(DisplayOpenGLMaterials, SpriteMaterialsBlendAndAddAsTheyAsk)
{
    struct Case
    {
        const char* name;
        s32 type;
        bool additive;
        GLint destination;
        GLint combineRgb;
        color expected; // texel 0xFF644000 with vertex colour 0xFF141E28 over 0xFF3C3C3C
    };
    // Modulate multiplies per channel: 0x64*0x14/255 ≈ 8, 0x40*0x1E/255 ≈ 8, 0*0x28 = 0, giving
    // 0xFF080800; alpha is 1, so the grey does not show. Add sums: 0x78, 0x5E, 0x28. Additive
    // blending then adds the 0x3C background to each: 0xB4, 0x9A, 0x64.
    const Case cases[] = {
        {"modulate", MaterialType::SpriteColorModulate, false, GL_ONE_MINUS_SRC_ALPHA, GL_MODULATE, color(0xFF080800u)},
        {"add", MaterialType::SpriteColorAdd, false, GL_ONE_MINUS_SRC_ALPHA, GL_ADD, color(0xFF785E28u)},
        {"add, additive", MaterialType::SpriteColorAdd, true, GL_ONE, GL_ADD, color(0xFFB49A64u)},
    };
    const RefPtr<Image> picture = filled(4, color(0xFF644000u));
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(picture.get()));
    FakeTextureResource resource(texture.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material material = spriteOf(c.type, &resource);
        material.additiveBlending = c.additive;
        // Clears to the grey every round so the cases do not stack on each other.
        driver->beginFrame(true, true, color(0xFF3C3C3Cu), nullptr, nullptr);
        QuadBatcher* batcher = driver->getQuadBatcher();
        batcher->begin();
        batcher->addQuad(&material, vector2d(0, 0), vector2d(8, 0), vector2d(8, 8), vector2d(0, 8), vector2d(0, 0),
                         vector2d(1, 0), vector2d(1, 1), vector2d(0, 1), 0.0f, color(0xFF141E28u));
        // end flushes the batch, so the states and the pixel read afterwards are the sprite
        // renderer's.
        batcher->end();
        const RendererStates states = readStates();
        EXPECT_TRUE(states.blend);
        EXPECT_EQ(states.blendSource, GL_SRC_ALPHA);
        EXPECT_EQ(states.blendDestination, c.destination);
        EXPECT_EQ(states.combineRgb, c.combineRgb);
        // Sprite drawing leaves depth writes off.
        EXPECT_EQ(integerState(GL_DEPTH_WRITEMASK), GL_FALSE);
        EXPECT_LE(channelDistance(capture()->getPixel(4, 4), c.expected), 1u)
            << std::hex << capture()->getPixel(4, 4).value;
    }
}

TEST_F(DisplayOpenGLMaterials, AfterABlendedImageASolidMaterialDrawsOpaque)
{
    const RefPtr<Image> picture = filled(4, color(0xFFFFFFFFu));
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(picture.get()));
    Material solid;
    solid.lighting = false;
    solid.zBuffer = DepthTest::Off;
    driver->setMaterial(solid);
    driver->beginFrame(true, true, color(0xFF000000u), nullptr, nullptr);
    // The solid material draws the rectangle's half alpha as opaque red.
    driver->drawRectangle(color(0x80FF0000u), rectInt(0, 0, 8, 8), nullptr);
    // The image is drawn blended: half-alpha white over black gives about 0x80 per channel.
    driver->drawImage(texture.get(), vector2di(20, 0), rectInt(0, 0, 4, 4), nullptr, color(0x80FFFFFFu), false);
    // The same rectangle after the blended image must still come out opaque, so the image must not
    // leave blending in force for the solid material.
    driver->drawRectangle(color(0x80FF0000u), rectInt(40, 0, 48, 8), nullptr);
    const RefPtr<Image> shot = capture();
    EXPECT_EQ(shot->getPixel(4, 4), color(0xFFFF0000u));
    EXPECT_LE(channelDistance(shot->getPixel(21, 1), color(0xFF808080u)), 1u); // the image blends
    EXPECT_EQ(shot->getPixel(44, 4), color(0xFFFF0000u));
}

TEST_F(DisplayOpenGLMaterials, AnAlphaChannelMaterialTestsAgainstItsParameterOrAHalf)
{
    struct Case
    {
        f32 typeParam;
        f32 reference;
    };
    // A typeParam of 0 gives the reference 0.5, while 0.25 is used as it is; the test compares
    // against GL_GREATER.
    const Case cases[] = {{0.0f, 0.5f}, {0.25f, 0.25f}};
    const RefPtr<Image> picture = filled(4, color(0x80FFFFFFu));
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(picture.get()));
    FakeTextureResource resource(texture.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeParam);
        Material material = spriteOf(MaterialType::TransparentAlphaChannel, &resource);
        material.typeParam = c.typeParam;
        driver->setMaterial(material);
        driver->prepare2DMaterialMode();
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
        GLfloat reference = 0.0f;
        glGetFloatv(GL_ALPHA_TEST_REF, &reference);
        EXPECT_FLOAT_EQ(reference, c.reference);
        EXPECT_EQ(integerState(GL_ALPHA_TEST_FUNC), GL_GREATER);
    }
    // Unsetting takes the test and the blending away.
    driver->setMaterial(spriteOf(MaterialType::Solid, &resource));
    // Solid must turn off the alpha test and the blending that the alpha-channel renderer turned
    // on.
    driver->prepare2DMaterialMode();
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

} // namespace
} // namespace qe::test
