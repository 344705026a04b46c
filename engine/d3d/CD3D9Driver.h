#pragma once

// CD3D9Driver: the video driver over Direct3D 9 (driver type 2). It loads
// "d3d9.dll" at run time, creates a device for the device's window, runs
// the frame (clear, scene, present) and gets a lost device back; the state
// keeping and drawing it shares with the Direct3D 8 driver (D3DDriver).
// Its shader materials compile through the D3DX 9 library. Main thread
// only. The device's choices that need no device live in engine/d3d/common.

#include "engine/d3d/common/D3D9TextureRules.h"
#include "engine/d3d/D3D9Headers.h"
#include "engine/d3d/D3D9TextureSource.h"
#include "engine/d3d/D3DDriver.h"

namespace qe {

class CD3D9Driver;

// The Direct3D 9 interface as D3DDriver uses it.
struct D3D9Api
{
    using Direct3D = IDirect3D9;
    using Device = IDirect3DDevice9;
    using Caps = D3DCAPS9;
    using Surface = IDirect3DSurface9;
    using PresentParameters = D3DPRESENT_PARAMETERS;
    using MaterialRecord = D3DMATERIAL9;
    using LightRecord = D3DLIGHT9;
    using Viewport = D3DVIEWPORT9;
    using AdapterIdentifier = D3DADAPTER_IDENTIFIER9;
    using DeviceTexture = IDirect3DTexture9;
    using BaseTexture = IDirect3DBaseTexture9;
    using TextureSource = D3D9TextureSource;
    using Driver = CD3D9Driver;
    using DriverTexture = D3DTexture<D3D9Api>;

    static constexpr DriverType kDriverType = DriverType::Direct3D9;
    static constexpr const char* kLibraryName = "d3d9.dll";
    static constexpr const char* kCreateFunction = "Direct3DCreate9";
    static constexpr UINT kSdkVersion = 32;
    static constexpr DWORD kAdapterIdentifierFlags = 0;
    static constexpr const char* kLibraryMissingText = "Error, could not load d3d9.dll.";
    static constexpr const char* kCreateFunctionMissingText = "Error, could not get proc adress of Direct3DCreate9.";
    static constexpr const char* kCreateDeviceFailedText = "Was not able to create Direct3D9 device.";
    static constexpr const char* kNoDeviceText = "Was not able to create DIRECT3D9 device.";
    static constexpr const char* kClearFailedText = "DIRECT3D9 clear failed.";
    static constexpr const char* kBeginSceneFailedText = "DIRECT3D9 begin scene failed.";
    static constexpr const char* kEndSceneFailedText = "DIRECT3D9 end scene failed.";
    static constexpr const char* kClearZBufferFailedText = "CD3D9Driver clearZBuffer() failed.";
    static constexpr const char* kTextureFailedText = "Could not create DIRECT3D9 Texture.";
    static constexpr const char* kTextureLockFailedText = "Could not lock D3D9 Texture.";
    static constexpr const char* kTextureUnlockFailedText = "Could not unlock D3D9 Texture.";
    static constexpr const char* kLockFailedText = "Could not lock DIRECT3D9 Texture.";
    static constexpr d3d9::MipRules kMipRules = d3d9::MipRules::Direct3D9;
    static constexpr HRESULT kDeviceRemoved = D3DERR_DEVICEREMOVED;
    static constexpr bool kHighLevelShaders = true;
    static constexpr bool kVertexAlphaDisablesStageOneAlpha = true;
    // Formats are sent only when they change.
    static constexpr bool kResendsVertexFormat = false;
    // The fixed 2-D mode: specular off, wrapped addressing on stage 0, filtered images.
    static constexpr bool kFixedModeSetsSpecular = true;
    static constexpr u32 kFixedModeWrappedStages = 1;
    static constexpr u32 kFixedModeMinFilter = D3DTEXF_LINEAR;
    static constexpr u32 kFixedModeMipFilter = D3DTEXF_POINT;
    static constexpr u32 kFixedModeMagFilter = D3DTEXF_LINEAR;

    static void addFixedFunctionRenderers(CD3D9Driver* driver);
    static bool canRenderToTexture(const Caps& caps) { return caps.NumSimultaneousRTs > 0; }
    static void setSamplerState(Device* device, u32 sampler, d3d9::SamplerState state, u32 value)
    {
        device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(state), value);
    }
    static HRESULT sendVertexFormat(Device* device, DWORD format) { return device->SetFVF(format); }
    static void setVertexShaderConstants(Device* device, UINT start, const f32* data, UINT count)
    {
        device->SetVertexShaderConstantF(start, data, count);
    }
    static void setPixelShaderConstants(Device* device, UINT start, const f32* data, UINT count)
    {
        device->SetPixelShaderConstantF(start, data, count);
    }
    static HRESULT getRenderTarget(Device* device, Surface** surface) { return device->GetRenderTarget(0, surface); }
    static HRESULT setRenderTarget(Device* device, Surface* surface) { return device->SetRenderTarget(0, surface); }
    static HRESULT getDisplayMode(Device* device, D3DDISPLAYMODE* mode) { return device->GetDisplayMode(0, mode); }
    static HRESULT createTexture(Device* device, const size2du& size, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, DeviceTexture** texture)
    {
        return device->CreateTexture(size.width, size.height, levels, usage, format, pool, texture, nullptr);
    }
    // The format of a render target asked for with code, and its engine format.
    static bool chooseRenderTargetFormat(const CD3D9Driver& driver, u32 code, D3DFORMAT& format,
                                         ColorFormat& colorFormat);
    static const char* renderTargetFailureText(HRESULT result);
    // A surface in system memory that render-target pixels are copied to.
    static HRESULT createReadBackSurface(Device* device, const D3DSURFACE_DESC& description, Surface** surface)
    {
        return device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                   D3DPOOL_SYSTEMMEM, surface, nullptr);
    }
    static HRESULT readBack(Device* device, Surface* renderTarget, Surface* copy)
    {
        return device->GetRenderTargetData(renderTarget, copy);
    }
    // Copies the front buffer into a new surface of width x height.
    static HRESULT readFrontBuffer(Device* device, UINT width, UINT height, Surface** surface)
    {
        const HRESULT made =
            device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, surface, nullptr);
        return FAILED(made) ? made : device->GetFrontBufferData(0, *surface);
    }
};

class CD3D9Driver final : public D3DDriver<D3D9Api>
{
public:
    CD3D9Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem);

    // Loads Direct3D and creates the device; false (logged) ends creation.
    bool initDriver(const DeviceCreationParameters& parameters);

    bool endFrame() override;
    void onResize(const size2du& size) override;
    const wchar* getName() const override;
    string getAdapterText() const override;
    ColorFormat getColorFormat() const override { return m_backBufferColorFormat; }
    void setScissorRect(const rectInt& area) override;
    void enableScissor(bool enable) override;

    // Constants of high-level programs by name.
    bool setVertexShaderConstant(const char* name, const f32* data, s32 count) override;
    bool setPixelShaderConstant(const char* name, const f32* data, s32 count) override;

    // Shader materials. Each answers the new material type, or -1 (logged)
    // when no material was made.
    s32 addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram, ShaderConstantCallback* callback,
                            s32 baseMaterial, s32 userData) override;
    s32 addProgramMaterial(const char* vertexProgram, const char* vertexEntry, VertexShaderTarget vertexTarget,
                           const char* pixelProgram, const char* pixelEntry, PixelShaderTarget pixelTarget,
                           ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) override;
    using NullVideoDriver::addProgramMaterialFromFiles;

    // True from the device's creation, and from each reset, until the next endFrame.
    bool wasDeviceReset() const { return m_deviceWasReset; }
    D3DFORMAT getBackBufferFormat() const { return m_backBufferFormat; }

protected:
    d3d9::RenderStateCaps renderStateCaps() const override;
    void beginImageClip(const rectInt& clip) override;
    void endImageClip() override;
    const size2du& renderTargetLimit() const override { return m_creationSize; }
    bool resetDevice() override;

private:
    // The renderer of the current material as this driver made it, or null.
    D3DMaterialRenderer<D3D9Api>* currentD3D9Renderer() const;

    D3DFORMAT m_backBufferFormat = D3DFMT_A8R8G8B8;
    ColorFormat m_backBufferColorFormat = ColorFormat::A8R8G8B8;
    bool m_deviceWasReset = true;
    string m_vendorText;
    u16 m_vendorId = 0;
    bool m_alphaToCoverage = false;
};

} // namespace qe
