/*
 * Turns a Material into Direct3D 9 render and sampler states. Each group is compared with the last
 * material, so only changed states reach the RenderStateSink unless resetAll is set. The groups
 * are colours, fill, shading, depth, culling, fog, colour mask, anti-aliasing and point size,
 * followed by the sampler states of each used texture layer. RenderStateCaps decide whether
 * anisotropy, the colour write mask, multisampling and a vendor coverage switch are used.
 * make2DProjection builds the matrix used for 2-D drawing.
 */
#include "engine/d3d/common/D3D9RenderStates.h"

#include "engine/video/driver/Material.h"

#include <cstring>

namespace qe::d3d9 {

namespace {

// These planes span 20000 units, which sets the depth scale in make2DProjection.
constexpr f32 kNearPlane = -10000.0f;
constexpr f32 kFarPlane = 10000.0f;
// Material LOD bias steps are eighths of a level.
constexpr f32 kLodBiasStep = 0.125f;

u32 boolState(bool on)
{
    return on ? 1u : 0u;
}

MaterialColors colorsOf(const Material& material)
{
    MaterialColors colors;
    colors.diffuse = colorf(material.diffuseColor);
    colors.ambient = colorf(material.ambientColor);
    colors.specular = colorf(material.specularColor);
    colors.emissive = colorf(material.emissiveColor);
    colors.power = material.shininess;
    return colors;
}

u32 materialSource(bool followsVertexColor)
{
    return followsVertexColor ? MaterialSource::VertexColor : MaterialSource::Material;
}

// Any value not listed, Always included, maps to Compare::Always.
u32 compareFunction(u8 test)
{
    switch (test) {
    case DepthTest::LessEqual:
        return Compare::LessEqual;
    case DepthTest::Equal:
        return Compare::Equal;
    case DepthTest::Less:
        return Compare::Less;
    case DepthTest::NotEqual:
        return Compare::NotEqual;
    case DepthTest::GreaterEqual:
        return Compare::GreaterEqual;
    case DepthTest::Greater:
        return Compare::Greater;
    default:
        return Compare::Always;
    }
}

// Clamp and ClampToEdge share one address mode; an unknown wrap mode repeats.
u32 addressMode(u8 wrap)
{
    switch (wrap) {
    case TextureWrap::Clamp:
    case TextureWrap::ClampToEdge:
        return TextureAddress::Clamp;
    case TextureWrap::ClampToBorder:
        return TextureAddress::Border;
    case TextureWrap::MirroredRepeat:
        return TextureAddress::Mirror;
    default:
        return TextureAddress::Wrap;
    }
}

// Nothing is sent unless this material or the last one used alpha-to-coverage. Without an Nvidia
// or Ati switch, nothing is sent either.
void applyCoverage(const Material& material, const Material& last, CoverageSwitch coverage, RenderStateSink& sink)
{
    const bool on = (material.antiAliasing & AntiAliasingMode::AlphaToCoverage) != 0;
    const bool wasOn = (last.antiAliasing & AntiAliasingMode::AlphaToCoverage) != 0;
    if (!on && !wasOn)
        return;
    if (coverage == CoverageSwitch::Nvidia)
        sink.setRenderState(RenderState::AdaptiveTessY, on ? kNvidiaCoverageOn : kNvidiaCoverageOff);
    else if (coverage == CoverageSwitch::Ati)
        sink.setRenderState(RenderState::PointSize, on ? kAtiCoverageOn : kAtiCoverageOff);
}

// Sets state when material has one of bits, clears it when only last had them.
void applyAntiAliasBits(const Material& material, const Material& last, u8 bits, RenderState state,
                        RenderStateSink& sink)
{
    // Example: if the last material had MultiSample and this one has MultiSampleSimple, the state
    // is set to 1.
    if ((material.antiAliasing & bits) != 0)
        sink.setRenderState(state, 1);
    else if ((last.antiAliasing & bits) != 0)
        sink.setRenderState(state, 0);
}

void applyLayer(u32 index, const MaterialLayer& layer, const MaterialLayer& lastLayer, bool resetAll,
                const RenderStateCaps& caps, RenderStateSink& sink)
{
    // Example: a lodBias of 8 becomes a bias of 1.0 level, passed on as the float's bits.
    if (resetAll || layer.lodBias != lastLayer.lodBias)
        sink.setSamplerState(index, SamplerState::MipMapLodBias, floatBits(layer.lodBias * kLodBiasStep));

    if (resetAll || layer.wrapMode != lastLayer.wrapMode) {
        const u32 address = addressMode(layer.wrapMode);
        sink.setSamplerState(index, SamplerState::AddressU, address);
        sink.setSamplerState(index, SamplerState::AddressV, address);
    }

    if (resetAll || layer.bilinearFilter != lastLayer.bilinearFilter ||
        layer.trilinearFilter != lastLayer.trilinearFilter || layer.anisotropicFilter != lastLayer.anisotropicFilter) {
        if (layer.bilinearFilter || layer.trilinearFilter || layer.anisotropicFilter > 0) {
            const bool anisotropic = layer.anisotropicFilter > 0;
            // Each direction uses anisotropic filtering only when the caps allow it for that
            // direction; otherwise it falls back to linear.
            const u32 magnify = anisotropic && (caps.textureFilterCaps & FilterCaps::MagAnisotropic) != 0
                                    ? TextureFilter::Anisotropic
                                    : TextureFilter::Linear;
            const u32 minify = anisotropic && (caps.textureFilterCaps & FilterCaps::MinAnisotropic) != 0
                                   ? TextureFilter::Anisotropic
                                   : TextureFilter::Linear;
            sink.setSamplerState(index, SamplerState::MagFilter, magnify);
            sink.setSamplerState(index, SamplerState::MinFilter, minify);
            if (magnify == TextureFilter::Anisotropic || minify == TextureFilter::Anisotropic) {
                // The request is capped at the device's limit; for example, 16 wanted with a
                // maximum of 8 gives 8.
                const u32 wanted = layer.anisotropicFilter;
                sink.setSamplerState(index, SamplerState::MaxAnisotropy,
                                     wanted < caps.maxAnisotropy ? wanted : caps.maxAnisotropy);
            }
            sink.setSamplerState(index, SamplerState::MipFilter,
                                 layer.trilinearFilter ? TextureFilter::Linear : TextureFilter::Point);
        } else {
            // With no filtering requested, both directions use point sampling and no mip
            // filtering.
            sink.setSamplerState(index, SamplerState::MinFilter, TextureFilter::Point);
            sink.setSamplerState(index, SamplerState::MipFilter, TextureFilter::None);
            sink.setSamplerState(index, SamplerState::MagFilter, TextureFilter::Point);
        }
    }
}

} // namespace

// Float-valued states are passed to the sink as their bit pattern, copied with memcpy so that no
// value conversion takes place.
u32 floatBits(f32 value)
{
    u32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void applyBasicRenderStates(const Material& material, const Material& last, bool resetAll, const RenderStateCaps& caps,
                            RenderStateSink& sink)
{
    if (resetAll || material.diffuseColor != last.diffuseColor || material.ambientColor != last.ambientColor ||
        material.specularColor != last.specularColor || material.emissiveColor != last.emissiveColor ||
        material.shininess != last.shininess)
        sink.setMaterialColors(colorsOf(material));

    // Deliberately sent on change only, also when every state is to be set.
    if (material.colorMaterial != last.colorMaterial) {
        // Example: DiffuseAndAmbient turns vertex colour on, takes diffuse and ambient from the
        // vertex colour, and takes emissive and specular from the material.
        const u8 mode = material.colorMaterial;
        sink.setRenderState(RenderState::ColorVertex, boolState(mode != ColorMaterialMode::None));
        sink.setRenderState(
            RenderState::DiffuseMaterialSource,
            materialSource(mode == ColorMaterialMode::Diffuse || mode == ColorMaterialMode::DiffuseAndAmbient));
        sink.setRenderState(
            RenderState::AmbientMaterialSource,
            materialSource(mode == ColorMaterialMode::Ambient || mode == ColorMaterialMode::DiffuseAndAmbient));
        sink.setRenderState(RenderState::EmissiveMaterialSource, materialSource(mode == ColorMaterialMode::Emissive));
        sink.setRenderState(RenderState::SpecularMaterialSource, materialSource(mode == ColorMaterialMode::Specular));
    }

    // Wireframe takes precedence over pointCloud when both are set.
    if (resetAll || material.wireframe != last.wireframe || material.pointCloud != last.pointCloud)
        sink.setRenderState(RenderState::FillMode, material.wireframe    ? FillMode::Wireframe
                                                   : material.pointCloud ? FillMode::Point
                                                                         : FillMode::Solid);

    if (resetAll || material.gouraudShading != last.gouraudShading)
        sink.setRenderState(RenderState::ShadeMode, material.gouraudShading ? ShadeMode::Gouraud : ShadeMode::Flat);

    if (resetAll || material.lighting != last.lighting)
        sink.setRenderState(RenderState::Lighting, boolState(material.lighting));

    if (resetAll || material.zBuffer != last.zBuffer) {
        // Off disables the depth test. Values up to Always enable it and set its function; any
        // greater value leaves both states as they were.
        if (material.zBuffer == DepthTest::Off) {
            sink.setRenderState(RenderState::ZEnable, 0);
        } else if (material.zBuffer <= DepthTest::Always) {
            sink.setRenderState(RenderState::ZEnable, 1);
            sink.setRenderState(RenderState::ZFunc, compareFunction(material.zBuffer));
        }
    }

    if (resetAll || material.zWriteEnable != last.zWriteEnable)
        sink.setRenderState(RenderState::ZWriteEnable, boolState(material.zWriteEnable));

    // Front-face culling takes precedence when both culling flags are set.
    if (resetAll || material.frontfaceCulling != last.frontfaceCulling ||
        material.backfaceCulling != last.backfaceCulling)
        sink.setRenderState(RenderState::CullMode, material.frontfaceCulling  ? Cull::Clockwise
                                                   : material.backfaceCulling ? Cull::CounterClockwise
                                                                              : Cull::None);

    if (resetAll || material.fogEnable != last.fogEnable)
        sink.setRenderState(RenderState::FogEnable, boolState(material.fogEnable));
    if (resetAll || material.normalizeNormals != last.normalizeNormals)
        sink.setRenderState(RenderState::NormalizeNormals, boolState(material.normalizeNormals));

    // Without the colour write mask cap, nothing is sent, even when resetAll is set.
    if (caps.colorWriteMask && (resetAll || material.colorMask != last.colorMask)) {
        const u8 mask = material.colorMask;
        u32 channels = 0;
        if (mask & ColorMaskBit::Red)
            channels |= ColorWrite::Red;
        if (mask & ColorMaskBit::Green)
            channels |= ColorWrite::Green;
        if (mask & ColorMaskBit::Blue)
            channels |= ColorWrite::Blue;
        if (mask & ColorMaskBit::Alpha)
            channels |= ColorWrite::Alpha;
        sink.setRenderState(RenderState::ColorWriteEnable, channels);
    }

    // Any change in the anti-aliasing bits reapplies coverage and, with multisampling, both
    // multisample and line states.
    if (resetAll || material.antiAliasing != last.antiAliasing) {
        applyCoverage(material, last, caps.coverage, sink);
        if (caps.multiSampling) {
            applyAntiAliasBits(material, last, AntiAliasingMode::MultiSample | AntiAliasingMode::MultiSampleSimple,
                               RenderState::MultiSampleAntiAlias, sink);
            applyAntiAliasBits(material, last, AntiAliasingMode::LineSmooth, RenderState::AntiAliasedLineEnable, sink);
        }
    }

    if (resetAll || material.thickness != last.thickness)
        sink.setRenderState(RenderState::PointSize, floatBits(material.thickness));

    // Only the layers the material uses are compared and set; layers beyond them keep whatever
    // sampler states they had.
    const u32 layers = material.getUsedLayerCount();
    for (u32 i = 0; i < layers; ++i)
        applyLayer(i, material.layers[i], last.layers[i], resetAll, caps, sink);
}

matrix4x4 make2DProjection(u32 width, u32 height)
{
    // A zero size is treated as 1 to avoid dividing by zero.
    const f32 w = width > 0 ? static_cast<f32>(width) : 1.0f;
    const f32 h = height > 0 ? static_cast<f32>(height) : 1.0f;
    // Flat elements in the device's order: the translation sits in 12 to 14,
    // moved half a pixel left and up of the plain mapping.
    matrix4x4 projection(matrix4x4::identity(), matrix4x4::Kind::Nothing);
    // Example for 800x600: element 0 is 0.0025, element 5 is -1/300, element 12 is -1.00125,
    // element 13 is 1+1/600, and element 10 is 1/20000.
    projection[0] = 2.0f / w;
    projection[5] = -2.0f / h;
    projection[10] = 1.0f / (kFarPlane - kNearPlane);
    projection[12] = -1.0f - 1.0f / w;
    projection[13] = 1.0f + 1.0f / h;
    projection[14] = 0.0f;
    projection[15] = 1.0f;
    return projection;
}

} // namespace qe::d3d9
