/*
 * Sets up the fixed-function OpenGL state for each built-in material type, and registers one
 * renderer per type with the driver. Every onSetMaterial first calls prepare, which binds the
 * layer textures and has the driver apply the common states. It then reprograms texture combining,
 * blending and the alpha test only when typeChanged reports a new type or a reset, or when a
 * setting that renderer reads has changed. The combiner helpers act on whichever texture unit is
 * currently selected. Renderers that program unit 1 select it through the driver and end on unit
 * 0, so later calls act on unit 0 again.
 */
#include "engine/video/opengl/OpenGLMaterialRenderers.h"

#include "engine/video/driver/ITextureResource.h"
#include "engine/video/driver/Material.h"
#include "engine/video/opengl/OpenGLVideoDriver.h"

namespace qe {

namespace {

// Alpha-test reference used when a material gives none: only fragments with alpha above 0.5 are
// drawn.
constexpr GLfloat kDefaultAlphaReference = 0.5f;

// Without a reset, a material of the same type as the last one finds its combiner and blend state
// already in place, so renderers skip reprogramming it. prepare still runs every time.
bool typeChanged(const Material& material, const Material& lastMaterial, bool reset)
{
    return reset || material.type != lastMaterial.type;
}

// The combine environment's RGB function of (source0, source1).
void combineRgb(GLint function, GLint source0, GLint source1)
{
    // The mode is switched to combine on every call, so this also works on a unit left in modulate
    // or replace. Both operands take the plain source colour, so GL_MODULATE of GL_TEXTURE and
    // GL_PRIMARY_COLOR gives texel times vertex colour, channel by channel.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, function);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, source0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, source1);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
}

// Alpha counterpart of combineRgb: the alpha function of (source0, source1), each operand taken as
// plain source alpha.
void combineAlpha(GLint function, GLint source0, GLint source1)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, function);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, source0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, source1);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

// Leaves the environment mode and the RGB setup alone, so it only takes effect after combineRgb
// has put the unit in combine mode, as both of its callers do.
void alphaFromTexture()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
}

// Texel times incoming colour, for RGB and alpha alike.
void modulate()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Acts on the currently selected unit. Turning it off only clears the enables and leaves the
// generation modes set.
void sphereMapGeneration(bool on)
{
    if (on) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

// GL's blend factor for a factor code of the one-texture blend material.
GLenum blendFactor(BlendFactor factor)
{
    // Every BlendFactor code maps one to one onto the GL constant of the same meaning.
    switch (factor) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::DestColor:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SourceColor:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusSourceColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SourceAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SourceAlphaSaturate:
        return GL_SRC_ALPHA_SATURATE;
    }
    // Reached only by a value outside the listed codes; it blends with a zero factor.
    return GL_ZERO;
}

bool isAlphaFactor(BlendFactor factor)
{
    // Treats as alpha-based every code whose value lies from SourceAlpha up to SourceAlphaSaturate
    // in the enum's order.
    return factor >= BlendFactor::SourceAlpha && factor <= BlendFactor::SourceAlphaSaturate;
}

// One texture, its texel modulated by the vertex colour.
class SolidRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 1);
        if (typeChanged(material, lastMaterial, reset))
            modulate();
    }
};

// Unit 1 in replace mode outputs the second layer's texel as it is. Without multitexturing, only
// unit 0's modulate is set.
class Solid2LayerRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 2);
        if (!typeChanged(material, lastMaterial, reset))
            return;
        if (m_driver->isMultiTexture()) {
            m_driver->selectTextureUnit(1);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            // Returns to unit 0 so that the modulate below programs the first layer, not the
            // second.
            m_driver->selectTextureUnit(0);
        }
        modulate();
    }
};

// Unit 0 gives texel times vertex colour. Unit 1 adds the detail texel signed: previous + detail -
// 0.5. A detail value of 0.5 leaves the base unchanged, and 0.75 brightens it by 0.25.
class DetailMapRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 2);
        if (!typeChanged(material, lastMaterial, reset))
            return;
        combineRgb(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR);
        if (m_driver->isMultiTexture()) {
            m_driver->selectTextureUnit(1);
            combineRgb(GL_ADD_SIGNED, GL_PREVIOUS, GL_TEXTURE);
            m_driver->selectTextureUnit(0);
        }
    }
};

class SphereMapRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 1);
        if (!typeChanged(material, lastMaterial, reset))
            return;
        modulate();
        // Negates the second diagonal entry of the texture-0 matrix, which scales the t
        // coordinate, so the generated sphere-map coordinates are mirrored vertically.
        matrix4x4 flipped = m_driver->getTransform(TransformState::Texture0);
        flipped[5] = -flipped[5];
        m_driver->setTransform(TransformState::Texture0, flipped);
        sphereMapGeneration(true);
    }

    // Only turns generation off; the combiner is left in modulate mode.
    void onUnsetMaterial() override { sphereMapGeneration(false); }
};

// The reflection types: a modulated base on unit 0 and a sphere-mapped
// reflection on unit 1.
class Reflection2LayerRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 2);
        if (typeChanged(material, lastMaterial, reset))
            setUp();
    }

    // When multitexturing, unit 1 is still selected while generation is turned off, so generation
    // is disabled on the unit setUp enabled it on. Unit 0 then gets modulate back.
    void onUnsetMaterial() override
    {
        if (m_driver->isMultiTexture()) {
            m_driver->selectTextureUnit(1);
            modulate();
        }
        sphereMapGeneration(false);
        m_driver->selectTextureUnit(0);
        modulate();
    }

protected:
    // The base texel is modulated by the vertex colour, then multiplied by the reflection texel on
    // unit 1. Generation is enabled on unit 1 with multitexturing and on unit 0 without it. Either
    // way the method ends on unit 0.
    void setUp()
    {
        if (m_driver->isMultiTexture()) {
            combineRgb(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR);
            m_driver->selectTextureUnit(1);
            combineRgb(GL_MODULATE, GL_PREVIOUS, GL_TEXTURE);
        }
        sphereMapGeneration(true);
        m_driver->selectTextureUnit(0);
    }
};

class TransparentReflection2LayerRenderer : public Reflection2LayerRenderer
{
public:
    using Reflection2LayerRenderer::Reflection2LayerRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 2);
        if (!typeChanged(material, lastMaterial, reset))
            return;
        setUp();
        // The result is src + dst * (1 - src). For example, src 0.5 over dst 0.8 gives 0.5 + 0.4 =
        // 0.9, and a black source leaves the destination unchanged.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        glEnable(GL_BLEND);
    }

    void onUnsetMaterial() override
    {
        // The base class restores the texture units first, then blending goes off.
        Reflection2LayerRenderer::onUnsetMaterial();
        glDisable(GL_BLEND);
    }

    bool isTransparent() const override { return true; }
};

class TransparentAddColorRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 1);
        if (!typeChanged(material, lastMaterial, reset))
            return;
        // The same additive-style blend as the transparent reflection type, over a single
        // modulated texture.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        modulate();
        glEnable(GL_BLEND);
    }

    void onUnsetMaterial() override { glDisable(GL_BLEND); }
    bool isTransparent() const override { return true; }
};

class TransparentAlphaChannelRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 1);
        // typeParam is the alpha-test reference, so a change in it alone also reprograms the
        // state, even for the same type.
        if (!typeChanged(material, lastMaterial, reset) && material.typeParam == lastMaterial.typeParam)
            return;
        combineRgb(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
        alphaFromTexture();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        // A typeParam of 0 falls back to 0.5. With a typeParam of 0.1, only fragments whose
        // texture-times-vertex alpha exceeds 0.1 are drawn.
        glAlphaFunc(GL_GREATER, material.typeParam != 0.0f ? material.typeParam : kDefaultAlphaReference);
    }

    void onUnsetMaterial() override
    {
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
    }

    bool isTransparent() const override { return true; }
};

class TransparentAlphaChannelRefRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 1);
        if (!typeChanged(material, lastMaterial, reset))
            return;
        // Cut-out without blending: the texel's alpha decides pass or fail against 0.5. Replace
        // mode takes the texel's colour and alpha and ignores the vertex colour.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, kDefaultAlphaReference);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }

    void onUnsetMaterial() override { glDisable(GL_ALPHA_TEST); }
};

class TransparentVertexAlphaRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 1);
        if (typeChanged(material, lastMaterial, reset)) {
            // Alpha comes from the vertex colour alone, colour from vertex times texel, and the
            // blend uses that alpha.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
            combineRgb(GL_MODULATE, GL_PRIMARY_COLOR, GL_TEXTURE);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_BLEND);
        }
        // Set on every call, not only when the type changes.
        glDepthMask(GL_FALSE);
    }

    void onUnsetMaterial() override
    {
        // Leaves the unit in combine mode, with RGB and alpha both set to texture times previous.
        combineRgb(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
        combineAlpha(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
        glDisable(GL_BLEND);
    }

    bool isTransparent() const override { return true; }
};

class OneTextureBlendRenderer : public OpenGLMaterialRenderer
{
public:
    using OpenGLMaterialRenderer::OpenGLMaterialRenderer;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, 1);
        // typeParam packs the blend factors and the colour scale, so this renderer reprograms its
        // state on every call, whether or not the type changed.
        const BlendSetup setup = unpackBlendSetup(material.typeParam);
        combineRgb(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS);
        // GL takes no other scale; an unpacked parameter scales by 1.
        const GLint scale = setup.colorScale == 2 || setup.colorScale == 4 ? static_cast<GLint>(setup.colorScale) : 1;
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
        glBlendFunc(blendFactor(setup.source), blendFactor(setup.destination));
        glEnable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        // When either factor reads alpha, alpha is taken from the texture, and the second RGB
        // source becomes the vertex colour instead of the previous stage.
        if (isAlphaFactor(setup.source) || isAlphaFactor(setup.destination)) {
            alphaFromTexture();
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
        }
    }

    void onUnsetMaterial() override
    {
        // Undoes the two texture-environment settings that the set path changes from their usual
        // values.
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
};

// The sprite types: blended over what is drawn (or added to it), the
// texture's colour and alpha combined with the vertex colour's, no depth
// writes.
class SpriteRenderer : public OpenGLMaterialRenderer
{
public:
    // rgbFunction is the combine function for colour (GL_MODULATE or GL_ADD at registration), and
    // textureCount is the number of units prepare binds.
    SpriteRenderer(OpenGLVideoDriver* driver, GLint rgbFunction, u32 textureCount)
        : OpenGLMaterialRenderer(driver), m_rgbFunction(rgbFunction), m_textureCount(textureCount)
    {
    }

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset, RenderServices*) override
    {
        prepare(material, lastMaterial, reset, m_textureCount);
        // A change in additiveBlending also reprograms the state, because it chooses the
        // destination factor.
        if (typeChanged(material, lastMaterial, reset) || material.additiveBlending != lastMaterial.additiveBlending) {
            glEnable(GL_BLEND);
            // With source alpha 0.25, source 1.0 and destination 0.4: additive gives 0.4 + 0.25 =
            // 0.65, while the usual blend gives 0.25 + 0.4 * 0.75 = 0.55.
            glBlendFunc(GL_SRC_ALPHA, material.additiveBlending ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            combineRgb(m_rgbFunction, GL_TEXTURE, GL_PRIMARY_COLOR);
            combineAlpha(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR);
        }
        // Set on every call, outside the change check.
        glDepthMask(GL_FALSE);
    }

    void onUnsetMaterial() override { glDisable(GL_BLEND); }
    bool isTransparent() const override { return true; }

private:
    GLint m_rgbFunction;
    u32 m_textureCount;
};

} // namespace

void OpenGLMaterialRenderer::prepare(const Material& material, const Material& lastMaterial, bool reset,
                                     u32 textureCount)
{
    m_driver->disableTextures(textureCount);
    const u32 used = material.getUsedLayerCount();
    for (u32 unit = 0; unit < textureCount; ++unit) {
        // Units past the material's used layers get no texture, so no texture from an earlier
        // material stays bound there.
        const ITextureResource* resource = unit < used ? material.layers[unit].texture : nullptr;
        m_driver->setActiveTexture(unit, resource ? resource->getTexture() : nullptr);
    }
    // Runs after the textures are bound, once per set, whatever the renderer does next.
    m_driver->applyBaseStates(material, lastMaterial, reset);
}

void createOpenGLMaterialRenderers(OpenGLVideoDriver* driver)
{
    // The three sprite types share SpriteRenderer and differ only in the colour function and the
    // number of units bound.
    driver->addAndDropMaterialRenderer(MaterialType::Solid, new SolidRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::Solid2Layer, new Solid2LayerRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::DetailMap, new DetailMapRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::SphereMap, new SphereMapRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::Reflection2Layer, new Reflection2LayerRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAddColor, new TransparentAddColorRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAlphaChannel,
                                       new TransparentAlphaChannelRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAlphaChannelRef,
                                       new TransparentAlphaChannelRefRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentVertexAlpha,
                                       new TransparentVertexAlphaRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentReflection2Layer,
                                       new TransparentReflection2LayerRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::OneTextureBlend, new OneTextureBlendRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::SpriteColorModulate, new SpriteRenderer(driver, GL_MODULATE, 1));
    driver->addAndDropMaterialRenderer(MaterialType::SpriteColorAdd, new SpriteRenderer(driver, GL_ADD, 1));
    driver->addAndDropMaterialRenderer(MaterialType::Sprite2TAlphaModulateColorModulate,
                                       new SpriteRenderer(driver, GL_MODULATE, 2));
}

} // namespace qe
