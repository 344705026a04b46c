#pragma once

// What the Direct3D driver tests share: a window and a driver of one
// interface for it, a material renderer that draws plain vertex colours,
// materials of it, and the read-back of one pixel of the device's render
// target. Windows build only; included after one driver's header.

#include "engine/video/driver/ITextureResource.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/RenderServices.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/image/Image.h"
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

// Applies the shared states of its material, as the drivers' fixed renderers
// do, and draws the vertex colour alone.
template <class Driver>
class VertexColorRendererOf : public MaterialRenderer
{
public:
    void onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAll,
                       RenderServices* services) override
    {
        ++materialsSet;
        services->applyBaseStates(material, lastMaterial, resetAll);
        auto* device = static_cast<Driver*>(services->getVideoDriver())->getDevice();
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }

    u32 materialsSet = 0;
};

// The colour of pixel (x, y) of a locked 32-bit surface, alpha forced on
// (a back buffer may have none).
inline color lockedPixel(const D3DLOCKED_RECT& locked, u32 x, u32 y)
{
    const u8* row = static_cast<const u8*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
    return color(reinterpret_cast<const u32*>(row)[x] | 0xFF000000u);
}

// A window and a started driver for it.
template <class Driver>
class DisplayD3DDriverOf : public testing::Test
{
protected:
    using Renderer = VertexColorRendererOf<Driver>;
    using MakeDriver = VideoDriver* (*)(const DeviceCreationParameters&, FileSystem*);

    // A window of width x height pixels and a driver of type made by make over it.
    void start(DriverType type, MakeDriver make, s32 width = kWidth, s32 height = kHeight)
    {
        QE_SKIP_WITHOUT_DISPLAY();
        // Shown without taking the activation from windows of tests that run
        // beside these.
        window = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"d3d", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        parameters.driverType = static_cast<u32>(type);
        parameters.width = width;
        parameters.height = height;
        parameters.window = window;
        LogCapture log;
        driver = static_cast<Driver*>(make(parameters, nullptr));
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

    // The driver's start: the renderer lines of the base and of the driver
    // (named name) come first, all at the information level; the device is
    // windowed on the display's format, one discarded back buffer, no samples.
    void expectWindowedStart(const char* name)
    {
        ASSERT_GE(startLog.size(), 3u);
        EXPECT_EQ(startLog[0], "INF: Using renderer: Null Device\r\n");
        EXPECT_EQ(startLog[1], std::string("INF: Using renderer: ") + name + "\r\n");
        for (const std::string& line : startLog)
            EXPECT_EQ(line.rfind("INF: ", 0), 0u) << line;
        const auto& present = driver->getPresentParameters();
        D3DDISPLAYMODE display;
        ASSERT_TRUE(SUCCEEDED(driver->getDirect3D()->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &display)));
        EXPECT_TRUE(present.Windowed);
        EXPECT_EQ(present.hDeviceWindow, window);
        EXPECT_EQ(present.BackBufferFormat, display.Format);
        EXPECT_EQ(present.BackBufferCount, 1u);
        EXPECT_EQ(present.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_EQ(present.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_TRUE(present.EnableAutoDepthStencil);
    }

    // A material of the test renderer's type that draws plain vertex colours.
    s32 addVertexColorType(Renderer** renderer = nullptr)
    {
        Renderer* made = new Renderer();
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

    // A texture of one colour, held by the test.
    RefPtr<Texture> plainTexture(color texel, u32 side = 4)
    {
        RefPtr<Image> image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(side, side));
        image->fill(texel);
        return RefPtr<Texture>::adopt(driver->createTextureFromImage(image.get()));
    }

    // A material of type with resource as its one layer (none: no texture).
    Material layerMaterial(s32 type, ITextureResource* resource)
    {
        Material material = flatMaterial(type);
        material.layerCount = 1;
        material.layers[0].texture = resource;
        return material;
    }

    HWND window = nullptr;
    DeviceCreationParameters parameters;
    Driver* driver = nullptr;
    std::vector<std::string> startLog;
};

} // namespace qe::test
