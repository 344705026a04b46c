/*
 * Implements the Direct3D 8 side of the shared D3DDriver template. It maps sampler states onto
 * texture-stage states, keeps the depth buffer when the render target changes, builds the
 * presentation parameters, and creates the device in a fixed order. The order is display mode,
 * back buffer, multisampling, depth format, device and then render states. Frame end waits on the
 * vertical blank by itself when running windowed and flags a lost device. Because the device has
 * no scissor test, both the scissor and the image clip are kept with user clip planes 0 to 3.
 */
#include "engine/d3d/d3d8/CD3D8Driver.h"

#include "engine/d3d/common/D3DClipPlanes.h"
#include "engine/d3d/d3d8/CD3D8ShaderRenderer.h"
#include "engine/d3d/d3d8/CD3D8Texture.h"
#include "engine/d3d/d3d8/MakeD3D8Driver.h"
#include "engine/d3d/D3DDriverImpl.h"

namespace qe {

// Compiles the template's members, defined in D3DDriverImpl.h, for D3D8Api in this file.
template class D3DDriver<D3D8Api>;

namespace {

constexpr u32 kScissorPlanes = 4;
constexpr u32 kMostAnisotropy = 16;
// Direct3D 8 counts samples from two.
constexpr u8 kFewestSamples = 2;

// Lets the shared anti-aliasing chooser query this adapter. It holds a reference to the
// presentation parameters, which must outlive it.
class MultiSampleQuery final : public d3d9::MultiSampleQuery
{
public:
    MultiSampleQuery(IDirect3D8* direct3D, const D3DPRESENT_PARAMETERS& present)
        : m_direct3D(direct3D), m_present(present)
    {
    }

    bool supportsSamples(u32 samples, u32& qualityLevels) override
    {
        // The Direct3D 8 check reports no quality levels, so the count is always 0.
        qualityLevels = 0;
        // A sample count maps directly onto D3DMULTISAMPLE_TYPE, where for example 4 is
        // D3DMULTISAMPLE_4_SAMPLES.
        return SUCCEEDED(m_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                                m_present.BackBufferFormat, m_present.Windowed,
                                                                static_cast<D3DMULTISAMPLE_TYPE>(samples)));
    }

private:
    IDirect3D8* m_direct3D;
    const D3DPRESENT_PARAMETERS& m_present;
};

D3DTEXTURESTAGESTATETYPE stageStateOf(d3d9::SamplerState state)
{
    switch (state) {
    case d3d9::SamplerState::AddressU:
        return D3DTSS_ADDRESSU;
    case d3d9::SamplerState::AddressV:
        return D3DTSS_ADDRESSV;
    case d3d9::SamplerState::MagFilter:
        return D3DTSS_MAGFILTER;
    case d3d9::SamplerState::MinFilter:
        return D3DTSS_MINFILTER;
    case d3d9::SamplerState::MipFilter:
        return D3DTSS_MIPFILTER;
    case d3d9::SamplerState::MipMapLodBias:
        return D3DTSS_MIPMAPLODBIAS;
    case d3d9::SamplerState::MaxAnisotropy:
        return D3DTSS_MAXANISOTROPY;
    }
    // Reached only for a value outside the enum.
    return D3DTSS_ADDRESSU;
}

} // namespace

void D3D8Api::setSamplerState(Device* device, u32 stage, d3d9::SamplerState state, u32 value)
{
    device->SetTextureStageState(stage, stageStateOf(state), value);
}

HRESULT D3D8Api::setRenderTarget(Device* device, Surface* surface)
{
    Surface* depth = nullptr;
    // Passing the current depth surface with the new target keeps it attached. The release
    // balances the reference that the get call added.
    device->GetDepthStencilSurface(&depth);
    const HRESULT result = device->SetRenderTarget(surface, depth);
    releaseAndClear(depth);
    return result;
}

CD3D8Driver::CD3D8Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem)
    : D3DDriver(parameters, fileSystem)
{
    printVersion();
}

bool CD3D8Driver::initDriver(const DeviceCreationParameters& parameters)
{
    m_fullscreen = parameters.fullscreen;
    // Records the screen size before the device exists.
    m_creationSize = getScreenSize();
    HWND window = static_cast<HWND>(parameters.window);

    if (!m_direct3D && !loadDirect3D())
        return false;
    reportAdapter();

    D3DDISPLAYMODE displayMode;
    if (FAILED(m_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &displayMode))) {
        getLogger()->log("Error: Could not get Adapter Display mode.", LogLevel::ERR);
        return false;
    }

    const d3d9::PresentationChoice choice =
        d3d9::choosePresentation(parameters, static_cast<d3d9::Format>(displayMode.Format));
    // Zeroing first leaves every field not set below at zero, including MultiSampleType, which
    // stays at none.
    std::memset(&m_presentParameters, 0, sizeof m_presentParameters);
    m_presentParameters.BackBufferCount = 1;
    m_presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_presentParameters.EnableAutoDepthStencil = TRUE;
    m_presentParameters.hDeviceWindow = window;
    m_presentParameters.Windowed = choice.windowed ? TRUE : FALSE;
    m_presentParameters.BackBufferWidth = choice.backBufferWidth;
    m_presentParameters.BackBufferHeight = choice.backBufferHeight;
    m_presentParameters.BackBufferFormat = static_cast<D3DFORMAT>(choice.backBufferFormat);
    // A windowed device has no presentation interval, so vertical-blank waiting is remembered and
    // done by polling in endFrame.
    if (choice.windowed)
        m_windowedVSync = choice.waitForVerticalBlank;
    else
        m_presentParameters.FullScreen_PresentationInterval =
            choice.waitForVerticalBlank ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;

    MultiSampleQuery multiSample(m_direct3D, m_presentParameters);
    m_antiAliasSamples = d3d9::chooseAntiAliasing(parameters.antiAliasing, multiSample, kFewestSamples).samples;
    // A result below two samples means no anti-aliasing. For example, 1 leaves multisampling off.
    if (m_antiAliasSamples >= kFewestSamples)
        m_presentParameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(m_antiAliasSamples);

    // Short-circuits, so the device is not created when no depth format is found.
    if (!chooseDepthFormat() || !createDevice(parameters.highPrecisionFpu, window))
        return false;
    readCaps();
    // The render state needs the device, so it is set after createDevice and readCaps.
    if (m_antiAliasSamples >= kFewestSamples)
        m_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    finishStartup(window);
    prepare3DMode();
    // Clamps the anisotropy to 16. For example, caps of 8 give 8 and caps of 32 give 16. It is set
    // on every stage because Direct3D 8 keeps it per texture stage.
    const DWORD anisotropy = std::min<DWORD>(m_caps.MaxAnisotropy, kMostAnisotropy);
    for (DWORD stage = 0; stage < d3dimpl::kMaxTextureStages; ++stage)
        m_device->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, anisotropy);
    return true;
}

bool CD3D8Driver::endFrame()
{
    NullVideoDriver::endFrame();
    if (!endScene())
        return false;
    // A windowed device has no presentation interval: it waits for the
    // vertical blank itself where it can see it.
    if (m_windowedVSync && (m_caps.Caps & D3DCAPS_READ_SCANLINE) != 0) {
        D3DRASTER_STATUS status;
        // Sleep(0) gives up the rest of the time slice. The loop also ends if the raster status
        // cannot be read.
        while (SUCCEEDED(m_device->GetRasterStatus(&status)) && !status.InVBlank)
            Sleep(0);
    }
    const HRESULT presented = presentFrame();
    if (SUCCEEDED(presented))
        return true;
    if (presented == D3DERR_DEVICELOST) {
        // The flag is kept so that a later reset can follow. Any other failure only returns false.
        m_deviceLost = true;
        getLogger()->log("DIRECT3D8 device lost.", LogLevel::WRN);
    } else {
        getLogger()->log("DIRECT3D8 present failed.", LogLevel::WRN);
    }
    return false;
}

bool CD3D8Driver::resetDevice()
{
    getLogger()->log("Resetting D3D8 device.", LogLevel::INF);
    const HRESULT reset = resetKeepingResources();
    if (FAILED(reset)) {
        if (reset == D3DERR_DEVICELOST) {
            m_deviceLost = true;
            getLogger()->log("Resetting failed due to device lost.", LogLevel::WRN);
        } else {
            getLogger()->log("Resetting failed.", LogLevel::WRN);
        }
        return false;
    }
    afterReset();
    return true;
}

void CD3D8Driver::onResize(const size2du& size)
{
    // Resizes arriving before the device is created are ignored.
    if (!m_device)
        return;
    NullVideoDriver::onResize(size);
    // The device is reset with the new size, and the result is not checked.
    resetDevice();
}

const wchar* CD3D8Driver::getName() const
{
    return u"Direct3D 8.1";
}

bool CD3D8Driver::getBackBufferFormat(D3DFORMAT& format) const
{
    IDirect3DSurface8* backBuffer = nullptr;
    if (!m_device || FAILED(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return false;
    D3DSURFACE_DESC description;
    const bool described = SUCCEEDED(backBuffer->GetDesc(&description));
    backBuffer->Release();
    if (!described)
        return false;
    // Any other format passes through unchanged.
    format = description.Format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : description.Format;
    return true;
}

void CD3D8Driver::enableScissor(bool enable)
{
    NullVideoDriver::enableScissor(enable);
    // Turning the scissor off turns off all four planes.
    if (!enable) {
        for (u32 i = 0; i < kScissorPlanes; ++i)
            enableClipEquation(i, false);
        return;
    }
    // The rectangle is read now, so one set later takes effect only at the next switch on.
    const std::array<d3d::ClipPlane, 4> planes = d3d::scissorPlanes(getScissorRect());
    for (u32 i = 0; i < kScissorPlanes; ++i) {
        const f32 equation[4] = {planes[i].a, planes[i].b, planes[i].c, planes[i].d};
        setClipEquation(i, equation, true);
    }
}

void CD3D8Driver::beginImageClip(const rectInt& clip)
{
    // The fixed 2-D mode draws in clip space with identity transforms: the
    // planes go to the device as they are.
    const std::array<d3d::ClipPlane, 4> planes = d3d::clipSpaceScissorPlanes(clip, getRenderTargetSize());
    // Sets only as many planes as the device offers. A device with two clip planes clips at the
    // top and right edges only.
    for (u32 i = 0; i < kScissorPlanes && i < m_maxUserClipPlanes; ++i) {
        const f32 equation[4] = {planes[i].a, planes[i].b, planes[i].c, planes[i].d};
        m_device->SetClipPlane(i, equation);
        enableClipEquation(i, true);
    }
}

void CD3D8Driver::endImageClip()
{
    // Back to the scissor as it was.
    enableScissor(isScissorEnabled());
}

bool CD3D8Driver::setVertexShaderConstant(const char*, const f32*, s32)
{
    getLogger()->log("Cannot set constant, no HLSL supported in D3D8", LogLevel::INF);
    return false;
}

bool CD3D8Driver::setPixelShaderConstant(const char* name, const f32* data, s32 count)
{
    // Forwards to the vertex version, so it gives the same log line and false.
    return setVertexShaderConstant(name, data, count);
}

s32 CD3D8Driver::addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram,
                                     ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    if (!m_device)
        return -1;
    CD3D8AsmShaderRenderer* renderer =
        new CD3D8AsmShaderRenderer(this, callback, rendererOfType(baseMaterial), userData);
    // Passes the renderer, and whether both programs were made, to keepShaderRenderer and returns
    // its result.
    return keepShaderRenderer(renderer, renderer->createShaders(d3dx(), vertexProgram, pixelProgram));
}

VideoDriver* makeD3D8Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem)
{
    CD3D8Driver* driver = new CD3D8Driver(parameters, fileSystem);
    if (!driver->initDriver(parameters)) {
        // Drops the only reference on failure, so the caller gets null and nothing to release.
        driver->release();
        return nullptr;
    }
    return driver;
}

} // namespace qe
