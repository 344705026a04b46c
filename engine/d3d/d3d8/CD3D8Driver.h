#pragma once

// CD3D8Driver: the video driver over Direct3D 8 (driver type 1), the game's
// fall-back when Direct3D 9 cannot be had. It loads "d3d8.dll" at run time
// and shares its state keeping and drawing with the Direct3D 9 driver
// (D3DDriver). Where the interface lacks a scissor test it keeps drawing to
// a rectangle with four user clip planes; its shader materials take
// assembly programs, assembled with the D3DX 9 library's assembler. Main
// thread only.

#include "engine/d3d/common/D3D9TextureRules.h"
#include "engine/d3d/d3d8/D3D8Headers.h"
#include "engine/d3d/d3d8/D3D8TextureSource.h"
#include "engine/d3d/D3DDriver.h"

namespace qe {

class CD3D8Driver;

// The Direct3D 8 interface as D3DDriver uses it.
struct D3D8Api
{
    using Direct3D = IDirect3D8;
    using Device = IDirect3DDevice8;
    using Caps = D3DCAPS8;
    using Surface = IDirect3DSurface8;
    using PresentParameters = D3DPRESENT_PARAMETERS;
    using MaterialRecord = D3DMATERIAL8;
    using LightRecord = D3DLIGHT8;
    using Viewport = D3DVIEWPORT8;
    using AdapterIdentifier = D3DADAPTER_IDENTIFIER8;
    using DeviceTexture = IDirect3DTexture8;
    using BaseTexture = IDirect3DBaseTexture8;
    using TextureSource = D3D8TextureSource;
    using Driver = CD3D8Driver;
    using DriverTexture = D3DTexture<D3D8Api>;

    static constexpr DriverType kDriverType = DriverType::Direct3D8;
    static constexpr const char* kLibraryName = "d3d8.dll";
    static constexpr const char* kCreateFunction = "Direct3DCreate8";
    static constexpr UINT kSdkVersion = 120;
    static constexpr DWORD kAdapterIdentifierFlags = D3DENUM_NO_WHQL_LEVEL;
    static constexpr const char* kLibraryMissingText = "Error, could not load d3d8.dll.";
    static constexpr const char* kCreateFunctionMissingText = "Error, could not get proc adress of Direct3DCreate8.";
    static constexpr const char* kCreateDeviceFailedText = "Was not able to create Direct3D8 device.";
    static constexpr const char* kNoDeviceText = "Was not able to create Direct3D8 device.";
    static constexpr const char* kClearFailedText = "Direct3D8 clear failed.";
    static constexpr const char* kBeginSceneFailedText = "Direct3D8 begin scene failed.";
    static constexpr const char* kEndSceneFailedText = "DIRECT3D8 end scene failed.";
    static constexpr const char* kClearZBufferFailedText = "CD3D8Driver clearZBuffer() failed.";
    static constexpr const char* kTextureFailedText = "Could not create DIRECT3D8 Texture.";
    static constexpr const char* kTextureLockFailedText = "Could not lock D3D8 Texture.";
    static constexpr const char* kTextureUnlockFailedText = "Could not unlock D3D8 Texture.";
    static constexpr const char* kLockFailedText = "Could not lock DIRECT3D8 Texture.";
    static constexpr d3d9::MipRules kMipRules = d3d9::MipRules::Direct3D8;
    // Direct3D 8 has no removed-device result; this one never comes.
    static constexpr HRESULT kDeviceRemoved = S_OK;
    static constexpr bool kHighLevelShaders = false;
    static constexpr bool kVertexAlphaDisablesStageOneAlpha = false;
    // Formats go through the vertex-shader call, which a shader material
    // also uses: each draw sends its format again.
    static constexpr bool kResendsVertexFormat = true;
    // The fixed 2-D mode: wrapped addressing on every stage, images unfiltered.
    static constexpr bool kFixedModeSetsSpecular = false;
    static constexpr u32 kFixedModeWrappedStages = 4;
    static constexpr u32 kFixedModeMinFilter = D3DTEXF_POINT;
    static constexpr u32 kFixedModeMipFilter = D3DTEXF_NONE;
    static constexpr u32 kFixedModeMagFilter = D3DTEXF_POINT;

    static void addFixedFunctionRenderers(CD3D8Driver* driver);
    // Every Direct3D 8 device is taken to render to textures.
    static bool canRenderToTexture(const Caps&) { return true; }
    // Sampler states are texture-stage states in Direct3D 8.
    static void setSamplerState(Device* device, u32 stage, d3d9::SamplerState state, u32 value);
    static HRESULT sendVertexFormat(Device* device, DWORD format) { return device->SetVertexShader(format); }
    static void setVertexShaderConstants(Device* device, UINT start, const f32* data, UINT count)
    {
        device->SetVertexShaderConstant(start, data, count);
    }
    static void setPixelShaderConstants(Device* device, UINT start, const f32* data, UINT count)
    {
        device->SetPixelShaderConstant(start, data, count);
    }
    static HRESULT getRenderTarget(Device* device, Surface** surface) { return device->GetRenderTarget(surface); }
    // Keeps the device's depth buffer with the new target.
    static HRESULT setRenderTarget(Device* device, Surface* surface);
    static HRESULT getDisplayMode(Device* device, D3DDISPLAYMODE* mode) { return device->GetDisplayMode(mode); }
    static HRESULT readFrontBuffer(Device* device, UINT width, UINT height, Surface** surface)
    {
        const HRESULT made = device->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, surface);
        return FAILED(made) ? made : device->GetFrontBuffer(*surface);
    }
    static HRESULT createTexture(Device* device, const size2du& size, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, DeviceTexture** texture)
    {
        return device->CreateTexture(size.width, size.height, levels, usage, format, pool, texture);
    }
    // Render targets take the back buffer's format whatever is asked.
    static bool chooseRenderTargetFormat(const CD3D8Driver& driver, u32 code, D3DFORMAT& format,
                                         ColorFormat& colorFormat);
    static const char* renderTargetFailureText(HRESULT) { return "Could not create render target texture"; }
    static HRESULT createReadBackSurface(Device* device, const D3DSURFACE_DESC& description, Surface** surface)
    {
        return device->CreateImageSurface(description.Width, description.Height, description.Format, surface);
    }
    static HRESULT readBack(Device* device, Surface* renderTarget, Surface* copy)
    {
        return device->CopyRects(renderTarget, nullptr, 0, copy, nullptr);
    }
};

class CD3D8Driver final : public D3DDriver<D3D8Api>
{
public:
    CD3D8Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem);

    // Loads Direct3D 8 and creates the device; false (logged) ends creation.
    bool initDriver(const DeviceCreationParameters& parameters);

    bool endFrame() override;
    void onResize(const size2du& size) override;
    const wchar* getName() const override;
    // The scissor rectangle is kept by clip planes 0 to 3 while it is on;
    // the rectangle set meanwhile counts from the next switch on.
    void enableScissor(bool enable) override;

    // Assembly shader materials; the new material type, or -1 (logged).
    s32 addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram, ShaderConstantCallback* callback,
                            s32 baseMaterial, s32 userData) override;
    // Direct3D 8 has no high-level programs: no constants by name.
    bool setVertexShaderConstant(const char* name, const f32* data, s32 count) override;
    bool setPixelShaderConstant(const char* name, const f32* data, s32 count) override;

    // The back buffer's format, with X8R8G8B8 taken as A8R8G8B8; false when
    // the back buffer cannot be had.
    bool getBackBufferFormat(D3DFORMAT& format) const;

protected:
    void beginImageClip(const rectInt& clip) override;
    void endImageClip() override;
    const size2du& renderTargetLimit() const override { return getScreenSize(); }
    bool resetDevice() override;

private:
    bool m_windowedVSync = false;
};

} // namespace qe
