/*
 * Implements the Direct3D 9 side of the shared D3DDriver template. It instantiates that template
 * for D3D9Api and checks at compile time that the engine's copies of Direct3D constants equal the
 * SDK's, so shared code can cast them straight through. initDriver fills m_presentParameters step
 * by step, probing anti-aliasing through a small adapter over IDirect3D9. It then creates the
 * device and records the vendor's coverage support and the back-buffer format. endFrame and
 * resetDevice turn present and reset failures into the m_deviceLost and m_deviceWasReset flags,
 * and makeD3D9Driver hands back null when initDriver fails.
 */
#include "engine/d3d/CD3D9Driver.h"

#include "engine/d3d/CD3D9MaterialRenderer.h"
#include "engine/d3d/CD3D9ShaderRenderer.h"
#include "engine/d3d/CD3D9Texture.h"
#include "engine/d3d/D3DDriverImpl.h"
#include "engine/d3d/MakeD3D9Driver.h"

namespace qe {

// Compiles every member of the shared driver template for Direct3D 9 in this file.
template class D3DDriver<D3D9Api>;

// Our copies of the values must be Direct3D's own.
static_assert(static_cast<u32>(d3d9::Format::A8B8G8R8) == D3DFMT_A8B8G8R8);
static_assert(static_cast<u32>(d3d9::Format::D24X4S4) == D3DFMT_D24X4S4);
static_assert(static_cast<u32>(d3d9::Format::D15S1) == D3DFMT_D15S1);
static_assert(static_cast<u32>(d3d9::Format::D32) == D3DFMT_D32);
static_assert(static_cast<u32>(d3d9::Format::D24X8) == D3DFMT_D24X8);
static_assert(static_cast<u32>(d3d9::RenderState::MultiSampleAntiAlias) == D3DRS_MULTISAMPLEANTIALIAS);
static_assert(static_cast<u32>(d3d9::RenderState::AntiAliasedLineEnable) == D3DRS_ANTIALIASEDLINEENABLE);
static_assert(static_cast<u32>(d3d9::RenderState::AdaptiveTessY) == D3DRS_ADAPTIVETESS_Y);
static_assert(static_cast<u32>(d3d9::SamplerState::AddressU) == D3DSAMP_ADDRESSU);
static_assert(static_cast<u32>(d3d9::SamplerState::AddressV) == D3DSAMP_ADDRESSV);
static_assert(static_cast<u32>(d3d9::SamplerState::MagFilter) == D3DSAMP_MAGFILTER);
static_assert(static_cast<u32>(d3d9::SamplerState::MinFilter) == D3DSAMP_MINFILTER);
static_assert(static_cast<u32>(d3d9::SamplerState::MipFilter) == D3DSAMP_MIPFILTER);
static_assert(static_cast<u32>(d3d9::SamplerState::MipMapLodBias) == D3DSAMP_MIPMAPLODBIAS);
static_assert(static_cast<u32>(d3d9::SamplerState::MaxAnisotropy) == D3DSAMP_MAXANISOTROPY);
static_assert(d3d9::FillMode::Point == D3DFILL_POINT && d3d9::FillMode::Wireframe == D3DFILL_WIREFRAME &&
              d3d9::FillMode::Solid == D3DFILL_SOLID);
static_assert(d3d9::ShadeMode::Flat == D3DSHADE_FLAT && d3d9::ShadeMode::Gouraud == D3DSHADE_GOURAUD);
static_assert(d3d9::Compare::Less == D3DCMP_LESS && d3d9::Compare::Equal == D3DCMP_EQUAL &&
              d3d9::Compare::LessEqual == D3DCMP_LESSEQUAL && d3d9::Compare::Greater == D3DCMP_GREATER &&
              d3d9::Compare::NotEqual == D3DCMP_NOTEQUAL && d3d9::Compare::GreaterEqual == D3DCMP_GREATEREQUAL &&
              d3d9::Compare::Always == D3DCMP_ALWAYS);
static_assert(d3d9::Cull::None == D3DCULL_NONE && d3d9::Cull::Clockwise == D3DCULL_CW &&
              d3d9::Cull::CounterClockwise == D3DCULL_CCW);
static_assert(d3d9::MaterialSource::Material == D3DMCS_MATERIAL && d3d9::MaterialSource::VertexColor == D3DMCS_COLOR1);
static_assert(d3d9::TextureAddress::Wrap == D3DTADDRESS_WRAP && d3d9::TextureAddress::Mirror == D3DTADDRESS_MIRROR &&
              d3d9::TextureAddress::Clamp == D3DTADDRESS_CLAMP && d3d9::TextureAddress::Border == D3DTADDRESS_BORDER);
static_assert(d3d9::TextureFilter::None == D3DTEXF_NONE && d3d9::TextureFilter::Point == D3DTEXF_POINT &&
              d3d9::TextureFilter::Linear == D3DTEXF_LINEAR && d3d9::TextureFilter::Anisotropic == D3DTEXF_ANISOTROPIC);
static_assert(d3d9::ColorWrite::Red == D3DCOLORWRITEENABLE_RED &&
              d3d9::ColorWrite::Green == D3DCOLORWRITEENABLE_GREEN &&
              d3d9::ColorWrite::Blue == D3DCOLORWRITEENABLE_BLUE &&
              d3d9::ColorWrite::Alpha == D3DCOLORWRITEENABLE_ALPHA);
static_assert(d3d9::FilterCaps::MinAnisotropic == D3DPTFILTERCAPS_MINFANISOTROPIC &&
              d3d9::FilterCaps::MagAnisotropic == D3DPTFILTERCAPS_MAGFANISOTROPIC);

// The version passed when creating the Direct3D object must match the one the headers were built
// for.
static_assert(D3D9Api::kSdkVersion == D3D_SDK_VERSION);

namespace {

// Lets the device-independent anti-aliasing choice ask Direct3D whether a sample count works on
// the default hardware adapter.
class MultiSampleQuery final : public d3d9::MultiSampleQuery
{
public:
    MultiSampleQuery(IDirect3D9* direct3D, const D3DPRESENT_PARAMETERS& present)
        : m_direct3D(direct3D), m_present(present)
    {
    }

    bool supportsSamples(u32 samples, u32& qualityLevels) override
    {
        DWORD levels = 0;
        const HRESULT result = m_direct3D->CheckDeviceMultiSampleType(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_present.BackBufferFormat, m_present.Windowed,
            static_cast<D3DMULTISAMPLE_TYPE>(samples), &levels);
        qualityLevels = levels;
        return SUCCEEDED(result);
    }

private:
    IDirect3D9* m_direct3D;
    // A reference, not a copy: the query reads the back-buffer format and windowed flag as they
    // stand when asked, so it must not outlive the parameters it was built from.
    const D3DPRESENT_PARAMETERS& m_present;
};

} // namespace

CD3D9Driver::CD3D9Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem)
    : D3DDriver(parameters, fileSystem)
{
    printVersion();
}

bool CD3D9Driver::initDriver(const DeviceCreationParameters& parameters)
{
    m_fullscreen = parameters.fullscreen;
    // The screen size at creation, later answered as the render-target size limit.
    m_creationSize = getScreenSize();
    HWND window = static_cast<HWND>(parameters.window);

    // Direct3D is loaded only the first time; a failed load ends creation.
    if (!m_direct3D && !loadDirect3D())
        return false;
    // Only the low 16 bits of the adapter report are kept as the vendor id, which also selects the
    // vendor text.
    m_vendorId = static_cast<u16>(reportAdapter());
    m_vendorText = d3d9::vendorName(m_vendorId);

    D3DDISPLAYMODE displayMode;
    if (FAILED(m_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &displayMode))) {
        getLogger()->log("Could not get Adapter Display mode.", LogLevel::ERR);
        return false;
    }

    // The presentation choice depends on the desktop's current format, which is why the display
    // mode is read first.
    const d3d9::PresentationChoice choice =
        d3d9::choosePresentation(parameters, static_cast<d3d9::Format>(displayMode.Format));
    // Zeroing leaves every field not set below at zero, including hDeviceWindow when not windowed
    // and the multisample fields when anti-aliasing is off.
    std::memset(&m_presentParameters, 0, sizeof m_presentParameters);
    m_presentParameters.BackBufferCount = 1;
    m_presentParameters.EnableAutoDepthStencil = TRUE;
    m_presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_presentParameters.PresentationInterval =
        choice.waitForVerticalBlank ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    m_presentParameters.Windowed = choice.windowed ? TRUE : FALSE;
    m_presentParameters.BackBufferWidth = choice.backBufferWidth;
    m_presentParameters.BackBufferHeight = choice.backBufferHeight;
    m_presentParameters.BackBufferFormat = static_cast<D3DFORMAT>(choice.backBufferFormat);
    if (choice.windowed)
        m_presentParameters.hDeviceWindow = window;

    // Built only after the back-buffer format and windowed flag are filled, since the query checks
    // sample counts against those two fields.
    MultiSampleQuery multiSample(m_direct3D, m_presentParameters);
    const d3d9::AntiAliasChoice antiAlias = d3d9::chooseAntiAliasing(parameters.antiAliasing, multiSample);
    m_antiAliasSamples = antiAlias.samples;
    // Zero samples keeps the zeroed multisample fields, so no anti-aliasing is requested.
    if (antiAlias.samples > 0) {
        m_presentParameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(antiAlias.samples);
        m_presentParameters.MultiSampleQuality = antiAlias.quality;
    }

    // The depth format is chosen before createDevice runs, and the caps are read only after it
    // succeeds; either failure ends creation.
    if (!chooseDepthFormat() || !createDevice(parameters.highPrecisionFpu, window))
        return false;
    readCaps();
    finishStartup(window);

    // On Nvidia, alpha-to-coverage depends on whether the adapter accepts the vendor's coverage
    // code as a surface format; on Ati it is assumed, and any other vendor gets none.
    // renderStateCaps turns this flag into the coverage switch.
    if (m_vendorId == d3d9::VendorId::Nvidia)
        m_alphaToCoverage =
            SUCCEEDED(m_direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                                    D3DRTYPE_SURFACE, static_cast<D3DFORMAT>(d3d9::kNvidiaCoverageOn)));
    else
        m_alphaToCoverage = m_vendorId == d3d9::VendorId::Ati;

    prepare3DMode();

    // Falls back to A8R8G8B8 when the back buffer or its description cannot be read.
    m_backBufferFormat = D3DFMT_A8R8G8B8;
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        D3DSURFACE_DESC description;
        if (SUCCEEDED(backBuffer->GetDesc(&description)))
            m_backBufferFormat = description.Format;
        backBuffer->Release();
    }
    // X8R8G8B8 is treated as A8R8G8B8, so the engine colour format derived below is the one with
    // alpha.
    if (m_backBufferFormat == D3DFMT_X8R8G8B8)
        m_backBufferFormat = D3DFMT_A8R8G8B8;
    m_backBufferColorFormat = d3d9::colorFormatOf(static_cast<d3d9::Format>(m_backBufferFormat));
    return true;
}

bool CD3D9Driver::endFrame()
{
    // The base bookkeeping runs first; clearing the reset flag here keeps it set for the frame in
    // which creation or a reset happened.
    NullVideoDriver::endFrame();
    m_deviceWasReset = false;
    // No present is attempted when the scene could not be ended.
    if (!endScene())
        return false;

    const HRESULT presented = presentFrame();
    if (SUCCEEDED(presented))
        return true;
    const d3d9::DeviceResult result = d3dimpl::resultOf<D3D9Api>(presented);
    // Only a lost device sets m_deviceLost; any other present failure is just logged as a warning
    // and the frame reports false.
    if (result == d3d9::DeviceResult::DeviceLost)
        m_deviceLost = true;
    getLogger()->log(d3d9::presentFailureText(result), LogLevel::WRN);
    return false;
}

bool CD3D9Driver::resetDevice()
{
    getLogger()->log("Resetting D3D9 device.", LogLevel::INF);
    // Set before the attempt, so even a failed reset counts as a reset until the next endFrame.
    m_deviceWasReset = true;

    const HRESULT reset = resetKeepingResources();
    // A failed reset leaves afterReset uncalled; a lost device is marked in m_deviceLost.
    if (FAILED(reset)) {
        const d3d9::DeviceResult result = d3dimpl::resultOf<D3D9Api>(reset);
        if (result == d3d9::DeviceResult::DeviceLost)
            m_deviceLost = true;
        getLogger()->log(d3d9::resetFailureText(result), LogLevel::WRN);
        return false;
    }
    afterReset();
    return true;
}

void CD3D9Driver::onResize(const size2du& size)
{
    // Without a device the resize is ignored entirely, the base's size included.
    if (!m_device)
        return;
    NullVideoDriver::onResize(size);
    m_presentParameters.BackBufferWidth = size.width;
    m_presentParameters.BackBufferHeight = size.height;
    // The new size takes effect only through the reset; a failed reset is logged by resetDevice
    // and not reported to the caller.
    resetDevice();
}

const wchar* CD3D9Driver::getName() const
{
    return u"Direct3D 9.0";
}

string CD3D9Driver::getAdapterText() const
{
    return m_vendorText;
}

d3d9::RenderStateCaps CD3D9Driver::renderStateCaps() const
{
    d3d9::RenderStateCaps caps;
    caps.colorWriteMask = hasFeature(VideoFeature::ColorMask);
    if (m_alphaToCoverage)
        caps.coverage = m_vendorId == d3d9::VendorId::Nvidia ? d3d9::CoverageSwitch::Nvidia : d3d9::CoverageSwitch::Ati;
    caps.multiSampling = m_antiAliasSamples > 0;
    caps.textureFilterCaps = m_caps.TextureFilterCaps;
    caps.maxAnisotropy = m_caps.MaxAnisotropy;
    return caps;
}

void CD3D9Driver::setScissorRect(const rectInt& area)
{
    // The base records the area even without a device. Negative coordinates are clamped to 0 and
    // the others left alone: (-5, 10, 100, 50) becomes (0, 10, 100, 50).
    NullVideoDriver::setScissorRect(area);
    if (!m_device)
        return;
    const RECT rect = {std::max(area.x0, 0), std::max(area.y0, 0), std::max(area.x1, 0), std::max(area.y1, 0)};
    m_device->SetScissorRect(&rect);
}

void CD3D9Driver::enableScissor(bool enable)
{
    NullVideoDriver::enableScissor(enable);
    if (m_device)
        m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, enable ? TRUE : FALSE);
}

// Sets the device's scissor directly, bypassing the base, so the area and enable state the base
// records are left as they were; endImageClip turns the test off whatever enableScissor last set.
void CD3D9Driver::beginImageClip(const rectInt& clip)
{
    const RECT scissor = {clip.x0, clip.y0, clip.x1, clip.y1};
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    m_device->SetScissorRect(&scissor);
}

void CD3D9Driver::endImageClip()
{
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
}

bool CD3D9Driver::setVertexShaderConstant(const char* name, const f32* data, s32 count)
{
    // False when the current material's renderer is not one this driver made; the first argument
    // selects vertex rather than pixel constants.
    CD3D9MaterialRenderer* renderer = currentD3D9Renderer();
    return renderer && renderer->setShaderVariable(true, name, data, count);
}

bool CD3D9Driver::setPixelShaderConstant(const char* name, const f32* data, s32 count)
{
    CD3D9MaterialRenderer* renderer = currentD3D9Renderer();
    return renderer && renderer->setShaderVariable(false, name, data, count);
}

D3DMaterialRenderer<D3D9Api>* CD3D9Driver::currentD3D9Renderer() const
{
    // A renderer of another class gives null through the dynamic_cast.
    return dynamic_cast<CD3D9MaterialRenderer*>(rendererOfType(m_material.type));
}

s32 CD3D9Driver::addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram,
                                     ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    // -1 without a device; otherwise the renderer builds on the base material's renderer, and
    // keepShaderRenderer receives whether the assembly shaders were made and decides what is
    // returned.
    if (!m_device)
        return -1;
    CD3D9AsmShaderRenderer* renderer =
        new CD3D9AsmShaderRenderer(this, callback, rendererOfType(baseMaterial), userData);
    return keepShaderRenderer(renderer, renderer->createAssemblyShaders(d3dx(), vertexProgram, pixelProgram));
}

s32 CD3D9Driver::addProgramMaterial(const char* vertexProgram, const char* vertexEntry, VertexShaderTarget vertexTarget,
                                    const char* pixelProgram, const char* pixelEntry, PixelShaderTarget pixelTarget,
                                    ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    if (!m_device)
        return -1;
    CD3D9HLSLShaderRenderer* renderer =
        new CD3D9HLSLShaderRenderer(this, callback, rendererOfType(baseMaterial), userData);
    // Both high-level programs compile through the D3DX library with their own entry points and
    // targets.
    const bool made = renderer->createHighLevelShaders(d3dx(), vertexProgram, vertexEntry, vertexTarget, pixelProgram,
                                                       pixelEntry, pixelTarget);
    return keepShaderRenderer(renderer, made);
}

VideoDriver* makeD3D9Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem)
{
    CD3D9Driver* driver = new CD3D9Driver(parameters, fileSystem);
    // A failed initDriver drops the driver's reference, so the caller gets null instead of a
    // half-made driver.
    if (!driver->initDriver(parameters)) {
        driver->release();
        return nullptr;
    }
    return driver;
}

} // namespace qe
