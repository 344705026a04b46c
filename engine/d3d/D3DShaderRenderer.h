#pragma once

// D3DShaderRenderer: the base of the Direct3D drivers' shader material
// renderers. A pair of programs (either may be missing) is set on the device
// while the material is current, over the states of a fixed-function base
// material, and a user callback sets the programs' constants before each
// draw. The drivers' kinds add how their programs are made, set and taken
// away. Holds a reference to the callback and to the base renderer.
//
// Included after the Direct3D header of one interface, never both.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/d3d/D3DMaterialRenderer.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/RenderServices.h"
#include "engine/video/driver/ShaderProgramFactory.h"

namespace qe {

template <class Api>
class D3DShaderRenderer : public D3DMaterialRenderer<Api>
{
public:
    D3DShaderRenderer(typename Api::Driver* driver, ShaderConstantCallback* callback, MaterialRenderer* baseRenderer,
                      s32 userData)
        : D3DMaterialRenderer<Api>(driver), m_callback(callback), m_baseRenderer(baseRenderer), m_userData(userData)
    {
    }

    // The programs go on when the type changes (or every state is to be
    // set); the callback hears of every material; then the shared states.
    void onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAll,
                       RenderServices* services) override
    {
        if (resetAll || material.type != lastMaterial.type) {
            setShaders();
            if (m_baseRenderer)
                m_baseRenderer->onSetMaterial(material, material, true, services);
        }
        if (m_callback)
            m_callback->onSetMaterial(material);
        services->applyBaseStates(material, lastMaterial, resetAll);
    }

    void onUnsetMaterial() override
    {
        unsetShaders();
        if (m_baseRenderer)
            m_baseRenderer->onUnsetMaterial();
    }

    bool onRender(RenderServices* services, VertexType) override
    {
        if (m_callback && hasShaders())
            m_callback->onSetConstants(services, m_userData);
        return true;
    }

    bool isTransparent() const override { return m_baseRenderer ? m_baseRenderer->isTransparent() : false; }

protected:
    void sendStates(const Material&) override {}
    virtual bool hasShaders() const = 0;
    virtual void setShaders() = 0;
    virtual void unsetShaders() = 0;

private:
    RefPtr<ShaderConstantCallback> m_callback;
    RefPtr<MaterialRenderer> m_baseRenderer;
    s32 m_userData;
};

} // namespace qe
