#pragma once

// The fixed-function material renderers of the Direct3D 9 driver: each turns
// one material type into texture-stage, blending and alpha-test states, sent
// when the type (or what else the type reads of the material) changed, and
// then the shared states of the material. They reach the device through the
// driver, which they hold without a reference: the driver's renderer list owns them and dies
// with the driver.

#include "engine/d3d/D3D9Headers.h"
#include "engine/video/driver/MaterialRenderer.h"

namespace qe {

class CD3D9Driver;

class CD3D9MaterialRenderer : public MaterialRenderer
{
public:
    explicit CD3D9MaterialRenderer(CD3D9Driver* driver);

    // Sends the type's own states when needsStates says so, switches depth
    // writes off for the types that must not write depth, then sends the
    // shared states of the material.
    void onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAll,
                       RenderServices* services) override;

    // Shader renderers take named constants; these do not.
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
    IDirect3DDevice9* device() const;

    CD3D9Driver* m_driver;
};

// Puts the fixed-function renderers into driver's renderer list.
void addFixedFunctionRenderers(CD3D9Driver* driver);

} // namespace qe
