/*
 * Drives applyBasicRenderStates, which compares a new material with the last one and sends only
 * the differing render, sampler and material-colour states to a RenderStateSink, or every group
 * when the reset flag is set. RecordingSink stands in for the device and keeps each call, so a
 * test can ask for the last value sent for a state. fullCaps describes a device with colour write
 * masks, multisampling and anisotropic filtering up to 8. The tests cover change detection, the
 * mapping of material settings to device values, how missing capabilities suppress states, and the
 * half-pixel offset of make2DProjection.
 */
#include "engine/d3d/common/D3D9RenderStates.h"

#include "engine/video/driver/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace qe::d3d9 {
namespace {

// Records what would reach the device.
class RecordingSink : public RenderStateSink
{
public:
    void setMaterialColors(const MaterialColors& colors) override { materialColors.push_back(colors); }
    void setRenderState(RenderState state, u32 value) override { renderStates.push_back({state, value}); }
    void setSamplerState(u32 sampler, SamplerState state, u32 value) override
    {
        // Samplers are keyed by index and state, so a repeated state keeps only its latest value,
        // while samplerCalls still counts every call.
        samplerStates[{sampler, state}] = value;
        ++samplerCalls;
    }

    // Sums the calls of all three kinds; zero means the device would receive nothing.
    u32 calls() const { return static_cast<u32>(materialColors.size() + renderStates.size()) + samplerCalls; }

    // The last value sent for state; -1 when it was not sent.
    s64 last(RenderState state) const
    {
        // Scans in send order so a state sent twice reports its final value.
        s64 value = -1;
        for (const auto& entry : renderStates)
            if (entry.first == state)
                value = entry.second;
        return value;
    }

    s64 sampler(u32 index, SamplerState state) const
    {
        auto found = samplerStates.find({index, state});
        return found == samplerStates.end() ? -1 : static_cast<s64>(found->second);
    }

    std::vector<MaterialColors> materialColors;
    std::vector<std::pair<RenderState, u32>> renderStates;
    std::map<std::pair<u32, SamplerState>, u32> samplerStates;
    u32 samplerCalls = 0;
};

// A device with every optional feature the tests look at, so a state is missing only because of
// the material or the reset flag; tests copy it and clear one capability to see a state
// suppressed.
RenderStateCaps fullCaps()
{
    RenderStateCaps caps;
    caps.colorWriteMask = true;
    caps.multiSampling = true;
    caps.textureFilterCaps = FilterCaps::MagAnisotropic | FilterCaps::MinAnisotropic;
    caps.maxAnisotropy = 8;
    return caps;
}

TEST(D3D9RenderStates, AnUnchangedMaterialSendsNothingAndOneChangeSendsOneState)
{
    Material material;
    RecordingSink same;
    // The same material as both new and last, without reset: nothing differs, so there is no call
    // at all.
    applyBasicRenderStates(material, material, false, fullCaps(), same);
    EXPECT_EQ(same.calls(), 0u);

    Material noDepthWrite = material;
    noDepthWrite.zWriteEnable = false;
    RecordingSink one;
    // Turning off depth writes alone yields exactly one call, 0 for ZWriteEnable.
    applyBasicRenderStates(noDepthWrite, material, false, fullCaps(), one);
    ASSERT_EQ(one.calls(), 1u);
    EXPECT_EQ(one.last(RenderState::ZWriteEnable), 0);
}

TEST(D3D9RenderStates, ResettingSendsEveryGroupButTheColourMaterial)
{
    Material material;
    material.layerCount = 2;
    RecordingSink sink;
    // The same material with reset true forces the groups out even though nothing differs;
    // layerCount 2 limits samplers to indices 0 and 1.
    applyBasicRenderStates(material, material, true, fullCaps(), sink);
    EXPECT_EQ(sink.materialColors.size(), 1u);
    EXPECT_EQ(sink.last(RenderState::ColorVertex), -1);
    EXPECT_EQ(sink.last(RenderState::FillMode), FillMode::Solid);
    EXPECT_EQ(sink.last(RenderState::ShadeMode), ShadeMode::Gouraud);
    EXPECT_EQ(sink.last(RenderState::Lighting), 1);
    EXPECT_EQ(sink.last(RenderState::ZFunc), Compare::LessEqual);
    EXPECT_EQ(sink.last(RenderState::CullMode), Cull::CounterClockwise);
    // ColorWriteEnable 15 is all four channel bits, and PointSize travels as the bit pattern of
    // the float 1.0.
    EXPECT_EQ(sink.last(RenderState::ColorWriteEnable), 15);
    EXPECT_EQ(sink.last(RenderState::MultiSampleAntiAlias), 1);
    EXPECT_EQ(sink.last(RenderState::AntiAliasedLineEnable), 1);
    EXPECT_EQ(sink.last(RenderState::PointSize), floatBits(1.0f));
    // Samplers of the layers in use only.
    EXPECT_EQ(sink.sampler(1, SamplerState::MinFilter), TextureFilter::Linear);
    EXPECT_EQ(sink.sampler(2, SamplerState::MinFilter), -1);
}

TEST(D3D9RenderStates, ColourMaterialModesPickTheVertexColourSources)
{
    using S = RenderState;
    const u32 vertex = MaterialSource::VertexColor;
    const u32 own = MaterialSource::Material;
    const struct
    {
        u8 mode;
        u32 colorVertex, diffuse, ambient, emissive, specular;
    } rows[] = {
        {ColorMaterialMode::None, 0, own, own, own, own},
        {ColorMaterialMode::Ambient, 1, own, vertex, own, own},
        {ColorMaterialMode::Emissive, 1, own, own, vertex, own},
        {ColorMaterialMode::Specular, 1, own, own, own, vertex},
        {ColorMaterialMode::DiffuseAndAmbient, 1, vertex, vertex, own, own},
    };
    // Every row compares against this default material and expects all five sources sent, so a
    // change of mode resends the whole colour-material set, not only the source that differs.
    Material last; // diffuse
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        Material material;
        material.colorMaterial = row.mode;
        RecordingSink sink;
        applyBasicRenderStates(material, last, false, fullCaps(), sink);
        EXPECT_EQ(sink.last(S::ColorVertex), row.colorVertex);
        EXPECT_EQ(sink.last(S::DiffuseMaterialSource), row.diffuse);
        EXPECT_EQ(sink.last(S::AmbientMaterialSource), row.ambient);
        EXPECT_EQ(sink.last(S::EmissiveMaterialSource), row.emissive);
        EXPECT_EQ(sink.last(S::SpecularMaterialSource), row.specular);
    }
}

TEST(D3D9RenderStates, DepthTestsAndCullingMapToTheDeviceValues)
{
    const struct
    {
        u8 depth;
        s64 zEnable, zFunc;
    } depthRows[] = {
        {DepthTest::Off, 0, -1},
        {DepthTest::Equal, 1, Compare::Equal},
        {DepthTest::Less, 1, Compare::Less},
        {DepthTest::NotEqual, 1, Compare::NotEqual},
        {DepthTest::GreaterEqual, 1, Compare::GreaterEqual},
        {DepthTest::Greater, 1, Compare::Greater},
        {DepthTest::Always, 1, Compare::Always},
        {8, -1, -1}, // past the tests: nothing changes
    };
    for (const auto& row : depthRows) {
        SCOPED_TRACE(static_cast<int>(row.depth));
        Material material;
        material.zBuffer = row.depth;
        RecordingSink sink;
        // Each row is compared against a default material; Off disables depth without sending a
        // compare function, and the value 8 sends neither state.
        applyBasicRenderStates(material, Material(), false, fullCaps(), sink);
        EXPECT_EQ(sink.last(RenderState::ZEnable), row.zEnable);
        EXPECT_EQ(sink.last(RenderState::ZFunc), row.zFunc);
    }

    const struct
    {
        bool front, back;
        u32 cull;
    } cullRows[] = {{true, true, Cull::Clockwise}, {false, false, Cull::None}, {true, false, Cull::Clockwise}};
    for (const auto& row : cullRows) {
        SCOPED_TRACE(testing::Message() << row.front << row.back);
        Material material;
        material.frontfaceCulling = row.front;
        material.backfaceCulling = row.back;
        RecordingSink sink;
        // Front culling wins when both faces are culled: both set sends Clockwise, the same as
        // front alone.
        applyBasicRenderStates(material, Material(), false, fullCaps(), sink);
        EXPECT_EQ(sink.last(RenderState::CullMode), row.cull);
    }
}

TEST(D3D9RenderStates, ColourMaskBitsBecomeWriteChannelsWhereTheDeviceHasThem)
{
    Material alphaOnly;
    alphaOnly.colorMask = ColorMaskBit::Alpha;
    RecordingSink sink;
    applyBasicRenderStates(alphaOnly, Material(), false, fullCaps(), sink);
    EXPECT_EQ(sink.last(RenderState::ColorWriteEnable), ColorWrite::Alpha);

    Material redBlue;
    redBlue.colorMask = ColorMaskBit::Red | ColorMaskBit::Blue;
    RecordingSink both;
    applyBasicRenderStates(redBlue, Material(), false, fullCaps(), both);
    EXPECT_EQ(both.last(RenderState::ColorWriteEnable), ColorWrite::Red | ColorWrite::Blue);

    RenderStateCaps noMask = fullCaps();
    noMask.colorWriteMask = false;
    RecordingSink none;
    // Even with reset, a device without colour write masks never receives ColorWriteEnable.
    applyBasicRenderStates(alphaOnly, Material(), true, noMask, none);
    EXPECT_EQ(none.last(RenderState::ColorWriteEnable), -1);
}

TEST(D3D9RenderStates, AntiAliasingSwitchesOnAndOffWithTheMaterialBits)
{
    Material coverage;
    coverage.antiAliasing = AntiAliasingMode::AlphaToCoverage;
    Material plain;
    plain.antiAliasing = 0;

    RenderStateCaps nvidia = fullCaps();
    nvidia.coverage = CoverageSwitch::Nvidia;
    RecordingSink on;
    // Coverage is switched through a state picked by the vendor switch in the caps, AdaptiveTessY
    // for Nvidia and PointSize for Ati, each carrying its own vendor constant.
    applyBasicRenderStates(coverage, plain, false, nvidia, on);
    EXPECT_EQ(on.last(RenderState::AdaptiveTessY), kNvidiaCoverageOn);
    RecordingSink off;
    applyBasicRenderStates(plain, coverage, false, nvidia, off);
    EXPECT_EQ(off.last(RenderState::AdaptiveTessY), kNvidiaCoverageOff);

    RenderStateCaps ati = fullCaps();
    ati.coverage = CoverageSwitch::Ati;
    RecordingSink atiOff;
    applyBasicRenderStates(plain, coverage, false, ati, atiOff);
    EXPECT_EQ(atiOff.last(RenderState::PointSize), kAtiCoverageOff);

    // Multisampling goes off when only the last material had it, and is not
    // touched without samples in the back buffer.
    Material multi;
    multi.antiAliasing = AntiAliasingMode::MultiSampleSimple;
    RecordingSink leaving;
    // Leaving multisampling sends 0 for MultiSampleAntiAlias but leaves line anti-aliasing unsent.
    applyBasicRenderStates(plain, multi, false, fullCaps(), leaving);
    EXPECT_EQ(leaving.last(RenderState::MultiSampleAntiAlias), 0);
    EXPECT_EQ(leaving.last(RenderState::AntiAliasedLineEnable), -1);
    RenderStateCaps noSamples = fullCaps();
    noSamples.multiSampling = false;
    RecordingSink without;
    applyBasicRenderStates(multi, plain, false, noSamples, without);
    EXPECT_EQ(without.last(RenderState::MultiSampleAntiAlias), -1);
}

TEST(D3D9RenderStates, LayerSettingsBecomeSamplerStates)
{
    const struct
    {
        const char* name;
        u8 wrap;
        bool bilinear, trilinear;
        u8 anisotropy;
        u32 address;
        s64 mag, min, mip, maxAnisotropy;
    } rows[] = {
        {"repeat, bilinear", TextureWrap::Repeat, true, false, 0, TextureAddress::Wrap, TextureFilter::Linear,
         TextureFilter::Linear, TextureFilter::Point, -1},
        {"clamp, trilinear", TextureWrap::Clamp, false, true, 0, TextureAddress::Clamp, TextureFilter::Linear,
         TextureFilter::Linear, TextureFilter::Linear, -1},
        {"edge clamp, unfiltered", TextureWrap::ClampToEdge, false, false, 0, TextureAddress::Clamp,
         TextureFilter::Point, TextureFilter::Point, TextureFilter::None, -1},
        {"border, anisotropy capped", TextureWrap::ClampToBorder, false, false, 16, TextureAddress::Border,
         TextureFilter::Anisotropic, TextureFilter::Anisotropic, TextureFilter::Point, 8},
        {"mirror, small anisotropy", TextureWrap::MirroredRepeat, true, false, 2, TextureAddress::Mirror,
         TextureFilter::Anisotropic, TextureFilter::Anisotropic, TextureFilter::Point, 2},
        {"unknown wrap", 9, true, false, 0, TextureAddress::Wrap, TextureFilter::Linear, TextureFilter::Linear,
         TextureFilter::Point, -1},
    };
    // Anisotropy outranks the bilinear and trilinear flags: the mirror row has bilinear set yet
    // gets Anisotropic, and 16 is capped to the device's 8. With no filter flag, magnification and
    // minification fall to Point and mipmapping to None, and an unknown wrap value 9 is treated as
    // Repeat.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Material material;
        material.layerCount = 1;
        MaterialLayer& layer = material.layers[0];
        layer.wrapMode = row.wrap;
        layer.bilinearFilter = row.bilinear;
        layer.trilinearFilter = row.trilinear;
        layer.anisotropicFilter = row.anisotropy;
        // A lodBias of -4 reaches the sampler as the float -0.5, one eighth of it, in every row.
        layer.lodBias = -4;
        RecordingSink sink;
        // Reset with the material as its own last forces every sampler state out, so each
        // expectation sees a value unless the state is meant to be absent.
        applyBasicRenderStates(material, material, true, fullCaps(), sink);
        EXPECT_EQ(sink.sampler(0, SamplerState::AddressU), row.address);
        EXPECT_EQ(sink.sampler(0, SamplerState::AddressV), row.address);
        EXPECT_EQ(sink.sampler(0, SamplerState::MagFilter), row.mag);
        EXPECT_EQ(sink.sampler(0, SamplerState::MinFilter), row.min);
        EXPECT_EQ(sink.sampler(0, SamplerState::MipFilter), row.mip);
        EXPECT_EQ(sink.sampler(0, SamplerState::MaxAnisotropy), row.maxAnisotropy);
        EXPECT_EQ(sink.sampler(0, SamplerState::MipMapLodBias), floatBits(-0.5f));
    }

    // Without anisotropic filtering on the device, linear takes its place.
    RenderStateCaps plain = fullCaps();
    plain.textureFilterCaps = 0;
    Material material;
    material.layers[0].anisotropicFilter = 4;
    RecordingSink sink;
    // The request for anisotropy 4 also leaves MaxAnisotropy unsent.
    applyBasicRenderStates(material, Material(), false, plain, sink);
    EXPECT_EQ(sink.sampler(0, SamplerState::MagFilter), TextureFilter::Linear);
    EXPECT_EQ(sink.sampler(0, SamplerState::MaxAnisotropy), -1);
}

TEST(D3D9RenderStates, TheTwoDProjectionMovesPixelsHalfAPixelUpAndLeft)
{
    // Clip space spans 2 units over 800 pixels, so half a pixel is 1/800 across and 1/600 down;
    // the origin lands at -1 - 1/800, 1 + 1/600, with y growing down the screen.
    const matrix4x4 projection = make2DProjection(800, 600);
    vector3d origin(0.0f, 0.0f, 0.0f);
    projection.transformVector(origin);
    EXPECT_FLOAT_EQ(origin.x, -1.0f - 1.0f / 800.0f);
    EXPECT_FLOAT_EQ(origin.y, 1.0f + 1.0f / 600.0f);
    EXPECT_FLOAT_EQ(origin.z, 0.0f);

    // The far corner lands the same half pixel inside the clip square.
    vector3d corner(800.0f, 600.0f, 10000.0f);
    // Depth is scaled so that 10000 maps to 0.5.
    projection.transformVector(corner);
    EXPECT_FLOAT_EQ(corner.x, 1.0f - 1.0f / 800.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f + 1.0f / 600.0f);
    EXPECT_FLOAT_EQ(corner.z, 0.5f);
}

} // namespace
} // namespace qe::d3d9
