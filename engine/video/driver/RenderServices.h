#pragma once

// RenderServices: what a driver offers its material renderers and shader
// callbacks while a material is applied: the shared render states and the
// shader constants.

#include "engine/core/base/Types.h"

namespace qe {

class Material;
class VideoDriver;

class RenderServices
{
public:
    virtual ~RenderServices() = default;

    // Applies the switches that every material type shares (depth, culling,
    // fog, filtering ...), as far as they changed since lastMaterial.
    virtual void applyBaseStates(const Material& material, const Material& lastMaterial, bool resetAllRenderStates) = 0;

    // Constants of assembly programs, by register: count registers of four floats.
    virtual void setVertexShaderConstant(const f32* data, s32 startRegister, s32 registerCount) = 0;
    // Constants of high-level programs, by name; false when there is no such constant.
    virtual bool setVertexShaderConstant(const char* name, const f32* data, s32 count) = 0;
    virtual void setPixelShaderConstant(const f32* data, s32 startRegister, s32 registerCount) = 0;
    virtual bool setPixelShaderConstant(const char* name, const f32* data, s32 count) = 0;

    virtual VideoDriver* getVideoDriver() = 0;
};

} // namespace qe
