#pragma once

// The Direct3D 9 driver tests' window and driver, a material renderer that
// draws plain vertex colours, and the read-back of the device's render
// target. Windows build only.

#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/MakeD3D9Driver.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/image/Image.h"
#include "tests/engine/d3d/CountingD3D9Device.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe::test {

inline constexpr s32 kWidth = 64;
inline constexpr s32 kHeight = 48;
inline constexpr color kClearColor{0xFF336699u};
inline constexpr color kDrawColor{0xFFFF8000u};

// Applies the shared states of its material, as the driver's fixed renderers
// do, and draws the vertex colour alone.
class VertexColorRenderer : public MaterialRenderer
{
public:
    void onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAll,
                       RenderServices* services) override
    {
        ++materialsSet;
        services->applyBaseStates(material, lastMaterial, resetAll);
        IDirect3DDevice9* device = static_cast<CD3D9Driver*>(services->getVideoDriver())->getDevice();
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }

    u32 materialsSet = 0;
};

// The colour of one pixel of the device's render target (alpha forced on:
// the back buffer may have none).
inline color readPixel(IDirect3DDevice9* device, u32 x, u32 y)
{
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    color pixel{0};
    D3DSURFACE_DESC description;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)) && SUCCEEDED(target->GetDesc(&description)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(target, copy))) {
        EXPECT_TRUE(description.Format == D3DFMT_X8R8G8B8 || description.Format == D3DFMT_A8R8G8B8);
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            const u8* row = static_cast<const u8*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
            pixel.value = reinterpret_cast<const u32*>(row)[x] | 0xFF000000u;
            copy->UnlockRect();
        }
    } else {
        ADD_FAILURE() << "the render target could not be read back";
    }
    if (copy)
        copy->Release();
    if (target)
        target->Release();
    return pixel;
}

// A window and a Direct3D 9 driver for it.
class DisplayD3D9Driver : public testing::Test
{
protected:
    void SetUp() override { openDriver(kWidth, kHeight); }

    // A window of width x height pixels and the driver over it.
    void openDriver(s32 width, s32 height)
    {
        QE_SKIP_WITHOUT_DISPLAY();
        // Shown without taking the activation from windows of tests that run
        // beside these.
        window = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"d3d9", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        parameters.driverType = static_cast<u32>(DriverType::Direct3D9);
        parameters.width = width;
        parameters.height = height;
        parameters.window = window;
        LogCapture log;
        driver = static_cast<CD3D9Driver*>(makeD3D9Driver(parameters, nullptr));
        startLog = log.lines();
        ASSERT_NE(driver, nullptr) << log.text();
    }

    void TearDown() override
    {
        if (driver)
            driver->release();
        if (window)
            DestroyWindow(window);
    }

    // Puts a counting wrapper between the driver and its device.
    CountingD3D9Device* countCalls()
    {
        CountingD3D9Device* counting = new CountingD3D9Device(driver->getDevice());
        driver->useDevice(counting);
        counting->Release(); // the driver holds it now
        return counting;
    }

    // A material of the test renderer's type that draws plain vertex colours.
    s32 addVertexColorType(VertexColorRenderer** renderer = nullptr)
    {
        VertexColorRenderer* made = new VertexColorRenderer();
        const s32 type = driver->registerMaterialRenderer(-1, made, "vertex colour");
        if (renderer)
            *renderer = made;
        made->release();
        return type;
    }

    Material flatMaterial(s32 type)
    {
        Material material;
        material.type = type;
        material.lighting = false;
        material.zBuffer = DepthTest::Off;
        material.backfaceCulling = false;
        material.layerCount = 0;
        return material;
    }

    HWND window = nullptr;
    DeviceCreationParameters parameters;
    CD3D9Driver* driver = nullptr;
    std::vector<std::string> startLog;
};

} // namespace qe::test
