#include "engine/d3d/CD3D9MaterialRenderer.h"

#include "engine/core/system/Logger.h"
#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/common/D3D9DrawRules.h"
#include "engine/video/driver/Material.h"

namespace qe {

namespace {

constexpr DWORD kMiddleAlphaReference = 127;

D3DBLEND blendOf(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero:
        return D3DBLEND_ZERO;
    case BlendFactor::One:
        return D3DBLEND_ONE;
    case BlendFactor::DestColor:
        return D3DBLEND_DESTCOLOR;
    case BlendFactor::OneMinusDestColor:
        return D3DBLEND_INVDESTCOLOR;
    case BlendFactor::SourceColor:
        return D3DBLEND_SRCCOLOR;
    case BlendFactor::OneMinusSourceColor:
        return D3DBLEND_INVSRCCOLOR;
    case BlendFactor::SourceAlpha:
        return D3DBLEND_SRCALPHA;
    case BlendFactor::OneMinusSourceAlpha:
        return D3DBLEND_INVSRCALPHA;
    case BlendFactor::DestAlpha:
        return D3DBLEND_DESTALPHA;
    case BlendFactor::OneMinusDestAlpha:
        return D3DBLEND_INVDESTALPHA;
    case BlendFactor::SourceAlphaSaturate:
        return D3DBLEND_SRCALPHASAT;
    }
    return D3DBLEND_ZERO;
}

bool isAlphaFactor(BlendFactor factor)
{
    return factor >= BlendFactor::SourceAlpha && factor <= BlendFactor::SourceAlphaSaturate;
}

// Solid: the stage 1 and blending states go out with every material.
class SolidRenderer final : public CD3D9MaterialRenderer
{
public:
    using CD3D9MaterialRenderer::CD3D9MaterialRenderer;
    void onSetMaterial(const Material& material, const Material& last, bool resetAll, RenderServices* services) override
    {
        if (needsStates(material, last, resetAll)) {
            setColorOperation(0, D3DTOP_MODULATE);
            setAlphaOperation(0, D3DTOP_DISABLE);
        }
        setColorOperation(1, D3DTOP_DISABLE);
        setBlendingOff();
        services->applyBaseStates(material, last, resetAll);
    }
    void sendStates(const Material&) override {}
};

class Solid2LayerRenderer final : public CD3D9MaterialRenderer
{
public:
    using CD3D9MaterialRenderer::CD3D9MaterialRenderer;
    void sendStates(const Material&) override
    {
        setColorOperation(0, D3DTOP_SELECTARG1);
        setAlphaOperation(0, D3DTOP_DISABLE);
        device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDDIFFUSEALPHA);
        setBlendingOff();
    }
};

class DetailMapRenderer final : public CD3D9MaterialRenderer
{
public:
    using CD3D9MaterialRenderer::CD3D9MaterialRenderer;
    void sendStates(const Material&) override
    {
        setColorOperation(0, D3DTOP_MODULATE);
        setAlphaOperation(0, D3DTOP_DISABLE);
        setColorOperation(1, D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_CURRENT);
        setAlphaOperation(1, D3DTOP_DISABLE);
        device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        setBlendingOff();
    }
};

class SphereMapRenderer final : public CD3D9MaterialRenderer
{
public:
    using CD3D9MaterialRenderer::CD3D9MaterialRenderer;
    void sendStates(const Material&) override
    {
        setColorOperation(0, D3DTOP_MODULATE);
        setAlphaOperation(0, D3DTOP_DISABLE);
        setColorOperation(1, D3DTOP_DISABLE);
        setBlendingOff();
        device()->SetTransform(D3DTS_TEXTURE0, &CD3D9Driver::sphereMapMatrix());
        device()->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        device()->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    }
    void onUnsetMaterial() override
    {
        device()->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device()->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device()->SetTransform(D3DTS_TEXTURE0, &CD3D9Driver::identityMatrix());
    }
};

class Reflection2LayerRenderer final : public CD3D9MaterialRenderer
{
public:
    Reflection2LayerRenderer(CD3D9Driver* driver, bool transparent)
        : CD3D9MaterialRenderer(driver), m_transparent(transparent)
    {
    }
    void sendStates(const Material&) override
    {
        setColorOperation(0, D3DTOP_MODULATE);
        setAlphaOperation(0, D3DTOP_DISABLE);
        setColorOperation(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        device()->SetTransform(D3DTS_TEXTURE1, &CD3D9Driver::sphereMapMatrix());
        device()->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        if (m_transparent)
            setBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        else
            setBlendingOff();
    }
    void onUnsetMaterial() override
    {
        device()->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        device()->SetTransform(D3DTS_TEXTURE1, &CD3D9Driver::identityMatrix());
    }
    bool isTransparent() const override { return m_transparent; }

private:
    bool m_transparent;
};

class TransparentAddRenderer final : public CD3D9MaterialRenderer
{
public:
    using CD3D9MaterialRenderer::CD3D9MaterialRenderer;
    void sendStates(const Material&) override
    {
        setColorOperation(0, D3DTOP_MODULATE);
        setAlphaOperation(0, D3DTOP_DISABLE);
        setColorOperation(1, D3DTOP_DISABLE);
        setBlending(D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR);
    }
    bool writesNoDepth() const override { return true; }
    bool isTransparent() const override { return true; }
};

// The alpha channel decides: with blending and a test against the material's
// reference (trans_alphach), or by the test alone at the middle (the _ref type).
class AlphaChannelRenderer final : public CD3D9MaterialRenderer
{
public:
    AlphaChannelRenderer(CD3D9Driver* driver, bool blend) : CD3D9MaterialRenderer(driver), m_blend(blend) {}
    bool needsStates(const Material& material, const Material& last, bool resetAll) const override
    {
        return CD3D9MaterialRenderer::needsStates(material, last, resetAll) ||
               (m_blend && material.typeParam != last.typeParam);
    }
    void sendStates(const Material& material) override
    {
        setColorOperation(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        setAlphaOperation(0, D3DTOP_SELECTARG1);
        setColorOperation(1, D3DTOP_DISABLE);
        setAlphaOperation(1, D3DTOP_DISABLE);
        if (m_blend)
            setBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        else
            setBlendingOff();
        device()->SetRenderState(D3DRS_ALPHAREF,
                                 m_blend ? d3d9::alphaReferenceOf(material.typeParam) : kMiddleAlphaReference);
        device()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device()->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    }
    bool writesNoDepth() const override { return true; }
    void onUnsetMaterial() override { device()->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE); }
    bool isTransparent() const override { return m_blend; }

private:
    bool m_blend;
};

class VertexAlphaRenderer final : public CD3D9MaterialRenderer
{
public:
    using CD3D9MaterialRenderer::CD3D9MaterialRenderer;
    void sendStates(const Material&) override
    {
        setColorOperation(0, D3DTOP_MODULATE);
        setAlphaOperation(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        setColorOperation(1, D3DTOP_DISABLE);
        setAlphaOperation(1, D3DTOP_DISABLE);
        setBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    }
    bool writesNoDepth() const override { return true; }
    bool isTransparent() const override { return true; }
};

class OneTextureBlendRenderer final : public CD3D9MaterialRenderer
{
public:
    using CD3D9MaterialRenderer::CD3D9MaterialRenderer;
    bool needsStates(const Material& material, const Material& last, bool resetAll) const override
    {
        return CD3D9MaterialRenderer::needsStates(material, last, resetAll) || material.typeParam != last.typeParam;
    }
    void sendStates(const Material& material) override
    {
        const BlendSetup setup = unpackBlendSetup(material.typeParam);
        if (setup.source == BlendFactor::SourceColor && setup.destination == BlendFactor::Zero)
            setBlendingOff();
        else
            setBlending(blendOf(setup.source), blendOf(setup.destination));
        D3DTEXTUREOP modulate = D3DTOP_MODULATE;
        if (setup.colorScale == 2)
            modulate = D3DTOP_MODULATE2X;
        else if (setup.colorScale == 4)
            modulate = D3DTOP_MODULATE4X;
        setColorOperation(0, modulate);
        if (isAlphaFactor(setup.source) || isAlphaFactor(setup.destination))
            setAlphaOperation(0, D3DTOP_SELECTARG1);
        else
            setAlphaOperation(0, D3DTOP_DISABLE);
        setColorOperation(1, D3DTOP_DISABLE);
    }
};

// The sprite materials: texture times vertex colour (or plus it, for the
// adding type), blended by alpha onto the target or added to it.
class SpriteRenderer final : public CD3D9MaterialRenderer
{
public:
    SpriteRenderer(CD3D9Driver* driver, D3DTEXTUREOP colorOperation, bool twoTextures)
        : CD3D9MaterialRenderer(driver), m_colorOperation(colorOperation), m_twoTextures(twoTextures)
    {
    }
    bool needsStates(const Material& material, const Material& last, bool resetAll) const override
    {
        return CD3D9MaterialRenderer::needsStates(material, last, resetAll) ||
               material.additiveBlending != last.additiveBlending;
    }
    void sendStates(const Material& material) override
    {
        setBlending(D3DBLEND_SRCALPHA, material.additiveBlending ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
        if (!m_twoTextures) {
            setColorOperation(0, m_colorOperation);
            setAlphaOperation(0, D3DTOP_MODULATE);
            setColorOperation(1, D3DTOP_DISABLE);
            setAlphaOperation(1, D3DTOP_DISABLE);
            return;
        }
        for (DWORD stage = 0; stage < 2; ++stage) {
            const DWORD below = stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
            device()->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
            setColorOperation(stage, D3DTOP_MODULATE, D3DTA_TEXTURE, below);
            setAlphaOperation(stage, D3DTOP_MODULATE, D3DTA_TEXTURE, below);
        }
        setColorOperation(2, D3DTOP_DISABLE);
        setAlphaOperation(2, D3DTOP_DISABLE);
    }
    void onUnsetMaterial() override { device()->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE); }
    bool isTransparent() const override { return true; }

private:
    D3DTEXTUREOP m_colorOperation;
    bool m_twoTextures;
};

} // namespace

CD3D9MaterialRenderer::CD3D9MaterialRenderer(CD3D9Driver* driver) : m_driver(driver)
{
}

void CD3D9MaterialRenderer::onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAll,
                                          RenderServices* services)
{
    if (needsStates(material, lastMaterial, resetAll))
        sendStates(material);
    if (writesNoDepth())
        m_driver->stopDepthWriteOfCurrentMaterial(material);
    services->applyBaseStates(material, lastMaterial, resetAll);
}

bool CD3D9MaterialRenderer::needsStates(const Material& material, const Material& lastMaterial, bool resetAll) const
{
    return resetAll || material.type != lastMaterial.type;
}

IDirect3DDevice9* CD3D9MaterialRenderer::device() const
{
    return m_driver->getDevice();
}

bool CD3D9MaterialRenderer::setShaderVariable(bool, const char*, const f32*, s32)
{
    getLogger()->log("Invalid material to set variable in.", LogLevel::INF);
    return false;
}

void CD3D9MaterialRenderer::setColorOperation(DWORD stage, D3DTEXTUREOP operation, DWORD first, DWORD second)
{
    device()->SetTextureStageState(stage, D3DTSS_COLOROP, operation);
    if (operation == D3DTOP_DISABLE)
        return;
    device()->SetTextureStageState(stage, D3DTSS_COLORARG1, first);
    if (operation != D3DTOP_SELECTARG1)
        device()->SetTextureStageState(stage, D3DTSS_COLORARG2, second);
}

void CD3D9MaterialRenderer::setAlphaOperation(DWORD stage, D3DTEXTUREOP operation, DWORD first, DWORD second)
{
    device()->SetTextureStageState(stage, D3DTSS_ALPHAOP, operation);
    if (operation == D3DTOP_DISABLE)
        return;
    device()->SetTextureStageState(stage, D3DTSS_ALPHAARG1, first);
    if (operation != D3DTOP_SELECTARG1)
        device()->SetTextureStageState(stage, D3DTSS_ALPHAARG2, second);
}

void CD3D9MaterialRenderer::setBlending(D3DBLEND source, D3DBLEND destination)
{
    device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device()->SetRenderState(D3DRS_SRCBLEND, source);
    device()->SetRenderState(D3DRS_DESTBLEND, destination);
}

void CD3D9MaterialRenderer::setBlendingOff()
{
    device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void addFixedFunctionRenderers(CD3D9Driver* driver)
{
    driver->addAndDropMaterialRenderer(MaterialType::Solid, new SolidRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::Solid2Layer, new Solid2LayerRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::DetailMap, new DetailMapRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::SphereMap, new SphereMapRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::Reflection2Layer, new Reflection2LayerRenderer(driver, false));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAddColor, new TransparentAddRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAlphaChannel, new AlphaChannelRenderer(driver, true));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAlphaChannelRef,
                                       new AlphaChannelRenderer(driver, false));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentVertexAlpha, new VertexAlphaRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentReflection2Layer,
                                       new Reflection2LayerRenderer(driver, true));
    driver->addAndDropMaterialRenderer(MaterialType::OneTextureBlend, new OneTextureBlendRenderer(driver));
    driver->addAndDropMaterialRenderer(MaterialType::SpriteColorModulate,
                                       new SpriteRenderer(driver, D3DTOP_MODULATE, false));
    driver->addAndDropMaterialRenderer(MaterialType::SpriteColorAdd, new SpriteRenderer(driver, D3DTOP_ADD, false));
    driver->addAndDropMaterialRenderer(MaterialType::Sprite2TAlphaModulateColorModulate,
                                       new SpriteRenderer(driver, D3DTOP_MODULATE, true));
}

} // namespace qe
