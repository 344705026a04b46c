#pragma once

// The render states a material stands for on a Direct3D 9 device, and the
// projection of 2-D drawing. applyBasicRenderStates sends a group of states
// only when the fields it reads changed since the last material (or when
// every state is to be set), so that the quad batcher's batches cost no
// device calls while the material stays.

#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/d3d/common/D3D9Values.h"

namespace qe {
class Material;
} // namespace qe

namespace qe::d3d9 {

// The lighting colours of a material, channels from 0 to 1.
struct MaterialColors
{
    colorf diffuse;
    colorf ambient;
    colorf specular;
    colorf emissive;
    f32 power = 0.0f;
};

// Where the states go: the device, or a recorder in tests.
class RenderStateSink
{
public:
    virtual ~RenderStateSink() = default;
    virtual void setMaterialColors(const MaterialColors& colors) = 0;
    virtual void setRenderState(RenderState state, u32 value) = 0;
    virtual void setSamplerState(u32 sampler, SamplerState state, u32 value) = 0;
};

// How the adapter switches alpha to coverage, if it can.
enum class CoverageSwitch
{
    None,
    Nvidia, // a four-character code in the adaptive tessellation state
    Ati,    // a four-character code in the point size state
};

// What the device offers that the states depend on.
struct RenderStateCaps
{
    bool colorWriteMask = false;
    CoverageSwitch coverage = CoverageSwitch::None;
    bool multiSampling = false; // the back buffer has samples
    u32 textureFilterCaps = 0;  // FilterCaps bits
    u32 maxAnisotropy = 1;
};

// Sends the states of material that differ from last, or all of them with
// resetAll (except the colour material, which is sent only on change).
void applyBasicRenderStates(const Material& material, const Material& last, bool resetAll, const RenderStateCaps& caps,
                            RenderStateSink& sink);

// The projection of 2-D drawing on a target of width x height pixels: pixel
// coordinates, y down, moved half a pixel so that pixel centres meet the
// device's sample points.
matrix4x4 make2DProjection(u32 width, u32 height);

// The float's bits, as render states take floats.
u32 floatBits(f32 value);

} // namespace qe::d3d9
