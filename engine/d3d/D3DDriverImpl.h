/*
 * Implements the Direct3D driver template that the Direct3D 9 and 8 drivers share, with Api
 * supplying the constants and the calls that differ. Start-up loads the library, picks the depth
 * format, creates the device and reads caps; beginFrame clears and opens the scene, and reset
 * paths release and rebuild resources and forget the cached state. setMaterial stores the material
 * and binds its textures; drawPrimitives sends the vertex format and then prepare2DMaterialMode or
 * prepare3DMode, which unset, set and render through the material renderers before the draw.
 * m_renderMode, m_lastMaterial, m_resetRenderStates, m_transformationChanged and m_currentTexture
 * are the shared caches that decide what is sent again. Images use separate fixed states, marked
 * by m_fixedStates.
 */
#pragma once

// The definitions of D3DDriver, included by the one source file of each
// driver after its Direct3D header, which then instantiates the template.

#include "engine/core/system/Logger.h"
#include "engine/d3d/common/D3D9DeviceLoss.h"
#include "engine/d3d/common/D3D9DrawRules.h"
#include "engine/d3d/common/D3D9StartupChoices.h"
#include "engine/d3d/D3DDeviceResource.h"
#include "engine/d3d/D3DDriver.h"
#include "engine/d3d/D3DXShaderFunctions.h"
#include "engine/video/driver/ITextureResource.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/image/Image.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qe {

// Our copies of the values both interfaces share must be their own.
static_assert(static_cast<u32>(d3d9::RenderState::ZEnable) == D3DRS_ZENABLE);
static_assert(static_cast<u32>(d3d9::RenderState::FillMode) == D3DRS_FILLMODE);
static_assert(static_cast<u32>(d3d9::RenderState::ShadeMode) == D3DRS_SHADEMODE);
static_assert(static_cast<u32>(d3d9::RenderState::ZWriteEnable) == D3DRS_ZWRITEENABLE);
static_assert(static_cast<u32>(d3d9::RenderState::CullMode) == D3DRS_CULLMODE);
static_assert(static_cast<u32>(d3d9::RenderState::ZFunc) == D3DRS_ZFUNC);
static_assert(static_cast<u32>(d3d9::RenderState::FogEnable) == D3DRS_FOGENABLE);
static_assert(static_cast<u32>(d3d9::RenderState::Lighting) == D3DRS_LIGHTING);
static_assert(static_cast<u32>(d3d9::RenderState::ColorVertex) == D3DRS_COLORVERTEX);
static_assert(static_cast<u32>(d3d9::RenderState::NormalizeNormals) == D3DRS_NORMALIZENORMALS);
static_assert(static_cast<u32>(d3d9::RenderState::DiffuseMaterialSource) == D3DRS_DIFFUSEMATERIALSOURCE);
static_assert(static_cast<u32>(d3d9::RenderState::SpecularMaterialSource) == D3DRS_SPECULARMATERIALSOURCE);
static_assert(static_cast<u32>(d3d9::RenderState::AmbientMaterialSource) == D3DRS_AMBIENTMATERIALSOURCE);
static_assert(static_cast<u32>(d3d9::RenderState::EmissiveMaterialSource) == D3DRS_EMISSIVEMATERIALSOURCE);
static_assert(static_cast<u32>(d3d9::RenderState::PointSize) == D3DRS_POINTSIZE);
static_assert(static_cast<u32>(d3d9::RenderState::ColorWriteEnable) == D3DRS_COLORWRITEENABLE);
// The format values are cast straight to D3DFORMAT by the depth format query and
// chooseDepthFormat, and these checks keep those casts exact.
static_assert(static_cast<u32>(d3d9::Format::A8R8G8B8) == D3DFMT_A8R8G8B8);
static_assert(static_cast<u32>(d3d9::Format::X8R8G8B8) == D3DFMT_X8R8G8B8);
static_assert(static_cast<u32>(d3d9::Format::A1R5G5B5) == D3DFMT_A1R5G5B5);
static_assert(static_cast<u32>(d3d9::Format::R5G6B5) == D3DFMT_R5G6B5);
static_assert(static_cast<u32>(d3d9::Format::D24S8) == D3DFMT_D24S8);
static_assert(static_cast<u32>(d3d9::Format::D16) == D3DFMT_D16);

namespace d3dimpl {

// At most four texture stages are used: it caps m_maxTextureUnits and bounds every
// m_currentTexture index.
constexpr u32 kMaxTextureStages = 4;
// A fog type of 1 selects linear fog; every other value selects exponential fog.
constexpr u8 kLinearFog = 1;
// A wrap mode no material has: the first material sets every sampler's addressing.
constexpr u8 kUnsetWrapMode = 5;
// Per-element tolerance for treating a texture matrix as the identity.
constexpr f32 kIdentityTolerance = 1e-6f;
// Converts the light cone angles to the radians the device takes.
constexpr f32 kDegreesToRadians = 3.14159265358979f / 180.0f;
// Whole coordinates name pixels: points are drawn at their centres.
constexpr f32 kPixelCentre = 0.5f;
// The two triangles 0-1-2 and 0-2-3 of a quad whose four corners go around its edge in order.
constexpr u16 kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// One flexible vertex format per vertex type, indexed by the type's value; the order must match
// kVertexSizes. The last has three coordinate sets, of which sets 1 and 2 have three components.
const DWORD kVertexFormats[] = {
    D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1,
    D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2,
    D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1,
    D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2,
    D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE3(2),
};
// Strides in bytes, for example 24 = 12 for the position + 4 for the colour + 8 for one coordinate
// pair, 36 adds a 12-byte normal, and 60 = 36 + 12 + 12 for the two three-component sets.
const u32 kVertexSizes[] = {24, 32, 36, 44, 60};
// The engine's vertex structs must have the strides used by the image and shape draws.
static_assert(sizeof(Vertex) == 24);
static_assert(sizeof(VertexNormal) == 36);

inline u32 vertexSize(s32 type)
{
    // Types outside 0 to 4 fall back to the 24-byte standard stride; type 7, for example, gets 24.
    return type >= 0 && type < 5 ? kVertexSizes[type] : kVertexSizes[0];
}

inline D3DMATRIX toD3D(const matrix4x4& matrix)
{
    // Both keep the translation in elements 12 to 14.
    D3DMATRIX out;
    // The sixteen floats are copied as they lie, so both matrices must use the same element order.
    std::memcpy(&out, matrix.m, sizeof out);
    return out;
}

inline D3DCOLORVALUE toD3D(const colorf& c)
{
    return {c.r, c.g, c.b, c.a};
}

// The template parameter is needed only for the device-removed code, which is the one value that
// differs between the two interfaces; any result not listed becomes Other.
template <class Api>
d3d9::DeviceResult resultOf(HRESULT result)
{
    switch (result) {
    case D3D_OK:
        return d3d9::DeviceResult::Ok;
    case D3DERR_DEVICELOST:
        return d3d9::DeviceResult::DeviceLost;
    case D3DERR_DEVICENOTRESET:
        return d3d9::DeviceResult::DeviceNotReset;
    case D3DERR_INVALIDCALL:
        return d3d9::DeviceResult::InvalidCall;
    case D3DERR_OUTOFVIDEOMEMORY:
        return d3d9::DeviceResult::OutOfVideoMemory;
    case D3DERR_DRIVERINTERNALERROR:
        return d3d9::DeviceResult::DriverInternalError;
    default:
        return result == Api::kDeviceRemoved ? d3d9::DeviceResult::DeviceRemoved : d3d9::DeviceResult::Other;
    }
}

// Answers the shared depth-format choice with the default adapter's hardware device, measured
// against the back buffer's format.
template <class Api>
class DepthFormatQuery final : public d3d9::DepthFormatQuery
{
public:
    DepthFormatQuery(typename Api::Direct3D* direct3D, D3DFORMAT backBuffer)
        : m_direct3D(direct3D), m_backBuffer(backBuffer)
    {
    }

    bool isDepthFormatAvailable(d3d9::Format format) override
    {
        // Whether the format can be a depth-stencil surface on an adapter that shows the back
        // buffer's format.
        return SUCCEEDED(m_direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_backBuffer,
                                                       D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                       static_cast<D3DFORMAT>(format)));
    }

    bool matchesBackBuffer(d3d9::Format format) override
    {
        // Whether the depth format can pair with a render target of the back buffer's format; the
        // adapter format and the target format are both that format.
        return SUCCEEDED(m_direct3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_backBuffer,
                                                            m_backBuffer, static_cast<D3DFORMAT>(format)));
    }

private:
    // Not owned: the query lives only during chooseDepthFormat.
    typename Api::Direct3D* m_direct3D;
    D3DFORMAT m_backBuffer;
};

} // namespace d3dimpl

// The device as the material code and the lost-device decision see it.
template <class Api>
class D3DDriver<Api>::DeviceStates final : public d3d9::RenderStateSink, public d3d9::LostDevice
{
public:
    // Made on the stack for one call and holding a reference to the driver, so it must not outlive
    // that call.
    explicit DeviceStates(D3DDriver& driver) : m_driver(driver) {}

    void setMaterialColors(const d3d9::MaterialColors& colors) override
    {
        // The record type comes from Api, because the two interfaces name their material record
        // differently.
        typename Api::MaterialRecord material;
        material.Diffuse = d3dimpl::toD3D(colors.diffuse);
        material.Ambient = d3dimpl::toD3D(colors.ambient);
        material.Specular = d3dimpl::toD3D(colors.specular);
        material.Emissive = d3dimpl::toD3D(colors.emissive);
        material.Power = colors.power;
        m_driver.m_device->SetMaterial(&material);
    }

    void setRenderState(d3d9::RenderState state, u32 value) override
    {
        // The cast is exact because of the static asserts on the render-state values.
        m_driver.m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    }

    void setSamplerState(u32 sampler, d3d9::SamplerState state, u32 value) override
    {
        Api::setSamplerState(m_driver.m_device, sampler, state, value);
    }

    // The lost-device decision polls the device through this.
    d3d9::DeviceResult testCooperativeLevel() override
    {
        return d3dimpl::resultOf<Api>(m_driver.m_device->TestCooperativeLevel());
    }

    void sleep(u32 milliseconds) override { Sleep(milliseconds); }

    // Goes through the virtual resetDevice, so the reset that runs is the concrete driver's own.
    bool reset() override { return m_driver.resetDevice(); }

private:
    D3DDriver& m_driver;
};

template <class Api>
const D3DMATRIX& D3DDriver<Api>::identityMatrix()
{
    // Built once, on the first call, from an identity matrix4x4.
    static const D3DMATRIX identity = d3dimpl::toD3D(matrix4x4());
    return identity;
}

template <class Api>
const D3DMATRIX& D3DDriver<Api>::sphereMapMatrix()
{
    // Maps a normal's x and y from -1..1 to texture coordinates 0..1 with v flipped: u = 0.5x +
    // 0.5, v = -0.5y + 0.5, so (1, 1) gives (1, 0).
    static const D3DMATRIX sphereMap = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f,
                                        0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f,  0.0f, 1.0f};
    return sphereMap;
}

template <class Api>
D3DDriver<Api>::D3DDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem)
    : NullVideoDriver(parameters, fileSystem),
      m_fullscreen(parameters.fullscreen),
      m_maxLightDistance(std::sqrt(FLT_MAX)),
      m_stencilBuffer(parameters.stencilBuffer)
{
    for (MaterialLayer& layer : m_lastMaterial.layers)
        layer.wrapMode = d3dimpl::kUnsetWrapMode;
}

template <class Api>
D3DDriver<Api>::~D3DDriver()
{
    // The saved screen surface and the device go before the Direct3D object; m_createdDevice is
    // set only after useDevice swapped devices.
    releaseAndClear(m_previousRenderTarget);
    releaseAndClear(m_device);
    releaseAndClear(m_createdDevice);
    releaseAndClear(m_direct3D);
}

template <class Api>
bool D3DDriver<Api>::loadDirect3D()
{
    // The library stays loaded for the rest of the process.
    static HMODULE library = nullptr;
    if (!library)
        library = LoadLibraryA(Api::kLibraryName);
    if (!library) {
        getLogger()->log(Api::kLibraryMissingText, LogLevel::ERR);
        return false;
    }
    using CreateFunction = typename Api::Direct3D*(WINAPI*)(UINT);
    // The entry point is looked up by name and cast through void* to the interface's create
    // signature.
    const auto create =
        reinterpret_cast<CreateFunction>(reinterpret_cast<void*>(GetProcAddress(library, Api::kCreateFunction)));
    if (!create) {
        getLogger()->log(Api::kCreateFunctionMissingText, LogLevel::ERR);
        return false;
    }
    // The interface's SDK version goes to the create function, which returns null when it refuses.
    m_direct3D = create(Api::kSdkVersion);
    if (!m_direct3D) {
        getLogger()->log("Error initializing D3D.", LogLevel::ERR);
        return false;
    }
    return true;
}

template <class Api>
u32 D3DDriver<Api>::reportAdapter()
{
    typename Api::AdapterIdentifier adapter;
    // The record is zeroed before the call fills it.
    std::memset(&adapter, 0, sizeof adapter);
    if (FAILED(m_direct3D->GetAdapterIdentifier(D3DADAPTER_DEFAULT, Api::kAdapterIdentifierFlags, &adapter)))
        return 0;
    // The 64-bit driver version is printed as four 16-bit parts: HighPart 0x00060014 and LowPart
    // 0x000A0001, for example, print as 6.20.10.1.
    const u32 high = static_cast<u32>(adapter.DriverVersion.HighPart);
    const u32 low = static_cast<u32>(adapter.DriverVersion.LowPart);
    // Room for both identifier strings plus the separators and four numbers.
    char line[MAX_DEVICE_IDENTIFIER_STRING + MAX_DEVICE_IDENTIFIER_STRING + 64];
    std::snprintf(line, sizeof line, "%s %s %d.%d.%d.%d", adapter.Description, adapter.Driver,
                  static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFFu), static_cast<int>(low >> 16),
                  static_cast<int>(low & 0xFFFFu));
    getLogger()->log(line, LogLevel::INF);
    // The vendor id is returned only after a successful query; a failed query returns 0.
    return adapter.VendorId;
}

template <class Api>
bool D3DDriver<Api>::chooseDepthFormat()
{
    // The query reads the back buffer format from the presentation parameters, so that format must
    // be set before this call.
    d3dimpl::DepthFormatQuery<Api> depthQuery(m_direct3D, m_presentParameters.BackBufferFormat);
    const d3d9::DepthStencilChoice depth = d3d9::chooseDepthStencil(m_stencilBuffer, depthQuery);
    // The choice may turn the stencil off when no format with stencil fits, and the driver follows
    // it.
    m_stencilBuffer = depth.stencil;
    // The format is stored even when none was found; the return value tells the caller.
    m_presentParameters.AutoDepthStencilFormat = static_cast<D3DFORMAT>(depth.format);
    return depth.found;
}

template <class Api>
bool D3DDriver<Api>::createDevice(bool highPrecisionFpu, HWND window)
{
    // Preserving the FPU keeps the process's floating-point precision instead of letting the
    // device lower it.
    const DWORD fpu = highPrecisionFpu ? D3DCREATE_FPU_PRESERVE : 0;
    // Hardware, then mixed, then software vertex processing is tried, and the first device made
    // wins.
    for (DWORD processing : {DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING), DWORD(D3DCREATE_MIXED_VERTEXPROCESSING),
                             DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING)}) {
        if (SUCCEEDED(m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, processing | fpu,
                                               &m_presentParameters, &m_device)))
            return true;
        // The out pointer is nulled after each failed try, so a failure leaves no device.
        m_device = nullptr;
    }
    getLogger()->log(Api::kCreateDeviceFailedText, LogLevel::ERR);
    getLogger()->log(Api::kNoDeviceText, LogLevel::ERR);
    return false;
}

template <class Api>
void D3DDriver<Api>::readCaps()
{
    // The caps read here are used later: finishStartup takes the texture and clip-plane counts
    // from them and hasFeature reads them on every query.
    m_device->GetDeviceCaps(&m_caps);
    constexpr DWORD neededStencilCaps = D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_KEEP;
    // All three stencil operations are required; without them the stencil is switched off, even if
    // a stencil format was chosen.
    if (m_stencilBuffer && (m_caps.StencilCaps & neededStencilCaps) != neededStencilCaps) {
        getLogger()->log("Device not able to use stencil buffer, disabling stencil buffer.", LogLevel::WRN);
        m_stencilBuffer = false;
    }
}

template <class Api>
void D3DDriver<Api>::finishStartup(HWND window)
{
    // m_lastVertexType starts at -1, so the first start-up always sends the standard vertex
    // format.
    if (m_lastVertexType != static_cast<s32>(VertexType::Standard))
        sendVertexFormatAfterReset();
    const FogSettings fog = getFog();
    // Sends the fog kept by the null driver to the new device.
    setFog(fog.fogColor, fog.fogType, fog.start, fog.end, fog.density, fog.pixelFog, fog.rangeFog);
    m_nativeHandles.display = m_direct3D;
    m_nativeHandles.context = m_device;
    m_nativeHandles.window = window;
    m_resetRenderStates = true;
    // this is cast to Api::Driver, so this template must only be the base of that driver.
    Api::addFixedFunctionRenderers(static_cast<typename Api::Driver*>(this));
    // A device offering 8 simultaneous textures still gets only 4 stages.
    m_maxTextureUnits = std::min<u32>(m_caps.MaxSimultaneousTextures, d3dimpl::kMaxTextureStages);
    m_maxUserClipPlanes = m_caps.MaxUserClipPlanes;
}

template <class Api>
void D3DDriver<Api>::useDevice(Device* device)
{
    // A null device, or the one already in use, changes nothing.
    if (!device || device == m_device)
        return;
    // The new device gets its reference first, so it stays alive whichever branch follows.
    device->AddRef();
    // The first swap moves the created device's reference into m_createdDevice; later swaps
    // release the earlier wrapper instead. The created device is released only by the destructor.
    if (m_createdDevice)
        m_device->Release();
    else
        m_createdDevice = m_device;
    m_device = device;
    m_nativeHandles.context = m_device;
}

template <class Api>
bool D3DDriver<Api>::recoverLostDevice()
{
    DeviceStates device(*this);
    return d3d9::recoverLostDevice(device);
}

template <class Api>
bool D3DDriver<Api>::beginFrame(bool clearBackBuffer, bool clearZBuffer, color clearColor, void* targetWindow,
                                const rectInt* sourceRect)
{
    // The base runs first, so its frame bookkeeping happens even when there is no device or
    // recovery fails.
    NullVideoDriver::beginFrame(clearBackBuffer, clearZBuffer, clearColor, targetWindow, sourceRect);
    m_presentWindow = static_cast<HWND>(targetWindow);
    m_hasPresentSourceRect = sourceRect != nullptr;
    if (sourceRect)
        m_presentSourceRect = *sourceRect;
    if (!m_device)
        return false;
    // A lost device must be recovered before anything is drawn; if recovery fails, no scene
    // begins.
    if (m_deviceLost && !recoverLostDevice())
        return false;

    DWORD flags = 0;
    if (clearBackBuffer)
        flags |= D3DCLEAR_TARGET;
    if (clearZBuffer)
        flags |= D3DCLEAR_ZBUFFER;
    // With a stencil buffer the stencil is always cleared, even when neither flag is set, so such
    // a call clears the stencil alone.
    if (m_stencilBuffer)
        flags |= D3DCLEAR_STENCIL;
    // Nothing to clear is no call: the device refuses a clear of nothing.
    if (flags != 0 && FAILED(m_device->Clear(0, nullptr, flags, clearColor.value, 1.0f, 0)))
        getLogger()->log(Api::kClearFailedText, LogLevel::WRN);

    // A failed clear only warns, but a failed BeginScene returns false, and the caller must then
    // not draw or end the scene.
    if (FAILED(m_device->BeginScene())) {
        getLogger()->log(Api::kBeginSceneFailedText, LogLevel::WRN);
        return false;
    }
    return true;
}

template <class Api>
bool D3DDriver<Api>::endScene()
{
    if (!m_device)
        return false;
    // A refused EndScene is logged and returns false.
    if (FAILED(m_device->EndScene())) {
        getLogger()->log(Api::kEndSceneFailedText, LogLevel::WRN);
        return false;
    }
    return true;
}

template <class Api>
HRESULT D3DDriver<Api>::presentFrame()
{
    RECT source;
    // The saved x0, y0, x1 and y1 become left, top, right and bottom.
    if (m_hasPresentSourceRect)
        source = {m_presentSourceRect.x0, m_presentSourceRect.y0, m_presentSourceRect.x1, m_presentSourceRect.y1};
    // A null window presents to the window of the presentation parameters, and a missing source
    // rectangle presents the whole back buffer.
    return m_device->Present(m_hasPresentSourceRect ? &source : nullptr, nullptr, m_presentWindow, nullptr);
}

template <class Api>
HRESULT D3DDriver<Api>::resetKeepingResources()
{
    // The device refuses a reset while the saved back buffer is held, and
    // draws into its new back buffer afterwards.
    if (m_previousRenderTarget) {
        releaseAndClear(m_previousRenderTarget);
        // A size of 0 makes getRenderTargetSize fall back to the screen, and the transform flag
        // makes the 2-D projection be sent again for it.
        m_renderTargetSize = size2du(0, 0);
        m_transformationChanged = true;
    }
    // Every registered resource releases its default-pool objects before the reset, in
    // registration order.
    for (D3DDeviceResource* resource : m_deviceResources)
        resource->releaseDeviceObjects();
    const HRESULT reset = m_device->Reset(&m_presentParameters);
    // Resources are recreated only after a successful reset; after a failed one they stay released
    // until a later reset succeeds.
    if (SUCCEEDED(reset))
        for (D3DDeviceResource* resource : m_deviceResources)
            resource->recreateDeviceObjects();
    return reset;
}

template <class Api>
void D3DDriver<Api>::afterReset()
{
    m_deviceLost = false;
    m_resetRenderStates = true;
    // The texture cache is emptied so setActiveTexture binds again, even for the same pointer.
    for (Texture*& texture : m_currentTexture)
        texture = nullptr;
    sendVertexFormatAfterReset();
    // The device forgot every state: the 3-D mode sends its matrices again.
    m_renderMode = D3DRenderMode::None;
    // With the mode at None, prepare3DMode sends all three matrices, reapplies the current
    // material in full and calls its renderer's onRender.
    prepare3DMode();
    const FogSettings fog = getFog();
    setFog(fog.fogColor, fog.fogType, fog.start, fog.end, fog.density, fog.pixelFog, fog.rangeFog);
    // The ambient colour is sent again from the stored value.
    setAmbientLight(m_ambientLight);
}

template <class Api>
void D3DDriver<Api>::sendVertexFormatAfterReset()
{
    // Standard is recorded first, so a later setVertexType with the standard type sends nothing
    // unless the Api asks for resends.
    m_lastVertexType = static_cast<s32>(VertexType::Standard);
    if (FAILED(Api::sendVertexFormat(m_device, d3dimpl::kVertexFormats[0])))
        getLogger()->log("Could not set vertex Shader.", LogLevel::ERR);
}

template <class Api>
void D3DDriver<Api>::setVertexType(VertexType type)
{
    const s32 index = static_cast<s32>(type);
    // A repeated type is skipped unless the interface needs the format sent before every draw.
    if (index == m_lastVertexType && !Api::kResendsVertexFormat)
        return;
    // The index is recorded even when it is out of range or there is no device; type 5, for
    // example, is recorded but nothing is sent.
    m_lastVertexType = index;
    if (index < 0 || index >= 5 || !m_device)
        return;
    if (FAILED(Api::sendVertexFormat(m_device, d3dimpl::kVertexFormats[index])))
        getLogger()->log("Could not set vertex Shader.", LogLevel::ERR);
}

template <class Api>
void D3DDriver<Api>::addDeviceResource(D3DDeviceResource* resource)
{
    // Null and duplicate pointers are ignored, so each resource is told once per reset.
    if (resource && std::find(m_deviceResources.begin(), m_deviceResources.end(), resource) == m_deviceResources.end())
        m_deviceResources.push_back(resource);
}

template <class Api>
void D3DDriver<Api>::removeDeviceResource(D3DDeviceResource* resource)
{
    // Every entry of that pointer is removed; an unknown pointer changes nothing.
    m_deviceResources.erase(std::remove(m_deviceResources.begin(), m_deviceResources.end(), resource),
                            m_deviceResources.end());
}

template <class Api>
void D3DDriver<Api>::clearZBuffer()
{
    // Clears depth alone to 1.0; with no device it logs the same failure.
    if (!m_device || FAILED(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0)))
        getLogger()->log(Api::kClearZBufferFailedText, LogLevel::WRN);
}

template <class Api>
bool D3DDriver<Api>::hasFeature(VideoFeature feature) const
{
    // A feature the user switched off is false whatever the caps say.
    if (!isFeatureEnabled(feature))
        return false;
    const DWORD vertexShader = m_caps.VertexShaderVersion;
    const DWORD pixelShader = m_caps.PixelShaderVersion;
    switch (feature) {
    case VideoFeature::RenderToTarget:
        return Api::canRenderToTexture(m_caps);
    case VideoFeature::HardwareTransformAndLighting:
        return (m_caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    case VideoFeature::MultiTexture:
    // These two are reported without checking the caps.
    case VideoFeature::BilinearFilter:
        return true;
    case VideoFeature::MipMap:
        return (m_caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) != 0;
    case VideoFeature::StencilBuffer:
        // The stencil flag may already have been turned off at start-up, and the device must also
        // report some stencil caps.
        return m_stencilBuffer && m_caps.StencilCaps != 0;
    case VideoFeature::VertexShader11:
        return vertexShader >= D3DVS_VERSION(1, 1);
    case VideoFeature::Hlsl:
        // HLSL needs the interface to support it and at least vertex shader 1.1.
        return Api::kHighLevelShaders && vertexShader >= D3DVS_VERSION(1, 1);
    case VideoFeature::VertexShader20:
        return vertexShader >= D3DVS_VERSION(2, 0);
    case VideoFeature::VertexShader30:
        return vertexShader >= D3DVS_VERSION(3, 0);
    case VideoFeature::PixelShader11:
        return pixelShader >= D3DPS_VERSION(1, 1);
    case VideoFeature::PixelShader12:
        return pixelShader >= D3DPS_VERSION(1, 2);
    case VideoFeature::PixelShader13:
        return pixelShader >= D3DPS_VERSION(1, 3);
    case VideoFeature::PixelShader14:
        return pixelShader >= D3DPS_VERSION(1, 4);
    case VideoFeature::PixelShader20:
        return pixelShader >= D3DPS_VERSION(2, 0);
    case VideoFeature::PixelShader30:
        return pixelShader >= D3DPS_VERSION(3, 0);
    case VideoFeature::NonSquareTexture:
        // These caps are restrictions, so a feature is available when its bit is absent.
        return (m_caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) == 0;
    case VideoFeature::NonPowerOfTwoTexture:
        return (m_caps.TextureCaps & D3DPTEXTURECAPS_POW2) == 0;
    case VideoFeature::ColorMask:
        return (m_caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE) != 0;
    default:
        return false;
    }
}

template <class Api>
u32 D3DDriver<Api>::setTextureFlag(u32 flag, bool enabled)
{
    // Only when enabling: a request for mip maps is dropped when the device has none, so only the
    // other flags in the request are passed on.
    if (enabled && (flag & TextureCreationFlag::CreateMipMaps) != 0 && !hasFeature(VideoFeature::MipMap))
        flag &= ~TextureCreationFlag::CreateMipMaps;
    return NullVideoDriver::setTextureFlag(flag, enabled);
}

template <class Api>
const size2du& D3DDriver<Api>::getRenderTargetSize() const
{
    // A width of 0 means the screen is the target.
    return m_renderTargetSize.width != 0 ? m_renderTargetSize : getScreenSize();
}

template <class Api>
d3d9::RenderStateCaps D3DDriver<Api>::renderStateCaps() const
{
    d3d9::RenderStateCaps caps;
    // Colour masking goes through hasFeature, so a user-disabled feature also reaches the state
    // code as absent.
    caps.colorWriteMask = hasFeature(VideoFeature::ColorMask);
    caps.textureFilterCaps = m_caps.TextureFilterCaps;
    caps.maxAnisotropy = m_caps.MaxAnisotropy;
    return caps;
}

template <class Api>
void D3DDriver<Api>::applyBaseStates(const Material& material, const Material& lastMaterial, bool resetAllRenderStates)
{
    if (!m_device)
        return;
    // The wrapper makes the shared state code send through this driver's device.
    DeviceStates device(*this);
    d3d9::applyBasicRenderStates(material, lastMaterial, resetAllRenderStates, renderStateCaps(), device);
}

template <class Api>
void D3DDriver<Api>::sendTransform(D3DTRANSFORMSTATETYPE state, const matrix4x4& matrix)
{
    const D3DMATRIX converted = d3dimpl::toD3D(matrix);
    m_device->SetTransform(state, &converted);
}

template <class Api>
bool D3DDriver<Api>::prepare2DMaterialMode()
{
    if (!m_device)
        return false;
    // The fixed states of images share the 2-D mode but not its projection
    // or stage states: coming from them counts as a change of mode.
    if (m_renderMode != D3DRenderMode::TwoD || m_fixedStates) {
        // Leaving any other mode, or the fixed image states, turns the stencil off, forces a full
        // state reapplication and makes the projection be sent again.
        m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        m_resetRenderStates = true;
        m_transformationChanged = true;
        m_renderMode = D3DRenderMode::TwoD;
        m_fixedStates = false;
    }
    if (m_transformationChanged) {
        // World becomes identity and the projection is built from the current target's size; the
        // view matrix is left as it was.
        m_device->SetTransform(D3DTS_WORLD, &identityMatrix());
        const size2du& target = getRenderTargetSize();
        sendTransform(D3DTS_PROJECTION, d3d9::make2DProjection(target.width, target.height));
        m_transformationChanged = false;
    }

    // A negative material type has no renderer.
    MaterialRenderer* renderer = m_material.type >= 0 ? materialRendererAt(static_cast<u32>(m_material.type)) : nullptr;
    // States are applied only when the material changed or a reset is forced, but onRender below
    // runs on every call.
    if (m_resetRenderStates || m_material != m_lastMaterial) {
        // The type that goes takes back what only it sets (a shader type
        // its programs), as in the 3-D mode.
        if (m_material.type != m_lastMaterial.type && m_lastMaterial.type >= 0)
            if (MaterialRenderer* previous = materialRendererAt(static_cast<u32>(m_lastMaterial.type)))
                previous->onUnsetMaterial();
        if (renderer)
            renderer->onSetMaterial(m_material, m_lastMaterial, m_resetRenderStates, this);
        // The material is stored only after it was applied, so the next comparison is against what
        // the device holds.
        m_lastMaterial = m_material;
        m_resetRenderStates = false;
    }
    // Before any vertex format was recorded (-1), the renderer is told Standard.
    const VertexType vertexType =
        m_lastVertexType >= 0 ? static_cast<VertexType>(m_lastVertexType) : VertexType::Standard;
    // The renderer's answer decides whether the caller draws; without a renderer, drawing goes
    // ahead.
    return renderer ? renderer->onRender(this, vertexType) : true;
}

template <class Api>
bool D3DDriver<Api>::prepare3DMode()
{
    if (!m_device)
        return false;
    // Entering 3-D from any other mode sends all three stored matrices, since the 2-D modes
    // overwrote world and projection.
    if (m_renderMode != D3DRenderMode::ThreeD) {
        sendTransform(D3DTS_WORLD, m_transforms[static_cast<u32>(TransformState::World)]);
        sendTransform(D3DTS_VIEW, m_transforms[static_cast<u32>(TransformState::View)]);
        sendTransform(D3DTS_PROJECTION, m_transforms[static_cast<u32>(TransformState::Projection)]);
        m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        m_resetRenderStates = true;
    }

    MaterialRenderer* renderer = m_material.type >= 0 ? materialRendererAt(static_cast<u32>(m_material.type)) : nullptr;
    if (m_resetRenderStates || m_material != m_lastMaterial) {
        // The previous type is unset here only when the device was already in 3-D mode.
        if (m_renderMode == D3DRenderMode::ThreeD && m_material.type != m_lastMaterial.type && m_lastMaterial.type >= 0)
            if (MaterialRenderer* previous = materialRendererAt(static_cast<u32>(m_lastMaterial.type)))
                previous->onUnsetMaterial();
        if (renderer)
            renderer->onSetMaterial(m_material, m_lastMaterial, m_resetRenderStates, this);
    }
    const VertexType vertexType =
        m_lastVertexType >= 0 ? static_cast<VertexType>(m_lastVertexType) : VertexType::Standard;
    const bool result = renderer ? renderer->onRender(this, vertexType) : true;
    // Unlike the 2-D path, the last material and the flags are updated on every call; the mode is
    // set only after the renderer calls, so the checks above saw the old one.
    m_lastMaterial = m_material;
    m_resetRenderStates = false;
    m_renderMode = D3DRenderMode::ThreeD;
    m_fixedStates = false;
    return result;
}

template <class Api>
void D3DDriver<Api>::prepare2DFixedMode(bool alpha, bool texture, bool alphaChannel)
{
    if (!m_device)
        return;
    // The full fixed set is sent when coming from another mode, after a transform change, or from
    // the 2-D material mode.
    if (m_renderMode != D3DRenderMode::TwoD || m_transformationChanged || !m_fixedStates) {
        // All three matrices are identity because image corners arrive already in clip space
        // (-1..1).
        m_device->SetTransform(D3DTS_WORLD, &identityMatrix());
        m_device->SetTransform(D3DTS_VIEW, &identityMatrix());
        m_device->SetTransform(D3DTS_PROJECTION, &identityMatrix());
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        if (Api::kFixedModeSetsSpecular)
            m_device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        // Stages 1 to 3 are disabled, so only stage 0 colours the image.
        for (DWORD stage = 1; stage < d3dimpl::kMaxTextureStages; ++stage) {
            m_device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
            m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        }
        m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        // How many stages get wrap addressing depends on the interface.
        for (u32 stage = 0; stage < Api::kFixedModeWrappedStages; ++stage) {
            Api::setSamplerState(m_device, stage, d3d9::SamplerState::AddressU, D3DTADDRESS_WRAP);
            Api::setSamplerState(m_device, stage, d3d9::SamplerState::AddressV, D3DTADDRESS_WRAP);
        }
        // Stage 0 takes coordinate set 0 untransformed.
        m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        m_device->SetTransform(D3DTS_TEXTURE0, &identityMatrix());
        m_transformationChanged = false;
        // Images drawn in the middle of 3-D drawing make the current renderer unset, so what only
        // its type sets is taken back before the image.
        if (m_renderMode == D3DRenderMode::ThreeD && m_material.type >= 0)
            if (MaterialRenderer* renderer = materialRendererAt(static_cast<u32>(m_material.type)))
                renderer->onUnsetMaterial();
    }
    m_renderMode = D3DRenderMode::TwoD;
    m_fixedStates = true;

    // The states from here on depend on the arguments and are sent on every call.
    const auto blendOn = [this] {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    };
    const auto modulateColor = [this] {
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    };

    if (texture) {
        Api::setSamplerState(m_device, 0, d3d9::SamplerState::MinFilter, Api::kFixedModeMinFilter);
        Api::setSamplerState(m_device, 0, d3d9::SamplerState::MipFilter, Api::kFixedModeMipFilter);
        Api::setSamplerState(m_device, 0, d3d9::SamplerState::MagFilter, Api::kFixedModeMagFilter);
        // With the texture's alpha channel, colour is texture times diffuse and alpha is texture
        // times diffuse when the vertices are translucent, otherwise the texture's alpha alone;
        // blending is on.
        if (alphaChannel) {
            modulateColor();
            if (alpha) {
                m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
                m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            } else {
                m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            }
            blendOn();
            return;
        }
        // Without the texture's alpha channel but with translucent vertices, alpha comes from the
        // diffuse colour alone.
        if (alpha) {
            // The colour operation stays as it was.
            m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            blendOn();
            return;
        }
    } else if (alpha) {
        // Untextured translucent shapes take their alpha from the diffuse colour.
        modulateColor();
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        blendOn();
        return;
    }
    // Reached by opaque textures without alpha and by opaque untextured calls: alpha is off and
    // blending is disabled.
    modulateColor();
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

template <class Api>
void D3DDriver<Api>::setMaterial(const Material& material)
{
    m_material = material;
    // Only the used layers, at most four, are bound; a material with 2 used layers leaves stages 2
    // and 3 bound as before.
    const u32 layers = std::min(material.getUsedLayerCount(), d3dimpl::kMaxTextureStages);
    for (u32 i = 0; i < layers; ++i) {
        ITextureResource* resource = material.layers[i].texture;
        // A layer without a texture resource unbinds its stage.
        setActiveTexture(i, resource ? resource->getTexture() : nullptr);
    }
}

template <class Api>
bool D3DDriver<Api>::setActiveTexture(u32 stage, Texture* texture)
{
    // Out-of-range stages and repeated textures return true without a call, so the cache must be
    // emptied whenever a binding changes behind it, as forgetTexture and afterReset do.
    if (stage >= d3dimpl::kMaxTextureStages || m_currentTexture[stage] == texture)
        return true;
    if (texture) {
        // The cast checks that the texture is this interface's kind before its base texture is
        // used.
        const auto* source = dynamic_cast<const typename Api::TextureSource*>(texture);
        if (texture->getDriverType() != Api::kDriverType || !source) {
            getLogger()->log("Fatal Error: Tried to set a texture not owned by this driver.", LogLevel::ERR);
            // A foreign texture leaves both the cache and the device unchanged.
            return false;
        }
        // Without a device the cache is still updated, though nothing is sent.
        if (m_device)
            m_device->SetTexture(stage, source->getBaseTexture());
    } else if (m_device) {
        m_device->SetTexture(stage, nullptr);
        // Unbinding also turns off the stage's coordinate transform.
        m_device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    m_currentTexture[stage] = texture;
    return true;
}

template <class Api>
void D3DDriver<Api>::forgetTexture(const Texture* texture)
{
    for (u32 stage = 0; stage < d3dimpl::kMaxTextureStages; ++stage)
        if (m_currentTexture[stage] == texture)
            setActiveTexture(stage, nullptr);
}

template <class Api>
void D3DDriver<Api>::setTransform(TransformState state, const matrix4x4& matrix)
{
    const u32 index = static_cast<u32>(state);
    // Unknown states are ignored.
    if (index >= kTransformStateCount)
        return;
    // m_transformationChanged makes the 2-D modes send their matrices again.
    m_transformationChanged = true;
    m_transforms[index] = matrix;
    m_transformsChanged = true;
    // The matrix is stored even without a device; prepare3DMode sends it later.
    if (!m_device)
        return;
    switch (state) {
    case TransformState::World:
        sendTransform(D3DTS_WORLD, matrix);
        break;
    case TransformState::View:
        sendTransform(D3DTS_VIEW, matrix);
        break;
    case TransformState::Projection:
        sendTransform(D3DTS_PROJECTION, matrix);
        break;
    default: {
        // Any other state is a texture stage, numbered from Texture0.
        const u32 stage = index - static_cast<u32>(TransformState::Texture0);
        // A two-component coordinate transform is switched on for the stage whatever the matrix
        // is.
        m_device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        bool identity = true;
        // Each of the 16 elements must lie within the tolerance of the identity's, so 1.0000005
        // still counts as 1.
        for (u32 i = 0; i < 16 && identity; ++i)
            identity = std::fabs(matrix[i] - matrix4x4::identity()[i]) <= d3dimpl::kIdentityTolerance;
        const auto textureState = static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage);
        // A near-identity matrix is sent as the exact identity.
        if (identity)
            m_device->SetTransform(textureState, &identityMatrix());
        else
            sendTransform(textureState, matrix);
        break;
    }
    }
}

template <class Api>
void D3DDriver<Api>::setFog(color fogColor, u8 fogType, f32 start, f32 end, f32 density, bool pixelFog, bool rangeFog)
{
    // The base keeps the settings, so finishStartup and afterReset can send them again.
    NullVideoDriver::setFog(fogColor, fogType, start, end, density, pixelFog, rangeFog);
    if (!m_device)
        return;
    const bool linear = fogType == d3dimpl::kLinearFog;
    m_device->SetRenderState(D3DRS_FOGCOLOR, fogColor.value);
    // Pixel fog uses the table mode and vertex fog the vertex mode; the other mode is left as it
    // was.
    m_device->SetRenderState(pixelFog ? D3DRS_FOGTABLEMODE : D3DRS_FOGVERTEXMODE, linear ? D3DFOG_LINEAR : D3DFOG_EXP);
    if (linear) {
        // floatBits passes the float's bit pattern, the way render states take floats.
        m_device->SetRenderState(D3DRS_FOGSTART, d3d9::floatBits(start));
        m_device->SetRenderState(D3DRS_FOGEND, d3d9::floatBits(end));
    } else {
        m_device->SetRenderState(D3DRS_FOGDENSITY, d3d9::floatBits(density));
    }
    // Range fog is set only for vertex fog.
    if (!pixelFog)
        m_device->SetRenderState(D3DRS_RANGEFOGENABLE, rangeFog ? TRUE : FALSE);
}

template <class Api>
void D3DDriver<Api>::setAmbientLight(const colorf& ambient)
{
    if (!m_device)
        return;
    // The ambient colour is stored only when there is a device; afterReset sends the stored value
    // again.
    m_ambientLight = ambient;
    m_device->SetRenderState(D3DRS_AMBIENT, ambient.toColor().value);
}

template <class Api>
void D3DDriver<Api>::clearLights()
{
    // Disables every index up to the last light set.
    if (m_device)
        for (s32 i = 0; i <= m_lastSetLight; ++i)
            m_device->LightEnable(static_cast<DWORD>(i), FALSE);
    m_lastSetLight = -1;
    NullVideoDriver::clearLights();
}

template <class Api>
s32 D3DDriver<Api>::addLight(const Light& light)
{
    // The base records the light even without a device.
    NullVideoDriver::addLight(light);
    if (!m_device)
        return -1;
    typename Api::LightRecord converted;
    std::memset(&converted, 0, sizeof converted);
    // Any type other than spot or directional becomes a point light.
    switch (light.type) {
    case LightType::Spot:
        converted.Type = D3DLIGHT_SPOT;
        break;
    case LightType::Directional:
        converted.Type = D3DLIGHT_DIRECTIONAL;
        break;
    default:
        converted.Type = D3DLIGHT_POINT;
        break;
    }
    converted.Diffuse = d3dimpl::toD3D(light.diffuse);
    converted.Specular = d3dimpl::toD3D(light.specular);
    converted.Ambient = d3dimpl::toD3D(light.ambient);
    converted.Position = {light.position.x, light.position.y, light.position.z};
    converted.Direction = {light.direction.x, light.direction.y, light.direction.z};
    // The radius is clamped to the square root of the float maximum.
    converted.Range = std::min(light.radius, m_maxLightDistance);
    converted.Falloff = light.falloff;
    converted.Attenuation0 = light.attenuation.x;
    converted.Attenuation1 = light.attenuation.y;
    converted.Attenuation2 = light.attenuation.z;
    // The cone angles are doubled before conversion: an inner cone of 15 degrees gives Theta = 30
    // degrees, about 0.5236 radians.
    converted.Theta = light.innerCone * 2.0f * d3dimpl::kDegreesToRadians;
    converted.Phi = light.outerCone * 2.0f * d3dimpl::kDegreesToRadians;

    // The index is taken before SetLight, so a failed light still uses up its index and -1 is
    // returned.
    ++m_lastSetLight;
    if (FAILED(m_device->SetLight(static_cast<DWORD>(m_lastSetLight), &converted)))
        return -1;
    // A new light is enabled at once, and its index is returned.
    m_device->LightEnable(static_cast<DWORD>(m_lastSetLight), TRUE);
    return m_lastSetLight;
}

template <class Api>
void D3DDriver<Api>::enableLight(u32 index, bool enabled)
{
    // Only indices up to the last light set are changed; with no lights (-1), even index 0 is
    // ignored.
    if (m_device && static_cast<s32>(index) <= m_lastSetLight)
        m_device->LightEnable(index, enabled ? TRUE : FALSE);
}

template <class Api>
bool D3DDriver<Api>::setClipEquation(u32 index, const f32 equation[4], bool enable)
{
    // The index must be below the device's clip-plane count.
    if (index >= m_maxUserClipPlanes || !m_device)
        return false;
    if (enable) {
        const matrix4x4& view = m_transforms[static_cast<u32>(TransformState::View)];
        const vector3d normal(equation[0], equation[1], equation[2]);
        // The plane's point -d*n lies on the plane only when the normal has unit length. For (0,
        // 1, 0, -2) the point is (0, 2, 0); with an identity view, the normal stays (0, 1, 0) and
        // d comes back as -2.
        vector3d point(-equation[3] * normal.x, -equation[3] * normal.y, -equation[3] * normal.z);
        view.transformVector(point);
        // Normals move by the inverse transpose of the view, points by the view itself.
        const matrix4x4 normalMatrix(view, matrix4x4::Kind::InverseTransposed);
        const vector3d moved(normalMatrix[0] * normal.x + normalMatrix[4] * normal.y + normalMatrix[8] * normal.z,
                             normalMatrix[1] * normal.x + normalMatrix[5] * normal.y + normalMatrix[9] * normal.z,
                             normalMatrix[2] * normal.x + normalMatrix[6] * normal.y + normalMatrix[10] * normal.z);
        const f32 plane[4] = {moved.x, moved.y, moved.z, -(moved.x * point.x + moved.y * point.y + moved.z * point.z)};
        m_device->SetClipPlane(index, plane);
    }
    // The plane's bit is updated even when only disabling, and then the stored plane is left as it
    // was.
    enableClipEquation(index, enable);
    return true;
}

template <class Api>
void D3DDriver<Api>::enableClipEquation(u32 index, bool enable)
{
    if (index >= m_maxUserClipPlanes || !m_device)
        return;
    DWORD planes = 0;
    // The device's current mask is read and one bit changed: enabling plane 2 on mask 0b0001 gives
    // 0b0101.
    m_device->GetRenderState(D3DRS_CLIPPLANEENABLE, &planes);
    if (enable)
        planes |= 1u << index;
    else
        planes &= ~(1u << index);
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, planes);
}

template <class Api>
void D3DDriver<Api>::drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                                    VertexType vertexType, IndexType indexType, PrimitiveType primitiveType)
{
    // Counts over the limit are rejected before the base counts anything.
    if (!checkPrimitiveCount(primitiveCount))
        return;
    NullVideoDriver::drawPrimitives(vertices, vertexCount, indices, primitiveCount, vertexType, indexType,
                                    primitiveType);
    // The base records the draw even when it is empty or there is no device.
    if (vertexCount == 0 || primitiveCount == 0 || !vertices || !m_device)
        return;

    // The format is sent before the mode is prepared, because the renderer's onRender is told the
    // recorded vertex type.
    setVertexType(vertexType);
    const u32 stride = d3dimpl::vertexSize(static_cast<s32>(vertexType));
    bool ready = false;
    // In any mode other than 2-D or 3-D, ready stays false and nothing is drawn, so a mode must be
    // prepared before the first draw.
    if (m_renderMode == D3DRenderMode::TwoD)
        ready = prepare2DMaterialMode();
    else if (m_renderMode == D3DRenderMode::ThreeD)
        ready = prepare3DMode();
    if (!ready)
        return;

    const D3DFORMAT indexFormat = indexType == IndexType::U16 ? D3DFMT_INDEX16 : D3DFMT_INDEX32;
    const auto draw = [&](D3DPRIMITIVETYPE type, u32 count) {
        // With indices, the indexed draw covers vertices 0 to vertexCount - 1.
        if (indices)
            m_device->DrawIndexedPrimitiveUP(type, 0, vertexCount, count, indices, indexFormat, vertices, stride);
        else
            m_device->DrawPrimitiveUP(type, count, vertices, stride);
    };

    switch (primitiveType) {
    case PrimitiveType::Points:
    case PrimitiveType::PointSprites: {
        const bool sprites = primitiveType == PrimitiveType::PointSprites;
        if (sprites)
            m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        // The point size comes from the material's thickness; with A and B at 0 and C at 1, it is
        // divided by the eye distance, so a thickness of 4 at distance 2 draws points 2 pixels
        // wide.
        m_device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
        m_device->SetRenderState(D3DRS_POINTSIZE, d3d9::floatBits(m_material.thickness));
        m_device->SetRenderState(D3DRS_POINTSCALE_C, d3d9::floatBits(1.0f));
        m_device->SetRenderState(D3DRS_POINTSIZE_MIN, d3d9::floatBits(0.0f));
        m_device->SetRenderState(D3DRS_POINTSCALE_A, d3d9::floatBits(0.0f));
        m_device->SetRenderState(D3DRS_POINTSCALE_B, d3d9::floatBits(0.0f));
        draw(D3DPT_POINTLIST, primitiveCount);
        // Scaling and sprites are switched off again so that later draws are not affected.
        m_device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
        if (sprites)
            m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
        break;
    }
    case PrimitiveType::LineStrip:
        draw(D3DPT_LINESTRIP, primitiveCount);
        break;
    case PrimitiveType::LineLoop: {
        // For loops, primitiveCount is the corner count: 4 corners give a strip of 3 segments,
        // then the closing segment from corner 3 to corner 0.
        if (primitiveCount > 1)
            draw(D3DPT_LINESTRIP, primitiveCount - 1);
        // The closing segment joins the loop's last and first corner, which
        // an index list names.
        u32 last = primitiveCount - 1;
        u32 first = 0;
        // Without indices, the loop's corners are vertices 0 and primitiveCount - 1.
        if (indices && indexType == IndexType::U16) {
            last = static_cast<const u16*>(indices)[primitiveCount - 1];
            first = static_cast<const u16*>(indices)[0];
        } else if (indices) {
            last = static_cast<const u32*>(indices)[primitiveCount - 1];
            first = static_cast<const u32*>(indices)[0];
        }
        // The closing segment is drawn only when both of its corners are within vertexCount, and
        // it always uses 32-bit indices, whatever indexType is.
        if (last < vertexCount && first < vertexCount) {
            const u32 closing[2] = {last, first};
            m_device->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, vertexCount, 1, closing, D3DFMT_INDEX32, vertices,
                                             stride);
        }
        break;
    }
    case PrimitiveType::Lines:
        draw(D3DPT_LINELIST, primitiveCount);
        break;
    case PrimitiveType::TriangleStrip:
        draw(D3DPT_TRIANGLESTRIP, primitiveCount);
        break;
    case PrimitiveType::TriangleFan:
        draw(D3DPT_TRIANGLEFAN, primitiveCount);
        break;
    case PrimitiveType::Triangles:
        draw(D3DPT_TRIANGLELIST, primitiveCount);
        break;
    // Unknown primitive types draw nothing.
    default:
        break;
    }
}

template <class Api>
void D3DDriver<Api>::setVertexShaderConstant(const f32* data, s32 startRegister, s32 registerCount)
{
    // Without data or a device nothing is sent; counts are in registers of four floats.
    if (data && m_device)
        Api::setVertexShaderConstants(m_device, static_cast<UINT>(startRegister), data,
                                      static_cast<UINT>(registerCount));
}

template <class Api>
void D3DDriver<Api>::setPixelShaderConstant(const f32* data, s32 startRegister, s32 registerCount)
{
    if (data && m_device)
        Api::setPixelShaderConstants(m_device, static_cast<UINT>(startRegister), data,
                                     static_cast<UINT>(registerCount));
}

template <class Api>
d3d::D3DXFunctions& D3DDriver<Api>::d3dx() const
{
    // Functions handed in through useD3DXFunctions take precedence over the process's own.
    return m_d3dx ? *m_d3dx : processD3DXFunctions();
}

template <class Api>
MaterialRenderer* D3DDriver<Api>::rendererOfType(s32 type) const
{
    return type >= 0 ? materialRendererAt(static_cast<u32>(type)) : nullptr;
}

template <class Api>
s32 D3DDriver<Api>::keepShaderRenderer(MaterialRenderer* renderer, bool made)
{
    // The creator's reference is released either way, so renderer must not be null; a renderer
    // that was not registered goes away unless something else holds it.
    const s32 type = made ? registerMaterialRenderer(-1, renderer, nullptr) : -1;
    renderer->release();
    return type;
}

template <class Api>
void D3DDriver<Api>::stopDepthWriteOfCurrentMaterial(const Material& material)
{
    // The check is by address: only the driver's own current material changes, not a copy.
    if (&material == &m_material)
        m_material.zWriteEnable = false;
}

template <class Api>
void D3DDriver<Api>::unbindStageZero()
{
    // The stage is unbound only when something is bound to it.
    if (m_currentTexture[0])
        setActiveTexture(0, nullptr);
}

template <class Api>
void D3DDriver<Api>::drawFixedQuad(const VertexNormal* corners, Texture* texture, bool alpha, bool useAlphaChannel,
                                   const rectInt* clip)
{
    // The fixed states are sent before the texture is checked, so a foreign texture stops the draw
    // after those states have already changed.
    prepare2DFixedMode(alpha, true, useAlphaChannel);
    if (!setActiveTexture(0, texture))
        return;
    // Quads use the 36-byte normal vertices.
    setVertexType(VertexType::Normal);
    // The concrete driver's clip hooks surround only the draw.
    if (clip)
        beginImageClip(*clip);
    m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, d3dimpl::kQuadIndices, D3DFMT_INDEX16, corners,
                                     sizeof(VertexNormal));
    if (clip)
        endImageClip();
}

template <class Api>
void D3DDriver<Api>::drawImage(Texture* texture, const rectInt& destination, const rectInt& source, const rectInt* clip,
                               const color* colors, bool useAlphaChannel)
{
    if (!texture || !m_device)
        return;
    // Corners without colours are drawn white.
    static const color kWhite[4] = {color(0xFFFFFFFFu), color(0xFFFFFFFFu), color(0xFFFFFFFFu), color(0xFFFFFFFFu)};
    const color* corner = colors ? colors : kWhite;
    const size2du& target = getRenderTargetSize();
    const size2du& original = texture->getImageSize();
    const f32 width = static_cast<f32>(target.width);
    const f32 height = static_cast<f32>(target.height);
    const f32 sourceWidth = static_cast<f32>(original.width);
    const f32 sourceHeight = static_cast<f32>(original.height);

    // Target pixels map to clip space as x * 2 / w - 1 and 1 - y * 2 / h: on an 800 by 600 target,
    // x0 = 200 gives -0.5 and y0 = 150 gives 0.5.
    const f32 left = static_cast<f32>(destination.x0) * 2.0f / width - 1.0f;
    const f32 right = static_cast<f32>(destination.x1) * 2.0f / width - 1.0f;
    const f32 top = 1.0f - static_cast<f32>(destination.y0) * 2.0f / height;
    const f32 bottom = 1.0f - static_cast<f32>(destination.y1) * 2.0f / height;
    // Coordinates are scaled by the original image's size: pixels 0 to 64 of a 128-wide image give
    // u from 0 to 0.5.
    const f32 u0 = static_cast<f32>(source.x0) / sourceWidth;
    const f32 u1 = static_cast<f32>(source.x1) / sourceWidth;
    const f32 v0 = static_cast<f32>(source.y0) / sourceHeight;
    const f32 v1 = static_cast<f32>(source.y1) / sourceHeight;
    const vector3d normal(0.0f, 0.0f, 0.0f);
    // Corner colours come upper left, lower left, lower right, upper right.
    const VertexNormal corners[4] = {
        {{left, top, 0.0f}, normal, corner[0], {u0, v0}},
        {{right, top, 0.0f}, normal, corner[3], {u1, v0}},
        {{right, bottom, 0.0f}, normal, corner[2], {u1, v1}},
        {{left, bottom, 0.0f}, normal, corner[1], {u0, v1}},
    };
    // Blending is needed when any corner's alpha is below 255.
    bool alpha = false;
    for (u32 i = 0; i < 4; ++i)
        alpha = alpha || corner[i].getAlpha() < 255;
    drawFixedQuad(corners, texture, alpha, useAlphaChannel, clip);
}

template <class Api>
void D3DDriver<Api>::drawImage(Texture* texture, vector2di position, const rectInt& source, const rectInt* clip,
                               color tint, bool useAlphaChannel)
{
    // Inverted source rectangles are rejected here; empty ones go on to the clipping.
    if (!texture || !m_device || source.x1 < source.x0 || source.y1 < source.y0)
        return;
    // The texture is bound before clipping, so a foreign texture stops the call early.
    if (!setActiveTexture(0, texture))
        return;
    const size2du& target = getRenderTargetSize();
    d3d9::ImagePart part;
    part.x = position.x;
    part.y = position.y;
    part.sourceX = source.x0;
    part.sourceY = source.y0;
    part.width = source.getWidth();
    part.height = source.getHeight();
    // A false answer means nothing is left to draw.
    if (!d3d9::clipImagePart(part, clip, target))
        return;

    const size2du& original = texture->getImageSize();
    const f32 sourceWidth = static_cast<f32>(original.width);
    const f32 sourceHeight = static_cast<f32>(original.height);
    // Half a texel is added so that sampling starts at texel centres: source x 0, width 32 of a
    // 64-wide image gives u0 = 0.5 / 64 ≈ 0.0078 and u1 = 32.5 / 64 ≈ 0.508.
    const f32 u0 = (static_cast<f32>(part.sourceX) + 0.5f) / sourceWidth;
    const f32 v0 = (static_cast<f32>(part.sourceY) + 0.5f) / sourceHeight;
    const f32 u1 = (static_cast<f32>(part.sourceX) + 0.5f + static_cast<f32>(part.width)) / sourceWidth;
    const f32 v1 = (static_cast<f32>(part.sourceY) + 0.5f + static_cast<f32>(part.height)) / sourceHeight;

    // Integer halves: a width of 801 measures positions from 400.
    const s32 halfWidth = static_cast<s32>(target.width / 2);
    const s32 halfHeight = static_cast<s32>(target.height / 2);
    const f32 xScale = 2.0f / static_cast<f32>(target.width);
    const f32 yScale = 2.0f / static_cast<f32>(target.height);
    // On an 800-wide target, x = 100 with width 200 gives left = (100 - 400) * 0.0025 = -0.75 and
    // right = -0.25.
    const f32 left = static_cast<f32>(part.x - halfWidth) * xScale;
    const f32 right = static_cast<f32>(part.x + part.width - halfWidth) * xScale;
    const f32 top = static_cast<f32>(halfHeight - part.y) * yScale;
    const f32 bottom = static_cast<f32>(halfHeight - part.y - part.height) * yScale;
    const vector3d normal(0.0f, 0.0f, 0.0f);
    const VertexNormal corners[4] = {
        {{left, top, 0.0f}, normal, tint, {u0, v0}},
        {{right, top, 0.0f}, normal, tint, {u1, v0}},
        {{right, bottom, 0.0f}, normal, tint, {u1, v1}},
        {{left, bottom, 0.0f}, normal, tint, {u0, v1}},
    };
    // No clip is passed, because the part was already clipped above.
    drawFixedQuad(corners, texture, tint.getAlpha() < 255, useAlphaChannel, nullptr);
}

template <class Api>
void D3DDriver<Api>::drawRectangle(const rectInt& area, color upperLeft, color upperRight, color lowerLeft,
                                   color lowerRight, const rectInt* clip)
{
    // The clip is intersected with the area first; an empty result draws nothing.
    const rectInt drawn = clip ? area.intersection(*clip) : area;
    if (drawn.isEmpty() || !m_device)
        return;
    const f32 x0 = static_cast<f32>(drawn.x0);
    const f32 y0 = static_cast<f32>(drawn.y0);
    const f32 x1 = static_cast<f32>(drawn.x1);
    const f32 y1 = static_cast<f32>(drawn.y1);
    // Corners stay in pixel coordinates: the 2-D material mode's projection maps them.
    const Vertex corners[4] = {
        {x0, y0, 0.0f, upperLeft, 0.0f, 0.0f},
        {x1, y0, 0.0f, upperRight, 0.0f, 0.0f},
        {x1, y1, 0.0f, lowerRight, 0.0f, 0.0f},
        {x0, y1, 0.0f, lowerLeft, 0.0f, 0.0f},
    };
    // The standard format is sent before the material mode, so the renderer is told the right
    // vertex type.
    setVertexType(VertexType::Standard);
    if (!prepare2DMaterialMode())
        return;
    // Stage 0 is unbound so that no texture left bound colours the shape.
    unbindStageZero();
    m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, d3dimpl::kQuadIndices, D3DFMT_INDEX16, corners,
                                     sizeof(Vertex));
}

template <class Api>
void D3DDriver<Api>::drawLine(const vector2d& start, const vector2d& end, color lineColor)
{
    if (!m_device)
        return;
    // As given, like the other drivers: whole coordinates lie on pixel edges.
    const Vertex ends[2] = {{start.x, start.y, 0.0f, lineColor, 0.0f, 0.0f},
                            {end.x, end.y, 0.0f, lineColor, 0.0f, 0.0f}};
    setVertexType(VertexType::Standard);
    if (!prepare2DMaterialMode())
        return;
    unbindStageZero();
    // A single segment, drawn with the current material's states.
    m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, ends, sizeof(Vertex));
}

template <class Api>
void D3DDriver<Api>::drawPixel(u32 x, u32 y, color pixelColor)
{
    const size2du& target = getRenderTargetSize();
    // Deliberately lets x == width and y == height through; the device clips them.
    if (!m_device || x > target.width || y > target.height)
        return;
    // Half a pixel is added to hit the centre: pixel (10, 20) is drawn at (10.5, 20.5).
    const Vertex point(static_cast<f32>(x) + d3dimpl::kPixelCentre, static_cast<f32>(y) + d3dimpl::kPixelCentre, 0.0f,
                       pixelColor, 0.0f, 0.0f);
    setVertexType(VertexType::Standard);
    if (!prepare2DMaterialMode())
        return;
    unbindStageZero();
    m_device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof(Vertex));
}

template <class Api>
Texture* D3DDriver<Api>::createTextureFromImage(Image* image)
{
    if (!image || !m_device)
        return nullptr;
    // A texture whose device texture was not made counts as failed, and the new object's reference
    // is released.
    DriverTexture* texture =
        new DriverTexture(image, static_cast<typename Api::Driver*>(this), getTextureCreationFlags());
    if (!texture->getDeviceTexture()) {
        texture->release();
        return nullptr;
    }
    return texture;
}

template <class Api>
Texture* D3DDriver<Api>::createRenderTarget(const size2du& size, u32 formatCode)
{
    if (!m_device)
        return nullptr;
    // Render targets are made from a size and a format code instead of an image.
    DriverTexture* texture = new DriverTexture(static_cast<typename Api::Driver*>(this), size, formatCode);
    if (!texture->getDeviceTexture()) {
        texture->release();
        return nullptr;
    }
    return texture;
}

template <class Api>
bool D3DDriver<Api>::setRenderTarget(Texture* texture, bool clearBackBuffer, bool clearZBuffer, color clearColor)
{
    if (!m_device)
        return false;
    bool result = true;
    if (texture) {
        // The cast checks that the texture is this driver's own type before its surface is used.
        DriverTexture* target = dynamic_cast<DriverTexture*>(texture);
        if (texture->getDriverType() != Api::kDriverType || !target) {
            getLogger()->log("Fatal Error: Tried to set a texture not owned by this driver.", LogLevel::ERR);
            return false;
        }
        if (!target->isRenderTarget()) {
            getLogger()->log("Fatal Error: Tried to set a non render target texture as render target.", LogLevel::ERR);
            return false;
        }
        const size2du& size = target->getSize();
        const size2du& limit = renderTargetLimit();
        // The size limit comes from the concrete driver.
        if (size.width > limit.width || size.height > limit.height) {
            getLogger()->log("Error: Tried to set a render target texture which is bigger than the screen.",
                             LogLevel::ERR);
            return false;
        }
        // The screen's surface is saved only on the first switch away from it; moving between
        // textures keeps that first saved surface.
        if (!m_previousRenderTarget && FAILED(Api::getRenderTarget(m_device, &m_previousRenderTarget))) {
            m_previousRenderTarget = nullptr;
            getLogger()->log("Could not get previous render target.", LogLevel::ERR);
            return false;
        }
        typename Api::Surface* surface = target->getRenderTargetSurface();
        // When this fails, the saved screen surface and the recorded size stay as they were.
        if (!surface || FAILED(Api::setRenderTarget(m_device, surface))) {
            getLogger()->log("Error: Could not set render target.", LogLevel::ERR);
            return false;
        }
        m_renderTargetSize = size;
    } else if (m_previousRenderTarget) {
        if (FAILED(Api::setRenderTarget(m_device, m_previousRenderTarget))) {
            getLogger()->log("Error: Could not set back to previous render target.", LogLevel::ERR);
            result = false;
        }
        // The size goes back to 0, so getRenderTargetSize reports the screen again.
        m_renderTargetSize = size2du(0, 0);
        releaseAndClear(m_previousRenderTarget);
    }
    // The 2-D projection follows the target's size.
    m_transformationChanged = true;

    DWORD flags = 0;
    if (clearBackBuffer)
        flags |= D3DCLEAR_TARGET;
    if (clearZBuffer)
        flags |= D3DCLEAR_ZBUFFER;
    // This clear never touches the stencil, and its result is not checked.
    if (flags != 0)
        m_device->Clear(0, nullptr, flags, clearColor.value, 1.0f, 0);
    return result;
}

template <class Api>
void D3DDriver<Api>::setViewport(const rectInt& area)
{
    // The viewport is clipped to the screen size even while a texture is the target, and it is
    // stored even when empty.
    const rectInt clipped = d3d9::clipViewport(area, getScreenSize());
    m_viewport = clipped;
    if (clipped.isEmpty()) {
        getLogger()->log("Failed setting the viewport.", LogLevel::WRN);
        return;
    }
    if (!m_device)
        return;
    // The viewport always uses the full depth range, 0 to 1.
    typename Api::Viewport viewport;
    viewport.X = static_cast<DWORD>(clipped.x0);
    viewport.Y = static_cast<DWORD>(clipped.y0);
    viewport.Width = static_cast<DWORD>(clipped.getWidth());
    viewport.Height = static_cast<DWORD>(clipped.getHeight());
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    if (FAILED(m_device->SetViewport(&viewport)))
        getLogger()->log("Failed setting the viewport.", LogLevel::WRN);
}

template <class Api>
Image* D3DDriver<Api>::captureScreen()
{
    if (!m_device)
        return nullptr;
    D3DDISPLAYMODE mode;
    // The display mode gives the desktop's size, which the front buffer copy needs.
    if (FAILED(Api::getDisplayMode(m_device, &mode)))
        return nullptr;
    // The front buffer is read as the whole desktop, whatever its format.
    typename Api::Surface* desktop = nullptr;
    // If reading fails, any surface already made is released.
    if (FAILED(Api::readFrontBuffer(m_device, mode.Width, mode.Height, &desktop))) {
        releaseAndClear(desktop);
        return nullptr;
    }

    // The window's client origin in desktop coordinates; with no window, the origin stays at (0,
    // 0).
    POINT origin = {0, 0};
    if (m_nativeHandles.window)
        ClientToScreen(static_cast<HWND>(m_nativeHandles.window), &origin);
    const size2du& screen = getScreenSize();
    // The client area is clipped to the desktop: origin (-50, 100), an 800 by 600 screen and a
    // 1920 by 1080 desktop give left 0, top 100, right 750, bottom 700.
    RECT area = {std::max<LONG>(origin.x, 0), std::max<LONG>(origin.y, 0),
                 std::min<LONG>(origin.x + static_cast<LONG>(screen.width), static_cast<LONG>(mode.Width)),
                 std::min<LONG>(origin.y + static_cast<LONG>(screen.height), static_cast<LONG>(mode.Height))};
    D3DLOCKED_RECT locked;
    if (area.right <= area.left || area.bottom <= area.top ||
        FAILED(desktop->LockRect(&locked, &area, D3DLOCK_READONLY))) {
        desktop->Release();
        return nullptr;
    }

    // In that example, 750 by 600 pixels are copied.
    const u32 width = std::min<u32>(screen.width, static_cast<u32>(area.right - area.left));
    const u32 height = std::min<u32>(screen.height, static_cast<u32>(area.bottom - area.top));
    Image* image = new Image(ContentKey(), ColorFormat::A8R8G8B8, size2du(width, height));
    // When the display mode has no alpha, each copied pixel's fourth byte is set to 255, so the
    // image is opaque.
    const bool opaque = mode.Format == D3DFMT_X8R8G8B8;
    for (u32 y = 0; y < height; ++y) {
        // Rows are stepped by each side's own pitch, and four bytes are copied per pixel.
        const u8* from = static_cast<const u8*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
        u8* to = image->getData() + static_cast<std::size_t>(y) * image->getPitch();
        std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
        if (opaque)
            for (u32 x = 0; x < width; ++x)
                to[x * 4 + 3] = 0xFF;
    }
    // The surface is unlocked and released before returning; the caller owns the image.
    desktop->UnlockRect();
    desktop->Release();
    return image;
}

} // namespace qe
