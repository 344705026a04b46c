#pragma once

// D3DMaterialRenderer: the base of the Direct3D drivers' material renderers.
// A fixed-function renderer turns one material type into texture-stage,
// blending and alpha-test states, sent when the type (or what else the type
// reads of the material) changed, and then the shared states of the
// material. Renderers reach the device through the driver, which they hold
// without a reference: the driver's renderer list owns them and dies with
// the driver. Api is the interface's description (D3D9Api, D3D8Api).
//
// Included after the Direct3D header of one interface, never both.

#include "engine/video/driver/MaterialRenderer.h"

namespace qe {

template <class Api>
class D3DMaterialRenderer : public MaterialRenderer
{
public:
    using Driver = typename Api::Driver;
    using Device = typename Api::Device;

    explicit D3DMaterialRenderer(Driver* driver) : m_driver(driver) {}

    // Sends the type's own states when needsStates says so, switches depth
    // writes off for the types that must not write depth, then sends the
    // shared states of the material.
    void onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAll,
                       RenderServices* services) override;

    // Shader renderers of high-level programs take named constants; the
    // others log that they do not and answer false.
    virtual bool setShaderVariable(bool vertexShader, const char* name, const f32* floats, s32 count);

protected:
    // True when the type's states are to be sent: a new type, or every
    // state asked for; types that read more of the material add to it.
    virtual bool needsStates(const Material& material, const Material& lastMaterial, bool resetAll) const;
    virtual void sendStates(const Material& material) = 0;
    // Types drawn over what is there without writing depth.
    virtual bool writesNoDepth() const { return false; }

    // Stage stage's colour or alpha operation with its two arguments.
    void setColorOperation(DWORD stage, D3DTEXTUREOP operation, DWORD first = D3DTA_TEXTURE,
                           DWORD second = D3DTA_DIFFUSE);
    void setAlphaOperation(DWORD stage, D3DTEXTUREOP operation, DWORD first = D3DTA_TEXTURE,
                           DWORD second = D3DTA_DIFFUSE);
    void setBlending(D3DBLEND source, D3DBLEND destination);
    void setBlendingOff();
    Device* device() const;

    Driver* m_driver;
};

} // namespace qe
