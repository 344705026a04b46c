/*
 * Fixed-function material renderers for the Direct3D drivers, each a template over Api that turns
 * one material type into texture-stage, blending and alpha-test states. The base onSetMaterial
 * asks needsStates whether to call the subclass's sendStates, then stops depth writes for types
 * whose writesNoDepth is true, then passes the shared states to RenderServices::applyBaseStates.
 * The helpers setColorOperation, setAlphaOperation, setBlending and setBlendingOff write those
 * states through device(), which reaches the device through the driver. The onUnsetMaterial
 * overrides undo stage-specific states that a following material would otherwise inherit, such as
 * generated texture coordinates, texture transforms and the alpha test. addFixedRenderers
 * registers one instance per material type, reusing a class for several types through its
 * constructor arguments.
 */
#pragma once

// The definitions of D3DMaterialRenderer and the fixed-function renderers,
// included by the one source file of each driver's renderers after its
// Direct3D header.

#include "engine/core/system/Logger.h"
#include "engine/d3d/common/D3D9DrawRules.h"
#include "engine/d3d/D3DMaterialRenderer.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/RenderServices.h"

namespace qe {

namespace d3dimpl {

// Alpha-test reference for the reference-only alpha-channel type: with D3DCMP_GREATEREQUAL, a
// texel is drawn when its alpha is 127 or more out of 255 and dropped otherwise.
constexpr DWORD kMiddleAlphaReference = 127;

// One-to-one translation from engine blend factors to D3DBLEND values; a value that matches no
// case falls through to D3DBLEND_ZERO.
inline D3DBLEND blendOf(BlendFactor factor)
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

// Depends on BlendFactor's declaration order, since it is a range check from SourceAlpha to
// SourceAlphaSaturate inclusive. Reordering the enum changes which factors count, and with it
// whether OneTextureBlendRenderer passes stage 0 alpha.
inline bool isAlphaFactor(BlendFactor factor)
{
    return factor >= BlendFactor::SourceAlpha && factor <= BlendFactor::SourceAlphaSaturate;
}

// Solid: the stage 1 and blending states go out with every material.
template <class Api>
class SolidRenderer final : public D3DMaterialRenderer<Api>
{
public:
    using D3DMaterialRenderer<Api>::D3DMaterialRenderer;
    // Overrides the base path rather than using sendStates: stage 0 is set only when needsStates
    // allows, but stage 1 disable and blending off are written on every call, so both end up off
    // even when the material type did not change.
    void onSetMaterial(const Material& material, const Material& last, bool resetAll, RenderServices* services) override
    {
        if (this->needsStates(material, last, resetAll)) {
            // Stage 0 multiplies texture by diffuse colour (the helper's default arguments), with
            // no alpha output.
            this->setColorOperation(0, D3DTOP_MODULATE);
            this->setAlphaOperation(0, D3DTOP_DISABLE);
        }
        this->setColorOperation(1, D3DTOP_DISABLE);
        this->setBlendingOff();
        services->applyBaseStates(material, last, resetAll);
    }
    // Empty because the onSetMaterial above never calls it; it exists only to fill the pure
    // virtual.
    void sendStates(const Material&) override {}
};

template <class Api>
class Solid2LayerRenderer final : public D3DMaterialRenderer<Api>
{
public:
    using D3DMaterialRenderer<Api>::D3DMaterialRenderer;
    void sendStates(const Material&) override
    {
        // Stage 0 passes the texture colour through unchanged; SELECTARG1 makes the helper write
        // only the first argument.
        this->setColorOperation(0, D3DTOP_SELECTARG1);
        this->setAlphaOperation(0, D3DTOP_DISABLE);
        // Stage 1 reads the same coordinate set 0 as stage 0 and blends by the diffuse alpha; its
        // colour arguments are not written here, so it uses whatever stage 1 holds.
        this->device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        this->device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDDIFFUSEALPHA);
        this->setBlendingOff();
    }
};

template <class Api>
class DetailMapRenderer final : public D3DMaterialRenderer<Api>
{
public:
    using D3DMaterialRenderer<Api>::D3DMaterialRenderer;
    void sendStates(const Material&) override
    {
        this->setColorOperation(0, D3DTOP_MODULATE);
        this->setAlphaOperation(0, D3DTOP_DISABLE);
        // ADDSIGNED computes texture + current - 0.5, so a mid-grey detail texel leaves the base
        // unchanged. For example, a base of 0.6 and a detail of 0.7 give 0.8, and a detail of 0.3
        // gives 0.4.
        this->setColorOperation(1, D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_CURRENT);
        this->setAlphaOperation(1, D3DTOP_DISABLE);
        // The detail texture uses coordinate set 1, not the set of the base texture.
        this->device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        this->setBlendingOff();
    }
};

template <class Api>
class SphereMapRenderer final : public D3DMaterialRenderer<Api>
{
public:
    using D3DMaterialRenderer<Api>::D3DMaterialRenderer;
    void sendStates(const Material&) override
    {
        this->setColorOperation(0, D3DTOP_MODULATE);
        this->setAlphaOperation(0, D3DTOP_DISABLE);
        this->setColorOperation(1, D3DTOP_DISABLE);
        this->setBlendingOff();
        // Stage 0 coordinates are generated from the camera-space normal and run through
        // sphereMapMatrix; COUNT2 passes only two transformed coordinates on to the rasterizer.
        this->device()->SetTransform(D3DTS_TEXTURE0, &Api::Driver::sphereMapMatrix());
        this->device()->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        this->device()->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    }
    // Restores stage 0 to coordinate set 0 with no transform and an identity matrix; without this,
    // the next material's base texture would keep using generated sphere coordinates.
    void onUnsetMaterial() override
    {
        this->device()->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        this->device()->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        this->device()->SetTransform(D3DTS_TEXTURE0, &Api::Driver::identityMatrix());
    }
};

template <class Api>
class Reflection2LayerRenderer final : public D3DMaterialRenderer<Api>
{
public:
    // The flag selects the opaque type (false) or the transparent type (true) and is also what
    // isTransparent reports.
    Reflection2LayerRenderer(typename Api::Driver* driver, bool transparent)
        : D3DMaterialRenderer<Api>(driver), m_transparent(transparent)
    {
    }
    void sendStates(const Material&) override
    {
        this->setColorOperation(0, D3DTOP_MODULATE);
        this->setAlphaOperation(0, D3DTOP_DISABLE);
        this->setColorOperation(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        this->device()->SetTransform(D3DTS_TEXTURE1, &Api::Driver::sphereMapMatrix());
        this->device()->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // Stage 1 multiplies a reflection texture, addressed by the camera-space reflection vector
        // through the sphere-map matrix, onto the stage 0 result.
        this->device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        if (m_transparent)
            this->setBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        else
            this->setBlendingOff();
    }
    void onUnsetMaterial() override
    {
        // Stage 1 is returned to coordinate set 1, its usual set, rather than to 0 as in
        // SphereMapRenderer.
        this->device()->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        this->device()->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        this->device()->SetTransform(D3DTS_TEXTURE1, &Api::Driver::identityMatrix());
    }
    bool isTransparent() const override { return m_transparent; }

private:
    bool m_transparent;
};

template <class Api>
class TransparentAddRenderer final : public D3DMaterialRenderer<Api>
{
public:
    using D3DMaterialRenderer<Api>::D3DMaterialRenderer;
    void sendStates(const Material&) override
    {
        this->setColorOperation(0, D3DTOP_MODULATE);
        this->setAlphaOperation(0, D3DTOP_DISABLE);
        this->setColorOperation(1, D3DTOP_DISABLE);
        // The result is src + dest * (1 - src), which brightens without exceeding 1 for inputs in
        // 0..1. For example, a source of 0.5 over a target of 0.4 gives 0.5 + 0.2 = 0.7.
        this->setBlending(D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR);
    }
    // Tells the base onSetMaterial to have the driver stop depth writes for this material.
    bool writesNoDepth() const override { return true; }
    bool isTransparent() const override { return true; }
};

// The alpha channel decides: with blending and a test against the material's
// reference (trans_alphach), or by the test alone at the middle (the _ref type).
template <class Api>
class AlphaChannelRenderer final : public D3DMaterialRenderer<Api>
{
public:
    AlphaChannelRenderer(typename Api::Driver* driver, bool blend) : D3DMaterialRenderer<Api>(driver), m_blend(blend) {}
    // For the blended type, a change of typeParam alone also resends, because the alpha reference
    // is derived from it. The reference-only type uses a constant reference, so for it only a type
    // change or a reset counts.
    bool needsStates(const Material& material, const Material& last, bool resetAll) const override
    {
        return D3DMaterialRenderer<Api>::needsStates(material, last, resetAll) ||
               (m_blend && material.typeParam != last.typeParam);
    }
    void sendStates(const Material& material) override
    {
        this->setColorOperation(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        // Stage 0 alpha comes from the texture alone, so the texture's alpha channel drives both
        // the blend and the test.
        this->setAlphaOperation(0, D3DTOP_SELECTARG1);
        this->setColorOperation(1, D3DTOP_DISABLE);
        this->setAlphaOperation(1, D3DTOP_DISABLE);
        if (m_blend)
            this->setBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        else
            this->setBlendingOff();
        // The blended type takes its reference from typeParam through d3d9::alphaReferenceOf; the
        // reference-only type uses the fixed middle value.
        this->device()->SetRenderState(D3DRS_ALPHAREF,
                                       m_blend ? d3d9::alphaReferenceOf(material.typeParam) : kMiddleAlphaReference);
        this->device()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        this->device()->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    }
    bool writesNoDepth() const override { return true; }
    // Turns the alpha test off again, since no other renderer here clears it and later materials
    // would otherwise be clipped. Blending needs no reset because every renderer in this file sets
    // or clears it itself.
    void onUnsetMaterial() override { this->device()->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE); }
    bool isTransparent() const override { return m_blend; }

private:
    bool m_blend;
};

template <class Api>
class VertexAlphaRenderer final : public D3DMaterialRenderer<Api>
{
public:
    using D3DMaterialRenderer<Api>::D3DMaterialRenderer;
    void sendStates(const Material&) override
    {
        this->setColorOperation(0, D3DTOP_MODULATE);
        // Stage 0 alpha is the vertex diffuse alpha, so per-vertex alpha controls the
        // SRCALPHA/INVSRCALPHA blend.
        this->setAlphaOperation(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        this->setColorOperation(1, D3DTOP_DISABLE);
        // Api decides whether stage 1 alpha is explicitly disabled for this interface.
        if (Api::kVertexAlphaDisablesStageOneAlpha)
            this->setAlphaOperation(1, D3DTOP_DISABLE);
        this->setBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    }
    bool writesNoDepth() const override { return true; }
    bool isTransparent() const override { return true; }
};

template <class Api>
class OneTextureBlendRenderer final : public D3DMaterialRenderer<Api>
{
public:
    using D3DMaterialRenderer<Api>::D3DMaterialRenderer;
    bool needsStates(const Material& material, const Material& last, bool resetAll) const override
    {
        // typeParam holds the packed blend setup, so any change of it resends the states, even
        // when the type stays the same.
        return D3DMaterialRenderer<Api>::needsStates(material, last, resetAll) || material.typeParam != last.typeParam;
    }
    void sendStates(const Material& material) override
    {
        const BlendSetup setup = unpackBlendSetup(material.typeParam);
        // The pair SourceColor/Zero is sent as blending off instead of as the two factors.
        if (setup.source == BlendFactor::SourceColor && setup.destination == BlendFactor::Zero)
            this->setBlendingOff();
        else
            this->setBlending(blendOf(setup.source), blendOf(setup.destination));
        D3DTEXTUREOP modulate = D3DTOP_MODULATE;
        // Only scales 2 and 4 pick the doubled or quadrupled modulate; any other value stays plain
        // MODULATE. For example, a texel of 0.3 times a diffuse of 0.5 gives 0.15, or 0.3 with
        // scale 2.
        if (setup.colorScale == 2)
            modulate = D3DTOP_MODULATE2X;
        else if (setup.colorScale == 4)
            modulate = D3DTOP_MODULATE4X;
        this->setColorOperation(0, modulate);
        // Texture alpha is produced only when a factor reads it; otherwise stage 0 alpha is
        // disabled.
        if (isAlphaFactor(setup.source) || isAlphaFactor(setup.destination))
            this->setAlphaOperation(0, D3DTOP_SELECTARG1);
        else
            this->setAlphaOperation(0, D3DTOP_DISABLE);
        this->setColorOperation(1, D3DTOP_DISABLE);
    }
};

// The sprite materials: texture times vertex colour (or plus it, for the
// adding type), blended by alpha onto the target or added to it.
template <class Api>
class SpriteRenderer final : public D3DMaterialRenderer<Api>
{
public:
    SpriteRenderer(typename Api::Driver* driver, D3DTEXTUREOP colorOperation, bool twoTextures)
        : D3DMaterialRenderer<Api>(driver), m_colorOperation(colorOperation), m_twoTextures(twoTextures)
    {
    }
    bool needsStates(const Material& material, const Material& last, bool resetAll) const override
    {
        // additiveBlending chooses the destination factor, so a change of it resends the states.
        return D3DMaterialRenderer<Api>::needsStates(material, last, resetAll) ||
               material.additiveBlending != last.additiveBlending;
    }
    void sendStates(const Material& material) override
    {
        // With alpha 0.25, a source of 0.8 and a target of 0.4: additive gives 0.2 + 0.4 = 0.6,
        // and normal blending gives 0.2 + 0.75 * 0.4 = 0.5.
        this->setBlending(D3DBLEND_SRCALPHA, material.additiveBlending ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
        if (!m_twoTextures) {
            // With one texture, colour is texture combined with diffuse by the constructor's
            // operation (MODULATE or ADD), and alpha is texture alpha times diffuse alpha.
            this->setColorOperation(0, m_colorOperation);
            this->setAlphaOperation(0, D3DTOP_MODULATE);
            this->setColorOperation(1, D3DTOP_DISABLE);
            this->setAlphaOperation(1, D3DTOP_DISABLE);
            return;
        }
        // With two textures, stage 0 multiplies texture 0 by diffuse and stage 1 multiplies
        // texture 1 by that result, for both colour and alpha, each stage on its own coordinate
        // set. Stage 2 is disabled to end the cascade.
        for (DWORD stage = 0; stage < 2; ++stage) {
            const DWORD below = stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
            this->device()->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
            this->setColorOperation(stage, D3DTOP_MODULATE, D3DTA_TEXTURE, below);
            this->setAlphaOperation(stage, D3DTOP_MODULATE, D3DTA_TEXTURE, below);
        }
        this->setColorOperation(2, D3DTOP_DISABLE);
        this->setAlphaOperation(2, D3DTOP_DISABLE);
    }
    void onUnsetMaterial() override { this->device()->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE); }
    bool isTransparent() const override { return true; }

private:
    D3DTEXTUREOP m_colorOperation;
    bool m_twoTextures;
};

} // namespace d3dimpl

template <class Api>
void D3DMaterialRenderer<Api>::onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAll,
                                             RenderServices* services)
{
    // The order matters: type states first, then the depth-write switch, then the shared states,
    // which are sent on every call whatever needsStates said.
    if (needsStates(material, lastMaterial, resetAll))
        sendStates(material);
    if (writesNoDepth())
        m_driver->stopDepthWriteOfCurrentMaterial(material);
    services->applyBaseStates(material, lastMaterial, resetAll);
}

template <class Api>
bool D3DMaterialRenderer<Api>::needsStates(const Material& material, const Material& lastMaterial, bool resetAll) const
{
    // Only a type change or a forced reset counts here; subclasses widen this with their own
    // material fields.
    return resetAll || material.type != lastMaterial.type;
}

template <class Api>
typename D3DMaterialRenderer<Api>::Device* D3DMaterialRenderer<Api>::device() const
{
    // The device is asked of the driver on every call; nothing is cached in the renderer.
    return m_driver->getDevice();
}

template <class Api>
bool D3DMaterialRenderer<Api>::setShaderVariable(bool, const char*, const f32*, s32)
{
    // Every fixed-function renderer ends up here: the call is logged at INF and answered false,
    // whatever its arguments.
    getLogger()->log("Invalid material to set variable in.", LogLevel::INF);
    return false;
}

template <class Api>
void D3DMaterialRenderer<Api>::setColorOperation(DWORD stage, D3DTEXTUREOP operation, DWORD first, DWORD second)
{
    // DISABLE writes only the operation, SELECTARG1 also writes ARG1, and every other operation
    // writes both arguments. setColorOperation(1, D3DTOP_DISABLE) is one device call;
    // setColorOperation(0, D3DTOP_MODULATE) is three, with texture and diffuse. Arguments that are
    // not written keep their previous values.
    this->device()->SetTextureStageState(stage, D3DTSS_COLOROP, operation);
    if (operation == D3DTOP_DISABLE)
        return;
    this->device()->SetTextureStageState(stage, D3DTSS_COLORARG1, first);
    if (operation != D3DTOP_SELECTARG1)
        this->device()->SetTextureStageState(stage, D3DTSS_COLORARG2, second);
}

template <class Api>
void D3DMaterialRenderer<Api>::setAlphaOperation(DWORD stage, D3DTEXTUREOP operation, DWORD first, DWORD second)
{
    // Same rules as setColorOperation, applied to the stage's alpha operation and arguments.
    this->device()->SetTextureStageState(stage, D3DTSS_ALPHAOP, operation);
    if (operation == D3DTOP_DISABLE)
        return;
    this->device()->SetTextureStageState(stage, D3DTSS_ALPHAARG1, first);
    if (operation != D3DTOP_SELECTARG1)
        this->device()->SetTextureStageState(stage, D3DTSS_ALPHAARG2, second);
}

template <class Api>
void D3DMaterialRenderer<Api>::setBlending(D3DBLEND source, D3DBLEND destination)
{
    // setBlendingOff only clears this enable and leaves SRCBLEND and DESTBLEND as they were last
    // set.
    this->device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    this->device()->SetRenderState(D3DRS_SRCBLEND, source);
    this->device()->SetRenderState(D3DRS_DESTBLEND, destination);
}

template <class Api>
void D3DMaterialRenderer<Api>::setBlendingOff()
{
    this->device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// Puts the fixed-function renderers into driver's renderer list.
template <class Api>
void addFixedRenderers(typename Api::Driver* driver)
{
    // One class can serve several types through its constructor arguments: Reflection2Layer is
    // opaque or transparent, AlphaChannel is blended or reference-only, and Sprite takes MODULATE
    // or ADD with one texture, or MODULATE with two.
    driver->addAndDropMaterialRenderer(MaterialType::Solid, new d3dimpl::SolidRenderer<Api>(driver));
    driver->addAndDropMaterialRenderer(MaterialType::Solid2Layer, new d3dimpl::Solid2LayerRenderer<Api>(driver));
    driver->addAndDropMaterialRenderer(MaterialType::DetailMap, new d3dimpl::DetailMapRenderer<Api>(driver));
    driver->addAndDropMaterialRenderer(MaterialType::SphereMap, new d3dimpl::SphereMapRenderer<Api>(driver));
    driver->addAndDropMaterialRenderer(MaterialType::Reflection2Layer,
                                       new d3dimpl::Reflection2LayerRenderer<Api>(driver, false));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAddColor,
                                       new d3dimpl::TransparentAddRenderer<Api>(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAlphaChannel,
                                       new d3dimpl::AlphaChannelRenderer<Api>(driver, true));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentAlphaChannelRef,
                                       new d3dimpl::AlphaChannelRenderer<Api>(driver, false));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentVertexAlpha,
                                       new d3dimpl::VertexAlphaRenderer<Api>(driver));
    driver->addAndDropMaterialRenderer(MaterialType::TransparentReflection2Layer,
                                       new d3dimpl::Reflection2LayerRenderer<Api>(driver, true));
    driver->addAndDropMaterialRenderer(MaterialType::OneTextureBlend,
                                       new d3dimpl::OneTextureBlendRenderer<Api>(driver));
    driver->addAndDropMaterialRenderer(MaterialType::SpriteColorModulate,
                                       new d3dimpl::SpriteRenderer<Api>(driver, D3DTOP_MODULATE, false));
    driver->addAndDropMaterialRenderer(MaterialType::SpriteColorAdd,
                                       new d3dimpl::SpriteRenderer<Api>(driver, D3DTOP_ADD, false));
    driver->addAndDropMaterialRenderer(MaterialType::Sprite2TAlphaModulateColorModulate,
                                       new d3dimpl::SpriteRenderer<Api>(driver, D3DTOP_MODULATE, true));
}

} // namespace qe
